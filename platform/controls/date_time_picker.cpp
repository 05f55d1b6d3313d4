// The date-time picker: a date (or time) shown in the user's short, long
// or time format (or a format the program sets), edited field by field
// from the keyboard: Left/Right choose a field, Up/Down step it, digits
// and month-name letters type it. Each change by the user is reported
// with DTN_DATETIMECHANGE; DTM_SETSYSTEMTIME changes it silently. With
// DTS_SHOWNONE a check box says whether there is a date at all; with
// DTS_APPCANPARSE F2 opens a text field whose text the parent parses
// (DTN_USERSTRING). The drop-down button (F4, Alt+Down) opens a month
// calendar to pick the day from (month_calendar.cpp).
#include <algorithm>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/locale_info.h"
#include "platform/controls/common_controls_internal.h"
#include "platform/controls/month_calendar_internal.h"

namespace mv::controls_detail {
namespace {

constexpr int kButton = 16;   // drop-down or up-down button width
constexpr int kCheck = 16;    // DTS_SHOWNONE box width
constexpr std::uint64_t kTypeTimeout = 1000;

enum class FieldKind { kLiteral, kDay, kWeekday, kMonth, kYear, kHour12, kHour24, kMinute, kSecond, kAmPm };

struct Field {
  FieldKind kind = FieldKind::kLiteral;
  int width = 0;              // pattern letters: 1 "d", 2 "dd", 3 "ddd", 4 "dddd"
  std::u16string literal;
};

struct PickerState {
  SYSTEMTIME st{};
  bool valid = true;
  std::u16string format;  // empty: from the style and the user's locale
  std::vector<Field> fields;
  int current = -1;       // the field being edited (index into fields)
  std::u16string typed;   // digits or letters typed into the current field
  std::uint64_t typedTime = 0;
  bool hasMin = false, hasMax = false;
  SYSTEMTIME min{}, max{};
  HFONT font = nullptr;
  bool focused = false;
  HWND editor = nullptr;  // DTS_APPCANPARSE text field
  HWND calendar = nullptr;  // the drop-down month calendar while it is open
};


bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysIn(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && Leap(y) ? 29 : kDays[(m - 1) % 12];
}
int Weekday(int y, int m, int d) {
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}
bool ValidDate(const SYSTEMTIME& t) {
  return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= DaysIn(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}
long long Key(const SYSTEMTIME& t) {
  return ((((static_cast<long long>(t.wYear) * 13 + t.wMonth) * 32 + t.wDay) * 24 + t.wHour) * 60 + t.wMinute) * 60 + t.wSecond;
}

std::vector<Field> Parse(std::u16string_view f) {
  std::vector<Field> out;
  auto literal = [&](char16_t c) {
    if (out.empty() || out.back().kind != FieldKind::kLiteral) out.push_back(Field{});
    out.back().literal.push_back(c);
  };
  for (std::size_t i = 0; i < f.size();) {
    const char16_t c = f[i];
    if (c == u'\'') {
      std::size_t j = i + 1;
      for (; j < f.size() && f[j] != u'\''; ++j) literal(f[j]);
      i = j + 1;
      continue;
    }
    std::size_t n = 1;
    while (i + n < f.size() && f[i + n] == c) ++n;
    Field field;
    field.width = static_cast<int>(n);
    switch (c) {
      case u'd': field.kind = n >= 3 ? FieldKind::kWeekday : FieldKind::kDay; break;
      case u'M': field.kind = FieldKind::kMonth; break;
      case u'y': field.kind = FieldKind::kYear; break;
      case u'h': field.kind = FieldKind::kHour12; break;
      case u'H': field.kind = FieldKind::kHour24; break;
      case u'm': field.kind = FieldKind::kMinute; break;
      case u's': field.kind = FieldKind::kSecond; break;
      case u't': field.kind = FieldKind::kAmPm; break;
      default:
        for (std::size_t k = 0; k < n; ++k) literal(c);
        i += n;
        continue;
    }
    out.push_back(field);
    i += n;
  }
  return out;
}

std::u16string Number(int v, int digits) {
  std::u16string s;
  for (char c : std::to_string(v)) s.push_back(static_cast<char16_t>(c));
  while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), u'0');
  return s;
}

std::u16string FieldText(const Field& f, const SYSTEMTIME& t) {
  const LocaleInfo& loc = UserLocale();
  switch (f.kind) {
    case FieldKind::kLiteral: return f.literal;
    case FieldKind::kDay: return Number(t.wDay, f.width >= 2 ? 2 : 1);
    case FieldKind::kWeekday: {
      const int wd = Weekday(t.wYear, t.wMonth, t.wDay);
      return f.width >= 4 ? loc.dayNames[static_cast<std::size_t>(wd)] : loc.dayAbbreviations[static_cast<std::size_t>(wd)];
    }
    case FieldKind::kMonth:
      if (f.width >= 4) return loc.monthNames[static_cast<std::size_t>(t.wMonth - 1)];
      if (f.width == 3) return loc.monthAbbreviations[static_cast<std::size_t>(t.wMonth - 1)];
      return Number(t.wMonth, f.width);
    case FieldKind::kYear: return f.width <= 2 ? Number(t.wYear % 100, 2) : Number(t.wYear, f.width == 1 ? 1 : 4);
    case FieldKind::kHour12: return Number(t.wHour % 12 == 0 ? 12 : t.wHour % 12, f.width >= 2 ? 2 : 1);
    case FieldKind::kHour24: return Number(t.wHour, f.width >= 2 ? 2 : 1);
    case FieldKind::kMinute: return Number(t.wMinute, f.width >= 2 ? 2 : 1);
    case FieldKind::kSecond: return Number(t.wSecond, f.width >= 2 ? 2 : 1);
    case FieldKind::kAmPm: {
      const std::u16string& s = t.wHour < 12 ? loc.am : loc.pm;
      return f.width == 1 ? s.substr(0, 1) : s;
    }
  }
  return {};
}

bool Editable(const Field& f) { return f.kind != FieldKind::kLiteral && f.kind != FieldKind::kWeekday; }

void Reformat(HWND hwnd, PickerState* s) {
  std::u16string f = s->format;
  if (f.empty()) {
    const LocaleInfo& loc = UserLocale();
    const DWORD style = StyleOf(hwnd);
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) f = loc.timeFormat;
    else if ((style & DTS_SHORTDATECENTURYFORMAT) == DTS_SHORTDATECENTURYFORMAT) {
      f = loc.shortDate;
      const auto y = f.find(u"yy");
      if (y != std::u16string::npos && f.find(u"yyyy") == std::u16string::npos) f.insert(y, u"yy");
    } else if (style & DTS_LONGDATEFORMAT) f = loc.longDate;
    else f = loc.shortDate;
  }
  s->fields = Parse(f);
  if (s->current < 0 || s->current >= static_cast<int>(s->fields.size()) || !Editable(s->fields[static_cast<std::size_t>(s->current)])) {
    s->current = -1;
    for (std::size_t i = 0; i < s->fields.size(); ++i)
      if (Editable(s->fields[i])) {
        s->current = static_cast<int>(i);
        break;
      }
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

SYSTEMTIME Clamped(const PickerState* s, SYSTEMTIME t) {
  if (s->hasMin && Key(t) < Key(s->min)) t = s->min;
  if (s->hasMax && Key(t) > Key(s->max)) t = s->max;
  t.wDayOfWeek = static_cast<WORD>(Weekday(t.wYear, t.wMonth, t.wDay));
  return t;
}

void Notify(HWND hwnd, const PickerState* s) {
  NMDATETIMECHANGE nm{};
  nm.dwFlags = s->valid ? GDT_VALID : GDT_NONE;
  if (s->valid) nm.st = s->st;
  SendNotify(hwnd, DTN_DATETIMECHANGE, &nm.nmhdr);
}

// The user's change: applied within the range and reported when it changed anything.
void Change(HWND hwnd, PickerState* s, SYSTEMTIME t) {
  if (!ValidDate(t)) return;
  t = Clamped(s, t);
  const bool same = s->valid && Key(t) == Key(s->st);
  s->st = t;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (!same) Notify(hwnd, s);
}

// Steps the current field by delta, wrapping within its range.
void Step(HWND hwnd, PickerState* s, int delta) {
  if (s->current < 0 || !s->valid) return;
  SYSTEMTIME t = s->st;
  auto wrap = [](int v, int lo, int hi) { return lo + ((v - lo) % (hi - lo + 1) + (hi - lo + 1)) % (hi - lo + 1); };
  switch (s->fields[static_cast<std::size_t>(s->current)].kind) {
    case FieldKind::kDay: t.wDay = static_cast<WORD>(wrap(t.wDay + delta, 1, DaysIn(t.wYear, t.wMonth))); break;
    case FieldKind::kMonth:
      t.wMonth = static_cast<WORD>(wrap(t.wMonth + delta, 1, 12));
      t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysIn(t.wYear, t.wMonth)));
      break;
    case FieldKind::kYear:
      t.wYear = static_cast<WORD>(std::clamp(t.wYear + delta, 1601, 9999));
      t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysIn(t.wYear, t.wMonth)));
      break;
    case FieldKind::kHour12:
    case FieldKind::kHour24: t.wHour = static_cast<WORD>(wrap(t.wHour + delta, 0, 23)); break;
    case FieldKind::kMinute: t.wMinute = static_cast<WORD>(wrap(t.wMinute + delta, 0, 59)); break;
    case FieldKind::kSecond: t.wSecond = static_cast<WORD>(wrap(t.wSecond + delta, 0, 59)); break;
    case FieldKind::kAmPm: t.wHour = static_cast<WORD>((t.wHour + 12) % 24); break;
    default: return;
  }
  Change(hwnd, s, t);
}

