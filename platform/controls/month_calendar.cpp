// The drop-down month calendar of the date-time picker: month and year in a
// title bar between previous/next arrows, the weekday initials from the
// user's first day of the week, and six weeks of days with today framed and
// the selection highlighted. Days outside the picker's range are greyed and
// cannot be chosen.
#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "platform/base/clock.h"
#include "platform/base/locale_info.h"
#include "platform/controls/common_controls_internal.h"
#include "platform/controls/month_calendar_internal.h"

namespace mv::controls_detail {
namespace {

constexpr const char16_t* kClassName = u"mv.DropDownCalendar";
constexpr int kMargin = 4;
constexpr long kFirstDay = -134774;  // 1 January 1601
constexpr long kLastDay = 2932896;   // 31 December 9999

// Days since 1 January 1970 (proleptic Gregorian).
long DayNumber(int y, int m, int d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
void FromDayNumber(long z, int* y, int* m, int* d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}
int WeekdayOf(long day) { return static_cast<int>(((day + 4) % 7 + 7) % 7); }  // 1970-01-01 was a Thursday
int DaysInMonth(int y, int m) { return static_cast<int>(DayNumber(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1) - DayNumber(y, m, 1)); }
long DayOf(const SYSTEMTIME& t) { return DayNumber(t.wYear, t.wMonth, t.wDay); }

struct CalendarState {
  long selected = 0;
  int viewYear = 2000, viewMonth = 1;
  long minDay = kFirstDay, maxDay = kLastDay;
  long today = 0;
  HFONT font = nullptr;
  int cellW = 0, cellH = 0, titleH = 0;
  UINT pressedHit = MCHT_NOWHERE;  // what the button went down on inside the calendar
  long pressedDay = 0;
  bool pressed = false;
  CalendarDone done;
};

CalendarState* CalendarOf(HWND hwnd) { return StateOf<CalendarState>(hwnd); }

long FirstCell(const CalendarState* s) {
  const long first = DayNumber(s->viewYear, s->viewMonth, 1);
  int lead = (WeekdayOf(first) - UserLocale().firstDayOfWeek % 7 + 7) % 7;
  if (lead == 0) lead = 7;  // a month starting the week still shows the last days of the one before
  return first - lead;
}

int GridTop(const CalendarState* s) { return s->titleH + s->cellH + 2; }
RECT PrevButton(const CalendarState* s) { return RECT{kMargin, 3, kMargin + s->titleH - 6, s->titleH - 3}; }
RECT NextButton(const CalendarState* s) {
  const int right = kMargin + 7 * s->cellW;
  return RECT{right - (s->titleH - 6), 3, right, s->titleH - 3};
}
RECT CellRect(const CalendarState* s, int index) {
  const int x = kMargin + (index % 7) * s->cellW, y = GridTop(s) + (index / 7) * s->cellH;
  return RECT{x, y, x + s->cellW, y + s->cellH};
}

UINT HitTest(const CalendarState* s, POINT p, long* day) {
  const int width = 2 * kMargin + 7 * s->cellW;
  if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= GridTop(s) + 6 * s->cellH + kMargin) return MCHT_NOWHERE;
  const RECT prev = PrevButton(s), next = NextButton(s);
  if (PtInRect(&prev, p)) return MCHT_TITLEBTNPREV;
  if (PtInRect(&next, p)) return MCHT_TITLEBTNNEXT;
  if (p.y < s->titleH) return MCHT_TITLE;
  if (p.x < kMargin || p.x >= kMargin + 7 * s->cellW) return MCHT_NOWHERE;
  if (p.y < s->titleH + s->cellH) return MCHT_CALENDARDAY;
  if (p.y < GridTop(s) || p.y >= GridTop(s) + 6 * s->cellH) return MCHT_NOWHERE;
  const int index = (p.y - GridTop(s)) / s->cellH * 7 + (p.x - kMargin) / s->cellW;
  *day = FirstCell(s) + index;
  int y, m, d;
  FromDayNumber(*day, &y, &m, &d);
  if (y * 12 + m < s->viewYear * 12 + s->viewMonth) return MCHT_CALENDARDATEPREV;
  if (y * 12 + m > s->viewYear * 12 + s->viewMonth) return MCHT_CALENDARDATENEXT;
  return MCHT_CALENDARDATE;
}

SYSTEMTIME TimeOf(long day) {
  int y, m, d;
  FromDayNumber(day, &y, &m, &d);
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(y);
  t.wMonth = static_cast<WORD>(m);
  t.wDay = static_cast<WORD>(d);
  t.wDayOfWeek = static_cast<WORD>(WeekdayOf(day));
  return t;
}

void Select(HWND hwnd, CalendarState* s, long day) {
  s->selected = std::clamp(day, s->minDay, s->maxDay);
  int y, m, d;
  FromDayNumber(s->selected, &y, &m, &d);
  s->viewYear = y;
  s->viewMonth = m;
  InvalidateRect(hwnd, nullptr, TRUE);
}

void AddMonths(HWND hwnd, CalendarState* s, int months) {
  int y, m, d;
  FromDayNumber(s->selected, &y, &m, &d);
  const int index = std::clamp(y * 12 + (m - 1) + months, 1601 * 12, 9999 * 12 + 11);
  y = index / 12;
  m = index % 12 + 1;
  Select(hwnd, s, DayNumber(y, m, std::min(d, DaysInMonth(y, m))));
}

// Ends the calendar; `done` may destroy it, so nothing touches it after.
void Finish(CalendarState* s, bool picked) {
  if (!s->done) return;
  CalendarDone done = std::move(s->done);
  s->done = nullptr;
  done(picked);
}

std::u16string Title(const CalendarState* s) {
  const LocaleInfo& loc = UserLocale();
  std::u16string year;
  for (char c : std::to_string(s->viewYear)) year.push_back(static_cast<char16_t>(c));
  const std::u16string& month = loc.monthNames[static_cast<std::size_t>(s->viewMonth - 1)];
  return loc.dateOrder == 2 ? year + u" " + month : month + u" " + year;
}

std::u16string DayText(int d) {
  std::u16string t;
  for (char c : std::to_string(d)) t.push_back(static_cast<char16_t>(c));
  return t;
}

void Arrow(HDC dc, const RECT& r, bool left, HBRUSH brush) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    const int x = left ? cx - 2 + i : cx + 1 - i;
    RECT line{x, cy - i, x + 1, cy + i + 1};
    FillRect(dc, &line, brush);
  }
}

