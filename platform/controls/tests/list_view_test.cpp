#include <string>

#include "platform/controls/tests/common_controls_test_support.h"

namespace mv::testing {
namespace {

class ListView : public CommonControlTest {
 protected:
  struct Change {
    UINT code;
    int item;
    UINT oldState;
    UINT newState;
  };

  void SetUp() override {
    CommonControlTest::SetUp();
    m_answer = [this](NMHDR* hdr) -> std::optional<LRESULT> {
      if (hdr->code == LVN_ITEMCHANGING || hdr->code == LVN_ITEMCHANGED) {
        const auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
        m_changes.push_back({hdr->code, nm->iItem, nm->uOldState, nm->uNewState});
        if (hdr->code == LVN_ITEMCHANGING && nm->iItem == m_vetoItem) return TRUE;
      }
      if (m_onNotify) return m_onNotify(hdr);
      return std::nullopt;
    };
  }

  HWND MakeReport(DWORD style = 0) {
    HWND lv = Make(WC_LISTVIEW, LVS_REPORT | LVS_SHOWSELALWAYS | style, 40, 10, 10, 300, 200);
    LVCOLUMNW col{};
    col.mask = LVCF_WIDTH | LVCF_TEXT;
    col.cx = 150;
    col.pszText = const_cast<LPWSTR>(u"Name");
    SendMessageW(lv, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
    col.pszText = const_cast<LPWSTR>(u"Size");
    col.cx = 80;
    SendMessageW(lv, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&col));
    return lv;
  }
  static int Insert(HWND lv, int index, const char16_t* text, LPARAM param = 0) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = const_cast<LPWSTR>(text);
    item.lParam = param;
    return static_cast<int>(SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  }
  static std::u16string ItemText(HWND lv, int i, int sub = 0) {
    char16_t buffer[64] = {};
    LVITEMW item{};
    item.iSubItem = sub;
    item.pszText = buffer;
    item.cchTextMax = 64;
    SendMessageW(lv, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    return buffer;
  }
  static UINT State(HWND lv, int i) {
    return static_cast<UINT>(SendMessageW(lv, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED | LVIS_FOCUSED));
  }
  static RECT ItemRect(HWND lv, int i, int code) {
    RECT r{};
    r.left = code;
    SendMessageW(lv, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }

  std::vector<Change> m_changes;
  int m_vetoItem = -2;
  Answer m_onNotify;
};

TEST_F(ListView, ClicksAndArrowKeysMoveSelectionWithChangeNotificationsInOrder) {
  HWND lv = MakeReport(LVS_SINGLESEL);
  for (const char16_t* name : {u"alpha", u"beta", u"gamma"}) Insert(lv, 99, name);
  ASSERT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), 3);

  ClickAt(lv, Middle(ItemRect(lv, 1, LVIR_LABEL)));
  const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  EXPECT_EQ(Only({LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}),
            (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}));
  ASSERT_EQ(m_changes.size(), 2u);
  EXPECT_EQ(m_changes[1].item, 1);
  EXPECT_EQ(m_changes[1].newState, both);
  EXPECT_EQ(GetFocus(), lv);

  m_codes.clear();
  m_changes.clear();
  Keys({VK_DOWN});
  // The key is reported first; the old item loses focus and selection before the new one gains them.
  EXPECT_EQ(Only({LVN_KEYDOWN, LVN_ITEMCHANGED}), (std::vector<UINT>{LVN_KEYDOWN, LVN_ITEMCHANGED, LVN_ITEMCHANGED}));
  ASSERT_EQ(m_changes.size(), 4u);
  EXPECT_EQ(m_changes[1].item, 1);
  EXPECT_EQ(m_changes[1].oldState & both, both);
  EXPECT_EQ(m_changes[1].newState & both, 0u);
  EXPECT_EQ(m_changes[3].item, 2);
  EXPECT_EQ(State(lv, 2), both);
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);

  Keys({VK_HOME});
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
  Type(u"g");  // type-ahead
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
  // A click on empty space clears the selection and reports no item.
  m_codes.clear();
  ClickAt(lv, POINT{100, 180});
  EXPECT_EQ(SendMessageW(lv, LVM_GETSELECTEDCOUNT, 0, 0), 0);
  EXPECT_EQ(Only({NM_CLICK}), (std::vector<UINT>{NM_CLICK}));
}