void SetField(HWND hwnd, PickerState* s, int edge) {  // Home (-1) / End (+1)
  if (s->current < 0 || !s->valid) return;
  SYSTEMTIME t = s->st;
  const bool low = edge < 0;
  switch (s->fields[static_cast<std::size_t>(s->current)].kind) {
    case FieldKind::kDay: t.wDay = static_cast<WORD>(low ? 1 : DaysIn(t.wYear, t.wMonth)); break;
    case FieldKind::kMonth: t.wMonth = static_cast<WORD>(low ? 1 : 12); break;
    case FieldKind::kHour12:
    case FieldKind::kHour24: t.wHour = static_cast<WORD>(low ? 0 : 23); break;
    case FieldKind::kMinute: t.wMinute = static_cast<WORD>(low ? 0 : 59); break;
    case FieldKind::kSecond: t.wSecond = static_cast<WORD>(low ? 0 : 59); break;
    default: return;
  }
  Change(hwnd, s, t);
}

void MoveField(PickerState* s, int dir) {
  s->typed.clear();
  for (int i = s->current + dir; i >= 0 && i < static_cast<int>(s->fields.size()); i += dir)
    if (Editable(s->fields[static_cast<std::size_t>(i)])) {
      s->current = i;
      return;
    }
}

void Type(HWND hwnd, PickerState* s, char16_t c) {
  if (s->current < 0 || !s->valid) return;
  const std::uint64_t now = static_cast<std::uint64_t>(GetMessageTime());
  if (now - s->typedTime > kTypeTimeout) s->typed.clear();
  s->typedTime = now;
  const Field& f = s->fields[static_cast<std::size_t>(s->current)];
  SYSTEMTIME t = s->st;
  if (f.kind == FieldKind::kAmPm) {
    const LocaleInfo& loc = UserLocale();
    if (!loc.am.empty() && ListTextStartsNoCase(loc.am, std::u16string(1, c)) && t.wHour >= 12) t.wHour -= 12;
    else if (!loc.pm.empty() && ListTextStartsNoCase(loc.pm, std::u16string(1, c)) && t.wHour < 12) t.wHour += 12;
    Change(hwnd, s, t);
    return;
  }
  if (f.kind == FieldKind::kMonth && f.width >= 3 && !(c >= u'0' && c <= u'9')) {
    const LocaleInfo& loc = UserLocale();
    s->typed.push_back(c);
    // A first letter looks from the next month on, so repeating it cycles.
    const int start = s->typed.size() == 1 ? t.wMonth : t.wMonth - 1;
    for (int k = 0; k < 12; ++k) {
      const int mm = (start + k) % 12;
      if (ListTextStartsNoCase(loc.monthNames[static_cast<std::size_t>(mm)], s->typed)) {
        t.wMonth = static_cast<WORD>(mm + 1);
        t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysIn(t.wYear, t.wMonth)));
        Change(hwnd, s, t);
        return;
      }
    }
    s->typed.clear();
    return;
  }
  if (c < u'0' || c > u'9') return;
  s->typed.push_back(c);
  int value = 0;
  for (char16_t d : s->typed) value = value * 10 + (d - u'0');
  int maxDigits = 2;
  switch (f.kind) {
    case FieldKind::kDay: value = std::clamp(value, 1, DaysIn(t.wYear, t.wMonth)); t.wDay = static_cast<WORD>(value); break;
    case FieldKind::kMonth:
      value = std::clamp(value, 1, 12);
      t.wMonth = static_cast<WORD>(value);
      t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysIn(t.wYear, t.wMonth)));
      break;
    case FieldKind::kYear:
      maxDigits = f.width <= 2 ? 2 : 4;
      if (f.width <= 2 || s->typed.size() <= 2) {
        // Two digits name a year in the century window of 1930 to 2029.
        const int yy = value % 100;
        t.wYear = static_cast<WORD>(s->typed.size() <= 2 ? (yy < 30 ? 2000 + yy : 1900 + yy) : value);
      } else {
        t.wYear = static_cast<WORD>(std::max(1601, value));
      }
      t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysIn(t.wYear, t.wMonth)));
      break;
    case FieldKind::kHour12: {
      const int h = std::clamp(value, 1, 12) % 12;
      t.wHour = static_cast<WORD>(t.wHour >= 12 ? h + 12 : h);
      break;
    }
    case FieldKind::kHour24: t.wHour = static_cast<WORD>(std::min(value, 23)); break;
    case FieldKind::kMinute: t.wMinute = static_cast<WORD>(std::min(value, 59)); break;
    case FieldKind::kSecond: t.wSecond = static_cast<WORD>(std::min(value, 59)); break;
    default: return;
  }
  Change(hwnd, s, t);
  if (static_cast<int>(s->typed.size()) >= maxDigits) MoveField(s, 1);
}

