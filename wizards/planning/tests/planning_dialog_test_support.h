// The planning dialogs as a script runs them: through the library's exports,
// in the loading program's window system, with a timer of that window system
// playing the user inside the dialog's modal loop.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/shared_library.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace mv::wizards::planningtest {

// Each step is tried on every tick until it answers true; then the next.
using Step = std::function<bool()>;

class DialogScript {
 public:
  static DialogScript& Current() {
    static DialogScript script;
    return script;
  }
  void Start(std::vector<Step> steps) {
    m_steps = std::move(steps);
    m_next = 0;
    m_ticks = 0;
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
    // A dialog that never ends fails the test instead of hanging it.
    if (++self.m_ticks > 3000) {
      if (HWND dialog = ::GetActiveWindow()) ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    if (self.m_next < self.m_steps.size() && self.m_steps[self.m_next]()) ++self.m_next;
  }
  std::vector<Step> m_steps;
  std::size_t m_next = 0;
  int m_ticks = 0;
  UINT_PTR m_timer = 0;
};

// The dialog on show with that caption, or null.
inline HWND DialogNamed(const std::u16string& caption) {
  HWND active = ::GetActiveWindow();
  if (active == nullptr) return nullptr;
  char16_t text[128] = {};
  ::GetWindowTextW(active, text, 128);
  return caption == text ? active : nullptr;
}

inline SYSTEMTIME PickerDate(HWND picker) {
  SYSTEMTIME time{};
  EXPECT_EQ(::SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)), GDT_VALID);
  return time;
}

inline void SetPickerDate(HWND picker, int year, int month, int day) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  ::SendMessageW(picker, DTM_SETSYSTEMTIME, static_cast<WPARAM>(GDT_VALID), reinterpret_cast<LPARAM>(&time));
}

// The library loaded as the program loads it, message boxes answered with
// OK and recorded.
class PlanningLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(640, 440);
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
  // Calls export `name` with `argument` while `steps` are played.
  int Run(const char* name, char16_t* argument, std::vector<Step> steps) {
    DialogScript::Current().Start(std::move(steps));
    const int result = Export<int(char16_t*)>(name)(argument);
    EXPECT_TRUE(DialogScript::Current().Stop()) << "the script stopped early";
    return result;
  }

  std::unique_ptr<mv::SharedLibrary> m_library;
  std::vector<std::u16string> m_boxes;
};

}  // namespace mv::wizards::planningtest
