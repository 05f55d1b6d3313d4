// Row and vertex commands of shapes: what each leaves in the sections.
#include <array>
#include <climits>

#include "model/geometry/tests/shape_ops_support.h"

namespace {

using namespace mv::testing;

// Section 0: start (0, 0), a spline start at (0, 0) with handle (10, 10),
// then the knots given (x, y, handle x, handle y).
CMVGeometrySection& SplineSection(CMVShape& shape, std::initializer_list<std::array<double, 4>> knots) {
  CMVGeometrySection& section = Polyline(shape, 0, {{0, 0}});
  auto start = std::make_unique<CMVSplineStart>(mv::IGeometryRow::kSplineStart, nullptr, MVDPoint{0, 0});
  start->GetACell()->SetDouble(10);
  start->GetBCell()->SetDouble(10);
  section.AppendSegment(std::move(start));
  for (const auto& k : knots) {
    auto knot = std::make_unique<CMVSplineSegment>(mv::IGeometryRow::kSpline, nullptr, MVDPoint{k[0], k[1]});
    knot->GetACell()->SetDouble(k[2]);
    knot->GetBCell()->SetDouble(k[3]);
    section.AppendSegment(std::move(knot));
  }
  return section;
}

std::vector<int> Kinds(const CMVGeometrySection& section) {
  std::vector<int> kinds;
  for (int r = 0; r < section.GetSegmentCount(); ++r) kinds.push_back(section.GetSegment(r)->GetRowKind());
  return kinds;
}

TEST(ShapeRows, InsertRowCopiesTheRowAndKeepsClosedSectionsClosed) {
  InstallFormulas();
  OpsPage page;
  auto shape = NewShape(page, {0, 0}, 100, 50);
  CMVGeometrySection& square = Polygon(*shape, 0, {{0, 0}, {0, 50}, {100, 50}, {100, 0}});
  CMVUndoManager undo;
  undo.Begin();
  shape->InsertRow(&undo, 0, 4, false, nullptr);  // the closing row
  ASSERT_EQ(square.GetSegmentCount(), 6);
  // The copy of the closing row goes before it.
  EXPECT_TRUE(SamePoints(square, {{0, 0}, {0, 50}, {100, 50}, {100, 0}, {0, 0}, {0, 0}}));
  EXPECT_TRUE(square.IsClosed(true));
  ASSERT_EQ(undo.GetRecordingGroup()->size(), 1u);
  EXPECT_EQ(undo.GetRecordingGroup()->back()->GetType(), mv::shape_cmd::kTableRowInserted);

  // After a spline start the new knot's handle is mirrored through its point.
  auto curve = NewShape(page, {0, 0}, 100, 50);
  CMVGeometrySection& spline = SplineSection(*curve, {{{40, 20, 30, 30}}});
  curve->InsertRow(nullptr, 0, 1, false, nullptr);
  ASSERT_EQ(Kinds(spline), (std::vector<int>{1, 32, 16, 16}));
  EXPECT_EQ(spline.GetSegment(2)->GetACell()->GetDouble(), -10);
  EXPECT_EQ(spline.GetSegment(2)->GetBCell()->GetDouble(), -10);
}

TEST(ShapeRows, DeleteRowAndTheSplineRules) {
  InstallFormulas();
  struct Case {
    const char* name;
    std::initializer_list<std::array<double, 4>> knots;
    int row;
    bool splineAware;
    std::vector<int> kinds;
    int commands;            // rows removed, each its own command
    MVDPoint start;          // where the section starts afterwards
  };
  const Case kCases[] = {
      {"only knot takes its spline start", {{40, 20, 30, 30}}, 2, false, {1}, 2, {0, 0}},
      {"one of two knots", {{40, 20, 30, 30}, {80, 0, 60, 0}}, 3, false, {1, 32, 16}, 1, {0, 0}},
      {"first knot of a leading spline moves the start", {{40, 20, 30, 30}, {80, 0, 60, 0}}, 0, true, {1, 32, 16}, 1,
       {40, 20}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OpsPage page;
    auto shape = NewShape(page, {0, 0}, 100, 50);
    CMVGeometrySection& section = SplineSection(*shape, c.knots);
    CMVUndoManager undo;
    undo.Begin();
    if (c.splineAware)
      shape->DeleteRowSplineAware(&undo, 0, c.row, false, false);
    else
      shape->DeleteRow(&undo, 0, c.row);
    EXPECT_EQ(Kinds(section), c.kinds);
    int removals = 0;
    for (const auto& command : *undo.GetRecordingGroup())
      removals += command->GetType() == mv::shape_cmd::kRowRemoved || command->GetType() == mv::shape_cmd::kLastRowRemoved;
    EXPECT_EQ(removals, c.commands);
    EXPECT_EQ(section.GetSegment(0)->GetEndPoint().x, c.start.x);
    EXPECT_EQ(section.GetSegment(0)->GetEndPoint().y, c.start.y);
  }
}

TEST(ShapeRows, DeleteVertexDissolvesTheBindingToTheStart) {
  InstallFormulas();
  OpsPage page;
  // A closed triangle: deleting its start deletes row 2 instead.
  auto triangle = NewShape(page, {0, 0}, 100, 50);
  CMVGeometrySection& t = Polygon(*triangle, 0, {{0, 0}, {100, 0}});
  ASSERT_EQ(t.GetSegmentCount(), 3);
  EXPECT_EQ(triangle->DeleteVertex(nullptr, 0, 0, false), 1);
  ASSERT_EQ(t.GetSegmentCount(), 2);
  EXPECT_TRUE(SamePoints(t, {{0, 0}, {100, 0}}));

  // Deleting row 1 of a closed two-row path: the closing row no longer reads
  // the start; it ends at row 1's old end point, where the start now is.
  auto square = NewShape(page, {0, 0}, 100, 50);
  CMVGeometrySection& q = Polygon(*square, 0, {{0, 0}, {100, 50}});
  EXPECT_EQ(square->DeleteVertex(nullptr, 0, 1, true), 1);
  ASSERT_EQ(q.GetSegmentCount(), 2);
  EXPECT_FALSE(q.GetLastSegment()->IsBoundTo(q.GetSegment(0)->GetXCell(), q.GetSegment(0)->GetYCell()));
  EXPECT_TRUE(SamePoints(q, {{0, 0}, {0, 0}}));
  EXPECT_EQ(square->DeleteVertex(nullptr, 5, 1, false), 0) << "no such section";
}

TEST(ShapeRows, BreakPathAtAPoint) {
  InstallFormulas();
  OpsPage page;
  auto open = NewShape(page, {0, 0}, 100, 50);
  (void)Polyline(*open, 0, {{0, 0}, {40, 0}, {40, 30}, {80, 30}});
  const auto onPage = [&](std::initializer_list<MVDPoint> local) {
    std::vector<MVDPoint> points;
    for (const MVDPoint& p : local) points.push_back(open->LocalToWorld(p));
    return points;
  };
  const auto wantFirst = onPage({{40, 10}, {40, 30}, {80, 30}});
  const auto wantSecond = onPage({{0, 0}, {40, 0}, {40, 10}});
  ASSERT_TRUE(open->BreakPathAt(0, 2, open->LocalToWorld(MVDPoint{40, 10}), nullptr));
  ASSERT_EQ(open->GetSectionCount(), 2);
  // From the break point through rows 2 and 3; from the old start to the
  // point. The frame was refitted: compare on the page.
  for (int s = 0; s < 2; ++s) {
    const auto& want = s == 0 ? wantFirst : wantSecond;
    const std::vector<MVDPoint> got = Points(*open->GetSection(s));
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(open->LocalToWorld(got[i]).x, want[i].x, 1e-9);
      EXPECT_NEAR(open->LocalToWorld(got[i]).y, want[i].y, 1e-9);
    }
  }

  auto closed = NewShape(page, {0, 0}, 100, 50);
  (void)Polygon(*closed, 0, {{0, 0}, {0, 50}, {100, 50}, {100, 0}});
  ASSERT_TRUE(closed->BreakPathAt(0, 2, closed->LocalToWorld(MVDPoint{50, 50}), nullptr));
  ASSERT_EQ(closed->GetSectionCount(), 1);
  const CMVGeometrySection& path = *closed->GetSection(0);
  EXPECT_EQ(path.GetSegmentCount(), 6);
  EXPECT_FALSE(path.IsClosed(true));
  EXPECT_TRUE(path.EndsCoincide(1e-9)) << "starts and ends at the break point";
  EXPECT_FALSE(closed->BreakPathAt(3, 1, {0, 0}, nullptr));
}

TEST(ShapeRows, InsertDiagonalSectionAndVertexOnALine) {
  InstallFormulas();
  OpsPage page;
  auto shape = NewShape(page, {0, 0}, 200, 100);
  CMVUndoManager undo;
  undo.Begin();
  shape->InsertDiagonalSection(&undo);
  ASSERT_EQ(shape->GetSectionCount(), 2);
  EXPECT_TRUE(SamePoints(*shape->GetSection(1), {{0, 0}, {200, 100}}));
  ASSERT_EQ(undo.GetRecordingGroup()->size(), 1u);
  EXPECT_EQ(undo.GetRecordingGroup()->back()->GetType(), mv::shape_cmd::kSectionInserted);

  // A vertex inserted into a plain line makes it a box with the same geometry.
  auto line = CMVShape::CreateAtPoint(&page, 9, 0, 0);
  line->MakeLine({0, 0}, {100, 0});
  line->InsertVertexAfter(nullptr, 0, {50, 20}, mv::IGeometryRow::kLine, 0, false);
  EXPECT_FALSE(line->IsOneDimensional());
  const CMVGeometrySection& s = *line->GetSection(0);
  ASSERT_EQ(s.GetSegmentCount(), 3);
  const MVDPoint mid = line->LocalToWorld(s.GetSegment(1)->GetEndPoint());
  const MVDPoint end = line->LocalToWorld(s.GetSegment(2)->GetEndPoint());
  EXPECT_NEAR(mid.x, 50, 1e-9);
  EXPECT_NEAR(mid.y, 20, 1e-9);
  EXPECT_NEAR(end.x, 100, 1e-9);
  EXPECT_NEAR(end.y, 0, 1e-9);
}

}  // namespace
