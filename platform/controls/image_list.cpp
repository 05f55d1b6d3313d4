// Image lists: equal-sized images with optional transparency masks, drawn
// through the drawing layer; icons made of an image and a mask; and the one
// drag image of the program, shown in a small top-most popup that carries
// what lies under it so the image's transparent parts stay see-through.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/controls/common_controls_internal.h"
#include "platform/gdi/dib32.h"

// One image: pixels as 0x00RRGGBB (the 32-bit DIB layout) and, for masked
// lists, whether each pixel is transparent.
struct ImageCell {
  std::vector<std::uint32_t> px;
  std::vector<std::uint8_t> clear;
};

struct IMAGELIST {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  int grow = 1;
  COLORREF bk = CLR_NONE;
  std::vector<ImageCell> images;
  bool Masked() const { return (flags & ILC_MASK) != 0; }
};

namespace {


// Image lists may be filled by a worker thread under the caller's own lock
// while the interface thread draws; one lock keeps the table consistent.
std::recursive_mutex& Lock() {
  static std::recursive_mutex m;
  return m;
}
// Handles are numbers handed out once, never addresses: a destroyed list's
// handle stays unknown even when its memory is reused.
std::map<std::uintptr_t, std::unique_ptr<IMAGELIST>>& Lists() {
  static std::map<std::uintptr_t, std::unique_ptr<IMAGELIST>> lists;
  return lists;
}
std::uintptr_t& NextList() {
  static std::uintptr_t next = 0x494C0000u;
  return next;
}
IMAGELIST* Live(HIMAGELIST list) {
  auto& all = Lists();
  const auto it = all.find(reinterpret_cast<std::uintptr_t>(list));
  return it == all.end() ? nullptr : it->second.get();
}
HIMAGELIST Register(std::unique_ptr<IMAGELIST> list) {
  NextList() += 16;
  Lists()[NextList()] = std::move(list);
  return reinterpret_cast<HIMAGELIST>(NextList());
}

struct IconData {
  int w = 0;
  int h = 0;
  BOOL fIcon = TRUE;
  DWORD hotX = 0;
  DWORD hotY = 0;
  ImageCell cell;
};
std::map<HICON, IconData>& Icons() {
  static std::map<HICON, IconData> icons;
  return icons;
}
// Above every handle LoadIcon / LoadCursor hand out (resource ids shifted by 4).
std::uintptr_t& NextIcon() {
  static std::uintptr_t next = 0x7F0000000000u;
  return next;
}

// The pixels of a bitmap as 0x00RRGGBB, top row first; false for a bad handle.
bool ReadBitmap(HBITMAP bmp, int* w, int* h, std::vector<std::uint32_t>* px) {
  BITMAP bm{};
  if (!bmp || !GetObjectW(bmp, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  *w = bm.bmWidth;
  *h = bm.bmHeight;
  px->assign(static_cast<std::size_t>(*w) * static_cast<std::size_t>(*h), 0);
  BITMAPINFO bi = mv::TopDownBitmapInfo32(*w, *h);
  HDC dc = CreateCompatibleDC(nullptr);
  const int lines = GetDIBits(dc, bmp, 0, static_cast<UINT>(*h), px->data(), &bi, DIB_RGB_COLORS);
  DeleteDC(dc);
  for (auto& v : *px) v &= 0xFFFFFF;
  return lines > 0;
}

constexpr std::uint32_t ToPixel(COLORREF c) {
  return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

// Cuts image `k` of a strip read from a bitmap.
ImageCell Cut(const IMAGELIST* l, const std::vector<std::uint32_t>& strip, int stripWidth, int stripHeight,
              int k, const std::vector<std::uint32_t>* mask, const COLORREF* maskColor) {
  ImageCell c;
  c.px.assign(static_cast<std::size_t>(l->cx * l->cy), 0);
  if (l->Masked()) c.clear.assign(c.px.size(), 0);
  for (int y = 0; y < l->cy && y < stripHeight; ++y)
    for (int x = 0; x < l->cx; ++x) {
      const int sx = k * l->cx + x;
      if (sx >= stripWidth) continue;
      const std::size_t si = static_cast<std::size_t>(y) * static_cast<std::size_t>(stripWidth) + static_cast<std::size_t>(sx);
      const std::size_t di = static_cast<std::size_t>(y * l->cx + x);
      c.px[di] = strip[si];
      bool clear = false;
      if (maskColor) clear = strip[si] == ToPixel(*maskColor);
      else if (mask && si < mask->size()) clear = (*mask)[si] != 0;
      if (l->Masked()) c.clear[di] = clear ? 1 : 0;
      if (clear && l->Masked()) c.px[di] = 0;  // transparent pixels are black in the image
    }
  return c;
}

// Reads image and mask bitmaps into cells; an empty result on failure.
std::vector<ImageCell> CellsFrom(const IMAGELIST* l, HBITMAP image, HBITMAP mask, const COLORREF* maskColor) {
  int w = 0, h = 0;
  std::vector<std::uint32_t> strip;
  if (!ReadBitmap(image, &w, &h, &strip) || w < l->cx) return {};
  std::vector<std::uint32_t> maskPx;
  std::vector<std::uint32_t>* maskPtr = nullptr;
  int mw = 0, mh = 0;
  if (mask && !maskColor && ReadBitmap(mask, &mw, &mh, &maskPx) && mw == w) maskPtr = &maskPx;
  std::vector<ImageCell> out;
  for (int k = 0; k < w / l->cx; ++k) out.push_back(Cut(l, strip, w, h, k, maskPtr, maskColor));
  return out;
}

COLORREF Blend(std::uint32_t px, COLORREF with, int percent) {
  const int r = static_cast<int>((px >> 16) & 0xFF), g = static_cast<int>((px >> 8) & 0xFF), b = static_cast<int>(px & 0xFF);
  auto mix = [&](int a, int c) { return (a * (100 - percent) + c * percent) / 100; };
  return RGB(mix(r, GetRValue(with)), mix(g, GetGValue(with)), mix(b, GetBValue(with)));
}

// Draws one cell at (x, y) scaled to (w, h).
void DrawCell(HDC dc, const ImageCell& cell, int cx, int cy, int x, int y, int w, int h, bool masked,
              COLORREF bk, UINT style, COLORREF fg) {
  const BITMAPINFO bi = mv::TopDownBitmapInfo32(cx, cy);
  std::vector<std::uint32_t> img = cell.px;
  const int blend = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
  if (blend) {
    const COLORREF with = (fg == CLR_DEFAULT || fg == CLR_NONE) ? GetSysColor(COLOR_HIGHLIGHT) : fg;
    for (std::size_t i = 0; i < img.size(); ++i)
      if (!masked || !cell.clear[i]) img[i] = ToPixel(Blend(img[i], with, blend));
  }
  if (style & ILD_MASK) {
    std::vector<std::uint32_t> m(img.size(), 0);
    if (masked)
      for (std::size_t i = 0; i < m.size(); ++i) m[i] = cell.clear[i] ? 0xFFFFFFu : 0u;
    StretchDIBits(dc, x, y, w, h, 0, 0, cx, cy, m.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
    return;
  }
  const bool transparent = masked && (bk == CLR_NONE || (style & ILD_TRANSPARENT));
  if (!masked || !transparent) {
    if (masked)
      for (std::size_t i = 0; i < img.size(); ++i)
        if (cell.clear[i]) img[i] = ToPixel(bk);
    StretchDIBits(dc, x, y, w, h, 0, 0, cx, cy, img.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
    return;
  }
  std::vector<std::uint32_t> m(img.size());
  for (std::size_t i = 0; i < m.size(); ++i) {
    m[i] = cell.clear[i] ? 0xFFFFFFu : 0u;
    if (cell.clear[i]) img[i] = 0;
  }
  StretchDIBits(dc, x, y, w, h, 0, 0, cx, cy, m.data(), &bi, DIB_RGB_COLORS, SRCAND);
  StretchDIBits(dc, x, y, w, h, 0, 0, cx, cy, img.data(), &bi, DIB_RGB_COLORS, SRCPAINT);
}

HBITMAP BitmapOf(const std::vector<std::uint32_t>& px, int w, int h) {
  const BITMAPINFO bi = mv::TopDownBitmapInfo32(w, h);
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bmp && bits) std::copy(px.begin(), px.end(), static_cast<std::uint32_t*>(bits));
  return bmp;
}

// ---- the drag image ----
struct DragState {
  HIMAGELIST handle = nullptr;  // a list of its own holding the one image
  POINT hot{};
  POINT pos{};           // relative to the lock window's top-left corner (screen without one)
  HWND lock = nullptr;
  bool entered = false;
  bool shown = false;
  HWND popup = nullptr;
  HBITMAP under = nullptr;  // the screen under the popup, read while it was hidden
};
DragState& Drag() {
  static DragState d;
  return d;
}
IMAGELIST* DragList(const DragState& d) { return Live(d.handle); }
constexpr const char16_t* kDragClass = u"mv.DragImage";

LRESULT DragProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST: return HTTRANSPARENT;  // the pointer reaches what lies beneath
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      DragState& d = Drag();
      std::lock_guard<std::recursive_mutex> guard(Lock());
      const IMAGELIST* image = DragList(d);
      if (image && !image->images.empty()) {
        if (d.under) {
          HDC mem = CreateCompatibleDC(dc);
          HGDIOBJ old = SelectObject(mem, d.under);
          BitBlt(dc, 0, 0, image->cx, image->cy, mem, 0, 0, SRCCOPY);
          SelectObject(mem, old);
          DeleteDC(mem);
        }
        DrawCell(dc, image->images[0], image->cx, image->cy, 0, 0, image->cx, image->cy, image->Masked(), CLR_NONE,
                 ILD_TRANSPARENT, CLR_NONE);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

POINT LockOrigin(HWND lock) {
  RECT r{};
  if (lock && GetWindowRect(lock, &r)) return POINT{r.left, r.top};
  return POINT{0, 0};
}

void HidePopup(DragState& d) {
  if (d.popup && IsWindow(d.popup) && IsWindowVisible(d.popup))
    SetWindowPos(d.popup, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Places the popup at the image's present position, reading what lies
// under it first.
void ShowPopup(DragState& d) {
  const IMAGELIST* image = DragList(d);
  if (!image) return;
  HidePopup(d);
  const POINT o = LockOrigin(d.lock);
  const int x = o.x + d.pos.x - d.hot.x, y = o.y + d.pos.y - d.hot.y;
  const int w = image->cx, h = image->cy;
  if (d.under) DeleteObject(d.under);
  d.under = nullptr;
  if (HDC screen = GetDC(nullptr)) {
    HDC mem = CreateCompatibleDC(screen);
    d.under = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(mem, d.under);
    BitBlt(mem, 0, 0, w, h, screen, x, y, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
  }
  if (!d.popup || !IsWindow(d.popup)) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (!GetClassInfoExW(nullptr, kDragClass, &existing)) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = DragProc;
      wc.lpszClassName = kDragClass;
      RegisterClassExW(&wc);
    }
    d.popup = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kDragClass, u"", WS_POPUP,
                              x, y, w, h, nullptr, nullptr, nullptr, nullptr);
  }
  if (!d.popup) return;
  SetWindowPos(d.popup, HWND_TOPMOST, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  InvalidateRect(d.popup, nullptr, FALSE);
  UpdateWindow(d.popup);
}

void Refresh(DragState& d) {
  if (d.entered && d.shown) ShowPopup(d);
  else HidePopup(d);
}

}  // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info || !info->hbmColor) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST shape;
  BITMAP bm{};
  if (!GetObjectW(info->hbmColor, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
  shape.cx = bm.bmWidth;
  shape.cy = bm.bmHeight;
  shape.flags = ILC_MASK;
  std::vector<ImageCell> cells = CellsFrom(&shape, info->hbmColor, info->hbmMask, nullptr);
  if (cells.empty()) return nullptr;
  IconData data{shape.cx, shape.cy, info->fIcon, info->xHotspot, info->yHotspot, std::move(cells[0])};
  NextIcon() += 16;
  HICON icon = reinterpret_cast<HICON>(NextIcon());
  Icons()[icon] = std::move(data);
  return icon;
}

BOOL GetIconInfo(HICON icon, ICONINFO* out) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  auto it = Icons().find(icon);
  if (it == Icons().end() || !out) return FALSE;
  const IconData& d = it->second;
  std::vector<std::uint32_t> mask(d.cell.clear.size());
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = d.cell.clear[i] ? 0xFFFFFFu : 0u;
  out->fIcon = d.fIcon;
  out->xHotspot = d.hotX;
  out->yHotspot = d.hotY;
  out->hbmColor = BitmapOf(d.cell.px, d.w, d.h);
  out->hbmMask = BitmapOf(mask, d.w, d.h);
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return Icons().erase(icon) ? TRUE : FALSE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  auto it = Icons().find(icon);
  if (it == Icons().end() || !dc) return FALSE;
  const IconData& d = it->second;
  const int w = width > 0 ? width : d.w, h = height > 0 ? height : d.h;
  const UINT style = (flags & DI_IMAGE) == 0 ? ILD_MASK : (flags & DI_MASK) ? ILD_TRANSPARENT : ILD_NORMAL;
  DrawCell(dc, d.cell, d.w, d.h, x, y, w, h, true, (flags & DI_MASK) ? CLR_NONE : RGB(0, 0, 0), style, CLR_NONE);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (cx <= 0 || cy <= 0 || initial < 0) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  auto list = std::make_unique<IMAGELIST>();
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  list->grow = std::max(1, grow);
  list->images.reserve(static_cast<std::size_t>(initial));
  return Register(std::move(list));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return Lists().erase(reinterpret_cast<std::uintptr_t>(list)) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST* l = Live(list);
  return l ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST* l = Live(list);
  if (!l) return FALSE;
  ImageCell blank;
  blank.px.assign(static_cast<std::size_t>(l->cx * l->cy), 0);
  if (l->Masked()) blank.clear.assign(blank.px.size(), 1);
  l->images.resize(count, blank);
  return TRUE;
}

namespace {
int Append(IMAGELIST* l, std::vector<ImageCell> cells) {
  if (cells.empty()) return -1;
  const int first = static_cast<int>(l->images.size());
  for (auto& c : cells) l->images.push_back(std::move(c));
  return first;
}
}  // namespace

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST* l = Live(list);
  return l ? Append(l, CellsFrom(l, image, mask, nullptr)) : -1;
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST* l = Live(list);
  if (!l) return -1;
  return Append(l, CellsFrom(l, image, nullptr, l->Masked() ? &maskColor : nullptr));
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST* l = Live(list);
  if (!l || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  std::vector<ImageCell> cells = CellsFrom(l, image, mask, nullptr);
  if (cells.empty()) return FALSE;
  l->images[static_cast<std::size_t>(index)] = std::move(cells[0]);
  return TRUE;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST* l = Live(list);
  auto it = Icons().find(icon);
  if (!l || it == Icons().end() || index < -1 || index >= static_cast<int>(l->images.size())) return -1;
  // The icon is scaled to the list's size by drawing it into a cell.
  const IconData& d = it->second;
  ImageCell cell;
  cell.px.assign(static_cast<std::size_t>(l->cx * l->cy), 0);
  cell.clear.assign(cell.px.size(), 1);
  for (int y = 0; y < l->cy; ++y)
    for (int x = 0; x < l->cx; ++x) {
      const std::size_t si = static_cast<std::size_t>((y * d.h / l->cy) * d.w + x * d.w / l->cx);
      const std::size_t di = static_cast<std::size_t>(y * l->cx + x);
      cell.px[di] = d.cell.px[si];
      cell.clear[di] = d.cell.clear[si];
    }
  if (!l->Masked()) cell.clear.clear();
  if (index == -1) {
    l->images.push_back(std::move(cell));
    return static_cast<int>(l->images.size()) - 1;
  }
  l->images[static_cast<std::size_t>(index)] = std::move(cell);
  return index;
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST* l = Live(list);
  if (!l || index < 0 || index >= static_cast<int>(l->images.size())) return nullptr;
  IconData data{l->cx, l->cy, TRUE, 0, 0, l->images[static_cast<std::size_t>(index)]};
  if (data.cell.clear.empty()) data.cell.clear.assign(data.cell.px.size(), 0);
  NextIcon() += 16;
  HICON icon = reinterpret_cast<HICON>(NextIcon());
  Icons()[icon] = std::move(data);
  return icon;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST* l = Live(list);
  if (!l) return FALSE;
  if (index == -1) {
    l->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  l->images.erase(l->images.begin() + index);
  return TRUE;
}

BOOL ImageList_Copy(HIMAGELIST dst, int dstIndex, HIMAGELIST src, int srcIndex, UINT) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST* d = Live(dst);
  IMAGELIST* s = Live(src);
  if (!d || !s || d->cx != s->cx || d->cy != s->cy || srcIndex < 0 ||
      srcIndex >= static_cast<int>(s->images.size()) || dstIndex < 0 ||
      dstIndex >= static_cast<int>(d->images.size()))
    return FALSE;
  ImageCell c = s->images[static_cast<std::size_t>(srcIndex)];
  if (d->Masked() && c.clear.empty()) c.clear.assign(c.px.size(), 0);
  if (!d->Masked()) c.clear.clear();
  d->images[static_cast<std::size_t>(dstIndex)] = std::move(c);
  return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST* l = Live(list);
  if (!l || !dc || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  const COLORREF bk = background == CLR_DEFAULT ? l->bk : background;
  // A zero size draws the whole image; a smaller one crops, as the cell is
  // drawn through a clip.
  const int w = dx > 0 ? dx : l->cx, h = dy > 0 ? dy : l->cy;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, x, y, x + w, y + h);
  DrawCell(dc, l->images[static_cast<std::size_t>(index)], l->cx, l->cy, x, y, l->cx, l->cy, l->Masked(), bk,
           style, foreground);
  RestoreDC(dc, saved);
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST* l = Live(list);
  if (!l || !cx || !cy) return FALSE;
  *cx = l->cx;
  *cy = l->cy;
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST* l = Live(list);
  if (!l || cx <= 0 || cy <= 0) return FALSE;
  l->cx = cx;
  l->cy = cy;
  l->images.clear();
  return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST* l = Live(list);
  if (!l || !info || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  // The strips are made on request: the list keeps its images apart.
  const int n = static_cast<int>(l->images.size());
  std::vector<std::uint32_t> strip(static_cast<std::size_t>(n * l->cx * l->cy)), mask(strip.size());
  for (int k = 0; k < n; ++k)
    for (int y = 0; y < l->cy; ++y)
      for (int x = 0; x < l->cx; ++x) {
        const std::size_t si = static_cast<std::size_t>(y * l->cx + x);
        const std::size_t di = static_cast<std::size_t>(y * n * l->cx + k * l->cx + x);
        strip[di] = l->images[static_cast<std::size_t>(k)].px[si];
        mask[di] = l->Masked() && l->images[static_cast<std::size_t>(k)].clear[si] ? 0xFFFFFFu : 0u;
      }
  *info = IMAGEINFO{};
  info->hbmImage = BitmapOf(strip, n * l->cx, l->cy);
  info->hbmMask = l->Masked() ? BitmapOf(mask, n * l->cx, l->cy) : nullptr;
  info->rcImage = RECT{index * l->cx, 0, (index + 1) * l->cx, l->cy};
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST* l = Live(list);
  if (!l) return CLR_NONE;
  const COLORREF old = l->bk;
  l->bk = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST* l = Live(list);
  return l ? l->bk : CLR_NONE;
}

BOOL ImageList_BeginDrag(HIMAGELIST track, int index, int dxHotspot, int dyHotspot) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  IMAGELIST* l = Live(track);
  if (!l || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  ImageList_EndDrag();
  DragState& d = Drag();
  auto copy = std::make_unique<IMAGELIST>(*l);
  copy->images = {l->images[static_cast<std::size_t>(index)]};
  d.handle = Register(std::move(copy));
  d.hot = POINT{dxHotspot, dyHotspot};
  return TRUE;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  DragState& d = Drag();
  if (!DragList(d)) return FALSE;
  d.lock = lock;
  d.pos = POINT{x, y};
  d.entered = true;
  d.shown = true;
  Refresh(d);
  return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  DragState& d = Drag();
  if (!DragList(d)) return FALSE;
  d.pos = POINT{x, y};
  if (d.entered && d.shown) ShowPopup(d);
  return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  DragState& d = Drag();
  if (!DragList(d)) return FALSE;
  d.shown = show != FALSE;
  Refresh(d);
  return TRUE;
}

BOOL ImageList_DragLeave(HWND) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  DragState& d = Drag();
  if (!DragList(d)) return FALSE;
  d.entered = false;
  Refresh(d);
  return TRUE;
}

void ImageList_EndDrag() {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  DragState& d = Drag();
  if (d.popup && IsWindow(d.popup)) DestroyWindow(d.popup);
  d.popup = nullptr;
  if (d.under) DeleteObject(d.under);
  d.under = nullptr;
  if (d.handle) ImageList_Destroy(d.handle);
  d.handle = nullptr;
  d.entered = d.shown = false;
  d.lock = nullptr;
}

HIMAGELIST ImageList_GetDragImage(POINT* pt, POINT* hotspot) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  DragState& d = Drag();
  if (!DragList(d)) return nullptr;
  if (pt) *pt = d.pos;
  if (hotspot) *hotspot = d.hot;
  return d.handle;
}
