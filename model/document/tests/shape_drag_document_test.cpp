// Geometry drags of shapes in a document, the way the view runs them: each
// drag kind starts, steps and ends inside the document's change bracket
// through the placed object's drag protocol, and the shape ends with the
// geometry the drag made, on the page where the pointer put it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/dc/mv_tool.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/spline_segment.h"

namespace {

constexpr double kTolerance = 1e-6;

MVGeometryHandle EndHit(int section, bool atBegin) {
  MVGeometryHandle hit;
  hit.kind = MVGeometryHandle::kVertex | (atBegin ? CMVGeometrySection::kOpenBegin : CMVGeometrySection::kOpenEnd);
  hit.key1 = section;
  return hit;
}

MVGeometryHandle VertexHit(int section, int row) {
  MVGeometryHandle hit;
  hit.kind = MVGeometryHandle::kVertex;
  hit.key1 = section;
  hit.key2 = row;
  return hit;
}

class ShapeDragDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    page = &doc.AddPage(u"Page-1");
  }

  CMVShape& Add(std::unique_ptr<CMVShape> made) {
    return static_cast<CMVShape&>(doc.AddObject(std::move(made), *page, -1, nullptr));
  }

  // A box whose frame spans origin to origin + (w, h) with an open path
  // through `points` (local).
  CMVShape& OpenPath(MVDPoint origin, double w, double h, const std::vector<MVDPoint>& points) {
    auto made = CMVShape::CreateInRect(page, static_cast<std::uint32_t>(doc.NewObjectId()), origin.x + w / 2,
                                       origin.y + h / 2, w, h);
    made->Init();
    made->LocPinXCell().SetDouble(w / 2);
    made->LocPinYCell().SetDouble(h / 2);
    (void)made->SetSectionStart(0, points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i) (void)made->AppendLineTo(points[i].x, points[i].y);
    made->RebuildGeometryCaches();
    return Add(std::move(made));
  }

  CMVShape& Figure(int kind, MVDPoint begin, MVDPoint end) {
    auto made = CMVShape::CreateAtPoint(page, static_cast<std::uint32_t>(doc.NewObjectId()), begin.x, begin.y);
    made->Init();
    if (kind == mv::IGeometryRow::kLine) made->MakeLine(begin, end);
    if (kind == mv::IGeometryRow::kCircularArc) made->MakeArc(begin, end);
    if (kind == mv::IGeometryRow::kEllipticArc) made->MakeEllipticArc(begin, end);
    return Add(std::move(made));
  }

  // One drag as the view runs it: begin, the steps, end, in one change.
  int RunDrag(CMVShape& shape, std::int32_t kind, const std::vector<mv::DragStepData>& steps,
              const std::vector<MVGeometryHandle>& hits, MVDPoint pressed) {
    doc.BeginChange(true);
    mv::DragStepData begin;
    begin.point = pressed;
    begin.hits = hits.empty() ? nullptr : &hits;
    // The view drives the placed object's protocol.
    CMVPlaceObject& placed = shape;
    const int began = placed.BeginDrag(doc.GetRecordingUndo(), 0, kind, begin);
    for (const mv::DragStepData& step : steps) (void)placed.Drag(0, step);
    CMVTool tool;
    const int ended = placed.EndDrag(doc.GetRecordingUndo(), &tool);
    (void)doc.EndChange(false);
    EXPECT_EQ(shape.GetDragKind(), -1) << "the drag is over";
    return began == 0 && kind != 15 && kind != 16 && kind != 17 ? 0 : ended;
  }

  static mv::DragStepData Offset(double dx, double dy) {
    mv::DragStepData d;
    d.offset = {dx, dy};
    return d;
  }
  static mv::DragStepData Pointer(double x, double y) {
    mv::DragStepData d;
    d.point = {x, y};
    return d;
  }

  static MVDPoint PageVertex(const CMVShape& shape, int section, int row) {
    return shape.LocalToWorld(shape.GetSection(section)->GetSegment(row)->GetEndPoint());
  }

  static void ExpectNear(MVDPoint actual, MVDPoint expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
  }

  // The frame is the geometry's bounding box.
  static void ExpectFitted(CMVShape& shape) {
    MVDPoint min{1e301, 1e301}, max{-1e301, -1e301};
    shape.GetGeometryBounds(min, max);
    EXPECT_NEAR(min.x, 0, 1e-6);
    EXPECT_NEAR(min.y, 0, 1e-6);
    EXPECT_NEAR(max.x, shape.GetWidth(), 1e-6);
    EXPECT_NEAR(max.y, shape.GetHeight(), 1e-6);
  }

  CMVDocument doc;
  CMVPage* page = nullptr;
};

