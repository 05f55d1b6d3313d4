#include "core/dc/port_dc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/dc/dc_internal.h"
#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/quad_region.h"
#include "dc_test_util.h"

namespace {

using dctest::BitmapDevice;
using dctest::LoggingDC;

TEST(CMVPortDC, KindCodes) {
  CMVPortDC port(nullptr, nullptr);
  CMVScreenDC screen(nullptr, nullptr);
  EXPECT_TRUE(port.IsKind(1));
  EXPECT_FALSE(port.IsKind(2));
  EXPECT_TRUE(screen.IsKind(2));
  EXPECT_FALSE(screen.IsKind(1));
  EXPECT_FALSE(port.IsPrinter());
}

TEST(CMVPortDC, PenWidthsAndDefaultPen) {
  BitmapDevice dev(20, 20);
  CMVPortDC dc(nullptr, dev.dc());
  struct Case {
    int width, want;
  };
  for (const Case& c : {Case{1, 1}, Case{10, 4}, Case{0, 1}}) {
    CMVPen pen(1, c.width, RGB(1, 2, 3), 0);
    dc.SelectPen(&pen);
    LOGPEN lp{};
    auto* att = dynamic_cast<HPENAttachment*>(pen.GetAttachment());
    ASSERT_NE(att, nullptr);
    ASSERT_NE(GetObjectW(att->Handle(), sizeof lp, &lp), 0);
    EXPECT_EQ(lp.lopnWidth.x, c.want) << c.width;
    EXPECT_EQ(GetCurrentObject(dev.dc(), OBJ_PEN), att->Handle());
    dc.SelectPen(nullptr);
  }
  EXPECT_NE(GetCurrentObject(dev.dc(), OBJ_PEN), nullptr);
  EXPECT_EQ(dc.GetPen(), &CMVMetaDC::DefaultPen());
}

TEST(CMVPortDC, DashedPenRecordsNoPath) {
  BitmapDevice dev(20, 20);
  CMVPortDC dc(nullptr, dev.dc());
  CMVPen dashed(3, 1, 0, 0);
  dc.SelectPen(&dashed);
  dc.BeginPath();
  EXPECT_FALSE(dc.IsPathOpen());
  CMVPen solid;
  dc.SelectPen(&solid);
  dc.BeginPath();
  EXPECT_TRUE(dc.IsPathOpen());
  dc.EndPath();
  EXPECT_FALSE(dc.IsPathOpen());
  dc.SelectPen(nullptr);
}

TEST(CMVPortDC, BrushKeepsItsFirstDeviceBrush) {
  BitmapDevice dev(20, 20);
  CIndexDecoder tables;
  CMVPortDC dc(&tables, dev.dc());
  CMVBrush brush(1, RGB(0, 0, 0), RGB(255, 0, 0));
  dc.SelectBrush(&brush);
  CMVBaseBrushAttachment* first = brush.GetAttachment();
  brush.SetSecondRGB(RGB(0, 255, 0));
  dc.SelectBrush(&brush);
  EXPECT_EQ(brush.GetAttachment(), first);
  dc.SelectBrush(nullptr);
}

TEST(CMVPortDC, ClipRegionWithoutClip) {
  BitmapDevice dev(20, 20);
  CMVPortDC dc(nullptr, dev.dc());
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  dc.GetClipRgn(r);
  RECT box{};
  GetRgnBox(r, &box);
  EXPECT_EQ(box.right, 0x7FFF);
  EXPECT_EQ(box.bottom, 0x7FFF);
  DeleteObject(r);
}

TEST(CMVPortDC, QuadRegionClipAndLimits) {
  BitmapDevice dev(60, 60);
  CMVPortDC dc(nullptr, dev.dc());
  MVQuadRegion region;
  MVQuad diamond;
  diamond[0] = {30, 5};
  diamond[1] = {55, 30};
  diamond[2] = {30, 55};
  diamond[3] = {5, 30};
  region.AddQuad(diamond);
  dc.ClipToQuadRegion(&region, RGN_COPY);
  dc.FillSolidRect(0, 0, 60, 60, RGB(0, 0, 0));
  EXPECT_EQ(dev.Pixel(30, 30), RGB(0, 0, 0));
  EXPECT_EQ(dev.Pixel(8, 8), RGB(255, 255, 255));
  dc.ClipToQuadRegion(nullptr, RGN_COPY);
  dc.FillSolidRect(0, 0, 60, 60, RGB(0, 0, 0));
  EXPECT_EQ(dev.Pixel(8, 8), RGB(0, 0, 0)) << "null region removes the clip";
}

// Far-off and undefined page coordinates (a damaged picture's) are pinned
// inside the int range on their way to the device instead of overflowing,
// and an arc of countless turns is drawn as one turn and the rest.
TEST(CMVPortDC, FarOffCoordinatesAndEndlessArcs) {
  BitmapDevice dev(20, 20);
  CMVPortDC dc(nullptr, dev.dc());
  CMVTool tool(254, 254, nullptr);
  const double nan = std::nan("");
  dc.DocMoveTo(5, 5, &tool, nullptr);
  dc.ArcTo(1e40, -1e40, 1e45, 3, 0, 2, 0, &tool, nullptr);
  dc.DocLineTo(nan, 1e300, &tool, nullptr);
  dc.ArcTo(nan, 0, nan, nan, nan, 1, 0, &tool, nullptr);
  dc.DocLineTo(10, 10, &tool, nullptr);
  dc.ArcTo(10, 10, 5, 5, 0, 1e30, 0, &tool, nullptr);
  EXPECT_EQ(mv::dc_detail::TruncInt(1e40), 1 << 30);
  EXPECT_EQ(mv::dc_detail::TruncInt(-1e40), -(1 << 30));
  EXPECT_EQ(mv::dc_detail::TruncInt(nan), 0);
  EXPECT_EQ(mv::dc_detail::TruncInt(-2.7), -2);
}

// Quad draws its sides in one device call where that gives what four LineTo
// calls give, and takes the four calls elsewhere: the same pixels and the
// same current position for frames along the axes, turned, of no width or
// length and cut by the clip, in every pen, mix and background mode.
TEST(CMVPortDC, QuadDrawsTheSidesOfFourLines) {
  struct Frame {
    const char* name;
    POINT a, b, c, d;
  };
  const Frame kFrames[] = {
      {"box", {30, 5}, {30, 25}, {6, 25}, {6, 5}},
      {"flipped box", {6, 25}, {6, 5}, {30, 5}, {30, 25}},
      {"turned", {20, 2}, {34, 14}, {20, 27}, {5, 14}},
      {"no width", {12, 4}, {12, 28}, {12, 28}, {12, 4}},
      {"a point", {9, 9}, {9, 9}, {9, 9}, {9, 9}},
      {"one pixel", {15, 15}, {15, 16}, {14, 16}, {14, 15}},
      {"past the edges", {48, -6}, {48, 40}, {-8, 40}, {-8, -6}},
  };
  struct Pen {
    const char* name;
    DWORD style;
    DWORD width;
    bool ext;
  };
  const Pen kPens[] = {{"dot", PS_DOT, 1, false},
                       {"solid", PS_SOLID, 1, false},
                       {"no width", PS_DASH, 0, false},
                       {"wide", PS_SOLID, 3, false},
                       {"cosmetic ext", PS_COSMETIC | PS_DASHDOT, 1, true}};
  for (const Frame& f : kFrames)
    for (const Pen& p : kPens)
      for (const int rop : {R2_COPYPEN, R2_XORPEN})
        for (const int mode : {TRANSPARENT, OPAQUE})
          for (const bool clipped : {false, true}) {
            SCOPED_TRACE(std::string(f.name) + ", " + p.name + ", rop " + std::to_string(rop) +
                         (mode == OPAQUE ? ", opaque" : "") + (clipped ? ", clipped" : ""));
            const auto draw = [&](bool asOne, POINT& position) {
              BitmapDevice dev(40, 32);
              for (int y = 0; y < 32; y += 3) {
                const RECT band{0, y, 40, y + 1};
                ::FillSolidRect(dev.dc(), &band, RGB(40, 6 * y, 90));
              }
              LOGBRUSH brush{BS_SOLID, RGB(200, 30, 90), 0};
              HPEN pen = p.ext ? ExtCreatePen(p.style, p.width, &brush, 0, nullptr)
                               : CreatePen(int(p.style), int(p.width), RGB(200, 30, 90));
              HGDIOBJ old = SelectObject(dev.dc(), pen);
              SetROP2(dev.dc(), rop);
              SetBkMode(dev.dc(), mode);
              SetBkColor(dev.dc(), RGB(10, 220, 40));
              HRGN clip = clipped ? CreateRectRgn(8, 3, 27, 20) : nullptr;
              if (clip) SelectClipRgn(dev.dc(), clip);
              {
                CMVPortDC dc(nullptr, dev.dc());
                if (asOne) dc.Quad(f.a, f.b, f.c, f.d);
                else dc.CMVMetaDC::Quad(f.a, f.b, f.c, f.d);
              }
              GetCurrentPositionEx(dev.dc(), &position);
              std::vector<COLORREF> pixels;
              for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 40; ++x) pixels.push_back(dev.Pixel(x, y));
              SelectObject(dev.dc(), old);
              DeleteObject(pen);
              if (clip) DeleteObject(clip);
              return pixels;
            };
            POINT quadAt{}, linesAt{};
            EXPECT_EQ(draw(true, quadAt), draw(false, linesAt));
            EXPECT_EQ(quadAt.x, linesAt.x);
            EXPECT_EQ(quadAt.y, linesAt.y);
          }
}

