#include "model/pictures/vf_draw.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/dc/tests/dc_test_util.h"

namespace {

using dctest::BitmapDevice;

MV_COLOR RgbCode(int r, int g, int b) { return MV_COLOR(mv::RgbColorCode(RGB(r, g, b))); }

// A picture placed at an offset on the page, unrotated.
class PlacedPicture : public mv::IVFDrawObject {
 public:
  PlacedPicture(MVDPoint at, double w, double h) : m_at(at), m_w(w), m_h(h) {}
  MVDPoint LocalToWorld(const MVDPoint& p) const override { return {p.x + m_at.x, p.y + m_at.y}; }
  double GetWidth() const override { return m_w; }
  double GetHeight() const override { return m_h; }
  double GetAngle() const override { return 0; }
  MVDPoint LocalToParent(const MVDPoint& p) const override { return LocalToWorld(p); }
  const MV_COLOR_STORAGE* GetPalette() const override { return nullptr; }

 private:
  MVDPoint m_at;
  double m_w, m_h;
};

// Builds the picture into a new resource of the table and binds the player.
void Attach(CMVVFDraw& player, CMVResourceTable& table, const std::function<void(CMVVectorFormat&)>& build,
            double width, double height) {
  auto data = std::make_unique<CMVResDataVF>();
  CMVVectorFormat& vf = data->EnsureVectorFormat();
  vf.SetSize(width, height);
  vf.BeginBuild();
  build(vf);
  vf.EndBuild();
  table.AddAndAttach(std::move(data), *player.GetVFInterface());
}

std::unique_ptr<VF_RASTER> Checker(MVDPoint p1, MVDPoint p2) {
  auto raster = std::make_unique<VF_RASTER>();
  raster->m_width = 4;
  raster->m_height = 4;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) raster->m_pixels.push_back(y == 0 ? 0xFFFF0000u : (x + y) % 2 ? 0xFF208020u : 0xFFF0F0F0u);
  raster->m_p1 = p1;
  raster->m_p2 = p2;
  return raster;
}

void BuildScene(CMVVectorFormat& vf) {
  // A filled and outlined triangle.
  vf.SetPenColor(RgbCode(200, 0, 0));
  vf.SetPenWidth(3);
  vf.SetBrushBackColor(RgbCode(255, 220, 0));
  vf.MoveTo(5, 5);
  vf.LineTo(45, 5);
  vf.LineTo(25, 35);
  vf.LineTo(5, 5);
  vf.EndGeometry(true, true);
  // Two groups of one shape: an outline only, then a filled square.
  vf.SetBrushBackColor(RgbCode(0, 0, 200));
  vf.SetPenColor(RgbCode(0, 0, 0));
  vf.SetPenWidth(1);
  vf.MoveTo(55, 5);
  vf.LineTo(75, 5);
  vf.LineTo(75, 25);
  vf.LineTo(55, 25);
  vf.LineTo(55, 5);
  vf.EndGeometry(false, true, false);
  vf.MoveTo(80, 5);
  vf.LineTo(95, 5);
  vf.LineTo(95, 20);
  vf.LineTo(80, 20);
  vf.EndGeometry(true, false);
  // An arc and a curve, stroked.
  vf.SetBrushPattern(0);
  vf.SetPenColor(RgbCode(0, 120, 0));
  vf.SetPenWidth(2);
  vf.MoveTo(45, 50);
  VF_ARC arc;
  arc.m_p1 = {5, 40};
  arc.m_p2 = {45, 60};
  arc.m_a = 0;
  arc.m_b = -3;  // sweep 3 radians, clockwise on the page
  vf.ArcTo(arc);
  vf.EndGeometry(false, true);
  VF_SPLINE curve;
  curve.m_p[0] = {55, 60};
  curve.m_p[1] = {60, 35};
  curve.m_p[2] = {90, 75};
  curve.m_p[3] = {95, 45};
  vf.MoveTo(55, 60);
  vf.SplineTo(curve);
  vf.EndGeometry(false, true);
  // Text, and an image upright and mirrored.
  VF_FONT font;
  font.m_faceName = u"Liberation Sans";
  font.m_size = 5;
  font.m_color = RgbCode(120, 0, 120);
  vf.DrawText(font, std::make_unique<VF_TEXT>(MVDPoint{5, 62}, u"VF"));
  vf.DrawRaster(Checker({60, 62}, {72, 74}));
  vf.DrawRaster(Checker({80, 74}, {92, 62}));
}

class VFPlayback : public ::testing::Test {
 protected:
  static constexpr int kW = 240, kH = 180;
  VFPlayback() : dev(kW, kH), dc(&tables, dev.dc()), tool(254, 254, nullptr) {}  // one pixel per unit
  BitmapDevice dev;
  CIndexDecoder tables;
  CMVPortDC dc;
  CMVTool tool;
  CMVResourceTable table;
};

TEST_F(VFPlayback, ScenePlaysScaledIntoItsPlace) {
  CMVVFDraw player(&table);
  Attach(player, table, BuildScene, 100, 80);
  const PlacedPicture placed({20, 10}, 200, 160);  // twice the picture's size
  player.SetObject(&placed);
  ASSERT_TRUE(player.Draw(tool, dc));

  struct Probe {
    const char* name;
    int x, y;
    COLORREF want;
  };
  const Probe kProbes[] = {
      {"triangle fill", 20 + 50, 10 + 25, RGB(255, 220, 0)},
      {"outline-only group stays empty", 20 + 130, 10 + 30, RGB(255, 255, 255)},
      {"filled group", 20 + 175, 10 + 25, RGB(0, 0, 200)},
      {"image top row upright", 20 + 122, 10 + 126, RGB(255, 0, 0)},
      {"image top row of the mirrored one at the bottom", 20 + 170, 10 + 146, RGB(255, 0, 0)},
  };
  for (const Probe& p : kProbes) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(dev.Pixel(p.x, p.y), p.want);
  }
  dctest::CompareWithReference(dev.bitmap(), kW, kH, "vf_scene");
}

