#include "core/dc/printer_dc.h"

#include <cmath>

#include "core/dc/dc_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus_gdi.h"

CMVPrinterDC::CMVPrinterDC(CIndexDecoder* tables, HDC printJob) : CMVGdiPlusDC(tables, printJob) {
  m_recording[0] = m_recording[1] = -1;
}

CMVPrinterDC::~CMVPrinterDC() = default;

void CMVPrinterDC::SetPreview(bool preview) {
  m_preview = preview;
  if (preview) m_recording[0] = m_recording[1] = 0;
}

CMVFont* CMVPrinterDC::SelectFont(CMVFont* font) {
  CMVFont* old = CMVPortDC::SelectFont(font);
  if (!m_preview) return old;
  if (m_gpFont != nullptr) GdipDeleteFont(m_gpFont);
  m_gpFont = nullptr;
  CMVDCAccess dc(*this);
  if (dc) {
    GdipCreateFontFromDC(dc.get(), &m_gpFont);
    const COLORREF text = GetTextColor(dc.get());
    if (m_textBrush != nullptr) GdipSetSolidFillColor(m_textBrush, MakeArgb(text, 0));
  }
  return old;
}

int CMVPrinterDC::DrawTextChar(int x, int y, int index) {
  if (!m_preview) return CMVGdiPlusDC::DrawTextChar(x, y, index);
  if (m_graphics == nullptr || m_textRun == nullptr || index < 0 || index >= m_textRunLength) return 0;
  GpFont* font = m_gpFont;
  GpFont* temporary = nullptr;
  if (font == nullptr) {
    CMVDCAccess dc(*this);
    if (dc && GdipCreateFontFromDC(dc.get(), &temporary) == Gdiplus::Ok) font = temporary;
  }
  const double angle = m_font ? m_font->m_angle : 0;
  GpRectF layout{REAL(x), REAL(y), 0, 0};
  GpMatrix* saved = nullptr;
  if (angle != 0 && GdipCreateMatrix(&saved) == Gdiplus::Ok) {
    GdipGetWorldTransform(m_graphics, saved);
    GdipTranslateWorldTransform(m_graphics, REAL(x), REAL(y), Gdiplus::MatrixOrderPrepend);
    GdipRotateWorldTransform(m_graphics, REAL(angle * 57.29578), Gdiplus::MatrixOrderPrepend);
    layout.X = layout.Y = 0;
  }
  GdipDrawString(m_graphics, reinterpret_cast<const WCHAR*>(m_textRun + index), 1, font, &layout, nullptr,
                 reinterpret_cast<GpBrush*>(m_textBrush));
  if (saved != nullptr) {
    GdipSetWorldTransform(m_graphics, saved);
    GdipDeleteMatrix(saved);
  }
  if (temporary != nullptr) GdipDeleteFont(temporary);
  return 1;
}

void CMVPrinterDC::TransformDeviceRect(RECT& r, bool inverse) {
  if (!m_preview || m_mapping == nullptr) return;
  const POINT a = m_mapping->PrinterToScreen(POINT{0, 0});
  const POINT b = m_mapping->PrinterToScreen(POINT{1000, 1000});
  const double sx = (b.x - a.x) * 0.001, sy = (b.y - a.y) * 0.001;
  if (sx == 0 || sy == 0) return;
  if (!inverse) {
    const int dx = static_cast<int>(std::trunc(-sx * m_previewOrigin.x));
    const int dy = static_cast<int>(std::trunc(-sy * m_previewOrigin.y));
    r = RECT{RoundHalfAway(r.left * sx) + dx, RoundHalfAway(r.top * sy) + dy, RoundHalfAway(r.right * sx) + dx,
             RoundHalfAway(r.bottom * sy) + dy};
  } else {
    const int dx = static_cast<int>(std::trunc(-m_previewOrigin.x / sx));
    const int dy = static_cast<int>(std::trunc(-m_previewOrigin.y / sy));
    r = RECT{RoundHalfAway(r.left / sx) + dx, RoundHalfAway(r.top / sy) + dy, RoundHalfAway(r.right / sx) + dx,
             RoundHalfAway(r.bottom / sy) + dy};
  }
}

double CMVPrinterDC::GetDeviceScale() const {
  if (!m_preview || m_mapping == nullptr) return 1.0;
  return m_mapping->PrinterToScreen(POINT{10000, 10000}).x * 0.0001;
}

void CMVPrinterDC::MeasurePreviewOrigin() {
  if (!m_preview || m_graphics == nullptr) return;
  m_previewOrigin = {0, 0};
  GpPath* path = nullptr;
  if (GdipCreatePath(Gdiplus::FillModeAlternate, &path) != Gdiplus::Ok) return;
  GdipAddPathRectangle(path, 0, 0, 100, 100);
  GpRegion* region = nullptr;
  GdipCreateRegionPath(path, &region);
  GdipDeletePath(path);
  if (region == nullptr) return;
  {
    mv::dc_detail::StateScope state(m_graphics);
    BOOL empty = TRUE;
    GdipIsEmptyRegion(region, m_graphics, &empty);
    HRGN device = nullptr;
    if (!empty && GdipGetRegionHRgn(region, m_graphics, &device) == Gdiplus::Ok && device != nullptr) {
      HRGN copy = CreateRectRgn(0, 0, 32767, 32767);
      CombineRgn(copy, device, nullptr, RGN_COPY);
      RECT box{};
      GetRgnBox(copy, &box);
      m_previewOrigin = {double(box.left), double(box.top)};
      DeleteObject(copy);
      DeleteObject(device);
    }
  }
  GdipDeleteRegion(region);
}