TEST(CMVPortDC, XorPolygonTwiceRestores) {
  BitmapDevice dev(40, 40, RGB(10, 200, 30));
  CMVPortDC dc(nullptr, dev.dc());
  const POINT tri[3] = {{5, 5}, {35, 8}, {15, 35}};
  CMVPen none(0, 1, 0, 0);
  dc.SelectPen(&none);
  dc.XorPolygon(tri, 3);
  EXPECT_NE(dev.Pixel(18, 15), RGB(10, 200, 30));
  dc.XorPolygon(tri, 3);
  for (int y = 0; y < 40; y += 3)
    for (int x = 0; x < 40; x += 3) ASSERT_EQ(dev.Pixel(x, y), RGB(10, 200, 30)) << x << "," << y;
  dc.SelectPen(nullptr);
}

TEST(CMVPortDC, SubscriptOffsetAndTextColourRestore) {
  BitmapDevice dev(100, 60);
  CMVPortDC dc(nullptr, dev.dc());
  ::SetTextColor(dev.dc(), RGB(1, 2, 3));
  CMVFont normal;
  normal.m_size = 30;
  dc.SelectFont(&normal);
  const MVFontMetrics full = dc.FontMetrics();
  EXPECT_GT(full.ascent, 0);
  dc.SelectFont(nullptr);
  EXPECT_EQ(GetTextColor(dev.dc()), RGB(1, 2, 3));

  CMVFont sub;
  sub.m_size = 30;
  sub.m_position = 2;
  sub.m_textColor = RGB(200, 0, 0);
  dc.SelectFont(&sub);
  TEXTMETRICW tm{};
  GetTextMetricsW(dev.dc(), &tm);
  EXPECT_EQ(dc.GetTextOffset().x, 0);
  EXPECT_EQ(dc.GetTextOffset().y, full.ascent + full.descent - tm.tmAscent);
  EXPECT_LT(tm.tmHeight, 30);
  dc.SelectFont(nullptr);
  EXPECT_EQ(GetTextColor(dev.dc()), RGB(1, 2, 3));
}

