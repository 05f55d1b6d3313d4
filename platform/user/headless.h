// The headless back end: the screen every top-level window is composited
// into, and scripted input. Tests drive the window system through these
// calls; time comes from the current clock (a FakeClock in tests).
#pragma once

#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/user/user.h"

typedef struct _cairo_surface cairo_surface_t;

namespace mv {

// The screen (one monitor). The work area leaves a 30-pixel strip at the
// bottom, as a task bar would.
void SetScreenSize(int width, int height);
SIZE GetScreenSize();

// The composited screen: the desktop colour, then each visible top-level
// window's pixels from the bottom of the Z order up. The caller owns the
// returned surface.
cairo_surface_t* ComposeScreen();
// One pixel of a fresh composition; CLR_INVALID off the screen. Reading many
// pixels, take a ScreenSnapshot: composing is the cost.
COLORREF ScreenPixel(int x, int y);

class ScreenSnapshot {
 public:
  ScreenSnapshot() : m_surface(ComposeScreen()) {}
  ~ScreenSnapshot();
  ScreenSnapshot(const ScreenSnapshot&) = delete;
  ScreenSnapshot& operator=(const ScreenSnapshot&) = delete;
  COLORREF Pixel(int x, int y) const;

 private:
  cairo_surface_t* m_surface;
};
Status SaveScreenPng(const std::string& path);

// Scripted input, queued in order and turned into messages by the message
// loop. Buttons: 0 left, 1 right, 2 middle. Low-level keyboard hooks see key
// events here, as they are queued; GetAsyncKeyState follows them at once and
// GetKeyState when the message loop reaches them.
namespace input {
void MoveTo(int x, int y);
void Press(int button = 0);
void Release(int button = 0);
void Click(int x, int y, int button = 0);  // move, press, release
void Wheel(int delta);
void KeyDown(UINT vk);
void KeyUp(UINT vk);
void Key(UINT vk);  // down then up
void Text(std::u16string_view text);  // characters as an input method would commit them
// The active keyboard layout (low word: the language, 1041 Japanese ...);
// the input method's kind follows it.
void SetKeyboardLayout(std::uint32_t layout);
void Compose(std::u16string_view text, int cursor);
void CommitComposition(std::u16string_view text);
void CancelComposition();
}  // namespace input

// Another program takes the activation: the active window is deactivated
// and the application receives WM_ACTIVATEAPP(FALSE).
void DeactivateApplication();

// Runs the message loop until nothing is waiting (timers not yet due are
// left); returns the number of messages dispatched. A WM_QUIT stops it and
// is left for the caller's loop.
int PumpMessages();

// Tests: forgets every window, class, timer, hook, menu and clipboard
// content. Handles keep growing, so old ones stay invalid.
void ResetWindowSystem();

}  // namespace mv
