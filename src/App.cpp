#include "src/App.h"

#include "src/Full/MyFrame.h"

wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
  EVT_BUTTON(ID_BTN_BACK, MyFrame::OnBtnBack)
  EVT_BUTTON(ID_BTN_NEXT, MyFrame::OnBtnNext)
  EVT_BUTTON(ID_BTN_VW_URL, MyFrame::OnBtnVwUrl)
wxEND_EVENT_TABLE()

wxIMPLEMENT_APP_NO_MAIN(MyApp);

// The toolkit's own command-line parsing (the base OnInit) is left out: the program entry has
// parsed the arguments once, and this instance is elevated and shows the wizard.
bool MyApp::OnInit() {
  auto* frame = new MyFrame();
  frame->Show(true);
  return true;
}

int MyApp::OnRun() { return wxAppBase::OnRun(); }

// The toolkit cleans the application up itself right after this; a second clean-up here would
// tear the same things down twice (on GTK it removes the same event source twice).
int MyApp::OnExit() { return 0; }
