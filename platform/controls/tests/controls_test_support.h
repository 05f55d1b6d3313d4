// A fixture for control tests: a fake clock, a clean window system with the
// control classes registered, and a dialog-like parent whose procedure
// records the notifications its controls send and lets a test answer some.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/controls/controls.h"
#include "platform/user/clipboard.h"
#include "platform/user/headless.h"

namespace mv::testing {

struct Note {
  UINT message;  // WM_COMMAND, WM_DRAWITEM, WM_MEASUREITEM, ...
  int id;        // control id
  WORD code;     // notification code (WM_COMMAND)
};

class ControlTest : public ::testing::Test {
 protected:
  using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

  void SetUp() override {
    ResetWindowSystem();
    SetScreenSize(800, 600);
    Notes().clear();
    OnParent() = nullptr;
    InitCommonControls();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ParentProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = u"TestParent";
    RegisterClassExW(&wc);
    m_parent = CreateWindowExW(0, u"TestParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
    PumpMessages();
  }
  void TearDown() override {
    OnParent() = nullptr;
    if (IsWindow(m_parent)) DestroyWindow(m_parent);
    ResetWindowSystem();
  }

  static std::vector<Note>& Notes() {
    static std::vector<Note> notes;
    return notes;
  }
  static Handler& OnParent() {
    static Handler handler;
    return handler;
  }
  static LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) Notes().push_back({message, LOWORD(wParam), HIWORD(wParam)});
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM)
      Notes().push_back({message, static_cast<int>(wParam), 0});
    if (OnParent())
      if (auto r = OnParent()(hwnd, message, wParam, lParam)) return *r;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  HWND Make(const char16_t* cls, DWORD style, int id, int x, int y, int w, int h,
            const char16_t* text = u"") {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, m_parent,
                           reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
  }

  // The WM_COMMAND codes a control sent, in order.
  static std::vector<WORD> Codes(int id) {
    std::vector<WORD> out;
    for (const Note& n : Notes())
      if (n.message == WM_COMMAND && n.id == id) out.push_back(n.code);
    return out;
  }
  static std::u16string Text(HWND hwnd) {
    std::u16string s(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    s.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, s.data(), static_cast<int>(s.size()))));
    return s;
  }
  // Centre of a control in screen coordinates (the parent sits at 0,0).
  static POINT Centre(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static void ClickOn(HWND hwnd) {
    const POINT p = Centre(hwnd);
    input::Click(p.x, p.y);
    PumpMessages();
  }
  static void Keys(std::initializer_list<UINT> vks) {
    for (UINT vk : vks) input::Key(vk);
    PumpMessages();
  }
  static void Chord(UINT modifier, UINT vk) {
    input::KeyDown(modifier);
    input::Key(vk);
    input::KeyUp(modifier);
    PumpMessages();
  }
  static void Type(std::u16string_view text) {
    input::Text(text);
    PumpMessages();
  }

  FakeClock m_clock;
  ScopedClock m_scopedClock{m_clock};
  HWND m_parent = nullptr;
};

}  // namespace mv::testing
