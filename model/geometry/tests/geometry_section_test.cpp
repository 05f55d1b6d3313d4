#include "model/geometry/geometry_section.h"

#include <gtest/gtest.h>

#include "core/dc/mv_tool.h"
#include "geometry_fixture.h"
#include "model/geometry/spline_segment.h"

namespace {

using mv::testing::TestShape;

// A section of a start row and straight rows through the given points.
CMVGeometrySection& SectionThrough(TestShape& shape, std::initializer_list<MVDPoint> points) {
  const int s = static_cast<int>(shape.sections.size());
  bool first = true;
  for (MVDPoint p : points) {
    if (first) shape.Add<CMVStartSegment>(s, 1, nullptr, p);
    else shape.Add<CMVLineSegment>(s, 2, nullptr, p);
    first = false;
  }
  return *shape.sections[static_cast<std::size_t>(s)];
}

std::vector<MVDPoint> Ends(const CMVGeometrySection& section) {
  std::vector<MVDPoint> ends;
  for (int i = 0; i < section.GetSegmentCount(); ++i) ends.push_back(section.GetSegment(i)->GetEndPoint());
  return ends;
}

void ExpectEnds(const CMVGeometrySection& section, std::initializer_list<MVDPoint> want) {
  const std::vector<MVDPoint> ends = Ends(section);
  ASSERT_EQ(ends.size(), want.size());
  std::size_t i = 0;
  for (MVDPoint p : want) {
    EXPECT_NEAR(ends[i].x, p.x, 1e-9) << "row " << i + 1;
    EXPECT_NEAR(ends[i].y, p.y, 1e-9) << "row " << i + 1;
    ++i;
  }
  for (int r = 1; r < section.GetSegmentCount(); ++r) {
    EXPECT_EQ(section.GetSegment(r)->GetPrevious(), section.GetSegment(r - 1)) << "link of row " << r + 1;
  }
}

TEST(GeometrySection, NewSectionIsVisibleAndUnfilled) {
  CMVGeometrySection section;
  EXPECT_TRUE(section.IsVisible());
  EXPECT_FALSE(section.IsFilled());
  EXPECT_EQ(section.GetSegmentCount(), 0);
}

TEST(GeometrySection, InsertAppendsOrBecomesTheNewFirstVertex) {
  TestShape shape;
  CMVGeometrySection& section = SectionThrough(shape, {{0, 0}});
  section.InsertSegment(&shape, std::make_unique<CMVLineSegment>(2, nullptr, MVDPoint{10, 0}),
                        CMVGeometrySection::kAppend, true);
  ExpectEnds(section, {{0, 0}, {10, 0}});
  EXPECT_EQ(shape.notified.size(), 2u);

  section.InsertSegment(&shape, std::make_unique<CMVLineSegment>(2, nullptr, MVDPoint{5, 5}), 0, true);
  ExpectEnds(section, {{5, 5}, {0, 0}, {10, 0}});

  // An index past the end appends instead of writing outside the list.
  section.InsertSegment(nullptr, std::make_unique<CMVLineSegment>(2, nullptr, MVDPoint{20, 0}), 9, false);
  ExpectEnds(section, {{5, 5}, {0, 0}, {10, 0}, {20, 0}});

  // A spline start appended after a line sits on the line's end.
  section.InsertSegment(&shape, std::make_unique<CMVSplineStart>(32, nullptr, MVDPoint{99, 99}),
                        CMVGeometrySection::kAppend, false);
  EXPECT_EQ(section.GetLastSegment()->GetEndPoint().x, 20);
  EXPECT_EQ(section.GetLastSegment()->GetEndPoint().y, 0);
}

TEST(GeometrySection, RemovingRowOneRemovesRowTwoAndMovesTheStart) {
  TestShape shape;
  CMVGeometrySection& section = SectionThrough(shape, {{0, 0}, {10, 0}, {10, 10}});
  CMVUndoManager undo;
  undo.Begin();
  std::unique_ptr<CMVSegment> removed = section.RemoveSegment(&shape, 0, &undo, true);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->GetEndPoint().x, 10);
  ExpectEnds(section, {{10, 0}, {10, 10}});
  ASSERT_GE(undo.GetRecordingGroup()->size(), 2u);
  EXPECT_EQ((*undo.GetRecordingGroup())[0]->GetType(), 260);
  EXPECT_EQ((*undo.GetRecordingGroup())[1]->GetType(), 260);
  EXPECT_TRUE(section.GetSegment(0)->GetXCell()->IsGuarded()) << "default formula of the moved start";

  EXPECT_EQ(section.RemoveSegment(&shape, 5, nullptr, false), nullptr);
  CMVGeometrySection& lone = SectionThrough(shape, {{0, 0}});
  EXPECT_EQ(lone.RemoveSegment(&shape, 0, nullptr, false), nullptr) << "only a start row left";
}

