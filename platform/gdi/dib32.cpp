#include "platform/gdi/dib32.h"

#include "platform/gdi/emf.h"

BITMAPINFO mv::TopDownBitmapInfo32(int width, int height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

HBITMAP mv::CreateTopDownDib32(int width, int height, void** bits) {
  const BITMAPINFO bi = TopDownBitmapInfo32(width, height);
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bits) *bits = pixels;
  return bitmap;
}

HBITMAP mv::DrawMetafileOnDib32(HENHMETAFILE emf, int width, int height, const RECT& target, COLORREF background) {
  HBITMAP bitmap = CreateTopDownDib32(width, height);
  if (bitmap == nullptr) return nullptr;
  HDC dc = ::CreateCompatibleDC(nullptr);
  if (dc == nullptr) {
    ::DeleteObject(bitmap);
    return nullptr;
  }
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  const RECT all{0, 0, width, height};
  HBRUSH brush = ::CreateSolidBrush(background);
  ::FillRect(dc, &all, brush);
  ::DeleteObject(brush);
  ::PlayEnhMetaFile(dc, emf, &target);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return bitmap;
}
