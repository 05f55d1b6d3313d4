#include "platform/base/locale_info.h"
#include "platform/controls/dialog_box.h"
#include "platform/controls/tests/common_controls_test_support.h"

namespace mv::testing {
namespace {

class DateTimePicker : public CommonControlTest {
 protected:
  void SetUp() override {
    CommonControlTest::SetUp();
    m_answer = [this](NMHDR* hdr) -> std::optional<LRESULT> {
      if (hdr->code == DTN_DATETIMECHANGE) {
        const auto* nm = reinterpret_cast<NMDATETIMECHANGE*>(hdr);
        m_changes.push_back({nm->dwFlags, nm->st});
      }
      if (m_onNotify) return m_onNotify(hdr);
      return std::nullopt;
    };
  }
  HWND MakePicker(DWORD style, const char16_t* format = u"dd/MM/yyyy") {
    HWND p = Make(DATETIMEPICK_CLASS, style, 95, 10, 10, 200, 24);
    if (format) SendMessageW(p, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format));
    return p;
  }
  static SYSTEMTIME Date(int y, int m, int d) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    return st;
  }
  static std::u16string Shown(HWND p) { return Text(p); }

  struct Seen {
    DWORD flags;
    SYSTEMTIME st;
  };
  std::vector<Seen> m_changes;
  Answer m_onNotify;
  ScopedUserLocale m_locale{LocaleInfoFor("en_US")};
};