TEST_F(ShapeDragDocument, LineEndFollowsThePointerThroughTheEndFormulas) {
  CMVShape& line = Figure(mv::IGeometryRow::kLine, {100, 100}, {200, 100});
  ASSERT_EQ(RunDrag(line, 14, {Offset(-40, 30), Offset(0, 50)}, {}, {200, 100}), 1);
  const CMVEndPointCells& ends = *line.GetEndPointCells();
  EXPECT_NEAR(ends.endX.GetDouble(), 160, kTolerance);
  EXPECT_NEAR(ends.endY.GetDouble(), 180, kTolerance);
  // Width and angle follow the end through the cells' default formulas.
  EXPECT_NEAR(line.GetWidth(), 100, kTolerance);
  EXPECT_NEAR(line.GetAngle(), std::atan2(80, 60), kTolerance);
  ExpectNear(PageVertex(line, 0, 1), {160, 180}, "the line ends at the pointer");
  ExpectNear(PageVertex(line, 0, 0), {100, 100}, "its begin stays");
  EXPECT_FALSE(CMVShape::IsRowEdited(*line.GetSection(0)->GetSegment(1)));
}

TEST_F(ShapeDragDocument, ArcEndFollowsThePointerAndTheArcEndsCentred) {
  CMVShape& arc = Figure(mv::IGeometryRow::kCircularArc, {100, 100}, {200, 100});
  ASSERT_EQ(RunDrag(arc, 11, {Pointer(160, 180)}, {}, {200, 100}), 1);
  EXPECT_NEAR(arc.GetAngle(), std::atan2(80, 60), kTolerance);
  EXPECT_NEAR(arc.GetWidth(), 100, kTolerance);
  ExpectNear(PageVertex(arc, 0, 0), {100, 100}, "the arc's begin stays");
  ExpectNear(PageVertex(arc, 0, 1), {160, 180}, "its end is at the pointer");
  auto* row = arc.GetSection(0)->GetSegment(1)->AsLineSegment();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetRowKind(), mv::IGeometryRow::kCircularArc);
  // The control point sits in the middle of the arc: as far from both ends.
  const MVDPoint c = row->GetControlPoint(), b = row->GetBeginPoint(), e = row->GetEndPoint();
  EXPECT_NEAR(std::hypot(c.x - b.x, c.y - b.y), std::hypot(c.x - e.x, c.y - e.y), 1e-6);
  // The geometry's top is at y = 0 and the frame holds the bulge.
  MVDPoint min{1e301, 1e301}, max{-1e301, -1e301};
  arc.GetGeometryBounds(min, max);
  EXPECT_NEAR(min.y, 0, 1e-6);
  EXPECT_NEAR(arc.GetHeight(), max.y - min.y, 1e-6);
  EXPECT_GT(arc.GetHeight(), 1);
  EXPECT_FALSE(CMVShape::IsRowEdited(*row));
}

TEST_F(ShapeDragDocument, ArcDraggedStraightCentresItsLine) {
  CMVShape& arc = Figure(mv::IGeometryRow::kCircularArc, {100, 100}, {200, 100});
  // The control point starts on the chord's end: dragging along the chord
  // keeps it there, and the arc becomes a line.
  ASSERT_EQ(RunDrag(arc, 11, {Pointer(300, 100)}, {}, {200, 100}), 1);
  EXPECT_EQ(arc.GetSection(0)->GetSegment(1)->GetRowKind(), mv::IGeometryRow::kLine);
  ASSERT_TRUE(arc.LocPinYCell().HasFormula());
  EXPECT_EQ(arc.LocPinYCell().GetFormulaText(), u"Height*0.5");
  ExpectNear(PageVertex(arc, 0, 1), {300, 100}, "the line ends at the pointer");
}

TEST_F(ShapeDragDocument, EllipticArcEndFollowsThePointerAndBindsItsFormulas) {
  CMVShape& arc = Figure(mv::IGeometryRow::kEllipticArc, {100, 100}, {200, 100});
  ASSERT_EQ(RunDrag(arc, 13, {Offset(-20, 60)}, {}, {200, 100}), 1);
  const CMVEndPointCells& ends = *arc.GetEndPointCells();
  EXPECT_NEAR(ends.endX.GetDouble(), 180, kTolerance);
  EXPECT_NEAR(ends.endY.GetDouble(), 160, kTolerance);
  EXPECT_NEAR(arc.GetAngle(), std::atan2(60, 80), kTolerance);
  ExpectNear(PageVertex(arc, 0, 0), {100, 100}, "the begin stays");
  ExpectNear(PageVertex(arc, 0, 1), {180, 160}, "the end is where the pointer moved it");
  CMVSegment* row = arc.GetSection(0)->GetSegment(1);
  ASSERT_EQ(row->GetRowKind(), mv::IGeometryRow::kEllipticArc);
  EXPECT_TRUE(row->GetCCell()->HasFormula()) << "an elliptic arc keeps its aspect by formula";
  EXPECT_TRUE(row->GetDCell()->HasFormula());
}

