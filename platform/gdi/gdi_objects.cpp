// The handle table, stock objects, pens, brushes, fonts and bitmaps.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/emf_internal.h"

namespace mv::gdi {

namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::unique_ptr<Object>> objects;
  std::uintptr_t next = 0x10000;
};

Table& TheTable() {
  static Table* table = new Table;  // never destroyed: handles may outlive statics
  return *table;
}

}  // namespace

thread_local constinit std::array<RecentHandle, kRecentHandles> t_recentHandles{};
std::atomic<std::uint64_t> g_handleRemovals{0};

std::uintptr_t Insert(std::unique_ptr<Object> obj) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  const std::uintptr_t id = t.next;
  t.next += 8;  // ids only grow: a deleted handle is never handed out again
  t.objects.emplace(id, std::move(obj));
  return id;
}

Object* LookupInTable(const void* handle) {
  if (!handle) return nullptr;
  Table& t = TheTable();
  const auto id = reinterpret_cast<std::uintptr_t>(handle);
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.objects.find(id);
  if (it == t.objects.end()) return nullptr;
  // Read again under the lock: a removal between the two reads must not
  // leave this entry looking current.
  t_recentHandles[(id >> 3) % kRecentHandles] = {id, it->second.get(), g_handleRemovals.load(std::memory_order_relaxed)};
  return it->second.get();
}

std::unique_ptr<Object> Remove(const void* handle) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == t.objects.end()) return nullptr;
  g_handleRemovals.fetch_add(1, std::memory_order_release);
  std::unique_ptr<Object> obj = std::move(it->second);
  t.objects.erase(it);
  return obj;
}

// ------------------------------------------------------------------ pixels

std::uint32_t Target::Get(int x, int y) const {
  if (format == PixelFormat::kBgra32) return Row32(y)[x];
  const std::uint8_t* row = top + std::ptrdiff_t(y) * stride;
  return (row[x >> 3] >> (7 - (x & 7))) & 1 ? 0xFFFFFFFFu : 0u;
}

void Target::Set(int x, int y, std::uint32_t v) const {
  if (format == PixelFormat::kBgra32) {
    Row32(y)[x] = v;
    return;
  }
  std::uint8_t* row = top + std::ptrdiff_t(y) * stride;
  const std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
  if (v & 1) row[x >> 3] |= bit; else row[x >> 3] &= std::uint8_t(~bit);
}

std::uint32_t Target::FromColor(COLORREF c) const {
  if (format == PixelFormat::kBgra32) {
    return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
  }
  auto dist = [&](const RGBQUAD& q) {
    const int dr = int(q.rgbRed) - GetRValue(c), dg = int(q.rgbGreen) - GetGValue(c),
              db = int(q.rgbBlue) - GetBValue(c);
    return dr * dr + dg * dg + db * db;
  };
  return dist(palette[1]) < dist(palette[0]) ? 0xFFFFFFFFu : 0u;
}