TEST_F(DateTimePicker, StartsAtTodayAndSetsSilently) {
  HWND p = MakePicker(0);
  SYSTEMTIME st{};
  ASSERT_EQ(SendMessageW(p, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)), GDT_VALID);
  EXPECT_EQ(st.wYear, 2004);  // the fake clock's day
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDay, 2);
  SYSTEMTIME set = Date(2010, 6, 15);
  EXPECT_TRUE(SendMessageW(p, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&set)));
  EXPECT_EQ(Shown(p), u"15/06/2010");
  EXPECT_TRUE(m_changes.empty());
  SYSTEMTIME bad = Date(2010, 2, 30);
  EXPECT_FALSE(SendMessageW(p, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
  // Without DTS_SHOWNONE there is always a date.
  EXPECT_FALSE(SendMessageW(p, DTM_SETSYSTEMTIME, GDT_NONE, 0));
  SendMessageW(p, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
  EXPECT_EQ(st.wDayOfWeek, 2);  // 15 June 2010 was a Tuesday
}

TEST_F(DateTimePicker, KeyboardEditsFieldByFieldAndReportsEachChange) {
  HWND p = MakePicker(0);
  SYSTEMTIME set = Date(2010, 1, 31);
  SendMessageW(p, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&set));
  SetFocus(p);
  struct Step {
    const char* name;
    std::vector<UINT> keys;
    std::u16string typed;
    std::u16string shown;
  };
  const Step steps[] = {
      {"day up wraps within the month", {VK_UP}, u"", u"01/01/2010"},
      {"day down wraps back", {VK_DOWN}, u"", u"31/01/2010"},
      {"month up keeps the day inside February", {VK_RIGHT, VK_UP}, u"", u"28/02/2010"},
      {"two digits type the month and move on", {}, u"11", u"28/11/2010"},
      {"a two-digit year lands in its century window", {}, u"29", u"28/11/2029"},
      {"Home on the day", {VK_LEFT, VK_LEFT, VK_HOME}, u"", u"01/11/2029"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    m_changes.clear();
    for (UINT vk : s.keys) input::Key(vk);
    PumpMessages();
    if (!s.typed.empty()) Type(s.typed);
    EXPECT_EQ(Shown(p), s.shown);
    ASSERT_FALSE(m_changes.empty());
    EXPECT_EQ(m_changes.back().flags, DWORD(GDT_VALID));
  }
  SYSTEMTIME st{};
  SendMessageW(p, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
  EXPECT_EQ(st.wYear, 2029);
  EXPECT_EQ(st.wMonth, 11);
  EXPECT_EQ(st.wDay, 1);
}

TEST_F(DateTimePicker, RangeClampsTheUsersChanges) {
  HWND p = MakePicker(0);
  SYSTEMTIME range[2] = {Date(2000, 1, 1), Date(2000, 12, 31)};
  SendMessageW(p, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
  SYSTEMTIME st{};
  SendMessageW(p, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
  EXPECT_EQ(st.wYear, 2000);  // today was past the end
  EXPECT_EQ(st.wMonth, 12);
  SetFocus(p);
  Keys({VK_RIGHT, VK_RIGHT, VK_UP});  // year + 1 is out of range
  SendMessageW(p, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
  EXPECT_EQ(st.wYear, 2000);
  SYSTEMTIME back[2]{};
  EXPECT_EQ(SendMessageW(p, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(back)), LRESULT(GDTR_MIN | GDTR_MAX));
  EXPECT_EQ(back[1].wMonth, 12);
}

TEST_F(DateTimePicker, ShowNoneCheckBoxAndLongFormat) {
  HWND p = MakePicker(DTS_SHOWNONE | DTS_LONGDATEFORMAT, nullptr);
  SYSTEMTIME set = Date(2004, 3, 7);
  SendMessageW(p, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&set));
  EXPECT_NE(Shown(p).find(u"March"), std::u16string::npos);
  SetFocus(p);
  Keys({VK_SPACE});
  SYSTEMTIME st{};
  EXPECT_EQ(SendMessageW(p, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)), GDT_NONE);
  ASSERT_EQ(m_changes.size(), 1u);
  EXPECT_EQ(m_changes[0].flags, DWORD(GDT_NONE));
  Keys({VK_UP});  // no date: nothing to step
  EXPECT_EQ(m_changes.size(), 1u);
  ClickAt(p, POINT{8, 12});  // the check box
  EXPECT_EQ(SendMessageW(p, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)), GDT_VALID);
  EXPECT_EQ(st.wMonth, 3);
  // Letters type month names.
  HWND q = MakePicker(0, u"d MMMM yyyy");
  SendMessageW(q, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&set));
  SetFocus(q);
  Keys({VK_RIGHT});
  Type(u"j");
  EXPECT_EQ(Shown(q), u"7 June 2004");
  Type(u"u");
  EXPECT_EQ(Shown(q), u"7 June 2004");
  m_clock.Advance(2000);
  Type(u"j");
  EXPECT_EQ(Shown(q), u"7 July 2004");
}

TEST_F(DateTimePicker, ParentParsesTypedTextWhenAsked) {
  HWND p = MakePicker(DTS_APPCANPARSE);
  m_onNotify = [&](NMHDR* hdr) -> std::optional<LRESULT> {
    if (hdr->code != DTN_USERSTRINGW) return std::nullopt;
    auto* nm = reinterpret_cast<NMDATETIMESTRINGW*>(hdr);
    if (std::u16string(nm->pszUserString) == u"tomorrow") {
      nm->st = Date(2004, 1, 3);
      nm->dwFlags = GDT_VALID;
    }
    return 0;
  };
  SetFocus(p);
  Keys({VK_F2});
  Keys({VK_END});
  Chord(VK_SHIFT, VK_HOME);
  Type(u"tomorrow");
  Keys({VK_RETURN});
  EXPECT_EQ(Shown(p), u"03/01/2004");
  ASSERT_EQ(m_changes.size(), 1u);
  // Text the parent cannot read keeps the date.
  Keys({VK_F2});
  Chord(VK_SHIFT, VK_HOME);
  Type(u"gibberish");
  Keys({VK_RETURN});
  EXPECT_EQ(Shown(p), u"03/01/2004");
  EXPECT_EQ(m_changes.size(), 1u);
}

// ---- the drop-down calendar ----

class DateTimePickerCalendar : public DateTimePicker {
 protected:
  static constexpr std::initializer_list<UINT> kDropCodes = {DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP};
  static HWND Calendar(HWND picker) { return reinterpret_cast<HWND>(SendMessageW(picker, DTM_GETMONTHCAL, 0, 0)); }
  static SYSTEMTIME Selected(HWND cal) {
    SYSTEMTIME st{};
    EXPECT_TRUE(SendMessageW(cal, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st)));
    return st;
  }
  static SYSTEMTIME Value(HWND picker) {
    SYSTEMTIME st{};
    EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)), GDT_VALID);
    return st;
  }
  static bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
  }
  // The first point (row by row) of the calendar answering `hit` (and, for
  // dates, showing `day`), found through the calendar's own hit test.
  static std::optional<POINT> Find(HWND cal, UINT hit, const SYSTEMTIME* day = nullptr) {
    RECT client;
    GetClientRect(cal, &client);
    for (int y = 0; y < client.bottom; y += 2)
      for (int x = 0; x < client.right; x += 2) {
        MCHITTESTINFO info{};
        info.cbSize = sizeof info;
        info.pt = POINT{x, y};
        SendMessageW(cal, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
        if (info.uHit == hit && (!day || SameDay(info.st, *day))) return POINT{x + 1, y + 1};
      }
    return std::nullopt;
  }
  // Pixels of `colour` in the cell showing `day`, read back from the screen.
  static int CellPixels(HWND cal, const SYSTEMTIME& day, COLORREF colour) {
    UpdateWindow(cal);
    HDC desk = GetDC(nullptr);
    RECT client;
    GetClientRect(cal, &client);
    int n = 0;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) {
        MCHITTESTINFO info{};
        info.cbSize = sizeof info;
        info.pt = POINT{x, y};
        SendMessageW(cal, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
        if ((info.uHit & MCHT_CALENDARDATE) != MCHT_CALENDARDATE || !SameDay(info.st, day)) continue;
        const POINT sp = ScreenOf(cal, info.pt);
        if (GetPixel(desk, sp.x, sp.y) == colour) ++n;
      }
    ReleaseDC(nullptr, desk);
    return n;
  }
  static void ClickIn(HWND cal, UINT hit, const SYSTEMTIME* day = nullptr) {
    const std::optional<POINT> p = Find(cal, hit, day);
    ASSERT_TRUE(p.has_value());
    ClickAt(cal, *p);
  }
  static void ClickButton(HWND picker) {
    RECT r;
    GetClientRect(picker, &r);
    ClickAt(picker, POINT{r.right - 8, r.bottom / 2});
  }
  static SYSTEMTIME At(int y, int m, int d, int hour, int minute) {
    SYSTEMTIME st = Date(y, m, d);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    return st;
  }
  HWND PickerAt(const SYSTEMTIME& st, DWORD style = 0) {
    HWND p = MakePicker(style);
    SendMessageW(p, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    return p;
  }
};

TEST_F(DateTimePickerCalendar, ButtonOpensItAndAClickedDayIsPicked) {
  HWND p = PickerAt(At(2010, 6, 15, 13, 45));
  bool valueSetAtCloseUp = false;
  m_onNotify = [&](NMHDR* hdr) -> std::optional<LRESULT> {
    if (hdr->code == DTN_CLOSEUP) valueSetAtCloseUp = Value(p).wDay == 22;
    return std::nullopt;
  };
  ClickButton(p);
  HWND cal = Calendar(p);
  ASSERT_NE(cal, nullptr);
  EXPECT_TRUE(IsWindowVisible(cal));
  EXPECT_EQ(Only(kDropCodes), (std::vector<UINT>{DTN_DROPDOWN}));
  RECT pr, cr;
  GetWindowRect(p, &pr);
  GetWindowRect(cal, &cr);
  EXPECT_EQ(cr.top, pr.bottom);  // drops just below the field
  EXPECT_EQ(cr.left, pr.left);
  EXPECT_EQ(GetCapture(), cal);
  EXPECT_EQ(GetFocus(), p);
  EXPECT_TRUE(SameDay(Selected(cal), Date(2010, 6, 15)));
  UpdateWindow(cal);  // paints without faults

  m_codes.clear();
  const SYSTEMTIME day = Date(2010, 6, 22);
  ClickIn(cal, MCHT_CALENDARDATE, &day);
  EXPECT_EQ(Only(kDropCodes), (std::vector<UINT>{DTN_DATETIMECHANGE, DTN_CLOSEUP}));
  EXPECT_TRUE(valueSetAtCloseUp);
  EXPECT_EQ(Shown(p), u"22/06/2010");
  ASSERT_EQ(m_changes.size(), 1u);
  EXPECT_TRUE(SameDay(m_changes[0].st, day));
  const SYSTEMTIME now = Value(p);
  EXPECT_EQ(now.wHour, 13);  // the time of day stays
  EXPECT_EQ(now.wMinute, 45);
  EXPECT_EQ(now.wDayOfWeek, 2);
  EXPECT_EQ(Calendar(p), nullptr);
  EXPECT_FALSE(IsWindow(cal));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetFocus(), p);

  // The next-month arrow moves on a month; a greyed day of the month before
  // can still be picked.
  ClickButton(p);
  cal = Calendar(p);
  ASSERT_NE(cal, nullptr);
  ClickIn(cal, MCHT_TITLEBTNNEXT);
  EXPECT_TRUE(SameDay(Selected(cal), Date(2010, 7, 22)));
  EXPECT_EQ(Shown(p), u"22/06/2010");  // nothing changes before the pick
  const SYSTEMTIME trailing = Date(2010, 6, 30);
  ClickIn(cal, MCHT_CALENDARDATEPREV, &trailing);
  EXPECT_EQ(Shown(p), u"30/06/2010");
  EXPECT_EQ(Calendar(p), nullptr);
}

