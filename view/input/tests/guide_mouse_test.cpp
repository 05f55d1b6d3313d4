// Guides under the mouse: a press selects and drags one, shapes glued to it
// follow, the rubber band takes guides it crosses, and a guide pulled out of
// a ruler follows the pointer until the release.
#include <gtest/gtest.h>

#include <cmath>

#include "view/input/hit_test_cursor.h"
#include "view/input/tests/mouse_fixture.h"
#include "view/tools/mouse_operation.h"

namespace mv::mousetests {
namespace {

using GuideMouse = MouseFixture;

TEST_F(GuideMouse, APressDragsAGuideAndTheShapesGluedToItFollow) {
  Model().SetSnapFlags(CMVDocument::kGlueToGuides);
  Model().SetSnapSensitivity(10);
  CMVGuide& guide = AddGuide(0, 900, 0);
  m_view->SetToolMode(kToolRectangle);
  Drag(MVDPoint{400, 400}, MVDPoint{800, 890}, 3);
  ASSERT_EQ(ShapeCount(), 1);
  CMVPaint& box = *TopShape();
  ASSERT_EQ(box.GetGuideIdY(), static_cast<std::int32_t>(guide.GetObjectIdValue()));
  const double bottom = Frame(box).bottom;

  m_view->SetToolMode(kToolSelect);
  (void)m_view->DeselectAll();
  Hover(MVDPoint{1600, 900});
  EXPECT_EQ(m_view->m_hitCurrent.hitKind, 3);
  EXPECT_EQ(m_view->m_hitCurrent.guide, &guide);
  EXPECT_EQ(m_view->m_currentCursor, cursors::kHorizontalGuide);

  Drag(MVDPoint{1600, 900}, MVDPoint{1600, 1300}, 4);
  EXPECT_TRUE(IsSelected(*m_view, guide)) << "the press selected the guide";
  EXPECT_NEAR(guide.GetPinY(), 1300, PixelSlack());
  EXPECT_NEAR(Frame(box).bottom - bottom, guide.GetPinY() - 900, 1e-6) << "the glued box moved with the guide";
  EXPECT_EQ(guide.GetDragKind(), -1);

  (void)m_view->DeselectAll();
  ASSERT_TRUE(Model().Undo());
  EXPECT_NEAR(guide.GetPinY(), 900, 1e-6) << "one undo puts the guide back";
  EXPECT_NEAR(Frame(box).bottom, bottom, 1e-6);
}

TEST_F(GuideMouse, GuidesOutrankShapesButNotTheirHandles) {
  CMVShape& box = Box(400, 400, 800, 800);
  CMVGuide& upright = AddGuide(600, 0, 1.57079632675);
  Hover(MVDPoint{600, 500});
  EXPECT_EQ(m_view->m_hitCurrent.guide, &upright) << "the guide over the box";
  EXPECT_EQ(m_view->m_currentCursor, cursors::kVerticalGuide);
  Click(MVDPoint{700, 700});
  ASSERT_TRUE(IsSelected(*m_view, box));
  Hover(HandlePoint(box, 1));  // top middle, on the guide
  EXPECT_EQ(m_view->m_hitCurrent.hitKind, 4) << "the box's sizing handle";
  EXPECT_EQ(m_view->m_hitCurrent.guide, nullptr);

  // With Shift, a press on an unselected guide adds it.
  KeyDown(VK_SHIFT);
  Click(MVDPoint{600, 1500});
  KeyUp(VK_SHIFT);
  EXPECT_TRUE(IsSelected(*m_view, box));
  EXPECT_TRUE(IsSelected(*m_view, upright));
}

TEST_F(GuideMouse, TheRubberBandSelectsTheGuidesItCrosses) {
  CMVGuide& level = AddGuide(0, 1000, 0);
  CMVGuide& upright = AddGuide(1500, 0, 1.57079632675);
  CMVGuide& outside = AddGuide(0, 2500, 0);
  CMVShape& box = Box(1300, 850, 1400, 950);
  Drag(MVDPoint{1200, 800}, MVDPoint{1800, 1200}, 3);
  EXPECT_TRUE(IsSelected(*m_view, level));
  EXPECT_TRUE(IsSelected(*m_view, upright));
  EXPECT_TRUE(IsSelected(*m_view, box));
  EXPECT_FALSE(IsSelected(*m_view, outside));
  EXPECT_EQ(m_view->GetSelection().size(), 3u);
}

TEST_F(GuideMouse, HiddenGuidesAreNeitherDrawnNorHit) {
  CMVGuide& level = AddGuide(0, 1500, 0);
  const POINT on = Device(MVDPoint{1000, 1500});
  const auto drawn = [&] {
    m_view->RedrawAll();
    mv::PumpMessages();
    POINT screen = on;
    ::ClientToScreen(m_view->GetSafeHwnd(), &screen);
    return mv::ScreenPixel(screen.x, screen.y) == RGB(0, 200, 255);
  };
  EXPECT_TRUE(drawn()) << "a shown guide crosses the page in its colour";
  Hover(MVDPoint{1000, 1500});
  EXPECT_EQ(m_view->m_hitCurrent.guide, &level);

  m_view->DisplayOptions().viewOptionFlags &= ~kViewGuides;
  EXPECT_FALSE(drawn());
  Hover(MVDPoint{1000, 1500});
  EXPECT_EQ(m_view->m_hitCurrent.guide, nullptr);
  Drag(MVDPoint{900, 1400}, MVDPoint{1100, 1600}, 2);
  EXPECT_FALSE(IsSelected(*m_view, level)) << "the band passes over a hidden guide";
}

TEST_F(GuideMouse, AGuidePulledOutOfARulerFollowsThePointer) {
  CMVMouseInput& mouse = *m_view->FindExtension<CMVMouseInput>();
  const POINT start = Device(MVDPoint{700, 300});
  EXPECT_FALSE(mouse.CreateGuideFromRuler(start.x, start.y, false)) << "guides hidden: nothing is made";
  EXPECT_EQ(Page().GetServiceCount(), 0);

  m_view->DisplayOptions().viewOptionFlags |= kViewGuides;
  ASSERT_TRUE(mouse.CreateGuideFromRuler(start.x, start.y, false));
  ASSERT_EQ(Page().GetServiceCount(), 1);
  CMVServiceObj& guide = *Page().GetServiceAt(0)->AsServiceObj();
  EXPECT_DOUBLE_EQ(guide.GetAngle(), 1.57079632675) << "pulled from the vertical ruler: upright";
  EXPECT_TRUE(IsSelected(*m_view, guide));
  EXPECT_EQ(m_view->GetMouseOperation(), mouse_op::kMove);
  EXPECT_EQ(::GetCapture(), m_view->GetSafeHwnd());
  MoveTo(MVDPoint{900, 400});
  MoveTo(MVDPoint{1100, 500});
  Release(MVDPoint{1100, 500});
  EXPECT_NEAR(guide.GetPinX(), 1100, PixelSlack());
  EXPECT_EQ(guide.GetDragKind(), -1);
  EXPECT_EQ(m_view->GetMouseOperation(), mouse_op::kIdle);
  EXPECT_NE(::GetCapture(), m_view->GetSafeHwnd());

  const POINT level = Device(MVDPoint{300, 1700});
  ASSERT_TRUE(mouse.CreateGuideFromRuler(level.x, level.y, true));
  Release(MVDPoint{300, 1700});
  ASSERT_EQ(Page().GetServiceCount(), 2);
  EXPECT_EQ(Page().GetServiceAt(1)->AsServiceObj()->GetAngle(), 0.0);
  EXPECT_NEAR(Page().GetServiceAt(1)->AsServiceObj()->GetPinY(), 1700, PixelSlack());

  // Each pull is one step: undo takes the guide away, redo brings it back.
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(Page().GetServiceCount(), 1);
  ASSERT_TRUE(Model().Redo());
  EXPECT_EQ(Page().GetServiceCount(), 2);
}


TEST_F(GuideMouse, AGuideDroppedAboveTheViewLeavesThePageUnlessAFormulaReadsIt) {
  Model().SetSnapFlags(CMVDocument::kGlueToGuides);
  Model().SetSnapSensitivity(10);
  (void)AddGuide(0, 900, 0);
  CMVGuide& held = AddGuide(0, 1500, 0);
  CMVGuide& upright = AddGuide(1200, 0, 1.57079632675);
  m_view->SetToolMode(kToolRectangle);
  Drag(MVDPoint{400, 1100}, MVDPoint{800, 1490}, 3);
  ASSERT_EQ(TopShape()->GetGuideIdY(), static_cast<std::int32_t>(held.GetObjectIdValue()));
  m_view->SetToolMode(kToolSelect);
  (void)m_view->DeselectAll();
  const HWND view = m_view->GetSafeHwnd();
  // Pressed on the guide, moved up past the top of the view and let go there.
  const auto dropAbove = [&](MVDPoint on) {
    Hover(on);
    Press(on);
    MoveTo(MVDPoint{on.x + 10, on.y - 100});
    const POINT above{Device(on).x, -9};
    ::SendMessage(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(above.x, static_cast<WORD>(above.y)));
    ::SendMessage(view, WM_LBUTTONUP, 0, MAKELPARAM(above.x, static_cast<WORD>(above.y)));
  };
  const int before = Page().GetServiceCount();
  dropAbove(MVDPoint{1600, 900});
  EXPECT_EQ(Page().GetServiceCount(), before - 1) << "the free level guide is gone";
  EXPECT_TRUE(m_view->GetSelection().empty());
  dropAbove(MVDPoint{1600, 1500});
  EXPECT_EQ(Page().GetServiceCount(), before - 1) << "a shape's formula reads the held guide";
  dropAbove(MVDPoint{1200, 2000});
  EXPECT_EQ(Page().GetServiceCount(), before - 1) << "an upright guide is not the top ruler's";
  EXPECT_NE(upright.GetDragKind(), 0);

  // Undo of the drop brings the free guide back where it was.
  while (Page().GetServiceCount() < before && Model().Undo()) {
  }
  ASSERT_EQ(Page().GetServiceCount(), before);
  bool found = false;
  for (int i = 0; i < Page().GetServiceCount(); ++i)
    if (Page().GetServiceAt(i)->AsServiceObj()->GetPinY() == 900) found = true;
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace mv::mousetests