// ---- geometry and painting ----
RECT TextArea(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  InflateRect(&r, -2, -2);
  if (StyleOf(hwnd) & DTS_SHOWNONE) r.left += kCheck;
  r.right -= kButton;
  return r;
}

std::vector<RECT> FieldRects(HWND hwnd, const PickerState* s) {
  MeasureDc m(s->font);
  const RECT area = TextArea(hwnd);
  std::vector<RECT> rects;
  int x = area.left + 2;
  for (const Field& f : s->fields) {
    const std::u16string t = FieldText(f, s->st);
    const int w = m.Width(t.c_str(), static_cast<int>(t.size()));
    rects.push_back(RECT{x, area.top, x + w, area.bottom});
    x += w;
  }
  return rects;
}

void Paint(HWND hwnd, PickerState* s, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  RECT frame = client;
  DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  const DWORD style = StyleOf(hwnd);
  if (style & DTS_SHOWNONE) {
    RECT box{client.left + 4, (client.top + client.bottom) / 2 - 6, client.left + 4 + 13, (client.top + client.bottom) / 2 + 7};
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (s->valid ? DFCS_CHECKED : 0));
  }
  RECT button{client.right - 2 - kButton, client.top + 2, client.right - 2, client.bottom - 2};
  if (style & DTS_UPDOWN) {
    RECT up = button, down = button;
    up.bottom = down.top = (button.top + button.bottom) / 2;
    DrawFrameControl(dc, &up, DFC_BUTTON, DFCS_BUTTONPUSH);
    DrawFrameControl(dc, &down, DFC_BUTTON, DFCS_BUTTONPUSH);
  } else {
    DrawFrameControl(dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH | (s->calendar ? DFCS_PUSHED : 0));
    // The drop-down arrow.
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    for (int row = 0; row < 4; ++row) {
      RECT line{cx - 3 + row, cy - 2 + row, cx + 4 - row, cy - 1 + row};
      FillRect(dc, &line, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
  }
  HGDIOBJ old = SelectObject(dc, EffectiveFont(s->font));
  SetBkMode(dc, TRANSPARENT);
  const std::vector<RECT> rects = FieldRects(hwnd, s);
  for (std::size_t i = 0; i < s->fields.size(); ++i) {
    const std::u16string t = FieldText(s->fields[i], s->st);
    RECT r = rects[i];
    const bool current = s->focused && static_cast<int>(i) == s->current && s->valid;
    if (current) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(current ? COLOR_HIGHLIGHTTEXT : (enabled && s->valid ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT)));
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
  }
  SelectObject(dc, old);
}

