#include "src/Full/MyFrame.h"

#include <algorithm>
#include <wx/arrstr.h>

#include "platform/BrowserLauncher.h"
#include "platform/StopSignals.h"
#include "src/core/BundleArchive.h"
#include "src/Full/WizardTexts.h"

namespace {

const wxString kWindowTitle = "Corvane Hallmere NUVO 2.2 Installation Wizard";
const wxColour kButtonColour(255, 255, 255, 255);
const wxColour kInstallButtonColour(255, 236, 128);
const wxColour kWarningColour(255, 0, 0);
constexpr int kAgreementRowAbove = 35;

// The layout was drawn with the faces that the swiss and roman families give elsewhere
// (Arial, Times New Roman); Linux's default faces are wider, so the metric-compatible faces are
// asked for by name, falling back to the family's default face when they are not installed.
wxFont PageFont(int points, wxFontFamily family, wxFontWeight weight) {
  const wxString face = family == wxFONTFAMILY_ROMAN ? "Liberation Serif" : "Liberation Sans";
  return wxFont(points, family, wxFONTSTYLE_NORMAL, weight, false, face);
}
wxFont WelcomeTitleFont() { return PageFont(20, wxFONTFAMILY_ROMAN, wxFONTWEIGHT_BOLD); }
wxFont BodyFont() { return PageFont(11, wxFONTFAMILY_SWISS, wxFONTWEIGHT_NORMAL); }
wxFont ThankYouTitleFont() { return PageFont(20, wxFONTFAMILY_SWISS, wxFONTWEIGHT_NORMAL); }
wxFont ProductHeadingFont() { return PageFont(17, wxFONTFAMILY_ROMAN, wxFONTWEIGHT_BOLD); }

wxButton* MakeButton(wxWindow* parent, int id, const wxString& label, wxPoint position, wxSize size,
                     const wxColour& background) {
  auto* button = new wxButton(parent, id, label, position, size, 0);
  button->SetFont(BodyFont());
  button->SetBackgroundColour(background);
  return button;
}

wxStaticText* MakeText(wxWindow* parent, const wxString& text, wxPoint position, wxSize size, long style = 0) {
  return new wxStaticText(parent, ID_WIZARD, text, position, size, style);
}

// Sets the text's font, wraps it at `wrapWidth` (0: no wrapping) with that font, and makes the
// control tall enough (and, for a text without a width of its own, wide enough) to show every
// line: wrapping with the font shown keeps the lines inside the control whatever the
// platform's default font measures.
void ShowWhole(wxStaticText* text, const wxFont& font, int wrapWidth = 0, bool fitWidth = false) {
  text->SetFont(font);
  if (wrapWidth > 0) text->Wrap(wrapWidth);
  wxSize needed(0, 0);
  for (const wxString& line : wxSplit(text->GetLabel(), '\n', '\0')) {
    const wxSize extent = text->GetTextExtent(line.empty() ? wxString(" ") : line);
    needed.x = std::max(needed.x, extent.x);
    needed.y += extent.y;
  }
  const wxSize current = text->GetSize();
  text->SetSize(fitWidth ? std::max(current.x, needed.x) : current.x, std::max(current.y, needed.y));
}

// Takes a control off the page at once; it is deleted once the event being handled (possibly
// its own click) is done.
template <typename Control>
void Retire(Control*& control) {
  if (control == nullptr) return;
  control->Hide();
  wxTheApp->ScheduleForDestruction(control);
  control = nullptr;
}

}  // namespace

