// Control wrappers and the list and tree views with item data, on a
// modeless dialog holding one control of each kind.
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/common_list_tree.h"
#include "dialogs/form_dialog.h"
#include "dialogs/mv_control.h"
#include "dialogs/preview_control.h"
#include "dialogs/push_color_button.h"
#include "dialogs/tests/dialog_test_support.h"
#include "platform/afx/afx_dialog.h"

namespace {

constexpr int kEdit = 100, kPush = 101, kRadio = 102, kCombo = 103, kList = 104, kTree = 105, kSpin = 106,
              kIconList = 107, kMissing = 999;

DLGITEMTEMPLATEW Item(const char16_t* cls, int id, DWORD style, short y) {
  DLGITEMTEMPLATEW item;
  item.windowClass = cls;
  item.id = static_cast<DWORD>(id);
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.x = 7;
  item.y = y;
  item.cx = 120;
  item.cy = 14;
  return item;
}

class ControlsTest : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    DLGTEMPLATEW t;
    t.cx = 200;
    t.cy = 220;
    t.items = {
        Item(WC_EDITW, kEdit, WS_TABSTOP | ES_AUTOHSCROLL, 7),
        Item(WC_BUTTONW, kPush, BS_DEFPUSHBUTTON, 25),
        Item(WC_BUTTONW, kRadio, BS_AUTORADIOBUTTON, 43),
        Item(WC_COMBOBOXW, kCombo, CBS_DROPDOWNLIST, 61),
        Item(WC_LISTVIEWW, kList, LVS_REPORT, 79),
        Item(WC_TREEVIEWW, kTree, 0, 97),
        Item(UPDOWN_CLASSW, kSpin, 0, 115),
        Item(WC_LISTVIEWW, kIconList, LVS_ICON, 133),
    };
    ASSERT_TRUE(m_dialog.CreateIndirect(t));
  }
  void TearDown() override {
    m_dialog.DestroyWindow();
    DialogTest::TearDown();
  }

  CDialog m_dialog;
};

TEST_F(ControlsTest, EnableAndDisableChangeTheStyleWithoutNotifyingTheControl) {
  CMVEditControl edit(&m_dialog, kEdit);
  ASSERT_TRUE(edit.Exists());
  EXPECT_TRUE(edit.Disable());
  EXPECT_FALSE(edit.IsEnabled());
  EXPECT_TRUE(edit.Enable());
  EXPECT_TRUE(edit.IsEnabled());
  edit.SetText(u"abc");
  CString text;
  edit.GetText(text);
  EXPECT_EQ(text, CString(u"abc"));
}

