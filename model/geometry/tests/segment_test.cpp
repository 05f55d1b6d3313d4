#include "model/geometry/mv_segment.h"

#include <gtest/gtest.h>

#include "core/segment_factory.h"
#include "geometry_fixture.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/spline_segment.h"

namespace {

using mv::testing::TestShape;

TEST(SegmentFactory, CreatesEachKindAndRefusesOthers) {
  mv::RegisterGeometryClasses();
  struct Case {
    const char* name;
    std::int32_t kind;
    int typeCode;  // 0: none
    int rowKind;
  };
  const Case kCases[] = {
      {"start", 1, mv::type::kStartSegment, 1},     {"line", 2, mv::type::kLineSegment, 2},
      {"arc", 4, mv::type::kLineSegment, 4},        {"ellipse", 8, mv::type::kLineSegment, 8},
      {"knot", 16, mv::type::kSplineSegment, 16},   {"spline start", 32, mv::type::kSplineStart, 32},
      {"low byte counts", 258, mv::type::kLineSegment, 2}, {"zero", 0, 0, 0},
      {"two bits", 3, 0, 0},                        {"flag bit", 64, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CMVObject> made = CreateSegmentOfKind(c.kind);
    if (c.typeCode == 0) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTypeCode(), c.typeCode);
    auto* row = dynamic_cast<CMVSegment*>(made.get());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetRowKind(), c.rowKind);
    EXPECT_EQ(row->GetPrevious(), nullptr);
    if (c.rowKind == 4 || c.rowKind == 8) {
      ASSERT_NE(row->GetACell(), nullptr);
      EXPECT_EQ(row->GetACell()->GetDouble(), 0);
      EXPECT_EQ(row->GetBCell()->GetDouble(), 0);
    } else if (c.rowKind == 2) {
      EXPECT_EQ(row->GetACell(), nullptr);
    }
  }
}

TEST(Segment, TypeTestsAnswerOwnAndBaseCodes) {
  CMVStartSegment start;
  CMVLineSegment line;
  CMVSplineSegment knot;
  CMVSplineStart splineStart;
  EXPECT_TRUE(start.IsKindOf(31) && start.IsKindOf(30) && start.IsKindOf(0));
  EXPECT_FALSE(start.IsKindOf(32));
  EXPECT_TRUE(line.IsKindOf(32) && line.IsKindOf(30));
  EXPECT_EQ(line.AsLineSegment(), &line);
  EXPECT_EQ(start.AsLineSegment(), nullptr);
  EXPECT_TRUE(knot.IsKindOf(35) && !knot.IsKindOf(34));
  EXPECT_TRUE(splineStart.IsKindOf(34) && splineStart.IsKindOf(35) && splineStart.IsKindOf(30));
  EXPECT_TRUE(start.GetXCell()->IsAuxiliary() && start.GetYCell()->IsAuxiliary());
}

TEST(Segment, SetKindKeepsTheFlagBits) {
  CMVLineSegment row(2, nullptr);
  row.SetKindByte(0x82);
  row.SetKind(8);
  EXPECT_EQ(row.GetKindByte(), 0x88);
  EXPECT_EQ(row.GetRowKind(), 8);
}

TEST(StartSegment, PointCacheHandlesAndDevicePoint) {
  CMVStartSegment start(1, nullptr, {40000, -5});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(start.GetPoint(i).x, 40000);
  start.Flatten();
  ASSERT_EQ(start.GetPoints().size(), 1u);
  std::vector<POINT> out;
  start.AppendDevicePoint(out, {0, 0}, {1, 100000});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].x, 32000);
  EXPECT_EQ(out[0].y, -32000);
}

TEST(StartSegment, CloneCopiesValuesFormulasAndKindButNotItsLink) {
  TestShape shape;
  auto& start = shape.Add<CMVStartSegment>(0, 1, nullptr, MVDPoint{20, 10});
  start.ApplyDefaultFormulas(shape);
  start.SetKindByte(0x41);
  std::unique_ptr<CMVSegment> copy = start.Clone();
  EXPECT_EQ(copy->GetTypeCode(), mv::type::kStartSegment);
  EXPECT_EQ(copy->GetKindByte(), 0x41);
  EXPECT_EQ(copy->GetEndPoint().x, 20);
  ASSERT_TRUE(copy->GetXCell()->HasFormula());
  EXPECT_EQ(shape.GetCellFormulaText(*copy->GetXCell()), u"Width*0.2");
}