TEST_F(ShapeDragDocument, ContinuingAPathWithALineMovesItsNewEnd) {
  CMVShape& shape = OpenPath({100, 100}, 100, 50, {{0, 0}, {100, 0}, {100, 50}, {100, 50}});
  ASSERT_EQ(RunDrag(shape, 19, {Offset(30, 20), Offset(20, 10)}, {EndHit(0, false)}, {200, 150}), 1);
  ExpectNear(PageVertex(shape, 0, 3), {250, 180}, "the new vertex follows the pointer");
  ExpectNear(PageVertex(shape, 0, 0), {100, 100}, "the path stays in place");
  EXPECT_NEAR(shape.GetWidth(), 150, kTolerance);
  EXPECT_NEAR(shape.GetHeight(), 80, kTolerance);
  ExpectFitted(shape);
  EXPECT_FALSE(shape.GetSection(0)->IsClosed(true));
}

TEST_F(ShapeDragDocument, ContinuingAPathOntoItsStartClosesAndFillsIt) {
  CMVShape& shape = OpenPath({100, 100}, 100, 50, {{0, 0}, {100, 0}, {100, 50}, {100, 50}});
  // Within the closing distance of the start (2 units off at 100%).
  ASSERT_EQ(RunDrag(shape, 19, {Offset(-98, -49)}, {EndHit(0, false)}, {200, 150}), 1);
  CMVGeometrySection& section = *shape.GetSection(0);
  EXPECT_TRUE(section.IsClosed(true)) << "the last row is bound to the start";
  EXPECT_TRUE(section.IsFilled());
  ExpectNear(PageVertex(shape, 0, 3), PageVertex(shape, 0, 0), "the ends meet");
  ExpectFitted(shape);
}

TEST_F(ShapeDragDocument, ContinuingAPathAtItsBeginMovesTheStart) {
  CMVShape& shape = OpenPath({100, 100}, 100, 50, {{0, 0}, {0, 0}, {100, 0}, {100, 50}});
  ASSERT_EQ(RunDrag(shape, 19, {Offset(-40, -30)}, {EndHit(0, true)}, {100, 100}), 1);
  ExpectNear(PageVertex(shape, 0, 0), {60, 70}, "the path's start moved");
  ExpectNear(PageVertex(shape, 0, 1), {100, 100}, "the former start is a vertex now");
  ExpectNear(PageVertex(shape, 0, 3), {200, 150}, "the far end stays");
  ExpectFitted(shape);
}

TEST_F(ShapeDragDocument, ContinuingAPathWithAnArcEndsOnACentredArc) {
  CMVShape& shape = OpenPath({100, 100}, 100, 50, {{0, 0}, {100, 0}, {100, 50}});
  (void)shape.AppendArcTo(100, 50, 100, 50);
  doc.RecalculateAll();
  // The pressed point becomes the arc's control point.
  ASSERT_EQ(RunDrag(shape, 20, {Pointer(180, 190), Pointer(160, 210)}, {EndHit(0, false)}, {230, 160}), 1);
  ExpectNear(PageVertex(shape, 0, 3), {160, 210}, "the arc ends at the pointer");
  auto* arc = shape.GetSection(0)->GetSegment(3)->AsLineSegment();
  ASSERT_NE(arc, nullptr);
  ASSERT_EQ(arc->GetRowKind(), mv::IGeometryRow::kCircularArc);
  const MVDPoint c = arc->GetControlPoint(), b = arc->GetBeginPoint(), e = arc->GetEndPoint();
  EXPECT_NEAR(std::hypot(c.x - b.x, c.y - b.y), std::hypot(c.x - e.x, c.y - e.y), 1e-6);
  ExpectFitted(shape);
  EXPECT_FALSE(CMVShape::IsRowEdited(*arc));
}

TEST_F(ShapeDragDocument, ContinuingAPathWithAnEllipticArcReshapesIt) {
  CMVShape& shape = OpenPath({100, 100}, 100, 50, {{0, 0}, {100, 0}, {100, 50}});
  (void)shape.AppendEllipticArcTo(100, 50, 100, 50, 1, 0);
  doc.RecalculateAll();
  ASSERT_EQ(RunDrag(shape, 21, {Offset(-60, 40)}, {EndHit(0, false)}, {200, 150}), 1);
  ExpectNear(PageVertex(shape, 0, 3), {140, 190}, "the arc ends where the pointer moved it");
  CMVSegment* arc = shape.GetSection(0)->GetSegment(3);
  ASSERT_EQ(arc->GetRowKind(), mv::IGeometryRow::kEllipticArc);
  EXPECT_TRUE(arc->GetCCell()->HasFormula());
  ExpectFitted(shape);
}

