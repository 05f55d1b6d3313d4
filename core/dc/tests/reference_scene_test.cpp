// Scenes drawn through the GDI context into bitmaps and compared with our own
// reference images in tests/data (the rendering of a new scene is written to
// the build folder, looked at, and then frozen as its reference).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/dc/quad_region.h"
#include "dc_test_util.h"

namespace {

using dctest::BitmapDevice;

void DrawDashes(CMVMetaDC& dc, double scale, int x0, int y0) {
  dc.SetLineWidthScale(scale);
  int y = y0;
  for (int pattern = 2; pattern <= 14; ++pattern) {
    for (int width : {1, 4}) {
      CMVPen pen(pattern, width, RGB(0, 0, 128), 0);
      CMVBasePen* old = dc.SelectPen(&pen);
      const POINT line[3] = {{x0, y}, {x0 + 110, y}, {x0 + 150, y + 4}};
      dc.StyledPolyline(line, 3);
      dc.SelectPen(old);
      y += 6;
    }
  }
}

TEST(ReferenceScenes, GdiContextScene) {
  const int w = 480, h = 360;
  BitmapDevice dev(w, h);
  CIndexDecoder tables;
  CMVPortDC dc(&tables, dev.dc());

  // Every dash pattern at two widths and two scales.
  DrawDashes(dc, 0.4, 5, 5);
  DrawDashes(dc, 1.0, 165, 5);
  dc.SetLineWidthScale(0.4);

  // The bitmap fill patterns with a brush origin.
  CMVPen none(0, 1, 0, 0);
  dc.SelectPen(&none);
  for (int i = 0; i < 39; ++i) {
    const int x = 5 + (i % 13) * 24, y = 170 + (i / 13) * 24;
    CMVBrush brush(i + 1, RGB(0, 0, 0), RGB(255, 220, 120));
    dc.SelectBrushAt(&brush, 3, 2);
    const POINT sq[4] = {{x, y}, {x + 20, y}, {x + 20, y + 20}, {x, y + 20}};
    dc.FillPolyPolygon(sq, std::array<int, 1>{4}.data(), 1);
    dc.SelectBrush(nullptr);
  }

  // Every gradient on a rectangle.
  for (int g = 0; g < kStandardGradientCount; ++g) {
    const int x = 5 + (g % 12) * 26, y = 250 + (g / 12) * 26;
    CMVBrush brush(50 + g, RGB(200, 0, 0), RGB(255, 255, 0));
    dc.SelectBrush(&brush);
    const POINT sq[4] = {{x, y}, {x + 22, y}, {x + 22, y + 22}, {x, y + 22}};
    dc.FillPolygon(sq, 4);
    dc.SelectBrush(nullptr);
  }
  // A gradient on a rotated polygon.
  {
    CMVBrush brush(50 + 6, RGB(0, 0, 160), RGB(160, 255, 255));
    dc.SelectBrush(&brush);
    const POINT poly[5] = {{360, 170}, {450, 190}, {430, 260}, {380, 280}, {340, 220}};
    dc.FillPolygon(poly, 5);
    dc.SelectBrush(nullptr);
  }

  // An XOR polygon drawn twice leaves nothing; a fill clipped to a quad region.
  const POINT tri[3] = {{330, 300}, {470, 310}, {400, 355}};
  dc.XorPolygon(tri, 3);
  dc.XorPolygon(tri, 3);
  MVQuadRegion region;
  MVQuad diamond;
  diamond[0] = {400, 295};
  diamond[1] = {440, 325};
  diamond[2] = {400, 355};
  diamond[3] = {360, 325};
  region.AddQuad(diamond);
  dc.ClipToQuadRegion(&region, RGN_COPY);
  CMVBrush hatch(8, RGB(0, 100, 0), RGB(200, 255, 200));
  dc.SelectBrush(&hatch);
  const POINT big[4] = {{340, 290}, {470, 290}, {470, 359}, {340, 359}};
  dc.FillPolygon(big, 4);
  dc.SelectBrush(nullptr);
  dc.ClipToQuadRegion(nullptr, RGN_COPY);
  dc.SelectPen(nullptr);

  // Arrow-free arcs through the flattening rules, and sub/superscript text.
  CMVPen arcPen(1, 5, RGB(128, 0, 128), 0);
  dc.SelectPen(&arcPen);
  CMVTool tool(254, 254, nullptr);
  dc.StyledMoveTo(420, 20);
  dc.CMVMetaDC::ArcTo(380, 20, 40, 25, 0, 3.0, 0.3, &tool, nullptr);
  dc.SelectPen(nullptr);
  CMVFont normal, sub, super;
  normal.m_size = sub.m_size = super.m_size = 20;
  normal.m_faceName = sub.m_faceName = super.m_faceName = u"Liberation Sans";
  sub.m_position = 2;
  super.m_position = 1;
  dc.SelectFont(&normal);
  dc.DrawString(330, 100, u"H");
  dc.SelectFont(&sub);
  dc.DrawString(345, 100, u"2");
  dc.SelectFont(&normal);
  dc.DrawString(357, 100, u"O x");
  dc.SelectFont(&super);
  dc.DrawString(390, 100, u"2");
  dc.SelectFont(nullptr);

  dctest::CompareWithReference(dev.bitmap(), w, h, "gdi_scene");
}

TEST(ReferenceScenes, GdiPlusBitmapScene) {
  const int w = 480, h = 240;
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, w, h});
  dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));

  DrawDashes(dc, 0.4, 5, 5);
  DrawDashes(dc, 1.0, 165, 5);
  dc.SetLineWidthScale(0.4);

  CMVPen none(0, 1, 0, 0);
  dc.SelectPen(&none);
  // Every gradient on a rectangle, and one on a rotated polygon.
  for (int g = 0; g < kStandardGradientCount; ++g) {
    const int x = 5 + (g % 12) * 26, y = 170 + (g / 12) * 26;
    CMVBrush brush(50 + g, RGB(200, 0, 0), RGB(255, 255, 0));
    dc.SelectBrush(&brush);
    const POINT sq[4] = {{x, y}, {x + 22, y}, {x + 22, y + 22}, {x, y + 22}};
    dc.FillPolygon(sq, 4);
    dc.SelectBrush(nullptr);
  }
  {
    CMVBrush brush(50 + 15, RGB(0, 0, 160), RGB(160, 255, 255));
    dc.SelectBrush(&brush);
    const POINT poly[5] = {{360, 20}, {450, 40}, {430, 110}, {380, 130}, {340, 70}};
    dc.FillPolygon(poly, 5);
    dc.SelectBrush(nullptr);
  }
  // Transparency over a pattern fill with a brush origin.
  {
    CMVBrush pattern(11, RGB(0, 0, 0), RGB(255, 255, 255));
    dc.SelectBrushAt(&pattern, 2, 1);
    const POINT sq[4] = {{330, 150}, {470, 150}, {470, 230}, {330, 230}};
    dc.FillPolygon(sq, 4);
    CMVBrush glass(1, RGB(0, 0, 0), RGB(0, 120, 255), 0, 40);
    dc.SelectBrush(&glass);
    const POINT tri[3] = {{340, 225}, {460, 225}, {400, 140}};
    dc.FillPolygon(tri, 3);
    dc.SelectBrush(nullptr);
  }
  dc.SelectPen(nullptr);
  // A semi-transparent outlined path.
  CMVPen outline(1, 8, RGB(0, 128, 0), 50);
  dc.SelectPen(&outline);
  const POINT zig[4] = {{330, 140}, {380, 120}, {420, 145}, {470, 125}};
  dc.StyledPolyline(zig, 4);
  dc.SelectPen(nullptr);

  dctest::CompareWithReference(dc.GetBitmap(), w, h, "gdiplus_scene");
}

