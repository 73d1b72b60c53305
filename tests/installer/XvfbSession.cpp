/*
 * Starts an Xvfb server in a forked child with its output sent to /dev/null, reads the display
 * number the server writes to a pipe, and points DISPLAY at it for the rest of the process. The
 * destructor ends the child with SIGTERM and waits for it, so it does not outlive the test.
 */
#include "tests/installer/XvfbSession.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace installer_test {

XvfbSession::XvfbSession() {
  int channel[2];
  if (::pipe(channel) != 0) throw std::runtime_error("pipe failed");
  server_ = ::fork();
  if (server_ == 0) {
    ::close(channel[0]);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    // The server picks a free display itself and writes its number to the pipe.
    const std::string fd = std::to_string(channel[1]);
    ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(channel[1]);
  std::string number;
  char c = 0;
  while (::read(channel[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(channel[0]);
  // An empty number means the pipe closed before the server reported a display, for instance when
  // exec failed and the child took the _exit(127) path.
  if (server_ < 0 || number.empty()) throw std::runtime_error("Xvfb did not start");
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
}

XvfbSession::~XvfbSession() {
  if (server_ <= 0) return;
  ::kill(server_, SIGTERM);
  ::waitpid(server_, nullptr, 0);
}

}  // namespace installer_test
