#include "src/App.h"

#include "platform/Elevation.h"
#include "src/Full/MyFrame.h"
#include "src/StartUp.h"

wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
  EVT_BUTTON(ID_BTN_BACK, MyFrame::OnBtnBack)
  EVT_BUTTON(ID_BTN_NEXT, MyFrame::OnBtnNext)
  EVT_BUTTON(ID_BTN_VW_URL, MyFrame::OnBtnVwUrl)
wxEND_EVENT_TABLE()

wxIMPLEMENT_APP_NO_MAIN(MyApp);

void MyApp::OnInitCmdLine(wxCmdLineParser& parser) { startup::DescribeCommandLine(parser); }

bool MyApp::OnCmdLineParsed(wxCmdLineParser& parser) {
  silent = parser.Found("s");
  return true;
}

bool MyApp::OnInit() {
  if (!wxAppConsoleBase::OnInit()) {
    startup::exitCode = startup::kExitFailure;
    return false;
  }
  if (silent) {
    startup::exitCode = startup::RunSilent();
    return false;
  }
  if (!platform::IsElevated()) {
    std::string error;
    startup::exitCode = startup::RelaunchOnce(error);
    if (!error.empty()) wxMessageBox(error, "Corvane Hallmere NUVO 2.2 Installation Wizard", wxOK | wxICON_ERROR);
    return false;
  }
  auto* frame = new MyFrame();
  frame->Show(true);
  return true;
}

int MyApp::OnRun() { return wxAppBase::OnRun(); }

int MyApp::OnExit() {
  CleanUp();
  return 0;
}