// Gradients of every kind, translucency, an image on a rotated rectangle,
// sub- and superscripts, a soft edge and a texture (these two only where the
// context has them), an XOR polygon drawn twice and a quad-region clip.
void DrawRichScene(CMVPortDC& dc, CIndexDecoder& tables) {
  auto* layered = dynamic_cast<CMVGdiPlusDC*>(&dc);
  CMVPen none(0, 1, 0, 0);
  dc.SelectPen(&none);
  const int kinds[5] = {0, 16, 6, 11, 20};  // linear, conical, rectangular, elliptic, diagonal
  for (int i = 0; i < 5; ++i) {
    CMVBrush brush(50 + kinds[i], RGB(200, 0, 0), RGB(255, 230, 0));
    dc.SelectBrush(&brush);
    const int x = 10 + i * 62;
    const POINT rect[4] = {{x, 10}, {x + 52, 10}, {x + 52, 60}, {x, 60}};
    dc.FillPolygon(rect, 4);
    // The same gradient on a square turned by 30 degrees.
    POINT turned[4];
    const double c = std::cos(0.5235987756), sn = std::sin(0.5235987756);
    const double corners[4][2] = {{-22, -22}, {22, -22}, {22, 22}, {-22, 22}};
    for (int k = 0; k < 4; ++k)
      turned[k] = POINT{RoundHalfAway(x + 26 + corners[k][0] * c - corners[k][1] * sn),
                        RoundHalfAway(100 + corners[k][0] * sn + corners[k][1] * c)};
    dc.FillPolygon(turned, 4);
    dc.SelectBrush(nullptr);
  }
  // Translucent fills over an opaque bar.
  CMVBrush bar(1, RGB(0, 0, 0), RGB(0, 0, 0));
  dc.SelectBrush(&bar);
  const POINT barPts[4] = {{10, 140}, {150, 140}, {150, 150}, {10, 150}};
  dc.FillPolygon(barPts, 4);
  CMVBrush glass(1, RGB(0, 0, 0), RGB(0, 140, 255), 0, 60);
  dc.SelectBrush(&glass);
  const POINT glassPts[4] = {{30, 130}, {130, 130}, {130, 170}, {30, 170}};
  dc.FillPolygon(glassPts, 4);
  dc.SelectBrush(nullptr);
  // An 8 x 8 checker image on a rectangle turned by 20 degrees.
  std::array<std::uint32_t, 64> checker{};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) checker[static_cast<std::size_t>(y * 8 + x)] = (x + y) % 2 ? 0xFF208020u : 0xFFF0F0F0u;
  const MVImagePixels image{8, 8, 32, reinterpret_cast<const std::uint8_t*>(checker.data()), false};
  const double a = 0.34906585, ca = std::cos(a), sa = std::sin(a);
  const MVDPoint ul{190, 125};
  const MVDPoint corners[4] = {ul, {ul.x + 64 * ca, ul.y + 64 * sa}, {ul.x + 64 * ca - 48 * sa, ul.y + 64 * sa + 48 * ca},
                               {ul.x - 48 * sa, ul.y + 48 * ca}};
  dc.DrawImage(corners, RECT{170, 125, 260, 195}, image, static_cast<float>(a), false, false);
  // Sub- and superscripts.
  CMVFont normal, sub, super;
  for (CMVFont* f : {&normal, &sub, &super}) {
    f->m_size = 20;
    f->m_faceName = u"Liberation Sans";
  }
  sub.m_position = 2;
  super.m_position = 1;
  dc.SelectFont(&normal);
  dc.DrawString(10, 180, u"H");
  dc.SelectFont(&sub);
  dc.DrawString(25, 180, u"2");
  dc.SelectFont(&normal);
  dc.DrawString(37, 180, u"O  E=mc");
  dc.SelectFont(&super);
  dc.DrawString(113, 180, u"2");
  dc.SelectFont(nullptr);
  if (layered != nullptr) {
    // A soft-edged fill and a texture.
    CMVBrush soft(1, RGB(0, 0, 0), RGB(150, 0, 150));
    dc.SelectBrush(&soft);
    const MVSoftEdge edge{5.0};
    layered->BeginPath();
    layered->PathMoveTo(290, 140);
    layered->PathLineTo(330, 140);
    layered->PathLineTo(330, 180);
    layered->PathLineTo(290, 180);
    layered->EndPath();
    layered->FillPath(&edge);
    std::vector<std::uint32_t> tex(16);
    for (int i = 0; i < 16; ++i) tex[static_cast<std::size_t>(i)] = (i / 4 + i % 4) % 2 ? 0xFFC06000u : 0xFF004080u;
    tables.AddTexture(CMVTextureEntry::Make(3, 4, 4, tex, false));
    CMVBrush textured;
    textured.SetTexture(3);
    dc.SelectBrush(&textured);
    const POINT tri[3] = {{270, 200}, {320, 200}, {295, 235}};
    dc.FillPolygon(tri, 3);
    dc.SelectBrush(nullptr);
  }
  // XOR twice leaves nothing; a hatch clipped to a diamond.
  const POINT xorTri[3] = {{160, 200}, {230, 205}, {200, 235}};
  dc.XorPolygon(xorTri, 3);
  dc.XorPolygon(xorTri, 3);
  MVQuadRegion region;
  MVQuad diamond;
  diamond[0] = {80, 200};
  diamond[1] = {110, 218};
  diamond[2] = {80, 236};
  diamond[3] = {50, 218};
  region.AddQuad(diamond);
  dc.ClipToQuadRegion(&region, RGN_COPY);
  CMVBrush hatch(8, RGB(0, 100, 0), RGB(200, 255, 200));
  dc.SelectBrush(&hatch);
  const POINT big[4] = {{40, 195}, {120, 195}, {120, 239}, {40, 239}};
  dc.FillPolygon(big, 4);
  dc.SelectBrush(nullptr);
  dc.ClipToQuadRegion(nullptr, RGN_COPY);
  dc.SelectPen(nullptr);
}

