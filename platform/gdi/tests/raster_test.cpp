// Pixel rules: line end pixels, figure edges, binary and ternary raster
// operations, colour/mono conversion, pattern brushes, clipping, DIBs.
#include <algorithm>
#include <vector>

#include "platform/gdi/tests/scene_util.h"

namespace {

using mv::gdi_test::Canvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(Raster, LineToExcludesTheEndPixel) {
  Canvas c(20, 20);
  MoveToEx(c.dc(), 2, 5, nullptr);
  LineTo(c.dc(), 12, 5);
  EXPECT_EQ(c.At(2, 5), kBlack);
  EXPECT_EQ(c.At(11, 5), kBlack);
  EXPECT_EQ(c.At(12, 5), kWhite);
  // A polyline covers each vertex once: drawing it with XOR leaves no holes.
  SelectObject(c.dc(), GetStockObject(WHITE_PEN));
  SetROP2(c.dc(), R2_XORPEN);
  const POINT pts[] = {{2, 10}, {10, 10}, {10, 18}};
  Polyline(c.dc(), pts, 3);
  EXPECT_EQ(c.At(10, 10), kBlack);
  EXPECT_EQ(c.At(10, 17), kBlack);
  EXPECT_EQ(c.At(10, 18), kWhite);
}

// Lines along an axis (drawn a span at a time) give the pixels the general
// walk gives the same segment inside a polyline: ends inside and outside the
// target, both directions, a point, across a clip and with XOR.
TEST(Raster, AxisLinesMatchTheGeneralWalk) {
  struct Case {
    const char* name;
    POINT a, b;
    bool clipped;
    int rop;
  };
  const Case kCases[] = {
      {"rightwards", {2, 5}, {12, 5}, false, R2_COPYPEN},
      {"leftwards", {12, 5}, {2, 5}, false, R2_COPYPEN},
      {"downwards", {4, 1}, {4, 17}, false, R2_COPYPEN},
      {"upwards past the top", {4, 17}, {4, -30}, false, R2_COPYPEN},
      {"past the right edge", {3, 7}, {400, 7}, false, R2_COPYPEN},
      {"from beyond the left edge", {-50, 9}, {6, 9}, false, R2_COPYPEN},
      {"outside the target", {3, 40}, {15, 40}, false, R2_COPYPEN},
      {"a point", {6, 6}, {6, 6}, false, R2_COPYPEN},
      {"across a clip", {0, 8}, {20, 8}, true, R2_COPYPEN},
      {"down across a clip", {8, 0}, {8, 20}, true, R2_COPYPEN},
      {"exclusive or", {1, 3}, {18, 3}, false, R2_XORPEN},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto draw = [&](Canvas& canvas, bool alone) {
      HRGN clip = c.clipped ? CreateRectRgn(5, 5, 11, 12) : nullptr;
      SelectClipRgn(canvas.dc(), clip);
      HPEN pen = CreatePen(PS_SOLID, 1, RGB(30, 90, 200));
      HGDIOBJ old = SelectObject(canvas.dc(), pen);
      SetROP2(canvas.dc(), c.rop);
      if (alone) {
        MoveToEx(canvas.dc(), c.a.x, c.a.y, nullptr);
        LineTo(canvas.dc(), c.b.x, c.b.y);
      } else {
        const POINT pts[] = {c.a, c.b, c.b};  // the empty second segment takes the general walk
        Polyline(canvas.dc(), pts, 3);
      }
      SelectObject(canvas.dc(), old);
      DeleteObject(pen);
      SelectClipRgn(canvas.dc(), nullptr);
      if (clip) DeleteObject(clip);
    };
    Canvas alone(20, 20), walked(20, 20);
    draw(alone, true);
    draw(walked, false);
    EXPECT_EQ(alone.Pixels(), walked.Pixels());
  }
}

TEST(Raster, RectangleEdgesAndNullPen) {
  Canvas c(30, 30);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(c.dc(), red);
  Rectangle(c.dc(), 2, 2, 12, 12);
  EXPECT_EQ(c.At(2, 2), kBlack);     // outline
  EXPECT_EQ(c.At(11, 11), kBlack);   // outline at right-1, bottom-1
  EXPECT_EQ(c.At(12, 12), kWhite);
  EXPECT_EQ(c.At(5, 5), RGB(255, 0, 0));
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  Rectangle(c.dc(), 15, 15, 25, 25);  // one pixel smaller without a pen
  EXPECT_EQ(c.At(15, 15), RGB(255, 0, 0));
  EXPECT_EQ(c.At(23, 23), RGB(255, 0, 0));
  EXPECT_EQ(c.At(24, 24), kWhite);
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(Raster, BinaryRasterOperationsAreBitwise) {
  struct Case {
    int rop;
    COLORREF want;  // pen 0x0F0F0F over destination 0x333333
  };
  const Case cases[] = {
      {R2_BLACK, 0x000000},  {R2_WHITE, 0xFFFFFF},   {R2_COPYPEN, 0x0F0F0F}, {R2_NOTCOPYPEN, 0xF0F0F0},
      {R2_XORPEN, 0x3C3C3C}, {R2_NOTXORPEN, 0xC3C3C3}, {R2_NOT, 0xCCCCCC},   {R2_NOP, 0x333333},
      {R2_MASKPEN, 0x030303}, {R2_MERGEPEN, 0x3F3F3F},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.rop);
    Canvas c(8, 8);
    HBRUSH bg = CreateSolidBrush(0x333333);
    RECT all{0, 0, 8, 8};
    FillRect(c.dc(), &all, bg);
    DeleteObject(bg);
    HPEN pen = CreatePen(PS_SOLID, 1, 0x0F0F0F);
    SelectObject(c.dc(), pen);
    SetROP2(c.dc(), cs.rop);
    MoveToEx(c.dc(), 0, 3, nullptr);
    LineTo(c.dc(), 8, 3);
    EXPECT_EQ(c.At(4, 3), cs.want);
    EXPECT_EQ(c.At(4, 4), COLORREF(0x333333));
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
}

TEST(Raster, TernaryOperationsMonoAndColourRules) {
  Canvas c(8, 4);
  // Source: a 1-bit bitmap, left half 0 and right half 1.
  HDC src = CreateCompatibleDC(c.dc());
  const WORD rows[4] = {0x0F, 0x0F, 0x0F, 0x0F};
  HBITMAP mono = CreateBitmap(8, 4, 1, 1, rows);
  HGDIOBJ old = SelectObject(src, mono);
  // Mono to colour: 0 takes the destination's text colour, 1 its background.
  SetTextColor(c.dc(), RGB(200, 0, 0));
  SetBkColor(c.dc(), RGB(0, 0, 200));
  BitBlt(c.dc(), 0, 0, 8, 4, src, 0, 0, SRCCOPY);
  EXPECT_EQ(c.At(1, 1), RGB(200, 0, 0));
  EXPECT_EQ(c.At(6, 1), RGB(0, 0, 200));

  // Colour to mono: 1 where the source equals the source's background colour.
  HDC monoDC = CreateCompatibleDC(c.dc());
  HBITMAP target = CreateBitmap(8, 4, 1, 1, nullptr);
  HGDIOBJ oldT = SelectObject(monoDC, target);
  SetBkColor(c.dc(), RGB(200, 0, 0));
  BitBlt(monoDC, 0, 0, 8, 4, c.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(monoDC, 1, 1), kWhite);
  EXPECT_EQ(GetPixel(monoDC, 6, 1), kBlack);

  // Operation table: index byte applied as P,S,D bits.
  struct Case {
    const char* name;
    DWORD rop;
    COLORREF dst, src, brush, want;
  };
  const Case cases[] = {
      {"SRCAND", SRCAND, 0xF0F0F0, 0x3C3C3C, 0, 0x303030},
      {"SRCPAINT", SRCPAINT, 0xF0F0F0, 0x3C3C3C, 0, 0xFCFCFC},
      {"SRCINVERT", SRCINVERT, 0xF0F0F0, 0x3C3C3C, 0, 0xCCCCCC},
      {"PATINVERT", PATINVERT, 0xF0F0F0, 0, 0x0F0F0F, 0xFFFFFF},
      {"DSTINVERT", DSTINVERT, 0xF0F0F0, 0, 0, 0x0F0F0F},
      {"MERGECOPY", MERGECOPY, 0, 0x3C3C3C, 0x0F0F0F, 0x0C0C0C},
      {"PSDPxax mask 0", 0x00B8074A, 0x111111, 0x000000, 0xABCDEF, 0xABCDEF},
      {"PSDPxax mask 1", 0x00B8074A, 0x111111, 0xFFFFFF, 0xABCDEF, 0x111111},
      {"DSPDxax mask 0", 0x00E20746, 0x111111, 0x000000, 0xABCDEF, 0x111111},
      {"DSPDxax mask 1", 0x00E20746, 0x111111, 0xFFFFFF, 0xABCDEF, 0xABCDEF},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    Canvas d(2, 2), s(2, 2);
    SetPixel(d.dc(), 0, 0, cs.dst);
    SetPixel(s.dc(), 0, 0, cs.src);
    HBRUSH b = CreateSolidBrush(cs.brush);
    SelectObject(d.dc(), b);
    BitBlt(d.dc(), 0, 0, 1, 1, s.dc(), 0, 0, cs.rop);
    EXPECT_EQ(d.At(0, 0), cs.want);
    SelectObject(d.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(b);
  }
  SelectObject(monoDC, oldT);
  DeleteObject(target);
  DeleteDC(monoDC);
  SelectObject(src, old);
  DeleteObject(mono);
  DeleteDC(src);
}

// The 1-bit to 32-bit copy has its own row loop; a mask of all ones sends
// the same copy through the general per-pixel loop, which it must match.
TEST(Raster, MonoSourceOnColourMatchesTheGeneralLoop) {
  constexpr int kW = 80, kH = 6, kSourceW = 64;
  std::vector<WORD> rows(size_t(kH) * 4);  // 64 bits a row
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = WORD(0x9A5Cu * (i + 1) ^ (i << 3));
  HBITMAP mono = CreateBitmap(kSourceW, kH, 1, 1, rows.data());
  const std::vector<WORD> ones(size_t(kH) * 5, 0xFFFF);
  HBITMAP mask = CreateBitmap(kW, kH, 1, 1, ones.data());
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, mono);
  const struct {
    DWORD rop;
    COLORREF text, bk;
  } ops[] = {{SRCCOPY, RGB(10, 20, 30), RGB(250, 240, 230)},
             {SRCCOPY, RGB(250, 240, 230), RGB(10, 20, 30)},  // colours swapped
             {SRCAND, RGB(0, 0, 0), RGB(255, 255, 255)},
             {SRCINVERT, RGB(255, 0, 255), RGB(0, 0, 0)},
             {SRCPAINT, RGB(0, 128, 0), RGB(7, 7, 7)}};
  for (const auto& op : ops) {
    for (int w = 1; w <= 70; ++w) {
      if (w % 8 == 0) continue;
      for (const int xs : {0, 1, 3, 7}) {
        for (const bool clip : {false, true}) {
          SCOPED_TRACE(testing::Message() << "rop " << op.rop << " width " << w << " source x " << xs
                                          << (clip ? " clipped" : ""));
          Canvas fast(kW, kH), general(kW, kH);
          for (Canvas* c : {&fast, &general}) {
            for (int y = 0; y < kH; ++y) {
              for (int x = 0; x < kW; ++x) c->Row(y)[x] = 0xFF000000u | std::uint32_t(x * 0x030507 + y * 0x110000);
            }
            SetTextColor(c->dc(), op.text);
            SetBkColor(c->dc(), op.bk);
            if (clip) IntersectClipRect(c->dc(), 4, 1, 4 + w / 2, kH - 1);
          }
          // The widest copies reach past the source's right edge.
          BitBlt(fast.dc(), 5, 0, w, kH, src, xs, 0, op.rop);
          MaskBlt(general.dc(), 5, 0, w, kH, src, xs, 0, mask, 0, 0, MAKEROP4(op.rop, op.rop));
          ASSERT_EQ(fast.Pixels(), general.Pixels());
        }
      }
    }
  }
  SelectObject(src, old);
  DeleteDC(src);
  DeleteObject(mask);
  DeleteObject(mono);
}

TEST(Raster, PixelsMappedFarOutsideTheTargetAreRefused) {
  Canvas c(4, 4);
  SetMapMode(c.dc(), MM_ANISOTROPIC);
  SetWindowExtEx(c.dc(), 1, 1, nullptr);
  SetViewportExtEx(c.dc(), 1000, 1000, nullptr);
  for (int x : {5000000, -5000000}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(SetPixel(c.dc(), x, 0, kBlack), CLR_INVALID);
    EXPECT_EQ(GetPixel(c.dc(), x, 0), CLR_INVALID);
  }
  EXPECT_EQ(SetPixel(c.dc(), 0, 0, kBlack), kBlack);
  EXPECT_EQ(c.At(0, 0), kBlack);
}

TEST(Raster, StretchBltMirrorsAndScales) {
  Canvas src(2, 1), dst(4, 2);
  SetPixel(src.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(src.dc(), 1, 0, RGB(0, 0, 255));
  StretchBlt(dst.dc(), 0, 0, 4, 2, src.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(dst.At(2, 0), RGB(0, 0, 255));
  StretchBlt(dst.dc(), 3, 0, -4, 2, src.dc(), 0, 0, 2, 1, SRCCOPY);  // mirrored
  EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dst.At(3, 1), RGB(255, 0, 0));
}

TEST(Raster, PatternBrushFollowsBrushOrigin) {
  Canvas c(16, 8);
  const WORD rows[8] = {0x80, 0, 0, 0, 0, 0, 0, 0};  // one set bit at (0, 0)
  HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH pat = CreatePatternBrush(bits);
  SetTextColor(c.dc(), RGB(0, 0, 255));  // clear bits
  SetBkColor(c.dc(), RGB(255, 0, 0));    // set bits
  SetBrushOrgEx(c.dc(), 3, 2, nullptr);
  RECT r{0, 0, 16, 8};
  FillRect(c.dc(), &r, pat);
  EXPECT_EQ(c.At(3, 2), RGB(255, 0, 0));
  EXPECT_EQ(c.At(11, 2), RGB(255, 0, 0));
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 255));
  DeleteObject(pat);
  DeleteObject(bits);
}

TEST(Raster, ClippingWithExcludeAndIntersect) {
  Canvas c(20, 20);
  IntersectClipRect(c.dc(), 5, 5, 15, 15);
  ExcludeClipRect(c.dc(), 8, 8, 12, 12);
  RECT box{};
  EXPECT_EQ(GetClipBox(c.dc(), &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 15);
  PatBlt(c.dc(), 0, 0, 20, 20, BLACKNESS);
  EXPECT_EQ(c.At(4, 4), CLR_INVALID) << "outside the clip";
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(c.dc(), got), 1);
  EXPECT_TRUE(PtInRegion(got, 14, 14));
  EXPECT_FALSE(PtInRegion(got, 10, 10));
  SelectClipRgn(c.dc(), nullptr);
  EXPECT_EQ(GetClipRgn(c.dc(), got), 0);
  EXPECT_EQ(c.At(4, 4), kWhite);
  EXPECT_EQ(c.At(5, 5), kBlack);
  EXPECT_EQ(c.At(9, 9), kWhite);
  DeleteObject(got);
}

TEST(Raster, BottomUpAndMonoDibSections) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 4;
  bi.bmiHeader.biHeight = 3;  // bottom-up
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, dib);
  SetPixel(dc, 1, 0, RGB(10, 20, 30));  // top row on screen = last row in memory
  const auto* px = static_cast<const std::uint32_t*>(bits);
  EXPECT_EQ(px[2 * 4 + 1] & 0xFFFFFF, 0x0A141Eu);
  mv::DibPixels info;
  ASSERT_TRUE(mv::GetDibSectionPixels(dib, &info));
  EXPECT_EQ(info.rowStride, -16);
  EXPECT_EQ(info.bits, bits);

  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[2];
  } mono{};
  mono.h = bi.bmiHeader;
  mono.h.biBitCount = 1;
  mono.c[0] = RGBQUAD{0, 0, 255, 0};  // red
  mono.c[1] = RGBQUAD{255, 0, 0, 0};  // blue
  void* monoBits = nullptr;
  HBITMAP m = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS, &monoBits, nullptr, 0);
  ASSERT_NE(m, nullptr);
  static_cast<std::uint8_t*>(monoBits)[0] = 0x80;  // bottom row, first pixel: index 1
  PatBlt(dc, 0, 0, 4, 3, WHITENESS);
  HDC mdc = CreateCompatibleDC(nullptr);
  SelectObject(mdc, m);
  BitBlt(dc, 0, 0, 4, 3, mdc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(dc, 0, 2), RGB(0, 0, 255)) << "a DIB's own colour table colours it";
  EXPECT_EQ(GetPixel(dc, 1, 2), RGB(255, 0, 0));
  DeleteDC(mdc);
  DeleteDC(dc);
  DeleteObject(m);
  DeleteObject(dib);
}

