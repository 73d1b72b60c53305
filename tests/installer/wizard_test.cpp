// The wizard window under a private X server: the pages, a walk through Next, Back, Install
// and Close driven by button events, a failing installation, and screenshots of the pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <wx/evtloop.h>
#include <wx/weakref.h>
#include <wx/wx.h>

#include "src/Full/MyFrame.h"
#include "tests/installer/InstallerTestSupport.h"
#include "tests/installer/XvfbSession.h"

namespace {

using namespace installer_test;

// Lets the toolkit handle what is queued: window events, deferred calls, idle-time deletions.
void Pump() {
  // Several rounds, since handling one queue can fill another: an event may post a deferred call,
  // whose handler may schedule an idle-time deletion. Five is a fixed bound, not a wait until
  // everything is empty.
  for (int round = 0; round < 5; ++round) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
  }
}

// The frame's first child is taken as the page panel. Every lookup below goes through it.
wxWindow* Panel(MyFrame* frame) { return frame->GetChildren().GetFirst()->GetData(); }

// Only shown children count, so controls of hidden pages are invisible to Find and ButtonLabels.
// The result keeps the panel's child order, which the label comparisons in the tests depend on.
std::vector<wxWindow*> ShownControls(MyFrame* frame) {
  std::vector<wxWindow*> shown;
  for (wxWindow* child : Panel(frame)->GetChildren())
    if (child->IsShown()) shown.push_back(child);
  return shown;
}

