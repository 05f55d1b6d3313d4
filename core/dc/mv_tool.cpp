#include "core/dc/mv_tool.h"

#include <algorithm>
#include <cmath>

#include "core/dc/dc_internal.h"
#include "core/dc/port_dc.h"
#include "core/util/units.h"
#include "platform/gdi/gdi.h"
#include "core/dc/dc_internal.h"

namespace {

constexpr double kInchPerUnit = 0.003937007874015748;  // 1 / 254

int ScreenCaps(int index) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return 0;
  const int v = GetDeviceCaps(dc, index);
  DeleteDC(dc);
  return v;
}

using mv::dc_detail::TruncInt;

}  // namespace

int GetScreenLogPixelsX() {
  const int v = ScreenCaps(LOGPIXELSX);
  return v != 0 ? v : 96;
}

CMVTool::CMVTool() {
  int dpiX = ScreenCaps(LOGPIXELSX);
  int dpiY = ScreenCaps(LOGPIXELSY);
  if (dpiX <= 0) dpiX = 96;
  if (dpiY <= 0) dpiY = 96;
  m_pixelsPerUnit = {dpiX * kInchPerUnit, dpiY * kInchPerUnit};
  m_initialPixelsPerUnit = m_pixelsPerUnit;
  mv::SetScreenUnitFactor(254.0 / dpiX);
  Reset();
}

CMVTool::CMVTool(double dpiX, double dpiY, CMVPortDC* dc) {
  m_pixelsPerUnit = {dpiX * kInchPerUnit, dpiY * kInchPerUnit};
  m_initialPixelsPerUnit = m_pixelsPerUnit;
  Reset();
  // Ready to draw: the context scales line widths (and text) like the
  // tool, and the whole device surface is visible and to be painted.
  AttachDC(dc);
  HDC device = dc ? dc->GetAttachedDC() : nullptr;
  RECT box{};
  if (device != nullptr && GetClipBox(device, &box) != ERROR && box.right > box.left && box.bottom > box.top) {
    SetVisibleRect(box, false);
    InvalidateVisibleArea();
  }
}

void CMVTool::Reset() {
  m_deviceOrigin = {0, 0};
  m_docOrigin = {};
  m_pageOffset = {};
  m_rotation = 0;
  m_flipX = m_flipY = false;
  m_previousInvalid.CopyAll(m_invalid);
  m_invalid.RemoveAll();
  m_handleDC = nullptr;
  SetScale(1.0, 1.0);
  m_freeze = 0;
  m_exclusions = nullptr;
  m_exclusionData = 0;
  m_preview = false;
  m_secondPaint = false;
  m_export = false;
}

void CMVTool::SetScale(double drawingScale, double zoom) {
  m_drawingScale = drawingScale;
  m_zoom = zoom;
  m_ratio = drawingScale / zoom;
  m_deviceToDoc = {m_ratio / m_pixelsPerUnit.x, m_ratio / m_pixelsPerUnit.y};
  m_docToDevice = {m_pixelsPerUnit.x / m_ratio, m_pixelsPerUnit.y / m_ratio};
  m_lineFactor = {m_docToDevice.x * drawingScale, m_docToDevice.y * drawingScale};
  m_sin = std::sin(m_rotation);
  m_cos = std::cos(m_rotation);
  m_handleExtent = {4.4 * m_deviceToDoc.x, 4.4 * m_deviceToDoc.y};
  m_halfHandleExtent = {2 * m_deviceToDoc.x, 2 * m_deviceToDoc.y};
  if (m_dc != nullptr) m_dc->SetLineWidthScale(m_lineFactor.x);
}

void CMVTool::AttachDC(CMVPortDC* dc) {
  m_dc = dc;
  if (dc != nullptr) dc->SetLineWidthScale(m_lineFactor.x);
}

void CMVTool::AttachHandleDC(CMVPortDC* dc) {
  m_handleDC = dc;
  if (dc != nullptr) dc->SetLineWidthScale(m_lineFactor.x);
}