TEST_F(ShapeDragDocument, SketchedSplineGainsKnotsWhereThePointerTurns) {
  auto made = CMVShape::CreateAtPoint(page, static_cast<std::uint32_t>(doc.NewObjectId()), 100, 100);
  made->Init();
  made->SplineInfo().AppendPoint({100, 100});
  made->SplineInfo().AppendPoint({101, 100});
  made->StartSplineFromTool({101, 100});
  CMVShape& shape = Add(std::move(made));
  // Straight right, then a turn down: only the turn adds knots.
  std::vector<mv::DragStepData> steps;
  for (int x = 110; x <= 200; x += 10) steps.push_back(Pointer(x, 100));
  for (int y = 110; y <= 200; y += 10) steps.push_back(Pointer(200, y));
  ASSERT_EQ(RunDrag(shape, 12, steps, {}, {100, 100}), 1);
  const CMVGeometrySection& section = *shape.GetSection(0);
  ASSERT_GE(section.GetSegmentCount(), 4) << "the turn added a knot";
  EXPECT_EQ(section.GetSegment(1)->GetRowKind(), mv::IGeometryRow::kSplineStart);
  for (int r = 2; r < section.GetSegmentCount(); ++r)
    EXPECT_EQ(section.GetSegment(r)->GetRowKind(), mv::IGeometryRow::kSpline) << "row " << r;
  ExpectNear(PageVertex(shape, 0, section.GetSegmentCount() - 1), {200, 200}, "the sketch ends at the pointer");
  ExpectNear(PageVertex(shape, 0, 0), {100, 100}, "and starts where it was pressed");
  ExpectFitted(shape);
  for (int r = 1; r < section.GetSegmentCount(); ++r) EXPECT_FALSE(CMVShape::IsRowEdited(*section.GetSegment(r)));
}

TEST_F(ShapeDragDocument, SelectedVerticesMoveTogether) {
  CMVShape& shape = OpenPath({100, 100}, 100, 50, {{0, 0}, {100, 0}, {100, 50}, {0, 50}});
  const std::vector<MVGeometryHandle> selected = {VertexHit(0, 1), VertexHit(0, 2)};
  ASSERT_EQ(RunDrag(shape, 26, {Offset(20, 5), Offset(10, 5)}, selected, {200, 100}), 1);
  ExpectNear(PageVertex(shape, 0, 1), {230, 110}, "the first selected vertex moved");
  ExpectNear(PageVertex(shape, 0, 2), {230, 160}, "the second with it");
  ExpectNear(PageVertex(shape, 0, 3), {100, 150}, "the others stay");
  EXPECT_NEAR(shape.GetWidth(), 130, kTolerance);
  ExpectFitted(shape);
}

TEST_F(ShapeDragDocument, FrameDragSpansThePressedPointAndThePointer) {
  auto made = CMVShape::CreateInRect(page, static_cast<std::uint32_t>(doc.NewObjectId()), 100, 100, 0, 0);
  made->Init();
  made->AddRectangleGeometry(100, 100, 100, 100);
  CMVShape& shape = Add(std::move(made));
  ASSERT_EQ(RunDrag(shape, 15, {Pointer(180, 160), Pointer(220, 160)}, {}, {100, 100}), 1);
  EXPECT_NEAR(shape.GetWidth(), 120, kTolerance);
  EXPECT_NEAR(shape.GetHeight(), 60, kTolerance);
  EXPECT_NEAR(shape.GetPinX(), 160, kTolerance);
  EXPECT_NEAR(shape.GetPinY(), 130, kTolerance);
}

TEST_F(ShapeDragDocument, HandleStepsLeaveContinuationsAlone) {
  CMVShape& shape = OpenPath({100, 100}, 100, 50, {{0, 0}, {100, 0}, {100, 50}, {100, 50}});
  const MVDPoint handle{5, 5};
  mv::DragStepData step = Offset(50, 50);
  step.handleOffset = &handle;
  ASSERT_EQ(RunDrag(shape, 19, {step}, {EndHit(0, false)}, {200, 150}), 1);
  ExpectNear(PageVertex(shape, 0, 3), {200, 150}, "a handle step moves no continuation");
}

TEST_F(ShapeDragDocument, OtherKindsStillReachThePlacedObject) {
  CMVShape& shape = OpenPath({100, 100}, 100, 50, {{0, 0}, {100, 0}, {100, 50}});
  ASSERT_EQ(RunDrag(shape, 0, {Offset(25, 10)}, {}, {150, 125}), 1);
  EXPECT_NEAR(shape.GetPinX(), 175, kTolerance);
  EXPECT_NEAR(shape.GetPinY(), 135, kTolerance);
}

}  // namespace
