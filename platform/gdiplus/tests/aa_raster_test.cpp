// Anti-aliased solid fills and strokes drawn by our own rasteriser, checked
// against cairo's full-coverage rendering of the same geometry.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_cairo.h"
#include "platform/gdiplus/gdiplus_gdi.h"
#include "platform/gdiplus/tests/test_support.h"

using namespace Gdiplus;
using namespace mv::test;

namespace {

constexpr int kWidth = 200, kHeight = 150;

struct Difference {
  int largest = 0;   // largest channel difference
  int over = 0;      // pixels with a channel off by more than the reference tolerance (24)
};

// Premultiplied pixel (x, y) of a locked bitmap.
std::uint32_t At(const BitmapData& d, int x, int y) {
  return static_cast<const std::uint32_t*>(d.Scan0)[size_t(y) * size_t(d.Stride) / 4 + size_t(x)];
}

// Draws through the graphics (white background, anti-aliased) and through a
// cairo context set up the same way (pixel centres on integers), then
// compares the two. The reference computes full coverage, as our
// rasteriser does; what the rasteriser declines goes to cairo's fast
// sampling, which `viaCairo` asks of the reference instead.
Difference Compare(const std::function<void(GpGraphics*)>& ours, const std::function<void(cairo_t*)>& reference,
                   bool viaCairo = false) {
  BitmapPtr bitmap = MakeBitmap(kWidth, kHeight);
  {
    GraphicsPtr g = GraphicsOn(bitmap.get());
    EXPECT_EQ(GdipGraphicsClear(g.get(), 0xFFFFFFFF), Ok);
    EXPECT_EQ(GdipSetSmoothingMode(g.get(), SmoothingModeAntiAlias), Ok);
    ours(g.get());
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_antialias(cr, viaCairo ? CAIRO_ANTIALIAS_FAST : CAIRO_ANTIALIAS_DEFAULT);
  cairo_translate(cr, 0.5, 0.5);
  reference(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);

  Difference diff;
  BitmapData d{};
  const Rect all{0, 0, kWidth, kHeight};
  EXPECT_EQ(GdipBitmapLockBits(bitmap.get(), &all, ImageLockModeRead, PixelFormat32bppPARGB, &d), Ok);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t a = At(d, x, y), b = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
      int largest = 0;
      for (int shift = 0; shift < 32; shift += 8)
        largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
      diff.largest = std::max(diff.largest, largest);
      if (largest > 24) ++diff.over;
    }
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap.get(), &d), Ok);
  cairo_surface_destroy(surface);
  return diff;
}

void SetColor(cairo_t* cr, ARGB c) {
  cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                        (c >> 24) / 255.0);
}

void CairoFigure(cairo_t* cr, const std::vector<PointF>& p, bool close) {
  cairo_new_path(cr);
  cairo_move_to(cr, p[0].X, p[0].Y);
  for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].X, p[i].Y);
  if (close) cairo_close_path(cr);
}

void FillPolygon(GpGraphics* g, const std::vector<PointF>& p, ARGB color, FillMode mode) {
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(color, &brush), Ok);
  EXPECT_EQ(GdipFillPolygon(g, reinterpret_cast<GpBrush*>(brush), p.data(), INT(p.size()), mode), Ok);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
}

std::vector<PointF> Star(float cx, float cy, float r) {
  std::vector<PointF> p;
  for (int i = 0; i < 5; ++i) {
    const double a = i * 4 * M_PI / 5 - M_PI / 2;
    p.push_back({cx + r * float(std::cos(a)), cy + r * float(std::sin(a))});
  }
  return p;
}

