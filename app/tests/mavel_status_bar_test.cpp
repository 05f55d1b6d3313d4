// The main status bar on its own frame: the panes it draws itself, the
// colour sample kept inside its pane, and the lock keys toggled by a
// double click.
#include "app/mavel_status_bar.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/tests/reference_screen.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/common_controls.h"
#include "platform/user/headless.h"

MV_DECLARE_RESOURCES(app);

namespace {

class MavelStatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(720, 90);
    mv::ClearResources();
    InitCommonControls();
    ASSERT_TRUE(mv::RegisterResources(MvResources_app()).ok());
    ASSERT_TRUE(m_frame.CreateEx(0, nullptr, u"Status", WS_POPUP | WS_VISIBLE, 0, 0, 720, 90, nullptr, nullptr));
    ASSERT_TRUE(m_bar.CreateMainPanes(&m_frame));
    m_frame.RecalcLayout();
    m_overwrite = false;
    CMavelStatusBar::SetOverwriteQuery([this](bool& known) {
      known = true;
      return m_overwrite;
    });
    mv::PumpMessages();
  }
  void TearDown() override {
    CMavelStatusBar::SetOverwriteQuery(nullptr);
    m_frame.DestroyWindow();
    CWnd::DeleteTempMap();
    mv::ResetWindowSystem();
    mv::ClearResources();
  }
  CRect Pane(int index) {
    CRect rect;
    m_bar.GetItemRect(index, &rect);
    return rect;
  }
  // A double click in the middle of a pane, in screen coordinates.
  void DoubleClick(int pane) {
    CPoint at = Pane(pane).CenterPoint();
    ::ClientToScreen(m_bar.GetSafeHwnd(), &at);
    mv::input::Click(at.x, at.y);
    mv::input::Click(at.x, at.y);
    mv::PumpMessages();
    m_bar.OnUpdateCmdUI(&m_frame, FALSE);
    mv::PumpMessages();
  }
  // The darkest grey level of the pane's text: black text reaches 0, grey
  // text stays near the grey text colour.
  int DarkestInPane(int pane) {
    const CRect rect = Pane(pane);
    CPoint origin = rect.TopLeft();
    ::ClientToScreen(m_bar.GetSafeHwnd(), &origin);
    mv::ScreenSnapshot shot;
    int darkest = 255;
    for (int y = 3; y < rect.Height() - 3; ++y)
      for (int x = 3; x < rect.Width() - 3; ++x) {
        const COLORREF c = shot.Pixel(origin.x + x, origin.y + y);
        darkest = std::min(darkest, (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3);
      }
    return darkest;
  }
  bool DrawnGrey(int pane) {
    const int level = DarkestInPane(pane);
    return level > 80 && level < 190;
  }
  bool DrawnBlack(int pane) { return DarkestInPane(pane) < 60; }

  CFrameWnd m_frame;
  CMavelStatusBar m_bar;
  bool m_overwrite = false;
};

TEST_F(MavelStatusBarTest, PanesLookAsBefore) {
  const COLORREF red = RGB(220, 30, 30);
  EXPECT_EQ(m_bar.SetPanes(u"Ready to draw a long message", u"Width = 20 mm", u"X = 12 mm  Y = 40 mm", u"Sheet.3",
                           &red),
            1);
  mv::input::Key(VK_CAPITAL);
  mv::PumpMessages();
  ASSERT_EQ(::GetKeyState(VK_CAPITAL) & 1, 1);
  m_bar.OnUpdateCmdUI(&m_frame, FALSE);
  mv::PumpMessages();
  mv::apptest::ExpectScreenAsBefore("status_bar.png");
  EXPECT_EQ(m_bar.GetPaneText(2), CString(u"Width = 20 mm"));
  // No colour: the sample hides; null texts leave their panes.
  m_bar.SetPanes(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(m_bar.GetSample().IsWindowVisible());
  EXPECT_EQ(m_bar.GetPaneText(2), CString(u"Width = 20 mm"));
  mv::input::Key(VK_CAPITAL);  // back off for the next test
  mv::PumpMessages();
}

TEST_F(MavelStatusBarTest, SampleStaysInsideItsPaneAtMost80Wide) {
  const COLORREF blue = RGB(0, 0, 200);
  for (int width : {720, 500, 300}) {
    SCOPED_TRACE(width);
    m_frame.MoveWindow(0, 0, width, 90);
    m_frame.RecalcLayout();
    m_bar.ShowSample(1, blue);
    mv::PumpMessages();
    CRect sample;
    m_bar.GetSample().GetWindowRect(&sample);
    ::ScreenToClient(m_bar.GetSafeHwnd(), reinterpret_cast<POINT*>(&sample.left));
    ::ScreenToClient(m_bar.GetSafeHwnd(), reinterpret_cast<POINT*>(&sample.right));
    const CRect pane = Pane(1);
    EXPECT_GT(sample.left, pane.left);
    EXPECT_LT(sample.right, pane.right);
    EXPECT_GT(sample.top, pane.top);
    EXPECT_LT(sample.bottom, pane.bottom);
    EXPECT_LE(sample.Width(), CMavelStatusBar::kMaxSampleWidth);
  }
  // The sample moves to a wider last pane and is still capped.
  m_bar.SetPaneInfo(7, CMavelStatusBar::kCapsLockId, SBPS_NORMAL, 200);
  m_bar.ShowSample(7, blue);
  EXPECT_EQ(m_bar.SampleRect().Width(), CMavelStatusBar::kMaxSampleWidth);
  m_bar.ShowSample(8, blue);  // no such pane
  EXPECT_EQ(m_bar.SampleRect().left, Pane(7).left + 1);
}

TEST_F(MavelStatusBarTest, DoubleClickOnALockPaneTogglesItsKey) {
  ASSERT_EQ(::GetKeyState(VK_CAPITAL) & 1, 0);
  EXPECT_TRUE(DrawnGrey(7));
  DoubleClick(7);
  EXPECT_EQ(::GetKeyState(VK_CAPITAL) & 1, 1);
  EXPECT_TRUE(DrawnBlack(7)) << "CAP turns black";
  EXPECT_FALSE(DrawnGrey(7));
  DoubleClick(7);
  EXPECT_EQ(::GetKeyState(VK_CAPITAL) & 1, 0);
  EXPECT_TRUE(DrawnGrey(7));

  const int numLock = ::GetKeyState(VK_NUMLOCK) & 1;
  DoubleClick(6);
  EXPECT_NE(::GetKeyState(VK_NUMLOCK) & 1, numLock);
  DoubleClick(6);

  // Overwrite follows the editor's mode, which Insert toggles.
  EXPECT_TRUE(DrawnGrey(5));
  m_overwrite = true;
  m_bar.OnUpdateCmdUI(&m_frame, FALSE);
  mv::PumpMessages();
  EXPECT_TRUE(DrawnBlack(5));
  // Other panes have nothing to toggle.
  const int caps = ::GetKeyState(VK_CAPITAL) & 1;
  DoubleClick(2);
  DoubleClick(3);
  EXPECT_EQ(::GetKeyState(VK_CAPITAL) & 1, caps);
  EXPECT_EQ(::GetKeyState(VK_NUMLOCK) & 1, numLock);
}

}  // namespace
