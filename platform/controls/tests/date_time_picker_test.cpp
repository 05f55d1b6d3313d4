#include "platform/base/locale_info.h"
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

}  // namespace
}  // namespace mv::testing