MyFrame::MyFrame()
    : wxFrame(nullptr, ID_WIZARD, kWindowTitle, wxDefaultPosition, wxSize(560, 480), wxDEFAULT_FRAME_STYLE) {
  reportError = [this](const wxString& message) {
    wxMessageBox(message, kWindowTitle, wxOK | wxICON_ERROR, this);
  };
  Bind(wxEVT_CLOSE_WINDOW, &MyFrame::OnClose, this);
  panel = new wxPanel(this, ID_WIZARD, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
  page = 1;
  ShowPage();
}

MyFrame::~MyFrame() {
  // Destroyed without a close that could be refused: the installation still ends in order.
  if (installation.joinable()) {
    installation.join();
    wxEndBusyCursor();
  }
  DestroyControls();
  delete panel;
}

void MyFrame::ShowPage() {
  DestroyControls();
  switch (page) {
    case 1: ShowWelcomePage(); break;
    case 2:
    case 5: ShowShutdownPage(); break;
    case 3: ShowThankYouPage(); break;
    default: Close(false); break;
  }
}

void MyFrame::DestroyControls() {
  Retire(backButton);
  Retire(nextButton);
  Retire(webButton);
  Retire(mainText);
  Retire(noteText);
  Retire(headingText);
  Retire(blurbText);
  Retire(titleText);
  Retire(agreeCheckBox);
  Retire(licenceText);
}

void MyFrame::ShowWelcomePage() {
  titleText = MakeText(panel, "Welcome!", wxPoint(20, 10), wxSize(520, 30));
  ShowWhole(titleText, WelcomeTitleFont());

  mainText = MakeText(panel,
                      "This is the Corvane setup wizard for Hallmere NUVO 2.2. This program will guide you through "
                      "the software installation process.",
                      wxPoint(20, 50), wxSize(520, 40), wxTE_MULTILINE);
  ShowWhole(mainText, BodyFont(), 420);

  licenceText = new wxTextCtrl(panel, ID_WIZARD, wizard_texts::kLicenceAgreement, wxPoint(20, 90), wxSize(504, 250),
                               wxTE_RICH | wxTE_MULTILINE | wxTE_READONLY);
  licenceText->SetBackgroundColour(kButtonColour);

  const int agreementRowY = buttonRowY - kAgreementRowAbove;
  if (showAgreeWarning) {
    noteText = MakeText(panel, "You must agree to the license terms in order to proceed.", wxPoint(20, agreementRowY),
                        wxSize(360, 20));
    noteText->SetForegroundColour(kWarningColour);
    ShowWhole(noteText, BodyFont());
  }

  agreeCheckBox = new wxCheckBox(panel, ID_CHK_AGREE, "I agree.", wxPoint(390, agreementRowY), wxSize(100, 20), 0);
  agreeCheckBox->SetValue(agreed);
  agreeCheckBox->SetFont(BodyFont());

  backButton = MakeButton(panel, ID_BTN_BACK, "Cancel", wxPoint(100, buttonRowY), wxSize(100, 30), kButtonColour);
  nextButton = MakeButton(panel, ID_BTN_NEXT, "Next", wxPoint(360, buttonRowY), wxSize(100, 30), kButtonColour);
}

void MyFrame::ShowShutdownPage() {
  mainText = MakeText(panel,
                      "Please shut down any audio-related programs before proceeding. They will sometimes interfere "
                      "with the installation.",
                      wxPoint(20, 50), wxSize(460, 40));
  ShowWhole(mainText, BodyFont(), 440);

  backButton = MakeButton(panel, ID_BTN_BACK, "Back", wxPoint(100, buttonRowY), wxSize(100, 30), kButtonColour);
  nextButton =
      MakeButton(panel, ID_BTN_NEXT, "Install", wxPoint(360, buttonRowY), wxSize(100, 30), kInstallButtonColour);
}

void MyFrame::ShowThankYouPage() {
  titleText = MakeText(panel, "Thank You!", wxPoint(20, 10), wxDefaultSize);
  ShowWhole(titleText, ThankYouTitleFont(), 0, true);

  mainText = MakeText(panel, "Hallmere NUVO 2.2 has been installed.", wxPoint(20, 50), wxSize(460, 40));
  ShowWhole(mainText, BodyFont());

  headingText = MakeText(panel, "The Versewell Dictionary", wxPoint(20, 130), wxSize(460, 30));
  ShowWhole(headingText, ProductHeadingFont());

  noteText = MakeText(panel, wxString::Format("We also run the Versewell Dictionary (%s).", wizard_texts::kVersewellUrl),
                      wxPoint(20, 170), wxSize(460, 30));
  ShowWhole(noteText, BodyFont());

  blurbText = MakeText(panel, wizard_texts::kVersewellBlurb, wxPoint(20, 200), wxSize(420, 30));
  ShowWhole(blurbText, BodyFont(), 420);

  webButton = MakeButton(panel, ID_BTN_VW_URL, "Open Versewell in web browser", wxPoint(115, 270), wxSize(310, 30),
                         kButtonColour);
  backButton = MakeButton(panel, ID_BTN_BACK, "Back", wxPoint(100, buttonRowY), wxSize(100, 30), kButtonColour);
  nextButton = MakeButton(panel, ID_BTN_NEXT, "Close", wxPoint(360, buttonRowY), wxSize(100, 30), kButtonColour);
}

installer::InstallResult MyFrame::Install() { return installer::InstallBundle(BundleArchiveBytes()); }

void MyFrame::OnBtnNext(wxCommandEvent&) {
  switch (page) {
    case 1:
      agreed = agreeCheckBox != nullptr && agreeCheckBox->GetValue();
      showAgreeWarning = !agreed;
      if (agreed) page = 2;
      break;
    case 2:
      StartInstallation();
      return;
    case 3: page = 4; break;
    default: break;
  }
  ShowPage();
}

void MyFrame::StartInstallation() {
  if (installation.joinable()) return;
  // Both buttons stay disabled until the installation has finished.
  nextButton->Disable();
  backButton->Disable();
  wxBeginBusyCursor();
  installation = std::thread([this] {
    const installer::InstallResult result = Install();
    CallAfter([this, result] { FinishInstallation(result); });
  });
}

void MyFrame::FinishInstallation(const installer::InstallResult& result) {
  installation.join();
  wxEndBusyCursor();
  // A stop signal came while installing: everything is put back, the program ends by it.
  if (result.stopSignal != 0) platform::EndBySignal(result.stopSignal);
  if (!result.ok) {
    nextButton->Enable();
    backButton->Enable();
    reportError(result.error);
    return;
  }
  page = 3;
  ShowPage();
}

// The window cannot be closed while an installation runs, unless the system insists.
void MyFrame::OnClose(wxCloseEvent& event) {
  if (installation.joinable() && event.CanVeto()) {
    event.Veto();
    return;
  }
  event.Skip();
}

void MyFrame::OnBtnBack(wxCommandEvent&) {
  if (installation.joinable()) return;
  --page;
  ShowPage();
}

void MyFrame::OnBtnVwUrl(wxCommandEvent&) {
  if (!platform::OpenUrlAsInvokingUser(wizard_texts::kVersewellUrl))
    wxLogError("Could not open URL \"%s\"", wizard_texts::kVersewellUrl);
}
