// Device contexts: creation, selection, modes, SaveDC/RestoreDC, mapping
// modes and world transforms, and clipping.
#include <algorithm>
#include <cmath>

#include "platform/gdi/display_size.h"
#include "platform/gdi/emf_internal.h"

namespace mv::gdi {

// ------------------------------------------------------------ transforms

Xform Xform::Then(const Xform& b) const {
  Xform r;
  r.m11 = m11 * b.m11 + m12 * b.m21;
  r.m12 = m11 * b.m12 + m12 * b.m22;
  r.m21 = m21 * b.m11 + m22 * b.m21;
  r.m22 = m21 * b.m12 + m22 * b.m22;
  r.dx = dx * b.m11 + dy * b.m21 + b.dx;
  r.dy = dx * b.m12 + dy * b.m22 + b.dy;
  return r;
}

bool Xform::Invert(Xform* out) const {
  const double det = m11 * m22 - m12 * m21;
  if (det == 0 || !std::isfinite(det)) return false;
  Xform r;
  r.m11 = m22 / det;
  r.m12 = -m12 / det;
  r.m21 = -m21 / det;
  r.m22 = m11 / det;
  r.dx = -(dx * r.m11 + dy * r.m21);
  r.dy = -(dx * r.m12 + dy * r.m22);
  *out = r;
  return true;
}

double Xform::Scale() const { return std::sqrt(std::fabs(m11 * m22 - m12 * m21)); }

Xform DC::PageXform() const {
  Xform p;
  const double sx = double(st.viewportExt.cx) / st.windowExt.cx;
  const double sy = double(st.viewportExt.cy) / st.windowExt.cy;
  p.m11 = sx;
  p.m22 = sy;
  p.dx = st.viewportOrg.x - st.windowOrg.x * sx;
  p.dy = st.viewportOrg.y - st.windowOrg.y * sy;
  return p;
}

Xform DC::Full() const {
  const Xform f = st.world.Then(PageXform());
  return playback ? f.Then(*playback) : f;
}

DCHolder::~DCHolder() = default;

PenObj* DC::Pen() const { return GetPen(st.pen); }
BrushObj* DC::Brush() const { return GetBrush(st.brush); }

Paint DC::BrushPaint(HBRUSH brush) const {
  Paint p;
  const BrushObj* b = GetBrush(brush);
  if (!b) return p;
  p.origin = st.brushOrg;
  p.bkColor = st.bkColor;
  p.textColor = st.textColor;
  switch (b->style) {
    case BS_SOLID:
      p.type = Paint::Type::kSolid;
      p.color = b->dcBrush ? st.dcBrushColor : b->color;
      break;
    case BS_HATCHED:
      p.type = Paint::Type::kHatch;
      p.color = b->color;
      p.hatch = b->hatch;
      p.opaqueBk = st.bkMode == OPAQUE;
      break;
    case BS_PATTERN:
      if (b->pattern && b->pattern->width > 0 && b->pattern->height > 0) {
        p.type = Paint::Type::kPattern;
        p.pattern = b->pattern;
      }
      break;
    default: break;
  }
  return p;
}

Paint DC::PenPaint() const {
  Paint p;
  const PenObj* pen = Pen();
  if (!pen || pen->Dash() == PS_NULL) return p;
  p.type = Paint::Type::kSolid;
  p.color = pen->dcPen ? st.dcPenColor : pen->color;
  return p;
}

void DC::Rebuild() {
  if (type != DCType::kMemory) return;
  BitmapObj* bmp = GetBitmap(st.bitmap);
  device = bmp ? MakeRasterDevice(TargetOf(*bmp), dpi) : nullptr;
}

std::optional<RECT> DC::ClipScanLimit() const {
  if (!device) return RECT{-(1 << 16), -(1 << 16), 1 << 16, 1 << 16};
  return RECT{0, 0, device->Width(), device->Height()};
}

Device* DC::Dev() {
  if (type == DCType::kPrinter) {
    if (!pageStarted) return nullptr;
    pageHasContent = true;
  }
  return device.get();
}

}  // namespace mv::gdi

using namespace mv::gdi;