// Descriptions that draw alike share one device object; one that differs
// gets its own, and a shared object outlives the context while a
// description still holds it.
TEST(CMVPortDC, DescriptionsThatDrawAlikeShareDeviceObjects) {
  BitmapDevice dev(20, 20);
  auto handleOf = [](const auto& description) -> HGDIOBJ {
    if (auto* pen = dynamic_cast<HPENAttachment*>(description.GetAttachment())) return pen->Handle();
    if (auto* brush = dynamic_cast<HBRUSHAttachment*>(description.GetAttachment())) return brush->Handle();
    return nullptr;
  };
  CMVPen red(1, 10, RGB(255, 0, 0), 0), alsoRed(1, 10, RGB(255, 0, 0), 0), wider(1, 20, RGB(255, 0, 0), 0);
  CMVBrush green(1, RGB(0, 0, 0), RGB(0, 255, 0)), alsoGreen(1, RGB(9, 9, 9), RGB(0, 255, 0)),
      blue(1, RGB(0, 0, 0), RGB(0, 0, 255));
  {
    CMVPortDC dc(nullptr, dev.dc());
    for (CMVPen* pen : {&red, &alsoRed, &wider}) dc.SelectPen(pen);
    for (CMVBrush* brush : {&green, &alsoGreen, &blue}) dc.SelectBrush(brush);
    dc.SelectPen(nullptr);
    dc.SelectBrush(nullptr);
    EXPECT_EQ(handleOf(red), handleOf(alsoRed));
    EXPECT_NE(handleOf(red), handleOf(wider));
    EXPECT_EQ(handleOf(green), handleOf(alsoGreen));
    EXPECT_NE(handleOf(green), handleOf(blue));
  }
  LOGPEN lp{};
  ASSERT_NE(GetObjectW(handleOf(wider), sizeof lp, &lp), 0);
  EXPECT_EQ(lp.lopnWidth.x, 8);
  EXPECT_EQ(lp.lopnColor, RGB(255, 0, 0));
  const HGDIOBJ kept = handleOf(blue);
  blue.SetAttachment(nullptr);
  EXPECT_EQ(GetObjectType(kept), 0u) << "the last holder deleted it";
}

