// EMF+ recording and playback: a scene recorded as EMF+ with GDI fall-back
// records plays back like the direct drawing, an outside reader accepts the
// file, and damaged EMF+ records draw what they can without crashing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus_gdi.h"
#include "platform/gdiplus/gdiplus_internal.h"
#include "platform/gdiplus/tests/test_support.h"

using namespace Gdiplus;
using namespace mv::test;

namespace {

constexpr int kW = 200, kH = 140;

GpBrush* B(void* brush) { return static_cast<GpBrush*>(brush); }

// A scene with each kind of record: fills of rectangles, polygons and paths
// with solid, translucent, gradient and texture brushes; dashed, capped and
// closed strokes; transforms, saved states and clips; an image on a
// parallelogram and a string.
void DrawScene(GpGraphics* g) {
  ASSERT_EQ(GdipGraphicsClear(g, 0xFFFFFFFF), Ok);
  ASSERT_EQ(GdipSetSmoothingMode(g, SmoothingModeAntiAlias), Ok);
  GpSolidFill* solid = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFFD02020, &solid), Ok);
  ASSERT_EQ(GdipFillRectangle(g, B(solid), 10, 10, 50, 30), Ok);
  // Translucent blue over the red: only EMF+ keeps the alpha.
  ASSERT_EQ(GdipSetSolidFillColor(solid, 0x800000FF), Ok);
  ASSERT_EQ(GdipFillRectangle(g, B(solid), 40, 20, 40, 30), Ok);
  const PointF star[] = {{100, 10}, {110, 45}, {85, 22}, {115, 22}, {90, 45}};
  ASSERT_EQ(GdipSetSolidFillColor(solid, 0xFF208020), Ok);
  ASSERT_EQ(GdipFillPolygon(g, B(solid), star, 5, FillModeWinding), Ok);

  const PointF a{130, 0}, b{190, 0};
  GpLineGradient* ramp = nullptr;
  ASSERT_EQ(GdipCreateLineBrush(&a, &b, 0xFFFFFF00, 0xFF0000FF, WrapModeTile, &ramp), Ok);
  ASSERT_EQ(GdipFillEllipse(g, B(ramp), 130, 10, 60, 40), Ok);

  const PointF diamond[] = {{30, 60}, {55, 85}, {30, 110}, {5, 85}};
  GpPathGradient* glow = nullptr;
  ASSERT_EQ(GdipCreatePathGradient(diamond, 4, WrapModeClamp, &glow), Ok);
  ASSERT_EQ(GdipSetPathGradientCenterColor(glow, 0xFFFFFFFF), Ok);
  ARGB around[] = {0xFF800080};
  INT n = 1;
  ASSERT_EQ(GdipSetPathGradientSurroundColorsWithCount(glow, around, &n), Ok);
  ASSERT_EQ(GdipSetPathGradientFocusScales(glow, 0.4f, 0.4f), Ok);
  ASSERT_EQ(GdipFillPolygon(g, B(glow), diamond, 4, FillModeAlternate), Ok);

  // A 4x4 checker image, tiled and drawn onto a parallelogram.
  GpBitmap* checker = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &checker), Ok);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      ASSERT_EQ(GdipBitmapSetPixel(checker, x, y, (x / 2 + y / 2) % 2 ? 0xFF000000 : 0xFFFFC000), Ok);
  GpTexture* tiles = nullptr;
  ASSERT_EQ(GdipCreateTexture(Img(checker), WrapModeTile, &tiles), Ok);
  GpPath* round = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &round), Ok);
  ASSERT_EQ(GdipAddPathEllipse(round, 63, 58, 34, 34), Ok);
  ASSERT_EQ(GdipSetClipPath(g, round, CombineModeReplace), Ok);
  ASSERT_EQ(GdipFillRectangle(g, B(tiles), 65, 60, 30, 30), Ok);
  (void)GdipDeletePath(round);
  const PointF onto[] = {{110, 60}, {150, 66}, {104, 96}};
  ASSERT_EQ(GdipSetInterpolationMode(g, InterpolationModeNearestNeighbor), Ok);
  ASSERT_EQ(GdipSetClipRect(g, 104, 58, 44, 36, CombineModeReplace), Ok);
  ASSERT_EQ(GdipDrawImagePoints(g, Img(checker), onto, 3), Ok);
  ASSERT_EQ(GdipResetClip(g), Ok);

  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen1(0xFF004080, 4, UnitWorld, &pen), Ok);
  const REAL dashes[] = {2, 1.5f};
  ASSERT_EQ(GdipSetPenDashArray(pen, dashes, 2), Ok);
  ASSERT_EQ(GdipSetPenLineCap197819(pen, LineCapRound, LineCapRound, DashCapFlat), Ok);
  ASSERT_EQ(GdipDrawLine(g, pen, 10, 125, 120, 125), Ok);
  GpPen* thin = nullptr;
  ASSERT_EQ(GdipCreatePen1(0xFF000000, 1.5f, UnitWorld, &thin), Ok);
  ASSERT_EQ(GdipDrawPolygon(g, thin, diamond, 4), Ok);

  // Transforms, a saved state and clips.
  GraphicsState state = 0;
  ASSERT_EQ(GdipSaveGraphics(g, &state), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(g, 165, 95, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipRotateWorldTransform(g, 30, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipSetClipRect(g, -25, -25, 50, 40, CombineModeReplace), Ok);
  GpPath* hole = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &hole), Ok);
  ASSERT_EQ(GdipAddPathEllipse(hole, -8, -8, 16, 16), Ok);
  ASSERT_EQ(GdipSetClipPath(g, hole, CombineModeExclude), Ok);
  ASSERT_EQ(GdipSetSolidFillColor(solid, 0xFF00A0A0), Ok);
  ASSERT_EQ(GdipFillRectangle(g, B(solid), -30, -30, 60, 60), Ok);
  ASSERT_EQ(GdipDrawEllipse(g, thin, -20, -12, 40, 24), Ok);
  ASSERT_EQ(GdipRestoreGraphics(g, state), Ok);
  ASSERT_EQ(GdipDrawLine(g, thin, 130, 130, 195, 130), Ok) << "after the restore: no clip, no turn";

  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFont(family, 13, FontStyleBold, UnitPixel, &font), Ok);
  GpStringFormat* typographic = nullptr;
  ASSERT_EQ(GdipStringFormatGetGenericTypographic(&typographic), Ok);
  const RectF at{60, 100, 80, 20};
  ASSERT_EQ(GdipSetSolidFillColor(solid, 0xFF303030), Ok);
  ASSERT_EQ(GdipDrawString(g, u"EMF+ text", -1, font, &at, typographic, B(solid)), Ok);

  (void)GdipDeleteFont(font);
  (void)GdipDeleteFontFamily(family);
  (void)GdipDeletePath(hole);
  (void)GdipDeletePen(thin);
  (void)GdipDeletePen(pen);
  (void)GdipDeleteBrush(B(tiles));
  (void)GdipDisposeImage(Img(checker));
  (void)GdipDeleteBrush(B(glow));
  (void)GdipDeleteBrush(B(ramp));
  (void)GdipDeleteBrush(B(solid));
}