TEST(AaRaster, FillsMatchFullCoverageRendering) {
  struct Case {
    const char* name;
    std::vector<PointF> points;
    ARGB color;
    FillMode mode;
    int crossings;  // pixels where the outline crosses itself may differ more
  };
  const Case cases[] = {
      {"triangle", {{10.3f, 12.1f}, {150.7f, 40.2f}, {60.2f, 130.9f}}, 0xFF102030, FillModeAlternate, 0},
      {"thin sliver", {{5, 5}, {195, 9}, {195, 9.4f}}, 0xFF000000, FillModeAlternate, 0},
      {"translucent", {{20, 20}, {180, 30}, {170, 140}, {30, 120}}, 0x80C04010, FillModeWinding, 0},
      {"pentagram even-odd", Star(100, 75, 70), 0xFF3060A0, FillModeAlternate, 5},
      {"pentagram winding", Star(100, 75, 70), 0xFF3060A0, FillModeWinding, 5},
      // Partly off the image on every side: edges beyond it still count.
      {"past the edges", {{-40, 60}, {90, -30}, {260, 70}, {100, 200}}, 0xFF20A020, FillModeAlternate, 0},
      {"axis-aligned box", {{20.25f, 30.5f}, {120.75f, 30.5f}, {120.75f, 90}, {20.25f, 90}}, 0xFF404040,
       FillModeAlternate, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Difference d = Compare([&](GpGraphics* g) { FillPolygon(g, c.points, c.color, c.mode); },
                                 [&](cairo_t* cr) {
                                   CairoFigure(cr, c.points, true);
                                   cairo_set_fill_rule(cr, c.mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING
                                                                                     : CAIRO_FILL_RULE_EVEN_ODD);
                                   SetColor(cr, c.color);
                                   cairo_fill(cr);
                                 });
    EXPECT_LE(d.over, c.crossings);
    EXPECT_LE(d.largest, c.crossings ? 64 : 24);
  }
}

TEST(AaRaster, FillRulesDecideTheStarsCentre) {
  for (FillMode mode : {FillModeAlternate, FillModeWinding}) {
    BitmapPtr b = MakeBitmap(kWidth, kHeight);
    GraphicsPtr g = GraphicsOn(b.get());
    ASSERT_EQ(GdipSetSmoothingMode(g.get(), SmoothingModeAntiAlias), Ok);
    FillPolygon(g.get(), Star(100, 75, 70), 0xFF0000FF, mode);
    EXPECT_EQ(Pixel(b.get(), 100, 75), mode == FillModeWinding ? 0xFF0000FFu : 0u);
    EXPECT_EQ(Pixel(b.get(), 100, 15), 0xFF0000FFu);  // a point of the star
  }
}

TEST(AaRaster, RandomPolygonsMatch) {
  // Many overlapping, self-crossing polygons: only pixels where edges of
  // one polygon cross may differ noticeably.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(0, 1);
  std::vector<std::vector<PointF>> shapes;
  std::vector<ARGB> colors;
  for (int i = 0; i < 60; ++i) {
    const float cx = u(rng) * kWidth, cy = u(rng) * kHeight, r = 3 + u(rng) * 30;
    std::vector<PointF> p;
    for (int k = 0, n = 3 + int(u(rng) * 5); k < n; ++k) {
      const float a = u(rng) * 6.28f, rr = r * (0.3f + u(rng));
      p.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    shapes.push_back(p);
    colors.push_back((u(rng) < 0.3f ? 0x60000000u : 0xFF000000u) | (rng() & 0xFFFFFF));
  }
  const Difference d = Compare(
      [&](GpGraphics* g) {
        for (size_t i = 0; i < shapes.size(); ++i) FillPolygon(g, shapes[i], colors[i], FillModeAlternate);
      },
      [&](cairo_t* cr) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        for (size_t i = 0; i < shapes.size(); ++i) {
          CairoFigure(cr, shapes[i], true);
          SetColor(cr, colors[i]);
          cairo_fill(cr);
        }
      });
  EXPECT_LE(d.over, kWidth * kHeight / 500);
}

TEST(AaRaster, StrokesMatchFullCoverageRendering) {
  struct Case {
    const char* name;
    std::vector<PointF> points;
    bool closed;
    float width;
    LineJoin join;
    LineCap cap;
    bool viaCairo;  // an outline running over itself: drawn by cairo
  };
  const Case cases[] = {
      {"pentagon", {{100, 20}, {160, 60}, {140, 130}, {60, 130}, {40, 60}}, true, 1.5f, LineJoinMiter, LineCapFlat,
       false},
      {"thick polyline, square caps", {{20, 20}, {180, 40}, {60, 80}, {170, 130}}, false, 7, LineJoinMiter,
       LineCapSquare, false},
      {"bevel joins", {{20, 130}, {60, 20}, {100, 130}, {140, 20}, {180, 130}}, false, 4, LineJoinBevel, LineCapFlat,
       false},
      {"sharp turn past the miter limit", {{20, 20}, {180, 75}, {20, 40}}, false, 3, LineJoinMiter, LineCapFlat, false},
      {"hairline", {{10, 10.5f}, {190, 140.2f}}, false, 0.5f, LineJoinMiter, LineCapFlat, false},
      {"doubling back", {{20, 75.3f}, {180, 75.3f}, {100, 75.3f}}, false, 4, LineJoinMiter, LineCapSquare, true},
      {"closed, two points", {{30, 30}, {170, 120}}, true, 3, LineJoinMiter, LineCapFlat, true},
      {"round joins and caps", {{20, 130}, {60, 20}, {100, 130}, {140, 20}, {180, 130}}, false, 5, LineJoinRound,
       LineCapRound, false},
      {"rectangle ending on its start", {{40, 40}, {160, 40}, {160, 110}, {40, 110}, {40, 40}}, false, 3,
       LineJoinRound, LineCapRound, false},
      {"crossing itself", {{20, 20}, {180, 130}, {180, 20}, {20, 130}}, false, 2, LineJoinMiter, LineCapFlat, true},
      {"repeated points", {{20, 20}, {20, 20}, {100, 60}, {100, 60}, {180, 20}}, false, 2, LineJoinBevel,
       LineCapFlat, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Difference d = Compare(
        [&](GpGraphics* g) {
          GpPen* pen = nullptr;
          ASSERT_EQ(GdipCreatePen1(0xFF202020, c.width, UnitWorld, &pen), Ok);
          ASSERT_EQ(GdipSetPenLineJoin(pen, c.join), Ok);
          ASSERT_EQ(GdipSetPenLineCap197819(pen, c.cap, c.cap, DashCapFlat), Ok);
          if (c.closed)
            EXPECT_EQ(GdipDrawPolygon(g, pen, c.points.data(), INT(c.points.size())), Ok);
          else
            EXPECT_EQ(GdipDrawLines(g, pen, c.points.data(), INT(c.points.size())), Ok);
          (void)GdipDeletePen(pen);
        },
        [&](cairo_t* cr) {
          CairoFigure(cr, c.points, c.closed);
          SetColor(cr, 0xFF202020);
          cairo_set_line_width(cr, c.width);
          cairo_set_line_join(cr, c.join == LineJoinBevel   ? CAIRO_LINE_JOIN_BEVEL
                                  : c.join == LineJoinRound ? CAIRO_LINE_JOIN_ROUND
                                                            : CAIRO_LINE_JOIN_MITER);
          cairo_set_line_cap(cr, c.cap == LineCapSquare  ? CAIRO_LINE_CAP_SQUARE
                                 : c.cap == LineCapRound ? CAIRO_LINE_CAP_ROUND
                                                         : CAIRO_LINE_CAP_BUTT);
          cairo_set_miter_limit(cr, 10);
          cairo_stroke(cr);
        },
        c.viaCairo);
    if (c.viaCairo)
      EXPECT_EQ(d.largest, 0);
    else
      EXPECT_LE(d.largest, 24);
  }
}

TEST(AaRaster, ClipsToRectangles) {
  // Rectangles clip the geometry; a round clip goes through cairo. Either
  // way nothing outside changes.
  struct Case {
    const char* name;
    bool round;
    float x, y, w, h;
  };
  const Case cases[] = {
      // Pixel centres sit on integers: whole pixels begin at halves.
      {"whole pixels", false, 39.5f, 29.5f, 100, 60},
      {"cutting pixels", false, 40.3f, 30.6f, 100, 60},
      {"ellipse", true, 40, 30, 100, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapPtr b = MakeBitmap(kWidth, kHeight);
    GraphicsPtr g = GraphicsOn(b.get());
    ASSERT_EQ(GdipSetSmoothingMode(g.get(), SmoothingModeAntiAlias), Ok);
    if (c.round) {
      GpPath* path = nullptr;
      ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
      ASSERT_EQ(GdipAddPathEllipse(path, c.x, c.y, c.w, c.h), Ok);
      ASSERT_EQ(GdipSetClipPath(g.get(), path, CombineModeReplace), Ok);
      (void)GdipDeletePath(path);
    } else {
      ASSERT_EQ(GdipSetClipRect(g.get(), c.x, c.y, c.w, c.h, CombineModeReplace), Ok);
    }
    FillPolygon(g.get(), {{-10, -10}, {210, -10}, {210, 160}, {-10, 160}}, 0xFF00FF00, FillModeAlternate);
    GpPen* pen = nullptr;
    ASSERT_EQ(GdipCreatePen1(0xFFFF0000, 3, UnitWorld, &pen), Ok);
    const PointF line[] = {{0, 0}, {200, 150}};
    EXPECT_EQ(GdipDrawLines(g.get(), pen, line, 2), Ok);
    (void)GdipDeletePen(pen);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool outside =
            x < std::floor(c.x) || x > std::ceil(c.x + c.w) || y < std::floor(c.y) || y > std::ceil(c.y + c.h);
        if (outside) {
          ASSERT_EQ(Pixel(b.get(), x, y), 0u) << x << "," << y;
        }
      }
    EXPECT_EQ(Pixel(b.get(), int(c.x + c.w / 2), int(c.y + 10)), 0xFF00FF00u);
    if (!c.round) {
      EXPECT_EQ(Pixel(b.get(), int(c.x + c.w) - 2, int(c.y) + 2), 0xFF00FF00u);
    }
  }
}

TEST(AaRaster, ClipRectanglesCuttingPixelsMatch) {
  const std::vector<PointF> shape = {{10.3f, 12.1f}, {190.7f, 40.2f}, {60.2f, 140.9f}};
  const Difference d = Compare(
      [&](GpGraphics* g) {
        ASSERT_EQ(GdipSetClipRect(g, 30.3f, 20.8f, 100.25f, 70.6f, CombineModeReplace), Ok);
        FillPolygon(g, shape, 0xFF103080, FillModeAlternate);
      },
      [&](cairo_t* cr) {
        cairo_rectangle(cr, 30.3f, 20.8f, 100.25f, 70.6f);
        cairo_clip(cr);
        CairoFigure(cr, shape, true);
        SetColor(cr, 0xFF103080);
        cairo_fill(cr);
      });
  EXPECT_LE(d.largest, 24);
}

TEST(AaRaster, EachDrawingFollowsTheClipSetLast) {
  // One graphics goes through clips set, reset, saved and restored and a
  // change of the pixel offset, drawing after each; every drawing shows
  // what the same clip shows on a graphics of its own.
  const std::vector<PointF> shape = {{10.3f, 12.1f}, {190.7f, 40.2f}, {60.2f, 140.9f}};
  using Step = std::function<void(GpGraphics*)>;
  const auto rect = [](float x, float y, float w, float h) {
    return Step([=](GpGraphics* g) { ASSERT_EQ(GdipSetClipRect(g, x, y, w, h, CombineModeReplace), Ok); });
  };
  const Step none = [](GpGraphics* g) { ASSERT_EQ(GdipResetClip(g), Ok); };
  const Step halfOffset = [](GpGraphics* g) { ASSERT_EQ(GdipSetPixelOffsetMode(g, PixelOffsetModeHalf), Ok); };
  const Step ellipse = [](GpGraphics* g) {
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    ASSERT_EQ(GdipAddPathEllipse(path, 40, 30, 100, 60), Ok);
    ASSERT_EQ(GdipSetClipPath(g, path, CombineModeReplace), Ok);
    (void)GdipDeletePath(path);
  };
  struct State {
    const char* name;
    std::vector<Step> setup;  // from a new graphics, to this state
  };
  const State states[] = {
      {"a rectangle", {rect(30.3f, 20.8f, 100.25f, 70.6f)}},
      {"another", {rect(50, 40, 60, 30)}},
      {"none", {none}},
      {"a rectangle at half-pixel offset", {halfOffset, rect(30.3f, 20.8f, 100.25f, 70.6f)}},
      {"an ellipse", {ellipse}},
      {"the first again", {rect(30.3f, 20.8f, 100.25f, 70.6f)}},
  };
  auto draw = [&](GpGraphics* g, ARGB color) {
    FillPolygon(g, shape, color, FillModeAlternate);
    GpPen* pen = nullptr;
    ASSERT_EQ(GdipCreatePen1(0xC0FF0000, 1.2f, UnitWorld, &pen), Ok);
    const PointF line[] = {{0, 150}, {200, 0}};
    EXPECT_EQ(GdipDrawLines(g, pen, line, 2), Ok);
    (void)GdipDeletePen(pen);
  };
  auto pixels = [](GpBitmap* b) {
    std::vector<ARGB> all;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) all.push_back(Pixel(b, x, y));
    return all;
  };
  BitmapPtr shared = MakeBitmap(kWidth, kHeight);
  GraphicsPtr g = GraphicsOn(shared.get());
  ASSERT_EQ(GdipSetSmoothingMode(g.get(), SmoothingModeAntiAlias), Ok);
  GraphicsState saved = 0;
  for (size_t i = 0; i < std::size(states); ++i) {
    const State& s = states[i];
    SCOPED_TRACE(s.name);
    // A clear fills only what the clip leaves.
    ASSERT_EQ(GdipResetClip(g.get()), Ok);
    ASSERT_EQ(GdipGraphicsClear(g.get(), 0xFFFFFFFF), Ok);
    ASSERT_EQ(GdipSetPixelOffsetMode(g.get(), PixelOffsetModeDefault), Ok);
    for (const Step& step : s.setup) step(g.get());
    if (i == 1) {
      ASSERT_EQ(GdipSaveGraphics(g.get(), &saved), Ok);
    }
    draw(g.get(), 0xFF103080);
    BitmapPtr own = MakeBitmap(kWidth, kHeight);
    {
      GraphicsPtr fresh = GraphicsOn(own.get());
      ASSERT_EQ(GdipGraphicsClear(fresh.get(), 0xFFFFFFFF), Ok);
      ASSERT_EQ(GdipSetSmoothingMode(fresh.get(), SmoothingModeAntiAlias), Ok);
      for (const Step& step : s.setup) step(fresh.get());
      draw(fresh.get(), 0xFF103080);
    }
    EXPECT_EQ(pixels(shared.get()), pixels(own.get()));
  }
  // Restored: the clip saved with the second state, drawn over a cleared
  // picture, as the second state drew it.
  ASSERT_EQ(GdipResetClip(g.get()), Ok);
  ASSERT_EQ(GdipGraphicsClear(g.get(), 0xFFFFFFFF), Ok);
  ASSERT_EQ(GdipRestoreGraphics(g.get(), saved), Ok);
  ASSERT_EQ(GdipSetPixelOffsetMode(g.get(), PixelOffsetModeDefault), Ok);
  draw(g.get(), 0xFF103080);
  BitmapPtr own = MakeBitmap(kWidth, kHeight);
  {
    GraphicsPtr fresh = GraphicsOn(own.get());
    ASSERT_EQ(GdipGraphicsClear(fresh.get(), 0xFFFFFFFF), Ok);
    ASSERT_EQ(GdipSetSmoothingMode(fresh.get(), SmoothingModeAntiAlias), Ok);
    for (const Step& step : states[1].setup) step(fresh.get());
    draw(fresh.get(), 0xFF103080);
  }
  EXPECT_EQ(pixels(shared.get()), pixels(own.get()));
}

TEST(AaRaster, RectanglePathsClipAsRectangles) {
  // A clip path of a rectangle's corners, with or without its first point
  // repeated to close it, draws exactly as the clip rectangle does.
  const float x = 30.3f, y = 20.8f, w = 100.25f, h = 70.6f;
  const std::vector<PointF> shape = {{10.3f, 12.1f}, {190.7f, 40.2f}, {60.2f, 140.9f}};
  auto draw = [&](int corners) {
    BitmapPtr b = MakeBitmap(kWidth, kHeight);
    GraphicsPtr g = GraphicsOn(b.get());
    EXPECT_EQ(GdipSetSmoothingMode(g.get(), SmoothingModeAntiAlias), Ok);
    if (corners == 0) {
      EXPECT_EQ(GdipSetClipRect(g.get(), x, y, w, h, CombineModeReplace), Ok);
    } else {
      const PointF p[5] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
      GpPath* path = nullptr;
      EXPECT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
      EXPECT_EQ(GdipAddPathPolygon(path, p, corners), Ok);
      EXPECT_EQ(GdipSetClipPath(g.get(), path, CombineModeReplace), Ok);
      (void)GdipDeletePath(path);
    }
    FillPolygon(g.get(), shape, 0xFF103080, FillModeAlternate);
    GpPen* pen = nullptr;
    EXPECT_EQ(GdipCreatePen1(0xC0FF0000, 1.2f, UnitWorld, &pen), Ok);
    const PointF line[] = {{0, 150}, {200, 0}};
    EXPECT_EQ(GdipDrawLines(g.get(), pen, line, 2), Ok);
    (void)GdipDeletePen(pen);
    std::vector<std::uint32_t> pixels;
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < kWidth; ++px) pixels.push_back(Pixel(b.get(), px, py));
    return pixels;
  };
  const std::vector<std::uint32_t> rectangle = draw(0);
  EXPECT_EQ(draw(4), rectangle);
  EXPECT_EQ(draw(5), rectangle);
}