// Every built-in arrowhead, at the begin (size 1) and the end (size 2) of a
// bent polyline, with a document head and a translucent pen in the last row.
void DrawArrowheadScene(CMVPortDC& dc, CIndexDecoder& tables) {
  dc.SetLineWidthScale(0.5);
  CMVArrow own;  // a document head: an open box on the line
  own.SetAttach(20, 0);
  own.SetBounds(MVIRect{0, -10, 20, 10});
  ArrowPoly box(false, 0, -10);
  box.AddLine(20, -10);
  box.AddLine(20, 10);
  box.AddLine(0, 10);
  own.AddPoly(box);
  const int ownNumber = tables.AddArrow(own) + 1;
  for (int k = 0; k < 62; ++k) {
    const int x = (k % 10) * 64, y = (k / 10) * 52;
    const bool translucent = k >= 60;
    CMVPen pen(1, 2, translucent ? RGB(0, 128, 0) : RGB(0, 0, 160), translucent ? 50 : 0);
    dc.SelectPen(&pen);
    MVDPoint line[3] = {{x + 6.0, y + 44.0}, {x + 30.0, y + 44.0}, {x + 58.0, y + 10.0}};
    const int head = k < 60 ? k + 1 : (k == 60 ? ownNumber : 48);
    dc.StyledPolylineWithArrows(line, 3, head, head, k == 61 ? 4 : 1, 0);
    dc.SelectPen(nullptr);
  }
}

