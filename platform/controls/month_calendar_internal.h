// The date-time picker's drop-down month calendar: a popup showing one
// month at a time. The picker keeps the focus and hands it its keys; the
// calendar holds the mouse capture while open, so a click anywhere else
// closes it.
#pragma once

#include <functional>

#include "platform/controls/common_controls_ext.h"

namespace mv::controls_detail {

struct CalendarRange {
  bool hasMin = false, hasMax = false;
  SYSTEMTIME min{}, max{};  // only the dates count
};

// How the calendar ended by the user's hand: a day picked (read it with
// MCM_GETCURSEL) or dismissed. `done` runs at most once and may destroy
// the calendar.
using CalendarDone = std::function<void(bool picked)>;

// Creates and shows the calendar under `anchor` (screen coordinates; above
// it when there is no room below), selecting `selected` (clamped into the
// range), and takes the capture.
HWND OpenDropDownCalendar(HWND owner, const RECT& anchor, bool alignRight, const SYSTEMTIME& selected,
                          const CalendarRange& range, HFONT font, CalendarDone done);
// A key pressed in the owner while the calendar is open: arrows move a day
// or a week, Page Up/Down a month (with Ctrl a year), Home/End go to the
// month's ends, Enter picks, Escape dismisses.
void CalendarKey(HWND calendar, WPARAM vk);

void RegisterDropDownCalendarClass();

}  // namespace mv::controls_detail
