#pragma once
// The installer application: the wizard window. The command line and the administrator check
// are dealt with before the toolkit starts (src/Main.cpp).

#include <wx/wx.h>

class MyApp : public wxApp {
 public:
  bool OnInit() override;
  int OnRun() override;
  int OnExit() override;
};

wxDECLARE_APP(MyApp);