TEST_F(ListView, VetoedChangeLeavesStatesAlone) {
  HWND lv = MakeReport(LVS_SINGLESEL);
  for (const char16_t* name : {u"a", u"b"}) Insert(lv, 99, name);
  LVITEMW state{};
  state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(lv, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  m_vetoItem = 1;
  m_changes.clear();
  ClickAt(lv, Middle(ItemRect(lv, 1, LVIR_LABEL)));
  EXPECT_EQ(State(lv, 1), 0u);
  // Item 1's change was asked for and refused, so never reported as made.
  for (const Change& c : m_changes) EXPECT_FALSE(c.code == LVN_ITEMCHANGED && c.item == 1);
  EXPECT_TRUE(std::any_of(m_changes.begin(), m_changes.end(),
                          [](const Change& c) { return c.code == LVN_ITEMCHANGING && c.item == 1; }));
}

TEST_F(ListView, ExtendedSelectionWithShiftAndControl) {
  HWND lv = MakeReport();
  for (int i = 0; i < 5; ++i) Insert(lv, i, u"row");
  ClickAt(lv, Middle(ItemRect(lv, 1, LVIR_LABEL)));
  input::KeyDown(VK_SHIFT);
  ClickAt(lv, Middle(ItemRect(lv, 3, LVIR_LABEL)));
  input::KeyUp(VK_SHIFT);
  PumpMessages();
  EXPECT_EQ(SendMessageW(lv, LVM_GETSELECTEDCOUNT, 0, 0), 3);
  input::KeyDown(VK_CONTROL);
  ClickAt(lv, Middle(ItemRect(lv, 2, LVIR_LABEL)));
  input::KeyUp(VK_CONTROL);
  PumpMessages();
  EXPECT_EQ(SendMessageW(lv, LVM_GETSELECTEDCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, 1, LVNI_SELECTED), 3);
  // A plain click on a selected item narrows the selection to it on release.
  ClickAt(lv, Middle(ItemRect(lv, 3, LVIR_LABEL)));
  EXPECT_EQ(SendMessageW(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
}

TEST_F(ListView, LabelEditingReportsBeginAndEndAndKeepsTextOnlyWhenAsked) {
  HWND lv = MakeReport(LVS_EDITLABELS);
  Insert(lv, 0, u"old");
  std::vector<std::optional<std::u16string>> ended;
  LRESULT keep = TRUE;
  bool refuseBegin = false;
  m_onNotify = [&](NMHDR* hdr) -> std::optional<LRESULT> {
    if (hdr->code == LVN_BEGINLABELEDITW) return refuseBegin ? TRUE : FALSE;
    if (hdr->code == LVN_ENDLABELEDITW) {
      const auto* di = reinterpret_cast<NMLVDISPINFOW*>(hdr);
      ended.push_back(di->item.pszText ? std::optional<std::u16string>(di->item.pszText) : std::nullopt);
      EXPECT_EQ(di->item.iItem, 0);
      return keep;
    }
    return std::nullopt;
  };
  struct Case {
    const char* name;
    UINT endKey;
    LRESULT keep;
    std::optional<std::u16string> reported;
    std::u16string after;
  };
  const Case cases[] = {
      {"enter, kept", VK_RETURN, TRUE, u"new", u"new"},
      {"enter, refused by the parent", VK_RETURN, FALSE, u"other", u"new"},
      {"escape cancels", VK_ESCAPE, TRUE, std::nullopt, u"new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ended.clear();
    keep = c.keep;
    SetFocus(lv);
    HWND edit = reinterpret_cast<HWND>(SendMessageW(lv, LVM_EDITLABELW, 0, 0));
    ASSERT_TRUE(edit);
    EXPECT_EQ(SendMessageW(lv, LVM_GETEDITCONTROL, 0, 0), reinterpret_cast<LRESULT>(edit));
    EXPECT_EQ(GetFocus(), edit);
    Type(c.reported.value_or(u"zzz"));
    Keys({c.endKey});
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], c.reported);
    EXPECT_EQ(ItemText(lv, 0), c.after);
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(SendMessageW(lv, LVM_GETEDITCONTROL, 0, 0), 0);
  }
  refuseBegin = true;
  EXPECT_EQ(SendMessageW(lv, LVM_EDITLABELW, 0, 0), 0);
  refuseBegin = false;
  // Without LVS_EDITLABELS nothing is edited, even when asked.
  SetWindowLongPtrW(lv, GWL_STYLE, GetWindowLongPtrW(lv, GWL_STYLE) & ~LVS_EDITLABELS);
  EXPECT_EQ(SendMessageW(lv, LVM_EDITLABELW, 0, 0), 0);
  SetWindowLongPtrW(lv, GWL_STYLE, GetWindowLongPtrW(lv, GWL_STYLE) | LVS_EDITLABELS);

  // A second, slow click on the focused item's label starts editing after
  // the double-click time; losing the focus commits.
  ClickAt(lv, Middle(ItemRect(lv, 0, LVIR_LABEL)));
  ClickAt(lv, Middle(ItemRect(lv, 0, LVIR_LABEL)));  // would be a double click: no edit
  EXPECT_EQ(SendMessageW(lv, LVM_GETEDITCONTROL, 0, 0), 0);
  m_clock.Advance(GetDoubleClickTime() + 10);
  ClickAt(lv, Middle(ItemRect(lv, 0, LVIR_LABEL)));
  EXPECT_EQ(SendMessageW(lv, LVM_GETEDITCONTROL, 0, 0), 0);
  m_clock.Advance(GetDoubleClickTime() + 10);
  PumpMessages();
  HWND edit = reinterpret_cast<HWND>(SendMessageW(lv, LVM_GETEDITCONTROL, 0, 0));
  ASSERT_TRUE(edit);
  ended.clear();
  keep = TRUE;
  Type(u"focus");
  SetFocus(m_parent);
  PumpMessages();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ItemText(lv, 0), u"focus");
}

TEST_F(ListView, CallbackTextAndImagesAreAskedForOnDemand) {
  HWND lv = MakeReport();
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.pszText = LPSTR_TEXTCALLBACKW;
  item.iImage = I_IMAGECALLBACK;
  item.lParam = 77;
  SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  int asked = 0;
  m_onNotify = [&](NMHDR* hdr) -> std::optional<LRESULT> {
    if (hdr->code != LVN_GETDISPINFOW) return std::nullopt;
    auto* di = reinterpret_cast<NMLVDISPINFOW*>(hdr);
    ++asked;
    EXPECT_EQ(di->item.lParam, 77);
    if (di->item.mask & LVIF_TEXT) CopyTestText(di->item.iSubItem == 0 ? u"dynamic" : u"sub", di->item.pszText, di->item.cchTextMax);
    if (di->item.mask & LVIF_IMAGE) di->item.iImage = 5;
    return 0;
  };
  EXPECT_EQ(ItemText(lv, 0), u"dynamic");
  EXPECT_EQ(asked, 1);
  item = LVITEMW{};
  item.mask = LVIF_IMAGE;
  SendMessageW(lv, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.iImage, 5);
  // Painting asks again: nothing is kept.
  asked = 0;
  InvalidateRect(lv, nullptr, TRUE);
  UpdateWindow(lv);
  EXPECT_GE(asked, 1);
  LVITEMW sub{};
  sub.iSubItem = 1;
  sub.pszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(lv, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&sub));
  EXPECT_EQ(ItemText(lv, 0, 1), u"sub");
}

