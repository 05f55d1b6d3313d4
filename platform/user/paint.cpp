// Painting: update regions, WM_PAINT/WM_ERASEBKGND/WM_NCPAINT, device
// contexts of windows over their top-level window's pixels, scrolling, the
// default frame drawing and the composited screen.
#include <cairo.h>

#include <algorithm>
#include <iterator>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "platform/gdi/gdi_cairo.h"
#include "platform/user/headless.h"
#include "platform/user/user_internal.h"

namespace mv::user_detail {

void Region::AddRect(const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  pixman_region32_union_rect(&m_r, &m_r, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                             static_cast<unsigned>(r.bottom - r.top));
}

void Region::SubtractRect(const RECT& r) {
  Region o;
  o.AddRect(r);
  Subtract(o);
}

void Region::IntersectRect(const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) {
    Clear();
    return;
  }
  pixman_region32_intersect_rect(&m_r, &m_r, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                                 static_cast<unsigned>(r.bottom - r.top));
}

void Region::Add(const Region& o) {
  pixman_region32_union(&m_r, &m_r, const_cast<pixman_region32_t*>(&o.m_r));
}

void Region::Subtract(const Region& o) {
  pixman_region32_subtract(&m_r, &m_r, const_cast<pixman_region32_t*>(&o.m_r));
}

void Region::Intersect(const Region& o) {
  pixman_region32_intersect(&m_r, &m_r, const_cast<pixman_region32_t*>(&o.m_r));
}

RECT Region::Bounds() const {
  if (Empty()) return RECT{};
  const pixman_box32_t* b = pixman_region32_extents(const_cast<pixman_region32_t*>(&m_r));
  return RECT{b->x1, b->y1, b->x2, b->y2};
}

std::vector<RECT> Region::Rects() const {
  int n = 0;
  const pixman_box32_t* b = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&m_r), &n);
  std::vector<RECT> out;
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(RECT{b[i].x1, b[i].y1, b[i].x2, b[i].y2});
  return out;
}

bool Region::Contains(int x, int y) const {
  return pixman_region32_contains_point(const_cast<pixman_region32_t*>(&m_r), x, y, nullptr);
}