TEST(Raster, GetAndSetDIBitsRoundTrip) {
  Canvas c(3, 2);
  SetPixel(c.dc(), 2, 1, RGB(1, 2, 3));
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_GT(GetDIBits(c.dc(), c.bitmap(), 0, 0, nullptr, &bi, DIB_RGB_COLORS), 0);
  EXPECT_EQ(bi.bmiHeader.biWidth, 3);
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biHeight = 2;  // bottom-up rows
  std::uint8_t buf[2 * 12] = {};
  ASSERT_EQ(GetDIBits(c.dc(), c.bitmap(), 0, 2, buf, &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(buf[6], 3);  // first stored row is the bottom row; pixel 2, blue
  EXPECT_EQ(buf[8], 1);
  HBITMAP copy = CreateCompatibleBitmap(nullptr, 3, 2);
  ASSERT_EQ(SetDIBits(nullptr, copy, 0, 2, buf, &bi, DIB_RGB_COLORS), 2);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, copy);
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(1, 2, 3));
  DeleteDC(dc);
  DeleteObject(copy);
}

TEST(Raster, FloodFillStopsAtTheBorder) {
  Canvas c(20, 20);
  Rectangle(c.dc(), 2, 2, 12, 12);
  HBRUSH b = CreateSolidBrush(RGB(0, 255, 0));
  SelectObject(c.dc(), b);
  EXPECT_TRUE(FloodFill(c.dc(), 5, 5, kBlack));
  EXPECT_EQ(c.At(3, 3), RGB(0, 255, 0));
  EXPECT_EQ(c.At(15, 15), kWhite);
  EXPECT_FALSE(FloodFill(c.dc(), 2, 2, kBlack)) << "starting on the border fills nothing";
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
}