TEST_F(ListView, PressAndMoveBeginsDragWithTheItemAndItsImage) {
  HWND lv = MakeReport(LVS_SINGLESEL);
  for (const char16_t* name : {u"one", u"two"}) Insert(lv, 99, name, 10);
  POINT dragPoint{};
  int dragItem = -1;
  m_onNotify = [&](NMHDR* hdr) -> std::optional<LRESULT> {
    if (hdr->code == LVN_BEGINDRAG) {
      const auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
      dragItem = nm->iItem;
      dragPoint = nm->ptAction;
    }
    return std::nullopt;
  };
  const POINT start = Middle(ItemRect(lv, 1, LVIR_LABEL));
  const POINT s = ScreenOf(lv, start);
  input::MoveTo(s.x, s.y);
  input::Press();
  input::MoveTo(s.x + 1, s.y);  // inside the drag distance: nothing yet
  PumpMessages();
  EXPECT_EQ(dragItem, -1);
  input::MoveTo(s.x + 20, s.y + 10);
  PumpMessages();
  EXPECT_EQ(dragItem, 1);
  EXPECT_EQ(dragPoint.x, start.x);
  EXPECT_EQ(dragPoint.y, start.y);
  input::Release();
  PumpMessages();
  EXPECT_EQ(Only({NM_CLICK}), std::vector<UINT>{});  // a drag is no click

  POINT upperLeft{};
  HIMAGELIST drag = reinterpret_cast<HIMAGELIST>(SendMessageW(lv, LVM_CREATEDRAGIMAGE, 1, reinterpret_cast<LPARAM>(&upperLeft)));
  ASSERT_TRUE(drag);
  EXPECT_EQ(ImageList_GetImageCount(drag), 1);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(drag, &cx, &cy);
  const RECT label = ItemRect(lv, 1, LVIR_LABEL);
  EXPECT_EQ(cy, label.bottom - label.top);
  EXPECT_EQ(upperLeft.y, label.top);
  ImageList_Destroy(drag);
}