// The scene recorded into a metafile of the type; the caller deletes it.
HENHMETAFILE Record(EmfType type) {
  HDC screen = CreateCompatibleDC(nullptr);
  const Rect frame{0, 0, kW, kH};
  GpMetafile* metafile = nullptr;
  EXPECT_EQ(GdipRecordMetafileI(screen, type, &frame, MetafileFrameUnitPixel, nullptr, &metafile), Ok);
  GpGraphics* g = nullptr;
  EXPECT_EQ(GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(metafile), &g), Ok);
  DrawScene(g);
  (void)GdipDeleteGraphics(g);
  HENHMETAFILE emf = nullptr;
  EXPECT_EQ(GdipGetHemfFromMetafile(metafile, &emf), Ok);
  (void)GdipDisposeImage(reinterpret_cast<GpImage*>(metafile));
  DeleteDC(screen);
  return emf;
}

std::vector<BYTE> BytesOf(HENHMETAFILE emf) {
  std::vector<BYTE> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  EXPECT_EQ(GetEnhMetaFileBits(emf, UINT(bytes.size()), bytes.data()), bytes.size());
  return bytes;
}

std::uint32_t U32At(const std::vector<BYTE>& b, size_t at) {
  std::uint32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}

// Where the records sit: EMF records, and the EMF+ records inside comments.
struct Located {
  size_t offset;        // of the record's first byte in the file
  std::uint32_t type;   // EMF type, or the EMF+ type (0x4000...)
  std::uint16_t flags;  // EMF+ only
};
std::vector<Located> Walk(const std::vector<BYTE>& b, bool plus) {
  std::vector<Located> out;
  for (size_t at = 0; at + 8 <= b.size();) {
    const std::uint32_t type = U32At(b, at), size = U32At(b, at + 4);
    if (size < 8 || at + size > b.size()) break;
    if (!plus) out.push_back({at, type, 0});
    if (plus && type == 70 && size >= 16 && U32At(b, at + 12) == 0x2B464D45) {
      const size_t end = at + 12 + U32At(b, at + 8);
      for (size_t r = at + 16; r + 12 <= end;) {
        std::uint16_t t, f;
        std::memcpy(&t, &b[r], 2);
        std::memcpy(&f, &b[r + 2], 2);
        out.push_back({r, t, f});
        const std::uint32_t rs = U32At(b, r + 4);
        if (rs < 12) break;
        r += rs;
      }
    }
    at += size;
  }
  return out;
}

