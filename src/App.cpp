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

// The program entry has already dealt with the silent switch and with missing administrator
// rights, before the window system starts: this instance is elevated and shows the wizard.
bool MyApp::OnInit() {
  if (!wxAppConsoleBase::OnInit() || silent || !platform::IsElevated()) return false;
  auto* frame = new MyFrame();
  frame->Show(true);
  return true;
}

int MyApp::OnRun() { return wxAppBase::OnRun(); }

// The toolkit cleans the application up itself right after this; a second clean-up here would
// tear the same things down twice (on GTK it removes the same event source twice).
int MyApp::OnExit() { return 0; }
