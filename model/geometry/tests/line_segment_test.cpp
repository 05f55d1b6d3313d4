#include "model/geometry/line_segment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/dc/mv_tool.h"
#include "geometry_fixture.h"

namespace {

using mv::testing::TestShape;

constexpr double kEps = 1e-9;

// One section: a start row at `b` and a row of `kind` to `e` through `c`.
CMVLineSegment& MakeRow(TestShape& shape, MVDPoint b, MVDPoint c, MVDPoint e, int kind, double aspect = 1,
                        double axis = 0) {
  shape.Add<CMVStartSegment>(static_cast<int>(shape.sections.size()), 1, nullptr, b);
  auto& row = shape.Add<CMVLineSegment>(static_cast<int>(shape.sections.size()) - 1, kind, nullptr, e);
  if (kind != 2) {
    row.GetACell()->SetDouble(c.x);
    row.GetBCell()->SetDouble(c.y);
    row.GetCCell()->SetDouble(aspect);
    row.GetDCell()->SetDouble(axis);
  }
  return row;
}

MVDPoint PointOnEllipse(MVDPoint centre, double rx, double ry, double axis, double t) {
  const double x = rx * std::cos(t), y = ry * std::sin(t);
  return {centre.x + x * std::cos(axis) - y * std::sin(axis), centre.y + x * std::sin(axis) + y * std::cos(axis)};
}

TEST(LineSegment, CircularArcThroughThreePoints) {
  const double s = std::sqrt(50.0);
  struct Case {
    const char* name;
    MVDPoint b, c, e;
    MVDPoint centre;
    double radius, start, sweep;
  };
  const Case kCases[] = {
      {"quarter, increasing angle", {10, 0}, {s, s}, {0, 10}, {0, 0}, 10, 0, M_PI / 2},
      {"quarter, decreasing angle", {0, 10}, {s, s}, {10, 0}, {0, 0}, 10, M_PI / 2, -M_PI / 2},
      {"half circle off the origin", {9, -3}, {5, 1}, {1, -3}, {5, -3}, 4, 0, M_PI},
      {"control on the chord", {0, 0}, {5, 5}, {10, 10}, {0, 0}, 0, -1, -1},
      {"begin equals end", {3, 3}, {5, 5}, {3, 3}, {0, 0}, 0, -1, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestShape shape;
    CMVLineSegment& row = MakeRow(shape, c.b, c.c, c.e, 4);
    MVDPoint centre{-7, -7};
    double radius = -1, start = -1, sweep = -1;
    row.GetCircularArc(&centre, &radius, &start, &sweep);
    EXPECT_NEAR(centre.x, c.centre.x, kEps);
    EXPECT_NEAR(centre.y, c.centre.y, kEps);
    EXPECT_NEAR(radius, c.radius, kEps);
    // The start is kept in 0..2pi: a hair below 0 comes back as 2pi.
    EXPECT_NEAR(std::remainder(start - c.start, kMVTwoPi), 0, 1e-8);
    EXPECT_NEAR(sweep, c.sweep, 1e-8);
  }
}

TEST(LineSegment, FlattenStepsPerKind) {
  struct Case {
    const char* name;
    MVDPoint b, c, e;
    int kind;
    std::size_t points;
  };
  const double r = 100, a5 = 5 * M_PI / 180, a10 = 10 * M_PI / 180;
  const Case kCases[] = {
      {"straight", {0, 0}, {0, 0}, {10, 0}, 2, 1},
      {"half circle: 60 steps", {10, 0}, {0, 10}, {-10, 0}, 4, 60},
      {"ten degrees: 10 steps", {r, 0}, {r * std::cos(a5), r * std::sin(a5)}, {r * std::cos(a10), r * std::sin(a10)}, 4, 10},
      {"shorter than a unit: nothing", {0, 0}, {0.45, 0.2}, {0.9, 0}, 4, 0},
      {"collinear arc: end point", {0, 0}, {5, 0}, {10, 0}, 4, 1},
      {"half ellipse: 179 steps", {10, 0}, {0, 5}, {-10, 0}, 8, 179},
      {"degenerate ellipse: end point", {3, 3}, {5, 5}, {3, 3}, 8, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestShape shape;
    CMVLineSegment& row = MakeRow(shape, c.b, c.c, c.e, c.kind, 2);
    row.Flatten();
    EXPECT_EQ(row.GetPoints().size(), c.points);
    if (!row.GetPoints().empty()) {
      EXPECT_NEAR(row.GetPoints().back().x, c.e.x, 1e-6);
      EXPECT_NEAR(row.GetPoints().back().y, c.e.y, 1e-6);
    }
    if (c.points == 1) {
      // A single point is kept inside the row, not in a heap block of its own.
      const auto* at = reinterpret_cast<const char*>(row.GetPoints().data());
      const auto* self = reinterpret_cast<const char*>(&row);
      EXPECT_TRUE(at >= self && at < self + sizeof(row));
    }
  }
}

TEST(LineSegment, EllipticArcParameters) {
  struct Case {
    const char* name;
    MVDPoint centre;
    double rx, ry, axis, t0, tc, te;
  };
  const Case kCases[] = {
      {"half ellipse", {0, 0}, 10, 5, 0, 0, M_PI / 2, M_PI},
      {"rotated by 0.7", {3, 4}, 10, 5, 0.7, 0.2, 1.0, 2.0},
      {"axes exchanged", {-2, 1}, 8, 3, kMVHalfPi, 0.3, 1.2, 2.5},
      {"decreasing parameter", {0, 0}, 6, 4, 0.4, 2.0, 1.0, 0.5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestShape shape;
    CMVLineSegment& row = MakeRow(shape, PointOnEllipse(c.centre, c.rx, c.ry, c.axis, c.t0),
                                  PointOnEllipse(c.centre, c.rx, c.ry, c.axis, c.tc),
                                  PointOnEllipse(c.centre, c.rx, c.ry, c.axis, c.te), 8, c.rx / c.ry, c.axis);
    MVDPoint centre;
    double rx = 0, ry = 0, start = 0, sweep = 0, rotation = 0;
    ASSERT_TRUE(row.GetEllipticArc(&centre, &rx, &ry, &start, &sweep, &rotation));
    EXPECT_NEAR(centre.x, c.centre.x, 1e-9);
    EXPECT_NEAR(centre.y, c.centre.y, 1e-9);
    EXPECT_NEAR(rx, c.rx, 1e-9);
    EXPECT_NEAR(ry, c.ry, 1e-9);
    EXPECT_NEAR(start, c.t0, 1e-9);
    EXPECT_NEAR(sweep, c.te - c.t0, 1e-9);
    EXPECT_EQ(rotation, c.axis);
    // Every flattened point lies on the ellipse.
    row.Flatten();
    for (const MVDPoint& p : row.GetPoints()) {
      const MVDPoint q = RotatePoint({p.x - c.centre.x, p.y - c.centre.y}, -c.axis);
      EXPECT_NEAR(q.x * q.x / (c.rx * c.rx) + q.y * q.y / (c.ry * c.ry), 1.0, 1e-9);
    }
  }
}

TEST(LineSegment, DegenerateEllipticArcsAnswerFalse) {
  TestShape shape;
  CMVLineSegment& onChord = MakeRow(shape, {0, 0}, {5, 5}, {10, 10}, 8, 2);
  MVDPoint centre;
  double rx = 7, ry = 7;
  EXPECT_FALSE(onChord.GetEllipticArc(&centre, &rx, &ry, nullptr, nullptr, nullptr));
  EXPECT_EQ(rx, 0);
  EXPECT_EQ(ry, -1);
  EXPECT_EQ(centre.x, 5);
  double r = 7;
  onChord.GetCircularArc(&centre, &r, nullptr, nullptr);
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(onChord.IsStraight());

  CMVLineSegment& closed = MakeRow(shape, {3, 3}, {5, 8}, {3, 3}, 8, 2);
  EXPECT_FALSE(closed.GetEllipticArc(&centre, &rx, &ry, nullptr, nullptr, nullptr));
  EXPECT_EQ(centre.x, 3);
  EXPECT_EQ(ry, -1);

  CMVLineSegment& flat = MakeRow(shape, {0, 0}, {5, 5}, {10, 0}, 8, 0);
  EXPECT_FALSE(flat.GetEllipticArc(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) << "aspect 0";
}

TEST(LineSegment, HandlePoints) {
  TestShape shape;
  CMVLineSegment& straight = MakeRow(shape, {0, 0}, {}, {20, 10}, 2);
  EXPECT_EQ(straight.GetPoint(1).x, 10);
  EXPECT_EQ(straight.GetPoint(1).y, 5);
  CMVLineSegment& circleLike = MakeRow(shape, {10, 0}, {0, 10}, {-10, 0}, 8, 1, 0.3);
  EXPECT_EQ(circleLike.GetPoint(2).x, 0) << "aspect 1: no distance";
  EXPECT_EQ(circleLike.GetPoint(2).y, 10);
  CMVLineSegment& ellipse = MakeRow(shape, {10, 0}, {0, 5}, {-10, 0}, 8, 3, 0);
  // f = |3 - 1| * |(0, 5) - (0, 0)| = 10 along D = 0.
  EXPECT_EQ(ellipse.GetPoint(2).x, 10);
  EXPECT_EQ(ellipse.GetPoint(3).x, -10);
  EXPECT_EQ(ellipse.GetPoint(7).x, 0);
}

TEST(LineSegment, BoundsIncludeAxisExtremes) {
  TestShape shape;
  CMVLineSegment& half = MakeRow(shape, {10, 0}, {0, 10}, {-10, 0}, 4);
  MVDPoint min{1e9, 1e9}, max{-1e9, -1e9};
  half.GetBounds(min, max);
  EXPECT_NEAR(min.x, -10, kEps);
  EXPECT_NEAR(min.y, 0, kEps);
  EXPECT_NEAR(max.x, 10, kEps);
  EXPECT_NEAR(max.y, 10, kEps);

  const MVDPoint centre{3, 4};
  const double rx = 10, ry = 5, axis = 0.7, t0 = 0.2, t1 = 4.0;
  CMVLineSegment& ellipse = MakeRow(shape, PointOnEllipse(centre, rx, ry, axis, t0), PointOnEllipse(centre, rx, ry, axis, 2),
                                    PointOnEllipse(centre, rx, ry, axis, t1), 8, 2, axis);
  MVDRect box(1e9, 1e9, -1e9, -1e9);
  ellipse.ExtendBounds(box, nullptr);
  MVDRect want(1e9, 1e9, -1e9, -1e9);
  for (int i = 0; i <= 20000; ++i) mv::ExtendBox(want, PointOnEllipse(centre, rx, ry, axis, t0 + (t1 - t0) * i / 20000));
  EXPECT_NEAR(box.left, want.left, 1e-6);
  EXPECT_NEAR(box.top, want.top, 1e-6);
  EXPECT_NEAR(box.right, want.right, 1e-6);
  EXPECT_NEAR(box.bottom, want.bottom, 1e-6);

  // Straight rows add only their end; a transformer maps the points.
  CMVLineSegment& straight = MakeRow(shape, {0, 0}, {}, {20, 10}, 2);
  shape.transformer.offset = {100, 200};
  MVDRect mapped(1e9, 1e9, -1e9, -1e9);
  straight.ExtendBounds(mapped, &shape.transformer);
  EXPECT_EQ(mapped.left, 120);
  EXPECT_EQ(mapped.bottom, 210);
}

TEST(LineSegment, HitTestsByHandleType) {
  TestShape shape;
  CMVLineSegment& straight = MakeRow(shape, {0, 0}, {}, {20, 0}, 2);
  MVGeometryHandle hit;
  EXPECT_TRUE(straight.HitTestHandle({1, 1}, {10, 0.5}, 5, hit, nullptr));
  EXPECT_EQ(hit.kind, 128);
  EXPECT_EQ(hit.index, 1);
  MVGeometryHandle vertexOnly;
  EXPECT_FALSE(straight.HitTestHandle({1, 1}, {10, 0.5}, 6, vertexOnly, nullptr));

  CMVLineSegment& ellipse = MakeRow(shape, {10, 0}, {0, 5}, {-10, 0}, 8, 3, 0);
  MVGeometryHandle aspect;
  EXPECT_TRUE(ellipse.HitTestHandle({1, 1}, {-10, 5}, 7, aspect, nullptr));
  EXPECT_EQ(aspect.kind, 2048);
  EXPECT_EQ(aspect.index, 3);

  ASSERT_TRUE(shape.SetFormula(nullptr, ellipse.GetACell(), 16, u"=Width*0", true, false));
  ASSERT_TRUE(shape.SetFormula(nullptr, ellipse.GetBCell(), 17, u"=Height*0.1", true, false));
  MVGeometryHandle locked;
  EXPECT_FALSE(ellipse.HitTestHandle({1, 1}, {0, 5}, 5, locked, nullptr));
  EXPECT_EQ(locked.kind, 128);
  EXPECT_EQ(locked.state, 3);
}

TEST(LineSegment, DrawStrideFollowsZoom) {
  TestShape shape;
  CMVLineSegment& arc = MakeRow(shape, {10, 0}, {0, 10}, {-10, 0}, 4);
  CMVTool tool(96, 96, nullptr);
  tool.m_docToDevice = {0.1, 0.1};
  EXPECT_NEAR(arc.GetDrawStride(&tool), 0.1 / (10 * 0.1 * kMVPi / 180), 1e-4);
  tool.m_docToDevice = {10, 10};
  EXPECT_EQ(arc.GetDrawStride(&tool), 1.0f);
  CMVLineSegment& straight = MakeRow(shape, {0, 0}, {}, {20, 0}, 2);
  tool.m_docToDevice = {0.001, 0.001};
  EXPECT_EQ(straight.GetDrawStride(&tool), 1.0f);
}

TEST(LineSegment, TransformsMoveTheControlPointToo) {
  TestShape shape;
  const double s = std::sqrt(50.0);
  CMVLineSegment& arc = MakeRow(shape, {10, 0}, {s, s}, {0, 10}, 8, 1.5, 0.2);
  arc.RotateAbout({0, 0}, M_PI / 2, nullptr, nullptr);
  EXPECT_NEAR(arc.GetEndPoint().x, -10, kEps);
  EXPECT_NEAR(arc.GetEndPoint().y, 0, kEps);
  EXPECT_NEAR(arc.GetControlPoint().x, -s, kEps);
  EXPECT_NEAR(arc.GetControlPoint().y, s, kEps);
  EXPECT_EQ(arc.GetDCell()->GetDouble(), 0.2) << "without an owner the ellipse data stays";

  arc.ScaleBy(2);
  EXPECT_NEAR(arc.GetEndPoint().x, -20, kEps);
  EXPECT_NEAR(arc.GetControlPoint().y, 2 * s, kEps);

  CMVUndoManager undo;
  undo.Begin();
  arc.MoveBy({1, 2}, &shape, &undo, true);
  EXPECT_NEAR(arc.GetControlPoint().x, -2 * s + 1, kEps);
  EXPECT_NEAR(arc.GetEndPoint().y, 2, kEps);
  EXPECT_EQ(undo.GetRecordingGroup()->size(), 4u) << "X, Y, A and B";
  EXPECT_EQ(shape.notified.size(), 4u);

  // With an owner the axis turns with the row.
  arc.RotateAbout({0, 0}, 0.5, &shape, nullptr);
  EXPECT_NEAR(arc.GetDCell()->GetDouble(), 0.7, kEps);
}

TEST(LineSegment, MidpointDragMakesACircularArc) {
  TestShape shape;
  CMVLineSegment& row = MakeRow(shape, {0, 0}, {}, {20, 0}, 2);
  CMVUndoManager undo;
  undo.Begin();
  MVGeometryDrag drag{{128, 0, 1, 1, 0}, {&row}};
  row.PrepareEdit(&undo, drag, shape);
  EXPECT_EQ(row.GetRowKind(), 4);
  EXPECT_EQ(row.GetControlPoint().x, 10);
  EXPECT_EQ(row.GetControlPoint().y, 0);
  row.DragHandle(drag, 0, 5, shape);
  EXPECT_EQ(row.GetControlPoint().y, 5);
  EXPECT_EQ(undo.GetRecordingGroup()->front()->GetType(), CMVLineSegment::kCommandLineToCircular);
  double r = 0;
  row.GetCircularArc(nullptr, &r, nullptr, nullptr);
  EXPECT_NEAR(r, 12.5, kEps);
}

TEST(LineSegment, KindConversionsKeepOrDropTheArcData) {
  TestShape shape;
  CMVLineSegment& row = MakeRow(shape, {10, 0}, {0, 5}, {-10, 0}, 8, 2);
  CMVUndoManager undo;
  undo.Begin();
  row.ConvertEllipticToCircular(&undo, shape);
  EXPECT_EQ(row.GetRowKind(), 4);
  EXPECT_EQ(row.GetCCell()->GetDouble(), 2) << "kept, unused";
  row.ConvertToLine(&undo, shape);
  EXPECT_EQ(row.GetRowKind(), 2);
  EXPECT_EQ(row.GetArcData(), nullptr);
  ASSERT_EQ(undo.GetRecordingGroup()->size(), 2u);
  auto* saved = static_cast<MVArcKindRecord*>(undo.GetRecordingGroup()->back()->GetSaved());
  EXPECT_EQ(undo.GetRecordingGroup()->back()->GetType(), CMVLineSegment::kCommandCircularToLine);
  ASSERT_NE(saved->data, nullptr);
  EXPECT_EQ(saved->data->c.GetDouble(), 2);

  // Nearly circular ellipses normalise to circles, flat circles to lines.
  CMVLineSegment& round = MakeRow(shape, {10, 0}, {0, 10}, {-10, 0}, 8, 1);
  EXPECT_EQ(round.NormalizeArcKind(shape, nullptr, false), 4);
  CMVLineSegment& flat = MakeRow(shape, {0, 0}, {5, 0}, {10, 0}, 4);
  EXPECT_EQ(flat.NormalizeArcKind(shape, nullptr, false), 2);
}

TEST(LineSegment, SetEllipticEndMakesAQuarterEllipse) {
  TestShape shape;
  CMVLineSegment& row = MakeRow(shape, {0, 0}, {1, -1}, {0, 0}, 8);
  row.SetEllipticEnd(20, 10);
  EXPECT_EQ(row.GetCCell()->GetDouble(), 2);
  MVDPoint centre;
  double rx = 0, ry = 0, sweep = 0;
  ASSERT_TRUE(row.GetEllipticArc(&centre, &rx, &ry, nullptr, &sweep, nullptr));
  EXPECT_NEAR(rx, 20, 1e-6);
  EXPECT_NEAR(ry, 10, 1e-6);
  EXPECT_NEAR(std::fabs(sweep), M_PI / 2, 1e-6);

  row.SetEllipticEnd(30, 0);
  EXPECT_EQ(row.GetCCell()->GetDouble(), 0);
  EXPECT_EQ(row.GetControlPoint().x, 15);
  EXPECT_EQ(row.GetControlPoint().y, 0);
}

TEST(LineSegment, UndoOfAVertexDragRestoresEveryValue) {
  TestShape shape(100, 50);
  auto& start = shape.Add<CMVStartSegment>(0, 1, nullptr, MVDPoint{10, 25});
  auto& row = shape.Add<CMVLineSegment>(0, 8, nullptr, MVDPoint{90, 25});
  row.SetControlPoint(50, 5, nullptr);
  row.GetCCell()->SetDouble(2);
  row.BindEllipseFormulas(shape);
  ASSERT_TRUE(row.GetCCell()->HasFormula());

  auto snapshot = [&] {
    std::vector<std::pair<double, std::u16string>> cells;
    for (CMVSegment* s : {static_cast<CMVSegment*>(&start), static_cast<CMVSegment*>(&row)}) {
      for (CMVDoubleProp* c : {s->GetXCell(), s->GetYCell(), s->GetACell(), s->GetBCell(), s->GetCCell(), s->GetDCell()}) {
        if (c) cells.push_back({c->GetDouble(), shape.GetCellFormulaText(*c)});
      }
    }
    return std::make_tuple(cells, row.GetArcData()->refX, row.GetArcData()->refY);
  };
  const auto before = snapshot();

  CMVUndoManager undo;
  undo.Begin();
  MVGeometryDrag drag{{64, 0, 0, 0, 0}, {&row}};
  start.PrepareEdit(&undo, drag, shape);
  start.DragHandle(drag, 5, -3, shape);
  EXPECT_EQ(start.GetEndPoint().x, 15);
  EXPECT_NE(row.GetControlPoint().x, 50) << "the arc follows its vertex";
  double fx = 0, fy = 0;
  ASSERT_TRUE(row.GetEllipseFractions(fx, fy));
  EXPECT_NE(fx, 0.5);
  EXPECT_NE(snapshot(), before);

  mv::testing::UndoGroup(undo);
  EXPECT_EQ(snapshot(), before);
}

TEST(LineSegment, HandleGlyphsAndOrder) {
  TestShape shape;
  CMVLineSegment& ellipse = MakeRow(shape, {10, 0}, {0, 5}, {-10, 0}, 8, 3, 0);
  MVHandleDrawing vertexOnly;
  ellipse.CollectHandles(1, 6, {}, 0, 1, nullptr, vertexOnly);
  ASSERT_EQ(vertexOnly.marks.size(), 1u);
  EXPECT_EQ(vertexOnly.marks[0].glyph, 64);
  EXPECT_EQ(vertexOnly.marks[0].state, 1);

  // Handle type 7 with the second aspect handle selected: the guide, the
  // vertex, the control point, then the first handle and the selected one last.
  const std::vector<MVGeometryHandle> selection = {{2048, 0, 1, 3, 0}, {64, 0, 1, 0, 0}};
  MVHandleDrawing all;
  ellipse.CollectHandles(1, 7, selection, 0, 1, nullptr, all);
  ASSERT_EQ(all.guides.size(), 1u);
  ASSERT_EQ(all.marks.size(), 4u);
  EXPECT_EQ(all.marks[0].state, 5) << "selected vertex";
  EXPECT_EQ(all.marks[1].glyph, 128);
  EXPECT_EQ(all.marks[2].point.x, 10);
  EXPECT_EQ(all.marks[3].point.x, -10);
  EXPECT_EQ(all.marks[3].state, 5);

  // A flag bit in a selection entry's kind picks another vertex glyph.
  MVHandleDrawing marked;
  ellipse.CollectHandles(1, 5, {{64 | 4, 0, 1, 0, 0}}, 0, 1, nullptr, marked);
  EXPECT_EQ(marked.marks[0].glyph, 4);
  EXPECT_EQ(marked.marks[0].state, 1);
}

TEST(LineSegment, InsertedVertexSplitsTheCircle) {
  TestShape shape;
  // The arc (10, 0) .. (-10, 0) through (0, 10); a vertex was inserted on it
  // at 45 degrees: the new row ends there, the old one keeps its control.
  const double s = std::sqrt(50.0);
  shape.Add<CMVStartSegment>(0, 1, nullptr, MVDPoint{10, 0});
  auto& inserted = shape.Add<CMVLineSegment>(0, 4, nullptr, MVDPoint{s, s});
  auto& old = shape.Add<CMVLineSegment>(0, 4, nullptr, MVDPoint{-10, 0});
  inserted.SetControlPoint(s, s, nullptr);
  old.SetControlPoint(0, 10, nullptr);
  inserted.RederiveAfterInsert(shape, &old, nullptr);
  EXPECT_EQ(inserted.GetEndPoint().x, s);
  const double a1 = M_PI / 8, a2 = 5 * M_PI / 8;
  EXPECT_NEAR(inserted.GetControlPoint().x, 10 * std::cos(a1), 1e-6);
  EXPECT_NEAR(inserted.GetControlPoint().y, 10 * std::sin(a1), 1e-6);
  EXPECT_NEAR(old.GetControlPoint().x, 10 * std::cos(a2), 1e-6);
  EXPECT_NEAR(old.GetControlPoint().y, 10 * std::sin(a2), 1e-6);
  EXPECT_TRUE(inserted.GetACell()->IsGuarded()) << "control points get their default formulas";

  // Moving the end along the circle recentres the control point.
  old.SetEndPointValues(0, -10);
  old.RecentreControlPoint(shape, nullptr);
  MVDPoint centre;
  double r = 0;
  old.GetCircularArc(&centre, &r, nullptr, nullptr);
  EXPECT_NEAR(r, 10, 1e-6);
  EXPECT_NEAR(std::atan2(old.GetControlPoint().y, old.GetControlPoint().x), M_PI / 4 + 5 * M_PI / 8, 1e-6);
}

TEST(LineSegment, ChangeOwnerKeepsThePageGeometry) {
  TestShape from(100, 50), to(200, 100);
  from.transformer.offset = {100, 0};
  const double s = std::sqrt(50.0);
  CMVLineSegment& row = MakeRow(from, {10, 0}, {s, s}, {0, 10}, 4);
  row.ApplyDefaultFormulas(from);
  row.ChangeOwner(to, from);
  EXPECT_EQ(row.GetEndPoint().x, 100);
  EXPECT_EQ(row.GetEndPoint().y, 10);
  EXPECT_NEAR(row.GetControlPoint().x, 100 + s, 1e-12);
  EXPECT_EQ(to.GetCellFormulaText(*row.GetXCell()), u"Width*0.5") << "the new owner's default";
}

}  // namespace
