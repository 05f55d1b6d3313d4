#include "model/geometry/mv_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/tests/dc_test_util.h"
#include "core/dc/port_dc.h"
#include "core/object_factory.h"
#include "core/object_stream.h"
#include "core/undo_manager.h"
#include "core/mv_formula.h"
#include "core/mv_value.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/geometry/corner_rounding.h"
#include "model/geometry/line_segment.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_cairo.h"

namespace {

// A page: the identity mapping and fresh identifiers.
class TestPage : public CMVPaintOwner, public mv::WorldTransformer {
 public:
  CMVSIOwner* GetDocument() override { return nullptr; }
  CMVSIOwner* GetMasterDoc() override { return nullptr; }
  CMVSIOwner* GetPage() override { return nullptr; }
  CMVPaint* GetNextAfter(CMVPaint*) override { return nullptr; }
  CMVPaint* GetPrevBefore(CMVPaint*) override { return nullptr; }
  std::uint32_t NewObjectId() override { return ++lastId; }
  std::uint32_t lastId = 0;
};

// A shape whose local origin lies at `origin` on the page, size w x h.
std::unique_ptr<CMVShape> MakeShape(TestPage& page, MVDPoint origin, double w, double h) {
  auto shape = CMVShape::CreateInRect(&page, page.NewObjectId(), origin.x + w / 2, origin.y + h / 2, w, h);
  shape->LocPinXCell().SetDouble(w / 2);
  shape->LocPinYCell().SetDouble(h / 2);
  return shape;
}

CMVLineSegment& LineTo(CMVGeometrySection& section, MVDPoint p) {
  auto row = std::make_unique<CMVLineSegment>(mv::IGeometryRow::kLine, nullptr);
  row->SetEndPoint(p.x, p.y);
  CMVLineSegment& ref = *row;
  section.AppendSegment(std::move(row));
  return ref;
}

// The first section as a polygon through `points` from (0, 0).
CMVGeometrySection& Outline(CMVShape& shape, std::initializer_list<MVDPoint> points) {
  CMVGeometrySection& section = *shape.GetSection(0);
  for (const MVDPoint& p : points) LineTo(section, p);
  return section;
}

TEST(Shape, FactoriesGiveOneEmptySection) {
  TestPage page;
  auto shape = CMVShape::CreateAtPoint(&page, 7, 100, 50);
  ASSERT_EQ(shape->GetSectionCount(), 1);
  const CMVGeometrySection& section = *shape->GetSection(0);
  ASSERT_EQ(section.GetSegmentCount(), 1);
  EXPECT_EQ(section.GetSegment(0)->GetTypeCode(), mv::type::kStartSegment);
  EXPECT_EQ(section.GetSegment(0)->GetEndPoint().x, 0);
  EXPECT_TRUE(section.IsVisible());
  EXPECT_FALSE(section.IsFilled());
  EXPECT_EQ(shape->GetPinX(), 100);
  for (int code : {0, 1, 2, 54, 55, 56, 57, 59}) EXPECT_TRUE(shape->IsKindOf(code)) << code;
  EXPECT_FALSE(shape->IsKindOf(62));
  EXPECT_EQ(shape->GetTypeCode(), 59);

  mv::RegisterGeometryClasses();
  std::unique_ptr<CMVObject> made = CreateObjectByTypeCode(59, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTypeCode(), 59);
  auto* madeShape = dynamic_cast<CMVShape*>(made.get());
  ASSERT_NE(madeShape, nullptr);
  EXPECT_EQ(madeShape->GetSectionCount(), 1);
}

TEST(Shape, CopyClonesSectionsAndSplineData) {
  TestPage page;
  auto source = MakeShape(page, {0, 0}, 100, 50);
  Outline(*source, {{100, 0}, {100, 50}});
  LineTo(source->AddEmptySection(), {30, 30});
  LineTo(source->AddEmptySection(), {60, 10});
  const MVDPoint knots[2] = {{1, 2}, {3, 4}};
  source->SplineInfo().SetPoints(knots, 2);
  source->SplineInfo().SetParameter(70);
  source->SetLineEnd(nullptr, 5);
  source->SetCornersRounding(nullptr, 4);

  auto copy = MakeShape(page, {0, 0}, 10, 10);
  copy->CopyFrom(*source);
  ASSERT_EQ(copy->GetSectionCount(), 3);
  for (int s = 0; s < 3; ++s) {
    ASSERT_EQ(copy->GetSection(s)->GetSegmentCount(), source->GetSection(s)->GetSegmentCount());
    for (int r = 0; r < copy->GetSection(s)->GetSegmentCount(); ++r) {
      EXPECT_NE(copy->GetSection(s)->GetSegment(r), source->GetSection(s)->GetSegment(r)) << "no shared rows";
      EXPECT_EQ(copy->GetSection(s)->GetSegment(r)->GetEndPoint().x,
                source->GetSection(s)->GetSegment(r)->GetEndPoint().x);
    }
  }
  EXPECT_EQ(copy->SplineInfo().GetPoints().size(), 2u);
  EXPECT_EQ(copy->SplineInfo().GetPoints()[1].y, 4);
  EXPECT_EQ(copy->SplineInfo().GetParameter(), 70);
  EXPECT_EQ(copy->GetLineEnd(), 5);
  EXPECT_EQ(copy->GetCornersRoundingValue(), 4);
  EXPECT_EQ(copy->GetWidth(), 100);
}

// A shape keeps its first section in room of its own: sections inserted
// and taken anywhere, past that room, down to none and back, stay the very
// sections given, in order; an index out of range appends.
TEST(Shape, SectionsKeepTheirRecordsThroughInsertsAndTakes) {
  TestPage page;
  auto shape = MakeShape(page, {0, 0}, 100, 50);
  std::vector<const CMVGeometrySection*> expected{shape->GetSection(0)};
  const auto expectSections = [&](int line) {
    ASSERT_EQ(shape->GetSectionCount(), static_cast<int>(expected.size())) << "line " << line;
    ASSERT_EQ(shape->Sections().size(), expected.size()) << "line " << line;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(shape->GetSection(static_cast<int>(i)), expected[i]) << "line " << line;
      EXPECT_EQ(shape->Sections()[i].get(), expected[i]) << "line " << line;
    }
  };
  const auto insert = [&](int at, int line) {
    std::unique_ptr<CMVGeometrySection> section = shape->AddGeometrySection(at, 1);
    const bool inRange = at >= 0 && at < static_cast<int>(expected.size());
    expected.insert(inRange ? expected.begin() + at : expected.end(), section.get());
    shape->InsertGeometrySection(std::move(section), at);
    expectSections(line);
  };
  const auto take = [&](int at, int line) {
    EXPECT_EQ(shape->TakeSectionOut(at).get(), expected[static_cast<std::size_t>(at)]) << "line " << line;
    expected.erase(expected.begin() + at);
    expectSections(line);
  };
  insert(0, __LINE__);   // before the first: past the room
  insert(7, __LINE__);   // out of range
  insert(1, __LINE__);   // in the middle
  take(0, __LINE__);     // the first
  take(1, __LINE__);     // the last
  take(0, __LINE__);     // down to one
  take(0, __LINE__);     // down to none
  insert(0, __LINE__);   // into the empty list
  insert(-1, __LINE__);  // after the one
}