// Plays the picture through the graphics layer onto a white bitmap.
BitmapPtr Play(HENHMETAFILE emf, mv::EmfPlayReport* report, GpStatus* status = nullptr) {
  BitmapPtr bitmap = MakeBitmap(kW, kH);
  GraphicsPtr g = GraphicsOn(bitmap.get());
  EXPECT_EQ(GdipGraphicsClear(g.get(), 0xFFFFFFFF), Ok);
  GpMetafile* metafile = nullptr;
  EXPECT_EQ(GdipCreateMetafileFromEmf(emf, FALSE, &metafile), Ok);
  if (!metafile) return bitmap;
  const PointF dst[3] = {{0, 0}, {REAL(kW), 0}, {0, REAL(kH)}};
  const GpStatus s = mv::gp::DrawMetafile(*g, *metafile, dst, report);
  if (status) *status = s;
  (void)GdipDisposeImage(reinterpret_cast<GpImage*>(metafile));
  return bitmap;
}

// Pixels whose channels differ by more than `tolerance`.
int Differing(GpBitmap* a, GpBitmap* b, int tolerance) {
  int n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const ARGB p = Pixel(a, x, y), q = Pixel(b, x, y);
      for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > tolerance) {
          ++n;
          break;
        }
    }
  return n;
}

BitmapPtr Direct() {
  BitmapPtr bitmap = MakeBitmap(kW, kH);
  GraphicsPtr g = GraphicsOn(bitmap.get());
  DrawScene(g.get());
  return bitmap;
}

