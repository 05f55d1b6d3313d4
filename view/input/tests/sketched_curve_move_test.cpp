// A sketched curve keeps the points it was sketched through, in page
// coordinates, with it: a later sketch goes on from them. A drag by the
// mouse and a held arrow key move them as far as the curve, and undoing
// either puts them back where they were, redoing it where it left them.
#include <gtest/gtest.h>

#include "model/connectors/mv_group.h"
#include "view/input/tests/mouse_fixture.h"
#include "view/input/tests/sketched_curve.h"

namespace mv::mousetests {
namespace {

class SketchedCurveMove : public MouseFixture {
 protected:
  // `box` dragged, then a held key, then undo and redo: the points of the
  // selected `curve` lie as far from where they were sketched as its pin
  // from its first place.
  void ExpectPointsFollowTheirPin(CMVShape& curve, CMVShape& box) {
    const MVDPoint pin = curve.GetPinWorld();
    const auto expectPointsWithPin = [&](const char* when) {
      const MVDPoint now = curve.GetPinWorld();
      mv::testing::ExpectSketchedPointsMovedBy(curve, {now.x - pin.x, now.y - pin.y}, when);
    };

    const MVDPoint from = Centre(box);
    Drag(from, MVDPoint{from.x + 400, from.y + 200});
    const MVDPoint dragged = curve.GetPinWorld();
    ASSERT_GT(dragged.x, pin.x + 100) << "the drag moved the curve";
    expectPointsWithPin("after the drag");

    ::SetFocus(m_view->GetSafeHwnd());
    KeyDown(VK_RIGHT);
    KeyDown(VK_RIGHT);
    KeyUp(VK_RIGHT);
    ASSERT_GT(curve.GetPinWorld().x, dragged.x) << "the keys moved the curve";
    expectPointsWithPin("after the held key");

    ASSERT_TRUE(Model().Undo());
    EXPECT_NEAR(curve.GetPinWorld().x, dragged.x, 1e-6);
    expectPointsWithPin("the key's steps undone");
    ASSERT_TRUE(Model().Undo());
    EXPECT_NEAR(curve.GetPinWorld().x, pin.x, 1e-6);
    expectPointsWithPin("the drag undone");
    ASSERT_TRUE(Model().Redo());
    EXPECT_NEAR(curve.GetPinWorld().x, dragged.x, 1e-6);
    expectPointsWithPin("the drag redone");
  }
};

// The curve moves with a box selected beside it, the box dragged.
TEST_F(SketchedCurveMove, ItsSketchedPointsFollowDragsAndKeysAndTheirUndo) {
  CMVShape& curve = mv::testing::AddSketchedCurve(Model(), Page());
  CMVShape& box = Box(2500, 1000, 2900, 1300);
  Model().RecalculateAll();
  Model().GetUndoManager().Clear();
  ASSERT_TRUE(curve.IsSketchedSpline());
  m_view->ClickSelect(&curve, true);
  m_view->ClickSelect(&box, false);
  ExpectPointsFollowTheirPin(curve, box);
}

// Grouped with the box, the curve moves with the group, dragged by the box.
TEST_F(SketchedCurveMove, InAGroupItsSketchedPointsFollowTheGroup) {
  CMVShape& curve = mv::testing::AddSketchedCurve(Model(), Page());
  CMVShape& box = Box(2500, 1000, 2900, 1300);
  Model().RecalculateAll();
  CMVGroup* group = Model().GroupObjects({&curve, &box}, nullptr);
  ASSERT_NE(group, nullptr);
  Model().RecalculateAll();
  Model().GetUndoManager().Clear();
  m_view->ClickSelect(group, true);
  ExpectPointsFollowTheirPin(curve, box);
}

}  // namespace
}  // namespace mv::mousetests
