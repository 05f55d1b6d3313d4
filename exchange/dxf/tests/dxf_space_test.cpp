#include "exchange/dxf/dxf_space.h"

#include <gtest/gtest.h>

namespace {

using mv::dxf::Vec3;

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_NEAR(a.z, b.z, 1e-9);
}

TEST(DxfSpace, ArbitraryAxis) {
  const auto up = mv::dxf::ArbitraryAxis({0, 0, 1});
  ExpectNear(up.x, {1, 0, 0});
  ExpectNear(up.y, {0, 1, 0});
  const auto down = mv::dxf::ArbitraryAxis({0, 0, -1});
  ExpectNear(down.x, {-1, 0, 0});
  ExpectNear(down.y, {0, 1, 0});
  const auto side = mv::dxf::ArbitraryAxis({1, 0, 0});
  ExpectNear(side.x, {0, 1, 0});
  ExpectNear(side.y, {0, 0, 1});
}

TEST(DxfSpace, MatricesComposeLastOperationFirst) {
  mv::dxf::Matrix4 m;
  m.Translate(10, 0, 0);
  m.Rotate(90, {0, 0, 1});
  m.Scale(2, 2, 2);
  ExpectNear(m.Map({1, 0, 0}), {10, 2, 0});
  mv::dxf::Matrix4 general;
  general.Rotate(120, {1, 1, 1});  // Rodrigues: turns the axes round
  ExpectNear(general.Map({1, 0, 0}), {0, 1, 0});
  mv::dxf::Matrix4 tiny;
  tiny.Rotate(45, {0, 0, 0.00001});
  EXPECT_EQ(tiny, mv::dxf::Matrix4());
  // The top view flips y for the page.
  const mv::dxf::Matrix4 view = mv::dxf::ViewMatrix({0, 0, 1}, {0, 0, 0}, 0);
  ExpectNear(view.Map({3, 4, 0}), {3, -4, -1});
}

TEST(DxfSpace, StackAndClones) {
  mv::dxf::CSpace3D space;
  space.Push();
  space.Top().Translate(1, 0, 0);
  space.Push();
  space.Top().Translate(0, 1, 0);
  auto dot = std::make_unique<mv::dxf::Dot3D>();
  dot->m_points = {{0, 0, 0}};
  space.Add(std::move(dot));
  ExpectNear(space.Primitives()[0]->m_points[0], {1, 1, 0});
  for (int i = 0; i < 5; ++i) space.Pop();  // popping past the base keeps it
  EXPECT_EQ(space.Depth(), 1u);
  EXPECT_EQ(space.Top(), mv::dxf::Matrix4());

  mv::dxf::Hatch3D hatch;
  hatch.pen = mv::dxf::PenSpec{5, 0, 1};
  hatch.brush = mv::dxf::BrushSpec{250, 5, -4095};
  hatch.patternAngle = 30;
  const auto clone = hatch.Clone();
  EXPECT_EQ(clone->Kind(), mv::dxf::PrimitiveKind::kHatch);
  EXPECT_EQ(clone->brush->style, -4095);
  mv::dxf::Matrix4 turn;
  turn.Rotate(90, {0, 0, 1});
  clone->Transform(turn);
  EXPECT_NEAR(static_cast<mv::dxf::Hatch3D&>(*clone).patternAngle, 120, 1e-9);
  mv::dxf::Text3D text;
  text.height = 7;
  text.attachment = 5;
  const auto copy = text.Clone();
  EXPECT_EQ(static_cast<mv::dxf::Text3D&>(*copy).attachment, 5);
  EXPECT_EQ(static_cast<mv::dxf::Text3D&>(*copy).height, 7);
}

}  // namespace
