// Clicks, Shift-clicks and the rubber band select; drags of the selection
// move, resize and rotate it, glue a dragged connector end; Esc and the
// loss of the mouse capture cancel a gesture without a trace.
#include <gtest/gtest.h>

#include <cmath>

#include "model/connectors/connector.h"
#include "model/geometry/line_segment.h"
#include "model/shapes/guide.h"
#include "view/input/tests/mouse_fixture.h"
#include "view/tools/mouse_operation.h"

namespace mv::mousetests {
namespace {

using MouseSelection = MouseFixture;
using EditingDrags = MouseFixture;
using CancelledGestures = MouseFixture;


TEST_F(MouseSelection, ClickSelectsShiftClickAddsAndAClickOnNothingClears) {
  CMVShape& a = Box(200, 200, 600, 600);
  CMVShape& b = Box(1000, 200, 1400, 600);
  Click(Centre(a));
  EXPECT_TRUE(IsSelected(*m_view, a));
  EXPECT_EQ(m_view->GetSelection().size(), 1u);

  Click(Centre(b));
  EXPECT_TRUE(IsSelected(*m_view, b));
  EXPECT_FALSE(IsSelected(*m_view, a)) << "a plain click replaces the selection";

  KeyDown(VK_SHIFT);
  Click(Centre(a));
  EXPECT_TRUE(IsSelected(*m_view, a));
  EXPECT_TRUE(IsSelected(*m_view, b)) << "Shift adds";
  Click(Centre(b));
  EXPECT_EQ(m_view->GetSelection().size(), 2u) << "a Shift-click on a selected shape removes nothing";
  KeyUp(VK_SHIFT);

  Click(MVDPoint{1800, 2500});
  EXPECT_TRUE(m_view->GetSelection().empty());
  EXPECT_EQ(ShapeCount(), 2);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "selecting changes nothing in the document";
}

TEST_F(MouseSelection, TheRubberBandSelectsWhatItEncloses) {
  CMVShape& inside1 = Box(300, 300, 500, 500);
  CMVShape& inside2 = Box(700, 400, 900, 600);
  CMVShape& across = Box(1000, 300, 1500, 500);  // crosses the band's edge
  Drag(MVDPoint{200, 200}, MVDPoint{1200, 800}, 4);
  EXPECT_TRUE(IsSelected(*m_view, inside1));
  EXPECT_TRUE(IsSelected(*m_view, inside2));
  EXPECT_FALSE(IsSelected(*m_view, across));

  KeyDown(VK_SHIFT);
  Drag(MVDPoint{950, 250}, MVDPoint{1600, 700}, 3);
  KeyUp(VK_SHIFT);
  EXPECT_EQ(m_view->GetSelection().size(), 3u) << "Shift keeps the previous selection";

  Drag(MVDPoint{1700, 1700}, MVDPoint{1900, 1900}, 2);
  EXPECT_TRUE(m_view->GetSelection().empty()) << "an empty band clears the selection";
}

TEST_F(EditingDrags, PressingAShapeSelectsItAndTheSameDragMovesIt) {
  CMVShape& box = Box(400, 400, 800, 700);
  const MVDRect before = Frame(box);
  const MVDPoint from = Centre(box);
  Drag(from, MVDPoint{from.x + 500, from.y + 300}, 5);
  EXPECT_TRUE(IsSelected(*m_view, box));
  const MVDRect after = Frame(box);
  EXPECT_NEAR(after.left - before.left, 500, PixelSlack());
  EXPECT_NEAR(after.top - before.top, 300, PixelSlack());
  EXPECT_NEAR(after.right - after.left, before.right - before.left, 1e-6) << "a move keeps the size";

  (void)m_view->DeselectAll();
  ASSERT_TRUE(Model().Undo());
  EXPECT_NEAR(Frame(box).left, before.left, 1e-6);
  EXPECT_NEAR(Frame(box).top, before.top, 1e-6);
}

TEST_F(EditingDrags, ShiftHoldsAMoveToTheDominantAxis) {
  CMVShape& box = Box(400, 400, 800, 700);
  Click(Centre(box));
  const MVDRect before = Frame(box);
  const MVDPoint from = Centre(box);
  KeyDown(VK_SHIFT);
  Press(from);
  MoveTo(MVDPoint{from.x + 100, from.y + 300});  // mostly down
  EXPECT_NEAR(Frame(box).left, before.left, 1e-6);
  EXPECT_NEAR(Frame(box).top - before.top, 300, PixelSlack());
  MoveTo(MVDPoint{from.x + 500, from.y + 200});  // now mostly across: back onto the other axis
  Release(MVDPoint{from.x + 500, from.y + 200});
  KeyUp(VK_SHIFT);
  EXPECT_NEAR(Frame(box).left - before.left, 500, PixelSlack());
  EXPECT_NEAR(Frame(box).top, before.top, 1e-6);
}

TEST_F(EditingDrags, AMoveSnapsTheShapeToTheGridWhenSnappingIsOn) {
  Model().SetSnapFlags(CMVDocument::kSnapOn | CMVDocument::kSnapGrid);
  Model().SetSnapSensitivity(10);
  CMVShape& box = Box(413, 427, 813, 727);
  const MVDPoint from = Centre(box);
  Drag(from, MVDPoint{from.x + 333, from.y + 211}, 5);
  const MVDRect after = Frame(box);
  const double stepX = m_view->GetGridStepX(), stepY = m_view->GetGridStepY();
  const MVDPoint first = m_view->GetGridFirstLine();
  // Some corner, edge middle or the centre of the frame lies on a grid line
  // on each axis.
  const auto onGrid = [](double v, double origin, double step) {
    const double k = (v - origin) / step;
    return std::fabs(k - std::round(k)) * step < 1e-6;
  };
  const double xs[] = {after.left, (after.left + after.right) / 2, after.right};
  const double ys[] = {after.top, (after.top + after.bottom) / 2, after.bottom};
  EXPECT_TRUE(std::any_of(std::begin(xs), std::end(xs), [&](double x) { return onGrid(x, first.x, stepX); }))
      << after.left << " with a step of " << stepX;
  EXPECT_TRUE(std::any_of(std::begin(ys), std::end(ys), [&](double y) { return onGrid(y, first.y, stepY); }))
      << after.top << " with a step of " << stepY;
  EXPECT_NEAR(after.left - 413, 333, stepX) << "near where the pointer took it";
}

TEST_F(EditingDrags, ASizingHandleResizesAndTheOppositeSideStays) {
  m_view->SetToolMode(kToolRectangle);
  Drag(MVDPoint{400, 400}, MVDPoint{800, 700}, 3);
  m_view->SetToolMode(kToolSelect);
  ASSERT_EQ(ShapeCount(), 1);
  CMVPaint& box = *TopShape();
  const double width = box.GetWidth(), height = box.GetHeight();

  // A side handle moves its side only.
  const MVDPoint oppositeSide = HandlePoint(box, 7);
  const MVDPoint side = HandlePoint(box, 3);
  Drag(side, MVDPoint{side.x + 200, side.y}, 4);
  EXPECT_NEAR(box.GetWidth(), width + 200, PixelSlack());
  EXPECT_NEAR(box.GetHeight(), height, 1e-6);
  EXPECT_NEAR(HandlePoint(box, 7).x, oppositeSide.x, 1e-6);
  EXPECT_NEAR(HandlePoint(box, 7).y, oppositeSide.y, 1e-6);

  // A corner keeps the proportions, about the opposite corner.
  const double ratio = box.GetWidth() / box.GetHeight();
  const MVDPoint oppositeCorner = HandlePoint(box, 0);
  const MVDPoint corner = HandlePoint(box, 4);
  Drag(corner, MVDPoint{corner.x + 300, corner.y + 300}, 4);
  EXPECT_NEAR(box.GetWidth() / box.GetHeight(), ratio, 1e-6);
  EXPECT_GT(box.GetWidth(), width + 300);
  EXPECT_NEAR(HandlePoint(box, 0).x, oppositeCorner.x, 1e-6);
  EXPECT_NEAR(HandlePoint(box, 0).y, oppositeCorner.y, 1e-6);

  (void)m_view->DeselectAll();
  ASSERT_TRUE(Model().Undo());
  ASSERT_TRUE(Model().Undo());
  EXPECT_NEAR(box.GetWidth(), width, 1e-6);
  EXPECT_NEAR(box.GetHeight(), height, 1e-6);
  EXPECT_NEAR(HandlePoint(box, 7).x, oppositeSide.x, 1e-6);
}

// Both halves of a drawn ellipse are arcs of the ellipse inscribed in its
// frame, after drawing and after a resize to another aspect.
TEST_F(EditingDrags, AnEllipseStaysInscribedInItsFrameWhenResized) {
  m_view->SetToolMode(kToolEllipse);
  Drag(MVDPoint{400, 400}, MVDPoint{1000, 700}, 3);
  m_view->SetToolMode(kToolSelect);
  ASSERT_EQ(ShapeCount(), 1);
  auto* shape = dynamic_cast<CMVShape*>(TopShape());
  ASSERT_NE(shape, nullptr);
  const auto expectInscribed = [&](const char* when) {
    SCOPED_TRACE(when);
    const CMVGeometrySection& section = *shape->GetSection(0);
    ASSERT_EQ(section.GetSegmentCount(), 3);
    for (int r = 1; r < 3; ++r) {
      auto* arc = section.GetSegment(r)->AsLineSegment();
      ASSERT_NE(arc, nullptr);
      MVDPoint centre;
      double rx = 0, ry = 0, start = 0, sweep = 0;
      ASSERT_TRUE(arc->GetEllipticArc(&centre, &rx, &ry, &start, &sweep, nullptr));
      EXPECT_NEAR(centre.x, shape->GetWidth() / 2, 1e-6);
      EXPECT_NEAR(centre.y, shape->GetHeight() / 2, 1e-6);
      EXPECT_NEAR(std::fabs(rx), shape->GetWidth() / 2, 1e-6);
      EXPECT_NEAR(std::fabs(ry), shape->GetHeight() / 2, 1e-6);
    }
  };
  expectInscribed("drawn");
  const MVDPoint side = HandlePoint(*shape, 3);
  Drag(side, MVDPoint{side.x + 500, side.y}, 4);
  expectInscribed("widened");
  (void)m_view->DeselectAll();
  ASSERT_TRUE(Model().Undo());
  expectInscribed("undone");
}

TEST_F(EditingDrags, TheRotationHandleTurnsTheShapeInSnapSteps) {
  CMVShape& box = Box(600, 600, 1000, 1000);
  m_view->SetToolMode(kToolRotate);
  Click(Centre(box));
  ASSERT_TRUE(IsSelected(*m_view, box));
  // The rotation handle: the first handle point the rotation set reports
  // as one.
  MVDPoint handle;
  bool found = false;
  for (int k = 0; k < 8 && !found; ++k) {
    mv::HandleHit hit;
    const MVDPoint at = HandlePoint(box, k);
    if (box.HitTestHandles(m_view->GetTool().m_handleExtent, at, 1, hit) != nullptr && hit.kind == 256) {
      handle = at;
      found = true;
    }
  }
  ASSERT_TRUE(found) << "the rotate tool shows rotation handles";
  const MVDPoint pin = box.GetPinWorld();
  // A quarter turn about the pin, walked along the circle.
  const double radius = std::hypot(handle.x - pin.x, handle.y - pin.y);
  const double start = std::atan2(handle.y - pin.y, handle.x - pin.x);
  Press(handle);
  for (int i = 1; i <= 9; ++i) {
    const double a = start + kPi / 2 * i / 9;
    MoveTo(MVDPoint{pin.x + radius * std::cos(a), pin.y + radius * std::sin(a)});
  }
  Release(MVDPoint{pin.x + radius * std::cos(start + kPi / 2), pin.y + radius * std::sin(start + kPi / 2)});
  const double turned = std::fabs(std::remainder(box.GetAngle(), 2 * kPi));
  EXPECT_NEAR(turned, kPi / 2, 2 * kPi / 180);
  // The arm is long on the screen: the step is fine but the angle is a
  // multiple of it.
  const double degrees = turned * 180 / kPi;
  EXPECT_NEAR(degrees * 10, std::round(degrees * 10), 1e-3);
  (void)m_view->DeselectAll();
  ASSERT_TRUE(Model().Undo());
  EXPECT_NEAR(box.GetAngle(), 0, 1e-9);
}

TEST_F(EditingDrags, TheFirstRotationStepPutsAnOddAngleOnTheStepGrid) {
  // The shape stands at 7 degrees; the arm is about 100 pixels, so the
  // rotation snaps in steps of 5 degrees and 7 becomes a multiple of 5.
  ASSERT_TRUE(m_view->SetZoom(1.0));
  CMVShape& box = Box(600, 600, 1000, 1000);
  ASSERT_TRUE(box.RotateToNoUndo(7 * kPi / 180));
  m_view->SetToolMode(kToolRotate);
  Click(Centre(box));
  MVDPoint handle;
  bool found = false;
  for (int k = 0; k < 8 && !found; ++k) {
    mv::HandleHit hit;
    const MVDPoint at = HandlePoint(box, k);
    if (box.HitTestHandles(m_view->GetTool().m_handleExtent, at, 1, hit) != nullptr && hit.kind == 256) {
      handle = at;
      found = true;
    }
  }
  ASSERT_TRUE(found);
  const MVDPoint pin = box.GetPinWorld();
  const double arm = std::hypot(m_view->GetTool().DocToDeviceX(handle.x - pin.x),
                                m_view->GetTool().DocToDeviceY(handle.y - pin.y));
  ASSERT_GT(arm, 75) << "zoom the fixture so that the arm gives 5-degree steps";
  ASSERT_LT(arm, 150);
  const double radius = std::hypot(handle.x - pin.x, handle.y - pin.y);
  const double start = std::atan2(handle.y - pin.y, handle.x - pin.x);
  Press(handle);
  for (int i = 1; i <= 5; ++i) {
    const double a = start + 0.4 * i / 5;
    MoveTo(MVDPoint{pin.x + radius * std::cos(a), pin.y + radius * std::sin(a)});
  }
  Release(MVDPoint{pin.x + radius * std::cos(start + 0.4), pin.y + radius * std::sin(start + 0.4)});
  const double degrees = std::remainder(box.GetAngle(), 2 * kPi) * 180 / kPi;
  EXPECT_NEAR(degrees / 5, std::round(degrees / 5), 1e-6) << degrees << " degrees";
  EXPECT_GT(std::fabs(degrees - 7), 10) << "it turned with the pointer";
}

TEST_F(EditingDrags, AConnectorEndDroppedOnAConnectionPointGlues) {
  CMVShape& target = Box(1200, 600, 1600, 1000);
  const MVDPoint point{1200, 800};
  ASSERT_GE(target.AddConnectionPointAt(nullptr, point, -1), 0);
  m_view->SetToolMode(kToolDirectConnector);
  Drag(MVDPoint{300, 300}, MVDPoint{600, 500}, 3);
  ASSERT_EQ(ShapeCount(), 2);
  CMVPlaceObject* connector = TopShape();
  ASSERT_TRUE(connector->IsOneDimensional());

  // The end handle of the selected connector, dragged onto the point.
  m_view->SetToolMode(kToolSelect);
  Drag(connector->GetEndPoint(), MVDPoint{point.x + 10, point.y + 5}, 4);
  EXPECT_NEAR(connector->GetEndPoint().x, point.x, 1e-6) << "the end sits on the connection point";
  EXPECT_NEAR(connector->GetEndPoint().y, point.y, 1e-6);
  const CMVConnectCells* cells = connector->GetConnectCellsIfAny();
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(cells->objEnd.GetLong(), static_cast<std::int32_t>(target.GetObjectIdValue()));

  // Glued: the end follows the shape.
  Model().BeginChange(false);
  target.MoveBy(MVDPoint{0, 300}, nullptr);
  (void)Model().EndChange(false);
  EXPECT_NEAR(connector->GetEndPoint().y, point.y + 300, 1e-6);
}

TEST_F(EditingDrags, AControlPointFollowsThePointerAndUndoPutsItBack) {
  CMVShape& box = Box(400, 400, 800, 700);
  Model().BeginChange(false);
  ASSERT_GE(box.AddControlPointAt(nullptr, MVDPoint{600, 500}, -1), 0);
  (void)Model().EndChange(false);
  MVDPoint before;
  ASSERT_TRUE(box.GetControlPointPosition(0, before));
  Click(Centre(box));
  Hover(before);
  ASSERT_EQ(m_view->m_hitCurrent.handle.flags, CMVPaint::kPartControl) << "the control point is under the pointer";
  Drag(before, MVDPoint{before.x + 150, before.y + 100}, 4);
  MVDPoint after;
  ASSERT_TRUE(box.GetControlPointPosition(0, after));
  EXPECT_NEAR(after.x - before.x, 150, PixelSlack());
  EXPECT_NEAR(after.y - before.y, 100, PixelSlack());
  EXPECT_NEAR(Frame(box).left, 400, 1e-6) << "the shape itself stays";
  EXPECT_EQ(box.GetDragKind(), -1);
  (void)m_view->DeselectAll();
  ASSERT_TRUE(Model().Undo());
  ASSERT_TRUE(box.GetControlPointPosition(0, after));
  EXPECT_NEAR(after.x, before.x, 1e-6);
}

TEST_F(EditingDrags, AShapeDroppedNearAGuideGluesToIt) {
  Model().SetSnapFlags(CMVDocument::kGlueToGuides);
  Model().SetSnapSensitivity(10);
  CMVGuide& guide = AddGuide(0, 900, 0);
  m_view->SetToolMode(kToolRectangle);
  Drag(MVDPoint{400, 400}, MVDPoint{800, 880}, 3);
  ASSERT_EQ(ShapeCount(), 1);
  CMVPaint& box = *TopShape();
  EXPECT_EQ(box.GetGuideIdY(), static_cast<std::int32_t>(guide.GetObjectIdValue()));
  const auto onGuide = [&box](double y) {
    for (int k = 0; k < 8; ++k)
      if (std::fabs(HandlePoint(box, k).y - y) < 1e-6) return true;
    return false;
  };
  EXPECT_TRUE(onGuide(900)) << "pulled onto the guide";

  // Glued: the shape follows the guide.
  Model().BeginChange(false);
  guide.MoveBy(MVDPoint{0, 200}, nullptr);
  (void)Model().EndChange(false);
  EXPECT_TRUE(onGuide(1100));
}

TEST_F(CancelledGestures, EscAndTheLossOfTheCaptureLeaveTheDocumentAsItWas) {
  CMVShape& box = Box(400, 400, 800, 700);
  const MVDRect before = Frame(box);
  struct Case {
    const char* name;
    int tool;
    MVDPoint from;
    bool esc;  // else another window takes the capture
    bool ctrl = false;  // a copying move
  };
  const MVDPoint centre = Centre(box);
  const Case cases[] = {
      {"move, Esc", kToolSelect, centre, true},
      {"move, capture lost", kToolSelect, centre, false},
      {"rectangle, Esc", kToolRectangle, MVDPoint{1200, 1200}, true},
      {"rectangle, capture lost", kToolRectangle, MVDPoint{1200, 1200}, false},
      {"copying move, Esc", kToolSelect, centre, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_view->SetToolMode(c.tool);
    (void)m_view->DeselectAll();
    if (c.ctrl) KeyDown(VK_CONTROL);
    Press(c.from);
    MoveTo(MVDPoint{c.from.x + 200, c.from.y + 150});
    MoveTo(MVDPoint{c.from.x + 400, c.from.y + 300});
    ASSERT_NE(m_view->GetMouseOperation(), mv::mouse_op::kIdle);
    if (c.esc) {
      ::SendMessage(m_view->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    } else {
      (void)::SetCapture(m_host.GetSafeHwnd());
      (void)::ReleaseCapture();
    }
    EXPECT_EQ(m_view->GetMouseOperation(), mv::mouse_op::kIdle);
    EXPECT_NE(::GetCapture(), m_view->GetSafeHwnd());
    Release(MVDPoint{c.from.x + 400, c.from.y + 300});
    if (c.ctrl) KeyUp(VK_CONTROL);
    EXPECT_EQ(ShapeCount(), 1) << "no shape was drawn or copied";
    EXPECT_NEAR(Frame(box).left, before.left, 1e-6) << "the box did not move";
    EXPECT_NEAR(Frame(box).top, before.top, 1e-6);
    EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "nothing to undo";
    EXPECT_FALSE(Model().IsModified());
  }
}

// A shape selected at the press may go while the gesture runs (a script
// or another window deletes it): a cancel selects again only the shapes
// that still exist once the gesture's own edits are taken back. The
// gestures here leave the selection as it was at the press: a Shift
// rubber band, and a rectangle being drawn.
TEST_F(CancelledGestures, ACancelSelectsAgainOnlyShapesThatStillExist) {
  struct Case {
    const char* name;
    int tool;
    bool recorded;  // the deletion joins the gesture's undo group, which the cancel takes back
    bool esc;       // else another window takes the capture (Esc does not end a band)
  } const cases[] = {
      {"band, deleted for good, capture lost", kToolSelect, false, false},
      {"rectangle, deleted for good, Esc", kToolRectangle, false, true},
      {"rectangle, deleted for good, capture lost", kToolRectangle, false, false},
      {"band, deleted within the gesture's change", kToolSelect, true, false},
      {"rectangle, deleted within the gesture's change, Esc", kToolRectangle, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (ShapeCount() > 0) ASSERT_TRUE(Model().RemoveObjectFrom(*Page().GetPaintAt(0), Page(), nullptr));
    CMVShape& kept = Box(400, 400, 800, 700);
    CMVShape& gone = Box(1200, 400, 1600, 700);
    const std::int32_t goneId = static_cast<std::int32_t>(gone.GetObjectIdValue());
    m_view->SetToolMode(kToolSelect);
    Click(Centre(kept));
    KeyDown(VK_SHIFT);
    Click(Centre(gone));
    if (c.tool != kToolSelect) KeyUp(VK_SHIFT);
    ASSERT_EQ(m_view->GetSelection().size(), 2u);

    m_view->SetToolMode(c.tool);
    const MVDPoint from{1800, 2500}, to{1950, 2650};
    Press(from);
    MoveTo(to);
    ASSERT_NE(m_view->GetMouseOperation(), mv::mouse_op::kIdle);
    ASSERT_TRUE(Model().RemoveObjectFrom(gone, Page(), c.recorded ? Model().GetRecordingUndo() : nullptr));
    if (c.esc) {
      ::SendMessage(m_view->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    } else {
      (void)::SetCapture(m_host.GetSafeHwnd());
      (void)::ReleaseCapture();
    }
    EXPECT_EQ(m_view->GetMouseOperation(), mv::mouse_op::kIdle);
    Release(to);
    if (c.tool == kToolSelect) KeyUp(VK_SHIFT);
    mv::PumpMessages();

    EXPECT_EQ(ShapeCount(), c.recorded ? 2 : 1) << "nothing drawn";
    EXPECT_TRUE(IsSelected(*m_view, kept));
    CMVSIOwner* back = Model().FindObjectById(goneId);
    EXPECT_EQ(back != nullptr, c.recorded) << "the cancel takes back only its own edits";
    EXPECT_EQ(m_view->GetSelection().size(), c.recorded ? 2u : 1u);
    for (const SelectionEntry& entry : m_view->GetSelection())
      EXPECT_TRUE(entry.shape == &kept || (back != nullptr && entry.shape == back->AsCommonObj()));
  }
}

}  // namespace
}  // namespace mv::mousetests