// Nearly no shape has spline points or a smoothing: the record is made
// only for one that has, and copies and the stored form give it on as they
// find it; everything else reads the shared defaults.
TEST(Shape, SplineRecordOnlyWhereGiven) {
  mv::RegisterGeometryClasses();
  TestPage page;
  const auto stored = [](CMVShape& shape) {
    mv::LeWriter out;
    mv::ObjectStream writer(out, 1008);
    EXPECT_TRUE(shape.Serialize(writer).ok());
    return out.Data();
  };
  auto plain = MakeShape(page, {0, 0}, 100, 50);
  Outline(*plain, {{100, 0}, {100, 50}});
  const CMVCreateSplineInfo* defaults = &std::as_const(*plain).SplineInfo();
  auto given = MakeShape(page, {0, 0}, 100, 50);
  Outline(*given, {{100, 0}, {100, 50}});
  const MVDPoint knots[2] = {{1, 2}, {3, 4}};
  given->SplineInfo().SetPoints(knots, 2);
  given->SplineInfo().SetParameter(70);
  struct Case {
    const char* label;
    CMVShape* source;
    bool made;
    std::size_t points;
    std::int32_t parameter;
  };
  const Case cases[] = {{"no spline", plain.get(), false, 0, CMVCreateSplineInfo::kDefaultParameter},
                        {"two knots, smoothing 70", given.get(), true, 2, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto copy = MakeShape(page, {0, 0}, 10, 10);
    copy->CopyFrom(*c.source);
    const std::vector<std::uint8_t> data = stored(*c.source);
    auto read = MakeShape(page, {0, 0}, 10, 10);
    mv::LeReader in(data);
    mv::ObjectStream reader(in, 1008);
    const mv::Status readStatus = read->Serialize(reader);
    ASSERT_TRUE(readStatus.ok()) << readStatus.error().message;
    for (CMVShape* shape : {copy.get(), read.get()}) {
      const CMVCreateSplineInfo& info = std::as_const(*shape).SplineInfo();
      EXPECT_EQ(&info != defaults, c.made);
      EXPECT_EQ(info.GetPoints().size(), c.points);
      EXPECT_EQ(info.GetParameter(), c.parameter);
    }
  }
  // A plain shape copied over one with a record leaves the defaults there.
  auto over = MakeShape(page, {0, 0}, 10, 10);
  over->CopyFrom(*given);
  over->CopyFrom(*plain);
  EXPECT_TRUE(std::as_const(*over).SplineInfo().GetPoints().empty());
  EXPECT_EQ(over->GetSplineSmoothness(), CMVCreateSplineInfo::kDefaultParameter);
  EXPECT_EQ(defaults->GetParameter(), CMVCreateSplineInfo::kDefaultParameter) << "the shared defaults stay";
}

TEST(Shape, GeometryCellsFollowTheFrame) {
  mv::InstallFormulaEngine();
  TestPage page;
  auto shape = MakeShape(page, {0, 0}, 200, 50);
  CMVLineSegment& row = LineTo(*shape->GetSection(0), {50, 10});
  shape->SetDefaultFormula(row.GetXCell(), mv::prop::kGeometryX, false, nullptr);
  ASSERT_TRUE(row.GetXCell()->HasFormula());
  shape->WidthCell().SetDouble(400);
  row.GetXCell()->Invalidate();
  row.GetXCell()->Evaluate();
  EXPECT_DOUBLE_EQ(row.GetXCell()->GetDouble(), 100);

  // A zero height: 0.5 without an edit, no formula after one.
  shape->HeightCell().SetDouble(0);
  shape->SetDefaultFormula(row.GetYCell(), mv::prop::kGeometryY, true, nullptr);
  EXPECT_FALSE(row.GetYCell()->HasFormula());
  shape->SetDefaultFormula(row.GetYCell(), mv::prop::kGeometryY, false, nullptr);
  ASSERT_TRUE(row.GetYCell()->HasFormula());
  shape->HeightCell().SetDouble(30);
  row.GetYCell()->Invalidate();
  row.GetYCell()->Evaluate();
  EXPECT_DOUBLE_EQ(row.GetYCell()->GetDouble(), 15);
}

TEST(Shape, EllipseFunctionsThroughFormulas) {
  mv::InstallFormulaEngine();
  TestPage page;
  auto shape = MakeShape(page, {0, 0}, 100, 50);
  CMVGeometrySection& section = *shape->GetSection(0);
  section.GetSegment(0)->SetEndPointValues(60, 25);
  auto ellipse = std::make_unique<CMVLineSegment>(mv::IGeometryRow::kEllipticArc, nullptr, MVDPoint{50, 30});
  ellipse->SetEndPoint(40, 25);
  section.AppendSegment(std::move(ellipse));
  LineTo(section, {60, 25});

  struct Case {
    const char* name;
    std::u16string text;
    int error;
    double want;
  };
  const Case kCases[] = {
      {"aspect", u"_ELLIPSE_ASPECT(0.5;0.5;1;2)", 0, 2},
      {"angle", u"_ELLIPSE_ANGLE(0.5;0.5;1;2)", 0, 0},
      {"row 1 also names the first drawn row", u"_ELLIPSE_ASPECT(0.5;0.5;1;1)", 0, 2},
      {"a straight row", u"_ELLIPSE_ASPECT(0.5;0.5;1;3)", 1, 0},
      {"no such section", u"_ELLIPSE_ANGLE(0.5;0.5;2;2)", 1, 0.5},
  };
  CMVTableCompiler compiler;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVFormula formula;
    ASSERT_TRUE(compiler.CompileInto(c.text, formula, static_cast<CMVPlaceObject*>(shape.get())));
    mv::SetValueError(0);
    MVValue result;
    mv::EvaluateFormula(formula, result);
    EXPECT_EQ(mv::GetValueError(), c.error);
    ASSERT_EQ(result.GetTag(), MVValue::kDouble);
    EXPECT_NEAR(result.GetDouble(), c.want, 1e-9);
  }
  double aspect = 0, angle = 1;
  EXPECT_TRUE(shape->GetRowEllipse(0, 1, 0.5, 0.5, aspect, angle));
  EXPECT_DOUBLE_EQ(aspect, 2);
  EXPECT_FALSE(shape->GetRowEllipse(0, 2, 0.5, 0.5, aspect, angle));
  EXPECT_EQ(shape->GetGeometryRow(0, 2)->GetRowKind(), mv::IGeometryRow::kLine);
  EXPECT_EQ(shape->GetGeometryRow(0, 3), nullptr);
  EXPECT_EQ(shape->GetGeometryRow(1, 0), nullptr);
}