TEST(AaRaster, OpaqueTargetsOfDeviceContexts) {
  // Device-independent bitmaps are RGB24 surfaces: same colours as cairo.
  const std::vector<PointF> shape = {{10.3f, 12.1f}, {150.7f, 40.2f}, {60.2f, 130.9f}};
  cairo_surface_t* ours = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_surface_t* reference = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  for (cairo_surface_t* surface : {ours, reference}) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (surface == reference) {
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
      cairo_translate(cr, 0.5, 0.5);
      CairoFigure(cr, shape, true);
      SetColor(cr, 0xFF2040C0);
      cairo_fill(cr);
    }
    cairo_destroy(cr);
  }
  HDC dc = mv::CreateDCForCairoSurface(ours, 96);
  ASSERT_NE(dc, nullptr);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
  ASSERT_EQ(GdipSetSmoothingMode(g, SmoothingModeAntiAlias), Ok);
  FillPolygon(g, shape, 0xFF2040C0, FillModeAlternate);
  (void)GdipDeleteGraphics(g);
  DeleteDC(dc);
  cairo_surface_flush(ours);
  auto at = [](cairo_surface_t* s, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                  y * cairo_image_surface_get_stride(s))[x];
  };
  int largest = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t a = at(ours, x, y), b = at(reference, x, y);
      for (int shift = 0; shift < 24; shift += 8)
        largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
  EXPECT_LE(largest, 24);
  EXPECT_EQ(at(ours, 60, 50) & 0xFFFFFF, 0x2040C0u);
  cairo_surface_destroy(ours);
  cairo_surface_destroy(reference);
}

