// Combo box and edit box buttons: controls created on the bar, kept in step
// across bars through the bar's notification dispatch, hidden on vertical
// bars, and their stored records.
#include "uiframework/mvs_toolbar_control_buttons.h"

#include <gtest/gtest.h>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_mem_file.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_menu_layout_store.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

constexpr UINT kCmdZoom = 4000;
constexpr UINT kCmdFind = 4001;

// Counts the control notifications the bars pass on to the frame.
class CountingFrame : public CFrameWnd {
 public:
  void OnZoom() { ++zoomCommands; }
  void OnFind() { ++findCommands; }
  int zoomCommands = 0;
  int findCommands = 0;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingFrame, CFrameWnd)
  ON_CONTROL(CBN_SELENDOK, kCmdZoom, OnZoom)
  ON_CONTROL(EN_UPDATE, kCmdFind, OnFind)
END_MESSAGE_MAP()

class ControlButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    InitCommonControls();
    mvtest::RegisterTestResources();
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 300, nullptr,
                               nullptr));
    for (CMVSToolBar* bar : {&first, &second}) {
      ASSERT_TRUE(bar->Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + (bar == &first ? 0 : 1)));
      ASSERT_TRUE(bar->LoadToolBar(mvtest::kToolbarId));
      CMVSToolbarComboBoxButton zoom(kCmdZoom, -1, CBS_DROPDOWNLIST, 80);
      zoom.AddItem(u"50%", 50);
      zoom.AddItem(u"100%", 100);
      zoom.AddItem(u"200%", 200);
      ASSERT_GE(bar->InsertButtonCopy(zoom), 0);
      ASSERT_GE(bar->InsertButtonCopy(CMVSToolbarEditBoxButton(kCmdFind, -1, ES_AUTOHSCROLL, 90)), 0);
    }
    frame.RecalcLayout();
    mv::PumpMessages();
  }
  void TearDown() override {
    frame.DestroyWindow();
    mvtest::ResetAll();
    MVSStateVersion::major = 4;
    MVSStateVersion::minor = 72;
  }
  CMVSToolbarComboBoxButton* Zoom(CMVSToolBar& bar) {
    return dynamic_cast<CMVSToolbarComboBoxButton*>(bar.GetButton(bar.CommandToIndex(kCmdZoom)));
  }
  CMVSToolbarEditBoxButton* Find(CMVSToolBar& bar) {
    return dynamic_cast<CMVSToolbarEditBoxButton*>(bar.GetButton(bar.CommandToIndex(kCmdFind)));
  }
  // The control tells its bar, as a real combo box or edit control does.
  static void Notify(CMVSToolBar& bar, HWND control, UINT id, WORD code) {
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
    mv::PumpMessages();
  }

  CountingFrame frame;
  CMVSToolBar first;
  CMVSToolBar second;
};