namespace {

HDC NewDC(std::unique_ptr<DC> dc) {
  DC* raw = dc.get();
  auto holder = std::make_unique<DCHolder>();
  holder->dc = std::move(dc);
  HDC h = ToHandle<HDC>(Insert(std::move(holder)));
  raw->self = h;
  raw->st.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  raw->st.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  raw->st.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  return h;
}

// The logical rectangle as a device region (a polygon under rotation).
Region DeviceRegionOf(const DC& dc, const RECT& r) {
  const Xform x = dc.Full();
  if (x.IsScaleTranslate()) {
    const DPoint a = x.Apply(r.left, r.top), b = x.Apply(r.right, r.bottom);
    return Region(RECT{ClampLong(std::min(a.x, b.x)), ClampLong(std::min(a.y, b.y)),
                       ClampLong(std::max(a.x, b.x)), ClampLong(std::max(a.y, b.y))});
  }
  Figure f;
  f.points = {x.Apply(r.left, r.top), x.Apply(r.right, r.top), x.Apply(r.right, r.bottom),
              x.Apply(r.left, r.bottom)};
  f.closed = true;
  const std::optional<RECT> limit = dc.ClipScanLimit();
  return RegionFromPath({f}, ALTERNATE, limit ? &*limit : nullptr);
}

int Combine(DC& dc, const Region* rgn, int mode) {
  if (mode == RGN_COPY) {
    if (rgn) dc.st.clip = *rgn; else dc.st.clip.reset();
  } else {
    if (!rgn) return ERROR;
    Region cur = dc.st.clip ? *dc.st.clip : [&] {
      Device* dev = dc.device.get();
      return Region(RECT{0, 0, dev ? dev->Width() : 0x7FFFFFF, dev ? dev->Height() : 0x7FFFFFF});
    }();
    switch (mode) {
      case RGN_AND: cur.Intersect(*rgn); break;
      case RGN_OR: cur.Union(*rgn); break;
      case RGN_XOR: cur.Xor(*rgn); break;
      case RGN_DIFF: cur.Subtract(*rgn); break;
      default: return ERROR;
    }
    dc.st.clip = cur;
  }
  dc.LimitClip();
  if (!dc.st.clip) return SIMPLEREGION;
  return dc.st.clip->Type();
}

void FixIsotropic(DCState& st) {
  if (st.mapMode != MM_ISOTROPIC) return;
  const double sx = std::fabs(double(st.viewportExt.cx) / st.windowExt.cx);
  const double sy = std::fabs(double(st.viewportExt.cy) / st.windowExt.cy);
  if (sx > sy) {
    const double v = std::fabs(double(st.windowExt.cx)) * sy;
    st.viewportExt.cx = LONG(std::lround(v)) * (st.viewportExt.cx < 0 ? -1 : 1);
  } else if (sy > sx) {
    const double v = std::fabs(double(st.windowExt.cy)) * sx;
    st.viewportExt.cy = LONG(std::lround(v)) * (st.viewportExt.cy < 0 ? -1 : 1);
  }
  if (st.viewportExt.cx == 0) st.viewportExt.cx = 1;
  if (st.viewportExt.cy == 0) st.viewportExt.cy = 1;
}

void SelectBitmapInto(DC& dc, HBITMAP h) {
  if (BitmapObj* old = GetBitmap(dc.st.bitmap)) {
    if (old->selectedInto == dc.self) old->selectedInto = nullptr;
  }
  dc.st.bitmap = h;
  if (BitmapObj* b = GetBitmap(h); b && !b->stock) b->selectedInto = dc.self;
  dc.Rebuild();
}

}  // namespace

HDC CreateCompatibleDC(HDC other) {
  auto dc = std::make_unique<DC>();
  dc->type = DCType::kMemory;
  if (DC* o = GetDC(other)) dc->dpi = o->dpi;
  HDC h = NewDC(std::move(dc));
  DC* raw = GetDC(h);
  SelectBitmapInto(*raw, DefaultMonoBitmap());
  return h;
}

namespace mv::gdi {

// Recording contexts are born as such: no bitmap and no raster device, so
// nothing has to be taken apart after the fact.
HDC NewRecordingDC(int dpi) {
  auto dc = std::make_unique<DC>();
  dc->type = DCType::kMetafile;
  dc->dpi = dpi > 0 ? dpi : 96;
  return NewDC(std::move(dc));
}

}  // namespace mv::gdi

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
  DC* d = GetDC(dc);
  bool mono = false;
  if (d && d->type == DCType::kMemory) {
    BitmapObj* b = GetBitmap(d->st.bitmap);
    mono = b && b->format == PixelFormat::kMono1;
  }
  auto bmp = MakeBitmap(width, height, mono ? PixelFormat::kMono1 : PixelFormat::kBgra32, false);
  if (!bmp) return nullptr;
  return ToHandle<HBITMAP>(Insert(std::move(bmp)));
}