namespace {

struct DcRecord {
  HWND hwnd;
  cairo_surface_t* surface;  // flushed before and marked dirty after drawing
  bool desktop;
};

std::unordered_map<HDC, DcRecord>& Dcs() {
  static std::unordered_map<HDC, DcRecord> dcs;
  return dcs;
}

HWND& LockedWindow() {
  static HWND locked = nullptr;
  return locked;
}

bool PaintSuppressed(const Window* w) {
  for (const Window* a = w; a; a = a->parent)
    if (a->redrawOff || a->hwnd == LockedWindow()) return true;
  return false;
}

// The desk and the top-level windows behind `front` (all of them when it
// is null), back to front, with the screen point `origin` at (0, 0).
void PaintDesktop(cairo_t* cr, POINT origin, const Window* front) {
  const COLORREF desk = GetSysColor(COLOR_BACKGROUND);
  cairo_set_source_rgb(cr, GetRValue(desk) / 255.0, GetGValue(desk) / 255.0, GetBValue(desk) / 255.0);
  cairo_paint(cr);
  const auto& tops = S().topLevels;
  const auto end = front ? std::find(tops.begin(), tops.end(), front) : tops.begin();
  for (auto it = std::make_reverse_iterator(tops.end()); it != std::make_reverse_iterator(end); ++it) {
    Window* t = *it;
    if (!(t->style & WS_VISIBLE) || t->minimized || !t->surface) continue;
    cairo_surface_flush(t->surface);
    cairo_set_source_surface(cr, t->surface, t->rect.left - origin.x, t->rect.top - origin.y);
    if ((t->exStyle & WS_EX_LAYERED) && t->alpha != 255) cairo_paint_with_alpha(cr, t->alpha / 255.0);
    else cairo_paint(cr);
  }
}

cairo_surface_t* EnsureSurface(Window* top) {
  const int width = std::max<LONG>(1, top->rect.right - top->rect.left);
  const int height = std::max<LONG>(1, top->rect.bottom - top->rect.top);
  if (top->surface && cairo_image_surface_get_width(top->surface) == width &&
      cairo_image_surface_get_height(top->surface) == height)
    return top->surface;
  if (top->surface) cairo_surface_destroy(top->surface);
  top->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // Until it paints, a new window shows what lay beneath it on the screen,
  // as on a screen without composition: menus read it back for their
  // shadows.
  cairo_t* cr = cairo_create(top->surface);
  PaintDesktop(cr, POINT{top->rect.left, top->rect.top}, top);
  cairo_destroy(cr);
  ++top->pixelSerial;
  return top->surface;
}

// Position of a window's (or its client area's) top-left in its top-level
// window's pixels.
POINT OffsetInTop(const Window* w, bool client) {
  const Window* top = w;
  while (top->parent) top = top->parent;
  const POINT a = client ? ClientOrigin(w) : WindowOrigin(w);
  const POINT b = WindowOrigin(top);
  return POINT{a.x - b.x, a.y - b.y};
}

RECT RectInTop(const Window* w, bool client) {
  const POINT o = OffsetInTop(w, client);
  const RECT local = client ? ClientRectLocal(w)
                            : RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return RECT{o.x, o.y, o.x + local.right, o.y + local.bottom};
}

// What a window may draw on, in its top-level window's pixels.
Region VisibleInTop(const Window* w, bool client, bool clipChildren, bool clipSiblings) {
  Region vis;
  vis.AddRect(RectInTop(w, client));
  for (const Window* a = w->parent; a; a = a->parent) vis.IntersectRect(RectInTop(a, true));
  for (const Window* c = w; c->parent; c = c->parent) {
    if (!(c->style & WS_CLIPSIBLINGS) && !(c == w && clipSiblings)) continue;
    for (const Window* sib : c->parent->children) {
      if (sib == c) break;  // only siblings above
      if (sib->style & WS_VISIBLE) vis.SubtractRect(RectInTop(sib, false));
    }
  }
  if (clipChildren)
    for (const Window* k : w->children)
      if (k->style & WS_VISIBLE) vis.SubtractRect(RectInTop(k, false));
  const Window* top = w;
  while (top->parent) top = top->parent;
  vis.IntersectRect(RECT{0, 0, top->rect.right - top->rect.left, top->rect.bottom - top->rect.top});
  return vis;
}

HRGN ToHrgn(const Region& r, int dx, int dy) {
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  for (RECT rc : r.Rects()) {
    OffsetRect(&rc, dx, dy);
    HRGN part = CreateRectRgnIndirect(&rc);
    CombineRgn(out, out, part, RGN_OR);
    DeleteObject(part);
  }
  return out;
}

// A context over the top-level window's pixels whose device origin is the
// window's (or client area's) top-left, clipped to `visible` (top-level
// pixels).
HDC MakeWindowDC(Window* w, bool client, const Region& visible) {
  Window* top = TopLevelOf(w);
  cairo_surface_t* surface = EnsureSurface(top);
  if (!surface) return nullptr;
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const int sw = cairo_image_surface_get_width(surface);
  const int sh = cairo_image_surface_get_height(surface);
  const POINT o = OffsetInTop(w, client);
  const RECT local = client ? ClientRectLocal(w)
                            : RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  HDC dc = nullptr;
  POINT devOrigin{};
  if (o.x >= 0 && o.y >= 0 && o.x < sw && o.y < sh) {
    const int width = std::max(1, std::min<int>(local.right, sw - o.x));
    const int height = std::max(1, std::min<int>(local.bottom, sh - o.y));
    dc = mv::CreateDCForPixels(data + o.y * stride + o.x * 4, width, height, stride);
    devOrigin = o;
  } else {
    // Partly outside its top-level window: the context covers the whole
    // surface and the viewport origin moves to the window.
    dc = mv::CreateDCForPixels(data, sw, sh, stride);
    devOrigin = POINT{0, 0};
    if (dc) SetViewportOrgEx(dc, o.x, o.y, nullptr);
  }
  if (!dc) return nullptr;
  // What the window may draw on is the context's system region: a clip the
  // caller selects later narrows it and never reaches past it.
  HRGN clip = ToHrgn(visible, -devOrigin.x, -devOrigin.y);
  mv::SetSystemClipRegion(dc, clip);
  DeleteObject(clip);
  Dcs()[dc] = DcRecord{w->hwnd, surface, false};
  return dc;
}

// Pixels of a window's descendants that are up to date: every visible
// descendant's rectangle less what it will repaint itself (its pending
// update region, and its frame when that is pending), in top-level pixels.
// A parent painting later must leave these alone, or a child that painted
// first (UpdateWindow) would vanish under its parent's background.
void AddFreshDescendants(const Window* w, Region* out) {
  for (const Window* c : w->children) {
    if (!(c->style & WS_VISIBLE) || c->minimized) continue;
    if (!(c->exStyle & WS_EX_TRANSPARENT)) {  // a transparent child shows what lies under it
      Region fresh;
      fresh.AddRect(RectInTop(c, false));
      if (c->framePending) fresh.IntersectRect(RectInTop(c, true));
      Region stale = c->update;
      const POINT o = OffsetInTop(c, true);
      stale.Offset(o.x, o.y);
      fresh.Subtract(stale);
      out->Add(fresh);
    }
    AddFreshDescendants(c, out);
  }
}

// A context for painting `area` (client coordinates) of a window: what it
// may draw on, less its children's pixels that are up to date.
HDC UpdateDC(Window* w, const Region& area) {
  const bool clipChildren = (w->style & WS_CLIPCHILDREN) != 0;
  Region clip = ReallyVisible(w) ? area : Region();
  const POINT o = OffsetInTop(w, true);
  clip.Offset(o.x, o.y);
  clip.Intersect(VisibleInTop(w, true, clipChildren, false));
  if (!clipChildren) {
    Region fresh;
    AddFreshDescendants(w, &fresh);
    clip.Subtract(fresh);
  }
  return MakeWindowDC(w, true, clip);
}

bool NeedsPaint(const Window* w) {
  return !w->update.Empty() || w->internalPaint || w->framePending;
}

bool HasFrame(const Window* w) {
  return w->client.left != 0 || w->client.top != 0 ||
         w->client.right != w->rect.right - w->rect.left ||
         w->client.bottom != w->rect.bottom - w->rect.top;
}

Window* FindPaintIn(const std::vector<Window*>& list, HWND filter, bool inFilter) {
  for (Window* w : list) {
    if (!(w->style & WS_VISIBLE) || w->minimized || PaintSuppressed(w)) continue;
    const bool matches = inFilter || !filter || w->hwnd == filter;
    if (matches && NeedsPaint(w)) return w;
    if (Window* c = FindPaintIn(w->children, filter, matches)) return c;
  }
  return nullptr;
}

void ValidateAll(Window* w) {
  w->update.Clear();
  w->internalPaint = false;
  w->erasePending = false;
  w->framePending = false;
}

}  // namespace

