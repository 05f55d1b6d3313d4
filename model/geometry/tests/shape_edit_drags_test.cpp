// Mouse edits of shape geometry: path continuation, the line-end drag, the
// dragged-row flags and the sketched spline's creation points.
#include <cmath>

#include "core/dc/mv_tool.h"
#include "model/geometry/tests/shape_ops_support.h"

namespace {

using namespace mv::testing;

class EditDrags : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InstallFormulas(); }
  OpsPage page;
};

MVGeometryHandle EndHit(int section, bool atBegin) {
  MVGeometryHandle hit;
  hit.kind = MVGeometryHandle::kVertex | (atBegin ? CMVGeometrySection::kOpenBegin : CMVGeometrySection::kOpenEnd);
  hit.key1 = section;
  return hit;
}

TEST_F(EditDrags, ContinuingAPathRefitsTheFrame) {
  auto shape = NewShape(page, {100, 100}, 100, 50);
  Polyline(*shape, 0, {{0, 0}, {100, 0}, {100, 50}});
  ASSERT_EQ(shape->BeginVertexDrag(EndHit(0, false)), 1);
  EXPECT_TRUE(CMVShape::IsRowEdited(*shape->GetSection(0)->GetLastSegment()));
  const MVDPoint handle{1, 1};
  EXPECT_EQ(shape->VertexDragStep({50, 0}, &handle), 0);
  EXPECT_EQ(shape->GetWidth(), 100) << "a step with a handle offset does nothing";

  (void)shape->VertexDragStep({50, 30}, nullptr);
  EXPECT_TRUE(SamePoints(*shape->GetSection(0), {{0, 0}, {100, 0}, {150, 80}}));
  EXPECT_EQ(shape->GetWidth(), 150);
  EXPECT_EQ(shape->GetHeight(), 80);
  EXPECT_GE(shape->GetExtentRect().right, 150) << "the step's box becomes the extent";
  // The path stays where it was on the page.
  const MVDPoint start = shape->LocalToWorld(MVDPoint{0, 0});
  EXPECT_DOUBLE_EQ(start.x, 100);
  EXPECT_DOUBLE_EQ(start.y, 100);

  // Dragging the begin vertex left moves the frame's origin with it.
  ASSERT_EQ(shape->BeginVertexDrag(EndHit(0, true)), 1);
  EXPECT_TRUE(CMVShape::IsRowEdited(*shape->GetSection(0)->GetSegment(0)));
  EXPECT_TRUE(CMVShape::IsRowEdited(*shape->GetSection(0)->GetSegment(1)));
  (void)shape->VertexDragStep({-20, 0}, nullptr);
  EXPECT_EQ(shape->GetWidth(), 170);
  const MVDPoint moved = shape->LocalToWorld(shape->GetSection(0)->GetSegment(0)->GetEndPoint());
  EXPECT_DOUBLE_EQ(moved.x, 80);
  shape->ClearEditedFlags();
  EXPECT_FALSE(CMVShape::IsRowEdited(*shape->GetSection(0)->GetSegment(1)));
}

TEST_F(EditDrags, LockCalcWHKeepsTheFrame) {
  auto shape = NewShape(page, {100, 100}, 100, 50);
  Polyline(*shape, 0, {{0, 0}, {100, 0}, {100, 50}});
  shape->EditProtection().lockCalcWH.SetBool(true);
  const double pinX = shape->GetPinX(), pinY = shape->GetPinY();
  ASSERT_EQ(shape->BeginVertexDrag(EndHit(0, false)), 1);
  (void)shape->VertexDragStep({50, 30}, nullptr);
  EXPECT_TRUE(SamePoints(*shape->GetSection(0), {{0, 0}, {100, 0}, {150, 80}}));
  EXPECT_EQ(shape->GetWidth(), 100);
  EXPECT_EQ(shape->GetHeight(), 50);
  EXPECT_EQ(shape->GetPinX(), pinX);
  EXPECT_EQ(shape->GetPinY(), pinY);
}

TEST_F(EditDrags, LineEndFollowsThePointer) {
  auto shape = CMVShape::CreateAtPoint(&page, 1, 0, 0);
  shape->MakeLine({0, 0}, {100, 0});
  ASSERT_EQ(shape->BeginLineEnd(nullptr, {60, 80}), 1);
  EXPECT_DOUBLE_EQ(shape->GetWidth(), 100);
  EXPECT_TRUE(CMVShape::IsRowEdited(*shape->GetSection(0)->GetSegment(1)));
  (void)shape->LineEndStep({-40, 80});
  const CMVEndPointCells& ends = *shape->GetEndPointCells();
  EXPECT_DOUBLE_EQ(ends.endX.GetDouble(), 60);
  EXPECT_DOUBLE_EQ(ends.endY.GetDouble(), 80);
  EXPECT_EQ(shape->EndLineEnd(), 1);
  EXPECT_FALSE(CMVShape::IsRowEdited(*shape->GetSection(0)->GetSegment(1)));
}

