// Balloon tips over the drawing view: a shape's comment comes up half a
// second after the pointer rests on the shape, 10 pixels right of and below
// the pointer, and goes when the pointer leaves it or a button is pressed;
// the tip window's own sizing and waiting.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/clock.h"
#include "model/shapes/paint_row_accessors.h"
#include "view/input/hover_tip.h"
#include "view/input/tests/mouse_fixture.h"

namespace mv::mousetests {
namespace {

class HoverTips : public MouseFixture {
 protected:
  static void SetUpTestSuite() {
    MouseFixture::SetUpTestSuite();
    RegisterHoverTips();  // after the mouse, whose hit test it reads
  }

  void SetUp() override {
    MouseFixture::SetUp();
    mv::SetHoverTipPreferences(true, true);
    m_tips = m_view->FindExtension<CHoverTips>();
    ASSERT_NE(m_tips, nullptr);
  }

  // The pointer moved over the view as the user moves it; answers the
  // screen point.
  POINT PointerTo(MVDPoint p) {
    POINT screen = Device(p);
    ::ClientToScreen(m_view->GetSafeHwnd(), &screen);
    mv::input::MoveTo(screen.x, screen.y);
    mv::PumpMessages();
    return screen;
  }

  void Wait(std::uint64_t ms) {
    m_clock.Advance(ms);
    mv::PumpMessages();
  }

  bool TipShown() {
    CBaloonTipWnd* tip = m_tips->GetTipWindow();
    return tip != nullptr && ::IsWindowVisible(tip->GetSafeHwnd());
  }

  FakeClock m_clock;
  ScopedClock m_scopedClock{m_clock};
  CHoverTips* m_tips = nullptr;
};

TEST_F(HoverTips, AShapesCommentComesUpAfterThePointerRests) {
  CMVShape& box = Box(400, 400, 1000, 1000);
  ASSERT_TRUE(box.SetDescription(nullptr, u"Main valve"));
  Box(1500, 400, 1900, 800);  // no comment

  const POINT at = PointerTo(MVDPoint{700, 700});
  ASSERT_NE(m_tips->GetTipWindow(), nullptr);
  EXPECT_EQ(m_tips->GetTipWindow()->GetText(), u"Main valve");
  Wait(CBaloonTipWnd::kDelayMs - 1);
  EXPECT_FALSE(TipShown()) << "not before half a second";
  Wait(1);
  ASSERT_TRUE(TipShown());
  RECT shown{};
  ::GetWindowRect(m_tips->GetTipWindow()->GetSafeHwnd(), &shown);
  EXPECT_EQ(shown.left, at.x + 10);
  EXPECT_EQ(shown.top, at.y + 10);
  EXPECT_GT(shown.right - shown.left, 4) << "as wide as the text";

  // A shape without a comment, and empty space, take the tip away.
  PointerTo(MVDPoint{1700, 600});
  EXPECT_FALSE(TipShown());
  EXPECT_TRUE(m_tips->GetTipWindow()->GetText().empty());

  // Back on the shape: a press takes the shown tip away.
  PointerTo(MVDPoint{700, 700});
  Wait(CBaloonTipWnd::kDelayMs);
  ASSERT_TRUE(TipShown());
  mv::input::Press();
  mv::PumpMessages();
  EXPECT_FALSE(TipShown());
  mv::input::Release();
  mv::PumpMessages();

  // Scrolling moves the shape from under the pointer: the tip goes.
  PointerTo(MVDPoint{700, 700});
  Wait(CBaloonTipWnd::kDelayMs);
  ASSERT_TRUE(TipShown());
  m_view->ScrollBy(0, 40);
  EXPECT_FALSE(TipShown());

  // With the shape tips preference off nothing is scheduled.
  mv::SetHoverTipPreferences(false, true);
  PointerTo(MVDPoint{1700, 600});
  PointerTo(MVDPoint{650, 650});
  Wait(CBaloonTipWnd::kDelayMs);
  EXPECT_FALSE(TipShown());
}

TEST_F(HoverTips, AControlHandlesCommentShowsAtTheHandle) {
  CMVShape& box = Box(400, 400, 1000, 1000);
  ASSERT_TRUE(box.SetDescription(nullptr, u"the shape's own"));
  const int index = box.AddControlPointAt(nullptr, MVDPoint{700, 500}, 0);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(ScriptControlDot(&box, *box.GetControlPointAt(index)).SetComment(u"Drag to bend"));
  (void)m_view->SelectObject(&box);
  mv::PumpMessages();

  // The pointer a pixel off the handle: the tip stands at the handle.
  POINT handle = Device(MVDPoint{700, 500});
  ::ClientToScreen(m_view->GetSafeHwnd(), &handle);
  mv::input::MoveTo(handle.x + 1, handle.y);
  mv::PumpMessages();
  ASSERT_NE(m_tips->GetTipWindow(), nullptr);
  EXPECT_EQ(m_tips->GetTipWindow()->GetText(), u"Drag to bend");
  Wait(CBaloonTipWnd::kDelayMs);
  ASSERT_TRUE(TipShown());
  RECT shown{};
  ::GetWindowRect(m_tips->GetTipWindow()->GetSafeHwnd(), &shown);
  EXPECT_NEAR(shown.left, handle.x + 10, 1);
  EXPECT_NEAR(shown.top, handle.y + 10, 1);

  // Elsewhere on the selected shape its own comment answers; with the
  // handle tips off, the handle shows none.
  PointerTo(MVDPoint{500, 900});
  EXPECT_EQ(m_tips->GetTipWindow()->GetText(), u"the shape's own");
  mv::SetHoverTipPreferences(true, false);
  mv::input::MoveTo(handle.x, handle.y);
  mv::PumpMessages();
  EXPECT_TRUE(m_tips->GetTipWindow()->GetText().empty());
}

TEST_F(HoverTips, TheTipWrapsLongTextsAndKeepsItsWaitForTheSameText) {
  CBaloonTipWnd tip;
  ASSERT_TRUE(tip.CreateTipWindow(m_view));
  tip.ShowTip(u"short", 100, 100);
  const RECT one = tip.GetTipRect();
  EXPECT_LT(one.right, CBaloonTipWnd::kMaxLineWidth);
  std::u16string longText;
  while (longText.size() < 400) longText += u"a long tip text ";
  tip.ShowTip(longText, 100, 100);
  const RECT wrapped = tip.GetTipRect();
  EXPECT_EQ(wrapped.right, CBaloonTipWnd::kMaxLineWidth + 4);
  EXPECT_GT(wrapped.bottom, 2 * (one.bottom - 4)) << "more than one line high";

  // The pointer rests at the anchor; asking again for the same tip there
  // does not start the wait over.
  mv::input::MoveTo(100, 100);
  mv::PumpMessages();
  tip.ShowTip(u"again", 100, 100);
  Wait(300);
  tip.ShowTip(u"again", 100, 100);
  Wait(200);
  EXPECT_TRUE(::IsWindowVisible(tip.GetSafeHwnd()));

  // A pointer 5 pixels from the anchor never brings it up.
  tip.HideTip();
  tip.ShowTip(u"away", 100, 100);
  mv::input::MoveTo(105, 100);
  mv::PumpMessages();
  Wait(1000);
  EXPECT_FALSE(::IsWindowVisible(tip.GetSafeHwnd()));
}

}  // namespace
}  // namespace mv::mousetests
