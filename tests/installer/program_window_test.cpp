// The real `setup` program with a window: started elevated without arguments it shows the
// wizard, and the window's close box ends the program cleanly.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/installer/InstallerTestSupport.h"
#include "tests/installer/XvfbSession.h"

namespace {

using namespace installer_test;
using namespace std::chrono_literals;

const char* const kTitle = "Corvane Hallmere NUVO 2.2 Installation Wizard";

// Depth-first search from parent for a window whose WM_NAME equals title; each level is taken in
// XQueryTree's order, the first match wins, and 0 means none matched or the query failed.
Window FindWindowTitled(Display* display, Window parent, const std::string& title) {
  Window root = 0, parentOut = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    // XFetchName returns nonzero on success, and the name it gives must be freed with XFree.
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      if (title == name) found = children[i];
      XFree(name);
    }
    if (found == 0) found = FindWindowTitled(display, children[i], title);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Polls every 20 ms with WNOHANG until the child ends or the limit passes; gives the exit code, or
// 128 plus the signal number, so SIGTERM (15) gives 143.
std::optional<int> WaitForExit(pid_t child, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(20ms);
  }
  return std::nullopt;
}

TEST(SetupWindow, ElevatedStartShowsTheWizardAndTheCloseBoxEndsTheProgram) {
  XvfbSession server;
  ScratchRoot scratch;
  std::map<std::string, std::string> environment = scratch.Environment();
  // XvfbSession set DISPLAY in this process; here it is copied into the environment given to
  // setup.
  environment.emplace("DISPLAY", std::getenv("DISPLAY"));
  environment.emplace("NO_AT_BRIDGE", "1");
  const fs::path log = scratch.work() / "setup.log";
  const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t setup = StartProgram({SETUP_PROGRAM}, environment, scratch.work(), logFd);
  ::close(logFd);

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  Window wizard = 0;
  // Up to 250 tries 20 ms apart, about five seconds, for the wizard to appear.
  for (int attempt = 0; attempt < 250 && wizard == 0; ++attempt) {
    std::this_thread::sleep_for(20ms);
    wizard = FindWindowTitled(display, DefaultRootWindow(display), kTitle);
  }
  ASSERT_NE(wizard, 0u) << "no wizard window appeared";
  // The program must still be running 200 ms after its window appeared.
  EXPECT_FALSE(WaitForExit(setup, 200ms)) << "the program ended on its own";

  // Builds the WM_DELETE_WINDOW client message a window manager sends for the close box; the
  // server runs with no window manager, so the test sends it itself.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = wizard;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, wizard, False, NoEventMask, &close);
  XFlush(display);

  const std::optional<int> status = WaitForExit(setup, 10s);
  // A program that is still running is killed so it does not outlive the test.
  if (!status) ::kill(setup, SIGKILL);
  ASSERT_TRUE(status) << "the program did not end after its window was closed";
  EXPECT_EQ(*status, 0);
  const std::string output = ReadFile(log);
  EXPECT_EQ(output.find("CRITICAL"), std::string::npos) << output;
  EXPECT_EQ(output.find("assert"), std::string::npos) << output;
  XCloseDisplay(display);
  // Closing the wizard must leave nothing installed.
  EXPECT_FALSE(fs::exists(scratch.destination()));
}

}  // namespace