TEST(Shape, RoundedRectangleCachesAndBounds) {
  TestPage page;
  auto shape = MakeShape(page, {0, 0}, 100, 50);
  CMVGeometrySection& section = Outline(*shape, {{100, 0}, {100, 50}, {0, 50}, {0, 0}});
  // What the rows' caches must hold: the plain outline rounded as a list of
  // vectors.
  shape->RebuildGeometryCaches();
  std::vector<std::vector<MVDPoint>> expected;
  for (int r = 0; r < section.GetSegmentCount(); ++r) {
    const std::span<const MVDPoint> points = section.GetSegment(r)->GetPoints();
    expected.emplace_back(points.begin(), points.end());
  }
  mv::SectionPolylines polylines;
  for (auto& entry : expected) polylines.push_back(&entry);
  mv::RoundSectionCorners(polylines, true, 10);
  expected.front().assign(1, expected.back().back());
  shape->SetCornersRounding(nullptr, 10);
  shape->RebuildGeometryCaches();
  for (int r = 0; r < section.GetSegmentCount(); ++r) {
    const std::span<const MVDPoint> points = section.GetSegment(r)->GetPoints();
    ASSERT_EQ(points.size(), expected[static_cast<std::size_t>(r)].size()) << r;
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(points[i].x, expected[static_cast<std::size_t>(r)][i].x) << r << ", " << i;
      EXPECT_EQ(points[i].y, expected[static_cast<std::size_t>(r)][i].y) << r << ", " << i;
    }
  }
  // The outline starts where the closing corner's arc ends.
  const MVDPoint start = section.GetSegment(0)->GetPoints().front();
  EXPECT_NEAR(start.x, start.y, 1e-6);
  EXPECT_GT(start.x, 0.5);
  for (int r = 1; r <= 4; ++r) {
    const CMVCornerRounding* fillet = section.GetSegment(r)->GetCornerRounding();
    ASSERT_NE(fillet, nullptr) << r;
    EXPECT_NEAR(fillet->GetRadius(), 10, 1e-9);
  }
  shape->RecalcBounds();
  EXPECT_EQ(shape->GetFrameRect().right, 100);
  EXPECT_EQ(shape->GetFrameRect().bottom, 50);

  // Without rounding every row is flattened again and no corner is kept.
  shape->SetCornersRounding(nullptr, 0);
  shape->RebuildGeometryCaches();
  EXPECT_EQ(section.GetSegment(0)->GetPoints().front().x, 0);
  EXPECT_EQ(section.GetSegment(1)->GetPoints().size(), 1u);
}