// Newlines become spaces so that a wrapped label compares equal to a one-line string.
std::string Text(wxWindow* control) {
  std::string text = control->GetLabel().ToStdString();
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// Returns the first shown control of the given type whose flattened label matches exactly, or
// null. If two controls match, the earlier child wins.
template <typename Control>
Control* Find(MyFrame* frame, const std::string& text) {
  for (wxWindow* control : ShownControls(frame))
    if (auto* typed = dynamic_cast<Control*>(control); typed != nullptr && Text(typed) == text) return typed;
  return nullptr;
}

// Labels of the shown buttons in child order, for example {"Cancel", "Next"} on the welcome page.
std::vector<std::string> ButtonLabels(MyFrame* frame) {
  std::vector<std::string> labels;
  for (wxWindow* control : ShownControls(frame))
    if (dynamic_cast<wxButton*>(control) != nullptr) labels.push_back(Text(control));
  return labels;
}

const std::string kWarning = "You must agree to the license terms in order to proceed.";

// Clicks the button and returns at once, as the toolkit does after dispatching the click.
void Press(MyFrame* frame, const std::string& label) {
  wxButton* button = Find<wxButton>(frame, label);
  // A failed ASSERT here returns only from Press, not from the test, which goes on with whatever
  // state the frame is in.
  ASSERT_NE(button, nullptr) << "no button " << label;
  ASSERT_TRUE(button->IsEnabled()) << label;
  // Builds the event a real press would send and processes it synchronously through the button's
  // handler chain, so the handler has already run when Press returns.
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

// Clicks and, like the user, waits for an installation the click started (the window cannot
// close while one runs).
void Click(MyFrame* frame, const std::string& label) {
  Press(frame, label);
  // Up to 6000 rounds with a 5 ms sleep each, about 30 seconds plus pumping time. Pumping lets the
  // installation's completion reach the frame; a click that starts nothing leaves the loop at
  // once.
  for (int wait = 0; wait < 6000 && frame->IsInstalling(); ++wait) {
    Pump();
    wxMilliSleep(5);
  }
  // A last pump delivers what the click or the final round queued, such as a page switch or a
  // deferred window deletion.
  Pump();
}

void Tick(MyFrame* frame) {
  wxCheckBox* box = Find<wxCheckBox>(frame, "I agree.");
  ASSERT_NE(box, nullptr);
  // SetValue changes the box without emitting a checkbox event, so Next must be reading the box's
  // value rather than counting clicks.
  box->SetValue(true);
}

// Points installations at a scratch root for one test.
class Wizard : public testing::Test {
 protected:
  // The variables are set before the frame is built, so anything it reads at construction or
  // install time sees the scratch directories.
  void SetUp() override {
    ::setenv("HALLMERE_SETUP_ROOT", scratch.root().c_str(), 1);
    ::setenv("TMPDIR", scratch.temp().c_str(), 1);
    frame = new MyFrame();
    // Failures go into `errors` instead of a dialog, so tests can assert on them without blocking.
    frame->SetErrorReporter([this](const wxString& message) { errors.push_back(message.ToStdString()); });
    frame->Show(true);
    // Shown and pumped so the first page is laid out before tests read positions.
    Pump();
  }
  void TearDown() override {
    // The weak reference reads null once Close or Cancel has deleted the window, and then Destroy
    // is skipped. Destroy defers deletion to idle time, which the next Pump carries out.
    if (frame) frame->Destroy();
    Pump();
    ::unsetenv("HALLMERE_SETUP_ROOT");
    ::unsetenv("TMPDIR");
  }

  // The uninstaller's presence is this fixture's sign of a completed installation.
  bool Installed() const { return fs::exists(scratch.uninstaller()); }

  ScratchRoot scratch;
  // wxWeakRef resets itself when the window is deleted, which lets tests assert
  // EXPECT_FALSE(frame) after closing.
  wxWeakRef<MyFrame> frame;
  std::vector<std::string> errors;
};

TEST_F(Wizard, FreshStartShowsTheWelcomePageUnticked) {
  EXPECT_EQ(frame->GetTitle(), "Corvane Hallmere NUVO 2.2 Installation Wizard");
  EXPECT_NE(Find<wxStaticText>(frame, "Welcome!"), nullptr);
  wxCheckBox* box = Find<wxCheckBox>(frame, "I agree.");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->GetValue());
  // Positions are relative to the panel, the controls' parent.
  EXPECT_EQ(box->GetPosition(), wxPoint(390, 355));
  EXPECT_EQ(Find<wxStaticText>(frame, kWarning), nullptr);
  EXPECT_EQ(ButtonLabels(frame), (std::vector<std::string>{"Cancel", "Next"}));
  EXPECT_EQ(Find<wxButton>(frame, "Cancel")->GetPosition(), wxPoint(100, 390));
  EXPECT_EQ(Find<wxButton>(frame, "Next")->GetPosition(), wxPoint(360, 390));
}

TEST_F(Wizard, WalkThroughNextBackInstallAndClose) {
  Click(frame, "Next");  // not ticked: page 1 again, with the warning
  wxStaticText* warning = Find<wxStaticText>(frame, kWarning);
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->GetPosition(), wxPoint(20, 355));
  EXPECT_EQ(warning->GetForegroundColour(), wxColour(255, 0, 0));
  EXPECT_FALSE(Find<wxCheckBox>(frame, "I agree.")->GetValue());

  Tick(frame);
  Click(frame, "Next");
  EXPECT_EQ(ButtonLabels(frame), (std::vector<std::string>{"Back", "Install"}));
  EXPECT_EQ(Find<wxButton>(frame, "Install")->GetBackgroundColour(), wxColour(255, 236, 128));

  Click(frame, "Back");  // the box stays ticked and the warning is gone
  EXPECT_TRUE(Find<wxCheckBox>(frame, "I agree.")->GetValue());
  EXPECT_EQ(Find<wxStaticText>(frame, kWarning), nullptr);

  Click(frame, "Next");
  EXPECT_FALSE(Installed());
  Click(frame, "Install");
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(Installed());
  EXPECT_NE(Find<wxStaticText>(frame, "Hallmere NUVO 2.2 has been installed."), nullptr);
  EXPECT_EQ(ButtonLabels(frame),
            (std::vector<std::string>{"Open Versewell in web browser", "Back", "Close"}));

  // Back and Install again: a second installation over the first.
  fs::remove(scratch.uninstaller());
  // With the uninstaller removed, Installed() turning true again proves the second Install really
  // ran.
  Click(frame, "Back");
  Click(frame, "Install");
  EXPECT_TRUE(Installed());
  EXPECT_NE(Find<wxStaticText>(frame, "Thank You!"), nullptr);

  Click(frame, "Close");
  // Close ran, and the idle deletion in Click's final Pump cleared the weak reference.
  EXPECT_FALSE(frame) << "the window is still there after Close";
}

