// The X display of display_shot.sh driven by its own pointer and key
// events (XTest), for the program tests that run there as well as on the
// headless screen; Xutil for the tests that read its pixels back.
#pragma once

#include <cstdlib>

#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#undef Status
#undef Bool

namespace mv::apptest {

class DisplayPointer {
 public:
  // Whether the test runs under display_shot.sh.
  static bool Present() { return std::getenv("DISPLAY") != nullptr && std::getenv("MV_SHOT_DIR") != nullptr; }

  // Starts the program's window system on the display and connects to it;
  // false when either fails.
  bool Open() {
    const char* display = std::getenv("DISPLAY");
    mv::ResetWindowSystem();
    if (display == nullptr || !mv::StartX11Display(display)) return false;
    m_x = XOpenDisplay(display);
    return m_x != nullptr;
  }
  // Disconnects; the window system stops after the program is gone.
  void Close() {
    if (m_x) XCloseDisplay(m_x);
    m_x = nullptr;
  }

  Display* Get() const { return m_x; }
  void MoveTo(POINT at) {
    XTestFakeMotionEvent(m_x, 0, at.x, at.y, CurrentTime);
    XSync(m_x, False);
  }
  void Button(bool down) {
    XTestFakeButtonEvent(m_x, 1, down ? True : False, CurrentTime);
    XSync(m_x, False);
  }
  void Key(KeySym key, bool down) {
    XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, key), down ? True : False, CurrentTime);
    XSync(m_x, False);
  }

 private:
  Display* m_x = nullptr;
};

}  // namespace mv::apptest