TEST_F(ControlButtons, ControlsAreCreatedAndPlacedWithTheButton) {
  CMVSToolbarComboBoxButton* zoom = Zoom(first);
  ASSERT_NE(zoom, nullptr);
  ASSERT_NE(zoom->control, nullptr);
  EXPECT_EQ(SendMessageW(zoom->control, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(GetDlgCtrlID(zoom->control), static_cast<int>(kCmdZoom)) << "the control id is the command";
  CRect rect;
  first.GetItemRect(first.CommandToIndex(kCmdZoom), &rect);
  EXPECT_EQ(rect.Width(), 80);
  EXPECT_EQ(zoom->controlRect.left, rect.left + 3);
  EXPECT_TRUE(zoom->HandleClick(&first, FALSE)) << "the control takes the click";
  EXPECT_EQ(CMVSToolbarComboBoxButton::GetComboSelection(9999), -1);
}

TEST_F(ControlButtons, ChoosingAnItemSelectsItOnEveryBarWithOneCommand) {
  CMVSToolbarComboBoxButton* one = Zoom(first);
  CMVSToolbarComboBoxButton* two = Zoom(second);
  SendMessageW(one->control, CB_SETCURSEL, 2, 0);
  Notify(first, one->control, kCmdZoom, CBN_SELENDOK);
  EXPECT_EQ(one->selection, 2);
  EXPECT_EQ(one->currentText, CString(u"200%"));
  EXPECT_EQ(two->selection, 2);
  EXPECT_EQ(SendMessageW(two->control, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(frame.zoomCommands, 1) << "one command, not one per bar";
  EXPECT_EQ(CMVSToolbarComboBoxButton::GetComboItemData(kCmdZoom, -1), 200u);

  EXPECT_TRUE(CMVSToolbarComboBoxButton::SelectComboItemByData(kCmdZoom, 50));
  EXPECT_EQ(one->selection, 0);
  EXPECT_EQ(two->selection, 0);
  EXPECT_FALSE(one->SelectItem(3));
}

TEST_F(ControlButtons, TypedTextReachesTheOtherEditBoxWithoutASecondCommand) {
  CMVSToolbarEditBoxButton* one = Find(first);
  CMVSToolbarEditBoxButton* two = Find(second);
  SetWindowTextW(one->control, u"needle");  // the control tells its bar (EN_UPDATE)
  mv::PumpMessages();
  EXPECT_EQ(one->contents, CString(u"needle"));
  EXPECT_EQ(two->contents, CString(u"needle"));
  char16_t buffer[16] = {};
  GetWindowTextW(two->control, buffer, 16);
  EXPECT_EQ(std::u16string(buffer), u"needle");
  EXPECT_EQ(frame.findCommands, 1);

  two->SetEditText(u"set by the program");
  EXPECT_EQ(frame.findCommands, 1) << "the button's own change sends nothing";
}

TEST_F(ControlButtons, VerticalBarHidesTheControl) {
  CMVSToolbarComboBoxButton* zoom = Zoom(first);
  SendMessageW(zoom->control, CB_SETCURSEL, 1, 0);
  Notify(first, zoom->control, kCmdZoom, CBN_SELENDOK);
  first.SetBarStyle((first.GetBarStyle() & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_LEFT);
  frame.RecalcLayout();
  mv::PumpMessages();
  EXPECT_FALSE(GetWindowLong(zoom->control, GWL_STYLE) & WS_VISIBLE);
  CRect rect;
  first.GetItemRect(first.CommandToIndex(kCmdZoom), &rect);
  EXPECT_LT(rect.Width(), 80) << "drawn as an ordinary button";

  first.SetBarStyle((first.GetBarStyle() & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP);
  frame.RecalcLayout();
  mv::PumpMessages();
  EXPECT_TRUE(GetWindowLong(zoom->control, GWL_STYLE) & WS_VISIBLE);
  EXPECT_EQ(SendMessageW(zoom->control, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(ControlButtons, RecordsRoundTrip) {
  CMVSToolbarComboBoxButton* zoom = Zoom(first);
  zoom->SelectItem(1, FALSE);
  zoom->dropHeight = 250;
  CMVSToolbarEditBoxButton* find = Find(first);
  SetWindowTextW(find->control, u"abc");
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(zoom);
    ar.WriteObject(find);
    CMVSToolbarEditBoxButton detached(kCmdFind, -1);
    detached.contents = u"lost";
    ar.WriteObject(&detached);
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  std::unique_ptr<CObject> comboRead(ar.ReadObject(RUNTIME_CLASS(CMVSToolbarComboBoxButton)));
  std::unique_ptr<CObject> editRead(ar.ReadObject(RUNTIME_CLASS(CMVSToolbarEditBoxButton)));
  std::unique_ptr<CObject> detachedRead(ar.ReadObject(RUNTIME_CLASS(CMVSToolbarEditBoxButton)));
  auto* combo = dynamic_cast<CMVSToolbarComboBoxButton*>(comboRead.get());
  auto* edit = dynamic_cast<CMVSToolbarEditBoxButton*>(editRead.get());
  ASSERT_TRUE(combo && edit);
  ASSERT_EQ(combo->itemTexts.size(), 3u);
  EXPECT_EQ(combo->itemData[2], 200u);
  EXPECT_EQ(combo->selection, 1);
  EXPECT_EQ(combo->width, 80);
  EXPECT_EQ(combo->dropHeight, 250);
  EXPECT_EQ(edit->contents, CString(u"abc"));
  EXPECT_TRUE(static_cast<CMVSToolbarEditBoxButton*>(detachedRead.get())->contents.IsEmpty())
      << "a button without a control stores an empty text";
}

// The drop height is stored from 4.72 on and read under the same test: a
// record written at any stored version reads back whole, and a 4.71
// record (no drop height) still loads with the default.
TEST_F(ControlButtons, ComboRecordsReadBackWholeAtEveryStoredVersion) {
  CMVSToolbarComboBoxButton source(kCmdZoom, -1, CBS_DROPDOWNLIST, 60);
  source.AddItem(u"x", 7);
  source.dropHeight = 250;
  struct Case {
    int major, minor, dropHeight;
  } cases[] = {{4, 71, 180}, {4, 72, 250}, {4, 74, 250}, {5, 0, 180}};  // parts compared on their own
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
    MVSStateVersion::major = c.major;
    MVSStateVersion::minor = c.minor;
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      source.Serialize(ar);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CMVSToolbarComboBoxButton loaded;
    loaded.Serialize(ar);
    EXPECT_EQ(loaded.dropHeight, c.dropHeight);
    ASSERT_EQ(loaded.itemData.size(), 1u);
    EXPECT_EQ(loaded.itemData[0], 7u);
  }

  // A record as a 4.71 state holds it, built by hand.
  CMemFile old;
  {
    CArchive ar(&old, CArchive::store);
    source.CMVSToolbarButton::Serialize(ar);
    ar << std::int32_t{60} << std::uint32_t{source.controlStyle} << std::int32_t{-1} << CString();
    ar.WriteCount(1);
    ar << CString(u"x");
    ar << std::uint32_t{7};
  }
  MVSStateVersion::major = 4;
  MVSStateVersion::minor = 71;
  old.SeekToBegin();
  CArchive ar(&old, CArchive::load);
  CMVSToolbarComboBoxButton loaded;
  loaded.Serialize(ar);
  EXPECT_EQ(loaded.dropHeight, 180);
  ASSERT_EQ(loaded.itemTexts.size(), 1u);
  EXPECT_EQ(loaded.itemTexts[0], CString(u"x"));
  EXPECT_EQ(loaded.itemData[0], 7u);
}

// A menu layout kept while an older stored state loads is read back after
// the load, under the current version: it is kept in the current form.
TEST_F(ControlButtons, LayoutKeptDuringAnOldLoadReadsBackAfterIt) {
  Zoom(first)->dropHeight = 250;
  HMENU menu = CreatePopupMenu();
  MVSStateVersion::major = 4;
  MVSStateVersion::minor = 71;
  ASSERT_TRUE(MVSMenuLayoutStore::Instance().Save(menu, &first));
  EXPECT_EQ(MVSStateVersion::minor, 71) << "the loading state's version stays";
  MVSStateVersion::minor = MVSStateVersion::kCurrentMinor;
  CMVSToolBar copy;
  ASSERT_TRUE(MVSMenuLayoutStore::Instance().Load(menu, &copy));
  CMVSToolbarComboBoxButton* zoom = nullptr;
  for (int i = 0; i < copy.GetButtonCount() && !zoom; ++i)
    zoom = dynamic_cast<CMVSToolbarComboBoxButton*>(copy.GetButton(i));
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(zoom->dropHeight, 250);
  EXPECT_EQ(zoom->itemTexts.size(), 3u);
  EXPECT_EQ(copy.GetButtonCount(), first.GetButtonCount());
  MVSMenuLayoutStore::Instance().Forget(menu);
  DestroyMenu(menu);
}

}  // namespace