// Pixels of a white image after `draw`, premultiplied.
std::vector<std::uint32_t> Rendered(const std::function<void(GpGraphics*)>& draw) {
  BitmapPtr bitmap = MakeBitmap(kWidth, kHeight);
  {
    GraphicsPtr g = GraphicsOn(bitmap.get());
    EXPECT_EQ(GdipGraphicsClear(g.get(), 0xFFFFFFFF), Ok);
    EXPECT_EQ(GdipSetSmoothingMode(g.get(), SmoothingModeAntiAlias), Ok);
    draw(g.get());
  }
  std::vector<std::uint32_t> pixels;
  BitmapData d{};
  const Rect all{0, 0, kWidth, kHeight};
  EXPECT_EQ(GdipBitmapLockBits(bitmap.get(), &all, ImageLockModeRead, PixelFormat32bppPARGB, &d), Ok);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) pixels.push_back(At(d, x, y));
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap.get(), &d), Ok);
  return pixels;
}

TEST(AaRaster, HalfPixelBoxesMatchTheCells) {
  // Boxes whose sides lie on whole or half pixels are filled row by row; a
  // point in the middle of the top side (a horizontal edge adds nothing to
  // the cells) sends the same box through the cells. The two agree exactly.
  struct Case {
    const char* name;
    float left, top, right, bottom;
    ARGB color;
    bool clipped;  // drawn through a half-pixel clip rectangle
  };
  const Case cases[] = {
      {"integer", 20, 30, 120, 90, 0xFF3060A0, false},
      {"halves", 20.5f, 30.5f, 121, 89.5f, 0xFF3060A0, false},
      {"inside one column", 40.5f, 10, 41, 50.5f, 0xFF000000, false},
      {"one pixel", 60, 60, 61, 61, 0xFF000000, false},
      {"translucent", 10.5f, 10.5f, 150, 100.5f, 0x80C04010, false},
      {"past the edges", -20.5f, -10, 250, 40.5f, 0xFF20A020, false},
      {"clipped", 10, 10, 190, 140, 0xC0306090, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto draw = [&](bool extraPoint) {
      return Rendered([&](GpGraphics* g) {
        if (c.clipped) {
          GpPath* clip = nullptr;
          ASSERT_EQ(GdipCreatePath(FillModeAlternate, &clip), Ok);
          ASSERT_EQ(GdipAddPathRectangle(clip, 30.5f, 20, 100, 60.5f), Ok);
          ASSERT_EQ(GdipSetClipPath(g, clip, CombineModeReplace), Ok);
          (void)GdipDeletePath(clip);
        }
        std::vector<PointF> box{{c.left, c.top}, {c.right, c.top}, {c.right, c.bottom}, {c.left, c.bottom}};
        if (extraPoint) box.insert(box.begin() + 1, PointF{(c.left + c.right) / 2, c.top});
        FillPolygon(g, box, c.color, FillModeAlternate);
      });
    };
    EXPECT_EQ(draw(false), draw(true));
  }
}

TEST(AaRaster, HalfPixelBoxOutlinesMatchTheCells) {
  // Outlines of boxes whose sides, grown and shrunk by half the pen, lie on
  // whole or half pixels are drawn row by row; a point in the middle of the
  // top side (a straight join adds no corner) sends the same outline through
  // the stroker and the cells. The two agree exactly, and so do the
  // outlines drawn row by row declines.
  struct Case {
    const char* name;
    float left, top, right, bottom, width;
    ARGB color;
    LineJoin join;
    float miterLimit;
    int clip;  // 0: none; 1: across the outline; 2: leaving nothing of the hole; 3: off the grid
  };
  const Case cases[] = {
      {"integer, pen of one", 20, 30, 120, 90, 1, 0xFF3060A0, LineJoinMiter, 10, 0},
      {"integer, pen of two", 20, 30, 120, 90, 2, 0xFF3060A0, LineJoinMiter, 10, 0},
      {"halves, pen of three", 20.5f, 30.5f, 121, 89.5f, 3, 0xFF000000, LineJoinMiterClipped, 10, 0},
      {"quarters, pen of a half", 10.25f, 12.75f, 60.25f, 40.75f, 0.5f, 0xFF102030, LineJoinMiter, 10, 0},
      {"pen of two in one column each", 40.5f, 10.5f, 70.5f, 50.5f, 1, 0xFF000000, LineJoinMiter, 10, 0},
      {"translucent", 10.5f, 10.5f, 150, 100.5f, 2, 0x80C04010, LineJoinMiter, 10, 0},
      {"nearly transparent", 10, 10, 150, 100, 1, 0x01C04010, LineJoinMiter, 10, 0},
      {"past the edges", -20.5f, -10, 250, 140.5f, 3, 0xFF20A020, LineJoinMiter, 10, 0},
      {"small", 60, 60, 64, 63, 1, 0xFF000000, LineJoinMiter, 10, 0},
      {"clipped across the outline", 10, 10, 190, 140, 3, 0xC0306090, LineJoinMiter, 10, 1},
      {"clipped to the top side", 10, 10, 190, 140, 2, 0xFF306090, LineJoinMiter, 10, 2},
      {"clipped off the grid", 10, 10, 190, 140, 2, 0xFF306090, LineJoinMiter, 10, 3},
      // Drawn through the stroker either way.
      {"off the grid", 20.3f, 30, 120, 90.6f, 1, 0xFF3060A0, LineJoinMiter, 10, 0},
      {"pen of a third", 20, 30, 120, 90, 1.0f / 3, 0xFF3060A0, LineJoinMiter, 10, 0},
      {"bevelled corners", 20, 30, 120, 90, 3, 0xFF3060A0, LineJoinBevel, 10, 0},
      {"round corners", 20, 30, 120, 90, 3, 0xFF3060A0, LineJoinRound, 10, 0},
      {"miters past the limit", 20, 30, 120, 90, 3, 0xFF3060A0, LineJoinMiter, 1.25f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto draw = [&](bool extraPoint) {
      return Rendered([&](GpGraphics* g) {
        if (c.clip != 0) {
          const RectF clips[] = {{}, {5.5f, 20, 100, 60.5f}, {0, 0, 100.5f, 11}, {30.3f, 5.8f, 100.25f, 70.6f}};
          const RectF& r = clips[c.clip];
          ASSERT_EQ(GdipSetClipRect(g, r.X, r.Y, r.Width, r.Height, CombineModeReplace), Ok);
        }
        std::vector<PointF> box{{c.left, c.top}, {c.right, c.top}, {c.right, c.bottom}, {c.left, c.bottom}};
        if (extraPoint) box.insert(box.begin() + 1, PointF{(c.left + c.right) / 2, c.top});
        GpPen* pen = nullptr;
        ASSERT_EQ(GdipCreatePen1(c.color, c.width, UnitWorld, &pen), Ok);
        ASSERT_EQ(GdipSetPenLineJoin(pen, c.join), Ok);
        ASSERT_EQ(GdipSetPenMiterLimit(pen, c.miterLimit), Ok);
        EXPECT_EQ(GdipDrawPolygon(g, pen, box.data(), INT(box.size())), Ok);
        (void)GdipDeletePen(pen);
      });
    };
    const std::vector<std::uint32_t> rows = draw(false);
    EXPECT_EQ(rows, draw(true));
    EXPECT_NE(rows, Rendered([](GpGraphics*) {}));  // something was drawn
  }
}

TEST(AaRaster, LargeShapesDrawInBands) {
  // Wider than one band of accumulation cells holds: bands must join up.
  BitmapPtr b = MakeBitmap(1200, 900);
  GraphicsPtr g = GraphicsOn(b.get());
  ASSERT_EQ(GdipSetSmoothingMode(g.get(), SmoothingModeAntiAlias), Ok);
  FillPolygon(g.get(), {{10, 10}, {1190, 20}, {600, 890}}, 0xFF0000FF, FillModeWinding);
  for (int y = 60; y < 800; y += 37) EXPECT_EQ(Pixel(b.get(), 600, y), 0xFF0000FFu) << y;
  EXPECT_EQ(Pixel(b.get(), 100, 800), 0u);
  EXPECT_EQ(Pixel(b.get(), 1100, 800), 0u);
}

}  // namespace

TEST(AaRaster, SmallShapesRepeatExactlyAndMatchCairo) {
  // Small shapes are drawn through a coverage mask that is kept and used
  // again for the same outline at another whole-pixel offset, but only for
  // the same fill rule or pen.
  struct Case {
    const char* name;
    std::vector<PointF> points;  // near the origin, in eighths: moved exactly
    float width;                 // 0: filled (even-odd)
    LineJoin join;
  };
  const Case cases[] = {
      {"filled triangle", {{2, 2.5f}, {20.375f, 9}, {3, 17.625f}}, 0, LineJoinMiter},
      {"filled bow tie", {{2, 2.25f}, {22.5f, 20}, {22, 2}, {2.375f, 20.625f}}, 0, LineJoinMiter},
      {"outlined triangle, round joins", {{3, 3}, {21, 9.5f}, {4, 18}}, 3, LineJoinRound},
      {"outlined triangle, thinner pen", {{3, 3}, {21, 9.5f}, {4, 18}}, 1, LineJoinRound},
      {"outlined triangle, miter joins", {{3, 3}, {21, 9.5f}, {4, 18}}, 3, LineJoinMiter},
  };
  const PointF offsets[] = {{20, 20}, {90, 40}, {140, 100}};
  auto moved = [](const std::vector<PointF>& p, PointF by) {
    std::vector<PointF> q;
    for (PointF v : p) q.push_back({v.X + by.X, v.Y + by.Y});
    return q;
  };
  auto draw = [&](GpGraphics* g, const Case& c, PointF at) {
    const std::vector<PointF> p = moved(c.points, at);
    if (c.width == 0) {
      FillPolygon(g, p, 0xFF204080, FillModeAlternate);
      return;
    }
    GpPen* pen = nullptr;
    ASSERT_EQ(GdipCreatePen1(0xFF204080, c.width, UnitWorld, &pen), Ok);
    ASSERT_EQ(GdipSetPenLineJoin(pen, c.join), Ok);
    EXPECT_EQ(GdipDrawPolygon(g, pen, p.data(), INT(p.size())), Ok);
    (void)GdipDeletePen(pen);
  };
  std::vector<std::vector<std::uint32_t>> firsts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Difference d = Compare(
        [&](GpGraphics* g) {
          for (PointF at : offsets) draw(g, c, at);
        },
        [&](cairo_t* cr) {
          SetColor(cr, 0xFF204080);
          for (PointF at : offsets) {
            CairoFigure(cr, moved(c.points, at), true);
            if (c.width == 0) {
              cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
              cairo_fill(cr);
            } else {
              cairo_set_line_width(cr, c.width);
              cairo_set_line_join(cr, c.join == LineJoinRound ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
              cairo_set_miter_limit(cr, 10);
              cairo_stroke(cr);
            }
          }
        });
    EXPECT_LE(d.largest, 24);
    // Every copy is the first one, pixel for pixel.
    const std::vector<std::uint32_t> pixels = Rendered([&](GpGraphics* g) {
      for (PointF at : offsets) draw(g, c, at);
    });
    auto block = [&](PointF at) {
      std::vector<std::uint32_t> b;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) b.push_back(pixels[size_t(int(at.Y) + y) * kWidth + size_t(int(at.X) + x)]);
      return b;
    };
    EXPECT_EQ(block(offsets[1]), block(offsets[0]));
    EXPECT_EQ(block(offsets[2]), block(offsets[0]));
    for (const auto& other : firsts) EXPECT_NE(block(offsets[0]), other);
    firsts.push_back(block(offsets[0]));
  }
}