TEST(EmfPlus, DualRecordingPlaysBackLikeTheDirectDrawing) {
  HENHMETAFILE emf = Record(EmfTypeEmfPlusDual);
  ASSERT_NE(emf, nullptr);
  const std::vector<BYTE> bytes = BytesOf(emf);
  const std::vector<Located> plus = Walk(bytes, true);
  ASSERT_FALSE(plus.empty());
  EXPECT_EQ(plus.front().type, 0x4001u) << "the EMF+ header comes first";
  EXPECT_EQ(plus.front().flags & 1, 1) << "marked dual";
  EXPECT_EQ(plus.back().type, 0x4002u) << "and the EMF+ end of file last";
  std::vector<std::uint32_t> kinds;
  for (const Located& l : plus) kinds.push_back(l.type);
  for (std::uint32_t want : {0x4008u, 0x400Au, 0x400Cu, 0x4014u, 0x400Du, 0x401Bu, 0x401Cu, 0x4025u, 0x4026u,
                             0x402Cu, 0x4032u, 0x4033u, 0x4034u, 0x4031u}) {
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), want), kinds.end()) << std::hex << want;
  }
  int gdiDrawing = 0;
  for (const Located& l : Walk(bytes, false)) gdiDrawing += l.type == 62 || l.type == 64 || l.type == 81;
  EXPECT_GT(gdiDrawing, 5) << "the GDI fall-back records are there too";

  mv::EmfPlayReport report;
  GpStatus status = GenericError;
  BitmapPtr played = Play(emf, &report, &status);
  EXPECT_EQ(status, Ok);
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  BitmapPtr direct = Direct();
  SavePng(played.get(), TempPath("emfplus_played.png"));
  SavePng(direct.get(), TempPath("emfplus_direct.png"));
  EXPECT_LE(Differing(played.get(), direct.get(), 24), kW * kH / 200);
  // The translucent blue over the red: the GDI records would show it opaque.
  EXPECT_EQ(Pixel(played.get(), 50, 30), Pixel(direct.get(), 50, 30));
  EXPECT_NE(Pixel(played.get(), 50, 30) & 0xFF0000, 0u);

  // Drawn smaller, its clearing stays inside the picture.
  {
    BitmapPtr big = MakeBitmap(kW, kH);
    GraphicsPtr g = GraphicsOn(big.get());
    ASSERT_EQ(GdipGraphicsClear(g.get(), 0xFF808080), Ok);
    GpMetafile* metafile = nullptr;
    ASSERT_EQ(GdipCreateMetafileFromEmf(emf, FALSE, &metafile), Ok);
    ASSERT_EQ(GdipDrawImageRectI(g.get(), reinterpret_cast<GpImage*>(metafile), 0, 0, kW / 2, kH / 2), Ok);
    (void)GdipDisposeImage(reinterpret_cast<GpImage*>(metafile));
    EXPECT_EQ(Pixel(big.get(), 3, kH / 2 - 3), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(big.get(), kW / 2 + 3, 3), 0xFF808080u);
    EXPECT_EQ(Pixel(big.get(), 3, kH / 2 + 3), 0xFF808080u);
  }

  // A player of the GDI records alone still gets the picture.
  BitmapPtr gdi = MakeBitmap(kW, kH);
  {
    GraphicsPtr g = GraphicsOn(gdi.get());
    ASSERT_EQ(GdipGraphicsClear(g.get(), 0xFFFFFFFF), Ok);
    HDC dc = nullptr;
    ASSERT_EQ(GdipGetDC(g.get(), &dc), Ok);
    const RECT all{0, 0, kW, kH};
    EXPECT_TRUE(PlayEnhMetaFile(dc, emf, &all));
    ASSERT_EQ(GdipReleaseDC(g.get(), dc), Ok);
  }
  EXPECT_EQ(Pixel(gdi.get(), 20, 20), 0xFFD02020u);
  EXPECT_EQ(Pixel(gdi.get(), 70, 45), 0xFF0000FFu) << "alpha dropped by the fall-back";
  DeleteEnhMetaFile(emf);
}

TEST(EmfPlus, PlusOnlyRecordingHasNoGdiDrawingAndKeepsItsBounds) {
  HENHMETAFILE emf = Record(EmfTypeEmfPlusOnly);
  ASSERT_NE(emf, nullptr);
  for (const Located& l : Walk(BytesOf(emf), false))
    EXPECT_TRUE(l.type == 1 || l.type == 70 || l.type == 14) << "record type " << l.type;
  ENHMETAHEADER header{};
  ASSERT_GT(GetEnhMetaFileHeader(emf, sizeof header, &header), 0u);
  EXPECT_LE(header.rclBounds.left, 10);
  EXPECT_GE(header.rclBounds.right, 190);
  mv::EmfPlayReport report;
  BitmapPtr played = Play(emf, &report);
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  BitmapPtr direct = Direct();
  EXPECT_LE(Differing(played.get(), direct.get(), 24), kW * kH / 200);
  DeleteEnhMetaFile(emf);
}

