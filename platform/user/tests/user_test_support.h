// A fixture for window-system tests: a fake clock, a clean window system,
// and window classes whose procedure records every message and lets a test
// answer some of them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "platform/base/clock.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace mv::testing {

struct Recorded {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class UserTest : public ::testing::Test {
 protected:
  using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

  void SetUp() override {
    ResetWindowSystem();
    SetScreenSize(800, 600);
    Log().clear();
    OnMessage() = nullptr;
    Register(u"Plain", 0, COLOR_WINDOW + 1);
    Register(u"Dbl", CS_DBLCLKS, COLOR_BTNFACE + 1);
  }
  void TearDown() override {
    OnMessage() = nullptr;
    ResetWindowSystem();
  }

  static std::vector<Recorded>& Log() {
    static std::vector<Recorded> log;
    return log;
  }
  static Handler& OnMessage() {
    static Handler handler;
    return handler;
  }
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Log().push_back({hwnd, message, wParam, lParam});
    if (OnMessage())
      if (auto r = OnMessage()(hwnd, message, wParam, lParam)) return *r;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  static void Register(const char16_t* name, UINT style, int brush) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = Proc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(brush));
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
  }

  static HWND Top(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE,
                  const char16_t* cls = u"Plain", DWORD exStyle = 0, HWND owner = nullptr) {
    return CreateWindowExW(exStyle, cls, u"", style, x, y, w, h, owner, nullptr, nullptr, nullptr);
  }
  static HWND Child(HWND parent, int x, int y, int w, int h, int id = 1, const char16_t* cls = u"Plain",
                    DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateWindowExW(0, cls, u"", style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
  }

  // Messages of one kind, in order, for one window (or all windows).
  static std::vector<Recorded> Messages(UINT message, HWND hwnd = nullptr) {
    std::vector<Recorded> out;
    for (const Recorded& r : Log())
      if (r.message == message && (!hwnd || r.hwnd == hwnd)) out.push_back(r);
    return out;
  }
  static int Count(UINT message, HWND hwnd = nullptr) {
    return static_cast<int>(Messages(message, hwnd).size());
  }

  FakeClock m_clock;
  ScopedClock m_scopedClock{m_clock};
};

}  // namespace mv::testing