void CMVTool::DocToDevicePrecise(MVDPoint& p, bool offset) const {
  double x = p.x - m_docOrigin.x;
  double y = p.y - m_docOrigin.y;
  if (m_rotation != 0) {
    const double nx = y * m_sin + x * m_cos;
    const double ny = y * m_cos - x * m_sin;
    x = nx;
    y = ny;
  }
  if (m_flipX) x = -x;
  if (m_flipY) y = -y;
  if (offset) {
    x += m_pageOffset.x;
    y += m_pageOffset.y;
  }
  p = {x * m_docToDevice.x + m_deviceOrigin.x, y * m_docToDevice.y + m_deviceOrigin.y};
}

POINT CMVTool::DocToDevice(MVDPoint p, bool offset) const {
  DocToDevicePrecise(p, offset);
  return POINT{RoundHalfAway(p.x), RoundHalfAway(p.y)};
}

void CMVTool::DocToDeviceQuad(MVQuad& q, bool offset) const {
  for (int i = 0; i < 4; ++i) DocToDevicePrecise(q[i], offset);
}

RECT CMVTool::DocToDeviceRect(const MVDRect& r, bool offset) const {
  MVDPoint a{r.left, r.top}, b{r.right, r.bottom};
  DocToDevicePrecise(a, offset);
  DocToDevicePrecise(b, offset);
  return RECT{TruncInt(a.x), TruncInt(a.y), TruncInt(b.x), TruncInt(b.y)};
}

void CMVTool::DeviceToDocPrecise(MVDPoint& p, bool offset) const {
  double x = (p.x - m_deviceOrigin.x) * m_deviceToDoc.x;
  double y = (p.y - m_deviceOrigin.y) * m_deviceToDoc.y;
  if (offset) {
    x -= m_pageOffset.x;
    y -= m_pageOffset.y;
  }
  if (m_flipX) x = -x;
  if (m_flipY) y = -y;
  if (m_rotation != 0) {
    const double nx = x * m_cos - y * m_sin;
    const double ny = y * m_cos + x * m_sin;
    x = nx;
    y = ny;
  }
  p = {x + m_docOrigin.x, y + m_docOrigin.y};
}

MVDPoint CMVTool::DeviceToDoc(POINT p, bool offset) const {
  MVDPoint d{double(p.x), double(p.y)};
  DeviceToDocPrecise(d, offset);
  return d;
}

MVDPoint CMVTool::DeviceToDocPoint(MVDPoint p, bool offset) const {
  DeviceToDocPrecise(p, offset);
  return p;
}

MVQuad CMVTool::DeviceRectToDocQuad(const RECT& r, bool offset) const {
  MVQuad q;
  q[0] = DeviceToDoc(POINT{r.left, r.top}, offset);
  q[1] = DeviceToDoc(POINT{r.right, r.top}, offset);
  q[2] = DeviceToDoc(POINT{r.right, r.bottom}, offset);
  q[3] = DeviceToDoc(POINT{r.left, r.bottom}, offset);
  return q;
}

POINT CMVTool::DeviceToDocSizeRounded(POINT v) const {
  return POINT{RoundHalfAway(v.x * m_deviceToDoc.x), RoundHalfAway(v.y * m_deviceToDoc.y)};
}

namespace {

double LengthAlong(double length, double angle, double fx, double fy) {
  if (fx == fy) return length * fx;
  const double c = std::cos(angle);
  if (std::fabs(c) <= 0.00001) return length * fy;
  if (std::fabs(c - 1) <= 0.00001) return length * fx;
  return std::hypot(fx * c * length, fy * std::sin(angle) * length);
}

}  // namespace

double CMVTool::DocToDeviceLength(double length, double angle) const {
  return LengthAlong(length, angle, m_docToDevice.x, m_docToDevice.y);
}