TEST(ArrowEnds, SettersAndChangeFlags) {
  mv::InstallFormulaEngine();
  TestPage page;
  auto shape = MakeShape(page, {0, 0}, 100, 50);
  CMVUndoManager undo;
  undo.Begin();
  shape->SetLineBegin(&undo, 2);
  shape->SetLineBegin(&undo, 2);
  ASSERT_EQ(undo.GetRecordingGroup()->size(), 2u) << "no equal-value test for the heads";
  EXPECT_EQ(undo.GetRecordingGroup()->back()->GetType(), CMVArrowDrawPaint::kCmdLineBegin);
  shape->SetCornersRounding(&undo, -5);
  EXPECT_EQ(shape->GetCornersRoundingValue(), 0);
  shape->SetCornersRounding(&undo, 7.5);
  EXPECT_EQ(shape->GetCornersRoundingValue(), 7.5);
  EXPECT_EQ(undo.GetRecordingGroup()->back()->GetType(), CMVArrowDrawPaint::kCmdCornersRounding);

  // A locked LineEnd formula refuses both heads together.
  ASSERT_TRUE(shape->SetCellFormula(nullptr, &shape->LineEndCell(), CMVArrowDrawPaint::kLineEndNumber, u"Height/10", false,
                                    false));
  ASSERT_NE(shape->LineEndCell().GetFormula(), nullptr);
  shape->LineEndCell().GetFormula()->SetFlag(CMVFormula::kLocked);
  shape->SetLineEnds(&undo, 4);
  EXPECT_EQ(shape->GetLineBegin(), 2);
  shape->SetLineEnd(&undo, 4);
  EXPECT_NE(shape->GetLineEnd(), 4);

  // Heads make the bounds stale; the radius asks for new geometry caches.
  shape->ClearChanged();
  EXPECT_TRUE(shape->OnCellChanged(&shape->CornersRoundingCell()));
  EXPECT_EQ(shape->GetChangeFlags() & 0x06u, 0x02u);
  shape->ClearChanged();
  EXPECT_TRUE(shape->OnCellChanged(&shape->LineEndsSizeCell()));
  EXPECT_EQ(shape->GetChangeFlags() & 0x06u, 0x04u);
  EXPECT_EQ(shape->GetCell(148, 0, 0), &shape->CornersRoundingCell());
  EXPECT_EQ(shape->GetCell(14, 0, 0), shape->GetSection(0)->GetSegment(0)->GetXCell());
}