TEST_F(Wizard, CancelOnTheWelcomePageCloses) {
  Click(frame, "Cancel");
  EXPECT_FALSE(frame);
  EXPECT_FALSE(Installed());
}

TEST_F(Wizard, FailedInstallationReportsAndStaysOnTheShutdownPage) {
  scratch.ReplaceProgram("tar", "echo 'tar: This does not look like a tar archive' >&2\nexit 2");
  Tick(frame);
  Click(frame, "Next");
  Click(frame, "Install");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors.front().find("tar"), std::string::npos) << errors.front();
  EXPECT_NE(errors.front().find("tar: This does not look like a tar archive"), std::string::npos) << errors.front();
  // After a failure the wizard stays on the install page with both buttons enabled again, so
  // Install can be retried.
  EXPECT_EQ(ButtonLabels(frame), (std::vector<std::string>{"Back", "Install"}));
  EXPECT_TRUE(Find<wxButton>(frame, "Install")->IsEnabled());
  EXPECT_TRUE(Find<wxButton>(frame, "Back")->IsEnabled());
  EXPECT_FALSE(fs::exists(scratch.destination()));
}

TEST_F(Wizard, InstallAndBackStayDisabledWhileTheInstallationRuns) {
  const fs::path started = scratch.work() / "started";
  const fs::path release = scratch.work() / "release";
  // A tar that waits to be released, so that the buttons can be looked at while it runs.
  scratch.ReplaceProgram("tar", "/usr/bin/touch " + started.string() + "\nwhile [ ! -e " + release.string() +
                                    " ]; do /usr/bin/sleep 0.02; done\nexec /usr/bin/tar \"$@\"");
  Tick(frame);
  Click(frame, "Next");
  wxButton* install = Find<wxButton>(frame, "Install");
  wxButton* back = Find<wxButton>(frame, "Back");
  std::atomic<int> enabledWhileRunning{-1};
  std::thread watcher([&] {
    for (int wait = 0; wait < 500 && !fs::exists(started); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Packs both states into one value: 1 for Install enabled, 2 for Back. Only Back enabled gives
    // 2, both disabled gives 0, and -1 remains if tar never started.
    if (fs::exists(started)) enabledWhileRunning = (install->IsEnabled() ? 1 : 0) + (back->IsEnabled() ? 2 : 0);
    WriteFile(release, "");
  });
  Click(frame, "Install");
  // Joined before the checks so the value is final.
  watcher.join();
  EXPECT_EQ(enabledWhileRunning, 0);
  EXPECT_TRUE(Installed());
}

// Collects the toolkit's log records instead of showing them in a dialog.
class LogCollector : public wxLog {
 public:
  std::vector<std::string> messages;

 protected:
  // Only error-level records are kept; the rest are dropped.
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
    if (level == wxLOG_Error) messages.push_back(message.ToStdString());
  }
};

TEST_F(Wizard, BrowserIsNotStartedAsRootWithoutAnInvokingUser) {
  // Only meaningful as root; an ordinary user would get a real browser window.
  if (::geteuid() != 0) GTEST_SKIP() << "an ordinary user would really get a browser";
  ::unsetenv("PKEXEC_UID");
  ::unsetenv("SUDO_UID");
  Tick(frame);
  Click(frame, "Next");
  Click(frame, "Install");
  // Installed after the installation, so only records from the browser click are collected.
  auto* collector = new LogCollector;
  wxLog* previous = wxLog::SetActiveTarget(collector);
  Click(frame, "Open Versewell in web browser");
  // Flushed while the collector is still active, so buffered records reach it before the previous
  // target is restored.
  wxLog::FlushActive();
  wxLog::SetActiveTarget(previous);
  EXPECT_EQ(collector->messages, (std::vector<std::string>{"Could not open URL \"https://versewell.example/\""}));
  delete collector;
  // A failed browser start leaves the finished page in place.
  EXPECT_NE(Find<wxStaticText>(frame, "Hallmere NUVO 2.2 has been installed."), nullptr);
}