COLORREF Target::ToColor(std::uint32_t v) const {
  if (format == PixelFormat::kBgra32) return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  const RGBQUAD& q = palette[v & 1];
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

Target TargetOf(BitmapObj& bmp) {
  Target t;
  t.top = bmp.topRow;
  t.width = bmp.width;
  t.height = bmp.height;
  t.stride = bmp.stride;
  t.format = bmp.format;
  t.palette[0] = bmp.palette[0];
  t.palette[1] = bmp.palette[1];
  t.ownPalette = bmp.dib && bmp.format == PixelFormat::kMono1;
  return t;
}

BitmapObj::~BitmapObj() {
  if (surface) cairo_surface_destroy(surface);
  std::free(buffer);
}

std::unique_ptr<BitmapObj> MakeBitmap(int width, int height, PixelFormat format, bool bottomUp) {
  // Refuse sizes whose buffer would not fit a 32-bit size, as the format's
  // size fields do.
  if (width <= 0 || height <= 0 || width > (1 << 16) || height > (1 << 16)) return nullptr;
  const std::int64_t stride =
      format == PixelFormat::kBgra32 ? std::int64_t(width) * 4 : ((std::int64_t(width) + 31) / 32) * 4;
  const std::int64_t bytes = stride * height;
  if (bytes > (std::int64_t(1) << 31)) return nullptr;
  auto bmp = std::make_unique<BitmapObj>();
  bmp->buffer = static_cast<std::uint8_t*>(std::calloc(size_t(bytes), 1));
  if (!bmp->buffer) return nullptr;
  bmp->width = width;
  bmp->height = height;
  bmp->format = format;
  bmp->bottomUp = bottomUp;
  if (bottomUp) {
    bmp->topRow = bmp->buffer + (height - 1) * stride;
    bmp->stride = -int(stride);
  } else {
    bmp->topRow = bmp->buffer;
    bmp->stride = int(stride);
    if (format == PixelFormat::kBgra32) {
      bmp->surface = cairo_image_surface_create_for_data(bmp->buffer, CAIRO_FORMAT_RGB24, width,
                                                         height, int(stride));
      if (cairo_surface_status(bmp->surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(bmp->surface);
        bmp->surface = nullptr;
      }
    }
  }
  return bmp;
}

namespace {


struct Stock {
  std::array<HGDIOBJ, 20> handles{};
  std::array<HBRUSH, 31> sysBrushes{};
  HBITMAP defaultBitmap = nullptr;
};

template <class T>
HGDIOBJ AddStock(std::unique_ptr<T> obj) {
  obj->stock = true;
  return reinterpret_cast<HGDIOBJ>(Insert(std::move(obj)));
}

HGDIOBJ StockBrush(COLORREF c, UINT style = BS_SOLID) {
  auto b = std::make_unique<BrushObj>();
  b->style = style;
  b->color = c;
  return AddStock(std::move(b));
}

HGDIOBJ StockPen(COLORREF c, UINT style = PS_SOLID) {
  auto p = std::make_unique<PenObj>();
  p->style = style;
  p->color = c;
  return AddStock(std::move(p));
}

HGDIOBJ StockFont(const char16_t* face, LONG height, BYTE pitch) {
  auto f = std::make_unique<FontObj>();
  f->lf.lfHeight = height;
  f->lf.lfWeight = FW_NORMAL;
  f->lf.lfPitchAndFamily = pitch;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) f->lf.lfFaceName[i] = face[i];
  return AddStock(std::move(f));
}

const Stock& TheStock() {
  static const Stock* stock = [] {
    auto* s = new Stock;
    s->handles[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255));
    s->handles[LTGRAY_BRUSH] = StockBrush(RGB(192, 192, 192));
    s->handles[GRAY_BRUSH] = StockBrush(RGB(128, 128, 128));
    s->handles[DKGRAY_BRUSH] = StockBrush(RGB(64, 64, 64));
    s->handles[BLACK_BRUSH] = StockBrush(RGB(0, 0, 0));
    s->handles[NULL_BRUSH] = StockBrush(0, BS_NULL);
    s->handles[WHITE_PEN] = StockPen(RGB(255, 255, 255));
    s->handles[BLACK_PEN] = StockPen(RGB(0, 0, 0));
    s->handles[NULL_PEN] = StockPen(0, PS_NULL);
    s->handles[OEM_FIXED_FONT] = StockFont(u"Courier New", -13, FIXED_PITCH);
    s->handles[ANSI_FIXED_FONT] = StockFont(u"Courier New", -13, FIXED_PITCH);
    s->handles[ANSI_VAR_FONT] = StockFont(u"Arial", -13, VARIABLE_PITCH);
    s->handles[SYSTEM_FONT] = StockFont(u"Arial", -13, VARIABLE_PITCH);
    s->handles[DEVICE_DEFAULT_FONT] = StockFont(u"Arial", -13, VARIABLE_PITCH);
    s->handles[SYSTEM_FIXED_FONT] = StockFont(u"Courier New", -13, FIXED_PITCH);
    s->handles[DEFAULT_GUI_FONT] = StockFont(u"Arial", -11, VARIABLE_PITCH);
    {
      auto b = std::make_unique<BrushObj>();
      b->dcBrush = true;
      s->handles[DC_BRUSH] = AddStock(std::move(b));
      auto p = std::make_unique<PenObj>();
      p->dcPen = true;
      s->handles[DC_PEN] = AddStock(std::move(p));
    }
    for (int i = 0; i < 31; ++i) s->sysBrushes[size_t(i)] = static_cast<HBRUSH>(StockBrush(GetSysColor(i)));
    auto bmp = MakeBitmap(1, 1, PixelFormat::kMono1, false);
    bmp->stock = true;
    s->defaultBitmap = ToHandle<HBITMAP>(Insert(std::move(bmp)));
    return s;
  }();
  return *stock;
}

std::shared_ptr<Pattern> PatternFromBitmap(BitmapObj& bmp) {
  auto p = std::make_shared<Pattern>();
  const Target t = TargetOf(bmp);
  p->width = bmp.width;
  p->height = bmp.height;
  p->mono = bmp.format == PixelFormat::kMono1;
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      const std::uint32_t v = t.Get(x, y);
      if (p->mono) p->bits.push_back(std::uint8_t(v & 1));
      else p->argb.push_back(v & 0xFFFFFF);
    }
  }
  return p;
}

}  // namespace

