#include "dialogs/push_color_button.h"

namespace {

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// Right and bottom in `first`, left and top in `second`.
void DrawRaisedEdge(HDC dc, const RECT& r, COLORREF first, COLORREF second) {
  HPEN firstPen = CreatePen(PS_SOLID, 1, first);
  HPEN secondPen = CreatePen(PS_SOLID, 1, second);
  HGDIOBJ old = SelectObject(dc, firstPen);
  MoveToEx(dc, r.right - 1, r.top, nullptr);
  LineTo(dc, r.right - 1, r.bottom - 1);
  LineTo(dc, r.left - 1, r.bottom - 1);
  SelectObject(dc, secondPen);
  MoveToEx(dc, r.left, r.bottom - 2, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right - 1, r.top);
  SelectObject(dc, old);
  DeleteObject(firstPen);
  DeleteObject(secondPen);
}

void DrawColorButtonFace(HDC dc, RECT r, bool focused) {
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
  FrameRect(dc, &r, face);
  InflateRect(&r, -1, -1);
  if (focused) {
    FrameRect(dc, &r, frame);
    InflateRect(&r, 1, 1);
  }
  FrameRect(dc, &r, face);
  // The frame colour's four sides leave the corners open.
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
  HGDIOBJ old = SelectObject(dc, pen);
  Line(dc, r.left + 1, r.top, r.right - 1, r.top);
  Line(dc, r.left + 1, r.bottom - 1, r.right - 1, r.bottom - 1);
  Line(dc, r.left, r.top + 1, r.left, r.bottom - 1);
  Line(dc, r.right - 1, r.top + 1, r.right - 1, r.bottom - 1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

void CPushColorButton::DrawItem(const DRAWITEMSTRUCT& item) {
  const HDC dc = item.hDC;
  const bool focused = (item.itemState & ODS_FOCUS) != 0;
  if (item.itemAction & ODA_DRAWENTIRE) {
    RECT r = item.rcItem;
    InflateRect(&r, -2, -2);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    DrawRaisedEdge(dc, r, shadow, highlight);
    InflateRect(&r, -1, -1);
    DrawRaisedEdge(dc, r, shadow, highlight);
    InflateRect(&r, -1, -1);
    HBRUSH brush = CreateSolidBrush(m_color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    DrawColorButtonFace(dc, item.rcItem, focused);
    return;
  }
  if (item.itemAction & ODA_FOCUS) DrawColorButtonFace(dc, item.rcItem, focused);
}

BOOL CPushColorButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    if (result) *result = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}
