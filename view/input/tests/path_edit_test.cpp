// Editing the paths of drawn shapes with the mouse: dragging a vertex with
// the vertex tool, continuing an open path from either end with a segment
// tool, and Ctrl strokes that add a section to the selected shape; each
// gesture is one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "view/input/hit_test_cursor.h"
#include "view/input/tests/mouse_fixture.h"

namespace mv::mousetests {
namespace {

class PathEditing : public MouseFixture {
 protected:
  // The page points of a section's vertices, start row first.
  static std::vector<MVDPoint> Vertices(const CMVShape& shape, int section) {
    std::vector<MVDPoint> points;
    const CMVGeometrySection* s = shape.GetSection(section);
    for (int r = 0; s != nullptr && r < s->GetSegmentCount(); ++r)
      points.push_back(shape.LocalToWorld(s->GetSegment(r)->GetEndPoint()));
    return points;
  }

  void ExpectNear(const MVDPoint& got, const MVDPoint& want) {
    EXPECT_NEAR(got.x, want.x, PixelSlack()) << "x";
    EXPECT_NEAR(got.y, want.y, PixelSlack()) << "y";
  }

  // A line drawn with the line tool: selected, one undo step.
  CMVShape& DrawLine(MVDPoint from, MVDPoint to) {
    m_view->SetToolMode(kToolLine);
    Drag(from, to, 3);
    CMVShape* line = TopShape() ? TopShape()->AsShape() : nullptr;
    EXPECT_NE(line, nullptr);
    return *line;
  }
};

TEST_F(PathEditing, TheVertexToolDragsAVertexAndOneUndoPutsItBack) {
  CMVShape& box = Box(400, 400, 1000, 1000);
  (void)m_view->SelectObject(&box);
  m_view->SetToolMode(kToolVertex);
  const std::vector<MVDPoint> before = Vertices(box, 0);

  Hover(MVDPoint{1000, 400});
  EXPECT_EQ(m_view->m_currentCursor, cursors::kPointHandle) << "over a vertex";
  const std::size_t undoDepth = Model().GetUndoManager().GetGroupCount();
  Drag(MVDPoint{1000, 400}, MVDPoint{1300, 250}, 4);
  EXPECT_EQ(Model().GetUndoManager().GetGroupCount(), undoDepth + 1) << "one gesture, one undo step";

  // The grabbed corner went with the pointer, the others stayed.
  int moved = 0;
  for (const MVDPoint& p : Vertices(box, 0)) {
    if (std::fabs(p.x - 1300) < PixelSlack() && std::fabs(p.y - 250) < PixelSlack()) ++moved;
    EXPECT_FALSE(std::fabs(p.x - 1000) < 1e-6 && std::fabs(p.y - 400) < 1e-6) << "the corner left its place";
  }
  EXPECT_GE(moved, 1);
  EXPECT_NEAR(Frame(box).right, 1300, PixelSlack()) << "the frame follows the geometry";
  EXPECT_NEAR(Frame(box).top, 250, PixelSlack());
  EXPECT_NEAR(Frame(box).left, 400, 1e-6);

  ASSERT_TRUE(Model().Undo());
  const std::vector<MVDPoint> after = Vertices(box, 0);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_NEAR(after[i].x, before[i].x, 1e-6) << i;
    EXPECT_NEAR(after[i].y, before[i].y, 1e-6) << i;
  }
  EXPECT_NEAR(Frame(box).right, 1000, 1e-6);