// The screen as the X server holds it, read with xwd (the toolkit's own screen reads return
// stale pictures here), cropped to `area`.
wxImage CaptureScreen(const wxRect& area) {
  // Reads xwd's whole output in 64 KiB chunks.
  std::string dump;
  if (FILE* pipe = ::popen("/usr/bin/xwd -root -silent", "r"); pipe != nullptr) {
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) dump.append(buffer, got);
    ::pclose(pipe);
  }
  // Reads the 32-bit big-endian header word at the given index.
  const auto word = [&](std::size_t index) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(dump.data()) + 4 * index;
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
  };
  wxImage image(area.width, area.height);
  // If xwd is missing or failed, the result is the plain image of the requested size rather than
  // an error.
  if (dump.size() < 100) return image;
  const std::uint32_t headerBytes = word(0), bitsPerPixel = word(11), bytesPerLine = word(12), colours = word(19);
  // Pixel data begins after the header and the colour map, counted as 12 bytes per colour. A
  // headerBytes of 100 with 256 colours puts it at byte 3172.
  const std::size_t pixels = headerBytes + 12u * colours;
  const std::uint32_t pixelBytes = bitsPerPixel / 8;
  // Fewer than 3 bytes per pixel cannot hold separate red, green and blue bytes.
  if (pixelBytes < 3) return image;
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      // For example, row area.y + y = 10 with bytesPerLine 4096, and column 5 with 4 bytes per
      // pixel, gives pixels + 40960 + 20.
      const std::size_t at = pixels + static_cast<std::size_t>(area.y + y) * bytesPerLine +
                             static_cast<std::size_t>(area.x + x) * pixelBytes;
      // A truncated dump stops the copy early and leaves the rest of the image unset.
      if (at + 3 > dump.size()) return image;
      // Least significant byte first: blue, green, red.
      image.SetRGB(x, y, static_cast<unsigned char>(dump[at + 2]), static_cast<unsigned char>(dump[at + 1]),
                   static_cast<unsigned char>(dump[at]));
    }
  return image;
}

wxImage Screenshot(MyFrame* frame) {
  // Raised and refreshed so the frame is on top and newly painted before the capture.
  frame->Raise();
  frame->Refresh();
  // GTK draws on its frame clock: give it a few frames.
  for (int frameTick = 0; frameTick < 20; ++frameTick) {
    Pump();
    wxMilliSleep(10);
  }
  // Screen coordinates, to match the root-window picture from xwd.
  return CaptureScreen(Panel(frame)->GetScreenRect());
}

std::size_t DistinctColours(const wxImage& image) {
  std::set<unsigned long> colours;
  const unsigned char* data = image.GetData();
  for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
    colours.insert((static_cast<unsigned long>(data[3 * i]) << 16) | (data[3 * i + 1] << 8) | data[3 * i + 2]);
  return colours.size();
}

