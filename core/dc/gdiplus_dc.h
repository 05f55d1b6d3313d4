// CMVGdiPlusDC: the drawing context that strokes and fills through the
// anti-aliased layer (semi-transparent colours, dash arrays, pattern and
// image textures, gradient brushes, soft edges, images on parallelograms,
// rotated metafiles and translucent text) while raster work and opaque text
// stay with the GDI context it derives from; CMVBmpDC, the same drawing into
// an off-screen 32-bit bitmap it owns; and CMVBmpDC2, the same into an ARGB
// bitmap its creator takes over.
#pragma once

#include <cstdint>

#include "core/dc/port_dc.h"
#include "platform/gdiplus/gdiplus.h"

class CMVTextureEntry;

// What a soft-edged fill needs of the shape's description.
struct MVSoftEdge {
  double softness = 0;  // width of the blurred edge, document units
};

class CMVGdiPlusDC : public CMVPortDC {
 public:
  CMVGdiPlusDC(CIndexDecoder* tables, HDC dc);
  // Draws into the image; GDI work borrows the image's device context.
  CMVGdiPlusDC(CIndexDecoder* tables, GpImage* image);
  ~CMVGdiPlusDC() override;

  bool IsKind(int kind) const override { return kind == 5; }
  void FillPolygon(const POINT* points, int count) override;
  void FillPolyPolygon(const POINT* points, const int* counts, int polygons) override;
  void FillLinearGradient(const MVGradient& g, MVDPoint p0, MVDPoint p1) override;
  void FillConicalGradient(const MVGradient& g, MVDPoint p0, MVDPoint p1) override;
  void FillRectGradient(const MVGradient& g, MVDPoint p0, MVDPoint p1) override;
  void FillRadialGradient(const MVGradient& g, MVDPoint p0, MVDPoint p1) override;
  void StyledPolyline(const POINT* points, int count) override;
  bool DrawImageInRect(const RECT& full, const RECT& dest, const MVImagePixels& image, bool flipRows,
                       bool flipColumns) override;
  bool DrawImage(const MVDPoint corners[4], const RECT& dest, const MVImagePixels& image, float angle,
                 bool flipColumns, bool flipRows) override;
  void BeginPath() override;
  void EndPath() override;
  void FillPath() override { FillPath(nullptr); }
  // Fills the recorded path; with a soft edge its border fades out.
  void FillPath(const MVSoftEdge* softEdge);
  void StrokePath() override;
  bool StrokeFilledPath() override;
  void PathMoveTo(int x, int y) override;
  void PathLineTo(int x, int y) override;
  void ArcTo(double cx, double cy, double rx, double ry, double start, double sweep, double rotation,
             const CMVTool* tool, const mv::PointTransformer* tr, const double* scale = nullptr) override;
  void BezierTo(const MVDPoint control[4], const CMVTool* tool, const mv::PointTransformer* tr,
                const double* scale = nullptr) override;
  // Only while a path is recorded: arcs and spline rows go in as curves.
  void DrawGeometryRow(mv::IGeometryRow& row, const CMVTool* tool, const mv::PointTransformer* tr,
                       double offsetDistance) override;
  void FillPathGradient(const MVGradient& g) override;
  int DrawTextChar(int x, int y, int index) override;
  // Opaque level text on a raster buffer goes out as one run.
  int DrawTextChars(const POINT* at, int first, int count) override;
  void PlayMetafile(HENHMETAFILE__* emf, const MVDRect& box, double angle) override;
  void Polygon(const POINT* points, int count) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  using CMVPortDC::Ellipse;

  // Clip changes reach the device context and the anti-aliased layer alike.
  void ClipToQuadRegion(const MVQuadRegion* region, int mode) override;
  int SelectClipRgn(HRGN region) override;
  int ExtSelectClipRgn(HRGN region, int mode) override;
  int ClipToPath(int mode) override;
  void PathToRegion(HRGN& region) override;
  void TransformDeviceRect(RECT& r, bool inverse) override;
  void SetAntialias(bool on) override;
  void SetCDC(HDC dc) override;
  // Contexts drawing into an image borrow its device context while the
  // bracket is open; others hand out the attached one.
  HDC GetCDC() override;
  void ReleaseCDC() override;

  // Draws the image into the rectangle without smoothing; true.
  bool DrawImageRect(int left, int top, int right, int bottom, GpImage* image);
  virtual double GetDeviceScale() const { return 1.0; }
  // Moves the texture of the fill brush to the device's brush origin.
  virtual void AlignTextureToBrushOrigin();

