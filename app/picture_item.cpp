#include "app/picture_item.h"

namespace mv {

void DrawPictureItem(const DRAWITEMSTRUCT& item, HBITMAP picture, COLORREF background) {
  BITMAP bm{};
  if (!picture || !GetObject(picture, sizeof bm, &bm)) {
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(item.hDC, &item.rcItem, brush);
    DeleteObject(brush);
    return;
  }
  HDC source = CreateCompatibleDC(item.hDC);
  HGDIOBJ old = SelectObject(source, picture);
  BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace mv
