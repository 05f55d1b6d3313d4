#include "platform/controls/tests/controls_test_support.h"

namespace mv::testing {
namespace {

std::u16string ItemText(HWND list, int i) {
  std::u16string s(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, u'\0');
  s.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(s.data()))));
  return s;
}

class ListBoxF : public ControlTest {
 protected:
  HWND List(DWORD style, std::initializer_list<const char16_t*> items, int id = 9) {
    HWND list = Make(WC_LISTBOX, style, id, 10, 10, 150, 100);
    for (const char16_t* item : items) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return list;
  }
  static void ClickItem(HWND list, int i) {
    RECT item, win;
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    GetWindowRect(list, &win);
    input::Click(win.left + 5, win.top + (item.top + item.bottom) / 2);
    PumpMessages();
  }
};

TEST_F(ListBoxF, SortedInsertionAndExactSearchIgnoreCase) {
  HWND list = List(LBS_SORT, {u"pear", u"Apple", u"banana", u"apple"});
  std::vector<std::u16string> got;
  for (int i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) got.push_back(ItemText(list, i));
  EXPECT_EQ(got, (std::vector<std::u16string>{u"Apple", u"apple", u"banana", u"pear"}));

  struct Case { const char* name; UINT msg; WPARAM start; const char16_t* text; LRESULT want; };
  const Case kCases[] = {
      {"exact ignores case", LB_FINDSTRINGEXACT, WPARAM(-1), u"BANANA", 2},
      {"exact needs the whole text", LB_FINDSTRINGEXACT, WPARAM(-1), u"ban", LB_ERR},
      {"prefix", LB_FINDSTRING, WPARAM(-1), u"BA", 2},
      {"search starts after start and wraps", LB_FINDSTRINGEXACT, 1, u"apple", 0},
      {"second match after the first", LB_FINDSTRINGEXACT, 0, u"apple", 1},
      {"absent", LB_FINDSTRING, WPARAM(-1), u"kiwi", LB_ERR},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendMessageW(list, c.msg, c.start, reinterpret_cast<LPARAM>(c.text)), c.want);
  }
  // Insertion at an index ignores sorting; -1 appends.
  EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zz")), 0);
  EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"aa")), 5);
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 5);
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 9, 0), LB_ERR);
}

TEST_F(ListBoxF, ClicksAndKeysSelectAndNotify) {
  HWND list = List(LBS_NOTIFY, {u"one", u"two", u"three", u"four"});
  SendMessageW(list, LB_SETITEMDATA, 2, 77);
  // Selection set by the program is silent.
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), 1);
  EXPECT_TRUE(Codes(9).empty());
  ClickItem(list, 2);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 2, 0), 77);
  EXPECT_EQ(Codes(9), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));
  Notes().clear();
  Keys({VK_DOWN});
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
  Keys({VK_DOWN});  // already at the end: nothing changes, nothing said
  Keys({VK_HOME});
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
  Type(u"t");
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  Type(u"t");
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Codes(9), std::vector<WORD>(4, LBN_SELCHANGE));

  Notes().clear();
  m_clock.Advance(2000);
  ClickItem(list, 0);
  m_clock.Advance(50);
  ClickItem(list, 0);
  EXPECT_EQ(Codes(9), (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK}));
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxF, WithoutNotifyStyleOnlyFocusIsReported) {
  HWND list = List(0, {u"a", u"b"});
  ClickItem(list, 1);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Codes(9), (std::vector<WORD>{LBN_SETFOCUS}));
}

TEST_F(ListBoxF, ExtendedSelectionWithShiftAndControl) {
  HWND list = List(LBS_EXTENDEDSEL | LBS_NOTIFY, {u"a", u"b", u"c", u"d", u"e"});
  ClickItem(list, 1);
  input::KeyDown(VK_SHIFT);
  ClickItem(list, 3);
  input::KeyUp(VK_SHIFT);
  input::KeyDown(VK_CONTROL);
  ClickItem(list, 4);
  ClickItem(list, 2);  // toggles off
  input::KeyUp(VK_CONTROL);
  PumpMessages();
  int items[8] = {};
  const LRESULT n = SendMessageW(list, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items));
  EXPECT_EQ(std::vector<int>(items, items + n), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(list, LB_GETCARETINDEX, 0, 0), 2);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 0, 0), LB_ERR);  // not for multiple selection
  SendMessageW(list, LB_SETSEL, FALSE, -1);
  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 0);
}

