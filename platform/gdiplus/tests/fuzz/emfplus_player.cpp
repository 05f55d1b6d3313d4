// A metafile with EMF+ records in its comments, drawn through the graphics
// layer: onto a bitmap under a turned parallelogram, and into a recording
// graphics whose player hands its GDI sections on to the recording.
#include <climits>
#include <cstdint>

#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/gdiplus_gdi.h"
#include "tools/fuzz/fuzz_target.h"

namespace {

using namespace Gdiplus;

GpImage* Img(void* image) { return static_cast<GpImage*>(image); }

}  // namespace

MV_FUZZ_TARGET(emfplus_player) {
  if (size > UINT_MAX) return;
  HENHMETAFILE emf = SetEnhMetaFileBits(UINT(size), data);
  if (!emf) return;
  GpMetafile* picture = nullptr;
  if (GdipCreateMetafileFromEmf(emf, TRUE, &picture) != Ok) {
    DeleteEnhMetaFile(emf);
    return;
  }

  GpBitmap* bitmap = nullptr;
  GpGraphics* g = nullptr;
  if (GdipCreateBitmapFromScan0(64, 48, 0, PixelFormat32bppARGB, nullptr, &bitmap) == Ok &&
      GdipGetImageGraphicsContext(Img(bitmap), &g) == Ok) {
    (void)GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
    const PointF turned[3] = {{60, 2}, {50, 44}, {4, 6}};
    (void)GdipDrawImagePoints(g, Img(picture), turned, 3);
    (void)GdipDeleteGraphics(g);
  }
  if (bitmap) (void)GdipDisposeImage(Img(bitmap));

  HDC reference = CreateCompatibleDC(nullptr);
  const Rect frame{0, 0, 64, 48};
  GpMetafile* recording = nullptr;
  if (GdipRecordMetafileI(reference, EmfTypeEmfPlusDual, &frame, MetafileFrameUnitPixel, nullptr, &recording) == Ok) {
    GpGraphics* r = nullptr;
    if (GdipGetImageGraphicsContext(Img(recording), &r) == Ok) {
      const PointF upright[3] = {{2, 2}, {62, 2}, {2, 46}};
      (void)GdipDrawImagePoints(r, Img(picture), upright, 3);
      (void)GdipDeleteGraphics(r);
    }
    (void)GdipDisposeImage(Img(recording));
  }
  DeleteDC(reference);
  (void)GdipDisposeImage(Img(picture));
}
