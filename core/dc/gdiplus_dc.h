// CMVGdiPlusDC: the drawing context that strokes and fills through the
// anti-aliased layer (semi-transparent colours, dash arrays, pattern
// textures) while clipping, text and raster work stay with the GDI context
// it derives from; and CMVBmpDC, the same drawing into an off-screen 32-bit
// bitmap it owns.
#pragma once

#include <array>
#include <cstdint>

#include "core/dc/port_dc.h"
#include "platform/gdiplus/gdiplus.h"

class CMVGdiPlusDC : public CMVPortDC {
 public:
  CMVGdiPlusDC(CIndexDecoder* tables, HDC dc);
  ~CMVGdiPlusDC() override;

  bool IsKind(int kind) const override { return kind == 5; }
  void FillPolygon(const POINT* points, int count) override;
  void StyledPolyline(const POINT* points, int count) override;
  void BeginPath() override;
  void EndPath() override;
  void FillPath() override;
  void StrokePath() override;
  void PathMoveTo(int x, int y) override;
  void PathLineTo(int x, int y) override;
  void FillPathGradient(const MVGradient& g) override;
  void Polygon(const POINT* points, int count) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  using CMVPortDC::Ellipse;
  void SetAntialias(bool on) override;
  void SetCDC(HDC dc) override;

  double GetPixelFactor() const { return m_pixelFactor; }
  void SetPixelFactor(double f) { m_pixelFactor = f; }
  void SetDashScale(double s) { m_dashScale = s; }
  virtual double GetDeviceScale() const { return 1.0; }
  GpGraphics* Graphics() const { return m_graphics; }

  // Alpha of a transparency percentage (0 opaque).
  static std::uint8_t AlphaOf(std::uint8_t transparency);
  static ARGB MakeArgb(COLORREF color, std::uint8_t transparency);
  // The running count of contexts that hold the layer started.
  static int StartupCount();

 protected:
  // Bands are filled here straight from the brush colour: no device brush.
  void ReselectBandBrush() override {}
  void ConfigurePen();
  // Rebuilds the fill brush from the selected brush; false when the fill
  // must go another way (gradients, no brush).
  bool PrepareFillBrush();
  void AttachGraphics(HDC dc);

  GpGraphics* m_graphics = nullptr;
  POINT m_pathPoint{0, 0};
  GpPen* m_gpPen = nullptr;
  GpBrush* m_fillBrush = nullptr;
  GpPath* m_path = nullptr;
  double m_pixelFactor = 96 * 0.003937007874015748;  // width of a zero-width pen
  double m_dashScale = 1.0;
  bool m_started = false;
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