TEST_F(ControlsTest, CheckStateForChecksAndRadiosPushedStateForPushButtons) {
  CMVButtonControl radio(&m_dialog, kRadio);
  CMVButtonControl push(&m_dialog, kPush);
  radio.SetCheck(BST_CHECKED);
  EXPECT_EQ(radio.GetCheck(), static_cast<LRESULT>(BST_CHECKED));
  push.SetCheck(TRUE);  // BM_SETSTATE: drawn pushed
  EXPECT_NE(push.GetCheck() & BST_PUSHED, 0);
  EXPECT_EQ(::SendMessageW(push.GetControlWindow(), BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
}

TEST_F(ControlsTest, MissingControlTurnsEveryOperationIntoANoOp) {
  CMVComboBoxControl combo(&m_dialog, kMissing);
  EXPECT_FALSE(combo.Exists());
  EXPECT_FALSE(combo.Enable());
  EXPECT_FALSE(combo.IsVisible());
  EXPECT_EQ(combo.AddString(u"x"), CB_ERR);
  EXPECT_EQ(combo.GetCount(), 0);
  CString text(u"kept");
  combo.GetText(text);
  EXPECT_EQ(text, CString(u"kept"));
  CMVListControl list(&m_dialog, kMissing);
  EXPECT_EQ(list.GetFirstSelected(), -1);
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_FALSE(CMVControl(nullptr, kEdit).Exists());
}

TEST_F(ControlsTest, FindExactTextKeepsCaseAndStartsAfterTheStartIndex) {
  {
    CMVComboBoxControl combo(&m_dialog, kCombo);
    for (const char16_t* text : {u"Alpha", u"Beta", u"Alpha", u"Gamma", u"Alpha"}) combo.AddString(text);
    struct Case {
      const char* name;
      int start;
      const char16_t* text;
      int want;
    };
    const Case cases[] = {
        {"negative start searches from the first item", -1, u"Alpha", 0},
        {"start 0 skips item 0", 0, u"Alpha", 2},
        {"start 2 never returns 0, 1 or 2", 2, u"Alpha", 4},
        {"case differs", -1, u"alpha", -1},
        {"part of a text", -1, u"Alp", -1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(combo.FindExactText(c.start, c.text), c.want);
    }
    EXPECT_EQ(combo.FindStringExact(-1, u"alpha"), 0);  // the system's search ignores case
  }
  // The combo box and its items outlive the wrapper.
  EXPECT_EQ(::SendMessageW(::GetDlgItem(m_dialog, kCombo), CB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(m_dialog, kCombo)), nullptr);
}

TEST_F(ControlsTest, SpinRangeLowerAtTheBottomUpperAtTheTop) {
  CMVSpinButtonControl spin(&m_dialog, kSpin);
  spin.SetRange(1, 100);
  const LRESULT range = ::SendMessageW(spin.GetControlWindow(), UDM_GETRANGE, 0, 0);
  EXPECT_EQ(LOWORD(range), 100);  // the maximum, at the top
  EXPECT_EQ(HIWORD(range), 1);
  spin.SetPos(42);
  EXPECT_EQ(spin.GetPos(), 42);
}

TEST_F(ControlsTest, ListDeleteAllItemsRemovesFromTheEnd) {
  CMVListControl list(&m_dialog, kList);
  list.DeleteAllItems();  // an empty list: nothing to send
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 100;
  EXPECT_EQ(list.InsertColumn(0, column), 0);
  for (int i = 0; i < 3; ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = const_cast<LPWSTR>(u"row");
    item.lParam = 10 + i;
    list.InsertItem(item);
  }
  EXPECT_EQ(list.GetItemData(2), 12);
  EXPECT_EQ(list.GetFirstSelected(), -1);
  list.DeleteAllItems();
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(ControlsTest, IconListItemsWithAndWithoutImagesAndImageListEmptiedOnClear) {
  CCommonListView list(&m_dialog, kIconList);
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 2, 2);
  ImageList_SetImageCount(images, 2);
  ::SendMessageW(list.GetControlWindow(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
  EXPECT_EQ(list.InsertItem(0, u"text only", -1), 0);
  EXPECT_EQ(list.InsertItem(1, u"with picture", 0), 1);
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = 1;
  ::SendMessageW(list.GetControlWindow(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.iImage, 0);

  auto data = std::make_unique<CPreviewItemTextData>(nullptr, true);
  data->m_path = u"/templates/a.mvt";
  EXPECT_TRUE(list.SetItemData(1, data.get()));
  EXPECT_EQ(list.GetItemData(1), data.get());
  EXPECT_EQ(list.GetItemData(0), nullptr);
  list.DeleteAllItems();
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(ImageList_GetImageCount(images), 0);
  ImageList_Destroy(images);
}

TEST_F(ControlsTest, PreviewItemDataDeletesOnlyAPictureItOwns) {
  HBITMAP kept = CreateBitmap(4, 4, 1, 32, nullptr);
  HBITMAP owned = CreateBitmap(4, 4, 1, 32, nullptr);
  delete new CPreviewItemData(kept, false);
  delete new CPreviewItemTextData(owned, true);
  BITMAP info{};
  EXPECT_NE(GetObjectW(kept, sizeof info, &info), 0);
  EXPECT_EQ(GetObjectW(owned, sizeof info, &info), 0);
  DeleteObject(kept);
}

TEST_F(ControlsTest, TreeSelectsTopLevelItemsByExactTextOnly) {
  CCommonTreeControl tree(&m_dialog, kTree);
  HTREEITEM shapes = tree.InsertItem(u"Shapes");
  HTREEITEM child = tree.InsertItem(u"Flowchart", shapes);
  HTREEITEM grandChild = tree.InsertItem(u"Basic", child);
  HTREEITEM maps = tree.InsertItem(u"Maps");
  ASSERT_NE(grandChild, nullptr);
  EXPECT_TRUE(tree.SetItemData(maps, 77));
  EXPECT_EQ(tree.GetItemData(maps), 77u);
  EXPECT_FALSE(tree.SetItemData(nullptr, 1));
  EXPECT_EQ(tree.GetItemText(child), u"Flowchart");

  EXPECT_EQ(tree.SelectTopLevelItemByText(u"Flowchart"), 0);  // a child is never found
  EXPECT_EQ(tree.SelectTopLevelItemByText(u"maps"), 0);       // case matters
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  EXPECT_NE(tree.SelectTopLevelItemByText(u"Maps"), 0);
  EXPECT_EQ(tree.GetSelectedItem(), maps);

  EXPECT_EQ(tree.GetTopLevelAncestor(grandChild), shapes);
  EXPECT_EQ(tree.GetTopLevelAncestor(maps), maps);
  EXPECT_EQ(tree.GetTopLevelAncestor(nullptr), nullptr);

  EXPECT_FALSE(tree.DeleteItem(child));  // answers false though the item went
  EXPECT_EQ(::SendMessageW(tree.GetControlWindow(), TVM_GETCOUNT, 0, 0), 2);
  EXPECT_FALSE(tree.DeleteAllItems());
  EXPECT_EQ(::SendMessageW(tree.GetControlWindow(), TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(ControlsTest, FormDialogLetsStaticsShowItsBackground) {
  MVFormDialog form(&m_dialog);
  ASSERT_TRUE(form.Create());
  HDC dc = GetDC(form);
  EXPECT_EQ(form.OnCtlColor(dc, nullptr, WM_CTLCOLORSTATIC), static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH)));
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_NE(form.OnCtlColor(dc, nullptr, WM_CTLCOLOREDIT), static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH)));
  ReleaseDC(form, dc);
}

TEST_F(ControlsTest, PreviewControlCentresSmallPicturesAndFitsLargeOnes) {
  CPreviewControl preview;
  ASSERT_TRUE(preview.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 60, m_dialog.GetSafeHwnd(), nullptr));
  const RECT area = preview.GetPictureRect();
  EXPECT_EQ(area.left, 2);
  EXPECT_EQ(area.bottom, 58);
  const RECT small = preview.PictureDestination(10, 10);
  EXPECT_EQ(small.left, 2 + 43);
  EXPECT_EQ(small.top, 2 + 23);
  EXPECT_EQ(small.right - small.left, 10);
  const RECT wide = preview.PictureDestination(400, 100);
  EXPECT_EQ(wide.right - wide.left, 96);
  EXPECT_EQ(wide.bottom - wide.top, 24);
  EXPECT_EQ(wide.top, 18);

  // Setting the same bitmap again with the delete flag keeps it alive.
  HBITMAP bitmap = CreateBitmap(10, 10, 1, 32, nullptr);
  preview.SetBitmap(bitmap, true);
  preview.SetBitmap(bitmap, true);
  BITMAP info{};
  EXPECT_NE(GetObjectW(bitmap, sizeof info, &info), 0);
  EXPECT_EQ(preview.GetBitmap(), bitmap);
  preview.DestroyWindow();
}

}  // namespace

namespace {

TEST(PushColorButton, SelectionChangeAloneDrawsNothingAndAWholeRedrawShowsTheColour) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(40, 20, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, 40, 20};
  HBRUSH marker = CreateSolidBrush(RGB(1, 2, 3));
  FillRect(dc, &all, marker);
  CPushColorButton button;
  button.m_color = RGB(200, 10, 10);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.hDC = dc;
  item.rcItem = all;
  item.itemAction = ODA_SELECT;
  item.itemState = ODS_SELECTED;
  button.DrawItem(item);
  for (POINT p : {POINT{20, 10}, POINT{0, 0}, POINT{39, 19}}) EXPECT_EQ(GetPixel(dc, p.x, p.y), RGB(1, 2, 3));
  item.itemAction = ODA_DRAWENTIRE;
  button.DrawItem(item);
  EXPECT_EQ(GetPixel(dc, 20, 10), RGB(200, 10, 10));
  SelectObject(dc, old);
  DeleteObject(marker);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