void ReleaseSurface(Window* w) {
  if (w->surface) {
    cairo_surface_destroy(w->surface);
    w->surface = nullptr;
  }
}

void InvalidateInternal(Window* w, const Region* area, bool erase, bool children, bool descendants) {
  if (!ReallyVisible(w) || PaintSuppressed(w)) return;
  Region add;
  const RECT cr = ClientRectLocal(w);
  if (area) {
    add = *area;
    add.IntersectRect(cr);
  } else {
    add.AddRect(cr);
    if (HasFrame(w)) w->framePending = true;
  }
  w->update.Add(add);
  if (erase && !add.Empty()) w->erasePending = true;
  if (!children) return;
  for (Window* c : w->children) {
    if (!(c->style & WS_VISIBLE)) continue;
    // The child's share of the area, in the child's client coordinates.
    Region part = area ? *area : Region();
    if (!area) part.AddRect(cr);
    part.IntersectRect(c->rect);
    if (part.Empty()) continue;
    const RECT childClient{c->rect.left + c->client.left, c->rect.top + c->client.top,
                           c->rect.left + c->client.right, c->rect.top + c->client.bottom};
    Region frameOnly = part;
    frameOnly.SubtractRect(childClient);
    if (!frameOnly.Empty()) c->framePending = true;
    part.Offset(-childClient.left, -childClient.top);
    InvalidateInternal(c, &part, erase, descendants || !(c->style & WS_CLIPCHILDREN), descendants);
  }
}