  double GetPixelFactor() const { return m_pixelFactor; }
  void SetPixelFactor(double f) { m_pixelFactor = f; }
  void SetDashScale(double s) { m_dashScale = s; }
  // The narrowest stroke in device pixels; 0 (the default) draws every
  // width as given. A window sets it so that thin lines stay visible when
  // zoomed out; prints and exports keep their true widths.
  void SetMinimumDevicePenWidth(double pixels) { m_minDevicePenWidth = pixels; }
  void SetPageUnit(Gdiplus::Unit unit);
  void ScaleWorldTransform(double sx, double sy, Gdiplus::MatrixOrder order = Gdiplus::MatrixOrderPrepend);
  GpGraphics* Graphics() const { return m_graphics; }

  // Alpha of a transparency percentage (0 opaque).
  static std::uint8_t AlphaOf(std::uint8_t transparency);
  static ARGB MakeArgb(COLORREF color, std::uint8_t transparency);
  // The running count of contexts that hold the layer started.
  static int StartupCount();

 protected:
  // Bands are filled by gradient brushes here: no device brush to rebuild.
  void ReselectBandBrush() override {}
  void ConfigurePen();
  // One character of the text run drawn by the anti-aliased layer with the
  // device context's font, the font's colour and transparency.
  int DrawTextCharLayered(int x, int y, int index);
  // Rebuilds the fill brush from the selected brush (the bounds, when given,
  // stretch scaled texture fills); false when the fill must go another way
  // (gradients, no brush).
  bool PrepareFillBrush(const RECT* bounds = nullptr);
  // Makes a graphics object on the device context (none for null).
  void AttachGraphics(HDC dc);
  // Replaces the graphics object by one of the caller's.
  void AdoptGraphics(GpGraphics* graphics);
  // Gives the anti-aliased layer the clip the device context now has.
  void SyncClipFromDevice();
  // Fills the current path with a gradient brush and deletes the brush.
  void FillPathWith(GpBrush* brush);

  GpGraphics* m_graphics = nullptr;
  POINT m_pathPoint{0, 0};
  GpPen* m_gpPen = nullptr;
  GpBrush* m_fillBrush = nullptr;
  GpFont* m_gpFont = nullptr;        // the printer preview's text font
  GpSolidFill* m_textBrush = nullptr;  // the printer preview's text colour
  GpPath* m_path = nullptr;
  bool m_filledPathKept = false;     // m_path is as the last fill of it had it
  double m_pixelFactor = 96 * 0.003937007874015748;  // width of a zero-width pen
  double m_dashScale = 1.0;
  double m_minDevicePenWidth = 0;    // device pixels; 0: no minimum
  int m_cdcDepth = 0;
  bool m_borrowedDC = false;         // m_dc is lent by m_graphics for the bracket
  bool m_started = false;

 private:
  bool MakeTextureBrush(const CMVTextureEntry& texture, const RECT* bounds);
  bool MakePatternBrush(const CMVPattern& pattern);
  void FillSoftEdged(double softness);
  void SetSolidFill(ARGB color);

  // What the pen was last configured with, so unchanged strokes skip it.
  struct PenKey {
    ARGB color = 0;
    double width = -1;
    int pattern = -1;
    double dashUnit = 0;
    bool operator==(const PenKey&) const = default;
  } m_penKey;
  bool m_fillIsSolid = false;        // m_fillBrush is a solid fill that can be recoloured
};

class CMVBmpDC : public CMVGdiPlusDC {
 public:
  CMVBmpDC(CIndexDecoder* tables, const RECT& size);
  ~CMVBmpDC() override;

  bool IsKind(int kind) const override { return kind == 6; }
  bool Create(const RECT& size);
  // Replaces the bitmap with a new one of the given size; the old one is
  // freed unless it was handed out.
  bool Resize(const RECT& size);
  bool GetBitmapRect(RECT& out) const;
  HBITMAP GetBitmap() const { return m_bitmap; }

  bool m_keepBitmap = false;  // the bitmap was handed to a user

 private:
  HDC m_memDC = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_originalBitmap = nullptr;
};

// Draws into a 32-bit ARGB bitmap (transparent where nothing was drawn) that
// the creator takes when drawing is finished.
class CMVBmpDC2 : public CMVGdiPlusDC {
 public:
  CMVBmpDC2(CIndexDecoder* tables, const RECT& size);
  ~CMVBmpDC2() override;

  bool IsKind(int kind) const override { return kind == 6; }
  // Replaces the bitmap by a new one of the rectangle's size; false when it
  // cannot be made.
  bool SetSize(const RECT& size);
  GpBitmap* GetBitmap() const { return m_bitmap; }
  // Hands the bitmap to the caller, who owns it from then on; null when there is none.
  GpBitmap* TakeBitmap();

 private:
  bool m_handedOut = false;
  GpBitmap* m_bitmap = nullptr;
  GpGraphics* m_bitmapGraphics = nullptr;  // lends the device context the GDI work draws on
  HDC m_bitmapDC = nullptr;
};