TEST_F(DateTimePickerCalendar, KeysOpenMoveAndPick) {
  const SYSTEMTIME start = At(2010, 6, 15, 8, 30);
  HWND p = PickerAt(start);
  SetFocus(p);
  struct Case {
    const char* name;
    bool altDown;  // Alt+Down opens, otherwise F4
    std::vector<UINT> keys;
    SYSTEMTIME picked;
  };
  const Case cases[] = {
      {"Enter alone keeps the date", false, {}, Date(2010, 6, 15)},
      {"day and week steps", false, {VK_RIGHT, VK_DOWN}, Date(2010, 6, 23)},
      {"a month back and a day back", true, {VK_PRIOR, VK_LEFT}, Date(2010, 5, 14)},
      {"a month back from the 31st keeps in April", false, {VK_PRIOR, VK_END, VK_PRIOR}, Date(2010, 4, 30)},
      {"Home and a week up cross into May", true, {VK_HOME, VK_UP}, Date(2010, 5, 25)},
      {"Page Down twice", false, {VK_NEXT, VK_NEXT}, Date(2010, 8, 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessageW(p, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start));
    m_codes.clear();
    m_changes.clear();
    if (c.altDown) Chord(VK_MENU, VK_DOWN);
    else Keys({VK_F4});
    HWND cal = Calendar(p);
    ASSERT_NE(cal, nullptr);
    for (UINT vk : c.keys) input::Key(vk);
    PumpMessages();
    EXPECT_TRUE(SameDay(Selected(cal), c.picked));
    EXPECT_TRUE(m_changes.empty());  // moving only browses
    Keys({VK_RETURN});
    EXPECT_EQ(Calendar(p), nullptr);
    const bool changed = !SameDay(c.picked, start);
    EXPECT_EQ(Only(kDropCodes), changed ? (std::vector<UINT>{DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP})
                                        : (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));
    const SYSTEMTIME v = Value(p);
    EXPECT_TRUE(SameDay(v, c.picked));
    EXPECT_EQ(v.wHour, 8);
  }

  // Ctrl+Page Up/Down step a year; 29 February falls back to the 28th.
  const SYSTEMTIME leap = Date(2008, 2, 29);
  SendMessageW(p, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&leap));
  Keys({VK_F4});
  ASSERT_NE(Calendar(p), nullptr);
  Chord(VK_CONTROL, VK_NEXT);
  EXPECT_TRUE(SameDay(Selected(Calendar(p)), Date(2009, 2, 28)));
  Chord(VK_CONTROL, VK_PRIOR);
  Chord(VK_CONTROL, VK_PRIOR);
  EXPECT_TRUE(SameDay(Selected(Calendar(p)), Date(2007, 2, 28)));
  Keys({VK_ESCAPE});

  // Without a date (DTS_SHOWNONE) the calendar starts at today, and a pick
  // gives the picker its date back.
  HWND q = MakePicker(DTS_SHOWNONE);
  SendMessageW(q, DTM_SETSYSTEMTIME, GDT_NONE, 0);
  SetFocus(q);
  m_changes.clear();
  Keys({VK_F4});
  ASSERT_NE(Calendar(q), nullptr);
  EXPECT_TRUE(SameDay(Selected(Calendar(q)), Date(2004, 1, 2)));  // the fake clock's day
  Keys({VK_RETURN});
  ASSERT_EQ(m_changes.size(), 1u);
  EXPECT_EQ(m_changes[0].flags, DWORD(GDT_VALID));
  EXPECT_TRUE(SameDay(Value(q), Date(2004, 1, 2)));
}