double CMVTool::DeviceToDocLength(double length, double angle) const {
  return LengthAlong(length, angle, m_deviceToDoc.x, m_deviceToDoc.y);
}

POINT CMVTool::GetScaledOrigin() const {
  return POINT{TruncInt(m_docOrigin.x * m_docToDevice.x + m_deviceOrigin.x),
               TruncInt(m_docOrigin.y * m_docToDevice.y + m_deviceOrigin.y)};
}

MVQuad CMVTool::DocBoxOfDeviceRect(const RECT& r, bool offset) const {
  const MVQuad q = DeviceRectToDocQuad(r, offset);
  MVDRect box;
  q.GetBounds(box, true);
  return MVQuad(box);
}

void CMVTool::SetVisibleRect(const RECT& r, bool offset) { m_visible = DocBoxOfDeviceRect(r, offset); }

void CMVTool::AddInvalid(const MVQuad& quad, bool toSecondary) {
  if (toSecondary && m_freeze == 0) m_secondaryInvalid.AddQuad(quad);
  m_invalid.AddQuad(quad);
}

void CMVTool::InvalidateDeviceRect(const RECT& r, bool offset) { AddInvalid(DocBoxOfDeviceRect(r, offset), true); }

void CMVTool::InvalidateRegion(const MVQuadRegion& region) {
  for (const MVQuad& q : region.Quads()) AddInvalid(q, true);
}

void CMVTool::InvalidateQuad(const MVQuad& quad) { AddInvalid(quad, true); }

namespace {
bool Same(const MVDPoint& a, const MVDPoint& b) { return a.x == b.x && a.y == b.y; }
}  // namespace

void CMVTool::InvalidateVisibleArea() {
  if (!Same(m_visible[0], m_visible[1]) && !Same(m_visible[0], m_visible[3])) m_invalid.AddQuad(m_visible);
}

bool CMVTool::MayShow(const MVQuad& quad) {
  if (m_export || Same(m_visible[0], m_visible[1]) || Same(m_visible[0], m_visible[3])) return true;
  return m_visible.Intersects(quad, true);
}

MVDRect CMVTool::ShownBox() const {
  MVDRect best(1, 1, 0, 0);
  if (Same(m_visible[0], m_visible[1]) || Same(m_visible[0], m_visible[3]) || !m_visible.IsAxisAligned())
    return best;
  MVDRect visible;
  m_visible.GetBounds(visible, true);
  double bestArea = 0;
  for (const MVQuad& quad : m_invalid.Quads()) {
    if (!quad.IsAxisAligned()) continue;
    MVDRect pending;
    quad.GetBounds(pending, true);
    const MVDRect both(std::max(visible.left, pending.left), std::max(visible.top, pending.top),
                       std::min(visible.right, pending.right), std::min(visible.bottom, pending.bottom));
    const double area = (both.right - both.left) * (both.bottom - both.top);
    if (both.left < both.right && both.top < both.bottom && area > bestArea) {
      best = both;
      bestArea = area;
    }
  }
  return best;
}

bool CMVTool::IsQuadVisible(const MVQuad& quad) {
  if (m_export) return true;
  if (Same(m_visible[0], m_visible[1]) || Same(m_visible[0], m_visible[3])) return false;
  if (!m_visible.Intersects(quad, true)) return false;
  return m_invalid.Intersects(quad, true) || m_previousInvalid.Intersects(quad, true) ||
         m_secondaryInvalid.Intersects(quad, true);
}

void CMVTool::CombineInvalidRegions(MVQuadRegion& out, bool withSecondary, bool merge) const {
  if (withSecondary) {
    MVQuadRegion tmp;
    tmp.Combine(m_secondaryInvalid, m_invalid, merge);
    out.Combine(tmp, m_previousInvalid, merge);
  } else {
    out.Combine(m_previousInvalid, m_invalid, merge);
  }
}

