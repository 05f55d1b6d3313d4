// Buttons that paint themselves: the border styles, pictures and glyphs,
// the disabled look, press tracking, the tooltip of a cut text, and the
// menu button that reports the chosen command as a click.
#include "uiframework/mvs_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/afx/afx_frame.h"
#include "platform/base/clock.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

// A parent that records the clicks of its buttons.
class ClickFrame : public CFrameWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (lParam != 0 && HIWORD(wParam) == BN_CLICKED) clicks.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> clicks;
};

class SmallControls : public ::testing::Test {
 protected:
  SIZE m_screenBefore{};
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    m_screenBefore = mv::GetScreenSize();  // put back afterwards: later suites rely on theirs
    mv::SetScreenSize(420, 120);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Controls", WS_POPUP | WS_VISIBLE, 0, 0, 420, 120, nullptr, nullptr));
  }
  void TearDown() override {
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
    mv::PumpMessages();
    mv::SetScreenSize(m_screenBefore.cx, m_screenBefore.cy);
    mvtest::ResetAll();
  }
  static CPoint Middle(CWnd& wnd) {
    CRect rect;
    wnd.GetWindowRect(&rect);
    return rect.CenterPoint();
  }
  static COLORREF ScreenPixel(int x, int y) {
    HDC screen = ::GetDC(nullptr);
    const COLORREF colour = ::GetPixel(screen, x, y);
    ::ReleaseDC(nullptr, screen);
    return colour;
  }

  mv::FakeClock m_clock;
  mv::ScopedClock m_clockScope{m_clock};
  ClickFrame frame;
};

TEST_F(SmallControls, ButtonsPaintTheirStylesPicturesAndGlyphs) {
  CMVSButton raised, flat, semiFlat, disabled, glyph;
  CMVSMenuButton menu;
  ASSERT_TRUE(raised.Create(u"Raised", WS_VISIBLE, CRect(10, 10, 100, 40), &frame, 11));
  ASSERT_TRUE(flat.Create(u"Flat", WS_VISIBLE, CRect(110, 10, 200, 40), &frame, 12));
  flat.borderStyle = CMVSButton::kFlat;
  ASSERT_TRUE(semiFlat.Create(u"Semi", WS_VISIBLE, CRect(210, 10, 300, 40), &frame, 13));
  semiFlat.borderStyle = CMVSButton::kSemiFlat;
  ASSERT_TRUE(disabled.Create(u"Off", WS_VISIBLE | WS_DISABLED, CRect(10, 60, 100, 100), &frame, 14));
  disabled.LoadBitmaps(201);
  disabled.textAlign = CMVSButton::kAlignLeft;
  ASSERT_TRUE(glyph.Create(u"", WS_VISIBLE, CRect(110, 60, 140, 100), &frame, 15));
  glyph.glyphIndex = MVSMenuGlyphs::kClose;
  ASSERT_TRUE(menu.Create(u"Menu", WS_VISIBLE, CRect(210, 60, 320, 100), &frame, 16));
  CMVSButton picture;
  ASSERT_TRUE(picture.Create(u"Picture", WS_VISIBLE, CRect(330, 10, 410, 100), &frame, 17));
  picture.LoadBitmaps(201);
  picture.imageOnRight = TRUE;
  frame.Invalidate();
  mvtest::ExpectScreenAsBefore("small_controls.png");

  // A flat button shows no border until the pointer is over it.
  const MVSUiData& ui = MVSUiData::Instance();
  EXPECT_EQ(ScreenPixel(110, 20), ui.buttonFaceColor);
  const CPoint over = Middle(flat);
  mv::input::MoveTo(over.x, over.y);
  mv::PumpMessages();
  EXPECT_TRUE(flat.IsHot());
  EXPECT_EQ(ScreenPixel(110, 20), ui.buttonHighlightColor);
  mv::input::MoveTo(5, 110);
  mv::PumpMessages();
  EXPECT_FALSE(flat.IsHot());
  EXPECT_EQ(ScreenPixel(110, 20), ui.buttonFaceColor);
}

TEST_F(SmallControls, ReleasingOutsideLeavesTheButtonUnpushedWithoutAClick) {
  CMVSButton button;
  ASSERT_TRUE(button.Create(u"Press", WS_VISIBLE, CRect(10, 10, 100, 40), &frame, 21));
  const CPoint middle = Middle(button);
  mv::input::MoveTo(middle.x, middle.y);
  mv::input::Press();
  mv::PumpMessages();
  EXPECT_TRUE(button.IsPushed());
  mv::input::MoveTo(300, 100);
  mv::input::Release();
  mv::PumpMessages();
  EXPECT_FALSE(button.IsPushed());
  EXPECT_TRUE(frame.clicks.empty());

  m_clock.Advance(1000);  // a new click, not the second of a double click
  mv::input::Click(middle.x, middle.y);
  mv::PumpMessages();
  EXPECT_FALSE(button.IsPushed());
  EXPECT_EQ(frame.clicks, std::vector<UINT>{21});
  EXPECT_EQ(::GetCapture(), nullptr) << "the capture goes with the release";
}

TEST_F(SmallControls, CutTextGetsItsTooltipAfterTheNextSizeChange) {
  CMVSButton button;
  ASSERT_TRUE(button.Create(u"A rather long caption", WS_VISIBLE, CRect(10, 10, 200, 40), &frame, 31));
  button.UpdateWindow();
  EXPECT_TRUE(button.GetTooltipText().IsEmpty()) << "the whole text fits";
  button.SetWindowPos(nullptr, 0, 0, 50, 30, SWP_NOMOVE | SWP_NOZORDER);
  button.UpdateWindow();
  EXPECT_EQ(button.GetTooltipText(), CString(u"A rather long caption"));
  const CSize fit = button.FitSizeToContent();
  CRect rect;
  button.GetWindowRect(&rect);
  EXPECT_EQ(rect.Size(), fit);
  button.UpdateWindow();
  EXPECT_EQ(::SendMessageW(button.GetToolTipWindow(), TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST_F(SmallControls, MenuButtonReportsOnlyAChosenCommand) {
  CMVSMenuButton button;
  ASSERT_TRUE(button.Create(u"Insert", WS_VISIBLE, CRect(10, 10, 100, 40), &frame, 41));
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 501, u"&File name");
  AppendMenuW(menu, MF_STRING, 502, u"&Directory");
  button.menu = menu;
  const CPoint middle = Middle(button);

  // Dismissed without a choice: nothing reaches the parent.
  mv::input::Click(middle.x, middle.y);
  mv::input::Key(VK_ESCAPE);
  mv::PumpMessages();
  EXPECT_EQ(button.chosenCommand, 0);
  EXPECT_TRUE(frame.clicks.empty());
  EXPECT_FALSE(button.menuOpen);

  // The keyboard opens it too; the chosen command is kept for the parent.
  button.SetFocus();
  mv::input::Key(VK_DOWN);
  mv::input::Key(VK_DOWN);
  mv::input::Key(VK_DOWN);
  mv::input::Key(VK_RETURN);
  mv::PumpMessages();
  EXPECT_EQ(button.chosenCommand, 502);
  EXPECT_EQ(frame.clicks, std::vector<UINT>{41});
  EXPECT_FALSE(button.IsPushed()) << "the button comes up when the menu closes";
  DestroyMenu(menu);
}

}  // namespace