void WindowMoved(Window* w, const RECT& oldScreen, bool contentsLost) {
  // Top-level windows keep their own pixels, so moving one or changing the
  // stacking repaints nothing, beneath it or in it. A child shares its
  // top-level window's pixels: it repaints where it is now, and its parent
  // repaints where it was.
  const bool topLevel = w->parent == nullptr;
  if ((w->style & WS_VISIBLE) && ReallyVisible(w) && (contentsLost || !topLevel)) {
    w->framePending = HasFrame(w);
    // Shown, moved or sized: every window inside has lost its pixels, those
    // of parents that clip their children included.
    InvalidateInternal(w, nullptr, true, true, true);
  }
  if (Window* p = w->parent) {
    Region old;
    RECT r = oldScreen;
    const POINT po = ClientOrigin(p);
    OffsetRect(&r, -po.x, -po.y);
    old.AddRect(r);
    InvalidateInternal(p, &old, true, true, true);
  }
}

bool FindPaintMessage(MSG* out, HWND filter) {
  Window* w = FindPaintIn(S().topLevels, filter, false);
  if (!w) return false;
  *out = MSG{w->hwnd, WM_PAINT, 0, 0, static_cast<DWORD>(Now()), S().cursorPos};
  return true;
}

void AfterDispatchPaint(HWND hwnd) {
  // A handler that never called BeginPaint would be asked again for ever.
  if (Window* w = GetLive(hwnd)) ValidateAll(w);
}

void DefaultPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
}

HBRUSH ClassBrush(const Window* w) {
  const auto v = reinterpret_cast<std::uintptr_t>(w->cls->background);
  if (v && v <= 31) return GetSysColorBrush(static_cast<int>(v - 1));
  return w->cls->background;
}

void DefaultErase(Window* w, HDC hdc) {
  HBRUSH brush = ClassBrush(w);
  if (!brush || !hdc) return;
  const RECT cr = ClientRectLocal(w);
  FillRect(hdc, &cr, brush);
}