BOOL DeleteDC(HDC h) {
  DC* dc = GetDC(h);
  if (!dc) return FALSE;
  if (BitmapObj* b = GetBitmap(dc->st.bitmap); b && b->selectedInto == h) b->selectedInto = nullptr;
  if (dc->type == DCType::kPrinter && dc->docStarted) EndDoc(h);
  dc->device.reset();
  if (dc->surface) cairo_surface_destroy(dc->surface);
  Remove(h);
  return TRUE;
}

HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
  DC* dc = GetDC(h);
  Object* o = Lookup(obj);
  if (!dc || !o) return nullptr;
  HGDIOBJ prev = nullptr;
  if (o->kind != Kind::kRegion) rec::Select(*dc, obj);
  switch (o->kind) {
    case Kind::kPen: prev = dc->st.pen; dc->st.pen = static_cast<HPEN>(obj); break;
    case Kind::kBrush: prev = dc->st.brush; dc->st.brush = static_cast<HBRUSH>(obj); break;
    case Kind::kFont: prev = dc->st.font; dc->st.font = static_cast<HFONT>(obj); break;
    case Kind::kBitmap: {
      if (dc->type != DCType::kMemory) return nullptr;
      auto* b = static_cast<BitmapObj*>(o);
      if (b->selectedInto && b->selectedInto != h && GetDC(b->selectedInto)) return nullptr;
      prev = dc->st.bitmap;
      SelectBitmapInto(*dc, static_cast<HBITMAP>(obj));
      break;
    }
    case Kind::kRegion:
      return reinterpret_cast<HGDIOBJ>(std::intptr_t(SelectClipRgn(h, static_cast<HRGN>(obj))));
    default: return nullptr;
  }
  return prev;
}

HGDIOBJ GetCurrentObject(HDC h, UINT type) {
  DC* dc = GetDC(h);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: case OBJ_EXTPEN: return dc->st.pen;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_FONT: return dc->st.font;
    case OBJ_BITMAP: return dc->st.bitmap;
    default: return nullptr;
  }
}

COLORREF SetDCBrushColor(HDC h, COLORREF c) {
  DC* dc = GetDC(h);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->st.dcBrushColor, c & 0xFFFFFF);
}

COLORREF SetDCPenColor(HDC h, COLORREF c) {
  DC* dc = GetDC(h);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->st.dcPenColor, c & 0xFFFFFF);
}

int SaveDC(HDC h) {
  DC* dc = GetDC(h);
  if (!dc) return 0;
  rec::Values(*dc, EMR_SAVEDC, {});
  dc->saved.push_back(dc->st);
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC h, int level) {
  DC* dc = GetDC(h);
  if (!dc) return FALSE;
  const int n = int(dc->saved.size());
  const int target = level < 0 ? n + level + 1 : level;
  if (target < 1 || target > n) return FALSE;
  // Metafiles count the level back from the current state: readers
  // elsewhere refuse absolute levels.
  rec::Values(*dc, EMR_RESTOREDC, {target - n - 1});
  const HBITMAP bitmapBefore = dc->st.bitmap;
  DCState restored = dc->saved[size_t(target - 1)];
  dc->saved.resize(size_t(target - 1));
  const HBITMAP wanted = restored.bitmap;
  dc->st = std::move(restored);
  if (wanted != bitmapBefore) {
    dc->st.bitmap = bitmapBefore;
    SelectBitmapInto(*dc, GetBitmap(wanted) ? wanted : DefaultMonoBitmap());
  }
  return TRUE;
}

namespace {

// Millimetres per pixel of the monitor, across and down.
struct DisplayScale {
  double x = 25.4 / 96, y = 25.4 / 96;
};

DisplayScale& Display() {
  static DisplayScale scale;
  return scale;
}

}  // namespace

void mv::SetDisplayPhysicalSize(int widthPixels, int heightPixels, int widthMm, int heightMm) {
  DisplayScale& scale = Display();
  const bool known = widthPixels > 0 && heightPixels > 0 && widthMm > 0 && heightMm > 0;
  scale.x = known ? double(widthMm) / widthPixels : 25.4 / 96;
  scale.y = known ? double(heightMm) / heightPixels : 25.4 / 96;
}

