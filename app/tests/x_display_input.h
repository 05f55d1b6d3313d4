// The X display of display_shot.sh as the program-window tests meet it:
// pointer events sent through the display's own input (XTest) and the
// display's pixels read back from its root window.
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#undef Status
#undef Bool

namespace mv::apptest {

// Reads one screen pixel.
using PixelReader = std::function<COLORREF(int, int)>;

// The pointer and pixels a program-window test drives its window with: the
// headless screen's; OnXDisplayScreen puts the X display's in their place.
class ScreenHooks {
 public:
  virtual ~ScreenHooks() = default;

 protected:
  virtual void MoveTo(POINT at) { mv::input::MoveTo(at.x, at.y); }
  virtual void Button(bool down) { down ? mv::input::Press() : mv::input::Release(); }
  virtual void Key(UINT key, bool down) { down ? mv::input::KeyDown(key) : mv::input::KeyUp(key); }
  // The keys pressed in order and released in reverse.
  void PressChord(const std::vector<UINT>& chord) {
    for (UINT key : chord) Key(key, true);
    for (auto key = chord.rbegin(); key != chord.rend(); ++key) Key(*key, false);
  }
  void ClickAt(POINT at) {
    MoveTo(at);
    Button(true);
    Button(false);
  }
  // The screen as it is shown now.
  virtual PixelReader Screen() {
    auto snapshot = std::make_shared<mv::ScreenSnapshot>();
    return [snapshot](int x, int y) { return snapshot->Pixel(x, y); };
  }
};

class XDisplayInput {
 public:
  // The display the tests run on, or null outside display_shot.sh.
  static const char* TestDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && std::getenv("MV_SHOT_DIR") ? display : nullptr;
  }

  XDisplayInput() = default;
  XDisplayInput(const XDisplayInput&) = delete;
  XDisplayInput& operator=(const XDisplayInput&) = delete;
  ~XDisplayInput() { Close(); }

  bool Open(const char* display) {
    m_x = XOpenDisplay(display);
    return m_x != nullptr;
  }
  void Close() {
    if (m_x) XCloseDisplay(m_x);
    m_x = nullptr;
  }

  void MoveTo(POINT at) { XTestFakeMotionEvent(m_x, 0, at.x, at.y, CurrentTime); }
  void Button(bool down) { XTestFakeButtonEvent(m_x, 1, down ? True : False, CurrentTime); }
  void Key(KeySym key, bool down) { XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, key), down ? True : False, CurrentTime); }
  // A key named by its virtual-key code: letters, digits, modifiers, arrows
  // and the editing keys. False for a key without a symbol here.
  bool VirtualKey(UINT key, bool down) {
    KeySym sym = NoSymbol;
    if (key >= 'A' && key <= 'Z') sym = XK_a + (key - 'A');
    else if (key >= '0' && key <= '9') sym = XK_0 + (key - '0');
    else
      for (const auto& [vk, named] : {std::pair<UINT, KeySym>{VK_CONTROL, XK_Control_L}, {VK_SHIFT, XK_Shift_L},
                                      {VK_LEFT, XK_Left}, {VK_RIGHT, XK_Right}, {VK_UP, XK_Up}, {VK_DOWN, XK_Down},
                                      {VK_RETURN, XK_Return}, {VK_ESCAPE, XK_Escape}, {VK_DELETE, XK_Delete},
                                      {VK_BACK, XK_BackSpace}, {VK_INSERT, XK_Insert}, {VK_SPACE, XK_space},
                                      {VK_HOME, XK_Home}, {VK_END, XK_End}})
        if (vk == key) sym = named;
    if (sym == NoSymbol) return false;
    Key(sym, down);
    return true;
  }

  // The program takes the events in and sends its pixels back: `runLoop`
  // is the program's message loop.
  void Settle(const std::function<void()>& runLoop) {
    XSync(m_x, False);
    for (int round = 0; round < 8; ++round) {
      runLoop();
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    XSync(m_x, False);
  }

  PixelReader Screen() {
    const int width = DisplayWidth(m_x, DefaultScreen(m_x)), height = DisplayHeight(m_x, DefaultScreen(m_x));
    XImage* image = XGetImage(m_x, DefaultRootWindow(m_x), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    std::shared_ptr<XImage> held(image, [](XImage* i) {
      if (i) XDestroyImage(i);
    });
    return [held, width, height](int x, int y) -> COLORREF {
      if (!held || x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
      const unsigned long p = XGetPixel(held.get(), x, y);
      return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
  }

 private:
  Display* m_x = nullptr;
};

// A program-window fixture run on the X display instead of the headless
// screen: skipped outside display_shot.sh.
template <class Fixture>
class OnXDisplay : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    const char* display = XDisplayInput::TestDisplay();
    if (!display) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(display));
    ASSERT_TRUE(m_x.Open(display));
  }
  void TearDown() override {
    m_x.Close();
    Fixture::TearDown();
    mv::StopDisplay();
  }

  XDisplayInput m_x;
};

// A fixture of ScreenHooks and a Settle of its own run on the X display:
// the display's pointer events, its pixels, and its events taken in.
template <class Fixture>
class OnXDisplayScreen : public OnXDisplay<Fixture> {
 protected:
  void MoveTo(POINT at) override { this->m_x.MoveTo(at); }
  void Button(bool down) override { this->m_x.Button(down); }
  void Key(UINT key, bool down) override { ASSERT_TRUE(this->m_x.VirtualKey(key, down)) << "a key the tests use"; }
  void Settle() override {
    this->m_x.Settle([this] { this->RunLoop(); });
  }
  PixelReader Screen() override { return this->m_x.Screen(); }
};

}  // namespace mv::apptest
