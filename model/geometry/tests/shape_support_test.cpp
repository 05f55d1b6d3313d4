// Whole-geometry operations and the support operations of shapes.
#include <cmath>

#include "core/dc/mv_tool.h"
#include "core/mv_value.h"
#include "model/geometry/tests/shape_ops_support.h"

namespace {

using namespace mv::testing;

std::vector<MVDPoint> PagePoints(CMVShape& shape) {
  std::vector<MVDPoint> points;
  for (int s = 0; s < shape.GetSectionCount(); ++s)
    for (const MVDPoint& p : Points(*shape.GetSection(s))) points.push_back(shape.LocalToWorld(p));
  return points;
}

void ExpectSamePlaces(const std::vector<MVDPoint>& got, const std::vector<MVDPoint>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << i;
  }
}

TEST(ShapeWholeGeometry, LineBecomesABoxKeepingItsGeometry) {
  InstallFormulas();
  OpsPage page;
  auto line = CMVShape::CreateAtPoint(&page, 1, 0, 0);
  const double a = 30 * kMVPi / 180;
  line->MakeLine({10, 10}, {10 + 100 * std::cos(a), 10 + 100 * std::sin(a)});
  const auto before = PagePoints(*line);
  CMVUndoManager undo;
  undo.Begin();
  line->MakeTwoDimensionalKeepingGeometry(&undo);
  EXPECT_FALSE(line->IsOneDimensional());
  EXPECT_EQ(line->GetAngle(), 0);
  EXPECT_NEAR(line->GetWidth(), 100 * std::cos(a), 1e-9);
  EXPECT_NEAR(line->GetHeight(), 100 * std::sin(a), 1e-9);
  line->FitFrame(nullptr, true);
  ExpectSamePlaces(PagePoints(*line), before);
}

TEST(ShapeWholeGeometry, FitFrameDirectAndSizeToGeometry) {
  InstallFormulas();
  OpsPage page;
  auto shape = NewShape(page, {100, 100}, 100, 50);
  (void)Polyline(*shape, 0, {{10, 20}, {110, 20}, {110, 70}});
  shape->SizeToGeometry();
  EXPECT_EQ(shape->GetWidth(), 100);
  EXPECT_EQ(shape->GetHeight(), 50);
  EXPECT_EQ(shape->GetSection(0)->GetSegment(0)->GetEndPoint().x, 10) << "nothing moves";

  auto fitted = NewShape(page, {100, 100}, 100, 50);
  (void)Polyline(*fitted, 0, {{10, 20}, {90, 20}, {90, 70}});
  const auto placed = PagePoints(*fitted);
  fitted->FitFrameDirect();
  EXPECT_EQ(fitted->GetWidth(), 80);
  EXPECT_EQ(fitted->GetLocPinX(), 40);
  EXPECT_TRUE(SamePoints(*fitted->GetSection(0), {{0, 0}, {80, 0}, {80, 50}}));
  ExpectSamePlaces(PagePoints(*fitted), placed);
}

TEST(ShapeWholeGeometry, RotateAndScale) {
  InstallFormulas();
  OpsPage page;
  auto shape = NewShape(page, {0, 0}, 100, 50);
  (void)Polyline(*shape, 0, {{50, 25}, {100, 25}});
  shape->RotateGeometry(kMVHalfPi, nullptr);  // about the local pin (50, 25)
  EXPECT_TRUE(SamePoints(*shape->GetSection(0), {{50, 25}, {50, 75}}));
  EXPECT_FALSE(shape->ScaleBy(1.0, false));
  ASSERT_TRUE(shape->ScaleBy(2.0, false));
  EXPECT_TRUE(SamePoints(*shape->GetSection(0), {{100, 50}, {100, 150}}));
  EXPECT_EQ(shape->GetWidth(), 200);
}

TEST(ShapeSupport, FrameDragSpansTheTwoCorners) {
  InstallFormulas();
  OpsPage page;
  auto shape = CMVShape::CreateAtPoint(&page, 1, 0, 0);
  EXPECT_EQ(shape->BeginFrameDrag(), 0);
  EXPECT_EQ(shape->FrameDragStep(MVDRect(100, 50, 40, 80), nullptr), 0);
  EXPECT_EQ(shape->GetWidth(), 60);
  EXPECT_EQ(shape->GetHeight(), 30);
  EXPECT_EQ(shape->GetLocPinX(), 30);
  EXPECT_EQ(shape->GetLocPinY(), 15);
  EXPECT_EQ(shape->GetPinX(), 70);
  EXPECT_EQ(shape->GetPinY(), 65);
  int extra = 0;
  (void)shape->FrameDragStep(MVDRect(0, 0, 10, 10), &extra);
  EXPECT_EQ(shape->GetWidth(), 60) << "a step with extra data changes nothing";
}

