// CMVPrinterDC: the anti-aliased context on a printer or the print preview.
// In the preview its text, rectangle mapping and device scale follow the
// preview's mapping from printer to screen points; it never moves textures
// to the brush origin.
#pragma once

#include "core/dc/gdiplus_dc.h"

namespace mv {
// The print preview's conversion of printer device points to screen points.
class PreviewMapping {
 public:
  virtual ~PreviewMapping() = default;
  virtual POINT PrinterToScreen(POINT printer) const = 0;
};
}  // namespace mv

class CMVPrinterDC : public CMVGdiPlusDC {
 public:
  CMVPrinterDC(CIndexDecoder* tables, HDC printJob);
  ~CMVPrinterDC() override;

  bool IsKind(int kind) const override { return kind == 3; }
  bool IsPrinter() const override { return true; }
  CMVFont* SelectFont(CMVFont* font) override;
  int DrawTextChar(int x, int y, int index) override;
  // A character at a time, as DrawTextChar draws it on paper and in preview.
  int DrawTextChars(const POINT* at, int first, int count) override { return CMVMetaDC::DrawTextChars(at, first, count); }
  void TransformDeviceRect(RECT& r, bool inverse) override;
  double GetDeviceScale() const override;
  void AlignTextureToBrushOrigin() override {}

  void SetPreview(bool preview);
  bool IsPreview() const { return m_preview; }
  // The preview's device mapping (not owned; null when the job's context is
  // not the preview's): without one the preview maps nothing.
  void SetPreviewMapping(const mv::PreviewMapping* mapping) { m_mapping = mapping; }
  // In the preview: where logical (0, 0) lands on the preview device.
  void MeasurePreviewOrigin();
  MVDPoint GetPreviewOrigin() const { return m_previewOrigin; }
  // Multiplies the world transform by the scale (appended).
  void ScaleWorld(double sx, double sy) { ScaleWorldTransform(sx, sy, Gdiplus::MatrixOrderAppend); }

 private:
  bool m_preview = false;
  MVDPoint m_previewOrigin;
  const mv::PreviewMapping* m_mapping = nullptr;
};
