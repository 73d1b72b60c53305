#pragma once
// The installer's wizard window: three pages of absolutely placed controls on one panel.

#include <cstdint>
#include <functional>
#include <thread>
#include <wx/wx.h>

#include "src/core/Installation.h"

enum WizardIds {
  ID_WIZARD = 5999,
  ID_BTN_BACK = 6000,
  ID_BTN_NEXT = 6001,
  ID_CHK_AGREE = 6002,
  ID_BTN_VW_URL = 6004,
};

class MyFrame : public wxFrame {
 public:
  MyFrame();
  ~MyFrame() override;

  void ShowPage();
  void ShowWelcomePage();
  void ShowShutdownPage();
  void ShowThankYouPage();
  void DestroyControls();

  // Runs the installation step; the result tells whether it worked and why not.
  installer::InstallResult Install();

  // True from the Install click until its result is shown.
  bool IsInstalling() const { return installation.joinable(); }

  void OnBtnNext(wxCommandEvent& event);
  void OnBtnBack(wxCommandEvent& event);
  void OnBtnVwUrl(wxCommandEvent& event);

  // Where installation errors go; a message box unless replaced (tests replace it).
  void SetErrorReporter(std::function<void(const wxString&)> reporter) { reportError = std::move(reporter); }

 private:
  wxPanel* panel = nullptr;
  std::int32_t page = 1;
  std::int32_t buttonRowY = 390;
  bool agreed = false;
  bool showAgreeWarning = false;
  wxCheckBox* agreeCheckBox = nullptr;
  wxButton* backButton = nullptr;
  wxButton* nextButton = nullptr;
  wxButton* webButton = nullptr;
  wxStaticText* mainText = nullptr;
  wxStaticText* noteText = nullptr;
  wxStaticText* headingText = nullptr;
  wxStaticText* blurbText = nullptr;
  wxStaticText* titleText = nullptr;
  wxTextCtrl* licenceText = nullptr;

  // The installation runs on a thread of its own, so that the window keeps being painted and
  // handled meanwhile; one at a time. Its result comes back to the window's thread.
  void StartInstallation();
  void FinishInstallation(const installer::InstallResult& result);
  void OnClose(wxCloseEvent& event);
  std::thread installation;
  std::function<void(const wxString&)> reportError;

  wxDECLARE_EVENT_TABLE();
};