// A picture turned by a quarter turn clockwise about its local origin.
class TurnedPicture : public PlacedPicture {
 public:
  using PlacedPicture::PlacedPicture;
  MVDPoint LocalToWorld(const MVDPoint& p) const override { return PlacedPicture::LocalToWorld({-p.y, p.x}); }
  double AngleToWorld(double angle) const override { return angle + 1.5707963267948966; }
};

TEST_F(VFPlayback, TurnedImageFollowsThePicturesAngle) {
  CMVVFDraw player(&table);
  Attach(player, table, [](CMVVectorFormat& vf) { vf.DrawRaster(Checker({0, 0}, {40, 40})); }, 40, 40);
  const TurnedPicture turned({100, 50}, 40, 40);
  player.SetObject(&turned);
  ASSERT_TRUE(player.Draw(tool, dc));
  // The image's top row now runs down the right-hand side.
  EXPECT_EQ(dev.Pixel(95, 70), RGB(255, 0, 0));
  EXPECT_EQ(dev.Pixel(95, 55), RGB(255, 0, 0));
  EXPECT_NE(dev.Pixel(65, 70), RGB(255, 0, 0));
  EXPECT_NE(dev.Pixel(65, 70), RGB(255, 255, 255));
  EXPECT_EQ(dev.Pixel(105, 70), RGB(255, 255, 255));
}

TEST_F(VFPlayback, SmallPicturesAndMissingDataAreHandled) {
  CMVVFDraw player(&table);
  const PlacedPicture tiny({10, 10}, 0.2, 50);
  player.SetObject(&tiny);
  EXPECT_TRUE(player.Draw(tool, dc));  // too small: nothing to draw
  const PlacedPicture normal({10, 10}, 50, 50);
  player.SetObject(&normal);
  EXPECT_FALSE(player.Draw(tool, dc));  // no data
  Attach(player, table, [](CMVVectorFormat&) {}, 10, 10);
  EXPECT_FALSE(player.Draw(tool, dc));  // no shape
  EXPECT_FALSE(player.Draw(tool));      // the tool has no context
}

TEST_F(VFPlayback, ClipShapeLimitsLaterShapesAndIsUndoneAfterwards) {
  RECT before{};
  dc.GetClipBox(before);
  CMVVFDraw player(&table);
  auto data = std::make_unique<CMVResDataVF>();
  CMVVectorFormat& vf = data->EnsureVectorFormat();
  vf.SetSize(100, 100);
  vf.AppendRecord(std::make_unique<VF_SBEGIN>());
  auto clip = std::make_unique<VF_CLIP>();
  clip->m_mode = RGN_COPY;
  clip->m_count = 2;
  clip->m_points = {{10, 10}, {30, 30}, {60, 10}, {50, 30}};
  vf.AppendRecord(std::move(clip));
  vf.AppendRecord(std::make_unique<VF_SEND>());
  vf.BeginBuild();
  vf.SetBrushBackColor(RgbCode(0, 0, 0));
  vf.SetPenStyle(0);
  vf.MoveTo(0, 0);
  vf.LineTo(100, 0);
  vf.LineTo(100, 100);
  vf.LineTo(0, 100);
  vf.EndGeometry(true, false);
  vf.EndBuild();
  table.AddAndAttach(std::move(data), *player.GetVFInterface());
  ASSERT_TRUE(player.Draw(tool, dc));  // no object: record space is page space
  EXPECT_EQ(dev.Pixel(20, 20), RGB(0, 0, 0));
  EXPECT_EQ(dev.Pixel(55, 20), RGB(0, 0, 0));
  EXPECT_EQ(dev.Pixel(40, 20), RGB(255, 255, 255));
  EXPECT_EQ(dev.Pixel(20, 60), RGB(255, 255, 255));
  RECT after{};
  dc.GetClipBox(after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(VFPlayback, SmallTextIsGreekedAsABox) {
  CMVVFDraw player(&table);
  Attach(player, table, [](CMVVectorFormat& vf) {
    VF_FONT font;
    font.m_faceName = u"Liberation Sans";
    font.m_size = 4;
    font.m_color = RgbCode(0, 90, 200);
    vf.DrawText(font, std::make_unique<VF_TEXT>(MVDPoint{20, 20}, u"MMMM"));
  }, 100, 100);
  const PlacedPicture placed({0, 0}, 100, 100);
  player.SetObject(&placed);
  mv::SetGreekPoints(5);
  ASSERT_TRUE(player.Draw(tool, dc));
  mv::SetGreekPoints(0);
  // A solid box from the anchor over the text's extent.
  EXPECT_EQ(dev.Pixel(22, 22), RGB(0, 90, 200));
  EXPECT_EQ(dev.Pixel(30, 25), RGB(0, 90, 200));
  EXPECT_EQ(dev.Pixel(18, 22), RGB(255, 255, 255));
}

}  // namespace