void CMVTool::MapRegionToDevice(const std::vector<MVQuad>& quads, MVQuadRegion& out, bool offset) const {
  out.RemoveAll();
  for (MVQuad q : quads) {
    DocToDeviceQuad(q, offset);
    out.AddQuad(q);
  }
}

void CMVTool::GetInvalidDeviceRegion(MVQuadRegion& out, bool withSecondary, bool merge) const {
  MVQuadRegion combined;
  CombineInvalidRegions(combined, withSecondary, merge);
  MapRegionToDevice(combined.Quads(), out, true);
}

bool CMVTool::MakeDeviceRegion(const std::vector<MVQuad>& quads, HRGN& target, bool offset) const {
  if (target != nullptr) {
    DeleteObject(target);
    target = nullptr;
  }
  if (quads.empty()) return false;
  auto polygon = [&](MVQuad q) {
    DocToDeviceQuad(q, offset);
    POINT pts[4];
    for (int i = 0; i < 4; ++i) pts[i] = POINT{RoundHalfAway(q[i].x), RoundHalfAway(q[i].y)};
    return CreatePolygonRgn(pts, 4, WINDING);
  };
  target = polygon(quads[0]);
  for (std::size_t i = 1; i < quads.size(); ++i) {
    HRGN r = polygon(quads[i]);
    if (r == nullptr) continue;
    if (target != nullptr) {
      CombineRgn(target, target, r, RGN_OR);
    } else {
      target = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(target, r, nullptr, RGN_COPY);
    }
    DeleteObject(r);
  }
  return target != nullptr;
}

bool CMVTool::GetInvalidGdiRegion(HRGN& target, bool withSecondary, bool merge) const {
  MVQuadRegion combined;
  CombineInvalidRegions(combined, withSecondary, merge);
  return MakeDeviceRegion(combined.Quads(), target, true);
}

RECT CMVTool::GetInvalidDeviceBounds() const {
  RECT r{0, 0, 0, 0};
  HRGN rgn = nullptr;
  if (GetInvalidGdiRegion(rgn, true, false)) {
    GetRgnBox(rgn, &r);
    DeleteObject(rgn);
  }
  return r;
}

mv::HandleCell mv::HandleGlyphCell(int type, int kind) {
  int row = 88;
  switch (type) {
    case 1: row = 0; break;
    case 2: row = 11; break;
    case 4: row = 22; break;
    case 8: row = 77; break;
    case 16: row = 154; break;
    case 32: row = 99; break;
    case 64: row = 33; break;
    case 128: row = 55; break;
    case 256: row = 44; break;
    case 2048: row = 66; break;
    default: break;
  }
  int column = 0;
  switch (kind) {
    case 1: column = 11; break;
    case 2: column = 22; break;
    case 3: column = 33; break;
    case 4: column = 44; break;
    case 5: column = 55; break;
    case 6: column = 11; row = 88; break;
    case 7: column = 11; if (type == 1) row = 99; break;
    case 8: column = 22; if (type == 1) row = 99; break;
    case 9: column = 55; row = 121; break;
    default: break;
  }
  return {row, column};
}

void CMVTool::DrawHandle(double x, double y, int handleType, int handleKind, bool offset) {
  if (m_handleDC == nullptr || m_dc == nullptr) return;
  const POINT p = DocToDevice(MVDPoint{x, y}, offset);
  const mv::HandleCell cell = mv::HandleGlyphCell(handleType, handleKind);
  m_dc->BitBlt(p.x - 5, p.y - 5, 11, 11, m_handleDC, 0, cell.row, SRCAND);
  m_dc->BitBlt(p.x - 5, p.y - 5, 11, 11, m_handleDC, cell.column, cell.row, SRCPAINT);
}

bool CMVTool::ShouldPaintObject(const void* object) const {
  if (m_exclusions == nullptr) return true;
  return std::find(m_exclusions->begin(), m_exclusions->end(), object) == m_exclusions->end();
}
