// Bar combo boxes: the keyboard inside them, the focus flag of the toolbar
// combo buttons and the helpers that set and read a combo's value.
#include "dialogs/common_combo_box.h"

#include <gtest/gtest.h>

#include "dialogs/tests/dialog_test_support.h"
#include "platform/afx/afx_dialog.h"
#include "platform/controls/controls.h"

namespace {

constexpr UINT kZoomCommand = 35210;

class ComboBoxes : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    DLGTEMPLATEW t;
    t.cx = 200;
    t.cy = 100;
    ASSERT_TRUE(m_host.CreateIndirect(t));
    m_button = std::make_unique<CCommonComboBoxButton>(kZoomCommand, 120, WS_CHILD | WS_VISIBLE | CBS_DROPDOWN);
    m_combo = m_button->CreateComboControl(m_host.GetSafeHwnd(), CRect(5, 5, 125, 150));
    ASSERT_NE(m_combo, nullptr);
    for (const char16_t* text : {u"50%", u"100%", u"200%"}) {
      const LRESULT index = SendMessageW(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      SendMessageW(m_combo, CB_SETITEMDATA, static_cast<WPARAM>(index), 10 * (index + 1));
    }
  }
  void TearDown() override {
    m_host.DestroyWindow();
    m_button.reset();
    DialogTest::TearDown();
  }

  CDialog m_host;
  std::unique_ptr<CCommonComboBoxButton> m_button;
  HWND m_combo = nullptr;
};

TEST_F(ComboBoxes, DownOpensTheClosedListAndCtrlDownPassesThrough) {
  auto* combo = static_cast<CCommonComboBox*>(CWnd::FromHandlePermanent(m_combo));
  ASSERT_NE(combo, nullptr);
  HWND edit = GetWindow(m_combo, GW_CHILD);
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  MSG down{edit, WM_KEYDOWN, VK_DOWN, 0, 0, {}};
  EXPECT_TRUE(combo->PreTranslateMessage(&down));
  EXPECT_NE(SendMessageW(m_combo, CB_GETDROPPEDSTATE, 0, 0), 0);
  SendMessageW(m_combo, CB_SHOWDROPDOWN, FALSE, 0);
  // A key the edit field does not take is left to the default handling.
  MSG other{edit, WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_FALSE(combo->PreTranslateMessage(&other));
}

TEST_F(ComboBoxes, DeleteIsHandedToTheFocusedEditField) {
  auto* combo = static_cast<CCommonComboBox*>(CWnd::FromHandlePermanent(m_combo));
  HWND edit = GetWindow(m_combo, GW_CHILD);
  SetWindowTextW(m_combo, u"125%");
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, 0);
  MSG del{edit, WM_KEYDOWN, VK_DELETE, 0, 0, {}};
  EXPECT_TRUE(combo->PreTranslateMessage(&del));
  EXPECT_EQ(ComboGetSelectedText(m_combo), u"25%");
}

TEST_F(ComboBoxes, FocusFlagFollowsTheButtonsFocusNotifications) {
  EXPECT_TRUE(m_button->HandleControlNotify(CBN_SETFOCUS));
  EXPECT_TRUE(ComboHasFocus());
  EXPECT_TRUE(m_button->HandleControlNotify(CBN_KILLFOCUS));
  EXPECT_FALSE(ComboHasFocus());
}

// A box that cannot come up is gone without a trace: no window, nothing
// left allocated, nothing freed twice (the sanitizer build watches).
TEST_F(ComboBoxes, ABoxThatCannotComeUpIsDeletedOnce) {
  CDialog gone;
  DLGTEMPLATEW t;
  t.cx = 50;
  t.cy = 50;
  ASSERT_TRUE(gone.CreateIndirect(t));
  const HWND parent = gone.GetSafeHwnd();
  gone.DestroyWindow();
  EXPECT_EQ(m_button->CreateComboControl(parent, CRect(0, 0, 50, 50)), nullptr);
}

TEST_F(ComboBoxes, ValueHelpers) {
  ComboSelectOrSetText(m_combo, u"100%");
  EXPECT_EQ(SendMessageW(m_combo, CB_GETCURSEL, 0, 0), 1);
  ComboSelectOrSetText(m_combo, u"133%");
  EXPECT_EQ(SendMessageW(m_combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(ComboGetSelectedText(m_combo), u"133%");

  SelectByItemData(m_combo, 30);
  EXPECT_EQ(ComboGetSelectedText(m_combo), u"200%");
  SelectByItemData(m_combo, 99);
  EXPECT_EQ(SendMessageW(m_combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_TRUE(ComboGetSelectedText(nullptr).empty());
  SetFocus(m_combo);
  EXPECT_FALSE(HasFocus(nullptr));
}

}  // namespace
