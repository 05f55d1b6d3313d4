// The colour button and its drop-down grid: layout, keyboard, the end
// messages to the button and on to its dialog.
#include "dialogs/win_color_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/tests/dialog_test_support.h"
#include "platform/afx/afx_dialog.h"
#include "platform/user/headless.h"

namespace {

constexpr int kButton = 300;

struct Note {
  UINT message;
  COLORREF color;
};

// The button's dialog, noting the picker's messages.
class Host : public CDialog {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= kColourSelChange && message <= kColourSelDefault)
      notes.push_back({message, static_cast<COLORREF>(wParam)});
    return CDialog::WindowProc(message, wParam, lParam);
  }
  std::vector<Note> notes;
};

class ColourButton : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    DLGTEMPLATEW t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.cx = 100;
    t.cy = 40;
    DLGITEMTEMPLATEW item;
    item.windowClass = WC_BUTTONW;
    item.id = kButton;
    item.style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
    item.x = 5;
    item.y = 5;
    item.cx = 50;
    item.cy = 14;
    t.items.push_back(item);
    ASSERT_TRUE(m_host.CreateIndirect(t));
    ASSERT_TRUE(m_button.SubclassDlgItem(kButton, &m_host));
    m_button.SetColor(RGB(255, 0, 0));
  }
  void TearDown() override {
    if (CWinColourPopup* popup = m_button.GetPopup()) popup->DestroyWindow();
    m_host.DestroyWindow();
    DialogTest::TearDown();
  }
  CWinColourPopup* Open() {
    m_button.OnClicked();
    CWinColourPopup* popup = m_button.GetPopup();
    EXPECT_NE(popup, nullptr);
    return popup;
  }
  void Key(CWinColourPopup* popup, UINT key) { popup->SendMessage(WM_KEYDOWN, key, 0); }

  Host m_host;
  CWinColorButton m_button;
};

TEST_F(ColourButton, GridLiesBetweenTheDefaultAndTheCustomBox) {
  CWinColourPopup* popup = Open();
  RECT def{}, first{}, last{}, custom{};
  ASSERT_TRUE(popup->GetCellRect(CWinColourPopup::kDefaultBox, def));
  ASSERT_TRUE(popup->GetCellRect(0, first));
  ASSERT_TRUE(popup->GetCellRect(69, last));
  ASSERT_TRUE(popup->GetCellRect(CWinColourPopup::kCustomBox, custom));
  EXPECT_LE(def.bottom, first.top);
  EXPECT_LE(last.bottom, custom.top);
  RECT ninth{}, tenth{};
  popup->GetCellRect(9, ninth);
  popup->GetCellRect(10, tenth);
  EXPECT_EQ(tenth.left, first.left);  // ten cells a row
  EXPECT_GT(ninth.left, first.left);
  EXPECT_EQ(popup->GetChosen(), 10);  // red is the first cell of the second row
  EXPECT_EQ(m_host.notes.front().message, kColourDropDown);
}

TEST_F(ColourButton, ArrowKeysWalkIntoTheTextBoxes) {
  CWinColourPopup* popup = Open();
  popup->ChangeHot(0);
  Key(popup, VK_LEFT);
  EXPECT_EQ(popup->GetHot(), CWinColourPopup::kDefaultBox);
  Key(popup, VK_RIGHT);
  EXPECT_EQ(popup->GetHot(), 0);
  popup->ChangeHot(65);
  Key(popup, VK_DOWN);
  EXPECT_EQ(popup->GetHot(), CWinColourPopup::kCustomBox);
  Key(popup, VK_RIGHT);
  EXPECT_EQ(popup->GetHot(), CWinColourPopup::kDefaultBox);
  Key(popup, VK_UP);
  EXPECT_EQ(popup->GetHot(), CWinColourPopup::kCustomBox);
  Key(popup, VK_LEFT);
  EXPECT_EQ(popup->GetHot(), 69);
  Key(popup, VK_UP);
  EXPECT_EQ(popup->GetHot(), 59);
}

TEST_F(ColourButton, EscapeRestoresTheInitialColour) {
  CWinColourPopup* popup = Open();
  popup->ChangeHot(3);
  popup->ChangeHot(4);
  m_host.notes.clear();
  Key(popup, VK_ESCAPE);
  EXPECT_FALSE(m_button.IsPopupOpen());
  EXPECT_EQ(m_button.GetColor(), RGB(255, 0, 0));
  ASSERT_EQ(m_host.notes.size(), 2u);
  EXPECT_EQ(m_host.notes[0].message, kColourCloseUp);
  EXPECT_EQ(m_host.notes[1].message, kColourSelEndCancel);
  EXPECT_EQ(m_host.notes[1].color, RGB(255, 0, 0));
}

TEST_F(ColourButton, ChoosingACellOrTheDefaultBoxEndsWithItsMessage) {
  CWinColourPopup* popup = Open();
  popup->ChangeHot(69);
  m_host.notes.clear();
  Key(popup, VK_RETURN);
  EXPECT_EQ(m_button.GetColor(), RGB(0, 0, 0));
  ASSERT_EQ(m_host.notes.size(), 3u);
  EXPECT_EQ(m_host.notes[1].message, kColourSelEndOk);
  EXPECT_EQ(m_host.notes[2].message, kColourSelChange);  // the colour changed

  popup = Open();
  popup->ChangeHot(CWinColourPopup::kDefaultBox);
  m_host.notes.clear();
  Key(popup, VK_SPACE);
  EXPECT_EQ(m_button.GetColor(), kAutomaticColour);
  ASSERT_GE(m_host.notes.size(), 2u);
  EXPECT_EQ(m_host.notes[1].message, kColourSelDefault);
  EXPECT_EQ(m_host.notes[1].color, kAutomaticColour);
}

TEST_F(ColourButton, CustomBoxRunsTheColourDialog) {
  mv::SetColourDialogRunner([](COLORREF& color, BYTE& alpha, HWND) {
    color = RGB(1, 2, 3);
    alpha = 40;
    return true;
  });
  m_button.SetColor(RGB(9, 9, 9));  // not in the table
  CWinColourPopup* popup = Open();
  EXPECT_EQ(popup->GetChosen(), CWinColourPopup::kCustomBox);
  popup->ChangeHot(CWinColourPopup::kCustomBox);
  Key(popup, VK_RETURN);
  EXPECT_EQ(m_button.GetColor(), RGB(1, 2, 3));
  EXPECT_EQ(m_button.GetAlpha(), 40);

  mv::SetColourDialogRunner([](COLORREF&, BYTE&, HWND) { return false; });
  popup = Open();
  popup->ChangeHot(CWinColourPopup::kCustomBox);
  m_host.notes.clear();
  Key(popup, VK_RETURN);
  EXPECT_EQ(m_host.notes.at(1).message, kColourSelEndCancel);
  EXPECT_EQ(m_button.GetColor(), RGB(1, 2, 3));
  mv::SetColourDialogRunner(nullptr);
}

TEST_F(ColourButton, PopupNearTheBottomOfTheScreenOpensAboveTheButton) {
  const SIZE screen = mv::GetScreenSize();
  m_host.SetWindowPos(nullptr, 10, screen.cy - 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  CWinColourPopup* popup = Open();
  RECT button{}, window{};
  m_button.GetWindowRect(&button);
  popup->GetWindowRect(&window);
  EXPECT_LE(window.bottom, button.top + 1);
}

}  // namespace