HBITMAP DefaultMonoBitmap() { return TheStock().defaultBitmap; }

}  // namespace mv::gdi

using namespace mv::gdi;

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= 20) return nullptr;
  return TheStock().handles[size_t(index)];
}

DWORD GetSysColor(int index) {
  static const COLORREF kColors[31] = {
      RGB(200, 200, 200), RGB(58, 110, 165), RGB(10, 36, 106),  RGB(128, 128, 128),
      RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),     RGB(0, 0, 0),
      RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
      RGB(128, 128, 128), RGB(10, 36, 106),  RGB(255, 255, 255), RGB(212, 208, 200),
      RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),     RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(64, 64, 64),   RGB(212, 208, 200), RGB(0, 0, 0),
      RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 0, 128),   RGB(166, 202, 240),
      RGB(192, 192, 192), RGB(49, 106, 197), RGB(236, 233, 216)};
  return index >= 0 && index < 31 ? kColors[index] : 0;
}

HBRUSH GetSysColorBrush(int index) {
  return index >= 0 && index < 31 ? TheStock().sysBrushes[size_t(index)] : nullptr;
}

DWORD GetObjectType(HGDIOBJ obj) {
  Object* o = Lookup(obj);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::kPen: return static_cast<PenObj*>(o)->ext ? OBJ_EXTPEN : OBJ_PEN;
    case Kind::kBrush: return OBJ_BRUSH;
    case Kind::kFont: return OBJ_FONT;
    case Kind::kBitmap: return OBJ_BITMAP;
    case Kind::kRegion: return OBJ_REGION;
    case Kind::kPalette: return OBJ_PAL;
    case Kind::kMetafile: return OBJ_ENHMETAFILE;
    case Kind::kDC: {
      DC* dc = GetDC(obj);
      if (!dc) return 0;
      if (dc->type == DCType::kMetafile) return OBJ_ENHMETADC;
      return dc->type == DCType::kMemory ? OBJ_MEMDC : OBJ_DC;
    }
  }
  return 0;
}