TEST(GeometrySection, EllipseFormulasFollowRowRenumbering) {
  TestShape shape(100, 50);
  CMVGeometrySection& section = SectionThrough(shape, {{10, 25}, {20, 25}});
  auto& ellipse = shape.Add<CMVLineSegment>(0, 8, nullptr, MVDPoint{90, 25});
  ellipse.SetControlPoint(50, 5, nullptr);
  ellipse.GetCCell()->SetDouble(2);
  ellipse.BindEllipseFormulas(shape);
  auto rowLiteral = [&] { return ellipse.GetCCell()->GetFormula()->Items()[3].operand->GetInt(); };
  ASSERT_EQ(rowLiteral(), 3);
  section.InsertSegment(&shape, std::make_unique<CMVLineSegment>(2, nullptr, MVDPoint{15, 25}), 1, true);
  EXPECT_EQ(rowLiteral(), 4);
  EXPECT_EQ(ellipse.GetDCell()->GetFormula()->Items()[3].operand->GetInt(), 4);
  std::unique_ptr<CMVSegment> removed = section.RemoveSegment(&shape, 1, nullptr, false);
  EXPECT_EQ(rowLiteral(), 3);
}

TEST(GeometrySection, ClosedByGeometryOrByFormulas) {
  struct Case {
    const char* name;
    MVDPoint last;
    bool closed;
  };
  const Case kCases[] = {
      {"ends within 1e-8", {1e-9, 0}, true},
      {"one coordinate 1e-7 off", {0, 1e-7}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestShape shape;
    CMVGeometrySection& section = SectionThrough(shape, {{0, 0}, {10, 0}, {10, 10}, c.last});
    EXPECT_EQ(section.IsClosed(true), c.closed);
    EXPECT_EQ(section.NextIndex(3), c.closed ? 0 : 3);
    EXPECT_EQ(section.PrevIndex(0), c.closed ? 3 : 0);
  }
  TestShape shape;
  CMVGeometrySection& bound = SectionThrough(shape, {{0, 0}, {10, 0}, {10, 10}, {3, 3}});
  ASSERT_TRUE(bound.GetLastSegment()->BindEndToVertex(shape, 0, 0));
  bound.GetLastSegment()->SetEndPointValues(3, 3);
  EXPECT_TRUE(bound.IsClosed(true));
  EXPECT_FALSE(bound.IsClosed(false));
  CMVGeometrySection& two = SectionThrough(shape, {{0, 0}, {0, 0}});
  EXPECT_FALSE(two.IsClosed(false));
}

TEST(GeometrySection, ReverseRunsThePathBackwards) {
  TestShape shape;
  CMVGeometrySection& section = SectionThrough(shape, {{0, 0}, {10, 0}, {10, 10}});
  section.Reverse();
  ExpectEnds(section, {{10, 10}, {10, 0}, {0, 0}});
}

TEST(GeometrySection, ReversedSplineDrawsTheSameCurve) {
  TestShape shape;
  shape.Add<CMVStartSegment>(0, 1, nullptr, MVDPoint{0, 0});
  auto& start = shape.Add<CMVSplineStart>(0, 32, nullptr, MVDPoint{0, 0});
  start.GetACell()->SetDouble(5);
  start.GetBCell()->SetDouble(10);
  const MVDPoint knots[][2] = {{{30, 5}, {20, 20}}, {{60, 0}, {55, -10}}};
  for (const auto& k : knots) {
    auto& knot = shape.Add<CMVSplineSegment>(0, 16, nullptr, k[0]);
    knot.GetACell()->SetDouble(k[1].x);
    knot.GetBCell()->SetDouble(k[1].y);
  }
  CMVGeometrySection& section = *shape.sections[0];
  auto curve = [&] {
    section.RebuildPointCaches();
    std::vector<MVDPoint> points;
    (void)section.AppendPagePoints(points, shape);
    return points;
  };
  const std::vector<MVDPoint> before = curve();
  section.Reverse();
  ASSERT_EQ(section.GetSegment(1)->GetRowKind(), 32);
  ASSERT_EQ(section.GetLastSegment()->GetRowKind(), 16);
  const std::vector<MVDPoint> after = curve();
  // Same pieces, walked the other way: B(t) of the old piece is B(1 - t) of the new.
  ASSERT_EQ(before.size(), after.size());
  // Two start points, then per piece its begin point and B(i / 32), i = 0..32.
  auto at = [](int piece, int i) { return static_cast<std::size_t>(2 + 34 * piece + 1 + i); };
  for (int piece = 0; piece < 2; ++piece) {
    for (int i = 0; i <= 32; ++i) {
      EXPECT_NEAR(after[at(piece, i)].x, before[at(1 - piece, 32 - i)].x, 1e-9);
      EXPECT_NEAR(after[at(piece, i)].y, before[at(1 - piece, 32 - i)].y, 1e-9);
    }
  }
  EXPECT_EQ(section.GetSegment(0)->GetEndPoint().x, 60);
}

TEST(GeometrySection, CloseIfEndsMeetWithinHalfAHandle) {
  struct Case {
    const char* name;
    double gap;  // device pixels (one document unit each)
    bool closes;
  };
  const Case kCases[] = {{"5 pixels", 5, true}, {"6 pixels", 6, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestShape shape;
    CMVGeometrySection& section = SectionThrough(shape, {{0, 0}, {40, 0}, {40, 40}, {c.gap, 0}});
    CMVTool tool(96, 96, nullptr);
    tool.m_deviceToDoc = {1, 1};
    EXPECT_EQ(section.CloseIfEndsMeet(tool, shape, true), c.closes);
    if (!c.closes) continue;
    EXPECT_EQ(section.GetLastSegment()->GetEndPoint().x, 0);
    EXPECT_EQ(shape.GetCellFormulaText(*section.GetLastSegment()->GetXCell()), u"Geometry1.X1");
    EXPECT_TRUE(section.IsClosed(true));
  }
}

TEST(GeometrySection, HitTestMarksTheEndsOfOpenPaths) {
  TestShape shape;
  CMVGeometrySection& section = SectionThrough(shape, {{0, 0}, {40, 0}, {40, 40}});
  MVGeometryHandle hit;
  ASSERT_TRUE(section.HitTestHandles({1, 1}, {40, 40}, 5, hit));
  EXPECT_EQ(hit.key2, 2);
  EXPECT_EQ(hit.kind, 64 | CMVGeometrySection::kOpenEnd);
  MVGeometryHandle mid;
  ASSERT_TRUE(section.HitTestHandles({1, 1}, {20, 0}, 5, mid));
  EXPECT_EQ(mid.kind, 128);
  EXPECT_EQ(mid.key2, 1);
  MVGeometryHandle none;
  EXPECT_FALSE(section.HitTestHandles({1, 1}, {70, 70}, 5, none));
}

TEST(GeometrySection, CopyScaleAndJoin) {
  TestShape shape;
  CMVGeometrySection& a = SectionThrough(shape, {{0, 0}, {10, 0}});
  a.SetFilledValue(1);
  std::unique_ptr<CMVGeometrySection> copy = a.Clone();
  ExpectEnds(*copy, {{0, 0}, {10, 0}});
  EXPECT_TRUE(copy->IsFilled());
  EXPECT_NE(copy->GetSegment(0), a.GetSegment(0));

  copy->Scale(2);
  ExpectEnds(*copy, {{0, 0}, {20, 0}});
  ASSERT_TRUE(shape.SetFormula(nullptr, a.GetSegment(1)->GetXCell(), 14, u"Width*0.1", true, false));
  a.GetSegment(1)->GetXCell()->SetDouble(3);
  a.Scale(1);
  EXPECT_EQ(a.GetSegment(1)->GetEndPoint().x, 3) << "factor 1 touches nothing";

  CMVGeometrySection& b = SectionThrough(shape, {{10, 0}, {10, 10}});
  b.AppendTo(*copy);
  ExpectEnds(*copy, {{0, 0}, {20, 0}, {10, 10}});
  EXPECT_EQ(b.GetSegmentCount(), 0);

  CMVGeometrySection& head = SectionThrough(shape, {{-5, 0}, {0, 0}});
  head.PrependTo(*copy);
  ExpectEnds(*copy, {{-5, 0}, {0, 0}, {20, 0}, {10, 10}});
  EXPECT_EQ(head.GetSegmentCount(), 0);

  copy->SetVisibleValue(0);
  std::vector<MVDPoint> points;
  EXPECT_EQ(copy->AppendPagePoints(points, shape), 0);
}

TEST(GeometrySection, EllipseFunctionsFindTheirRow) {
  TestShape shape(100, 50);
  SectionThrough(shape, {{0, 0}, {10, 0}});
  shape.Add<CMVStartSegment>(1, 1, nullptr, MVDPoint{60, 25});
  auto& row = shape.Add<CMVLineSegment>(1, 8, nullptr, MVDPoint{40, 25});
  row.SetControlPoint(50, 30, nullptr);
  row.GetCCell()->SetDouble(1);
  const auto value = mv::EvaluateEllipseFunction(shape, shape.sections, 2, 2, 0.5, 0.5);
  ASSERT_TRUE(value.has_value());
  EXPECT_DOUBLE_EQ(value->first, 2);
  EXPECT_EQ(value->second, 0);
  EXPECT_TRUE(mv::EvaluateEllipseFunction(shape, shape.sections, 2, 0, 0.5, 0.5).has_value()) << "row 0 means row 2";
  EXPECT_FALSE(mv::EvaluateEllipseFunction(shape, shape.sections, 1, 2, 0.5, 0.5).has_value()) << "a straight row";
  EXPECT_FALSE(mv::EvaluateEllipseFunction(shape, shape.sections, 3, 2, 0.5, 0.5).has_value());
  EXPECT_FALSE(mv::EvaluateEllipseFunction(shape, shape.sections, 2, 3, 0.5, 0.5).has_value());
}

}  // namespace
