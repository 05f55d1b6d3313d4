#include "platform/controls/tests/controls_test_support.h"

namespace mv::testing {
namespace {

class ComboBox : public ControlTest {
 protected:
  HWND Combo(DWORD style, std::initializer_list<const char16_t*> items, int id = 20) {
    HWND combo = Make(WC_COMBOBOX, style | WS_VSCROLL, id, 10, 10, 150, 120);
    for (const char16_t* item : items) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return combo;
  }
  // The dropped list: the visible top-level list box.
  static HWND DroppedList() {
    HWND found = nullptr;
    EnumWindows([](HWND h, LPARAM p) -> BOOL {
      char16_t name[16] = {};
      GetClassNameW(h, name, 16);
      if (std::u16string_view(name) == WC_LISTBOX && IsWindowVisible(h)) *reinterpret_cast<HWND*>(p) = h;
      return TRUE;
    }, reinterpret_cast<LPARAM>(&found));
    return found;
  }
  // The combo's list box: its child (simple) or its pop-up, dropped.
  static HWND ListOf(HWND combo) {
    const auto isList = [](HWND h) {
      char16_t name[16] = {};
      GetClassNameW(h, name, 16);
      return std::u16string_view(name) == WC_LISTBOX;
    };
    for (HWND c = GetWindow(combo, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (isList(c)) return c;
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    return DroppedList();
  }
  static void ClickListItem(HWND list, int i) {
    RECT item, win;
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    GetWindowRect(list, &win);
    input::Click(win.left + 5, win.top + 1 + (item.top + item.bottom) / 2);
    PumpMessages();
  }
};

TEST_F(ComboBox, MouseChoiceEndsWithSelEndOkThenCloseUpThenSelChange) {
  HWND combo = Combo(CBS_DROPDOWNLIST, {u"Red", u"Green", u"Blue"});
  LRESULT selAtEndOk = -2;
  OnParent() = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_COMMAND && HIWORD(wp) == CBN_SELENDOK) selAtEndOk = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    return std::nullopt;
  };
  ClickOn(combo);
  EXPECT_EQ(Codes(20), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN}));
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  HWND list = DroppedList();
  ASSERT_NE(list, nullptr);
  RECT comboRect, listRect;
  GetWindowRect(combo, &comboRect);
  GetWindowRect(list, &listRect);
  EXPECT_EQ(listRect.top, comboRect.bottom);  // drops just below the field
  EXPECT_LT(comboRect.bottom - comboRect.top, 120);  // the field is one line high
  Notes().clear();
  ClickListItem(list, 2);
  EXPECT_EQ(Codes(20), (std::vector<WORD>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  EXPECT_EQ(selAtEndOk, 2);
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(Text(combo), u"Blue");
  EXPECT_EQ(GetFocus(), combo);
}

TEST_F(ComboBox, EscapeCancelsAndRestoresTheSelection) {
  HWND combo = Combo(CBS_DROPDOWNLIST, {u"a", u"b", u"c"});
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  EXPECT_TRUE(Codes(20).empty());  // program selections are silent
  SetFocus(combo);
  Notes().clear();
  Keys({VK_F4, VK_DOWN, VK_DOWN});
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);  // the list follows the keys
  Keys({VK_ESCAPE});
  EXPECT_EQ(Codes(20), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  // Enter keeps what the keys chose.
  Notes().clear();
  Keys({VK_F4, VK_DOWN, VK_RETURN});
  EXPECT_EQ(Codes(20), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
}

// Home and End in the dropped list go to the first and last entry, shown
// in the list; Enter takes it.
TEST_F(ComboBox, HomeAndEndInTheDroppedListGoToTheEnds) {
  HWND combo = Combo(CBS_DROPDOWNLIST, {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k", u"l"});
  SendMessageW(combo, CB_SETCURSEL, 3, 0);
  SetFocus(combo);
  Keys({VK_F4, VK_END});
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 11);
  HWND list = DroppedList();
  ASSERT_NE(list, nullptr);
  RECT item{}, shown{};
  SendMessageW(list, LB_GETITEMRECT, 11, reinterpret_cast<LPARAM>(&item));
  GetClientRect(list, &shown);
  EXPECT_LE(item.bottom, shown.bottom) << "the last entry is scrolled into the list";
  EXPECT_GE(item.top, 0);
  Keys({VK_HOME});
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  Notes().clear();
  Keys({VK_END, VK_RETURN});
  EXPECT_EQ(Codes(20), (std::vector<WORD>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  EXPECT_EQ(Text(combo), u"l");
}

TEST_F(ComboBox, ArrowsOnAClosedListChooseAtOnce) {
  HWND combo = Combo(CBS_DROPDOWNLIST, {u"one", u"two", u"three"});
  SetFocus(combo);
  Notes().clear();
  Keys({VK_DOWN});
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  Keys({VK_DOWN, VK_UP, VK_UP});  // the last one is at the top already
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Codes(20), (std::vector<WORD>{CBN_SELENDOK, CBN_SELCHANGE, CBN_SELENDOK, CBN_SELCHANGE,
                                          CBN_SELENDOK, CBN_SELCHANGE}));
  Type(u"t");
  EXPECT_EQ(Text(combo), u"two");
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboBox, ExactSearchIgnoresCaseButNeedsTheWholeText) {
  HWND combo = Combo(CBS_DROPDOWNLIST, {u"Arial", u"arial black", u"Courier"});
  struct Case { const char* name; WPARAM start; const char16_t* text; LRESULT want; };
  const Case kCases[] = {
      {"case differs", WPARAM(-1), u"ARIAL", 0},
      {"prefix is not exact", WPARAM(-1), u"Cour", CB_ERR},
      {"starts after the start index", 0, u"arial", 0},  // wraps round to the first
      {"longer item with the same start", WPARAM(-1), u"Arial Black", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, c.start, reinterpret_cast<LPARAM>(c.text)), c.want);
  }
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"cour")), 2);
  // A drop-down list can only show one of its items.
  EXPECT_EQ(SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Times")), CB_ERR);
  EXPECT_TRUE(SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"courier")));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  std::u16string buffer(32, u'\0');
  buffer.resize(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buffer.data()))));
  EXPECT_EQ(buffer, u"arial black");
}

