// Middle-button autoscroll: the mark under the pointer, the scroll and the
// cursor for where the pointer went, and its end.
#include "panels/wheel_window.h"

#include <gtest/gtest.h>

#include "panels/tests/page_window_fixture.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace mv::paneltests {
namespace {

class WheelWindowTest : public PageWindowFixture {
 protected:
  // Middle button down at a client point of the view.
  void MiddleDown(POINT client, WPARAM flags = MK_MBUTTON) {
    POINT screen = client;
    ::ClientToScreen(View().GetSafeHwnd(), &screen);
    ::SetCursorPos(screen.x, screen.y);
    ::SendMessage(View().GetSafeHwnd(), WM_MBUTTONDOWN, flags, MAKELPARAM(client.x, client.y));
  }
  POINT Cursor() {
    POINT p{};
    ::GetCursorPos(&p);
    return p;
  }
};

TEST_F(WheelWindowTest, TheViewScrollsTowardsThePointerAndAKeyEndsIt) {
  MiddleDown(POINT{300, 200});
  CWheelWnd* wheel = CWheelWnd::Current();
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(wheel->GetAnchor().x, 300 - CWheelWnd::kCursorShift) << "the pointer moved up and left";
  EXPECT_EQ(wheel->GetAnchor().y, 200 - CWheelWnd::kCursorShift);
  EXPECT_EQ(::GetCapture(), wheel->GetSafeHwnd());
  POINT anchor = wheel->GetAnchor();
  ::ClientToScreen(View().GetSafeHwnd(), &anchor);
  EXPECT_EQ(Cursor().x, anchor.x);

  struct Case {
    int dx, dy;
    int sx, sy;
    int cursor;
  };
  const Case cases[] = {
      {4, 0, 0, 0, CWheelWnd::kCursorStill},       // inside the dead zone
      {13, 0, 1, 0, CWheelWnd::kCursorRight},
      {-12, 0, -1, 0, CWheelWnd::kCursorLeft},
      {20, -20, 2, -2, CWheelWnd::kCursorUpRight},
      {0, 40, 0, 5, CWheelWnd::kCursorDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    ::SetCursorPos(anchor.x + c.dx, anchor.y + c.dy);
    const POINT before = View().GetTool().m_deviceOrigin;
    wheel->Tick();
    EXPECT_EQ(wheel->GetLastStep().cx, c.sx);
    EXPECT_EQ(wheel->GetLastStep().cy, c.sy);
    EXPECT_EQ(wheel->GetCursorId(), c.cursor);
    const POINT after = View().GetTool().m_deviceOrigin;
    EXPECT_EQ(before.x - after.x, c.sx) << "the page moves the other way";
    EXPECT_EQ(before.y - after.y, c.sy);
  }

  const POINT at = Cursor();
  ::SendMessage(View().GetSafeHwnd(), WM_KEYDOWN, 'A', 0);
  mv::PumpMessages();
  EXPECT_EQ(CWheelWnd::Current(), nullptr);
  EXPECT_EQ(Cursor().x, at.x + CWheelWnd::kCursorShift) << "the pointer goes back down and right";
  EXPECT_EQ(Cursor().y, at.y + CWheelWnd::kCursorShift);
}

TEST_F(WheelWindowTest, AClickEndsItAndCtrlOrNoAxisStartsNone) {
  MiddleDown(POINT{300, 200});
  CWheelWnd* wheel = CWheelWnd::Current();
  ASSERT_NE(wheel, nullptr);
  ::SendMessage(wheel->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  mv::PumpMessages();
  EXPECT_EQ(CWheelWnd::Current(), nullptr);

  MiddleDown(POINT{300, 200}, MK_MBUTTON | MK_CONTROL);
  EXPECT_EQ(CWheelWnd::Current(), nullptr);
  MiddleDown(POINT{300, 200}, MK_MBUTTON | MK_LBUTTON);
  EXPECT_EQ(CWheelWnd::Current(), nullptr);
  EXPECT_FALSE(StartWheelAutoScroll(View(), false, false));
  EXPECT_EQ(CWheelWnd::Current(), nullptr);

  // Vertical only: sideways moves scroll nothing.
  ASSERT_TRUE(StartWheelAutoScroll(View(), true, false));
  wheel = CWheelWnd::Current();
  ASSERT_NE(wheel, nullptr);
  POINT anchor = wheel->GetAnchor();
  ::ClientToScreen(View().GetSafeHwnd(), &anchor);
  ::SetCursorPos(anchor.x + 40, anchor.y);
  wheel->Tick();
  EXPECT_EQ(wheel->GetLastStep().cx, 0);
  EXPECT_EQ(wheel->GetCursorId(), CWheelWnd::kCursorStillVertical);
  wheel->DestroyWindow();
  EXPECT_EQ(CWheelWnd::Current(), nullptr);
}

}  // namespace
}  // namespace mv::paneltests
