#include "core/dc/emfplus_dc.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus_gdi.h"

namespace {

constexpr double kInchesPer001Mm = 0.0003937007874015748;

int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

bool IsRecordingDC(HDC dc) { return dc != nullptr && GetObjectType(dc) == DWORD(OBJ_ENHMETADC); }

}  // namespace

mv::EmfFrameExtents mv::ComputeEmfFrameExtents(int resolution, const MVDRect& frame, int horzRes, int vertRes,
                                               int horzSizeMm, int vertSizeMm) {
  const double w = frame.Width() * kInchesPer001Mm, h = frame.Height() * kInchesPer001Mm;
  EmfFrameExtents e;
  e.windowX = resolution * w;
  e.windowY = resolution * h;
  e.viewportX = horzSizeMm > 0 ? w / horzSizeMm * horzRes * 25.4 : 0;
  e.viewportY = vertSizeMm > 0 ? h / vertSizeMm * vertRes * 25.4 : 0;
  return e;
}

// ---------------------------------------------------------------------------

// Device text and fonts must see the stored mapping: a drawing call of the
// anti-aliased layer may have left other extents on the metafile context.
class CMVEmfPlusDC::ExtentGuard {
 public:
  explicit ExtentGuard(CMVEmfPlusDC& owner) : m_owner(owner), m_dc(owner.m_dc) {
    if (m_dc == nullptr) return;
    GetWindowExtEx(m_dc, &m_window);
    GetViewportExtEx(m_dc, &m_viewport);
    if (Differs()) {
      m_owner.AdoptGraphics(nullptr);
      Apply(Trunc(m_owner.m_extents.windowX), Trunc(m_owner.m_extents.windowY), Trunc(m_owner.m_extents.viewportX),
            Trunc(m_owner.m_extents.viewportY));
    }
  }
  ~ExtentGuard() {
    if (m_dc == nullptr) return;
    if (Differs()) Apply(m_window.cx, m_window.cy, m_viewport.cx, m_viewport.cy);
    if (m_owner.m_graphics == nullptr) m_owner.AttachMappedGraphics();
  }
  ExtentGuard(const ExtentGuard&) = delete;
  ExtentGuard& operator=(const ExtentGuard&) = delete;

 private:
  bool Differs() const {
    const mv::EmfFrameExtents& e = m_owner.m_extents;
    return m_window.cx != Trunc(e.windowX) || m_window.cy != Trunc(e.windowY) || m_viewport.cx != Trunc(e.viewportX) ||
           m_viewport.cy != Trunc(e.viewportY);
  }
  void Apply(int wx, int wy, int vx, int vy) {
    SetWindowExtEx(m_dc, wx, wy, nullptr);
    SetViewportExtEx(m_dc, vx, vy, nullptr);
  }

  CMVEmfPlusDC& m_owner;
  HDC m_dc;
  SIZE m_window{0, 0}, m_viewport{0, 0};
};

CMVEmfPlusDC::CMVEmfPlusDC(CIndexDecoder* tables) : CMVGdiPlusDC(tables, static_cast<HDC>(nullptr)) {}

CMVEmfPlusDC::~CMVEmfPlusDC() {
  // A recording never closed is discarded rather than leaked.
  if (HENHMETAFILE__* left = CloseMetafile()) DeleteEnhMetaFile(left);
}