void ToggleNone(HWND hwnd, PickerState* s) {
  s->valid = !s->valid;
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, s);
}

void StartTextEdit(HWND hwnd, PickerState* s) {
  if (s->editor) return;
  std::u16string text;
  for (const Field& f : s->fields) text += FieldText(f, s->st);
  s->editor = LabelEditor::Start(hwnd, TextArea(hwnd), text, s->font, [hwnd](const std::u16string* typed) {
    PickerState* st = StateOf<PickerState>(hwnd);
    if (!st) return;
    st->editor = nullptr;
    if (!typed) return;
    NMDATETIMESTRINGW nm{};
    nm.pszUserString = typed->c_str();
    nm.st = st->st;
    nm.dwFlags = static_cast<DWORD>(GDT_ERROR);
    SendNotify(hwnd, DTN_USERSTRINGW, &nm.nmhdr);
    st = StateOf<PickerState>(hwnd);
    if (!st) return;
    if (nm.dwFlags == GDT_NONE && (GetWindowLongPtrW(hwnd, GWL_STYLE) & DTS_SHOWNONE)) {
      if (st->valid) ToggleNone(hwnd, st);
    } else if (nm.dwFlags == GDT_VALID && ValidDate(nm.st)) {
      st->valid = true;
      Change(hwnd, st, nm.st);
    }
    if (GetFocus() == nullptr) SetFocus(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
  });
}

// Closes the drop-down calendar; a picked day takes the place of the date,
// keeping the time of day. The change is reported before DTN_CLOSEUP.
void CloseCalendar(HWND hwnd, PickerState* s, bool picked) {
  HWND calendar = s->calendar;
  if (!calendar) return;
  s->calendar = nullptr;  // from here on the calendar's own end is ignored
  SYSTEMTIME day{};
  const bool haveDay = SendMessageW(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&day)) != 0;
  if (GetCapture() == calendar) ReleaseCapture();
  DestroyWindow(calendar);
  InvalidateRect(hwnd, nullptr, TRUE);  // the button pops back up
  if (picked && haveDay) {
    SYSTEMTIME t = s->st;
    t.wYear = day.wYear;
    t.wMonth = day.wMonth;
    t.wDay = day.wDay;
    if (s->valid) {
      Change(hwnd, s, t);
    } else if (ValidDate(t)) {  // picking a day also ticks the DTS_SHOWNONE box
      s->valid = true;
      s->st = Clamped(s, t);
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, s);
    }
  }
  if (StateOf<PickerState>(hwnd)) SendNotify(hwnd, DTN_CLOSEUP);  // unless the change notice destroyed it
}