TEST(StartSegment, VertexHitUsesInclusiveTolerance) {
  TestShape shape;
  auto& start = shape.Add<CMVStartSegment>(0, 1, nullptr, MVDPoint{10, 10});
  MVGeometryHandle hit;
  EXPECT_TRUE(start.HitTestHandle({2, 2}, {12, 10}, 5, hit, nullptr));
  EXPECT_EQ(hit.kind, 64);
  EXPECT_EQ(hit.index, 0);
  EXPECT_EQ(hit.state, 0);
  EXPECT_FALSE(start.HitTestHandle({2, 2}, {12.1, 10}, 5, hit, nullptr));

  ASSERT_TRUE(shape.SetFormula(nullptr, start.GetXCell(), 14, u"=Width*0.1", true, false));
  MVGeometryHandle one;
  EXPECT_TRUE(start.HitTestHandle({2, 2}, {10, 10}, 5, one, nullptr));
  EXPECT_EQ(one.state, 0) << "only X locked";
  ASSERT_TRUE(shape.SetFormula(nullptr, start.GetYCell(), 15, u"=Height*0.2", true, false));
  MVGeometryHandle both;
  EXPECT_TRUE(start.HitTestHandle({2, 2}, {10, 10}, 5, both, nullptr));
  EXPECT_EQ(both.state, 3);
}

TEST(Segment, BindEndToVertexWritesGeometryReferences) {
  TestShape shape;
  auto& start = shape.Add<CMVStartSegment>(0, 1, nullptr, MVDPoint{10, 20});
  auto& line = shape.Add<CMVLineSegment>(0, 2, nullptr, MVDPoint{50, 20});
  ASSERT_TRUE(line.BindEndToVertex(shape, 0, 0));
  EXPECT_EQ(shape.GetCellFormulaText(*line.GetXCell()), u"Geometry1.X1");
  EXPECT_EQ(shape.GetCellFormulaText(*line.GetYCell()), u"Geometry1.Y1");
  EXPECT_TRUE(line.IsBoundTo(start.GetXCell(), start.GetYCell()));
  EXPECT_EQ(shape.propagated.size(), 2u);

  // Y without a formula: not bound.
  shape.DropFormula(nullptr, line.GetYCell(), 15);
  EXPECT_FALSE(line.IsBoundTo(start.GetXCell(), start.GetYCell()));
}

TEST(Segment, MoveByLeavesActiveFormulasButMovesTheCache) {
  TestShape shape;
  auto& start = shape.Add<CMVStartSegment>(0, 1, nullptr, MVDPoint{10, 20});
  start.Flatten();
  ASSERT_TRUE(shape.SetFormula(nullptr, start.GetXCell(), 14, u"Width*0.1+1", true, false));
  start.GetXCell()->SetDouble(11);
  CMVUndoManager undo;
  undo.Begin();
  start.MoveBy({5, 7}, &shape, &undo, true);
  EXPECT_EQ(start.GetEndPoint().x, 11) << "active formula keeps its value";
  EXPECT_EQ(start.GetEndPoint().y, 27);
  EXPECT_EQ(start.GetPoints()[0].x, 15);
  EXPECT_EQ(start.GetPoints()[0].y, 27);
  // Y got its default (guarded) formula and a notice; one formula command.
  EXPECT_EQ(shape.GetCellFormulaText(*start.GetYCell()), u"Height*0.54");
  EXPECT_TRUE(start.GetYCell()->IsGuarded());
  ASSERT_EQ(shape.notified.size(), 1u);
  EXPECT_EQ(shape.notified[0], start.GetYCell());
  EXPECT_EQ(undo.GetRecordingGroup()->size(), 1u);

  // Without an owner only values move.
  CMVStartSegment plain(1, nullptr, {1, 2});
  plain.MoveBy({1, 1}, nullptr, nullptr, true);
  EXPECT_EQ(plain.GetEndPoint().x, 2);
  EXPECT_FALSE(plain.GetXCell()->HasFormula());
}

TEST(StartSegment, VertexDragOfLockedXMovesOnlyVertically) {
  TestShape shape;
  auto& start = shape.Add<CMVStartSegment>(0, 1, nullptr, MVDPoint{10, 10});
  auto& line = shape.Add<CMVLineSegment>(0, 2, nullptr, MVDPoint{50, 10});
  ASSERT_TRUE(shape.SetFormula(nullptr, start.GetXCell(), 14, u"=Width*0.1", true, false));
  MVGeometryDrag drag{{64, 0, 0, 0, 0}, {&line}};
  start.PrepareEdit(nullptr, drag, shape);
  start.DragHandle(drag, 5, 6, shape);
  EXPECT_EQ(start.GetEndPoint().x, 10);
  EXPECT_EQ(start.GetEndPoint().y, 16);
  EXPECT_EQ(shape.propagated.front(), start.GetXCell()) << "a locked cell is re-decided, not set";
}

TEST(StartSegment, VertexDroppedOnTheFarEndIsNudged) {
  TestShape shape;
  auto& start = shape.Add<CMVStartSegment>(0, 1, nullptr, MVDPoint{10, 10});
  auto& line = shape.Add<CMVLineSegment>(0, 2, nullptr, MVDPoint{50, 30});
  MVGeometryDrag drag{{64, 0, 0, 0, 0}, {&line}};
  start.DragHandle(drag, 40, 20, shape);
  EXPECT_DOUBLE_EQ(start.GetEndPoint().x, 50 - 0.00001);
  EXPECT_DOUBLE_EQ(start.GetEndPoint().y, 30 - 0.00001);
}

}  // namespace