TEST_F(ListView, SortingByParameterAndSortedInsertion) {
  HWND lv = MakeReport();
  Insert(lv, 0, u"c", 3);
  Insert(lv, 1, u"a", 1);
  Insert(lv, 2, u"b", 2);
  auto byParam = [](LPARAM a, LPARAM b, LPARAM descending) -> int {
    return descending ? static_cast<int>(b - a) : static_cast<int>(a - b);
  };
  SendMessageW(lv, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(+byParam));
  EXPECT_EQ(ItemText(lv, 0) + ItemText(lv, 1) + ItemText(lv, 2), u"abc");
  SendMessageW(lv, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(+byParam));
  EXPECT_EQ(ItemText(lv, 0) + ItemText(lv, 1) + ItemText(lv, 2), u"cba");

  // By index: the comparison reads the items' texts from the list itself.
  static HWND current = nullptr;
  current = lv;
  auto byText = [](LPARAM a, LPARAM b, LPARAM) -> int {
    return ItemText(current, static_cast<int>(a)).compare(ItemText(current, static_cast<int>(b)));
  };
  SendMessageW(lv, LVM_SORTITEMSEX, 0, reinterpret_cast<LPARAM>(+byText));
  EXPECT_EQ(ItemText(lv, 0) + ItemText(lv, 1) + ItemText(lv, 2), u"abc");

  HWND sorted = Make(WC_LISTVIEW, LVS_LIST | LVS_SORTASCENDING, 41, 10, 220, 300, 60);
  for (const char16_t* t : {u"Pear", u"apple", u"Fig"}) Insert(sorted, 0, t);
  EXPECT_EQ(ItemText(sorted, 0) + u"," + ItemText(sorted, 1) + u"," + ItemText(sorted, 2), u"apple,Fig,Pear");
  LVFINDINFOW find{};
  find.flags = LVFI_STRING | LVFI_PARTIAL;
  find.psz = u"fi";
  EXPECT_EQ(SendMessageW(sorted, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);
}

TEST_F(ListView, IconViewLaysOutInRowsAndHitTestsIconAndLabel) {
  HWND lv = Make(WC_LISTVIEW, LVS_ICON | LVS_SINGLESEL, 42, 10, 10, 300, 250);
  HIMAGELIST images = ImageList_Create(32, 32, ILC_COLOR24, 4, 4);
  ImageList_SetImageCount(images, 4);
  SendMessageW(lv, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
  for (int i = 0; i < 6; ++i) Insert(lv, i, u"pic");
  const RECT icon0 = ItemRect(lv, 0, LVIR_ICON), icon1 = ItemRect(lv, 1, LVIR_ICON);
  EXPECT_EQ(icon0.top, icon1.top);
  EXPECT_GT(icon1.left, icon0.right);
  const RECT label0 = ItemRect(lv, 0, LVIR_LABEL);
  EXPECT_GE(label0.top, icon0.bottom);
  struct Case {
    const char* name;
    POINT pt;
    int item;
    UINT flags;
  };
  const Case cases[] = {
      {"icon", Middle(icon1), 1, LVHT_ONITEMICON},
      {"label", Middle(label0), 0, LVHT_ONITEMLABEL},
      {"outside", POINT{-5, 10}, -1, LVHT_TOLEFT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LVHITTESTINFO info{};
    info.pt = c.pt;
    EXPECT_EQ(SendMessageW(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.item);
    EXPECT_EQ(info.flags, c.flags);
  }
  // Arrow keys move along and across the rows.
  ClickAt(lv, Middle(icon0));
  const int perRow = static_cast<int>(300 / (icon1.left - icon0.left));
  Keys({VK_RIGHT});
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  Keys({VK_DOWN});
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), std::min(5, 1 + perRow));
  // The list destroys its image lists unless told they are shared.
  DestroyWindow(lv);
  EXPECT_EQ(ImageList_GetImageCount(images), 0);
  EXPECT_FALSE(ImageList_Destroy(images));
}

TEST_F(ListView, HeaderClicksAndDividerDragsReachTheListAndItsParent) {
  HWND lv = MakeReport();
  Insert(lv, 0, u"x");
  HWND header = reinterpret_cast<HWND>(SendMessageW(lv, LVM_GETHEADER, 0, 0));
  ASSERT_TRUE(header);
  EXPECT_TRUE(IsWindowVisible(header));
  int clickedColumn = -1;
  m_onNotify = [&](NMHDR* hdr) -> std::optional<LRESULT> {
    if (hdr->code == LVN_COLUMNCLICK) clickedColumn = reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem;
    return std::nullopt;
  };
  RECT second{};
  SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  ClickAt(header, Middle(second));
  EXPECT_EQ(clickedColumn, 1);
  EXPECT_EQ(Only({HDN_ITEMCLICKW, LVN_COLUMNCLICK}), (std::vector<UINT>{LVN_COLUMNCLICK, HDN_ITEMCLICKW}));
  // Dragging the first divider 30 pixels right widens the first column.
  const POINT d = ScreenOf(header, POINT{150, 5});
  input::MoveTo(d.x, d.y);
  input::Press();
  input::MoveTo(d.x + 30, d.y);
  input::Release();
  PumpMessages();
  EXPECT_EQ(SendMessageW(lv, LVM_GETCOLUMNWIDTH, 0, 0), 180);
  EXPECT_EQ(ItemRect(lv, 0, LVIR_LABEL).right, 180);
  // The parent may refuse a width change through the header's notification.
  m_onNotify = [&](NMHDR* hdr) -> std::optional<LRESULT> {
    return hdr->code == HDN_ITEMCHANGINGW ? std::optional<LRESULT>(TRUE) : std::nullopt;
  };
  SendMessageW(lv, LVM_SETCOLUMNWIDTH, 0, 60);
  EXPECT_EQ(SendMessageW(lv, LVM_GETCOLUMNWIDTH, 0, 0), 180);
  m_onNotify = nullptr;
  SendMessageW(lv, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE, 0));
  EXPECT_GT(SendMessageW(lv, LVM_GETCOLUMNWIDTH, 1, 0), 0);
  EXPECT_LT(SendMessageW(lv, LVM_GETCOLUMNWIDTH, 1, 0), 80);
  // Without a column header the header is hidden and rows start at the top.
  SetWindowLongPtrW(lv, GWL_STYLE, GetWindowLongPtrW(lv, GWL_STYLE) | LVS_NOCOLUMNHEADER);
  EXPECT_FALSE(IsWindowVisible(header));
  EXPECT_EQ(ItemRect(lv, 0, LVIR_BOUNDS).top, 0);
}

TEST_F(ListView, OwnerDrawnRowsAreMeasuredOnceAndDrawnByTheParent) {
  std::vector<UINT> drawn;
  int measured = 0;
  m_extra = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      EXPECT_EQ(mis->CtlType, ODT_LISTVIEW);
      mis->itemHeight = 24;
      ++measured;
      return TRUE;
    }
    if (m == WM_DRAWITEM) {
      const auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      EXPECT_EQ(dis->CtlType, ODT_LISTVIEW);
      drawn.push_back(dis->itemID);
      return TRUE;
    }
    return std::nullopt;
  };
  HWND lv = MakeReport(LVS_NOCOLUMNHEADER);
  Insert(lv, 0, u"a");
  Insert(lv, 1, u"b");
  SetWindowLongPtrW(lv, GWL_STYLE, GetWindowLongPtrW(lv, GWL_STYLE) | LVS_OWNERDRAWFIXED);
  EXPECT_EQ(measured, 1);
  const RECT r1 = ItemRect(lv, 1, LVIR_BOUNDS);
  EXPECT_EQ(r1.top, 24);
  EXPECT_EQ(r1.bottom, 48);
  drawn.clear();
  InvalidateRect(lv, nullptr, TRUE);
  UpdateWindow(lv);
  EXPECT_EQ(drawn, (std::vector<UINT>{0, 1}));
}