void OpenCalendar(HWND hwnd, PickerState* s) {
  if (s->calendar || (StyleOf(hwnd) & DTS_UPDOWN)) return;
  RECT anchor;
  GetWindowRect(hwnd, &anchor);
  CalendarRange range;
  range.hasMin = s->hasMin;
  range.hasMax = s->hasMax;
  range.min = s->min;
  range.max = s->max;
  SYSTEMTIME start = s->st;
  if (!s->valid) {
    const DateTime now = CurrentClock().Now();
    start = SYSTEMTIME{static_cast<WORD>(now.year), static_cast<WORD>(now.month), 0, static_cast<WORD>(now.day), 0, 0, 0, 0};
  }
  s->calendar = OpenDropDownCalendar(hwnd, anchor, (StyleOf(hwnd) & DTS_RIGHTALIGN) != 0, start, range, s->font,
                                     [hwnd](bool picked) {
                                       if (PickerState* st = StateOf<PickerState>(hwnd)) CloseCalendar(hwnd, st, picked);
                                     });
  if (!s->calendar) return;
  InvalidateRect(hwnd, nullptr, TRUE);
  SendNotify(hwnd, DTN_DROPDOWN);
}

void ToggleCalendar(HWND hwnd, PickerState* s) {
  if (s->calendar) CloseCalendar(hwnd, s, true);
  else OpenCalendar(hwnd, s);
}