TEST(ReferenceScenes, ArrowheadsThroughGdiAndGdiPlus) {
  const int w = 640, h = 364;
  {
    BitmapDevice dev(w, h);
    CIndexDecoder tables;
    CMVPortDC dc(&tables, dev.dc());
    DrawArrowheadScene(dc, tables);
    dctest::CompareWithReference(dev.bitmap(), w, h, "arrow_scene_gdi");
  }
  {
    BitmapDevice dev(w, h);
    CIndexDecoder tables;
    CMVGdiPlusDC dc(&tables, dev.dc());
    DrawArrowheadScene(dc, tables);
    dctest::CompareWithReference(dev.bitmap(), w, h, "arrow_scene_gdiplus");
  }
}

TEST(ReferenceScenes, RichSceneThroughEveryContext) {
  const int w = 340, h = 240;
  {
    BitmapDevice dev(w, h);
    CIndexDecoder tables;
    CMVPortDC dc(&tables, dev.dc());
    DrawRichScene(dc, tables);
    dctest::CompareWithReference(dev.bitmap(), w, h, "rich_scene_gdi");
  }
  {
    BitmapDevice dev(w, h);
    CIndexDecoder tables;
    CMVGdiPlusDC dc(&tables, dev.dc());
    DrawRichScene(dc, tables);
    dctest::CompareWithReference(dev.bitmap(), w, h, "rich_scene_gdiplus");
  }
  {
    CIndexDecoder tables;
    CMVBmpDC dc(&tables, RECT{0, 0, w, h});
    dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    DrawRichScene(dc, tables);
    dctest::CompareWithReference(dc.GetBitmap(), w, h, "rich_scene_bitmap");
  }
}

}  // namespace
