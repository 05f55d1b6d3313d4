// The planning dialogs as a script runs them: through the library's exports,
// in the loading program's window system, with a timer of that window system
// playing the user inside the dialog's modal loop.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "wizards/tests/dialog_script.h"

namespace mv::wizards::planningtest {

using mv::wizards::test::DialogScript;
using mv::wizards::test::Step;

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

// The library loaded as the program loads it.
class PlanningLibrary : public mv::wizards::test::WizardsLibraryTest {
 protected:
  PlanningLibrary() : WizardsLibraryTest(640, 440) {}

  // Calls export `name` with `argument` while `steps` are played.
  int Run(const char* name, char16_t* argument, std::vector<Step> steps) {
    DialogScript::Current().Start(std::move(steps));
    const int result = Export<int(char16_t*)>(name)(argument);
    EXPECT_TRUE(DialogScript::Current().Stop()) << "the script stopped early";
    return result;
  }
};

}  // namespace mv::wizards::planningtest