// The classic two-pixel 3D edge; `rect` shrinks by the two pixels drawn.
void DrawEdge2(HDC dc, RECT* rect, bool raised) {
  const COLORREF outerTL = GetSysColor(raised ? COLOR_3DLIGHT : COLOR_BTNSHADOW);
  const COLORREF outerBR = GetSysColor(raised ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT);
  const COLORREF innerTL = GetSysColor(raised ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
  const COLORREF innerBR = GetSysColor(raised ? COLOR_BTNSHADOW : COLOR_3DLIGHT);
  Draw3dRect(dc, rect, outerTL, outerBR);
  InflateRect(rect, -1, -1);
  Draw3dRect(dc, rect, innerTL, innerBR);
  InflateRect(rect, -1, -1);
}

namespace {
// The title in bold, left-aligned between the system menu's icon and the
// caption buttons, shortened with an ellipsis when it does not fit.
void PaintCaptionText(const Window* w, HDC dc, RECT cap, bool active) {
  if (w->text.empty()) return;
  const bool tool = (w->exStyle & WS_EX_TOOLWINDOW) != 0;
  RECT text = cap;
  text.left += 2;
  text.right -= 2;
  if (w->style & WS_SYSMENU) {
    const int button = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE);
    text.right -= button;
    if (!tool) {
      if (w->style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) text.right -= 2 * button;
      text.left += GetSystemMetrics(SM_CXSMICON) + 2;
    }
  }
  if (text.right <= text.left) return;
  LOGFONTW lf{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfWeight = FW_BOLD;
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  DrawTextW(dc, w->text.c_str(), static_cast<int>(w->text.size()), &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}
}  // namespace

void DefaultNcPaint(Window* w) {
  if (!HasFrame(w)) return;
  HDC dc = GetWindowDC(w->hwnd);
  if (!dc) return;
  RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  // A child with a caption (a document window) shows as active only while
  // it is the active one of its active top-level window.
  const bool active = TopLevelOf(w)->hwnd == S().active && (!(w->style & WS_CHILD) || w->captionActive);
  const bool thick = (w->style & WS_THICKFRAME) != 0;
  const bool dlg = (w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME);
  if (thick || dlg) {
    DrawEdge2(dc, &r, true);
    const int rest = (thick ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME)) - 2;
    for (int i = 0; i < rest; ++i) {
      FrameRect(dc, &r, GetSysColorBrush(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
      InflateRect(&r, -1, -1);
    }
  } else if (w->style & WS_BORDER) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    RECT e{w->client.left - 2, w->client.top - 2, w->client.right + 2, w->client.bottom + 2};
    DrawEdge2(dc, &e, false);
  }
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    const int h = GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    RECT cap{r.left, r.top, r.right, r.top + h - 1};
    FillRect(dc, &cap, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT line{r.left, r.top + h - 1, r.right, r.top + h};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
    PaintCaptionText(w, dc, cap, active);
  }
  PaintMenuBar(w, dc);
  PaintScrollBars(w, dc);
  ReleaseDC(w->hwnd, dc);
}

void ResetPainting() {
  for (auto& [dc, rec] : Dcs()) {
    DeleteDC(dc);
    if (rec.desktop) cairo_surface_destroy(rec.surface);
  }
  Dcs().clear();
  LockedWindow() = nullptr;
}

}  // namespace mv::user_detail

using namespace mv::user_detail;

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = GetLive(hwnd);
  if (!w || !ps) return nullptr;
  std::memset(ps, 0, sizeof *ps);
  HideCaret(hwnd);
  if (w->framePending) {
    w->framePending = false;
    Deliver(hwnd, WM_NCPAINT, 1, 0);
    if (!(w = GetLive(hwnd))) return nullptr;
  }
  Region area = w->update;
  const bool erase = w->erasePending;
  w->update.Clear();
  w->erasePending = false;
  w->internalPaint = false;
  if (!ReallyVisible(w)) return nullptr;
  HDC dc = UpdateDC(w, area);
  ps->hdc = dc;
  ps->rcPaint = area.Bounds();
  if (erase) {
    ps->fErase = Deliver(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  }
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) ReleaseDC(hwnd, ps->hdc);
  ShowCaret(hwnd);
  return TRUE;
}

HDC GetDCEx(HWND hwnd, HRGN region, DWORD flags) {
  if (!hwnd) {
    // The desktop: a snapshot of the composited screen, for reading back
    // what lies under a shadow or an animation.
    cairo_surface_t* screen = mv::ComposeScreen();
    HDC dc = mv::CreateDCForCairoSurface(screen);
    if (dc) Dcs()[dc] = DcRecord{nullptr, screen, true};
    else cairo_surface_destroy(screen);
    return dc;
  }
  Window* w = GetLive(hwnd);
  if (!w) return nullptr;
  const bool client = !(flags & DCX_WINDOW);
  Region visible = ReallyVisible(w)
                       ? VisibleInTop(w, client, (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN),
                                      (flags & DCX_CLIPSIBLINGS) != 0)
                       : Region();
  if (region && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    RECT box{};
    if (GetRgnBox(region, &box) != ERROR) {
      // Regions arrive in the window's coordinates; the box is precise
      // enough for the frame painting that uses it.
      const POINT o = OffsetInTop(w, client);
      OffsetRect(&box, o.x, o.y);
      if (flags & DCX_INTERSECTRGN) visible.IntersectRect(box);
      else visible.SubtractRect(box);
    }
  }
  return MakeWindowDC(w, client, visible);
}

