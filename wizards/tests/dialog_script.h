// A wizard dialog played as a user would: a timer of the loading program's
// window system tries the steps inside the dialog's modal loop, and a test
// fixture loads the library as the program does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/shared_library.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace mv::wizards::test {

// Each step is tried on every tick until it answers true; then the next.
using Step = std::function<bool()>;

class DialogScript {
 public:
  static DialogScript& Current() {
    static DialogScript script;
    return script;
  }
  // `tickLimit` ticks of 10 ms before the active dialog is cancelled, so
  // that a dialog that never ends fails the test instead of hanging it.
  void Start(std::vector<Step> steps, int tickLimit = 3000) {
    m_steps = std::move(steps);
    m_next = 0;
    m_ticks = 0;
    m_tickLimit = tickLimit;
    m_timer = ::SetTimer(nullptr, 0, 10, &DialogScript::Tick);
  }
  // True when every step was played.
  bool Stop() {
    ::KillTimer(nullptr, m_timer);
    const bool done = m_next == m_steps.size();
    m_steps.clear();
    return done;
  }

 private:
  static void Tick(HWND, UINT, UINT_PTR, DWORD) {
    DialogScript& self = Current();
    if (++self.m_ticks > self.m_tickLimit) {
      if (HWND dialog = ::GetActiveWindow()) ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    // A step that pumps messages (a screenshot) must not meet itself again.
    if (self.m_playing) return;
    self.m_playing = true;
    if (self.m_next < self.m_steps.size() && self.m_steps[self.m_next]()) ++self.m_next;
    self.m_playing = false;
  }
  std::vector<Step> m_steps;
  std::size_t m_next = 0;
  int m_ticks = 0;
  int m_tickLimit = 3000;
  bool m_playing = false;
  UINT_PTR m_timer = 0;
};

// The visible control `id` of the active window's page on show, or null.
inline HWND VisibleItem(int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  HWND active = ::GetActiveWindow();
  if (active == nullptr) return nullptr;
  ::EnumChildWindows(
      active,
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (::GetDlgCtrlID(hwnd) == s->id && ::IsWindowVisible(hwnd) && ::IsWindowVisible(::GetParent(hwnd))) {
          s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The library loaded as the program loads it, on a headless screen of the
// given size, message boxes answered with OK and recorded.
class WizardsLibraryTest : public ::testing::Test {
 protected:
  WizardsLibraryTest(int width, int height) : m_width(width), m_height(height) {}
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(m_width, m_height);
    InitCommonControls();
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      return IDOK;
    });
    auto loaded = mv::SharedLibrary::Load(MV_WIZARDS_LIBRARY_PATH);
    ASSERT_TRUE(loaded.ok());
    m_library = std::move(loaded).value();
  }
  void TearDown() override {
    m_library.reset();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
  }

  template <typename F>
  F* Export(const char* name) {
    auto symbol = m_library->Symbol(name);
    EXPECT_TRUE(symbol.ok()) << name;
    return symbol.ok() ? reinterpret_cast<F*>(symbol.value()) : nullptr;
  }

  std::unique_ptr<mv::SharedLibrary> m_library;
  std::vector<std::u16string> m_boxes;

 private:
  int m_width, m_height;
};

}  // namespace mv::wizards::test