TEST_F(ListView, CheckBoxesToggleThroughTheStateImageBits) {
  HWND lv = Make(WC_LISTVIEW, LVS_LIST, 43, 10, 10, 300, 200);
  Insert(lv, 0, u"option");
  SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES);
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), LPARAM{INDEXTOSTATEIMAGEMASK(1)});
  RECT bounds = ItemRect(lv, 0, LVIR_BOUNDS);
  m_changes.clear();
  ClickAt(lv, POINT{bounds.left + 6, (bounds.top + bounds.bottom) / 2});
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), LPARAM{INDEXTOSTATEIMAGEMASK(2)});
  ASSERT_FALSE(m_changes.empty());
  EXPECT_EQ(m_changes.front().newState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
  SetFocus(lv);
  Keys({VK_SPACE});
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), LPARAM{INDEXTOSTATEIMAGEMASK(1)});
}

TEST_F(ListView, DeletingReportsEachItemOrAllAtOnce) {
  HWND lv = MakeReport();
  for (int i = 0; i < 3; ++i) Insert(lv, i, u"i", 100 + i);
  std::vector<LPARAM> deleted;
  LRESULT quiet = FALSE;
  m_onNotify = [&](NMHDR* hdr) -> std::optional<LRESULT> {
    if (hdr->code == LVN_DELETEITEM) deleted.push_back(reinterpret_cast<NMLISTVIEW*>(hdr)->lParam);
    if (hdr->code == LVN_DELETEALLITEMS) return quiet;
    return std::nullopt;
  };
  EXPECT_TRUE(SendMessageW(lv, LVM_DELETEITEM, 1, 0));
  EXPECT_EQ(deleted, (std::vector<LPARAM>{101}));
  EXPECT_FALSE(SendMessageW(lv, LVM_DELETEITEM, 5, 0));
  deleted.clear();
  SendMessageW(lv, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(deleted, (std::vector<LPARAM>{100, 102}));
  Insert(lv, 0, u"again");
  deleted.clear();
  quiet = TRUE;
  SendMessageW(lv, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_TRUE(deleted.empty());
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListView, SelectedRowIsPaintedInTheHighlightColour) {
  HWND lv = MakeReport(LVS_NOCOLUMNHEADER);
  SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  Insert(lv, 0, u"row");
  ClickAt(lv, Middle(ItemRect(lv, 0, LVIR_LABEL)));
  PumpMessages();
  const RECT b = ItemRect(lv, 0, LVIR_BOUNDS);
  const POINT p = ScreenOf(lv, POINT{b.right - 5, b.top + 2});
  EXPECT_EQ(ScreenPixel(p.x, p.y), GetSysColor(COLOR_HIGHLIGHT));
  const POINT below = ScreenOf(lv, POINT{b.right - 5, b.bottom + 5});
  EXPECT_EQ(ScreenPixel(below.x, below.y), GetSysColor(COLOR_WINDOW));
}

}  // namespace
}  // namespace mv::testing