HDC GetDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, 0); }
HDC GetWindowDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, DCX_WINDOW); }

int ReleaseDC(HWND, HDC dc) {
  auto& dcs = Dcs();
  auto it = dcs.find(dc);
  if (it == dcs.end()) return 0;
  const DcRecord rec = it->second;
  dcs.erase(it);
  DeleteDC(dc);
  if (rec.desktop) {
    cairo_surface_destroy(rec.surface);
  } else {
    Window* w = GetLive(rec.hwnd);
    Window* top = w ? TopLevelOf(w) : nullptr;
    if (top && top->surface == rec.surface) {
      cairo_surface_mark_dirty(rec.surface);
      ++top->pixelSerial;
    }
  }
  return 1;
}

HWND WindowFromDC(HDC dc) {
  auto it = Dcs().find(dc);
  return it == Dcs().end() ? nullptr : it->second.hwnd;
}

namespace {
Region RegionFromArgs(const RECT* rect, HRGN rgn, bool* ok) {
  Region r;
  *ok = true;
  if (rgn) {
    std::vector<RECT> rects;
    if (!mv::GetRegionRects(rgn, &rects)) {
      *ok = false;
      return r;
    }
    for (const RECT& rc : rects) r.AddRect(rc);
  } else if (rect) {
    r.AddRect(*rect);
  }
  return r;
}

bool ChildrenIncluded(const Window* w, UINT flags) {
  if (flags & RDW_ALLCHILDREN) return true;
  if (flags & RDW_NOCHILDREN) return false;
  return !(w->style & WS_CLIPCHILDREN);
}

void ValidateTree(Window* w, const Region* area, UINT flags, bool children) {
  if (area) w->update.Subtract(*area);
  else w->update.Clear();
  if (flags & RDW_NOFRAME) w->framePending = false;
  if (flags & RDW_NOERASE) w->erasePending = false;
  if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  if (w->update.Empty()) w->erasePending = false;
  if (!children) return;
  for (Window* c : w->children) {
    Region part;
    if (area) {
      part = *area;
      part.Offset(-(c->rect.left + c->client.left), -(c->rect.top + c->client.top));
    }
    ValidateTree(c, area ? &part : nullptr, flags, ChildrenIncluded(c, flags));
  }
}

void UpdateTree(HWND hwnd, bool children, bool eraseOnly) {
  Window* w = GetLive(hwnd);
  if (!w || !ReallyVisible(w) || PaintSuppressed(w)) return;
  if (eraseOnly) {
    if (w->framePending) {
      w->framePending = false;
      Deliver(hwnd, WM_NCPAINT, 1, 0);
    }
    if ((w = GetLive(hwnd)) && w->erasePending) {
      w->erasePending = false;
      HDC dc = UpdateDC(w, w->update);
      Deliver(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      ReleaseDC(hwnd, dc);
    }
  } else if (NeedsPaint(w)) {
    Deliver(hwnd, WM_PAINT, 0, 0);
    AfterDispatchPaint(hwnd);
  }
  if (!children || !(w = GetLive(hwnd))) return;
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->hwnd);
  for (HWND k : kids) UpdateTree(k, true, eraseOnly);
}
}  // namespace

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  Window* w = GetLive(hwnd);
  if (!w) return FALSE;
  bool ok = true;
  const Region area = RegionFromArgs(rect, region, &ok);
  if (!ok) return FALSE;
  const bool whole = !rect && !region;
  const bool children = ChildrenIncluded(w, flags);
  if (flags & RDW_INVALIDATE) {
    InvalidateInternal(w, whole ? nullptr : &area, (flags & RDW_ERASE) != 0, children,
                       (flags & RDW_ALLCHILDREN) != 0);
    if ((flags & RDW_FRAME) && HasFrame(w) && ReallyVisible(w)) w->framePending = true;
    if (whole && !(flags & RDW_FRAME)) w->framePending = false;
  }
  if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  if (flags & RDW_VALIDATE) ValidateTree(w, whole ? nullptr : &area, flags, children);
  if (flags & RDW_ERASENOW) UpdateTree(hwnd, children, true);
  if (flags & RDW_UPDATENOW) UpdateTree(hwnd, children, false);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) return FALSE;
  Window* w = GetLive(hwnd);
  if (!w) return FALSE;
  Region area;
  if (rect) area.AddRect(*rect);
  const bool hadFrame = w->framePending;
  InvalidateInternal(w, rect ? &area : nullptr, erase != FALSE, !(w->style & WS_CLIPCHILDREN));
  // Invalidating the client area leaves the frame alone.
  if (Window* again = GetLive(hwnd)) again->framePending = hadFrame;
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL UpdateWindow(HWND hwnd) {
  if (!GetLive(hwnd)) return FALSE;
  UpdateTree(hwnd, true, false);
  if (BackEnd* b = ActiveBackEnd()) b->Flush();
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* out, BOOL erase) {
  Window* w = GetLive(hwnd);
  if (!w) return FALSE;
  if (out) *out = w->update.Bounds();
  if (erase && w->erasePending && !w->update.Empty()) {
    w->erasePending = false;
    HDC dc = UpdateDC(w, w->update);
    Deliver(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(hwnd, dc);
    if (!(w = GetLive(hwnd))) return FALSE;
  }
  return w->update.Empty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN out, BOOL) {
  Window* w = GetLive(hwnd);
  if (!w || !out) return ERROR;
  HRGN r = ToHrgn(w->update, 0, 0);
  CombineRgn(out, r, nullptr, RGN_COPY);
  DeleteObject(r);
  const auto rects = w->update.Rects();
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL LockWindowUpdate(HWND hwnd) {
  HWND& locked = LockedWindow();
  if (hwnd) {
    if (locked || !GetLive(hwnd)) return FALSE;
    locked = hwnd;
    return TRUE;
  }
  const HWND was = locked;
  locked = nullptr;
  if (Window* w = GetLive(was)) InvalidateInternal(w, nullptr, true, true);
  return TRUE;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect,
                   HRGN updateRegion, RECT* updateRect, UINT flags) {
  Window* w = GetLive(hwnd);
  if (!w) return ERROR;
  const RECT cr = ClientRectLocal(w);
  RECT area = scrollRect ? *scrollRect : cr;
  IntersectRect(&area, &area, &cr);
  if (clipRect) IntersectRect(&area, &area, clipRect);
  Region exposed;
  exposed.AddRect(area);
  RECT moved = area;
  OffsetRect(&moved, dx, dy);
  RECT kept{};
  const bool anyKept = IntersectRect(&kept, &moved, &area) != FALSE;
  if (anyKept) exposed.SubtractRect(kept);
  if (ReallyVisible(w) && anyKept) {
    // Move the pixels that stay visible.
    Window* top = TopLevelOf(w);
    if (cairo_surface_t* s = EnsureSurface(top)) {
      const POINT o = OffsetInTop(w, true);
      cairo_surface_flush(s);
      cairo_surface_t* copy = cairo_surface_create_similar_image(s, CAIRO_FORMAT_RGB24,
                                                                 cairo_image_surface_get_width(s),
                                                                 cairo_image_surface_get_height(s));
      cairo_t* cr1 = cairo_create(copy);
      cairo_set_source_surface(cr1, s, 0, 0);
      cairo_set_operator(cr1, CAIRO_OPERATOR_SOURCE);
      cairo_paint(cr1);
      cairo_destroy(cr1);
      cairo_t* cr2 = cairo_create(s);
      cairo_rectangle(cr2, o.x + kept.left, o.y + kept.top, kept.right - kept.left, kept.bottom - kept.top);
      cairo_clip(cr2);
      cairo_set_source_surface(cr2, copy, dx, dy);
      cairo_set_operator(cr2, CAIRO_OPERATOR_SOURCE);
      cairo_paint(cr2);
      cairo_destroy(cr2);
      cairo_surface_destroy(copy);
      ++top->pixelSerial;
    }
  }
  // The pending update moves with the pixels.
  Region inside = w->update;
  inside.IntersectRect(area);
  if (!inside.Empty()) {
    w->update.Subtract(inside);
    inside.Offset(dx, dy);
    inside.IntersectRect(area);
    w->update.Add(inside);
  }
  if (flags & SW_SCROLLCHILDREN) {
    std::vector<HWND> kids;
    for (Window* c : w->children) kids.push_back(c->hwnd);
    for (HWND k : kids) {
      Window* c = GetLive(k);
      if (!c || (scrollRect && !IntersectRect(&moved, &c->rect, scrollRect))) continue;
      SetWindowPos(k, nullptr, c->rect.left + dx, c->rect.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      if ((c = GetLive(k))) InvalidateInternal(c, nullptr, true, true);
    }
    if (!(w = GetLive(hwnd))) return ERROR;
  }
  if (flags & SW_INVALIDATE) InvalidateInternal(w, &exposed, (flags & SW_ERASE) != 0, true);
  if (updateRect) *updateRect = exposed.Bounds();
  if (updateRegion) {
    HRGN r = ToHrgn(exposed, 0, 0);
    CombineRgn(updateRegion, r, nullptr, RGN_COPY);
    DeleteObject(r);
  }
  const auto rects = exposed.Rects();
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect) {
  return ScrollWindowEx(hwnd, dx, dy, scrollRect, clipRect, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (scrollRect ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF, BYTE alpha, DWORD flags) {
  Window* w = GetLive(hwnd);
  if (!w || w->parent || !(w->exStyle & WS_EX_LAYERED) || (flags & LWA_COLORKEY)) return FALSE;
  if (flags & LWA_ALPHA) w->alpha = alpha;
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  Window* w = GetLive(hwnd);
  if (!w || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  if (key) *key = 0;
  if (alpha) *alpha = w->alpha;
  if (flags) *flags = LWA_ALPHA;
  return TRUE;
}

namespace mv {

cairo_surface_t* ComposeScreen() {
  const SIZE size = GetScreenSize();
  cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy);
  cairo_t* cr = cairo_create(screen);
  PaintDesktop(cr, POINT{0, 0}, nullptr);
  // A shown caret inverts its rectangle on the screen; it does not blink here.
  const auto& caret = S().caret;
  Window* cw = GetLive(caret.hwnd);
  if (cw && caret.hideCount == 0 && ReallyVisible(cw)) {
    Region vis = VisibleInTop(cw, true, false, false);
    const POINT topOrigin = WindowOrigin(TopLevelOf(cw));
    vis.Offset(topOrigin.x, topOrigin.y);
    const POINT co = ClientOrigin(cw);
    vis.IntersectRect(RECT{co.x + caret.pos.x, co.y + caret.pos.y, co.x + caret.pos.x + caret.width,
                           co.y + caret.pos.y + caret.height});
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (const RECT& r : vis.Rects()) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(screen);
  return screen;
}

ScreenSnapshot::~ScreenSnapshot() { cairo_surface_destroy(m_surface); }

COLORREF ScreenSnapshot::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(m_surface) || y >= cairo_image_surface_get_height(m_surface))
    return CLR_INVALID;
  const unsigned char* p = cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface) + x * 4;
  return RGB(p[2], p[1], p[0]);
}

COLORREF ScreenPixel(int x, int y) { return ScreenSnapshot().Pixel(x, y); }

Status SaveScreenPng(const std::string& path) {
  cairo_surface_t* s = ComposeScreen();
  // Written beside the target and renamed, so a failed write never leaves a
  // half-written file under the final name.
  const std::string temp = path + ".tmp";
  const cairo_status_t st = cairo_surface_write_to_png(s, temp.c_str());
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return Error{"cannot write \"" + path + "\": " + cairo_status_to_string(st)};
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) return Error{"cannot write \"" + path + "\": " + ec.message()};
  return Status::Ok();
}

}  // namespace mv