// HALLMERE_SCREENSHOT_DIR, when set, receives the pictures to look at.
TEST_F(Wizard, PagesRenderForScreenshots) {
  const char* folder = std::getenv("HALLMERE_SCREENSHOT_DIR");
  const auto take = [&](const char* name) {
    const wxImage image = Screenshot(frame);
    // More than eight colours is the sign that the page drew more than a flat fill.
    EXPECT_GT(DistinctColours(image), 8u) << name;
    if (folder != nullptr) image.SaveFile(wxString(folder) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
  };
  take("page1");
  Click(frame, "Next");
  take("page1_warning");
  Tick(frame);
  Click(frame, "Next");
  take("page2");
  Click(frame, "Install");
  take("page3");
}

wxImage ControlPixels(const wxImage& page, wxWindow* control) {
  // Control positions are relative to the panel, which is also the screenshot's origin, so the
  // rectangle maps directly.
  return page.GetSubImage(wxRect(control->GetPosition(), control->GetSize()));
}

bool SamePixels(const wxImage& a, const wxImage& b) {
  // Same size, then a byte-by-byte comparison of the RGB data at 3 bytes per pixel.
  return a.GetSize() == b.GetSize() && std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

// While tar runs the window goes on handling its events: it is repainted, Install and Back
// look disabled, and it can be looked at (HALLMERE_SCREENSHOT_DIR receives page2_installing).
TEST_F(Wizard, TheWindowIsPaintedWithInstallAndBackDisabledWhileTheInstallationRuns) {
  const fs::path started = scratch.work() / "started";
  const fs::path release = scratch.work() / "release";
  // At most half a minute, so that a click that blocks until the end still ends.
  scratch.ReplaceProgram("tar", "/usr/bin/touch " + started.string() + "\ni=0\nwhile [ ! -e " + release.string() +
                                    " ] && [ $i -lt 1500 ]; do /usr/bin/sleep 0.02; i=$((i+1)); done\n"
                                    "exec /usr/bin/tar \"$@\"");
  Tick(frame);
  Click(frame, "Next");
  wxButton* install = Find<wxButton>(frame, "Install");
  wxButton* back = Find<wxButton>(frame, "Back");
  const wxImage before = Screenshot(frame);
  // Press rather than Click, so the test regains control while the installation runs.
  Press(frame, "Install");
  // Up to 500 × 10 ms, pumping meanwhile so the frame keeps handling events.
  for (int wait = 0; wait < 500 && !fs::exists(started); ++wait) {
    Pump();
    wxMilliSleep(10);
  }
  ASSERT_TRUE(fs::exists(started));
  // Had the press blocked until the installation ended, IsInstalling would already be false here.
  EXPECT_TRUE(frame->IsInstalling()) << "the click returned only after the installation";
  const wxImage during = Screenshot(frame);
  if (const char* folder = std::getenv("HALLMERE_SCREENSHOT_DIR"); folder != nullptr)
    during.SaveFile(wxString(folder) + "/page2_installing.png", wxBITMAP_TYPE_PNG);
  EXPECT_FALSE(install->IsEnabled());
  EXPECT_FALSE(back->IsEnabled());
  // Disabled buttons must be drawn differently, so their pixels have to change.
  EXPECT_FALSE(SamePixels(ControlPixels(before, install), ControlPixels(during, install)));
  EXPECT_FALSE(SamePixels(ControlPixels(before, back), ControlPixels(during, back)));
  // The close box is refused while the installation runs.
  frame->Close(false);
  Pump();
  // A non-forced close may be vetoed, and the frame must still exist.
  EXPECT_TRUE(frame);

  WriteFile(release, "");
  // After release, up to 3000 rounds of 5 ms for tar and the installation to finish.
  for (int wait = 0; wait < 3000 && frame->IsInstalling(); ++wait) {
    Pump();
    wxMilliSleep(5);
  }
  Pump();
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(Installed());
  EXPECT_NE(Find<wxStaticText>(frame, "Hallmere NUVO 2.2 has been installed."), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing tests needs no display, so it returns before Xvfb starts.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  // Declared before the toolkit starts, so the display outlives wxEntryCleanup.
  XvfbSession display;
  ::setenv("NO_AT_BRIDGE", "1", 1);
  wxApp::SetInstance(new wxApp());
  // The toolkit gets only the program name, so it parses none of the remaining arguments.
  int toolkitArgc = 1;
  char* toolkitArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(toolkitArgc, toolkitArgv)) return 1;
  wxInitAllImageHandlers();
  int result = 0;
  {
    // The tests run inside an activated loop instead of MainLoop, which gives Pump's Yield and
    // pending-event processing a loop to work on.
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    result = RUN_ALL_TESTS();
  }
  // Runs after the loop's scope has ended and before the display is torn down.
  wxEntryCleanup();
  return result;
}