BOOL DeleteObject(HGDIOBJ obj) {
  Object* o = Lookup(obj);
  if (!o || o->kind == Kind::kDC) return FALSE;
  if (o->stock) return TRUE;
  // A bitmap still selected into a context keeps the context's pixels alive.
  if (o->kind == Kind::kBitmap && static_cast<BitmapObj*>(o)->selectedInto &&
      GetDC(static_cast<BitmapObj*>(o)->selectedInto)) {
    return FALSE;
  }
  rec::Deleted(obj);
  Remove(obj);
  return TRUE;
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles) {
  const UINT dash = style & PS_STYLE_MASK;
  if (dash > PS_ALTERNATE) return nullptr;
  if (dash == PS_USERSTYLE && (styleCount == 0 || styleCount > 16 || !styles)) return nullptr;
  if ((style & PS_TYPE_MASK) == PS_COSMETIC && width != 1) return nullptr;
  auto p = std::make_unique<PenObj>();
  p->style = style;
  p->width = int(std::min<DWORD>(width, 1u << 20));
  p->color = brush ? brush->lbColor : 0;
  p->ext = true;
  if (brush && brush->lbStyle == BS_NULL) p->style = (style & ~PS_STYLE_MASK) | PS_NULL;
  if (dash == PS_USERSTYLE) p->userStyle.assign(styles, styles + styleCount);
  return ToHandle<HPEN>(Insert(std::move(p)));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < 0 || style > int(PS_INSIDEFRAME)) style = PS_SOLID;
  auto p = std::make_unique<PenObj>();
  p->style = UINT(style);
  p->width = std::clamp(width, 0, 1 << 20);
  p->color = color & 0xFFFFFF;
  return ToHandle<HPEN>(Insert(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_unique<BrushObj>();
  b->color = color & 0xFFFFFF;
  return ToHandle<HBRUSH>(Insert(std::move(b)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto b = std::make_unique<BrushObj>();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color & 0xFFFFFF;
  return ToHandle<HBRUSH>(Insert(std::move(b)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  BitmapObj* bmp = GetBitmap(bitmap);
  if (!bmp) return nullptr;
  auto b = std::make_unique<BrushObj>();
  b->style = BS_PATTERN;
  b->pattern = PatternFromBitmap(*bmp);
  return ToHandle<HBRUSH>(Insert(std::move(b)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(int(brush->lbHatch), brush->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    case BS_DIBPATTERNPT:
      return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(brush->lbHatch), DIB_RGB_COLORS);
    default: return nullptr;
  }
}

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
  if (!packedDib || usage != DIB_RGB_COLORS) return nullptr;
  const auto* info = static_cast<const BITMAPINFO*>(packedDib);
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return nullptr;
  const int colors = h.biBitCount <= 8 ? int(h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) : 0;
  if (colors > 256) return nullptr;
  const auto* bits = static_cast<const std::uint8_t*>(packedDib) + h.biSize + colors * 4 +
                     (h.biCompression == BI_BITFIELDS ? 12 : 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(nullptr, h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight);
  HBRUSH result = nullptr;
  if (bmp && SetDIBits(dc, bmp, 0, UINT(h.biHeight < 0 ? -h.biHeight : h.biHeight), bits, info, usage) > 0) {
    result = CreatePatternBrush(bmp);
  }
  DeleteObject(bmp);
  DeleteDC(dc);
  return result;
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  auto f = std::make_unique<FontObj>();
  f->lf = *font;
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return ToHandle<HFONT>(Insert(std::move(f)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                  LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = BYTE(italic != 0);
  lf.lfUnderline = BYTE(underline != 0);
  lf.lfStrikeOut = BYTE(strikeOut != 0);
  lf.lfCharSet = BYTE(charSet);
  lf.lfOutPrecision = BYTE(outPrecision);
  lf.lfClipPrecision = BYTE(clipPrecision);
  lf.lfQuality = BYTE(quality);
  lf.lfPitchAndFamily = BYTE(pitchAndFamily);
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

int GetObjectW(HGDIOBJ obj, int size, void* out) {
  Object* o = Lookup(obj);
  if (!o) return 0;
  auto copy = [&](const auto& value) -> int {
    const int n = int(sizeof(value));
    if (!out) return n;
    if (size < n) return 0;
    std::memcpy(out, &value, size_t(n));
    return n;
  };
  switch (o->kind) {
    case Kind::kPen: {
      auto* p = static_cast<PenObj*>(o);
      if (p->ext) {
        EXTLOGPEN e{};
        e.elpPenStyle = p->style;
        e.elpWidth = DWORD(p->width);
        e.elpBrushStyle = BS_SOLID;
        e.elpColor = p->color;
        e.elpNumEntries = DWORD(p->userStyle.size());
        std::copy(p->userStyle.begin(), p->userStyle.end(), e.elpStyleEntry);
        return copy(e);
      }
      LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
      return copy(lp);
    }
    case Kind::kBrush: {
      auto* b = static_cast<BrushObj*>(o);
      LOGBRUSH lb{b->style, b->color, std::uintptr_t(b->hatch)};
      return copy(lb);
    }
    case Kind::kFont: return copy(static_cast<FontObj*>(o)->lf);
    case Kind::kBitmap: {
      auto* b = static_cast<BitmapObj*>(o);
      BITMAP bm{};
      bm.bmWidth = b->width;
      bm.bmHeight = b->height;
      bm.bmWidthBytes = std::abs(b->stride);
      bm.bmPlanes = 1;
      bm.bmBitsPixel = b->format == PixelFormat::kMono1 ? 1 : 32;
      bm.bmBits = b->dib ? b->buffer : nullptr;
      if (b->dib && out && size >= int(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = bm;
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = b->width;
        ds.dsBmih.biHeight = b->bottomUp ? b->height : -b->height;
        ds.dsBmih.biPlanes = 1;
        ds.dsBmih.biBitCount = bm.bmBitsPixel;
        ds.dsBmih.biSizeImage = DWORD(std::abs(b->stride) * b->height);
        return copy(ds);
      }
      return copy(bm);
    }
    default: return 0;
  }
}

// ------------------------------------------------------------------ bitmaps

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1) return nullptr;
  if (width == 0 || height == 0) return DefaultMonoBitmap();
  PixelFormat fmt;
  if (bitsPerPixel == 1) fmt = PixelFormat::kMono1;
  else if (bitsPerPixel == 32 || bitsPerPixel == 24) fmt = PixelFormat::kBgra32;
  else return nullptr;
  auto bmp = MakeBitmap(std::abs(width), std::abs(height), fmt, false);
  if (!bmp) return nullptr;
  if (bits) {
    // Device-dependent rows are padded to 16 bits for 1-bit data.
    const int srcStride = fmt == PixelFormat::kMono1 ? ((bmp->width + 15) / 16) * 2 : bmp->width * 4;
    const auto* src = static_cast<const std::uint8_t*>(bits);
    for (int y = 0; y < bmp->height; ++y) {
      std::memcpy(bmp->topRow + std::ptrdiff_t(y) * bmp->stride, src + std::ptrdiff_t(y) * srcStride,
                  size_t(std::min(srcStride, std::abs(bmp->stride))));
    }
  }
  return ToHandle<HBITMAP>(Insert(std::move(bmp)));
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits) {
  BitmapObj* b = GetBitmap(bitmap);
  if (!b) return 0;
  const int rowBytes = b->format == PixelFormat::kMono1 ? ((b->width + 15) / 16) * 2 : b->width * 4;
  const LONG total = LONG(rowBytes) * b->height;
  if (!bits) return total;
  auto* dst = static_cast<std::uint8_t*>(bits);
  LONG done = 0;
  for (int y = 0; y < b->height && done + rowBytes <= size; ++y, done += rowBytes) {
    std::memcpy(dst + done, b->topRow + std::ptrdiff_t(y) * b->stride,
                size_t(std::min(rowBytes, std::abs(b->stride))));
  }
  return done;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  BitmapObj* b = GetBitmap(bitmap);
  if (!b || !bits) return 0;
  const int rowBytes = b->format == PixelFormat::kMono1 ? ((b->width + 15) / 16) * 2 : b->width * 4;
  const auto* src = static_cast<const std::uint8_t*>(bits);
  DWORD done = 0;
  for (int y = 0; y < b->height && done + DWORD(rowBytes) <= size; ++y, done += DWORD(rowBytes)) {
    std::memcpy(b->topRow + std::ptrdiff_t(y) * b->stride, src + done,
                size_t(std::min(rowBytes, std::abs(b->stride))));
  }
  if (b->surface) cairo_surface_mark_dirty(b->surface);
  return LONG(done);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
  if (bits) *bits = nullptr;
  if (!info || section || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1) return nullptr;
  if (h.biCompression != BI_RGB) return nullptr;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return nullptr;
  PixelFormat fmt;
  if (h.biBitCount == 32) fmt = PixelFormat::kBgra32;
  else if (h.biBitCount == 1) fmt = PixelFormat::kMono1;
  else return nullptr;
  const bool bottomUp = h.biHeight > 0;
  auto bmp = MakeBitmap(h.biWidth, bottomUp ? h.biHeight : -h.biHeight, fmt, bottomUp);
  if (!bmp) return nullptr;
  bmp->dib = true;
  if (fmt == PixelFormat::kMono1) {
    bmp->palette[0] = info->bmiColors[0];
    bmp->palette[1] = info->bmiColors[1];
  }
  if (bits) *bits = bmp->buffer;
  return ToHandle<HBITMAP>(Insert(std::move(bmp)));
}

namespace mv {

bool GetDibSectionPixels(HBITMAP bitmap, DibPixels* out) {
  BitmapObj* b = GetBitmap(bitmap);
  if (!b || !out) return false;
  out->bits = b->buffer;
  out->topRow = b->topRow;
  out->width = b->width;
  out->height = b->height;
  out->rowStride = b->stride;
  out->format = b->format;
  out->palette[0] = b->palette[0];
  out->palette[1] = b->palette[1];
  return true;
}

}  // namespace mv

BOOL GdiFlush() { return TRUE; }