int GetDeviceCaps(HDC h, int index) {
  DC* dc = GetDC(h);
  if (!dc) return 0;
  int w = 1920, hgt = 1080;
  const bool printer = dc->type == DCType::kPrinter;
  if (printer) {
    w = int(std::lround((dc->printer.pageWidthMm - 2 * dc->printer.marginMm) / 25.4 * dc->dpi));
    hgt = int(std::lround((dc->printer.pageHeightMm - 2 * dc->printer.marginMm) / 25.4 * dc->dpi));
  } else if (dc->type != DCType::kMemory && dc->device) {
    w = dc->device->Width();
    hgt = dc->device->Height();
  }
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES: return w;
    case VERTRES: return hgt;
    // A printer's paper is measured at its resolution; every other context
    // stands for the monitor.
    case HORZSIZE: return int(std::lround(printer ? w * 25.4 / dc->dpi : w * Display().x));
    case VERTSIZE: return int(std::lround(printer ? hgt * 25.4 / dc->dpi : hgt * Display().y));
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES: case NUMPENS: case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP | RC_STRETCHDIB;
    case LOGPIXELSX: case LOGPIXELSY: return dc->dpi;
    case SIZEPALETTE: return 0;
    case PHYSICALWIDTH:
      return printer ? int(std::lround(dc->printer.pageWidthMm / 25.4 * dc->dpi)) : 0;
    case PHYSICALHEIGHT:
      return printer ? int(std::lround(dc->printer.pageHeightMm / 25.4 * dc->dpi)) : 0;
    case PHYSICALOFFSETX: case PHYSICALOFFSETY:
      return printer ? int(std::lround(dc->printer.marginMm / 25.4 * dc->dpi)) : 0;
    default: return 0;
  }
}

UINT SetTextAlign(HDC h, UINT align) {
  DC* dc = GetDC(h);
  if (!dc) return GDI_ERROR;
  rec::Values(*dc, EMR_SETTEXTALIGN, {std::int32_t(align)});
  return std::exchange(dc->st.textAlign, align);
}
UINT GetTextAlign(HDC h) {
  DC* dc = GetDC(h);
  return dc ? dc->st.textAlign : GDI_ERROR;
}