LRESULT PickerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  PickerState* s = StateOf<PickerState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      auto state = std::make_unique<PickerState>();
      const DateTime now = CurrentClock().Now();
      state->st = SYSTEMTIME{static_cast<WORD>(now.year), static_cast<WORD>(now.month), 0, static_cast<WORD>(now.day),
                             static_cast<WORD>(now.hour), static_cast<WORD>(now.minute), static_cast<WORD>(now.second), 0};
      state->st.wDayOfWeek = static_cast<WORD>(Weekday(now.year, now.month, now.day));
      AttachState(hwnd, std::move(state));
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_CREATE: Reformat(hwnd, s); return 0;
    case WM_DESTROY:
      if (HWND calendar = s->calendar) {
        s->calendar = nullptr;
        DestroyWindow(calendar);
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      DetachState<PickerState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_STYLECHANGED: Reformat(hwnd, s); return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE:  // with the calendar open Enter and Escape are its own
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->calendar ? DLGC_WANTALLKEYS : 0);
    case WM_GETTEXTLENGTH:
    case WM_GETTEXT: {
      std::u16string text;
      for (const Field& f : s->fields) text += FieldText(f, s->st);
      if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
      return CopyText(text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    }
    case DTM_GETSYSTEMTIME: {
      auto* out = reinterpret_cast<SYSTEMTIME*>(lParam);
      if (!out) return GDT_ERROR;
      if (!s->valid) return GDT_NONE;
      *out = s->st;
      return GDT_VALID;
    }
    case DTM_SETSYSTEMTIME: {
      if (wParam == static_cast<WPARAM>(GDT_NONE)) {
        if (!(StyleOf(hwnd) & DTS_SHOWNONE)) return FALSE;
        s->valid = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      }
      const auto* in = reinterpret_cast<const SYSTEMTIME*>(lParam);
      if (wParam != static_cast<WPARAM>(GDT_VALID) || !in || !ValidDate(*in)) return FALSE;
      s->st = Clamped(s, *in);
      s->valid = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case DTM_SETRANGE: {
      const auto* range = reinterpret_cast<const SYSTEMTIME*>(lParam);
      s->hasMin = (wParam & GDTR_MIN) && range && ValidDate(range[0]);
      s->hasMax = (wParam & GDTR_MAX) && range && ValidDate(range[1]);
      if (s->hasMin) s->min = range[0];
      if (s->hasMax) s->max = range[1];
      if (s->valid) s->st = Clamped(s, s->st);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case DTM_GETRANGE: {
      auto* range = reinterpret_cast<SYSTEMTIME*>(lParam);
      if (!range) return 0;
      range[0] = s->hasMin ? s->min : SYSTEMTIME{};
      range[1] = s->hasMax ? s->max : SYSTEMTIME{};
      return (s->hasMin ? GDTR_MIN : 0) | (s->hasMax ? GDTR_MAX : 0);
    }
    case DTM_GETMONTHCAL: return reinterpret_cast<LRESULT>(s->calendar);
    case DTM_SETFORMATW:
      s->format = TextFrom(reinterpret_cast<LPCWSTR>(lParam));
      Reformat(hwnd, s);
      return TRUE;
    case WM_SYSKEYDOWN:
      if (wParam == VK_DOWN || wParam == VK_UP) {
        ToggleCalendar(hwnd, s);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
      s->typedTime = 0;
      if (wParam == VK_F4) {
        ToggleCalendar(hwnd, s);
        return 0;
      }
      if (s->calendar) {  // the open calendar has the keys
        CalendarKey(s->calendar, wParam);
        return 0;
      }
      switch (wParam) {
        case VK_LEFT: MoveField(s, -1); break;
        case VK_RIGHT: MoveField(s, 1); break;
        case VK_UP: Step(hwnd, s, 1); break;
        case VK_DOWN: Step(hwnd, s, -1); break;
        case VK_PRIOR: Step(hwnd, s, 1); break;
        case VK_NEXT: Step(hwnd, s, -1); break;
        case VK_HOME: SetField(hwnd, s, -1); break;
        case VK_END: SetField(hwnd, s, 1); break;
        case VK_SPACE:
          if (StyleOf(hwnd) & DTS_SHOWNONE) ToggleNone(hwnd, s);
          break;
        case VK_F2:
          if (StyleOf(hwnd) & DTS_APPCANPARSE) StartTextEdit(hwnd, s);
          break;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
      }
      if ((s = StateOf<PickerState>(hwnd))) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_CHAR:
      if (wParam > u' ' && !s->calendar) Type(hwnd, s, static_cast<char16_t>(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      s = StateOf<PickerState>(hwnd);
      if (!s) return 0;
      const POINT p = PointFrom(lParam);
      RECT client;
      GetClientRect(hwnd, &client);
      const DWORD style = StyleOf(hwnd);
      if ((style & DTS_SHOWNONE) && p.x < client.left + 2 + kCheck) {
        ToggleNone(hwnd, s);
        return 0;
      }
      if (p.x >= client.right - 2 - kButton) {
        if (style & DTS_UPDOWN) Step(hwnd, s, p.y < (client.top + client.bottom) / 2 ? 1 : -1);
        else OpenCalendar(hwnd, s);
        return 0;
      }
      const std::vector<RECT> rects = FieldRects(hwnd, s);
      for (std::size_t i = 0; i < rects.size(); ++i)
        if (p.x >= rects[i].left && p.x < rects[i].right && Editable(s->fields[i])) {
          s->current = static_cast<int>(i);
          s->typed.clear();
        }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (message == WM_KILLFOCUS) {
        CloseCalendar(hwnd, s, false);
        if (!(s = StateOf<PickerState>(hwnd))) return 0;
      }
      s->focused = message == WM_SETFOCUS;
      s->typed.clear();
      InvalidateRect(hwnd, nullptr, TRUE);
      SendNotify(hwnd, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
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

void RegisterDateTimePickerClass() {
  RegisterControlClass(DATETIMEPICK_CLASS, PickerProc, 0, IDC_ARROW);
  RegisterDropDownCalendarClass();
}

}  // namespace mv::controls_detail