TEST_F(ComboBox, EditableComboReportsEditingAndMatchesTypedText) {
  HWND combo = Combo(CBS_DROPDOWN | CBS_AUTOHSCROLL, {u"50%", u"100%", u"200%"});
  HWND edit = GetDlgItem(combo, kComboEditId);
  ASSERT_NE(edit, nullptr);
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Text(combo), u"100%");
  EXPECT_TRUE(Codes(20).empty());  // our own text change says nothing
  SetFocus(combo);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(Codes(20), (std::vector<WORD>{CBN_SETFOCUS}));
  Notes().clear();
  Type(u"2");  // replaces the selected text
  EXPECT_EQ(Codes(20), (std::vector<WORD>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  Type(u"00%");
  EXPECT_EQ(Text(combo), u"200%");
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  Notes().clear();
  Keys({VK_UP});  // arrows in the edit still walk the list
  EXPECT_EQ(Text(combo), u"100%");
  EXPECT_EQ(Codes(20), (std::vector<WORD>{CBN_SELENDOK, CBN_SELCHANGE}));
  SetFocus(m_parent);
  EXPECT_EQ(Codes(20).back(), CBN_KILLFOCUS);
}

TEST_F(ComboBox, OwnerDrawnItemsComeToTheParentAsComboItems) {
  std::vector<HWND> drawnFor;
  std::vector<UINT> measuredTypes;
  HWND combo = nullptr;
  OnParent() = [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      measuredTypes.push_back(mis->CtlType);
      EXPECT_EQ(mis->CtlID, 20u);
      mis->itemHeight = 18;
      return TRUE;
    }
    if (m == WM_DRAWITEM) {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      EXPECT_EQ(dis->CtlType, ODT_COMBOBOX);
      drawnFor.push_back(dis->hwndItem);
      return TRUE;
    }
    return std::nullopt;
  };
  combo = Combo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, {});
  for (LPARAM data : {1, 2}) SendMessageW(combo, CB_ADDSTRING, 0, data);
  EXPECT_EQ(measuredTypes, (std::vector<UINT>{ODT_COMBOBOX}));
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), 2);
  SetFocus(combo);
  Keys({VK_F4});
  UpdateWindow(DroppedList());
  PumpMessages();
  ASSERT_FALSE(drawnFor.empty());
  EXPECT_TRUE(std::all_of(drawnFor.begin(), drawnFor.end(), [&](HWND h) { return h == combo; }));
}

TEST_F(ComboBox, ClickElsewhereCancelsTheDrop) {
  HWND combo = Combo(CBS_DROPDOWNLIST, {u"a", u"b"});
  ClickOn(combo);
  HWND list = DroppedList();
  ASSERT_NE(list, nullptr);
  Notes().clear();
  input::Click(380, 280);
  PumpMessages();
  EXPECT_EQ(Codes(20), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(GetCapture(), nullptr);
}

// A box its parent drops on a press (an in-place box opened by a click)
// stays open when that press is released; the next click elsewhere closes it.
TEST_F(ComboBox, DroppedDuringAPressStaysOpenAfterItsRelease) {
  HWND combo = Combo(CBS_DROPDOWNLIST, {u"a", u"b"});
  OnParent() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_LBUTTONDOWN) SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    return std::nullopt;
  };
  input::Click(380, 280);
  PumpMessages();
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  OnParent() = nullptr;
  input::Click(380, 280);
  PumpMessages();
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
}