TEST(ShapeFit, FrameBecomesTheGeometryBoundsAndNothingMovesOnThePage) {
  mv::InstallFormulaEngine();
  TestPage page;
  auto shape = MakeShape(page, {0, 0}, 200, 100);
  shape->GetSection(0)->GetSegment(0)->SetEndPointValues(10, 20);
  Outline(*shape, {{110, 20}, {110, 70}});
  shape->RebuildGeometryCaches();
  std::vector<MVDPoint> before;
  for (int r = 0; r < 3; ++r) before.push_back(shape->LocalToWorld(shape->GetSection(0)->GetSegment(r)->GetEndPoint()));

  shape->FitToGeometryNoUndo();
  EXPECT_DOUBLE_EQ(shape->GetWidth(), 100);
  EXPECT_DOUBLE_EQ(shape->GetHeight(), 50);
  EXPECT_DOUBLE_EQ(shape->GetSection(0)->GetSegment(0)->GetEndPoint().x, 0);
  EXPECT_DOUBLE_EQ(shape->GetSection(0)->GetSegment(2)->GetEndPoint().y, 50);
  for (int r = 0; r < 3; ++r) {
    const MVDPoint now = shape->LocalToWorld(shape->GetSection(0)->GetSegment(r)->GetEndPoint());
    EXPECT_NEAR(now.x, before[r].x, 1e-9) << r;
    EXPECT_NEAR(now.y, before[r].y, 1e-9) << r;
  }
  EXPECT_EQ(shape->GetFrameRect().right, 100);

  // A frame held by user formulas is left alone, geometry included.
  auto held = MakeShape(page, {0, 0}, 200, 100);
  held->GetSection(0)->GetSegment(0)->SetEndPointValues(10, 20);
  Outline(*held, {{110, 70}});
  ASSERT_TRUE(held->SetCellFormula(nullptr, &held->WidthCell(), 1, u"Height*2", false, false));
  ASSERT_TRUE(held->SetCellFormula(nullptr, &held->HeightCell(), 2, u"LocPinY*2", false, false));
  CMVUndoManager undo;
  undo.Begin();
  held->FitToGeometry(&undo);
  EXPECT_EQ(held->GetWidth(), 200);
  EXPECT_EQ(held->GetSection(0)->GetSegment(0)->GetEndPoint().x, 10);
  EXPECT_EQ(undo.GetRecordingGroup()->size(), 0u);
}

// A row bound to another row by formula follows that row when the frame is
// fitted; skipped by the fit and never computed again, it stayed where it was
// in the moved frame and closed outlines opened.
TEST(ShapeFit, RowsBoundToOtherRowsMoveOnce) {
  mv::InstallFormulaEngine();
  TestPage page;
  auto shape = MakeShape(page, {0, 0}, 200, 100);
  CMVGeometrySection& section = *shape->GetSection(0);
  section.GetSegment(0)->SetEndPointValues(10, 20);
  section.GetSegment(0)->ApplyDefaultFormulas(*shape);
  for (MVDPoint p : {MVDPoint{110, 20}, MVDPoint{60, 70}, MVDPoint{10, 20}})
    ASSERT_NE(shape->AppendLineTo(p.x, p.y), nullptr);
  ASSERT_EQ(section.GetSegmentCount(), 4);
  ASSERT_TRUE(section.GetSegment(3)->IsBoundTo(section.GetSegment(0)->GetXCell(), section.GetSegment(0)->GetYCell()));
  // A spur back to the apex, bound to it.
  ASSERT_NE(shape->AppendLineTo(60, 70), nullptr);
  CMVSegment& spur = *section.GetSegment(4);
  ASSERT_TRUE(spur.BindEndToVertex(*shape, 0, 2));
  shape->RebuildGeometryCaches();
  std::vector<MVDPoint> before;
  for (int r = 0; r < 5; ++r) before.push_back(shape->LocalToWorld(section.GetSegment(r)->GetEndPoint()));

  CMVUndoManager undo;
  undo.Begin();
  shape->FitToGeometry(&undo);
  EXPECT_DOUBLE_EQ(shape->GetWidth(), 100);
  EXPECT_DOUBLE_EQ(shape->GetHeight(), 50);
  for (int r = 0; r < 5; ++r) {
    const MVDPoint now = shape->LocalToWorld(section.GetSegment(r)->GetEndPoint());
    EXPECT_NEAR(now.x, before[r].x, 1e-9) << r;
    EXPECT_NEAR(now.y, before[r].y, 1e-9) << r;
  }
  EXPECT_TRUE(section.GetSegment(3)->IsBoundTo(section.GetSegment(0)->GetXCell(), section.GetSegment(0)->GetYCell()));
  EXPECT_TRUE(spur.IsBoundTo(section.GetSegment(2)->GetXCell(), section.GetSegment(2)->GetYCell()));
}