TEST_F(ListBoxF, OwnerDrawnVariableItemsAreMeasuredAndDrawnByTheParent) {
  std::vector<UINT> measured;
  std::vector<std::pair<UINT, UINT>> drawn;  // item, state
  OnParent() = [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      EXPECT_EQ(mis->CtlType, ODT_LISTBOX);
      measured.push_back(static_cast<UINT>(mis->itemData));
      mis->itemHeight = 10 + static_cast<UINT>(mis->itemData);
      return TRUE;
    }
    if (m == WM_DRAWITEM) {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      drawn.push_back({dis->itemID, dis->itemState & (ODS_SELECTED | ODS_FOCUS)});
      EXPECT_EQ(dis->itemData, dis->itemID * 10u);
      EXPECT_EQ(dis->rcItem.bottom - dis->rcItem.top, 10 + static_cast<int>(dis->itemData));
      return TRUE;
    }
    return std::nullopt;
  };
  HWND list = Make(WC_LISTBOX, LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, 9, 10, 10, 150, 200);
  for (LPARAM data : {0, 10, 20}) SendMessageW(list, LB_ADDSTRING, 0, data);
  EXPECT_EQ(measured, (std::vector<UINT>{0, 10, 20}));
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 2, 0), 30);
  // Without LBS_HASSTRINGS the item is the value itself.
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), 20), 2);
  ClickItem(list, 1);
  drawn.clear();
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  EXPECT_EQ(drawn, (std::vector<std::pair<UINT, UINT>>{{0, 0}, {1, ODS_SELECTED | ODS_FOCUS}, {2, 0}}));
}

TEST_F(ListBoxF, OwnerDrawnFixedHeightIsAskedOnce) {
  int asked = 0;
  OnParent() = [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m != WM_MEASUREITEM) return std::nullopt;
    ++asked;
    reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 24;
    return TRUE;
  };
  HWND list = Make(WC_LISTBOX, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 9, 10, 10, 150, 100);
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"x"));
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"y"));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 24);
  EXPECT_EQ(ItemText(list, 1), u"y");
  RECT r;
  SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.top, 24);
}

TEST_F(ListBoxF, KeyboardScrollingKeepsTheSelectionInView) {
  HWND list = Make(WC_LISTBOX, LBS_NOTIFY | WS_VSCROLL, 9, 10, 10, 150, 60);
  for (int i = 0; i < 20; ++i) {
    const std::u16string text = u"item " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SetFocus(list);
  Keys({VK_END});
  const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  EXPECT_GT(top, 0);
  RECT r, client;
  SendMessageW(list, LB_GETITEMRECT, 19, reinterpret_cast<LPARAM>(&r));
  GetClientRect(list, &client);
  EXPECT_LE(r.bottom, client.bottom);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), top);
  Keys({VK_HOME});
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
  const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 1));
  EXPECT_EQ(LOWORD(hit), 0);
  EXPECT_EQ(HIWORD(hit), 0);
}

TEST_F(ListBoxF, AHorizontalExtentScrollsTheLinesSideways) {
  HWND list = List(WS_HSCROLL, {u"a line much wider than the list"});
  RECT client;
  GetClientRect(list, &client);
  EXPECT_EQ(client.right, 150) << "nothing to scroll: no bar";
  SendMessageW(list, LB_SETHORIZONTALEXTENT, 400, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), 400);
  EXPECT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & WS_HSCROLL);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
  EXPECT_EQ(info.nMax, 399);
  EXPECT_EQ(info.nPage, 150u);
  SendMessageW(list, WM_HSCROLL, SB_PAGERIGHT, 0);
  EXPECT_EQ(GetScrollPos(list, SB_HORZ), 150);
  SendMessageW(list, WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_EQ(GetScrollPos(list, SB_HORZ), 250) << "the last page ends at the extent";
  // The bar taken away by an owner: the list still keeps its place, and a
  // narrower extent brings it back within reach.
  ShowScrollBar(list, SB_HORZ, FALSE);
  SendMessageW(list, WM_HSCROLL, SB_LINELEFT, 0);
  EXPECT_LT(GetScrollPos(list, SB_HORZ), 250);
  SendMessageW(list, LB_SETHORIZONTALEXTENT, 100, 0);
  EXPECT_EQ(GetScrollPos(list, SB_HORZ), 0);
  EXPECT_FALSE(GetWindowLongPtrW(list, GWL_STYLE) & WS_HSCROLL);
}

}  // namespace
}  // namespace mv::testing