TEST(Raster, InvertAndFocusRectAreTheirOwnUndo) {
  Canvas c(20, 20);
  Ellipse(c.dc(), 0, 0, 20, 20);
  const std::string before = c.Pixels();
  RECT r{3, 3, 17, 15};
  InvertRect(c.dc(), &r);
  DrawFocusRect(c.dc(), &r);
  EXPECT_NE(c.Pixels(), before);
  DrawFocusRect(c.dc(), &r);
  InvertRect(c.dc(), &r);
  EXPECT_EQ(c.Pixels(), before);
}

TEST(Raster, PathsFillStrokeAndClip) {
  Canvas c(30, 30);
  BeginPath(c.dc());
  MoveToEx(c.dc(), 5, 5, nullptr);
  LineTo(c.dc(), 25, 5);
  LineTo(c.dc(), 25, 25);
  CloseFigure(c.dc());
  EndPath(c.dc());
  EXPECT_EQ(c.At(20, 10), kWhite) << "recording draws nothing";
  HRGN rgn = PathToRegion(c.dc());
  ASSERT_NE(rgn, nullptr);
  EXPECT_TRUE(PtInRegion(rgn, 20, 10));
  EXPECT_FALSE(PtInRegion(rgn, 8, 20));
  EXPECT_FALSE(FillPath(c.dc())) << "the path was used up";
  DeleteObject(rgn);

  BeginPath(c.dc());
  Rectangle(c.dc(), 0, 0, 10, 10);
  EndPath(c.dc());
  EXPECT_TRUE(SelectClipPath(c.dc(), RGN_COPY));
  PatBlt(c.dc(), 0, 0, 30, 30, BLACKNESS);
  SelectClipRgn(c.dc(), nullptr);
  EXPECT_EQ(c.At(2, 2), kBlack);
  EXPECT_EQ(c.At(20, 20), kWhite);
}