TEST(ShapeHitTests, OutlineAreaAndSnapping) {
  TestPage page;
  auto shape = MakeShape(page, {0, 0}, 100, 50);
  Outline(*shape, {{100, 0}, {100, 50}, {0, 50}, {0, 0}});
  CMVGeometrySection& hole = shape->AddEmptySection();
  hole.GetSegment(0)->SetEndPointValues(30, 10);
  for (MVDPoint p : {MVDPoint{70, 10}, MVDPoint{70, 40}, MVDPoint{30, 40}, MVDPoint{30, 10}}) LineTo(hole, p);
  shape->GetSection(0)->SetFilledValue(1);
  hole.SetFilledValue(1);
  shape->SetLineWeight(nullptr, 2);
  shape->RebuildGeometryCaches();
  shape->RecalcBounds();
  CMVTool tool(254, 254, nullptr);
  tool.SetScale(1, 1);

  struct Case {
    const char* name;
    MVDPoint point;
    bool hit;
  };
  const Case kCases[] = {
      {"inside the outer section", {50, 5}, true},
      {"inside the hole", {50, 25}, false},
      {"on the right edge", {100.5, 25}, true},
      {"on the hole's edge", {70, 25}, true},
      {"outside", {150, 25}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shape->HitTestPoint(tool, c.point) != nullptr, c.hit);
    // The view tests through the placed part.
    CMVPlaceObject& placed = *shape;
    EXPECT_EQ(placed.HitTestPoint(tool, c.point) != nullptr, c.hit);
  }

  // Edges: a click on the vertical edge names the vertex where it begins.
  MVDPoint at{100, 25};
  int section = 0, segment = 0;
  EXPECT_EQ(shape->FindEdgeAt(tool, at, section, segment), mv::IGeometryRow::kLine);
  EXPECT_EQ(section, 0);
  EXPECT_EQ(segment, 1);
  EXPECT_EQ(at.x, 100);
  at = {50, 25.5};
  EXPECT_EQ(shape->FindEdgeAt(tool, at, section, segment), 0);
  EXPECT_EQ(section, -1);
  EXPECT_EQ(segment, -2);
  at = {50, 1};
  EXPECT_EQ(shape->FindEdgeAt(tool, at, section, segment), mv::IGeometryRow::kLine);
  EXPECT_NEAR(at.y, 0, 1e-9) << "moved onto the edge";

  MVDPoint vertex;
  ASSERT_TRUE(shape->NearestVertex({103, 48}, vertex));
  EXPECT_EQ(vertex.x, 100);
  EXPECT_EQ(vertex.y, 50);

  MVDPoint snapped{-1, -1};
  ASSERT_TRUE(shape->IsNearOutline({50, 1}, snapped, 2, 2));
  EXPECT_NEAR(snapped.y, 0, 1e-9);
  snapped = {-1, -1};
  EXPECT_FALSE(shape->IsNearOutline({50, 20}, snapped, 2, 2));
  EXPECT_EQ(snapped.x, -1);
  ASSERT_TRUE(shape->IsNearOutline({101.5, -1}, snapped, 2, 2));
  EXPECT_EQ(snapped.x, 100) << "beyond the edge's end: its nearer end";

  EXPECT_EQ(shape->CrossesLine({50, -10}, {50, 5}), 1);
  EXPECT_EQ(shape->CrossesLine({200, 0}, {300, 0}), 0);
  EXPECT_NE(shape->HitTestOutline(tool, {0.5, 20}), nullptr);
  EXPECT_EQ(shape->HitTestOutline(tool, {20, 20}), nullptr);
  EXPECT_NE(shape->HitTestRegion(MVQuad(MVDRect(95, 20, 105, 30))), nullptr);
  EXPECT_EQ(shape->HitTestRegion(MVQuad(MVDRect(195, 20, 205, 30))), nullptr);

  MVGeometryHandle hit;
  ASSERT_NE(shape->HitTestGeometryHandles({2, 2}, {70.5, 39.5}, 6, hit), nullptr);
  EXPECT_EQ(hit.key1, 1);
  const MVDPoint handle = shape->GetHitVertexPoint(hit);
  EXPECT_EQ(handle.x, 70);
  EXPECT_EQ(handle.y, 40);
  EXPECT_EQ(shape->GetHitVertexPoint(MVGeometryHandle{64, 5, 0, 0, 0}).x, 0) << "no such section";
}