int SetBkMode(HDC h, int mode) {
  DC* dc = GetDC(h);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  rec::Values(*dc, EMR_SETBKMODE, {mode});
  return std::exchange(dc->st.bkMode, mode);
}
int GetBkMode(HDC h) {
  DC* dc = GetDC(h);
  return dc ? dc->st.bkMode : 0;
}
COLORREF SetBkColor(HDC h, COLORREF c) {
  DC* dc = GetDC(h);
  if (dc) rec::Values(*dc, EMR_SETBKCOLOR, {std::int32_t(c & 0xFFFFFF)});
  return dc ? std::exchange(dc->st.bkColor, c & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetBkColor(HDC h) {
  DC* dc = GetDC(h);
  return dc ? dc->st.bkColor : CLR_INVALID;
}
COLORREF SetTextColor(HDC h, COLORREF c) {
  DC* dc = GetDC(h);
  if (dc) rec::Values(*dc, EMR_SETTEXTCOLOR, {std::int32_t(c & 0xFFFFFF)});
  return dc ? std::exchange(dc->st.textColor, c & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetTextColor(HDC h) {
  DC* dc = GetDC(h);
  return dc ? dc->st.textColor : CLR_INVALID;
}
int SetROP2(HDC h, int rop) {
  DC* dc = GetDC(h);
  if (!dc || rop < R2_BLACK || rop > R2_WHITE) return 0;
  rec::Values(*dc, EMR_SETROP2, {rop});
  return std::exchange(dc->st.rop2, rop);
}
int GetROP2(HDC h) {
  DC* dc = GetDC(h);
  return dc ? dc->st.rop2 : 0;
}
int SetStretchBltMode(HDC h, int mode) {
  DC* dc = GetDC(h);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  rec::Values(*dc, EMR_SETSTRETCHBLTMODE, {mode});
  return std::exchange(dc->st.stretchMode, mode);
}
int GetStretchBltMode(HDC h) {
  DC* dc = GetDC(h);
  return dc ? dc->st.stretchMode : 0;
}
int SetPolyFillMode(HDC h, int mode) {
  DC* dc = GetDC(h);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  rec::Values(*dc, EMR_SETPOLYFILLMODE, {mode});
  return std::exchange(dc->st.polyFillMode, mode);
}
int GetPolyFillMode(HDC h) {
  DC* dc = GetDC(h);
  return dc ? dc->st.polyFillMode : 0;
}
int SetArcDirection(HDC h, int dir) {
  DC* dc = GetDC(h);
  if (!dc || (dir != AD_CLOCKWISE && dir != AD_COUNTERCLOCKWISE)) return 0;
  rec::Values(*dc, EMR_SETARCDIRECTION, {dir});
  return std::exchange(dc->st.arcDirection, dir);
}
int GetArcDirection(HDC h) {
  DC* dc = GetDC(h);
  return dc ? dc->st.arcDirection : 0;
}

BOOL SetBrushOrgEx(HDC h, int x, int y, POINT* prev) {
  DC* dc = GetDC(h);
  if (!dc) return FALSE;
  if (prev) *prev = dc->st.brushOrg;
  rec::Values(*dc, EMR_SETBRUSHORGEX, {x, y});
  dc->st.brushOrg = POINT{x, y};
  return TRUE;
}
BOOL GetBrushOrgEx(HDC h, POINT* out) {
  DC* dc = GetDC(h);
  if (!dc || !out) return FALSE;
  *out = dc->st.brushOrg;
  return TRUE;
}

int SetGraphicsMode(HDC h, int mode) {
  DC* dc = GetDC(h);
  if (!dc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
  if (mode == GM_COMPATIBLE) {
    const Xform& w = dc->st.world;
    if (w.m11 != 1 || w.m12 != 0 || w.m21 != 0 || w.m22 != 1 || w.dx != 0 || w.dy != 0) return 0;
  }
  return std::exchange(dc->st.graphicsMode, mode);
}
int GetGraphicsMode(HDC h) {
  DC* dc = GetDC(h);
  return dc ? dc->st.graphicsMode : 0;
}

namespace {
bool ToXform(const XFORM* in, Xform* out) {
  if (!in) return false;
  const double v[6] = {in->eM11, in->eM12, in->eM21, in->eM22, in->eDx, in->eDy};
  for (double d : v) {
    if (!std::isfinite(d)) return false;
  }
  *out = Xform{v[0], v[1], v[2], v[3], v[4], v[5]};
  return v[0] * v[3] - v[1] * v[2] != 0;
}
XFORM FromXform(const Xform& x) {
  return XFORM{float(x.m11), float(x.m12), float(x.m21), float(x.m22), float(x.dx), float(x.dy)};
}
}  // namespace

BOOL SetWorldTransform(HDC h, const XFORM* xf) {
  DC* dc = GetDC(h);
  Xform x;
  if (!dc || dc->st.graphicsMode != GM_ADVANCED || !ToXform(xf, &x)) return FALSE;
  rec::Transform(*dc, *xf, 0);
  dc->st.world = x;
  return TRUE;
}

BOOL GetWorldTransform(HDC h, XFORM* out) {
  DC* dc = GetDC(h);
  if (!dc || !out) return FALSE;
  *out = FromXform(dc->st.world);
  return TRUE;
}

BOOL ModifyWorldTransform(HDC h, const XFORM* xf, DWORD mode) {
  DC* dc = GetDC(h);
  if (!dc || dc->st.graphicsMode != GM_ADVANCED) return FALSE;
  if (mode == MWT_IDENTITY) {
    rec::Transform(*dc, XFORM{1, 0, 0, 1, 0, 0}, MWT_IDENTITY);
    dc->st.world = Xform{};
    return TRUE;
  }
  Xform x;
  if (!ToXform(xf, &x) || (mode != MWT_LEFTMULTIPLY && mode != MWT_RIGHTMULTIPLY)) return FALSE;
  rec::Transform(*dc, *xf, mode);
  if (mode == MWT_LEFTMULTIPLY) dc->st.world = x.Then(dc->st.world);
  else if (mode == MWT_RIGHTMULTIPLY) dc->st.world = dc->st.world.Then(x);
  else return FALSE;
  return TRUE;
}

BOOL CombineTransform(XFORM* out, const XFORM* a, const XFORM* b) {
  Xform xa, xb;
  if (!out || !ToXform(a, &xa) || !ToXform(b, &xb)) return FALSE;
  *out = FromXform(xa.Then(xb));
  return TRUE;
}

int SetMapMode(HDC h, int mode) {
  DC* dc = GetDC(h);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  const int prev = dc->st.mapMode;
  rec::Values(*dc, EMR_SETMAPMODE, {mode});
  DCState& st = dc->st;
  st.mapMode = mode;
  const LONG d = dc->dpi;
  switch (mode) {
    case MM_TEXT: st.windowExt = {1, 1}; st.viewportExt = {1, 1}; break;
    case MM_LOMETRIC: st.windowExt = {254, 254}; st.viewportExt = {d, -d}; break;
    case MM_HIMETRIC: st.windowExt = {2540, 2540}; st.viewportExt = {d, -d}; break;
    case MM_LOENGLISH: st.windowExt = {100, 100}; st.viewportExt = {d, -d}; break;
    case MM_HIENGLISH: st.windowExt = {1000, 1000}; st.viewportExt = {d, -d}; break;
    case MM_TWIPS: st.windowExt = {1440, 1440}; st.viewportExt = {d, -d}; break;
    case MM_ISOTROPIC: FixIsotropic(st); break;
    default: break;
  }
  return prev;
}
int GetMapMode(HDC h) {
  DC* dc = GetDC(h);
  return dc ? dc->st.mapMode : 0;
}

namespace {
BOOL SetExt(HDC h, int x, int y, SIZE* prev, bool window) {
  DC* dc = GetDC(h);
  if (!dc) return FALSE;
  SIZE& ext = window ? dc->st.windowExt : dc->st.viewportExt;
  if (prev) *prev = ext;
  if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  rec::Values(*dc, window ? EMR_SETWINDOWEXTEX : EMR_SETVIEWPORTEXTEX, {x, y});
  ext = SIZE{x, y};
  FixIsotropic(dc->st);
  return TRUE;
}
BOOL SetOrg(HDC h, int x, int y, POINT* prev, bool window, bool offset) {
  DC* dc = GetDC(h);
  if (!dc) return FALSE;
  POINT& org = window ? dc->st.windowOrg : dc->st.viewportOrg;
  if (prev) *prev = org;
  if (offset) org = POINT{org.x + x, org.y + y};
  else org = POINT{x, y};
  rec::Values(*dc, window ? EMR_SETWINDOWORGEX : EMR_SETVIEWPORTORGEX, {org.x, org.y});
  return TRUE;
}
}  // namespace

BOOL SetWindowExtEx(HDC h, int x, int y, SIZE* prev) { return SetExt(h, x, y, prev, true); }
BOOL SetViewportExtEx(HDC h, int x, int y, SIZE* prev) { return SetExt(h, x, y, prev, false); }
BOOL SetWindowOrgEx(HDC h, int x, int y, POINT* prev) { return SetOrg(h, x, y, prev, true, false); }
BOOL SetViewportOrgEx(HDC h, int x, int y, POINT* prev) { return SetOrg(h, x, y, prev, false, false); }
BOOL OffsetWindowOrgEx(HDC h, int x, int y, POINT* prev) { return SetOrg(h, x, y, prev, true, true); }
BOOL OffsetViewportOrgEx(HDC h, int x, int y, POINT* prev) { return SetOrg(h, x, y, prev, false, true); }

BOOL GetWindowOrgEx(HDC h, POINT* out) {
  DC* dc = GetDC(h);
  if (!dc || !out) return FALSE;
  *out = dc->st.windowOrg;
  return TRUE;
}
BOOL GetViewportOrgEx(HDC h, POINT* out) {
  DC* dc = GetDC(h);
  if (!dc || !out) return FALSE;
  *out = dc->st.viewportOrg;
  return TRUE;
}
BOOL GetWindowExtEx(HDC h, SIZE* out) {
  DC* dc = GetDC(h);
  if (!dc || !out) return FALSE;
  *out = dc->st.windowExt;
  return TRUE;
}
BOOL GetViewportExtEx(HDC h, SIZE* out) {
  DC* dc = GetDC(h);
  if (!dc || !out) return FALSE;
  *out = dc->st.viewportExt;
  return TRUE;
}

BOOL LPtoDP(HDC h, POINT* pts, int count) {
  DC* dc = GetDC(h);
  if (!dc || (!pts && count > 0) || count < 0) return FALSE;
  const Xform x = dc->Full();
  for (int i = 0; i < count; ++i) {
    const DPoint p = x.Apply(pts[i].x, pts[i].y);
    pts[i] = POINT{ClampLong(p.x), ClampLong(p.y)};
  }
  return TRUE;
}

BOOL DPtoLP(HDC h, POINT* pts, int count) {
  DC* dc = GetDC(h);
  Xform inv;
  if (!dc || (!pts && count > 0) || count < 0 || !dc->Full().Invert(&inv)) return FALSE;
  for (int i = 0; i < count; ++i) {
    const DPoint p = inv.Apply(pts[i].x, pts[i].y);
    pts[i] = POINT{ClampLong(p.x), ClampLong(p.y)};
  }
  return TRUE;
}

// ---------------------------------------------------------------- clipping

int SelectClipRgn(HDC h, HRGN rgn) {
  DC* dc = GetDC(h);
  if (!dc) return ERROR;
  if (!rgn) {
    rec::ClipRegion(*dc, nullptr, RGN_COPY);
    dc->st.clip.reset();
    dc->LimitClip();
    return SIMPLEREGION;
  }
  RegionObj* r = GetRegion(rgn);
  if (!r) return ERROR;
  rec::ClipRegion(*dc, &r->rgn, RGN_COPY);
  return Combine(*dc, &r->rgn, RGN_COPY);
}

int ExtSelectClipRgn(HDC h, HRGN rgn, int mode) {
  DC* dc = GetDC(h);
  if (!dc) return ERROR;
  if (!rgn) {
    if (mode != RGN_COPY) return ERROR;
    rec::ClipRegion(*dc, nullptr, RGN_COPY);
    return Combine(*dc, nullptr, RGN_COPY);
  }
  RegionObj* r = GetRegion(rgn);
  if (!r || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  rec::ClipRegion(*dc, &r->rgn, mode);
  return Combine(*dc, &r->rgn, mode);
}

int GetClipBox(HDC h, RECT* box) {
  DC* dc = GetDC(h);
  if (!dc || !box) return ERROR;
  Region vis;
  if (dc->device) vis.SetRect(RECT{0, 0, dc->device->Width(), dc->device->Height()});
  if (dc->st.clip) vis.Intersect(*dc->st.clip);
  const RECT d = vis.Box();
  Xform inv;
  if (!dc->Full().Invert(&inv)) return ERROR;
  const DPoint pts[4] = {inv.Apply(d.left, d.top), inv.Apply(d.right, d.top),
                         inv.Apply(d.right, d.bottom), inv.Apply(d.left, d.bottom)};
  double l = pts[0].x, r = pts[0].x, t = pts[0].y, b = pts[0].y;
  for (const DPoint& p : pts) {
    l = std::min(l, p.x); r = std::max(r, p.x);
    t = std::min(t, p.y); b = std::max(b, p.y);
  }
  *box = RECT{ClampLong(std::floor(l + 1e-9)), ClampLong(std::floor(t + 1e-9)),
              ClampLong(std::ceil(r - 1e-9)), ClampLong(std::ceil(b - 1e-9))};
  return vis.Type();
}

int GetClipRgn(HDC h, HRGN out) {
  DC* dc = GetDC(h);
  RegionObj* r = GetRegion(out);
  if (!dc || !r) return -1;
  if (!dc->st.clip) return 0;
  r->rgn = *dc->st.clip;
  return 1;
}

int ExcludeClipRect(HDC h, int l, int t, int r, int b) {
  DC* dc = GetDC(h);
  if (!dc) return ERROR;
  rec::Values(*dc, EMR_EXCLUDECLIPRECT, {l, t, r, b});
  const Region rgn = DeviceRegionOf(*dc, RECT{l, t, r, b});
  return Combine(*dc, &rgn, RGN_DIFF);
}

int IntersectClipRect(HDC h, int l, int t, int r, int b) {
  DC* dc = GetDC(h);
  if (!dc) return ERROR;
  rec::Values(*dc, EMR_INTERSECTCLIPRECT, {l, t, r, b});
  const Region rgn = DeviceRegionOf(*dc, RECT{l, t, r, b});
  return Combine(*dc, &rgn, RGN_AND);
}

int OffsetClipRgn(HDC h, int dx, int dy) {
  DC* dc = GetDC(h);
  if (!dc) return ERROR;
  if (!dc->st.clip) return SIMPLEREGION;
  const Xform x = dc->Full();
  dc->st.clip->Translate(int(std::lround(dx * x.m11)), int(std::lround(dy * x.m22)));
  dc->LimitClip();
  return dc->st.clip->Type();
}

BOOL PtVisible(HDC h, int x, int y) {
  DC* dc = GetDC(h);
  if (!dc) return FALSE;
  const DPoint p = dc->ToDevice(x, y);
  const int px = int(std::floor(p.x)), py = int(std::floor(p.y));
  if (dc->device && (px < 0 || py < 0 || px >= dc->device->Width() || py >= dc->device->Height())) return FALSE;
  return !dc->st.clip || dc->st.clip->Contains(px, py);
}

BOOL RectVisible(HDC h, const RECT* rect) {
  DC* dc = GetDC(h);
  if (!dc || !rect) return FALSE;
  Region r = DeviceRegionOf(*dc, *rect);
  if (dc->device) r.Intersect(Region(RECT{0, 0, dc->device->Width(), dc->device->Height()}));
  if (dc->st.clip) r.Intersect(*dc->st.clip);
  return !r.Empty();
}

// ------------------------------------------------------------ surfaces

namespace mv {

HDC CreateDCForCairoSurface(cairo_surface_t* surface, int dpi) {
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || dpi <= 0) return nullptr;
  auto dc = std::make_unique<DC>();
  dc->type = DCType::kSurface;
  dc->dpi = dpi;
  if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
    const cairo_format_t f = cairo_image_surface_get_format(surface);
    if (f != CAIRO_FORMAT_RGB24 && f != CAIRO_FORMAT_ARGB32) return nullptr;
    cairo_surface_flush(surface);
    Target t;
    t.top = cairo_image_surface_get_data(surface);
    t.width = cairo_image_surface_get_width(surface);
    t.height = cairo_image_surface_get_height(surface);
    t.stride = cairo_image_surface_get_stride(surface);
    if (!t.Valid()) return nullptr;
    dc->device = MakeRasterDevice(t, dpi);
  } else {
    double x0, y0, x1, y1;
    cairo_t* cr = cairo_create(surface);
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_destroy(cr);
    const int w = int(std::clamp(x1 - x0, 1.0, 1e6)), h = int(std::clamp(y1 - y0, 1.0, 1e6));
    dc->device = MakeVectorDevice(surface, w, h, dpi);
  }
  if (!dc->device) return nullptr;
  dc->surface = cairo_surface_reference(surface);
  return NewDC(std::move(dc));
}

bool SetSystemClipRegion(HDC h, HRGN rgn) {
  DC* dc = GetDC(h);
  if (!dc) return false;
  if (!rgn) {
    dc->system.reset();
    return true;
  }
  RegionObj* r = GetRegion(rgn);
  if (!r) return false;
  dc->system = r->rgn;
  dc->LimitClip();
  for (DCState& saved : dc->saved)
    if (saved.clip) saved.clip->Intersect(*dc->system);
    else saved.clip = *dc->system;
  return true;
}

HDC CreateDCForPixels(std::uint8_t* topRow, int width, int height, int rowStride, int dpi) {
  if (!topRow || width <= 0 || height <= 0 || dpi <= 0 || std::abs(rowStride) < width * 4) return nullptr;
  auto dc = std::make_unique<DC>();
  dc->type = DCType::kSurface;
  dc->dpi = dpi;
  Target t;
  t.top = topRow;
  t.width = width;
  t.height = height;
  t.stride = rowStride;
  dc->device = MakeRasterDevice(t, dpi);
  // The same pixels as a cairo surface, for drawing layers that work on
  // surfaces (the GDI+ graphics of a window's paint context). Cairo takes
  // top-down rows only.
  if (rowStride >= cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width)) {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(topRow, CAIRO_FORMAT_RGB24, width, height, rowStride);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) dc->surface = surface;
    else cairo_surface_destroy(surface);
  }
  return NewDC(std::move(dc));
}

HDC CreateDCForPixels(std::uint8_t* topRow, int width, int height, int rowStride, POINT origin, int dpi) {
  if (!topRow || width <= 0 || height <= 0 || std::abs(rowStride) < width * 4) return nullptr;
  if (origin.x < 0 || origin.y < 0 || origin.x >= width || origin.y >= height) return nullptr;
  return CreateDCForPixels(topRow + std::ptrdiff_t(origin.y) * rowStride + std::ptrdiff_t(origin.x) * 4,
                           width - origin.x, height - origin.y, rowStride, dpi);
}

cairo_surface_t* GetDCSurface(HDC h) {
  DC* dc = GetDC(h);
  if (!dc) return nullptr;
  if (dc->type == DCType::kMemory) {
    BitmapObj* b = GetBitmap(dc->st.bitmap);
    return b ? b->surface : nullptr;
  }
  return dc->surface;
}

}  // namespace mv
