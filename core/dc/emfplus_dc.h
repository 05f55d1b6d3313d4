// Contexts that record drawing into an enhanced metafile instead of painting
// a device. CMVEmfPlusDC records a plain metafile made on the screen, with an
// anisotropic mapping from the caller's resolution to screen pixels;
// CMVEmfPlusDC2 records the dual kind (anti-aliased records with device
// records beside them) on a reference device, its frame in pixels.
// Sequence: construct, start recording, draw (a CMVTool of the same
// resolution maps the document), end recording to get the handle, destroy.
#pragma once

#include "core/dc/gdiplus_dc.h"
#include "core/geometry.h"

struct GpMetafile;

namespace mv {
// The mapping of a metafile frame (0.01 mm) recorded at `resolution` dots per
// inch on a reference device of the given pixel and millimetre size.
struct EmfFrameExtents {
  double windowX = 1, windowY = 1;      // logical extent: resolution x frame inches
  double viewportX = 1, viewportY = 1;  // reference device pixels
};
EmfFrameExtents ComputeEmfFrameExtents(int resolution, const MVDRect& frame, int horzRes, int vertRes,
                                       int horzSizeMm, int vertSizeMm);
}  // namespace mv

class CMVEmfPlusDC : public CMVGdiPlusDC {
 public:
  explicit CMVEmfPlusDC(CIndexDecoder* tables);
  ~CMVEmfPlusDC() override;

  // Starts recording a frame (0.01 mm) at `resolution` into `file` (UTF-16,
  // null: in memory); false when the metafile cannot be made.
  bool CreateMetafile(int resolution, const MVDRect& frame, const char16_t* file = nullptr);
  // Ends recording; the caller owns the handle. Null when nothing records.
  HENHMETAFILE__* CloseMetafile();

  CMVFont* SelectFont(CMVFont* font) override;
  int DrawTextChar(int x, int y, int index) override;
  // A text record per character, as the metafile has always held them.
  int DrawTextChars(const POINT* at, int first, int count) override { return CMVMetaDC::DrawTextChars(at, first, count); }
  double GetDeviceScale() const override { return m_extents.viewportX / m_extents.windowX; }
  // Fills a recorded path through the device when the fill is a texture.
  void FillPathViaGdi();
  const mv::EmfFrameExtents& Extents() const { return m_extents; }

 private:
  class ExtentGuard;
  // A new graphics on the recording, drawing in the caller's logical units
  // like the device calls (the layer does not take the context's mapping).
  void AttachMappedGraphics();
  mv::EmfFrameExtents m_extents;
};

class CMVEmfPlusDC2 : public CMVGdiPlusDC {
 public:
  // `reference` is the device the metafile is made for; not owned.
  CMVEmfPlusDC2(CIndexDecoder* tables, HDC reference);
  ~CMVEmfPlusDC2() override;

  // Starts recording a frame (0.01 mm) at `resolution`; false when the
  // anti-aliased layer is not started or the metafile cannot be made.
  bool StartRecording(int resolution, const MVDRect& frame);
  // Ends recording; the caller owns the handle. Null when recording never started.
  HENHMETAFILE__* GetMetafileHandle();
  // The frame asked of the metafile, in reference pixels.
  const GpRect& Frame() const { return m_frame; }

  int DrawTextChar(int x, int y, int index) override;
  // A text record per character, as the metafile has always held them.
  int DrawTextChars(const POINT* at, int first, int count) override { return CMVMetaDC::DrawTextChars(at, first, count); }
  // The device calls are borrowed from the recording, so they land in the metafile too.
  HDC GetCDC() override;
  void ReleaseCDC() override;

 private:
  GpMetafile* m_metafile = nullptr;
  GpRect m_frame{0, 0, 0, 0};
  HDC m_keptDC = nullptr;  // the reference, while the recording's context is lent
};
