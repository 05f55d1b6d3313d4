#include "thumbnail/fallback_picture.h"

#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kTint = 0x00E0C8A8;     // light steel blue (0x00BBGGRR)
constexpr COLORREF kOutline = 0x00806040;  // darker shade of the tint
constexpr COLORREF kText = 0x00402000;

}  // namespace

HBITMAP LoadFallbackPicture() {
  constexpr int kSide = kFallbackPictureSize;
  HBITMAP bitmap = mv::CreateTopDownDib32(kSide, kSide);
  if (bitmap == nullptr) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) {
    DeleteObject(bitmap);
    return nullptr;
  }
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HBRUSH white = CreateSolidBrush(kWhite);
  HBRUSH tint = CreateSolidBrush(kTint);
  HPEN outline = CreatePen(PS_SOLID, 2, kOutline);
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");

  RECT all{0, 0, kSide, kSide};
  FillRect(dc, &all, white);
  constexpr int kInset = 4;
  // The tinted half: the disc clipped to the left of the middle.
  SaveDC(dc);
  IntersectClipRect(dc, 0, 0, kSide / 2, kSide);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, tint);
  Ellipse(dc, kInset, kInset, kSide - kInset, kSide - kInset);
  RestoreDC(dc, -1);
  SelectObject(dc, outline);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, kInset, kInset, kSide - kInset, kSide - kInset);

  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kText);
  DrawTextW(dc, u"NO PREVIEW", -1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

  SelectObject(dc, oldFont);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
  DeleteObject(font);
  DeleteObject(outline);
  DeleteObject(tint);
  DeleteObject(white);
  return bitmap;
}