// Presses on the dropped list's scroll bar scroll it and leave it open; the
// item clicked afterwards is the choice.
TEST_F(ComboBox, TheDroppedListsScrollBarScrollsWithoutClosingIt) {
  HWND combo = Combo(CBS_DROPDOWNLIST, {});
  for (int i = 0; i < 30; ++i) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"item"));
  ClickOn(combo);
  HWND list = DroppedList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL);
  RECT win;
  GetWindowRect(list, &win);
  const int barX = win.right - 1 - GetSystemMetrics(SM_CXVSCROLL) / 2;
  struct Press {
    const char* part;
    int y;
  };
  const Press presses[] = {
      {"down arrow", win.bottom - 1 - GetSystemMetrics(SM_CYVSCROLL) / 2},
      {"page area below the thumb", win.bottom - 1 - GetSystemMetrics(SM_CYVSCROLL) - 3},
  };
  Notes().clear();
  for (const Press& press : presses) {
    SCOPED_TRACE(press.part);
    const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    input::Click(barX, press.y);
    PumpMessages();
    EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), top) << "the list scrolled";
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) << "and stays open";
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(GetCapture(), combo) << "the combo box follows the mouse again";
  }
  EXPECT_EQ(Codes(20), std::vector<WORD>{});
  const int shown = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
  ClickListItem(list, shown);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), shown);
  EXPECT_FALSE(IsWindowVisible(list));
}

TEST_F(ComboBox, ScrollBarStyleGoesToTheListNotTheField) {
  struct Case {
    const char* label;
    DWORD style;
  };
  const Case cases[] = {
      {"drop-down list", CBS_DROPDOWNLIST},
      {"drop-down", CBS_DROPDOWN},
      {"simple", CBS_SIMPLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HWND combo = Combo(c.style, {});  // made with WS_VSCROLL
    for (int i = 0; i < 30; ++i) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"item"));
    EXPECT_FALSE(GetWindowLongPtrW(combo, GWL_STYLE) & WS_VSCROLL);
    RECT window, client;
    GetWindowRect(combo, &window);
    GetClientRect(combo, &client);
    EXPECT_EQ(client.right, window.right - window.left);  // no room taken by a scroll bar
    HWND list = ListOf(combo);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL);  // the list scrolls its 30 items
    DestroyWindow(combo);
  }
}

TEST_F(ComboBox, ResizingADropDownSetsItsListHeightAndKeepsTheField) {
  HWND combo = Combo(CBS_DROPDOWNLIST, {u"Red", u"Green", u"Blue"});
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  RECT before;
  GetWindowRect(combo, &before);
  const int field = before.bottom - before.top;
  // Toolbars place their combos with the dropped height, as on the system.
  SetWindowPos(combo, nullptr, 10, 10, 200, field + 300, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT after;
  GetWindowRect(combo, &after);
  EXPECT_EQ(after.bottom - after.top, field) << "the field stays one line high, so its text shows";
  EXPECT_EQ(after.right - after.left, 200);
  RECT dropped;
  SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.bottom - dropped.top, field + 300);
  HWND list = ListOf(combo);
  ASSERT_NE(list, nullptr);
  RECT listRect;
  GetWindowRect(list, &listRect);
  EXPECT_EQ(listRect.top, after.bottom) << "the list drops just below the field";
}

// A list dropped with a choice made shows it at its top, the rest of the
// list below it, as far as there are entries to fill the list.
TEST_F(ComboBox, TheDroppedListStartsAtTheChosenEntry) {
  struct Case {
    int chosen;
    int top;
  };
  constexpr int kCount = 30;
  for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{5, 5}, Case{15, 15}, Case{kCount - 1, -1}}) {
    SCOPED_TRACE(c.chosen);
    HWND combo = Combo(CBS_DROPDOWNLIST, {});
    for (int i = 0; i < kCount; ++i) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"item"));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(c.chosen), 0);
    ClickOn(combo);
    HWND list = DroppedList();
    ASSERT_NE(list, nullptr);
    RECT client{};
    GetClientRect(list, &client);
    const int rows = static_cast<int>(client.bottom / SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_LT(rows, kCount) << "the list scrolls";
    const int top = c.top >= 0 ? c.top : kCount - rows;
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), top);
    input::Key(VK_ESCAPE);
    PumpMessages();
    DestroyWindow(combo);
  }
}

}  // namespace
}  // namespace mv::testing
