#pragma once
// A private X server for tests that open windows: started on a free display, stopped on
// destruction.

#include <sys/types.h>

namespace installer_test {

class XvfbSession {
 public:
  XvfbSession();  // sets DISPLAY; throws when the server does not start
  ~XvfbSession();
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

 private:
  pid_t server_ = -1;
};

}  // namespace installer_test