TEST(ShapeHitTests, PointNearEdge) {
  CMVTool tool(254, 254, nullptr);
  tool.SetScale(1, 1);
  const double tx = tool.m_halfHandleExtent.x;
  EXPECT_TRUE(CMVShape::IsPointNearEdge({0, 0}, {0, 10}, {0, 5}, 1, tool)) << "on a vertical edge";
  EXPECT_FALSE(CMVShape::IsPointNearEdge({0, 0}, {10, 0}, {10.5, 0}, 1, tool)) << "on the line, past the end";
  EXPECT_TRUE(CMVShape::IsPointNearEdge({0, 0}, {0, 10}, {1 + tx - 0.01, 5}, 1, tool));
  EXPECT_FALSE(CMVShape::IsPointNearEdge({0, 0}, {0, 10}, {1 + tx + 0.01, 5}, 1, tool));
}

TEST(ShapeDrawing, FilledRoundedOutlineAndArrowEndedPath) {
  const int w = 240, h = 160;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC device = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(device, bitmap);
  const RECT all{0, 0, w, h};
  ::FillSolidRect(device, &all, RGB(255, 255, 255));
  {
    CIndexDecoder tables;
    CMVPortDC dc(&tables, device);
    CMVTool tool(254, 254, &dc);  // one pixel per unit

    TestPage page;
    auto box = MakeShape(page, {10, 20}, 100, 80);
    Outline(*box, {{100, 0}, {100, 80}, {0, 80}, {0, 0}});
    box->GetSection(0)->SetFilledValue(1);
    box->SetFillPatRGB(nullptr, RGB(255, 200, 120));
    box->SetFillRGB(nullptr, RGB(255, 200, 120));
    box->SetShadowPattern(nullptr, 0);
    box->SetLineRGB(nullptr, RGB(0, 0, 160));
    box->SetLineWeight(nullptr, 5);
    box->SetCornersRounding(nullptr, 15);
    box->RebuildGeometryCaches();
    box->RecalcBounds();
    EXPECT_TRUE(box->PaintText(tool, CMVShape::kDrawAll));

    auto path = MakeShape(page, {140, 30}, 80, 100);
    CMVGeometrySection& section = Outline(*path, {{60, 30}, {20, 60}});
    auto arc = std::make_unique<CMVLineSegment>(mv::IGeometryRow::kCircularArc, nullptr, MVDPoint{70, 70});
    arc->SetEndPoint(60, 100);
    section.AppendSegment(std::move(arc));
    path->SetShadowPattern(nullptr, 0);
    path->SetLineRGB(nullptr, RGB(160, 0, 0));
    path->SetLineWeight(nullptr, 3);
    path->SetLineBegin(nullptr, 12);
    path->SetLineEnd(nullptr, 4);
    path->SetLineEndsSize(nullptr, 2);
    path->RebuildGeometryCaches();
    path->RecalcBounds();
    EXPECT_TRUE(path->PaintText(tool, CMVShape::kDrawAll));
    // The heads widen the extent beyond the frame.
    EXPECT_LT(path->GetExtentRect().left, path->GetFrameRect().left);
  }
  dctest::CompareWithReference(bitmap, w, h, "shape_scene");
  SelectObject(device, old);
  DeleteDC(device);
  DeleteObject(bitmap);
}


// The anti-aliased context strokes a filled outline from the path its fill
// left; `reuse` false makes it trace the outline again, as other contexts do.
class OutlineCountingDC : public CMVGdiPlusDC {
 public:
  OutlineCountingDC(CIndexDecoder* tables, HDC device, bool reuse) : CMVGdiPlusDC(tables, device), m_reuse(reuse) {}
  bool StrokeFilledPath() override {
    if (!m_reuse) return false;
    const bool stroked = CMVGdiPlusDC::StrokeFilledPath();
    reused += stroked ? 1 : 0;
    return stroked;
  }
  int reused = 0;

 private:
  bool m_reuse;
};