void Paint(HWND hwnd, CalendarState* s, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
  HGDIOBJ old = SelectObject(dc, EffectiveFont(s->font));
  SetBkMode(dc, TRANSPARENT);

  RECT title{1, 1, client.right - 1, s->titleH};
  FillRect(dc, &title, GetSysColorBrush(COLOR_ACTIVECAPTION));
  for (const RECT& b : {PrevButton(s), NextButton(s)}) {
    RECT r = b;
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
  const long firstCell = FirstCell(s);
  const bool earlier = DayNumber(s->viewYear, s->viewMonth, 1) > s->minDay;
  Arrow(dc, PrevButton(s), true, GetSysColorBrush(earlier ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  Arrow(dc, NextButton(s), false,
        GetSysColorBrush(DayNumber(s->viewYear, s->viewMonth, DaysInMonth(s->viewYear, s->viewMonth)) < s->maxDay ? COLOR_BTNTEXT
                                                                                                                 : COLOR_GRAYTEXT));
  const std::u16string text = Title(s);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

  const LocaleInfo& loc = UserLocale();
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  for (int col = 0; col < 7; ++col) {
    const std::u16string& name = loc.dayAbbreviations[static_cast<std::size_t>((loc.firstDayOfWeek + col) % 7)];
    RECT r{kMargin + col * s->cellW, s->titleH, kMargin + (col + 1) * s->cellW, s->titleH + s->cellH};
    DrawTextW(dc, name.c_str(), name.empty() ? 0 : 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  RECT rule{kMargin, GridTop(s) - 2, kMargin + 7 * s->cellW, GridTop(s) - 1};
  FillRect(dc, &rule, GetSysColorBrush(COLOR_GRAYTEXT));

  HBRUSH todayBrush = CreateSolidBrush(RGB(192, 0, 0));
  for (int i = 0; i < 42; ++i) {
    const long day = firstCell + i;
    int y, m, d;
    FromDayNumber(day, &y, &m, &d);
    RECT r = CellRect(s, i);
    const bool inMonth = y == s->viewYear && m == s->viewMonth;
    const bool inRange = day >= s->minDay && day <= s->maxDay;
    int colour = inMonth && inRange ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
    if (day == s->selected) {
      FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      colour = COLOR_HIGHLIGHTTEXT;
    }
    if (day == s->today) FrameRect(dc, &r, todayBrush);
    SetTextColor(dc, GetSysColor(colour));
    const std::u16string t = DayText(d);
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  DeleteObject(todayBrush);
  SelectObject(dc, old);
}

LRESULT CalendarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CalendarState* s = CalendarOf(hwnd);
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCDESTROY:
      DetachState<CalendarState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case MCM_GETCURSEL: {
      auto* out = reinterpret_cast<SYSTEMTIME*>(lParam);
      if (!out) return FALSE;
      *out = TimeOf(s->selected);
      return TRUE;
    }
    case MCM_GETTODAY: {
      auto* out = reinterpret_cast<SYSTEMTIME*>(lParam);
      if (!out) return FALSE;
      *out = TimeOf(s->today);
      return TRUE;
    }
    case MCM_HITTEST: {
      auto* info = reinterpret_cast<MCHITTESTINFO*>(lParam);
      if (!info) return static_cast<LRESULT>(MCHT_NOWHERE);
      long day = 0;
      info->uHit = HitTest(s, info->pt, &day);
      if ((info->uHit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE) info->st = TimeOf(day);
      return static_cast<LRESULT>(info->uHit);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      long day = 0;
      const UINT hit = HitTest(s, PointFrom(lParam), &day);
      if (hit == MCHT_NOWHERE) {
        RECT client;
        GetClientRect(hwnd, &client);
        if (!PtInRect(&client, PointFrom(lParam))) {
          Finish(s, false);
          return 0;
        }
      }
      s->pressed = true;
      s->pressedHit = hit;
      s->pressedDay = day;
      if (hit == MCHT_TITLEBTNPREV) AddMonths(hwnd, s, -1);
      if (hit == MCHT_TITLEBTNNEXT) AddMonths(hwnd, s, 1);
      return 0;
    }
    case WM_LBUTTONUP: {
      // The release of the click that opened the calendar comes here too; only
      // a press inside it counts.
      if (!s->pressed) return 0;
      s->pressed = false;
      long day = 0;
      const UINT hit = HitTest(s, PointFrom(lParam), &day);
      if ((hit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE && (s->pressedHit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE &&
          day == s->pressedDay && day >= s->minDay && day <= s->maxDay) {
        Select(hwnd, s, day);
        Finish(s, true);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) Finish(s, false);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, s, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

HWND OpenDropDownCalendar(HWND owner, const RECT& anchor, bool alignRight, const SYSTEMTIME& selected,
                          const CalendarRange& range, HFONT font, CalendarDone done) {
  auto state = std::make_unique<CalendarState>();
  CalendarState* s = state.get();
  s->font = font;
  s->done = std::move(done);
  if (range.hasMin) s->minDay = std::max(kFirstDay, DayOf(range.min));
  if (range.hasMax) s->maxDay = std::min(kLastDay, DayOf(range.max));
  if (s->maxDay < s->minDay) s->maxDay = s->minDay;
  const DateTime now = CurrentClock().Now();
  s->today = DayNumber(now.year, now.month, now.day);
  {
    MeasureDc m(font);
    const int line = m.LineHeight();
    int widest = m.Width(u"00", 2);
    const LocaleInfo& loc = UserLocale();
    for (const std::u16string& name : loc.dayAbbreviations)
      if (!name.empty()) widest = std::max(widest, m.Width(name.c_str(), 1));
    s->cellW = widest + 8;
    s->cellH = line + 4;
    s->titleH = line + 10;
  }
  const int width = 2 * kMargin + 7 * s->cellW;
  const int height = GridTop(s) + 6 * s->cellH + kMargin;
  int x = alignRight ? anchor.right - width : anchor.left;
  int y = anchor.bottom;
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  if (y + height > screenH && anchor.top - height >= 0) y = anchor.top - height;
  x = std::max(0, std::min(x, screenW - width));
  HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, kClassName, u"", WS_POPUP, x, y, width,
                              height, owner, nullptr, nullptr, nullptr);
  if (!hwnd) return nullptr;
  AttachState(hwnd, std::move(state));
  Select(hwnd, s, DayOf(selected));
  ShowWindow(hwnd, SW_SHOWNA);
  SetCapture(hwnd);
  return hwnd;
}

void CalendarKey(HWND calendar, WPARAM vk) {
  CalendarState* s = CalendarOf(calendar);
  if (!s) return;
  const bool ctrl = KeyDown(VK_CONTROL);
  switch (vk) {
    case VK_LEFT: Select(calendar, s, s->selected - 1); break;
    case VK_RIGHT: Select(calendar, s, s->selected + 1); break;
    case VK_UP: Select(calendar, s, s->selected - 7); break;
    case VK_DOWN: Select(calendar, s, s->selected + 7); break;
    case VK_PRIOR: AddMonths(calendar, s, ctrl ? -12 : -1); break;
    case VK_NEXT: AddMonths(calendar, s, ctrl ? 12 : 1); break;
    case VK_HOME: Select(calendar, s, DayNumber(s->viewYear, s->viewMonth, 1)); break;
    case VK_END: Select(calendar, s, DayNumber(s->viewYear, s->viewMonth, DaysInMonth(s->viewYear, s->viewMonth))); break;
    case VK_RETURN: Finish(s, true); break;
    case VK_ESCAPE: Finish(s, false); break;
    default: break;
  }
}

void RegisterDropDownCalendarClass() { RegisterControlClass(kClassName, CalendarProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace mv::controls_detail