  // A click selects the vertex as the shape's handle (what Delete removes).
  Click(MVDPoint{1000, 1000});
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  const std::vector<SubItemRecord>& handles = m_view->GetSelection().front().subItems;
  ASSERT_EQ(handles.size(), 1u);
  EXPECT_NE(handles.front().flags & MVGeometryHandle::kVertex, 0);
  ExpectNear(Vertices(box, handles.front().a)[static_cast<std::size_t>(handles.front().b)], MVDPoint{1000, 1000});
}

TEST_F(PathEditing, ASegmentToolContinuesAnOpenPathFromEitherEnd) {
  CMVShape& path = DrawLine(MVDPoint{400, 1500}, MVDPoint{1000, 1500});
  ASSERT_EQ(Vertices(path, 0).size(), 2u);
  const std::size_t undoDepth = Model().GetUndoManager().GetGroupCount();

  // From the last vertex: appended.
  Hover(MVDPoint{1000, 1500});
  EXPECT_EQ(m_view->m_currentCursor, cursors::kVertexCrossHair) << "an open end to continue";
  Drag(MVDPoint{1000, 1500}, MVDPoint{1000, 2000}, 4);
  std::vector<MVDPoint> points = Vertices(path, 0);
  ASSERT_EQ(points.size(), 3u);
  ExpectNear(points[0], MVDPoint{400, 1500});
  ExpectNear(points[1], MVDPoint{1000, 1500});
  ExpectNear(points[2], MVDPoint{1000, 2000});
  EXPECT_TRUE(IsSelected(*m_view, path));

  // From the first vertex: the path grows before it.
  Drag(MVDPoint{400, 1500}, MVDPoint{400, 1100}, 4);
  points = Vertices(path, 0);
  ASSERT_EQ(points.size(), 4u);
  ExpectNear(points[0], MVDPoint{400, 1100});
  ExpectNear(points[1], MVDPoint{400, 1500});
  ExpectNear(points[3], MVDPoint{1000, 2000});
  EXPECT_EQ(Model().GetUndoManager().GetGroupCount(), undoDepth + 2);

  // Each extension is one undo step.
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(Vertices(path, 0).size(), 3u);
  ExpectNear(Vertices(path, 0)[0], MVDPoint{400, 1500});
  ASSERT_TRUE(Model().Undo());
  points = Vertices(path, 0);
  ASSERT_EQ(points.size(), 2u);
  ExpectNear(points[1], MVDPoint{1000, 1500});
}

TEST_F(PathEditing, ACtrlStrokeAddsASectionToTheSelectedShape) {
  CMVShape& line = DrawLine(MVDPoint{400, 400}, MVDPoint{900, 400});
  ASSERT_TRUE(line.IsOneDimensional());
  ASSERT_EQ(ShapeCount(), 1);

  KeyDown(VK_CONTROL);
  Drag(MVDPoint{1500, 800}, MVDPoint{1900, 1100}, 4);
  KeyUp(VK_CONTROL);
  EXPECT_EQ(ShapeCount(), 1) << "no new shape";
  ASSERT_EQ(line.GetSectionCount(), 2);
  EXPECT_FALSE(line.IsOneDimensional()) << "a plain line turns 2-D first";
  const std::vector<MVDPoint> added = Vertices(line, 1);
  ASSERT_EQ(added.size(), 2u);
  ExpectNear(added[0], MVDPoint{1500, 800});
  ExpectNear(added[1], MVDPoint{1900, 1100});
  ExpectNear(Vertices(line, 0)[1], MVDPoint{900, 400});
  // The new end is the selected handle, so that the next stroke goes on from it.
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  const std::vector<SubItemRecord>& handles = m_view->GetSelection().front().subItems;
  ASSERT_EQ(handles.size(), 1u);
  EXPECT_EQ(handles.front().flags, 0x440);
  EXPECT_EQ(handles.front().a, 1);

  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(line.GetSectionCount(), 1);
  EXPECT_TRUE(line.IsOneDimensional());
  ExpectNear(Vertices(line, 0)[1], MVDPoint{900, 400});
}

// The kinds of a section's rows, start row first.
std::vector<int> RowKinds(const CMVShape& shape, int section) {
  std::vector<int> kinds;
  const CMVGeometrySection* s = shape.GetSection(section);
  for (int r = 0; s != nullptr && r < s->GetSegmentCount(); ++r) kinds.push_back(s->GetSegment(r)->GetRowKind());
  return kinds;
}

TEST_F(PathEditing, TheCurveToolContinuesAnOpenPathAsASketchedSpline) {
  CMVShape& path = DrawLine(MVDPoint{400, 1500}, MVDPoint{1000, 1500});
  const std::size_t undoDepth = Model().GetUndoManager().GetGroupCount();
  m_view->SetToolMode(kToolCurve);
  const int shapes = ShapeCount();

  // From the last vertex: a spline start on the end, then knots to the pointer.
  Press(MVDPoint{1000, 1500});
  for (const MVDPoint& p : {MVDPoint{1150, 1700}, MVDPoint{1300, 1800}, MVDPoint{1500, 1700}, MVDPoint{1600, 1500}})
    MoveTo(p);
  Release(MVDPoint{1600, 1500});
  EXPECT_EQ(ShapeCount(), shapes) << "the path grows, no new shape";
  std::vector<int> kinds = RowKinds(path, 0);
  ASSERT_GE(kinds.size(), 4u);
  EXPECT_EQ(kinds[2], IGeometryRow::kSplineStart);
  for (std::size_t r = 3; r < kinds.size(); ++r) EXPECT_EQ(kinds[r], IGeometryRow::kSpline) << r;
  std::vector<MVDPoint> points = Vertices(path, 0);
  ExpectNear(points[0], MVDPoint{400, 1500});
  ExpectNear(points[1], MVDPoint{1000, 1500});
  ExpectNear(points[2], MVDPoint{1000, 1500});
  ExpectNear(points.back(), MVDPoint{1600, 1500});
  EXPECT_GT(Frame(path).bottom, 1700) << "the curve passes where the pointer went";
  EXPECT_EQ(Model().GetUndoManager().GetGroupCount(), undoDepth + 1);

  // From the first vertex: the spline goes out before it, the rest stays.
  const std::size_t rows = kinds.size();
  Press(MVDPoint{400, 1500});
  for (const MVDPoint& p : {MVDPoint{350, 1300}, MVDPoint{250, 1200}, MVDPoint{150, 1100}}) MoveTo(p);
  Release(MVDPoint{150, 1100});
  kinds = RowKinds(path, 0);
  ASSERT_GT(kinds.size(), rows + 1);
  EXPECT_EQ(kinds[1], IGeometryRow::kSplineStart);
  EXPECT_EQ(kinds[2], IGeometryRow::kSpline);
  points = Vertices(path, 0);
  ExpectNear(points.front(), MVDPoint{150, 1100});
  ExpectNear(points.back(), MVDPoint{1600, 1500});
  EXPECT_EQ(Model().GetUndoManager().GetGroupCount(), undoDepth + 2);

  // Each continuation is one undo step.
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(RowKinds(path, 0).size(), rows);
  ExpectNear(Vertices(path, 0).front(), MVDPoint{400, 1500});
  ASSERT_TRUE(Model().Undo());
  points = Vertices(path, 0);
  ASSERT_EQ(points.size(), 2u);
  ExpectNear(points[1], MVDPoint{1000, 1500});
}

TEST_F(PathEditing, ACtrlCurveAddsASplineSectionWhoseEndIsThenSelected) {
  CMVShape& box = Box(400, 400, 1000, 1000);
  (void)m_view->SelectObject(&box);
  m_view->SetToolMode(kToolCurve);
  KeyDown(VK_CONTROL);
  Press(MVDPoint{1400, 600});
  for (const MVDPoint& p : {MVDPoint{1500, 800}, MVDPoint{1700, 900}, MVDPoint{1900, 700}}) MoveTo(p);
  Release(MVDPoint{1900, 700});
  KeyUp(VK_CONTROL);
  EXPECT_EQ(ShapeCount(), 1) << "no new shape";
  ASSERT_EQ(box.GetSectionCount(), 2);
  const std::vector<int> kinds = RowKinds(box, 1);
  ASSERT_GE(kinds.size(), 3u);
  EXPECT_EQ(kinds[1], IGeometryRow::kSplineStart);
  EXPECT_EQ(kinds.back(), IGeometryRow::kSpline);
  const std::vector<MVDPoint> added = Vertices(box, 1);
  ExpectNear(added.front(), MVDPoint{1400, 600});
  ExpectNear(added.back(), MVDPoint{1900, 700});
  EXPECT_NEAR(Frame(box).left, 400, PixelSlack()) << "the box keeps its outline";
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  const std::vector<SubItemRecord>& handles = m_view->GetSelection().front().subItems;
  ASSERT_EQ(handles.size(), 1u);
  EXPECT_EQ(handles.front().flags, 0x440) << "the new end is selected";
  EXPECT_EQ(handles.front().a, 1);

  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(box.GetSectionCount(), 1);
}

}  // namespace
}  // namespace mv::mousetests