bool CMVEmfPlusDC::CreateMetafile(int resolution, const MVDRect& frame, const char16_t* file) {
  HDC reference = nullptr;
  if (m_dc == nullptr) {
    const RECT box{Trunc(frame.left), Trunc(frame.top), RoundHalfAway(frame.right), RoundHalfAway(frame.bottom)};
    reference = CreateCompatibleDC(nullptr);
    if (reference == nullptr) return false;
    HDC recording = CreateEnhMetaFileW(reference, reinterpret_cast<LPCWSTR>(file), &box, nullptr);
    if (recording == nullptr) {
      DeleteDC(reference);
      return false;
    }
    m_dc = recording;
  }
  HDC caps = reference != nullptr ? reference : m_dc;
  m_extents = mv::ComputeEmfFrameExtents(resolution, frame, GetDeviceCaps(caps, HORZRES), GetDeviceCaps(caps, VERTRES),
                                         GetDeviceCaps(caps, HORZSIZE), GetDeviceCaps(caps, VERTSIZE));
  if (reference != nullptr) DeleteDC(reference);
  SetMapMode(m_dc, MM_ANISOTROPIC);
  SetWindowExtEx(m_dc, Trunc(m_extents.windowX), Trunc(m_extents.windowY), nullptr);
  SetViewportExtEx(m_dc, Trunc(m_extents.viewportX), Trunc(m_extents.viewportY), nullptr);
  CMVPortDC::SetCDC(m_dc);
  AttachMappedGraphics();
  m_recording[0] = m_recording[1] = -1;
  return true;
}

void CMVEmfPlusDC::AttachMappedGraphics() {
  AttachGraphics(m_dc);
  if (m_graphics == nullptr || m_extents.windowX == 0 || m_extents.windowY == 0) return;
  GdipScaleWorldTransform(m_graphics, REAL(Trunc(m_extents.viewportX) / double(Trunc(m_extents.windowX))),
                          REAL(Trunc(m_extents.viewportY) / double(Trunc(m_extents.windowY))),
                          Gdiplus::MatrixOrderAppend);
}

HENHMETAFILE__* CMVEmfPlusDC::CloseMetafile() {
  if (!IsRecordingDC(m_dc)) return nullptr;
  SelectFont(nullptr);
  SelectBrush(nullptr);
  SelectPen(nullptr);
  // The graphics records into the context: it finishes first.
  AdoptGraphics(nullptr);
  HENHMETAFILE emf = CloseEnhMetaFile(m_dc);
  m_dc = nullptr;
  return emf;
}

CMVFont* CMVEmfPlusDC::SelectFont(CMVFont* font) {
  ExtentGuard guard(*this);
  return CMVPortDC::SelectFont(font);
}

int CMVEmfPlusDC::DrawTextChar(int x, int y, int index) {
  ExtentGuard guard(*this);
  return CMVPortDC::DrawTextChar(x, y, index);
}

void CMVEmfPlusDC::FillPathViaGdi() {
  if (m_pathOpen || m_path == nullptr) return;
  GpRect b{};
  const bool haveBounds = GdipGetPathWorldBoundsI(m_path, &b, nullptr, nullptr) == Gdiplus::Ok;
  const RECT bounds{b.X, b.Y, b.X + b.Width, b.Y + b.Height};
  Gdiplus::BrushType type = Gdiplus::BrushTypeSolidColor;
  if (!PrepareFillBrush(haveBounds ? &bounds : nullptr) || GdipGetBrushType(m_fillBrush, &type) != Gdiplus::Ok ||
      type != Gdiplus::BrushTypeTextureFill) {
    CMVGdiPlusDC::FillPath(nullptr);
    return;
  }
  GpPath* flat = nullptr;
  if (GdipClonePath(m_path, &flat) != Gdiplus::Ok) return;
  GdipFlattenPath(flat, nullptr, 0.25f);
  INT count = 0;
  GdipGetPointCount(flat, &count);
  std::vector<GpPointF> points(static_cast<std::size_t>(std::max(count, 0)));
  std::vector<BYTE> types(points.size());
  if (count > 0) {
    GdipGetPathPoints(flat, points.data(), count);
    GdipGetPathTypes(flat, types.data(), count);
  }
  GdipDeletePath(flat);
  {
    ExtentGuard guard(*this);
    CMVDCAccess dc(*this);
    if (!dc) return;
    ::BeginPath(dc.get());
    for (std::size_t i = 0; i < points.size(); ++i) {
      const int x = RoundHalfAway(points[i].X), y = RoundHalfAway(points[i].Y);
      if ((types[i] & Gdiplus::PathPointTypePathTypeMask) == Gdiplus::PathPointTypeStart)
        MoveToEx(dc.get(), x, y, nullptr);
      else
        ::LineTo(dc.get(), x, y);
    }
    ::EndPath(dc.get());
  }
  // Select the brush afresh so its device brush is made now.
  CMVBaseBrush* brush = CMVPortDC::SelectBrush(nullptr);
  CMVPortDC::SelectBrush(brush);
  CMVPortDC::FillPath();
}