// Drawing through a borrowed context lands in the picture as GDI records
// after a GetDC record; the EMF+ player plays those, and only those.
TEST(EmfPlus, BorrowedContextRecordsPlayBetweenEmfPlusRecords) {
  HDC screen = CreateCompatibleDC(nullptr);
  const Rect frame{0, 0, 40, 20};
  GpMetafile* metafile = nullptr;
  ASSERT_EQ(GdipRecordMetafileI(screen, EmfTypeEmfPlusDual, &frame, MetafileFrameUnitPixel, nullptr, &metafile), Ok);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(metafile), &g), Ok);
  GpSolidFill* half = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0x80FF0000, &half), Ok);
  ASSERT_EQ(GdipFillRectangleI(g, B(half), 0, 0, 20, 20), Ok);
  HDC lent = nullptr;
  ASSERT_EQ(GdipGetDC(g, &lent), Ok);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  const RECT box{20, 0, 40, 20};
  FillRect(lent, &box, green);
  DeleteObject(green);
  ASSERT_EQ(GdipReleaseDC(g, lent), Ok);
  ASSERT_EQ(GdipFillRectangleI(g, B(half), 10, 0, 20, 20), Ok);
  (void)GdipDeleteBrush(B(half));
  ASSERT_EQ(GdipDeleteGraphics(g), Ok);
  HENHMETAFILE emf = nullptr;
  ASSERT_EQ(GdipGetHemfFromMetafile(metafile, &emf), Ok);
  (void)GdipDisposeImage(reinterpret_cast<GpImage*>(metafile));
  DeleteDC(screen);

  BitmapPtr bitmap = MakeBitmap(40, 20);
  GraphicsPtr target = GraphicsOn(bitmap.get());
  ASSERT_EQ(GdipGraphicsClear(target.get(), 0xFFFFFFFF), Ok);
  GpMetafile* picture = nullptr;
  ASSERT_EQ(GdipCreateMetafileFromEmf(emf, TRUE, &picture), Ok);
  ASSERT_EQ(GdipDrawImageRectI(target.get(), reinterpret_cast<GpImage*>(picture), 0, 0, 40, 20), Ok);
  const ARGB once = Pixel(bitmap.get(), 5, 10), twice = Pixel(bitmap.get(), 15, 10);
  EXPECT_EQ(Pixel(bitmap.get(), 35, 10), 0xFF00FF00u) << "the borrowed context's fill";
  EXPECT_NEAR(int((once >> 8) & 0xFF), 127, 3) << "half red over white: the fall-back's opaque red was skipped";
  EXPECT_LT((twice >> 8) & 0xFF, (once >> 8) & 0xFF) << "two translucent layers";
  EXPECT_NEAR(int((Pixel(bitmap.get(), 25, 10) >> 16) & 0xFF), 127, 3) << "half red over the green";
  (void)GdipDisposeImage(reinterpret_cast<GpImage*>(picture));
}

// A picture drawn into a recording graphics is recorded in turn: its
// playback changes the recording graphics' state behind the writer's back.
TEST(EmfPlus, PictureDrawnIntoARecordingPlaysBackTheSame) {
  HENHMETAFILE inner = Record(EmfTypeEmfPlusDual);
  ASSERT_NE(inner, nullptr);
  GpMetafile* picture = nullptr;
  ASSERT_EQ(GdipCreateMetafileFromEmf(inner, TRUE, &picture), Ok);
  // A picture of GDI records only: kept as an image of its pixels, since
  // the recorder cannot carry the player's picture-to-rectangle mapping.
  const RECT gdiFrame{0, 0, 265, 265};  // 10 x 10 pixels in 0.01 mm
  HDC gdiRecorder = CreateEnhMetaFileW(nullptr, nullptr, &gdiFrame, nullptr);
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  const RECT all{0, 0, 10, 10};
  FillRect(gdiRecorder, &all, green);
  DeleteObject(green);
  GpMetafile* gdiPicture = nullptr;
  ASSERT_EQ(GdipCreateMetafileFromEmf(CloseEnhMetaFile(gdiRecorder), TRUE, &gdiPicture), Ok);
  HDC screen = CreateCompatibleDC(nullptr);
  const Rect frame{0, 0, kW, kH};
  GpMetafile* outer = nullptr;
  ASSERT_EQ(GdipRecordMetafileI(screen, EmfTypeEmfPlusDual, &frame, MetafileFrameUnitPixel, nullptr, &outer), Ok);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(outer), &g), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(g, 10, 5, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipDrawImageRectI(g, reinterpret_cast<GpImage*>(picture), 0, 0, kW / 2, kH / 2), Ok);
  GpSolidFill* black = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF000000, &black), Ok);
  ASSERT_EQ(GdipFillRectangle(g, B(black), 0, 0, 4, 4), Ok) << "after the picture: the outer transform again";
  (void)GdipDeleteBrush(B(black));
  ASSERT_EQ(GdipDrawImageRectI(g, reinterpret_cast<GpImage*>(gdiPicture), 150, 100, 20, 20), Ok);
  ASSERT_EQ(GdipDeleteGraphics(g), Ok);
  HENHMETAFILE emf = nullptr;
  ASSERT_EQ(GdipGetHemfFromMetafile(outer, &emf), Ok);
  (void)GdipDisposeImage(reinterpret_cast<GpImage*>(outer));

  BitmapPtr expected = MakeBitmap(kW, kH);
  {
    GraphicsPtr direct = GraphicsOn(expected.get());
    ASSERT_EQ(GdipGraphicsClear(direct.get(), 0xFFFFFFFF), Ok);
    ASSERT_EQ(GdipTranslateWorldTransform(direct.get(), 10, 5, MatrixOrderPrepend), Ok);
    ASSERT_EQ(GdipDrawImageRectI(direct.get(), reinterpret_cast<GpImage*>(picture), 0, 0, kW / 2, kH / 2), Ok);
    GpSolidFill* black = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(0xFF000000, &black), Ok);
    ASSERT_EQ(GdipFillRectangle(direct.get(), B(black), 0, 0, 4, 4), Ok);
    (void)GdipDeleteBrush(B(black));
    ASSERT_EQ(GdipDrawImageRectI(direct.get(), reinterpret_cast<GpImage*>(gdiPicture), 150, 100, 20, 20), Ok);
  }
  mv::EmfPlayReport report;
  BitmapPtr played = Play(emf, &report);
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  EXPECT_EQ(Pixel(played.get(), 12, 7), 0xFF000000u);
  EXPECT_EQ(Pixel(played.get(), 170, 115), 0xFF00C800u) << "the GDI-only picture, moved by the outer transform";
  EXPECT_EQ(Pixel(played.get(), 20, 15), Pixel(expected.get(), 20, 15)) << "the red rectangle";
  EXPECT_EQ(Pixel(played.get(), 35, 20), Pixel(expected.get(), 35, 20)) << "translucent blue over red";
  EXPECT_LE(Differing(played.get(), expected.get(), 24), kW * kH / 100);
  (void)GdipDisposeImage(reinterpret_cast<GpImage*>(picture));
  (void)GdipDisposeImage(reinterpret_cast<GpImage*>(gdiPicture));
  DeleteEnhMetaFile(emf);
  DeleteDC(screen);
}