TEST_F(DateTimePickerCalendar, EscapeClickElsewhereOrLostFocusLeaveTheDate) {
  HWND p = PickerAt(Date(2010, 6, 15));
  HWND other = MakePicker(0);
  SetWindowPos(other, nullptr, 10, 250, 200, 24, SWP_NOZORDER);
  SetFocus(p);
  struct Case {
    const char* name;
    std::function<void(HWND cal)> dismiss;
  };
  const Case cases[] = {
      {"Escape", [](HWND) { Keys({VK_ESCAPE}); }},
      {"a click outside", [](HWND) {
         input::Click(380, 200);
         PumpMessages();
       }},
      {"a click on the field itself", [&](HWND) { ClickAt(p, POINT{20, 12}); }},
      {"the focus moving away", [&](HWND) { SetFocus(other); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFocus(p);
    m_codes.clear();
    ClickButton(p);
    HWND cal = Calendar(p);
    ASSERT_NE(cal, nullptr);
    Keys({VK_RIGHT, VK_DOWN});  // a different day browsed to...
    c.dismiss(cal);             // ...and dropped
    EXPECT_EQ(Calendar(p), nullptr);
    EXPECT_FALSE(IsWindow(cal));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Only(kDropCodes), (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));
    EXPECT_TRUE(m_changes.empty());
    EXPECT_EQ(Shown(p), u"15/06/2010");
  }

  // The up-down style has no calendar.
  HWND updown = MakePicker(DTS_UPDOWN);
  SetWindowPos(updown, nullptr, 10, 200, 150, 24, SWP_NOZORDER);
  m_codes.clear();
  ClickButton(updown);  // steps the field instead
  Keys({VK_F4});
  EXPECT_EQ(Calendar(updown), nullptr);
  EXPECT_TRUE(Only({DTN_DROPDOWN, DTN_CLOSEUP}).empty());
}

TEST_F(DateTimePickerCalendar, ParentMayDestroyThePickerFromANotification) {
  for (UINT code : {DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}) {
    SCOPED_TRACE(code);
    HWND p = PickerAt(Date(2010, 6, 15));
    HWND cal = nullptr;
    m_onNotify = [&](NMHDR* hdr) -> std::optional<LRESULT> {
      if (hdr->code == DTN_DROPDOWN) cal = Calendar(p);
      if (hdr->code == code) DestroyWindow(p);
      return std::nullopt;
    };
    SetFocus(p);
    Keys({VK_F4, VK_RIGHT, VK_RETURN});
    EXPECT_FALSE(IsWindow(p));
    EXPECT_NE(cal, nullptr);
    EXPECT_FALSE(IsWindow(cal));
    EXPECT_EQ(GetCapture(), nullptr);
    m_onNotify = nullptr;
  }
}

TEST_F(DateTimePickerCalendar, StaysOnTheScreenNearItsEdges) {
  HWND p = PickerAt(Date(2010, 6, 15), DTS_RIGHTALIGN);
  SetWindowPos(p, nullptr, 700, 570, 200, 24, SWP_NOZORDER);  // runs off the bottom right
  SetFocus(p);
  Keys({VK_F4});
  HWND cal = Calendar(p);
  ASSERT_NE(cal, nullptr);
  RECT pr, cr;
  GetWindowRect(p, &pr);
  GetWindowRect(cal, &cr);
  EXPECT_EQ(cr.bottom, pr.top);  // above the field
  EXPECT_EQ(cr.right, 800);
  EXPECT_GE(cr.left, 0);
  Keys({VK_ESCAPE});
}

TEST_F(DateTimePickerCalendar, RangeBoundsTheDaysThatCanBePicked) {
  HWND p = PickerAt(At(2004, 1, 6, 10, 0));
  SYSTEMTIME range[2] = {Date(2004, 1, 5), Date(2004, 2, 10)};
  SendMessageW(p, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
  SetFocus(p);
  Keys({VK_F4});
  HWND cal = Calendar(p);
  ASSERT_NE(cal, nullptr);
  Keys({VK_LEFT, VK_LEFT});
  EXPECT_TRUE(SameDay(Selected(cal), Date(2004, 1, 5)));  // stops at the first day allowed
  const SYSTEMTIME before = Date(2004, 1, 4);
  ClickIn(cal, MCHT_CALENDARDATE, &before);  // shown but out of range
  EXPECT_EQ(Calendar(p), cal);
  EXPECT_TRUE(SameDay(Selected(cal), Date(2004, 1, 5)));
  ClickIn(cal, MCHT_TITLEBTNPREV);
  EXPECT_TRUE(SameDay(Selected(cal), Date(2004, 1, 5)));
  Keys({VK_NEXT, VK_NEXT});
  EXPECT_TRUE(SameDay(Selected(cal), Date(2004, 2, 10)));  // March is past the end
  const SYSTEMTIME after = Date(2004, 2, 11);
  ClickIn(cal, MCHT_CALENDARDATE, &after);
  EXPECT_EQ(Calendar(p), cal);
  EXPECT_TRUE(m_changes.empty());
  const SYSTEMTIME inside = Date(2004, 2, 9);
  ClickIn(cal, MCHT_CALENDARDATE, &inside);
  EXPECT_EQ(Calendar(p), nullptr);
  EXPECT_TRUE(SameDay(Value(p), inside));
}

TEST_F(DateTimePickerCalendar, WeeksStartOnTheUsersFirstDayTodayAndSelectionAreMarked) {
  for (const char* name : {"en_US", "de_DE"}) {
    SCOPED_TRACE(name);
    ScopedUserLocale locale{LocaleInfoFor(name)};
    HWND p = PickerAt(Date(2010, 6, 15));
    SetFocus(p);
    Keys({VK_F4});
    HWND cal = Calendar(p);
    ASSERT_NE(cal, nullptr);
    // The top-left day cell: June 2010 began on a Tuesday, so the first row
    // holds the end of May.
    std::optional<POINT> first = Find(cal, MCHT_CALENDARDATEPREV);
    ASSERT_TRUE(first.has_value());
    MCHITTESTINFO info{};
    info.cbSize = sizeof info;
    info.pt = *first;
    SendMessageW(cal, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.st.wDayOfWeek, UserLocale().firstDayOfWeek);
    EXPECT_TRUE(SameDay(info.st, UserLocale().firstDayOfWeek == 1 ? Date(2010, 5, 31) : Date(2010, 5, 30)));
    SYSTEMTIME today{};
    ASSERT_TRUE(SendMessageW(cal, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&today)));
    EXPECT_TRUE(SameDay(today, Date(2004, 1, 2)));
    Keys({VK_ESCAPE});
    DestroyWindow(p);
  }

  // The selection is filled with the highlight colour; today gets a frame.
  HWND p = PickerAt(Date(2004, 1, 20));
  SetFocus(p);
  Keys({VK_F4});
  HWND cal = Calendar(p);
  ASSERT_NE(cal, nullptr);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), frame = RGB(192, 0, 0);
  EXPECT_GT(CellPixels(cal, Date(2004, 1, 20), highlight), 50);
  EXPECT_EQ(CellPixels(cal, Date(2004, 1, 21), highlight), 0);
  EXPECT_GT(CellPixels(cal, Date(2004, 1, 2), frame), 20);
  EXPECT_EQ(CellPixels(cal, Date(2004, 1, 3), frame), 0);
  Keys({VK_RIGHT});
  EXPECT_EQ(CellPixels(cal, Date(2004, 1, 20), highlight), 0);
  EXPECT_GT(CellPixels(cal, Date(2004, 1, 21), highlight), 50);
}

