// The header control: a row of column buttons with text, an image-list
// image and a bitmap each. Dragging a divider resizes a column
// (HDN_BEGINTRACK, HDN_TRACK, HDN_ENDTRACK, then HDN_ITEMCHANGING /
// HDN_ITEMCHANGED, each of the vetoable ones able to stop it); clicking a
// button of an HDS_BUTTONS header reports HDN_ITEMCLICK.
#include <algorithm>
#include <vector>

#include "platform/controls/common_controls_internal.h"

namespace mv::controls_detail {
namespace {

constexpr int kDividerSlop = 3;  // pixels either side of a divider that grab it
constexpr int kPad = 6;          // text inset from a button's sides

struct HeaderItem {
  int width = 0;
  std::u16string text;
  bool callbackText = false;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM lParam = 0;
  HBITMAP bitmap = nullptr;
  int image = -1;
};

struct HeaderState {
  std::vector<HeaderItem> items;
  HIMAGELIST images = nullptr;
  HFONT font = nullptr;
  int tracking = -1;   // item whose divider is dragged
  int trackStartX = 0;
  int trackStartWidth = 0;
  int pressed = -1;    // button held down
  bool pressedIn = false;
};

int Count(const HeaderState* s) { return static_cast<int>(s->items.size()); }

RECT ItemRect(HWND hwnd, const HeaderState* s, int index) {
  RECT client;
  GetClientRect(hwnd, &client);
  int x = 0;
  for (int i = 0; i < index; ++i) x += s->items[static_cast<std::size_t>(i)].width;
  return RECT{x, 0, x + s->items[static_cast<std::size_t>(index)].width, client.bottom};
}

// The item whose right divider is at x, or -1. Zero-width items further
// right win, so a collapsed column can be pulled open again.
int DividerAt(HWND hwnd, const HeaderState* s, int x) {
  int found = -1;
  for (int i = 0; i < Count(s); ++i) {
    const RECT r = ItemRect(hwnd, s, i);
    if (x >= r.right - kDividerSlop && x <= r.right + kDividerSlop) found = i;
  }
  return found;
}

int ItemAt(HWND hwnd, const HeaderState* s, POINT p) {
  for (int i = 0; i < Count(s); ++i) {
    const RECT r = ItemRect(hwnd, s, i);
    if (PtInRect(&r, p)) return i;
  }
  return -1;
}

void FillItem(const HeaderItem& item, HDITEMW* out) {
  const UINT mask = out->mask;
  if (mask & HDI_WIDTH) out->cxy = item.width;
  if (mask & HDI_FORMAT) out->fmt = item.fmt;
  if (mask & HDI_LPARAM) out->lParam = item.lParam;
  if (mask & HDI_BITMAP) out->hbm = item.bitmap;
  if (mask & HDI_IMAGE) out->iImage = item.image;
  if (mask & HDI_ORDER) out->iOrder = 0;
  if (mask & HDI_TEXT) {
    if (item.callbackText) out->pszText = LPSTR_TEXTCALLBACKW;
    else CopyText(item.text, out->pszText, out->cchTextMax);
  }
}

void Apply(HeaderItem* item, const HDITEMW& in) {
  if (in.mask & HDI_WIDTH) item->width = std::max(0, in.cxy);
  if (in.mask & HDI_FORMAT) item->fmt = in.fmt;
  if (in.mask & HDI_LPARAM) item->lParam = in.lParam;
  if (in.mask & HDI_BITMAP) item->bitmap = in.hbm;
  if (in.mask & HDI_IMAGE) item->image = in.iImage;
  if (in.mask & HDI_TEXT) {
    item->callbackText = in.pszText == LPSTR_TEXTCALLBACKW;
    item->text = TextFrom(in.pszText);
  }
}

LRESULT Notify(HWND hwnd, UINT code, int item, int button, HDITEMW* data) {
  NMHEADERW nm{};
  nm.iItem = item;
  nm.iButton = button;
  nm.pitem = data;
  return SendNotify(hwnd, code, &nm.hdr);
}

// Changes an item through HDN_ITEMCHANGING / HDN_ITEMCHANGED; false when
// the parent vetoed.
bool Change(HWND hwnd, HeaderState* s, int index, const HDITEMW& in) {
  HDITEMW data = in;
  if (Notify(hwnd, HDN_ITEMCHANGINGW, index, 0, &data)) return false;
  if (index >= Count(s)) return false;  // the parent removed it meanwhile
  Apply(&s->items[static_cast<std::size_t>(index)], in);
  InvalidateRect(hwnd, nullptr, TRUE);
  data = in;
  Notify(hwnd, HDN_ITEMCHANGEDW, index, 0, &data);
  return true;
}

void DrawBitmap(HDC dc, HBITMAP bmp, int x, int y) {
  BITMAP bm{};
  if (!GetObjectW(bmp, sizeof bm, &bm)) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

void PaintItem(HWND hwnd, HeaderState* s, HDC dc, int index) {
  const HeaderItem& item = s->items[static_cast<std::size_t>(index)];
  RECT r = ItemRect(hwnd, s, index);
  const bool pressed = s->pressed == index && s->pressedIn;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (item.fmt & HDF_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_HEADER;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = pressed ? ODS_SELECTED : 0;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = static_cast<ULONG_PTR>(item.lParam);
    if (HWND parent = NotifyTarget(hwnd)) SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  } else {
    RECT inner = r;
    InflateRect(&inner, -kPad, 0);
    if (pressed) OffsetRect(&inner, 1, 1);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    if ((item.fmt & HDF_IMAGE) && s->images && item.image >= 0) {
      int cx = 0, cy = 0;
      ImageList_GetIconSize(s->images, &cx, &cy);
      ImageList_Draw(s->images, item.image, dc, inner.left, (inner.top + inner.bottom - cy) / 2, ILD_TRANSPARENT);
      inner.left += cx + kPad / 2;
    }
    BITMAP bm{};
    const bool hasBitmap = (item.fmt & HDF_BITMAP) && item.bitmap && GetObjectW(item.bitmap, sizeof bm, &bm);
    const bool hasText = (item.fmt & HDF_STRING) && !item.text.empty();
    if (hasBitmap) {
      const int y = (inner.top + inner.bottom - bm.bmHeight) / 2;
      int x = inner.left;
      if (!hasText && (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) x = (inner.left + inner.right - bm.bmWidth) / 2;
      else if ((item.fmt & HDF_BITMAP_ON_RIGHT) || (!hasText && (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT))
        x = inner.right - bm.bmWidth;
      DrawBitmap(dc, item.bitmap, x, y);
      if (item.fmt & HDF_BITMAP_ON_RIGHT) inner.right -= bm.bmWidth + kPad / 2;
      else inner.left += bm.bmWidth + kPad / 2;
    }
    if (hasText) {
      HGDIOBJ oldFont = SelectObject(dc, EffectiveFont(s->font));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      UINT align = DT_LEFT;
      if ((item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) align = DT_CENTER;
      if ((item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) align = DT_RIGHT;
      DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &inner,
                align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
      SelectObject(dc, oldFont);
    }
    RestoreDC(dc, saved);
  }
  DrawEdge(dc, &r, pressed ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT | (pressed ? BF_FLAT : 0));
}

void Paint(HWND hwnd, HeaderState* s, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  int right = 0;
  for (int i = 0; i < Count(s); ++i) {
    PaintItem(hwnd, s, dc, i);
    right = ItemRect(hwnd, s, i).right;
  }
  if (right < client.right) {
    RECT rest{right, 0, client.right, client.bottom};
    DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT);
  }
}

int HeaderHeight(const HeaderState* s) {
  MeasureDc m(s->font);
  return m.LineHeight() + 6;
}

void EndTrack(HWND hwnd, HeaderState* s, int x, bool apply) {
  const int index = s->tracking;
  s->tracking = -1;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (index < 0 || index >= Count(s)) return;
  HDITEMW data{};
  data.mask = HDI_WIDTH;
  data.cxy = std::max(0, s->trackStartWidth + x - s->trackStartX);
  Notify(hwnd, HDN_ENDTRACKW, index, 0, &data);
  if (!apply) {
    if (StyleOf(hwnd) & HDS_FULLDRAG) {
      HDITEMW back{};
      back.mask = HDI_WIDTH;
      back.cxy = s->trackStartWidth;
      Change(hwnd, s, index, back);
    }
    return;
  }
  Change(hwnd, s, index, data);
}

LRESULT HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HeaderState* s = StateOf<HeaderState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      AttachState(hwnd, std::make_unique<HeaderState>());
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      DetachState<HeaderState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case HDM_GETITEMCOUNT: return Count(s);
    case HDM_INSERTITEMW: {
      const auto* in = reinterpret_cast<const HDITEMW*>(lParam);
      if (!in) return -1;
      const int index = std::clamp(static_cast<int>(wParam), 0, Count(s));
      HeaderItem item;
      Apply(&item, *in);
      s->items.insert(s->items.begin() + index, std::move(item));
      InvalidateRect(hwnd, nullptr, TRUE);
      return index;
    }
    case HDM_DELETEITEM: {
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= Count(s)) return FALSE;
      s->items.erase(s->items.begin() + index);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case HDM_GETITEMW: {
      const int index = static_cast<int>(wParam);
      auto* out = reinterpret_cast<HDITEMW*>(lParam);
      if (!out || index < 0 || index >= Count(s)) return FALSE;
      FillItem(s->items[static_cast<std::size_t>(index)], out);
      return TRUE;
    }
    case HDM_SETITEMW: {
      const int index = static_cast<int>(wParam);
      const auto* in = reinterpret_cast<const HDITEMW*>(lParam);
      if (!in || index < 0 || index >= Count(s)) return FALSE;
      return Change(hwnd, s, index, *in) ? TRUE : FALSE;
    }
    case HDM_GETITEMRECT: {
      const int index = static_cast<int>(wParam);
      if (!lParam || index < 0 || index >= Count(s)) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, s, index);
      return TRUE;
    }
    case HDM_HITTEST: {
      auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
      if (!info) return -1;
      RECT client;
      GetClientRect(hwnd, &client);
      info->iItem = -1;
      info->flags = 0;
      if (info->pt.y < 0) info->flags |= HHT_ABOVE;
      if (info->pt.y >= client.bottom) info->flags |= HHT_BELOW;
      if (info->pt.x < 0) info->flags |= HHT_TOLEFT;
      if (info->pt.x >= client.right) info->flags |= HHT_TORIGHT;
      if (info->flags) return -1;
      const int divider = DividerAt(hwnd, s, info->pt.x);
      if (divider >= 0) {
        info->iItem = divider;
        info->flags = HHT_ONDIVIDER;
        return divider;
      }
      info->iItem = ItemAt(hwnd, s, info->pt);
      info->flags = info->iItem >= 0 ? HHT_ONHEADER : HHT_NOWHERE;
      return info->iItem;
    }
    case HDM_LAYOUT: {
      auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
      if (!layout || !layout->prc || !layout->pwpos) return FALSE;
      RECT* r = layout->prc;
      const int h = (StyleOf(hwnd) & HDS_HIDDEN) ? 0 : HeaderHeight(s);
      *layout->pwpos = WINDOWPOS{hwnd, nullptr, r->left, r->top, r->right - r->left, h, SWP_NOZORDER | SWP_NOACTIVATE};
      r->top += h;
      return TRUE;
    }
    case HDM_SETIMAGELIST: {
      HIMAGELIST old = s->images;
      s->images = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST: return reinterpret_cast<LRESULT>(s->images);
    case WM_SETCURSOR: {
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(hwnd, &p);
      if (s->tracking >= 0 || DividerAt(hwnd, s, p.x) >= 0) {
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_SIZEWE)));
        return TRUE;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_LBUTTONDOWN: {
      const POINT p = PointFrom(lParam);
      const int divider = DividerAt(hwnd, s, p.x);
      if (divider >= 0) {
        HDITEMW data{};
        data.mask = HDI_WIDTH;
        data.cxy = s->items[static_cast<std::size_t>(divider)].width;
        if (Notify(hwnd, HDN_BEGINTRACKW, divider, 0, &data)) return 0;
        if (divider >= Count(s)) return 0;
        s->tracking = divider;
        s->trackStartX = p.x;
        s->trackStartWidth = s->items[static_cast<std::size_t>(divider)].width;
        SetCapture(hwnd);
        return 0;
      }
      const int item = ItemAt(hwnd, s, p);
      if (item >= 0 && (StyleOf(hwnd) & HDS_BUTTONS)) {
        s->pressed = item;
        s->pressedIn = true;
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      const POINT p = PointFrom(lParam);
      if (s->tracking >= 0) {
        HDITEMW data{};
        data.mask = HDI_WIDTH;
        data.cxy = std::max(0, s->trackStartWidth + p.x - s->trackStartX);
        if (Notify(hwnd, HDN_TRACKW, s->tracking, 0, &data)) {
          EndTrack(hwnd, s, p.x, true);
          return 0;
        }
        if (s->tracking >= 0 && (StyleOf(hwnd) & HDS_FULLDRAG)) Change(hwnd, s, s->tracking, data);
      } else if (s->pressed >= 0) {
        const RECT r = ItemRect(hwnd, s, s->pressed);
        const bool in = PtInRect(&r, p) != FALSE;
        if (in != s->pressedIn) {
          s->pressedIn = in;
          InvalidateRect(hwnd, nullptr, TRUE);
        }
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      const POINT p = PointFrom(lParam);
      if (s->tracking >= 0) {
        EndTrack(hwnd, s, p.x, true);
      } else if (s->pressed >= 0) {
        const int item = s->pressed;
        const bool in = s->pressedIn;
        s->pressed = -1;
        s->pressedIn = false;
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, TRUE);
        if (in) Notify(hwnd, HDN_ITEMCLICKW, item, 0, nullptr);
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      const POINT p = PointFrom(lParam);
      const int divider = DividerAt(hwnd, s, p.x);
      if (divider >= 0) Notify(hwnd, HDN_DIVIDERDBLCLICKW, divider, 0, nullptr);
      else if (const int item = ItemAt(hwnd, s, p); item >= 0) Notify(hwnd, HDN_ITEMDBLCLICKW, item, 0, nullptr);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE && s->tracking >= 0) {
        EndTrack(hwnd, s, s->trackStartX, false);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) {
        if (s->tracking >= 0) EndTrack(hwnd, s, s->trackStartX, false);
        if (s->pressed >= 0) {
          s->pressed = -1;
          InvalidateRect(hwnd, nullptr, TRUE);
        }
      }
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, s, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterHeaderClass() { RegisterControlClass(WC_HEADER, HeaderProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace mv::controls_detail