TEST(AaRaster, LargerShapesRepeatAsFirstDrawn) {
  // Larger shapes are drawn directly the first time, through a computed mask
  // the second, through the kept mask after that (or directly again when
  // their coverage is too large to keep): every way gives the same pixels.
  struct Case {
    const char* name;
    std::vector<PointF> points;  // in eighths: moved exactly
    float width;                 // 0: filled (even-odd)
    bool closed;
  };
  const Case cases[] = {
      {"long stroke", {{2.25f, 3.5f}, {110.5f, 47.125f}}, 3, false},
      {"outlined quadrilateral", {{3, 4}, {120.5f, 9.25f}, {98, 60.375f}, {7.125f, 50}}, 2, true},
      {"filled star, kept", {{4, 30}, {120, 4.5f}, {90.25f, 60}, {40, 2}, {122, 55.75f}}, 0, true},
      {"filled box, too large to keep", {{1.5f, 1.5f}, {178.25f, 2}, {177, 126.5f}, {2, 127}}, 0, true},
  };
  const PointF at{9, 11};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto draw = [&](GpGraphics* g, PointF by) {
      std::vector<PointF> p;
      for (PointF v : c.points) p.push_back({v.X + by.X, v.Y + by.Y});
      if (c.width == 0) {
        FillPolygon(g, p, 0xC0306090, FillModeAlternate);
        return;
      }
      GpPen* pen = nullptr;
      ASSERT_EQ(GdipCreatePen1(0xFF204080, c.width, UnitWorld, &pen), Ok);
      EXPECT_EQ(c.closed ? GdipDrawPolygon(g, pen, p.data(), INT(p.size())) : GdipDrawLines(g, pen, p.data(), 2), Ok);
      (void)GdipDeletePen(pen);
    };
    const auto once = [&](PointF by) { return Rendered([&](GpGraphics* g) { draw(g, by); }); };
    const std::vector<std::uint32_t> first = once(at);
    EXPECT_EQ(once(at), first);
    EXPECT_EQ(once(at), first);
    // Elsewhere, by whole pixels: the same pixels moved.
    const std::vector<std::uint32_t> moved = once({at.X - 7, at.Y - 9});
    for (int y = 0; y + 9 < kHeight; ++y)
      for (int x = 0; x + 7 < kWidth; ++x)
        ASSERT_EQ(moved[size_t(y) * kWidth + size_t(x)], first[size_t(y + 9) * kWidth + size_t(x + 7)]) << x << "," << y;
  }
}