// In a dialog, Enter and Escape belong to the open calendar, not to the
// dialog's buttons.
TEST_F(DateTimePickerCalendar, DialogLeavesEnterAndEscapeToTheOpenCalendar) {
  constexpr DWORD kPicker = 300;
  DLGTEMPLATEW t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.x = 10;
  t.y = 10;
  t.cx = 180;
  t.cy = 60;
  t.title = u"Due date";
  t.items.push_back({WS_VISIBLE | WS_TABSTOP, 0, 7, 7, 100, 14, kPicker, DATETIMEPICK_CLASS, u""});
  t.items.push_back({WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 40, 50, 14, IDOK, u"BUTTON", u"OK"});
  t.items.push_back({WS_VISIBLE | WS_TABSTOP, 0, 60, 40, 50, 14, IDCANCEL, u"BUTTON", u"Cancel"});
  struct Result {
    SYSTEMTIME st{};
    std::vector<int> commands;
    std::vector<UINT> notes;
  } result;
  auto proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
    auto* r = reinterpret_cast<Result*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SYSTEMTIME st = Date(2010, 6, 15);
      SendDlgItemMessageW(dialog, kPicker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
      return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
      r->commands.push_back(LOWORD(wParam));
      SendDlgItemMessageW(dialog, kPicker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&r->st));
      EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    }
    if (message == WM_NOTIFY) {
      const UINT code = reinterpret_cast<NMHDR*>(lParam)->code;
      if (code == DTN_DROPDOWN || code == DTN_CLOSEUP || code == DTN_DATETIMECHANGE) r->notes.push_back(code);
    }
    return FALSE;
  };
  for (UINT vk : {VK_F4, VK_RIGHT, VK_RETURN, VK_F4, VK_RIGHT, VK_ESCAPE, VK_ESCAPE}) input::Key(vk);
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, m_parent, proc, reinterpret_cast<LPARAM>(&result)), IDCANCEL);
  EXPECT_EQ(result.commands, (std::vector<int>{IDCANCEL}));
  EXPECT_TRUE(SameDay(result.st, Date(2010, 6, 16)));
  EXPECT_EQ(result.notes, (std::vector<UINT>{DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP, DTN_DROPDOWN, DTN_CLOSEUP}));
}

}  // namespace
}  // namespace mv::testing