// An image too large for one record is defined in chunks and comes back whole.
TEST(EmfPlus, LargeImagesSpanSeveralObjectRecords) {
  GpBitmap* noise = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(160, 120, 0, PixelFormat32bppARGB, nullptr, &noise), Ok);
  std::mt19937 rng(3);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) ASSERT_EQ(GdipBitmapSetPixel(noise, x, y, 0xFF000000u | (rng() & 0xFFFFFF)), Ok);
  HDC screen = CreateCompatibleDC(nullptr);
  const Rect frame{0, 0, 160, 120};
  GpMetafile* metafile = nullptr;
  ASSERT_EQ(GdipRecordMetafileI(screen, EmfTypeEmfPlusOnly, &frame, MetafileFrameUnitPixel, nullptr, &metafile), Ok);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(metafile), &g), Ok);
  ASSERT_EQ(GdipDrawImageRectI(g, Img(noise), 0, 0, 160, 120), Ok);
  ASSERT_EQ(GdipDeleteGraphics(g), Ok);
  HENHMETAFILE emf = nullptr;
  ASSERT_EQ(GdipGetHemfFromMetafile(metafile, &emf), Ok);
  (void)GdipDisposeImage(reinterpret_cast<GpImage*>(metafile));
  DeleteDC(screen);
  int chunks = 0;
  for (const Located& l : Walk(BytesOf(emf), true)) chunks += l.type == 0x4008 && (l.flags & 0x8000);
  EXPECT_GE(chunks, 1);

  BitmapPtr bitmap = MakeBitmap(160, 120), direct = MakeBitmap(160, 120);
  GraphicsPtr target = GraphicsOn(bitmap.get());
  GpMetafile* picture = nullptr;
  ASSERT_EQ(GdipCreateMetafileFromEmf(emf, TRUE, &picture), Ok);
  ASSERT_EQ(GdipDrawImageRectI(target.get(), reinterpret_cast<GpImage*>(picture), 0, 0, 160, 120), Ok);
  ASSERT_EQ(GdipDrawImageRectI(GraphicsOn(direct.get()).get(), Img(noise), 0, 0, 160, 120), Ok);
  int same = 0;
  for (int y = 0; y < 120; y += 7)
    for (int x = 0; x < 160; x += 7) same += Pixel(bitmap.get(), x, y) == Pixel(direct.get(), x, y);
  EXPECT_EQ(same, 23 * 18);
  (void)GdipDisposeImage(reinterpret_cast<GpImage*>(picture));
  (void)GdipDisposeImage(Img(noise));
}

