#pragma once
// The installer application: command line, the administrator check and the wizard.

#include <wx/cmdline.h>
#include <wx/wx.h>

class MyApp : public wxApp {
 public:
  bool OnInit() override;
  int OnRun() override;
  int OnExit() override;
  void OnInitCmdLine(wxCmdLineParser& parser) override;
  bool OnCmdLineParsed(wxCmdLineParser& parser) override;

 private:
  bool silent;
};

wxDECLARE_APP(MyApp);