TEST(ShapeSupport, SplineSmoothIsClamped) {
  OpsPage page;
  auto shape = CMVShape::CreateAtPoint(&page, 1, 0, 0);
  const std::pair<std::int32_t, std::int32_t> kCases[] = {{150, 100}, {-3, 0}, {42, 42}};
  for (const auto& [value, stored] : kCases) {
    shape->SetSplineSmooth(value);
    EXPECT_EQ(shape->SplineInfo().GetParameter(), stored) << value;
  }
}

// PinY glued to handle `k` of a guide with `guideId`, laid out as the
// compiler lays out _GLUETOSERVICE(id;k): this object, the two arguments,
// the object operand, the call.
void GlueToGuide(CMVShape& shape, std::int32_t guideId, std::int32_t k) {
  CMVFormula& formula = shape.PinYCell().EnsureLinkState();
  formula.Items().resize(5);
  formula.Items()[0].opcode = 13;
  formula.Items()[1].operand.emplace(MVValue::Int(guideId));
  formula.Items()[2].operand.emplace(MVValue::Int(k));
  formula.Items()[4].opcode = 123;
}

TEST(ShapeSupport, PinHeldByAGuideThatTheHandleLiesOn) {
  InstallFormulas();
  struct Case {
    const char* name;
    double guideOffset;  // guide's y minus the glued handle's y
    bool glued;
    bool free;
  };
  const Case kCases[] = {
      {"handle on the guide", 0.8, true, false},
      {"handle off the guide", 1.2, true, true},
      {"no glue", 0, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OpsPage page;
    auto shape = NewShape(page, {0, 0}, 100, 50);
    const double handleY = shape->LocalToWorld(shape->GetHandlePoint(2)).y;
    CMVPlaceObject guide(&page, MVDPoint{0, handleY + c.guideOffset}, 0, 0);
    page.guide = &guide;
    page.guideId = 7;
    if (c.glued) GlueToGuide(*shape, 7, 2);
    EXPECT_EQ(shape->IsPinYFreeOfGuide(), c.free);
    EXPECT_TRUE(shape->IsPinXFreeOfGuide());
  }
}

}  // namespace

namespace {

using namespace mv::testing;

TEST(ShapeEditFinish, ClosesMeetingEndsFillsAndRefits) {
  InstallFormulas();
  CMVTool tool(96, 96, nullptr);
  tool.m_deviceToDoc = {1, 1};
  struct Case {
    const char* name;
    double gap;  // pixels between the last vertex and the start
    bool lockFilled;
    bool closes;
    bool fills;
  };
  const Case kCases[] = {
      {"5 pixels away closes and fills", 5, false, true, true},
      {"locked Filled stays empty", 5, true, true, false},
      {"6 pixels away stays open", 6, false, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OpsPage page;
    auto shape = NewShape(page, {0, 0}, 100, 100);
    CMVGeometrySection& section = Polyline(*shape, 0, {{0, 0}, {40, 0}, {40, 40}, {c.gap, 0}});
    if (c.lockFilled) section.GetFilledCell().EnsureLinkState().SetFlag(CMVFormula::kLocked);
    CMVUndoManager undo;
    undo.Begin();
    const MVGeometryHandle hit{MVGeometryHandle::kVertex | CMVGeometrySection::kOpenEnd, 0, 3, 0, 1};
    EXPECT_TRUE(shape->FinishGeometryEdit(&undo, tool, hit));
    EXPECT_EQ(section.IsClosed(true), c.closes);
    EXPECT_EQ(section.IsFilled(), c.fills);
    EXPECT_EQ(shape->GetWidth(), 40) << "refitted";
    EXPECT_EQ(shape->GetHeight(), 40);
  }
}

TEST(ShapeEditFinish, UserFormulasOfTheFrameStay) {
  InstallFormulas();
  CMVTool tool(96, 96, nullptr);
  tool.m_deviceToDoc = {1, 1};
  OpsPage page;
  auto shape = NewShape(page, {0, 0}, 100, 100);
  (void)Polyline(*shape, 0, {{0, 0}, {40, 0}, {40, 40}});
  ASSERT_TRUE(shape->SetFormula(nullptr, &shape->WidthCell(), 1, u"Angle+50", true, false));
  ASSERT_TRUE(shape->SetFormula(nullptr, &shape->HeightCell(), 2, u"Angle+60", true, false));
  shape->WidthCell().SetDouble(50);
  shape->HeightCell().SetDouble(60);
  EXPECT_TRUE(shape->FinishGeometryEdit(nullptr, tool, MVGeometryHandle{MVGeometryHandle::kVertex, 0, 2, 0, 1}));
  EXPECT_TRUE(shape->WidthCell().HasActiveFormula());
  EXPECT_TRUE(shape->HeightCell().HasActiveFormula());
  EXPECT_EQ(shape->GetWidth(), 50);
}

}  // namespace