// ---------------------------------------------------------------------------

CMVEmfPlusDC2::CMVEmfPlusDC2(CIndexDecoder* tables, HDC reference) : CMVGdiPlusDC(tables, reference) {}

CMVEmfPlusDC2::~CMVEmfPlusDC2() {
  if (m_cdcDepth > 0 && m_borrowedDC) {
    GdipReleaseDC(m_graphics, m_dc);
    m_borrowedDC = false;
    m_dc = m_keptDC;
  }
  AdoptGraphics(nullptr);
  if (m_metafile != nullptr) GdipDisposeImage(reinterpret_cast<GpImage*>(m_metafile));
}

bool CMVEmfPlusDC2::StartRecording(int resolution, const MVDRect& frame) {
  if (StartupCount() == 0 || m_dc == nullptr || resolution <= 0) return false;
  const int dx = GetDeviceCaps(m_dc, LOGPIXELSX), dy = GetDeviceCaps(m_dc, LOGPIXELSY);
  const double d = dx < dy ? dx : dy;
  const double k = d > 0 ? d * (d / resolution) * kInchesPer001Mm : 0;
  m_frame = GpRect{RoundHalfAway(frame.left * k), RoundHalfAway(frame.top * k), RoundHalfAway(frame.Width() * k),
                   RoundHalfAway(frame.Height() * k)};
  GpMetafile* metafile = nullptr;
  if (GdipRecordMetafileI(m_dc, Gdiplus::EmfTypeEmfPlusDual, &m_frame, Gdiplus::MetafileFrameUnitPixel, nullptr,
                          &metafile) != Gdiplus::Ok)
    return false;
  GpGraphics* g = nullptr;
  if (GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(metafile), &g) != Gdiplus::Ok) {
    GdipDisposeImage(reinterpret_cast<GpImage*>(metafile));
    return false;
  }
  if (m_metafile != nullptr) GdipDisposeImage(reinterpret_cast<GpImage*>(m_metafile));
  m_metafile = metafile;
  AdoptGraphics(g);
  GdipSetPageUnit(m_graphics, Gdiplus::UnitDisplay);
  GdipSetPageScale(m_graphics, 1.0f);
  m_pixelFactor = d > 0.001 ? d * 0.003937007874015748 : GetPixelFactor();
  return true;
}

HENHMETAFILE__* CMVEmfPlusDC2::GetMetafileHandle() {
  if (m_graphics == nullptr || m_metafile == nullptr) return nullptr;
  AdoptGraphics(nullptr);
  HENHMETAFILE emf = nullptr;
  if (GdipGetHemfFromMetafile(m_metafile, &emf) != Gdiplus::Ok) return nullptr;
  return emf;
}

int CMVEmfPlusDC2::DrawTextChar(int x, int y, int index) { return DrawTextCharLayered(x, y, index); }

HDC CMVEmfPlusDC2::GetCDC() {
  if (m_cdcDepth++ == 0 && m_graphics != nullptr && m_metafile != nullptr) {
    HDC lent = nullptr;
    if (GdipGetDC(m_graphics, &lent) == Gdiplus::Ok) {
      m_keptDC = m_dc;
      m_dc = lent;
      m_borrowedDC = true;
    }
  }
  return m_dc;
}

void CMVEmfPlusDC2::ReleaseCDC() {
  if (m_cdcDepth <= 0) return;
  if (--m_cdcDepth == 0 && m_borrowedDC) {
    GdipReleaseDC(m_graphics, m_dc);
    m_dc = m_keptDC;
    m_keptDC = nullptr;
    m_borrowedDC = false;
  }
}