// A font selected again is the same device font with the same metrics;
// under another mapping it is measured again.
TEST(CMVPortDC, FontSelectedAgainKeepsItsMetricsUnderItsMapping) {
  BitmapDevice dev(100, 60);
  CMVPortDC dc(nullptr, dev.dc());
  CMVFont first, second;
  first.m_size = second.m_size = 30;
  dc.SelectFont(&first);
  const MVFontMetrics plain = dc.FontMetrics();
  const HGDIOBJ device = GetCurrentObject(dev.dc(), OBJ_FONT);
  dc.SelectFont(&second);
  EXPECT_EQ(GetCurrentObject(dev.dc(), OBJ_FONT), device);
  EXPECT_EQ(dc.FontMetrics().ascent, plain.ascent);
  dc.SelectFont(nullptr);
  // Scaled mappings round the device font's size their own way: the
  // metrics are those a context without a cache measures.
  bool changed = false;
  for (const int window : {7, 5, 3}) {
    SetMapMode(dev.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(dev.dc(), window, window, nullptr);
    SetViewportExtEx(dev.dc(), 2, 2, nullptr);
    dc.SelectFont(&first);
    const MVFontMetrics cached = dc.FontMetrics();
    dc.SelectFont(nullptr);
    CMVPortDC fresh(nullptr, dev.dc());
    fresh.SelectFont(&second);
    EXPECT_EQ(cached.ascent, fresh.FontMetrics().ascent) << window;
    EXPECT_EQ(cached.descent, fresh.FontMetrics().descent) << window;
    fresh.SelectFont(nullptr);
    changed = changed || cached.ascent != plain.ascent || cached.descent != plain.descent;
  }
  EXPECT_TRUE(changed) << "no mapping tried changes the metrics";
}

// A font asked for right after another that differs in one thing only is
// its own device font, the one a context that drew nothing before makes.
TEST(CMVPortDC, FontAfterAnotherDifferingInOneThingIsItsOwn) {
  BitmapDevice dev(100, 60);
  const auto logFontOf = [&] {
    LOGFONTW lf{};
    EXPECT_NE(GetObjectW(GetCurrentObject(dev.dc(), OBJ_FONT), sizeof lf, &lf), 0);
    return lf;
  };
  CMVFont base;
  base.m_size = 30;
  const std::pair<const char*, void (*)(CMVFont&)> changes[] = {
      {"size", [](CMVFont& f) { f.m_size = 31; }},
      {"bold", [](CMVFont& f) { f.m_style = 1; }},
      {"underline", [](CMVFont& f) { f.m_style = 4; }},
      {"charset", [](CMVFont& f) { f.m_charSet = 2; }},
      {"no antialiasing", [](CMVFont& f) { f.m_nonAntialiased = 1; }},
      {"face", [](CMVFont& f) { f.m_faceName = u"Courier New"; }},
      {"angle", [](CMVFont& f) { f.m_angle = 0.5; }},
      {"superscript", [](CMVFont& f) { f.m_position = 1; }},
  };
  for (const auto& [what, change] : changes) {
    CMVFont other;
    other.m_size = base.m_size;
    change(other);
    CMVPortDC fresh(nullptr, dev.dc());
    fresh.SelectFont(&other);
    const LOGFONTW want = logFontOf();
    const MVFontMetrics wantMetrics = fresh.FontMetrics();
    fresh.SelectFont(nullptr);

    CMVPortDC dc(nullptr, dev.dc());
    dc.SelectFont(&base);
    const LOGFONTW first = logFontOf();
    dc.SelectFont(nullptr);
    dc.SelectFont(&other);
    const LOGFONTW got = logFontOf();
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << what;
    EXPECT_NE(std::memcmp(&got, &first, sizeof got), 0) << what;
    EXPECT_EQ(dc.FontMetrics().ascent, wantMetrics.ascent) << what;
    EXPECT_EQ(dc.FontMetrics().descent, wantMetrics.descent) << what;
    dc.SelectFont(nullptr);
    // And the first again, not the one just made.
    dc.SelectFont(&base);
    const LOGFONTW again = logFontOf();
    EXPECT_EQ(std::memcmp(&again, &first, sizeof again), 0) << what;
    dc.SelectFont(nullptr);
  }
}

class Rotated : public mv::PointTransformer {
 public:
  explicit Rotated(double a) : m_a(a) {}
  MVDPoint LocalToWorld(const MVDPoint& p) const override { return p; }
  double AngleToWorld(double angle) const override { return angle + m_a; }

 private:
  double m_a;
};

TEST(CMVPortDC, ArcUsesTheDeviceArcOnlyNearQuarterTurns) {
  BitmapDevice dev(200, 200);
  LoggingDC dc(nullptr, dev.dc());
  CMVTool tool(254, 254, nullptr);
  CMVPen solid;
  dc.SelectPen(&solid);
  const double deg = 3.1415926535 / 180;
  dc.StyledMoveTo(150, 100);
  dc.log.clear();
  Rotated nearly(90.5 * deg);
  dc.ArcTo(100, 100, 50, 30, 0, 1.0, 0, &tool, &nearly);
  EXPECT_TRUE(dc.log.empty()) << "device arc at 90.5 degrees";
  Rotated off(91 * deg);
  dc.ArcTo(100, 100, 50, 30, 0, 1.0, 0, &tool, &off);
  EXPECT_GT(dc.log.size(), 10u) << "flattened at 91 degrees";
  dc.SelectPen(nullptr);
}

TEST(CMVPortDC, ImageIntoARectangle) {
  BitmapDevice dev(40, 40);
  CMVPortDC dc(nullptr, dev.dc());
  // 2 x 2 image: red, green / blue, black (BGRA bytes)
  const std::uint8_t px[16] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 0, 0, 255};
  MVImagePixels img{2, 2, 8, px};
  const RECT full{0, 0, 20, 20};
  EXPECT_TRUE(dc.DrawImageInRect(full, RECT{0, 0, 0, 0}, img, false, false)) << "empty destination";
  EXPECT_TRUE(dc.DrawImageInRect(full, full, img, false, false));
  EXPECT_EQ(dev.Pixel(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(dev.Pixel(17, 2), RGB(0, 255, 0));
  EXPECT_EQ(dev.Pixel(2, 17), RGB(0, 0, 255));
  EXPECT_TRUE(dc.DrawImageInRect(full, full, img, true, false));
  EXPECT_EQ(dev.Pixel(2, 2), RGB(0, 0, 255)) << "rows mirrored";
}

}  // namespace

#include "core/dc/render_dc.h"

namespace {

TEST(CMVRenderDC, MeasuresOnTheScreenDevice) {
  CMVRenderDC& dc = CMVRenderDC::Shared();
  EXPECT_TRUE(dc.IsKind(9));
  EXPECT_FALSE(dc.IsKind(2));
  EXPECT_EQ(dc.GetDpiX(), 96);
  CMVFont font;
  font.m_size = 20;
  dc.SelectFont(&font);
  const SIZE wide = dc.GetTextExtent(u"WWWW");
  const SIZE narrow = dc.GetTextExtent(u"iiii");
  dc.SelectFont(nullptr);
  EXPECT_GT(wide.cx, narrow.cx);
  EXPECT_GT(wide.cy, 0);
}

}  // namespace