TEST(EmfPlus, DualFileAcceptedByAnOutsideReader) {
  if (std::system("command -v emf2svg-conv >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "emf2svg-conv (Debian package emf2svg) is not installed; no outside EMF+ reader to check against";
  }
  HENHMETAFILE emf = Record(EmfTypeEmfPlusDual);
  ASSERT_NE(emf, nullptr);
  const std::string path = TempPath("emfplus_dual.emf"), svg = TempPath("emfplus_dual.svg");
  const std::u16string wide(path.begin(), path.end());
  HENHMETAFILE copy = CopyEnhMetaFileW(emf, wide.c_str());
  ASSERT_NE(copy, nullptr);
  DeleteEnhMetaFile(copy);
  DeleteEnhMetaFile(emf);
  for (const char* mode : {"", "-p "}) {
    SCOPED_TRACE(*mode ? "EMF+ records" : "GDI records");
    std::remove(svg.c_str());
    ASSERT_EQ(std::system(("emf2svg-conv " + std::string(mode) + "-i '" + path + "' -o '" + svg + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    std::ifstream in(svg);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("</svg>"), std::string::npos);
    EXPECT_NE(text.find("<path"), std::string::npos);
  }
}

TEST(EmfPlus, DamagedRecordsDrawWhatTheyCan) {
  HENHMETAFILE good = Record(EmfTypeEmfPlusDual);
  ASSERT_NE(good, nullptr);
  const std::vector<BYTE> bytes = BytesOf(good);
  DeleteEnhMetaFile(good);
  const std::vector<Located> plus = Walk(bytes, true);
  auto first = [&](std::uint32_t type) {
    for (const Located& l : plus)
      if (l.type == type) return l.offset;
    ADD_FAILURE() << "no record " << type;
    return size_t(0);
  };
  auto put16 = [](std::vector<BYTE>& b, size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); };
  auto put32 = [](std::vector<BYTE>& b, size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  };
  std::vector<Case> cases;
  {
    Case c{"record size past its comment", bytes};
    put32(c.bytes, first(0x400C) + 4, 0x7FFFFFF0);
    cases.push_back(c);
  }
  {
    Case c{"data size past its record", bytes};
    put32(c.bytes, first(0x4014) + 8, 0xFFFFFF00);
    cases.push_back(c);
  }
  {
    Case c{"path slot that holds nothing", bytes};
    const size_t at = first(0x4014);
    put16(c.bytes, at + 2, std::uint16_t((c.bytes[at + 2] | (c.bytes[at + 3] << 8)) | 0x3F));
    cases.push_back(c);
  }
  {
    Case c{"object slot out of the table", bytes};
    const size_t at = first(0x4008);
    c.bytes[at + 2] = 0xC8;  // slot 200
    cases.push_back(c);
  }
  {
    Case c{"point count far past the record", bytes};
    put32(c.bytes, first(0x400D) + 12, 0x7FFFFFFF);
    cases.push_back(c);
  }
  {
    Case c{"object data cut short", bytes};
    const size_t at = first(0x4008);
    put32(c.bytes, at + 8, 4);  // only the version word is left
    cases.push_back(c);
  }
  {
    // The file ends in the middle of the records; the header's sizes are kept.
    Case c{"truncated file", std::vector<BYTE>(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() * 2 / 3))};
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HENHMETAFILE emf = SetEnhMetaFileBits(UINT(c.bytes.size()), c.bytes.data());
    ASSERT_NE(emf, nullptr);
    mv::EmfPlayReport report;
    GpStatus status = Ok;
    BitmapPtr played = Play(emf, &report, &status);
    EXPECT_EQ(status, GenericError);
    EXPECT_FALSE(report.problems.empty());
    EXPECT_EQ(Pixel(played.get(), 20, 20), 0xFFD02020u) << "the records before the damage still draw";
    DeleteEnhMetaFile(emf);
  }

  // Random damage inside the EMF+ records: whatever it draws, it stays in bounds.
  std::mt19937 rng(11);
  std::vector<size_t> inside;
  for (const Located& l : plus) inside.push_back(l.offset);
  for (int round = 0; round < 150; ++round) {
    std::vector<BYTE> b = bytes;
    for (int k = 0; k < 4; ++k) {
      const size_t at = inside[rng() % inside.size()] + rng() % 24;
      if (at < b.size()) b[at] = BYTE(rng());
    }
    HENHMETAFILE emf = SetEnhMetaFileBits(UINT(b.size()), b.data());
    ASSERT_NE(emf, nullptr);
    mv::EmfPlayReport report;
    (void)Play(emf, &report);
    DeleteEnhMetaFile(emf);
  }
}

}  // namespace