TEST(Raster, ArcToContinuesThePathFigure) {
  Canvas c(40, 40);
  BeginPath(c.dc());
  MoveToEx(c.dc(), 20, 5, nullptr);
  LineTo(c.dc(), 20, 20);
  // A quarter arc ending on the box's right edge, then back to the start.
  ArcTo(c.dc(), 10, 10, 30, 30, 20, 30, 30, 20);
  LineTo(c.dc(), 30, 5);
  CloseFigure(c.dc());
  EndPath(c.dc());
  const int n = GetPath(c.dc(), nullptr, nullptr, 0);
  ASSERT_GT(n, 0);
  std::vector<POINT> pts(n);
  std::vector<BYTE> types(n);
  ASSERT_EQ(GetPath(c.dc(), pts.data(), types.data(), n), n);
  EXPECT_EQ(std::count(types.begin(), types.end(), BYTE(PT_MOVETO)), 1) << "one figure";
  EXPECT_EQ(pts[n - 2].x, 30);
  EXPECT_EQ(pts[n - 2].y, 20) << "the arc ends at the current position";
}

TEST(Raster, RegionCombinations) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  HRGN d = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode;
    int type;
    POINT in, out;
  };
  const Case cases[] = {
      {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},  {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
      {RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}}, {RGN_DIFF, COMPLEXREGION, {2, 2}, {7, 7}},
      {RGN_COPY, SIMPLEREGION, {2, 2}, {12, 12}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.mode);
    EXPECT_EQ(CombineRgn(d, a, b, cs.mode), cs.type);
    EXPECT_TRUE(PtInRegion(d, cs.in.x, cs.in.y));
    EXPECT_FALSE(PtInRegion(d, cs.out.x, cs.out.y));
  }
  EXPECT_EQ(OffsetRgn(a, 100, 0), SIMPLEREGION);
  RECT box{};
  EXPECT_EQ(GetRgnBox(a, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 100);
  // Fill modes: a self-overlapping pentagram has a hole only when alternating.
  const POINT star[] = {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}};
  HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE);
  HRGN wind = CreatePolygonRgn(star, 5, WINDING);
  EXPECT_FALSE(PtInRegion(alt, 50, 50));
  EXPECT_TRUE(PtInRegion(wind, 50, 50));
  EXPECT_TRUE(PtInRegion(alt, 50, 10));
  for (HRGN r : {a, b, d, alt, wind}) DeleteObject(r);
}

}  // namespace

namespace {

TEST(Raster, BlitsFollowARotatedWorldTransform) {
  mv::gdi_test::Canvas src(20, 10), dst(60, 60);
  RECT left{0, 0, 10, 10}, right{10, 0, 20, 10};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(src.dc(), &left, red);
  FillRect(src.dc(), &right, blue);
  SetGraphicsMode(dst.dc(), GM_ADVANCED);
  const XFORM quarter{0, 1, -1, 0, 40, 10};  // a quarter turn clockwise on screen, then moved
  SetWorldTransform(dst.dc(), &quarter);
  StretchBlt(dst.dc(), 0, 0, 40, 20, src.dc(), 0, 0, 20, 10, SRCCOPY);
  ModifyWorldTransform(dst.dc(), nullptr, MWT_IDENTITY);
  // Logical x runs down the screen now: red on top, blue below.
  EXPECT_EQ(dst.At(30, 15), RGB(255, 0, 0));
  EXPECT_EQ(dst.At(30, 40), RGB(0, 0, 255));
  EXPECT_EQ(dst.At(10, 15), RGB(255, 255, 255)) << "outside the turned rectangle";
  DeleteObject(red);
  DeleteObject(blue);
}

}  // namespace