TEST_F(EditDrags, DraggedRowFlags) {
  struct Case {
    const char* name;
    bool closed;
    double rounding;
    int row;
    std::vector<int> flagged;
  };
  const Case kCases[] = {
      {"line row flags its successor", false, 0, 1, {1, 2}},
      {"last row flags itself only", false, 0, 4, {4}},
      {"start of a closed path flags the last row", true, 0, 0, {0, 1, 4}},
      {"rounded corners: two more each side", false, 5, 2, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto shape = NewShape(page, {0, 0}, 100, 100);
    if (c.closed) {
      Polygon(*shape, 0, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    } else {
      Polyline(*shape, 0, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 50}});
    }
    shape->CornersRoundingCell().SetDouble(c.rounding);
    shape->FlagDraggedRows(0, c.row);
    std::vector<int> flagged;
    for (int r = 0; r < shape->GetSection(0)->GetSegmentCount(); ++r)
      if (CMVShape::IsRowEdited(*shape->GetSection(0)->GetSegment(r))) flagged.push_back(r);
    EXPECT_EQ(flagged, c.flagged);
  }
}

TEST_F(EditDrags, SketchedSplinePointsFollowTheShape) {
  auto shape = NewShape(page, {0, 0}, 100, 100);
  CMVGeometrySection& section = *shape->GetSection(0);
  section.GetSegment(0)->SetEndPointValues(0, 0);
  shape->AppendSplineStart(0, 0, 10, 10);
  shape->AppendSplineTo(100, 100, 0, 0);
  const MVDPoint points[] = {{0, 0}, {100, 100}};
  shape->SplineInfo().SetPoints(points, 2);
  shape->SplineInfo().SetParameter(30);
  ASSERT_TRUE(shape->IsSketchedSpline());
  shape->OnMovedBy({5, 7});
  EXPECT_DOUBLE_EQ(shape->SplineInfo().GetPoints()[1].x, 105);
  EXPECT_DOUBLE_EQ(shape->SplineInfo().GetPoints()[1].y, 107);
  shape->OnFlippedHorizontally({50, 0});
  EXPECT_DOUBLE_EQ(shape->SplineInfo().GetPoints()[1].x, -5);
  shape->OnFlippedVertically({0, 50});
  EXPECT_DOUBLE_EQ(shape->SplineInfo().GetPoints()[0].y, 93);
  shape->OnRotated(0, 0, std::acos(-1.0));
  EXPECT_NEAR(shape->SplineInfo().GetPoints()[1].x, 5, 1e-9);
  EXPECT_EQ(shape->SplineInfo().GetParameter(), 30) << "the smoothness stays";

  // A plain polyline is no sketched spline: its points stay.
  auto plain = NewShape(page, {0, 0}, 100, 100);
  Polyline(*plain, 0, {{0, 0}, {100, 0}, {100, 100}});
  plain->SplineInfo().SetPoints(points, 2);
  plain->OnMovedBy({5, 7});
  EXPECT_DOUBLE_EQ(plain->SplineInfo().GetPoints()[1].x, 100);
}

TEST_F(EditDrags, MovingTheStartOfAClosedSectionMovesItsLastRow) {
  auto shape = NewShape(page, {100, 100}, 100, 100);
  Polygon(*shape, 0, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  CMVTool tool;
  MVGeometryHandle start;
  start.kind = MVGeometryHandle::kVertex;
  ASSERT_EQ(shape->MoveVerticesBy(nullptr, tool, {start}, {-20, -10}), 1);
  const CMVGeometrySection& section = *shape->GetSection(0);
  const MVDPoint first = shape->LocalToWorld(section.GetSegment(0)->GetEndPoint());
  const MVDPoint last = shape->LocalToWorld(section.GetLastSegment()->GetEndPoint());
  EXPECT_NEAR(first.x, 80, 1e-9);
  EXPECT_NEAR(first.y, 90, 1e-9);
  EXPECT_NEAR(last.x, first.x, 1e-9);
  EXPECT_NEAR(last.y, first.y, 1e-9);
  EXPECT_TRUE(section.IsClosed(true));
  const MVDPoint corner = shape->LocalToWorld(section.GetSegment(2)->GetEndPoint());
  EXPECT_NEAR(corner.x, 200, 1e-9) << "other vertices stay";
  EXPECT_FALSE(CMVShape::IsRowEdited(*section.GetLastSegment()));

  // A handle whose row is gone ends the move with 0.
  MVGeometryHandle gone;
  gone.kind = MVGeometryHandle::kVertex;
  gone.key2 = 40;
  EXPECT_EQ(shape->EndMoveSelectedVertices(nullptr, tool, {gone}, false), 0);
}

}  // namespace
