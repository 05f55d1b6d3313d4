#include "dialogs/preview_control.h"

#include "core/geometry.h"
#include "platform/afx/afx_dc.h"

namespace {
constexpr int kCheckerCell = 8;  // pixels of one checkerboard square
constexpr ARGB kCheckerLight = 0x40FFFFFF, kCheckerDark = 0x40808080;
}  // namespace

BEGIN_MESSAGE_MAP(CPreviewControl, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CPreviewControl::~CPreviewControl() {
  if (m_bitmap) DeleteObject(m_bitmap);
  if (m_image) GdipDisposeImage(m_image);
}

void CPreviewControl::Repaint() {
  if (!GetSafeHwnd()) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void CPreviewControl::SetBitmap(HBITMAP bitmap, bool deletePrevious) {
  if (deletePrevious && m_bitmap && m_bitmap != bitmap) DeleteObject(m_bitmap);
  if (m_image) GdipDisposeImage(m_image);
  m_image = nullptr;
  m_bitmap = bitmap;
  Repaint();
}

void CPreviewControl::SetImage(GpImage* image, bool deletePrevious) {
  if (m_bitmap) DeleteObject(m_bitmap);
  m_bitmap = nullptr;
  if (deletePrevious && m_image && m_image != image) GdipDisposeImage(m_image);
  m_image = image;
  Repaint();
}

RECT CPreviewControl::GetPictureRect() const {
  RECT r{};
  GetClientRect(&r);
  InflateRect(&r, -2, -2);
  return r;
}

RECT CPreviewControl::PictureDestination(int width, int height) const {
  const RECT target = GetPictureRect();
  const int targetWidth = target.right - target.left, targetHeight = target.bottom - target.top;
  if (width > targetWidth || height > targetHeight) {
    MVIRect fitted;
    FitRectCentered(fitted, MVIRect{0, 0, width, height}, MVIRect{target.left, target.top, target.right, target.bottom});
    return RECT{fitted.left, fitted.top, fitted.right, fitted.bottom};
  }
  const int x = target.left + (targetWidth - width) / 2, y = target.top + (targetHeight - height) / 2;
  return RECT{x, y, x + width, y + height};
}

void CPreviewControl::OnPaint() {
  if (!m_bitmap && !m_image) {
    Default();
    return;
  }
  CPaintDC paint(this);
  const HDC dc = paint.GetSafeHdc();
  RECT client{};
  GetClientRect(&client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (m_bitmap) {
    BITMAP info{};
    GetObjectW(m_bitmap, sizeof info, &info);
    const RECT dest = PictureDestination(info.bmWidth, info.bmHeight);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, m_bitmap);
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source, 0, 0, info.bmWidth,
               info.bmHeight, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
    SelectObject(source, old);
    DeleteDC(source);
    return;
  }
  UINT width = 0, height = 0;
  GdipGetImageWidth(m_image, &width);
  GdipGetImageHeight(m_image, &height);
  const RECT dest = PictureDestination(static_cast<int>(width), static_cast<int>(height));
  GpGraphics* graphics = nullptr;
  if (GdipCreateFromHDC(dc, &graphics) != Gdiplus::Ok) return;
  // Checkerboard under the picture, so that its transparent parts show.
  GpSolidFill* light = nullptr;
  GpSolidFill* dark = nullptr;
  GdipCreateSolidFill(kCheckerLight, &light);
  GdipCreateSolidFill(kCheckerDark, &dark);
  for (int y = dest.top; y < dest.bottom; y += kCheckerCell) {
    for (int x = dest.left; x < dest.right; x += kCheckerCell) {
      const bool even = (((x - dest.left) / kCheckerCell) + ((y - dest.top) / kCheckerCell)) % 2 == 0;
      GdipFillRectangleI(graphics, even ? reinterpret_cast<GpBrush*>(light) : reinterpret_cast<GpBrush*>(dark), x, y,
                         std::min<int>(kCheckerCell, dest.right - x), std::min<int>(kCheckerCell, dest.bottom - y));
    }
  }
  GdipDeleteBrush(reinterpret_cast<GpBrush*>(light));
  GdipDeleteBrush(reinterpret_cast<GpBrush*>(dark));
  GdipDrawImageRectRect(graphics, m_image, static_cast<REAL>(dest.left), static_cast<REAL>(dest.top),
                        static_cast<REAL>(dest.right - dest.left), static_cast<REAL>(dest.bottom - dest.top), 0, 0,
                        static_cast<REAL>(width), static_cast<REAL>(height), Gdiplus::UnitPixel, nullptr, nullptr,
                        nullptr);
  GdipDeleteGraphics(graphics);
}
