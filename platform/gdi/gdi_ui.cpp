// Three-dimensional edges and frame controls in the classic system colours:
// the button, caption, scroll and menu parts that windows and controls paint.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"

namespace {

void Fill(HDC dc, LONG l, LONG t, LONG r, LONG b, int sysColor) {
  if (r <= l || b <= t) return;
  const RECT rc{l, t, r, b};
  FillRect(dc, &rc, GetSysColorBrush(sysColor));
}

// One ring of an edge: top and left in one colour, bottom and right in another.
void Ring(HDC dc, RECT& r, UINT flags, int topLeft, int bottomRight) {
  if (flags & BF_TOP) Fill(dc, r.left, r.top, r.right, r.top + 1, topLeft);
  if (flags & BF_LEFT) Fill(dc, r.left, r.top, r.left + 1, r.bottom, topLeft);
  if (flags & BF_BOTTOM) Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
  if (flags & BF_RIGHT) Fill(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_BOTTOM) --r.bottom;
  if (flags & BF_RIGHT) --r.right;
}

void UiLine(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Caption, scroll and menu glyphs drawn with the current pen inside r.
void Glyph(HDC dc, const RECT& r, UINT type, UINT kind, bool inactive) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int s = std::max(3, std::min(w, h) * 5 / 10);  // glyph box size
  const int x = r.left + (w - s) / 2, y = r.top + (h - s) / 2;
  if (type == DFC_CAPTION) {
    switch (kind) {
      case DFCS_CAPTIONCLOSE:
        for (int d = 0; d < 2; ++d) {
          UiLine(dc, x + d, y, x + s + d, y + s);
          UiLine(dc, x + s - 1 + d, y, x - 1 + d, y + s);
        }
        break;
      case DFCS_CAPTIONMIN:
        UiLine(dc, x, y + s - 2, x + s - 1, y + s - 2);
        UiLine(dc, x, y + s - 1, x + s - 1, y + s - 1);
        break;
      case DFCS_CAPTIONMAX: {
        const POINT box[] = {{x, y}, {x + s - 1, y}, {x + s - 1, y + s - 1}, {x, y + s - 1}, {x, y}};
        Polyline(dc, box, 5);
        UiLine(dc, x, y + 1, x + s - 1, y + 1);
        break;
      }
      case DFCS_CAPTIONRESTORE: {
        const int q = s * 2 / 3;
        const POINT back[] = {{x + s - q, y + q / 2}, {x + s - q, y}, {x + s - 1, y}, {x + s - 1, y + q - 1}, {x + q, y + q - 1}};
        Polyline(dc, back, 5);
        const POINT front[] = {{x, y + s - q}, {x + q - 1, y + s - q}, {x + q - 1, y + s - 1}, {x, y + s - 1}, {x, y + s - q}};
        Polyline(dc, front, 5);
        UiLine(dc, x, y + s - q + 1, x + q - 1, y + s - q + 1);
        break;
      }
      default: {  // help: a question mark
        Arc(dc, x + s / 4, y, x + s * 3 / 4 + 1, y + s / 2, x + s / 4, y + s / 4, x + s / 2, y + s / 2);
        UiLine(dc, x + s / 2, y + s / 2, x + s / 2, y + s * 3 / 4);
        UiLine(dc, x + s / 2, y + s - 2, x + s / 2, y + s);
        break;
      }
    }
    return;
  }
  // Scroll arrows and the combo-box arrow: a filled triangle, grey while
  // it cannot be used.
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(inactive ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  const int m = s / 2;
  POINT tri[3];
  switch (kind) {
    case 0: tri[0] = {x, y + s * 3 / 4}; tri[1] = {x + s, y + s * 3 / 4}; tri[2] = {x + m, y + s / 4}; break;  // up
    case 2: tri[0] = {x + s * 3 / 4, y}; tri[1] = {x + s * 3 / 4, y + s}; tri[2] = {x + s / 4, y + m}; break;  // left
    case 3: tri[0] = {x + s / 4, y}; tri[1] = {x + s / 4, y + s}; tri[2] = {x + s * 3 / 4, y + m}; break;  // right
    default: tri[0] = {x, y + s / 4}; tri[1] = {x + s, y + s / 4}; tri[2] = {x + m, y + s * 3 / 4}; break;  // down
  }
  Polygon(dc, tri, 3);
  SelectObject(dc, oldBrush);
}

}  // namespace

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  if (!mv::gdi::GetDC(dc) || !rect) return FALSE;
  RECT r = *rect;
  const bool soft = flags & BF_SOFT;
  int outerTL, outerBR, innerTL, innerBR;
  if (flags & BF_MONO) {
    outerTL = outerBR = COLOR_WINDOWFRAME;
    innerTL = innerBR = COLOR_WINDOW;
  } else if (flags & BF_FLAT) {
    outerTL = outerBR = COLOR_3DSHADOW;
    innerTL = innerBR = COLOR_3DFACE;
  } else {
    outerTL = (edge & BDR_SUNKENOUTER) ? COLOR_3DSHADOW : (soft ? COLOR_3DHILIGHT : COLOR_3DLIGHT);
    outerBR = (edge & BDR_SUNKENOUTER) ? COLOR_3DHILIGHT : COLOR_3DDKSHADOW;
    innerTL = (edge & BDR_SUNKENINNER) ? COLOR_3DDKSHADOW : (soft ? COLOR_3DLIGHT : COLOR_3DHILIGHT);
    innerBR = (edge & BDR_SUNKENINNER) ? COLOR_3DLIGHT : COLOR_3DSHADOW;
  }
  if (edge & BDR_OUTER) Ring(dc, r, flags, outerTL, outerBR);
  if (edge & BDR_INNER) Ring(dc, r, flags, innerTL, innerBR);
  if (flags & BF_MIDDLE) Fill(dc, r.left, r.top, r.right, r.bottom, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE);
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
  if (!mv::gdi::GetDC(dc) || !rect) return FALSE;
  const UINT kind = state & 0xFF;
  const bool pushed = state & (DFCS_PUSHED | DFCS_CHECKED);
  UINT look = BF_RECT | BF_SOFT | BF_MIDDLE;
  if (state & DFCS_FLAT) look |= BF_FLAT;
  if (state & DFCS_MONO) look |= BF_MONO;
  RECT r = *rect;
  if (type == DFC_BUTTON && (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONPUSH)) == 0) {
    // Check box: a sunken white square with a tick when checked.
    const int s = std::min<LONG>({13, r.right - r.left, r.bottom - r.top});
    RECT box{r.left, r.top + (r.bottom - r.top - s) / 2, r.left + s, r.top + (r.bottom - r.top - s) / 2 + s};
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    Fill(dc, box.left, box.top, box.right, box.bottom, (state & DFCS_INACTIVE) ? COLOR_3DFACE : COLOR_WINDOW);
    if (state & DFCS_CHECKED) {
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
      HGDIOBJ old = SelectObject(dc, pen);
      for (int d = 0; d < 3; ++d) {
        UiLine(dc, box.left + 1, box.top + 3 + d, box.left + 3, box.top + 5 + d);
        UiLine(dc, box.left + 3, box.top + 5 + d, box.right - 1, box.top + d - 1);
      }
      SelectObject(dc, old);
      DeleteObject(pen);
    }
    return TRUE;
  }
  if (type == DFC_BUTTON && (kind & DFCS_BUTTONRADIO)) {
    const int s = std::min<LONG>({12, r.right - r.left, r.bottom - r.top});
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_3DSHADOW));
    Ellipse(dc, r.left, r.top, r.left + s + 1, r.top + s + 1);
    SelectObject(dc, GetSysColorBrush((state & DFCS_INACTIVE) ? COLOR_3DFACE : COLOR_WINDOW));
    Ellipse(dc, r.left + 2, r.top + 2, r.left + s - 1, r.top + s - 1);
    if (state & DFCS_CHECKED) {
      SelectObject(dc, GetSysColorBrush(COLOR_WINDOWTEXT));
      Ellipse(dc, r.left + s / 2 - 2, r.top + s / 2 - 2, r.left + s / 2 + 3, r.top + s / 2 + 3);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    return TRUE;
  }
  if (type == DFC_BUTTON || type == DFC_CAPTION || type == DFC_SCROLL) {
    if (!(state & DFCS_TRANSPARENT)) {
      DrawEdge(dc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, look | BF_ADJUST);
    }
    if (type == DFC_BUTTON) {
      if (state & DFCS_ADJUSTRECT) *rect = r;
      return TRUE;
    }
  } else if (type != DFC_MENU) {
    return FALSE;
  }
  if (pushed && type != DFC_MENU) {  // the glyph moves with the pressed face
    r.left += 1;
    r.top += 1;
    r.right += 1;
    r.bottom += 1;
  }
  const bool inactive = state & DFCS_INACTIVE;
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  if (type == DFC_MENU) {
    // Menu check mark.
    const int x = r.left + (r.right - r.left) / 2 - 3, y = r.top + (r.bottom - r.top) / 2 - 1;
    for (int d = 0; d < 3; ++d) {
      UiLine(dc, x, y + d, x + 2, y + 2 + d);
      UiLine(dc, x + 2, y + 2 + d, x + 7, y - 3 + d);
    }
  } else {
    Glyph(dc, r, type, kind, inactive);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
  return TRUE;
}
