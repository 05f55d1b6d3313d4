// The calendar properties dialog through PPCalendarPropDlg.
#include <array>
#include <string>

#include "app/tests/reference_screen.h"
#include "platform/base/locale_info.h"
#include "platform/base/utf16.h"
#include "wizards/planning/serial_dates.h"
#include "wizards/planning/calendar_dialog.h"
#include "wizards/planning/tests/planning_dialog_test_support.h"

namespace mv::wizards {
namespace {

using planningtest::DialogNamed;
using planningtest::PickerDate;
using planningtest::SetPickerDate;
using planningtest::Step;

class CalendarDialog : public planningtest::PlanningLibrary {
 public:
 protected:
  static HWND Shown() { return DialogNamed(u"Calendar Properties"); }
  static HWND Item(int id) { return ::GetDlgItem(Shown(), id); }
  static std::u16string ScaleText() {
    HWND box = Item(kCalendarScaleBox);
    const LRESULT selected = ::SendMessageW(box, CB_GETCURSEL, 0, 0);
    char16_t text[64] = {};
    if (selected >= 0) ::SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
    return text;
  }
  static Step Press(int command) {
    return [command] {
      ::SendMessageW(Shown(), WM_COMMAND, static_cast<WPARAM>(command), 0);
      return true;
    };
  }
  static Step WhenShown(std::function<void()> act) {
    return [act] {
      if (Shown() == nullptr) return false;
      act();
      return true;
    };
  }
};

TEST_F(CalendarDialog, ShowsTheValuesAndOkWritesThemBack) {
  std::array<char16_t, 64> values{};
  std::u16string(u"38719 38749 2").copy(values.data(), 13);
  const int result = Run("PPCalendarPropDlg", values.data(),
                         {WhenShown([] {
                            const SYSTEMTIME start = PickerDate(Item(kCalendarStartPicker));
                            const SYSTEMTIME finish = PickerDate(Item(kCalendarFinishPicker));
                            EXPECT_EQ(start.wYear * 10000 + start.wMonth * 100 + start.wDay, 20060102);
                            EXPECT_EQ(finish.wYear * 10000 + finish.wMonth * 100 + finish.wDay, 20060201);
                            EXPECT_EQ(ScaleText(), u"Month");
                            EXPECT_EQ(::SendMessageW(Item(kCalendarScaleBox), CB_GETCOUNT, 0, 0), 5);
                            mv::PumpMessages();
                            mv::apptest::ExpectScreenAsBefore("calendar_dialog.png");
                          }),
                          Press(IDOK)});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(std::u16string(values.data()), u"38719 38749 2");
}

TEST_F(CalendarDialog, OkStoresEditedValuesAndAcceptsOneDay) {
  std::array<char16_t, 64> values{};
  std::u16string(u"38719 38749 2").copy(values.data(), 13);
  const int result = Run("PPCalendarPropDlg", values.data(),
                         {WhenShown([] {
                            SetPickerDate(Item(kCalendarStartPicker), 2006, 3, 6);
                            SetPickerDate(Item(kCalendarFinishPicker), 2006, 3, 6);
                            ::SendMessageW(Item(kCalendarScaleBox), CB_SETCURSEL, 4, 0);
                          }),
                          Press(IDOK)});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(std::u16string(values.data()), u"38782 38782 4");
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(CalendarDialog, ReversedPeriodKeepsTheDialogOpenAndCancelChangesNothing) {
  std::array<char16_t, 64> values{};
  std::u16string(u"38719 38749 2").copy(values.data(), 13);
  const int result = Run("PPCalendarPropDlg", values.data(),
                         {WhenShown([] { SetPickerDate(Item(kCalendarFinishPicker), 2005, 12, 30); }), Press(IDOK),
                          [this] {
                            EXPECT_NE(Shown(), nullptr) << "the dialog closed";
                            EXPECT_EQ(m_boxes, std::vector<std::u16string>{u"Invalid period of date"});
                            return true;
                          },
                          Press(IDCANCEL)});
  EXPECT_EQ(result, -1);
  EXPECT_EQ(std::u16string(values.data()), u"38719 38749 2");
  EXPECT_EQ(Export<int(char16_t*)>("PPCalendarPropDlg")(nullptr), -1);  // no buffer: nothing shown
  EXPECT_EQ(Export<int(const char16_t*)>("PPTaskPropDlg")(nullptr), -1);
}

TEST_F(CalendarDialog, MissingValuesStartTodayForOneDayByDays) {
  // The window system's timers run on the program's clock, so the real one.
  const std::string today = std::to_string(static_cast<long>(TodaySerial()));
  const std::u16string todayTwice = mv::Utf8ToUtf16(today + " " + today + " 0");
  struct Case {
    std::u16string in, out;
  };
  for (const Case& c : {Case{u"", todayTwice}, Case{u"38730", u"38730 38730 0"},
                        Case{u"38730 38740", u"38730 38740 0"}}) {
    std::array<char16_t, 64> values{};
    c.in.copy(values.data(), c.in.size());
    EXPECT_EQ(Run("PPCalendarPropDlg", values.data(), {WhenShown([] {}), Press(IDOK)}), 0);
    EXPECT_EQ(std::u16string(values.data()), c.out) << std::string(c.in.begin(), c.in.end());
  }
}

}  // namespace
}  // namespace mv::wizards

namespace mv::wizards {
namespace {

TEST(TypedDates, MonthNamesAndNumbersInTheUsersOrder) {
  mv::ScopedUserLocale english(mv::LocaleInfoFor("en_US"));
  struct Case {
    const char16_t* text;
    int year, month, day;  // 0: no date
  };
  const Case cases[] = {
      {u"Wednesday, March 15, 2006", 2006, 3, 15},
      {u"15 mar 2006", 2006, 3, 15},
      {u"April 3, 06", 2006, 4, 3},
      {u"3/15/2006", 2006, 3, 15},
      {u"12/31/49", 2049, 12, 31},
      {u"1-2-50", 1950, 1, 2},
      {u"April 31, 2006", 0, 0, 0},  // no such day
      {u"13/1/2006", 0, 0, 0},
      {u"Smarch 4", 0, 0, 0},
      {u"March April 2006", 0, 0, 0},
      {u"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::tm date{};
    date.tm_mday = 99;
    const bool read = ParseTypedDate(c.text, date);
    EXPECT_EQ(read, c.year != 0) << mv::Utf16ToUtf8(c.text);
    if (read) {
      EXPECT_EQ(date.tm_year + 1900, c.year) << mv::Utf16ToUtf8(c.text);
      EXPECT_EQ(date.tm_mon + 1, c.month) << mv::Utf16ToUtf8(c.text);
      EXPECT_EQ(date.tm_mday, c.day) << mv::Utf16ToUtf8(c.text);
    } else {
      EXPECT_EQ(date.tm_mday, 99) << "untouched";
    }
  }
  mv::ScopedUserLocale german(mv::LocaleInfoFor("de_DE"));
  std::tm date{};
  ASSERT_TRUE(ParseTypedDate(u"15.3.2006", date));
  EXPECT_EQ(date.tm_mon, 2);
}

TEST_F(CalendarDialog, DatesTypedIntoThePickersAreRead) {
  std::array<char16_t, 64> values{};
  std::u16string(u"38719 38749 2").copy(values.data(), 13);
  auto typeInto = [](int picker, std::u16string text) -> std::vector<Step> {
    return {[picker] {
              if (Shown() == nullptr) return false;
              ::SetFocus(Item(picker));
              mv::input::Key(VK_F2);
              return true;
            },
            [text] {
              ::SendMessageW(::GetFocus(), EM_SETSEL, 0, -1);
              mv::input::Text(text);
              mv::input::Key(VK_RETURN);
              return true;
            }};
  };
  std::vector<Step> steps = typeInto(kCalendarFinishPicker, u"April 3, 2006");
  for (Step& step : typeInto(kCalendarStartPicker, u"Wednesday, March 15, 2006")) steps.push_back(std::move(step));
  for (Step& step : typeInto(kCalendarFinishPicker, u"no date")) steps.push_back(std::move(step));
  steps.push_back(Press(IDOK));
  EXPECT_EQ(Run("PPCalendarPropDlg", values.data(), std::move(steps)), 0);
  EXPECT_EQ(std::u16string(values.data()), u"38791 38810 2");
}

}  // namespace
}  // namespace mv::wizards
