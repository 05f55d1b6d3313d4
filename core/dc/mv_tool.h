// CMVTool: the coordinate mapper between document space (0.1 mm, doubles, y
// down) and device pixels, with zoom, resolution, scroll origin, page
// rotation and mirroring, the drawing context to paint into and the invalid
// (to-be-repainted) areas held as quad regions in document space.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dc/quad_region.h"
#include "core/geometry.h"
#include "platform/gdi/gdi_types.h"

class CMVPortDC;

namespace mv {
// A region member of the mapper: copying the mapper copies it whole.
class ToolRegion : public MVQuadRegion {
 public:
  ToolRegion() = default;
  ToolRegion(const ToolRegion&) = default;
  ToolRegion& operator=(const ToolRegion& other) {
    CopyAll(other);
    return *this;
  }
};
}  // namespace mv

class CMVTool {
 public:
  // Screen resolution of the desktop; also sets the "pixels" and "points"
  // units to 254 / dpi document units.
  CMVTool();
  CMVTool(double dpiX, double dpiY, CMVPortDC* dc);
  CMVTool(const CMVTool&) = default;
  CMVTool& operator=(const CMVTool&) = default;
  virtual ~CMVTool() = default;

  void Reset();
  void SetScale(double drawingScale, double zoom);
  void SetDeviceOrigin(int x, int y) { m_deviceOrigin = {x, y}; }
  void AttachDC(CMVPortDC* dc);
  void AttachHandleDC(CMVPortDC* dc);
  CMVPortDC* GetDC() const { return m_dc; }

  // Point mappings; `offset` adds the page offset.
  void DocToDevicePrecise(MVDPoint& p, bool offset) const;
  POINT DocToDevice(MVDPoint p, bool offset) const;
  void DocToDeviceQuad(MVQuad& q, bool offset) const;
  RECT DocToDeviceRect(const MVDRect& r, bool offset) const;  // truncated, not rounded
  void DeviceToDocPrecise(MVDPoint& p, bool offset) const;
  MVDPoint DeviceToDoc(POINT p, bool offset) const;
  MVDPoint DeviceToDocPoint(MVDPoint p, bool offset) const;
  MVQuad DeviceRectToDocQuad(const RECT& r, bool offset) const;

  // Lengths.
  double DocToDeviceX(double v) const { return v * m_docToDevice.x; }
  double DocToDeviceY(double v) const { return v * m_docToDevice.y; }
  double DeviceToDocX(double v) const { return v * m_deviceToDoc.x; }
  double DeviceToDocY(double v) const { return v * m_deviceToDoc.y; }
  MVDPoint DocToDeviceSize(MVDPoint v) const { return {DocToDeviceX(v.x), DocToDeviceY(v.y)}; }
  MVDPoint DeviceToDocSize(MVDPoint v) const { return {DeviceToDocX(v.x), DeviceToDocY(v.y)}; }
  POINT DeviceToDocSizeRounded(POINT v) const;
  void ScaleLengthX(double& v) const { v *= m_lineFactor.x; }
  void ScaleLengthY(double& v) const { v *= m_lineFactor.y; }
  double DocToDeviceLength(double length, double angle) const;
  double DeviceToDocLength(double length, double angle) const;
  POINT GetScaledOrigin() const;

  // Invalid areas and visibility.
  void SetVisibleRect(const RECT& r, bool offset);
  void InvalidateDeviceRect(const RECT& r, bool offset);
  void InvalidateRegion(const MVQuadRegion& region);
  void InvalidateQuad(const MVQuad& quad);
  bool IsInvalidEmpty() const { return m_invalid.IsEmpty(); }
  void InvalidateVisibleArea();
  bool IsQuadVisible(const MVQuad& quad);
  // Whether the quad reaches the visible area; true when none is set or
  // when exporting.
  bool MayShow(const MVQuad& quad);
  // A box of document space (top the least y) inside both the visible area
  // and one pending quad: IsQuadVisible accepts every quad lying in it.
  // Empty (left above right) when the visible area is turned or no upright
  // pending quad meets it.
  MVDRect ShownBox() const;
  void CombineInvalidRegions(MVQuadRegion& out, bool withSecondary, bool merge) const;
  void MapRegionToDevice(const std::vector<MVQuad>& quads, MVQuadRegion& out, bool offset) const;
  void GetInvalidDeviceRegion(MVQuadRegion& out, bool withSecondary, bool merge) const;
  // Replaces whatever `target` holds (deleting it); true when it holds a region.
  bool MakeDeviceRegion(const std::vector<MVQuad>& quads, HRGN& target, bool offset) const;
  bool GetInvalidGdiRegion(HRGN& target, bool withSecondary, bool merge) const;
  RECT GetInvalidDeviceBounds() const;
  void DrawHandle(double x, double y, int handleType, int handleKind, bool offset);
  bool ShouldPaintObject(const void* object) const;

  // Plain members that views, printing and renderers set directly.
  mv::ToolRegion m_invalid;         // every invalidation lands here
  mv::ToolRegion m_secondaryInvalid;  // only while not frozen
  mv::ToolRegion m_previousInvalid;  // m_invalid as it stood at the last Reset
  std::int32_t m_freeze = 0;        // non-zero: skip the secondary region
  MVQuad m_visible;                 // visible device area in document space
  MVDPoint m_pixelsPerUnit;         // device pixels per document unit at zoom 1 (dpi / 254)
  MVDPoint m_deviceToDoc;           // document units per device pixel
  MVDPoint m_docToDevice;           // device pixels per document unit
  MVDPoint m_lineFactor;            // document-to-device factor x drawing scale
  double m_ratio = 1;               // drawing scale / zoom
  double m_zoom = 1;
  double m_drawingScale = 1;
  MVDPoint m_handleExtent;          // 4.4 device pixels in document units
  MVDPoint m_halfHandleExtent;      // 2 device pixels in document units
  POINT m_deviceOrigin{0, 0};       // device point of the document origin
  MVDPoint m_docOrigin;             // document point on the device origin
  MVDPoint m_pageOffset;            // applied only when a mapping asks for it
  double m_rotation = 0;            // radians; call SetScale after changing it
  bool m_flipX = false;
  bool m_flipY = false;
  double m_sin = 0;
  double m_cos = 1;
  CMVPortDC* m_dc = nullptr;        // not owned
  CMVPortDC* m_handleDC = nullptr;  // source of the handle glyphs, not owned
  const std::vector<const void*>* m_exclusions = nullptr;  // objects painters skip, not owned
  // A text its painter found to lie in the shown box (ShownBox), whose own
  // visibility test it thereby answered; not owned.
  const void* m_shownText = nullptr;
  std::uint32_t m_exclusionData = 0;
  bool m_preview = false;
  bool m_secondPaint = false;
  // Drawing for an export: the whole content counts as visible and to be
  // painted, whatever visible and invalid areas the mapper holds (they are
  // a view's, and an export moves the origin after they were set).
  bool m_export = false;
  MVDPoint m_initialPixelsPerUnit;

 private:
  void AddInvalid(const MVQuad& quad, bool toSecondary);
  MVQuad DocBoxOfDeviceRect(const RECT& r, bool offset) const;
};

// LOGPIXELSX of the screen; 96 when it cannot be had or is 0.
int GetScreenLogPixelsX();

namespace mv {
// Row and column (pixels) of a handle glyph cell in the glyph bitmap.
struct HandleCell {
  int row;
  int column;
};
HandleCell HandleGlyphCell(int handleType, int handleKind);
}  // namespace mv