TEST(ShapeDrawing, FilledOutlineStrokedFromItsFillAsWhenTracedAgain) {
  // Each case paints after the ones before it on the same context, so that
  // a fill left by a shape before is never stroked for a shape that has none.
  struct Case {
    const char* name;
    std::function<void(CMVShape&)> make;
    bool reuses;
  };
  const auto polygon = [](CMVShape& s, std::initializer_list<MVDPoint> points, bool filled) {
    Outline(s, points).SetFilledValue(filled ? 1 : 0);
  };
  const std::vector<Case> cases = {
      {"filled box", [&](CMVShape& s) { polygon(s, {{30, 0}, {30, 20}, {0, 20}, {0, 0}}, true); }, true},
      {"thick line, rounded corners",
       [&](CMVShape& s) {
         polygon(s, {{30, 0}, {30, 20}, {0, 20}, {0, 0}}, true);
         s.SetLineWeight(nullptr, 4);
         s.SetCornersRounding(nullptr, 6);
       },
       true},
      {"dashed line", [&](CMVShape& s) {
         polygon(s, {{30, 0}, {15, 20}, {0, 0}}, true);
         s.SetLinePattern(nullptr, 3);
       }, true},
      {"arc side",
       [&](CMVShape& s) {
         CMVGeometrySection& section = Outline(s, {{30, 0}, {30, 20}});
         auto arc = std::make_unique<CMVLineSegment>(mv::IGeometryRow::kCircularArc, nullptr, MVDPoint{15, 26});
         arc->SetEndPoint(0, 20);
         section.AppendSegment(std::move(arc));
         LineTo(section, {0, 0});
         section.SetFilledValue(1);
       },
       true},
      {"pattern fill", [&](CMVShape& s) {
         polygon(s, {{30, 0}, {30, 20}, {0, 20}, {0, 0}}, true);
         s.SetFillPattern(nullptr, 3);
       }, true},
      {"no fill", [&](CMVShape& s) {
         polygon(s, {{30, 0}, {30, 20}, {0, 20}, {0, 0}}, true);
         s.SetFillPattern(nullptr, 0);
       }, false},
      {"open section", [&](CMVShape& s) { polygon(s, {{30, 0}, {30, 20}, {0, 20}}, false); }, false},
      {"filled and open sections",
       [&](CMVShape& s) {
         polygon(s, {{30, 0}, {30, 20}, {0, 20}, {0, 0}}, true);
         LineTo(s.AddEmptySection(), {30, 20});
       },
       false},
      {"no line", [&](CMVShape& s) {
         polygon(s, {{30, 0}, {30, 20}, {0, 20}, {0, 0}}, true);
         s.SetLinePattern(nullptr, 0);
       }, false},
  };
  const int w = 60, h = 40 * static_cast<int>(cases.size());
  dctest::BitmapDevice traced(w, h), reused(w, h);
  CIndexDecoder tables;
  OutlineCountingDC tracing(&tables, traced.dc(), false), reusing(&tables, reused.dc(), true);
  CMVTool tracingTool(254, 254, &tracing), reusingTool(254, 254, &reusing);  // one pixel per unit
  TestPage page;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    auto shape = MakeShape(page, {10.5, 10.0 + 40 * static_cast<double>(i)}, 30, 20);
    shape->SetShadowPattern(nullptr, 0);
    shape->SetFillPattern(nullptr, 1);
    shape->SetFillRGB(nullptr, RGB(200, 230, 250));
    shape->SetFillPatRGB(nullptr, RGB(40, 120, 40));
    shape->SetLineRGB(nullptr, RGB(20, 40, 200));
    cases[i].make(*shape);
    shape->RebuildGeometryCaches();
    shape->RecalcBounds();
    const int before = reusing.reused;
    ASSERT_TRUE(shape->PaintText(tracingTool, CMVShape::kDrawAll));
    ASSERT_TRUE(shape->PaintText(reusingTool, CMVShape::kDrawAll));
    EXPECT_EQ(reusing.reused - before, cases[i].reuses ? 1 : 0);
    int inked = 0;
    for (int y = 40 * static_cast<int>(i); y < 40 * static_cast<int>(i + 1); ++y)
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(reused.Pixel(x, y), traced.Pixel(x, y)) << x << ", " << y;
        inked += traced.Pixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
      }
    EXPECT_GT(inked, 0);
  }
}

TEST(ShapeDrawing, LinesEndUnderTheirArrowheads) {
  // A thick line ending in a pointed head: the line stops under the head,
  // so beside the tip, where the head is narrow, nothing is inked.
  dctest::BitmapDevice device(240, 100);
  CIndexDecoder tables;
  CMVPortDC dc(&tables, device.dc());
  CMVTool tool(254, 254, &dc);  // one pixel per unit
  TestPage page;
  auto line = MakeShape(page, {20, 50}, 180, 0);
  (void)Outline(*line, {{180, 0}});
  line->SetShadowPattern(nullptr, 0);
  line->SetLineRGB(nullptr, RGB(0, 0, 0));
  line->SetLineWeight(nullptr, 16);
  line->SetLineEnd(nullptr, 4);
  line->SetLineEndsSize(nullptr, 2);
  line->RebuildGeometryCaches();
  line->RecalcBounds();
  ASSERT_TRUE(line->PaintText(tool, CMVShape::kDrawAll));
  EXPECT_NE(device.Pixel(100, 50) & 0xFFFFFF, 0xFFFFFFu) << "the line is drawn";
  for (int dx : {1, 2, 3}) {
    EXPECT_EQ(device.Pixel(200 - dx, 50 + 6) & 0xFFFFFF, 0xFFFFFFu) << dx << " left of the tip, below it";
    EXPECT_EQ(device.Pixel(200 - dx, 50 - 6) & 0xFFFFFF, 0xFFFFFFu) << dx << " left of the tip, above it";
  }
}

}  // namespace
