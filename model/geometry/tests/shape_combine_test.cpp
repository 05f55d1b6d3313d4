// Combine, Join and Separate on the geometry of shapes.
#include "core/dc/mv_tool.h"
#include "model/geometry/tests/shape_ops_support.h"

namespace {

using namespace mv::testing;

// One document unit per pixel at 100%.
CMVTool UnitTool() {
  CMVTool tool(96, 96, nullptr);
  tool.m_zoom = 1;
  tool.m_docToDevice = {1, 1};
  tool.m_deviceToDoc = {1, 1};
  return tool;
}

// A target as the view makes it: no sections yet.
std::unique_ptr<CMVShape> Target(OpsPage& page) {
  auto target = NewShape(page, {0, 0}, 10, 10);
  target->RemoveGeometrySection(nullptr, -1);
  return target;
}

TEST(ShapeCombine, CombineKeepsEverySectionClosedAndFilled) {
  InstallFormulas();
  OpsPage page;
  auto a = NewShape(page, {0, 0}, 100, 50);
  (void)Polygon(*a, 0, {{0, 0}, {0, 50}, {100, 50}, {100, 0}});
  a->SetLineEnd(nullptr, 4);
  auto b = NewShape(page, {300, 100}, 40, 40);
  (void)Polygon(*b, 0, {{0, 0}, {0, 40}, {40, 40}, {40, 0}});
  auto target = Target(page);
  target->CombineFrom(*a);
  target->CombineFrom(*b);
  target->FitFrame(nullptr, true);
  ASSERT_EQ(target->GetSectionCount(), 2);
  EXPECT_EQ(target->GetLineEnd(), 4) << "the first source gives the style";
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    const CMVGeometrySection& section = *target->GetSection(s);
    EXPECT_TRUE(section.IsFilled());
    EXPECT_TRUE(section.IsClosed(true));
    const std::string n = std::to_string(s + 1);
    EXPECT_EQ(target->GetCellFormulaText(*section.GetLastSegment()->GetXCell()),
              std::u16string(u"Geometry") + std::u16string(n.begin(), n.end()) + u".X1");
  }
  // Nothing moved on the page.
  const MVDPoint corner = target->LocalToWorld(target->GetSection(1)->GetSegment(2)->GetEndPoint());
  EXPECT_NEAR(corner.x, 340, 1e-9);
  EXPECT_NEAR(corner.y, 140, 1e-9);
}

TEST(ShapeCombine, JoinChainsOpenPathsWhoseEndsMeet) {
  InstallFormulas();
  const CMVTool tool = UnitTool();
  struct Case {
    const char* name;
    MVDPoint from, to;  // the second line, page coordinates
    int sections;
    bool closed;
  };
  const Case kCases[] = {
      {"continues at the end", {100, 5}, {100, 80}, 1, false},
      {"drawn the other way is reversed", {100, 80}, {105, 2}, 1, false},
      {"far away stays apart", {300, 300}, {400, 300}, 2, false},
      {"ending on the first point closes and fills", {100, 80}, {0, 0}, 1, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OpsPage page;
    // Open polyline (0, 0) -> (100, 0) -> (100, 80) on the page for the closing
    // case, a plain line (0, 0) -> (100, 0) otherwise.
    auto first = NewShape(page, {0, 0}, 100, 80);
    if (c.closed)
      (void)Polyline(*first, 0, {{0, 0}, {100, 0}, {100, 80}});
    else
      (void)Polyline(*first, 0, {{0, 0}, {100, 0}});
    auto second = NewShape(page, {0, 0}, 400, 400);
    (void)Polyline(*second, 0, {c.from, c.to});
    auto target = Target(page);
    target->JoinFrom(*first, tool);
    target->JoinFrom(*second, tool);
    ASSERT_EQ(target->GetSectionCount(), c.sections);
    const CMVGeometrySection& joined = *target->GetSection(0);
    EXPECT_EQ(joined.IsFilled(), c.closed);
    EXPECT_EQ(joined.IsClosed(true), c.closed);
    if (c.sections == 1 && !c.closed) {
      ASSERT_EQ(joined.GetSegmentCount(), 3);
      const MVDPoint end = target->LocalToWorld(joined.GetLastSegment()->GetEndPoint());
      const MVDPoint far = c.from.y > c.to.y ? c.from : c.to;
      EXPECT_NEAR(end.x, far.x, 1e-9);
      EXPECT_NEAR(end.y, far.y, 1e-9);
    }
  }
}

TEST(ShapeCombine, JoinKeepsClosedSourcesApart) {
  InstallFormulas();
  OpsPage page;
  auto open = NewShape(page, {0, 0}, 100, 50);
  (void)Polyline(*open, 0, {{0, 0}, {100, 0}});
  auto square = NewShape(page, {0, 0}, 100, 50);
  (void)Polygon(*square, 0, {{100, 0}, {100, 50}, {150, 50}, {150, 0}});
  auto target = Target(page);
  target->JoinFrom(*open, UnitTool());
  target->JoinFrom(*square, UnitTool());
  EXPECT_EQ(target->GetSectionCount(), 2);
}

TEST(ShapeCombine, SeparateMakesOneShapePerSection) {
  InstallFormulas();
  OpsPage page;
  CMVShape documentStandIn(&page, 99);
  auto shape = NewShape(page, {50, 50}, 200, 100);
  (void)Polygon(*shape, 0, {{0, 0}, {0, 20}, {20, 20}, {20, 0}});
  (void)Polyline(*shape, 1, {{100, 50}, {200, 100}});
  (void)Polygon(*shape, 2, {{150, 0}, {150, 10}, {160, 10}});
  shape->SetLineEnd(nullptr, 3);
  EXPECT_EQ(shape->SeparateSection(page, 0), nullptr) << "no document";
  page.document = &documentStandIn;
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    std::unique_ptr<CMVShape> part = shape->SeparateSection(page, s);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->GetSectionCount(), 1);
    const CMVGeometrySection& own = *part->GetSection(0);
    const CMVGeometrySection& old = *shape->GetSection(s);
    ASSERT_EQ(own.GetSegmentCount(), old.GetSegmentCount());
    for (int r = 0; r < own.GetSegmentCount(); ++r) {
      const MVDPoint got = part->LocalToWorld(own.GetSegment(r)->GetEndPoint());
      const MVDPoint want = shape->LocalToWorld(old.GetSegment(r)->GetEndPoint());
      EXPECT_NEAR(got.x, want.x, 1e-9);
      EXPECT_NEAR(got.y, want.y, 1e-9);
    }
    EXPECT_EQ(own.IsClosed(true), s != 1);
    EXPECT_EQ(part->GetLineEnd(), 3);
    // The frame is the section's own box.
    MVDPoint min{1e300, 1e300}, max{-1e300, -1e300};
    part->GetGeometryBounds(min, max);
    EXPECT_NEAR(min.x, 0, 1e-9);
    EXPECT_NEAR(max.x, part->GetWidth(), 1e-9);
    EXPECT_NEAR(max.y, part->GetHeight(), 1e-9);
  }
  EXPECT_EQ(shape->SeparateSection(page, 3), nullptr);
}

}  // namespace
