// The metafile recorder: records in MS-EMF layout, an object table that
// gives each selected pen, brush and font a metafile index, bounds in
// reference-device pixels, and the header written when recording ends.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/base/byte_stream.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/emf_internal.h"
#include "platform/gdi/gdi_font.h"

namespace mv::gdi {

class EmfRecorder {
 public:
  mv::LeWriter body;        // records after the header
  DWORD records = 0;
  std::vector<HGDIOBJ> table{nullptr};  // index 0 stands for the metafile itself
  size_t maxHandles = 1;
  bool haveBounds = false;
  double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;  // device bounds
  std::optional<RECT> frame;  // 0.01 mm, as given
  SIZEL devicePixels{1920, 1080};
  SIZEL deviceMm{508, 286};
  std::u16string description;
  std::string path;  // UTF-8; empty: memory only

  // Starts a record; returns its offset so the size can be patched.
  size_t Begin(DWORD type) {
    const size_t at = body.Size();
    body.U32(type);
    body.U32(0);
    return at;
  }
  void End(size_t at) {
    while ((body.Size() - at) % 4) body.U8(0);
    body.PatchU32(at + 4, std::uint32_t(body.Size() - at));
    ++records;
  }
  void Touch(const DC& dc, double x, double y) {
    const DPoint p = dc.Full().Apply(x, y);
    TouchDevice(p.x, p.y);
  }
  void TouchDevice(double x, double y) {
    const DPoint p{x, y};
    if (!haveBounds) {
      bx0 = bx1 = p.x;
      by0 = by1 = p.y;
      haveBounds = true;
      return;
    }
    bx0 = std::min(bx0, p.x);
    by0 = std::min(by0, p.y);
    bx1 = std::max(bx1, p.x);
    by1 = std::max(by1, p.y);
  }
  void Rect(const RECT& r) {
    body.I32(r.left);
    body.I32(r.top);
    body.I32(r.right);
    body.I32(r.bottom);
  }
  void NoBounds() { Rect(RECT{0, 0, -1, -1}); }
};

namespace {

std::mutex& RegistryMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::vector<EmfRecorder*>& Registry() {
  static auto* r = new std::vector<EmfRecorder*>;
  return *r;
}

std::int32_t ClampI32(double v) { return std::int32_t(std::clamp(std::lround(v), -2147483647L, 2147483647L)); }

void WriteRegion(mv::LeWriter& w, const Region& rgn) {
  int n = 0;
  const pixman_box32_t* b = rgn.Rects(&n);
  const RECT box = rgn.Box();
  w.U32(32);  // RGNDATAHEADER size
  w.U32(1);   // RDH_RECTANGLES
  w.U32(std::uint32_t(n));
  w.U32(std::uint32_t(n) * 16);
  w.I32(box.left);
  w.I32(box.top);
  w.I32(box.right);
  w.I32(box.bottom);
  for (int i = 0; i < n; ++i) {
    w.I32(b[i].x1);
    w.I32(b[i].y1);
    w.I32(b[i].x2);
    w.I32(b[i].y2);
  }
}

std::uint32_t RegionBytes(const Region& rgn) { return 32 + std::uint32_t(rgn.RectCount()) * 16; }

void WriteLogFontPanose(mv::LeWriter& w, const LOGFONTW& lf) {
  w.I32(lf.lfHeight);
  w.I32(lf.lfWidth);
  w.I32(lf.lfEscapement);
  w.I32(lf.lfOrientation);
  w.I32(lf.lfWeight);
  for (BYTE b : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                 lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily}) {
    w.U8(b);
  }
  for (int i = 0; i < LF_FACESIZE; ++i) w.U16(lf.lfFaceName[i]);
  for (int i = 0; i < 64 + 32; ++i) w.U16(0);  // full name, style
  for (int i = 0; i < 6; ++i) w.U32(0);        // version, style size, match, reserved, vendor, culture
  for (int i = 0; i < 10; ++i) w.U8(0);        // panose
  w.U16(0);                                    // padding
}

// A packed 32-bit bottom-up DIB of a target's rectangle.
void WriteDib32(mv::LeWriter& w, const Target& src, int sx, int sy, int sw, int sh, COLORREF text, COLORREF bk) {
  w.U32(40);
  w.I32(sw);
  w.I32(sh);
  w.U16(1);
  w.U16(32);
  w.U32(0);
  w.U32(std::uint32_t(sw) * std::uint32_t(sh) * 4);
  w.I32(0);
  w.I32(0);
  w.U32(0);
  w.U32(0);
  for (int row = sh - 1; row >= 0; --row) {
    for (int col = 0; col < sw; ++col) {
      const int x = sx + col, y = sy + row;
      COLORREF c = RGB(255, 255, 255);
      if (x >= 0 && y >= 0 && x < src.width && y < src.height) {
        const std::uint32_t v = src.Get(x, y);
        if (src.format == PixelFormat::kMono1 && !src.ownPalette) c = (v & 1) ? bk : text;
        else c = src.ToColor(v);
      }
      w.U8(GetBValue(c));
      w.U8(GetGValue(c));
      w.U8(GetRValue(c));
      w.U8(0);
    }
  }
}

int StockIndex(HGDIOBJ obj) {
  for (int i = 0; i < 20; ++i) {
    if (obj && GetStockObject(i) == obj) return i;
  }
  return -1;
}

// The metafile index of an object, writing its creation record first when
// the metafile has not seen it.
std::uint32_t IndexOf(DC& dc, HGDIOBJ obj) {
  EmfRecorder& r = *dc.rec;
  if (const int s = StockIndex(obj); s >= 0) return 0x80000000u | std::uint32_t(s);
  for (size_t i = 1; i < r.table.size(); ++i) {
    if (r.table[i] == obj) return std::uint32_t(i);
  }
  size_t index = 1;
  while (index < r.table.size() && r.table[index]) ++index;
  if (index == r.table.size()) r.table.push_back(nullptr);
  r.table[index] = obj;
  r.maxHandles = std::max(r.maxHandles, index + 1);
  const std::uint32_t ih = std::uint32_t(index);
  Object* o = Lookup(obj);
  if (auto* pen = dynamic_cast<PenObj*>(o)) {
    if (pen->ext) {
      const size_t at = r.Begin(EMR_EXTCREATEPEN);
      r.body.U32(ih);
      r.body.U32(0);
      r.body.U32(0);
      r.body.U32(0);
      r.body.U32(0);
      r.body.U32(pen->style);
      r.body.U32(std::uint32_t(pen->width));
      r.body.U32(pen->Dash() == PS_NULL ? BS_NULL : BS_SOLID);
      r.body.U32(pen->color);
      r.body.U32(0);
      r.body.U32(std::uint32_t(pen->userStyle.size()));
      for (DWORD v : pen->userStyle) r.body.U32(v);
      r.End(at);
    } else {
      const size_t at = r.Begin(EMR_CREATEPEN);
      r.body.U32(ih);
      r.body.U32(pen->style);
      r.body.I32(pen->width);
      r.body.I32(0);
      r.body.U32(pen->dcPen ? dc.st.dcPenColor : pen->color);
      r.End(at);
    }
  } else if (auto* brush = dynamic_cast<BrushObj*>(o)) {
    if (brush->style == BS_PATTERN && brush->pattern) {
      const Pattern& p = *brush->pattern;
      const size_t at = r.Begin(p.mono ? EMR_CREATEMONOBRUSH : EMR_CREATEDIBPATTERNBRUSHPT);
      r.body.U32(ih);
      r.body.U32(DIB_RGB_COLORS);
      const std::uint32_t bmiSize = p.mono ? 48 : 40;
      const std::uint32_t stride = p.mono ? std::uint32_t((p.width + 31) / 32 * 4) : std::uint32_t(p.width) * 4;
      r.body.U32(32);           // offBmi
      r.body.U32(bmiSize);      // cbBmi
      r.body.U32(32 + bmiSize); // offBits
      r.body.U32(stride * std::uint32_t(p.height));
      r.body.U32(40);
      r.body.I32(p.width);
      r.body.I32(p.height);
      r.body.U16(1);
      r.body.U16(p.mono ? 1 : 32);
      for (int i = 0; i < 6; ++i) r.body.U32(0);
      if (p.mono) {
        r.body.U32(0x00000000);
        r.body.U32(0x00FFFFFF);
      }
      for (int row = p.height - 1; row >= 0; --row) {
        std::vector<std::uint8_t> line(stride, 0);
        for (int x = 0; x < p.width; ++x) {
          const size_t i = size_t(row) * size_t(p.width) + size_t(x);
          if (p.mono) {
            if (p.bits[i]) line[size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
          } else {
            const std::uint32_t v = p.argb[i];
            line[size_t(x) * 4] = std::uint8_t(v);
            line[size_t(x) * 4 + 1] = std::uint8_t(v >> 8);
            line[size_t(x) * 4 + 2] = std::uint8_t(v >> 16);
          }
        }
        r.body.Bytes(line);
      }
      r.End(at);
    } else {
      const size_t at = r.Begin(EMR_CREATEBRUSHINDIRECT);
      r.body.U32(ih);
      r.body.U32(brush->style == BS_HATCHED ? BS_HATCHED : brush->style == BS_NULL ? BS_NULL : BS_SOLID);
      r.body.U32(brush->dcBrush ? dc.st.dcBrushColor : brush->color);
      r.body.U32(std::uint32_t(brush->hatch));
      r.End(at);
    }
  } else if (auto* font = dynamic_cast<FontObj*>(o)) {
    const size_t at = r.Begin(EMR_EXTCREATEFONTINDIRECTW);
    r.body.U32(ih);
    WriteLogFontPanose(r.body, font->lf);
    r.End(at);
  } else {
    r.table[index] = nullptr;  // nothing a metafile can hold
    return 0;
  }
  return ih;
}

}  // namespace

void RecorderDeleter::operator()(EmfRecorder* r) const {
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto& reg = Registry();
    reg.erase(std::remove(reg.begin(), reg.end(), r), reg.end());
  }
  delete r;
}

namespace rec {

void Values(DC& dc, DWORD type, std::initializer_list<std::int32_t> values) {
  if (!On(dc)) return;
  EmfRecorder& r = *dc.rec;
  const size_t at = r.Begin(type);
  for (std::int32_t v : values) r.body.I32(v);
  r.End(at);
}

void Box(DC& dc, DWORD type, int l, int t, int r, int b, std::initializer_list<std::int32_t> extra) {
  if (!On(dc)) return;
  dc.rec->Touch(dc, l, t);
  dc.rec->Touch(dc, r, b);
  EmfRecorder& w = *dc.rec;
  const size_t at = w.Begin(type);
  w.Rect(RECT{l, t, r, b});
  for (std::int32_t v : extra) w.body.I32(v);
  w.End(at);
}

void Points(DC& dc, DWORD type16, DWORD type32, const POINT* pts, size_t n) {
  const DWORD count = DWORD(n);
  PolyPoints(dc, type16, type32, pts, &count, 0);
}

// polys 0 marks a plain point list (no count array).
void PolyPoints(DC& dc, DWORD type16, DWORD type32, const POINT* pts, const DWORD* counts, size_t polys) {
  if (!On(dc) || !pts || !counts) return;
  EmfRecorder& r = *dc.rec;
  const size_t lists = polys == 0 ? 1 : polys;
  size_t total = 0;
  for (size_t i = 0; i < lists; ++i) total += counts[i];
  bool small = true;
  double x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  for (size_t i = 0; i < total; ++i) {
    small = small && pts[i].x >= -32768 && pts[i].x <= 32767 && pts[i].y >= -32768 && pts[i].y <= 32767;
    if (i == 0) {
      x0 = x1 = pts[i].x;
      y0 = y1 = pts[i].y;
    }
    x0 = std::min<double>(x0, pts[i].x);
    y0 = std::min<double>(y0, pts[i].y);
    x1 = std::max<double>(x1, pts[i].x);
    y1 = std::max<double>(y1, pts[i].y);
    r.Touch(dc, pts[i].x, pts[i].y);
  }
  const size_t at = r.Begin(small ? type16 : type32);
  r.Rect(RECT{ClampI32(x0), ClampI32(y0), ClampI32(x1), ClampI32(y1)});
  if (polys > 0) r.body.U32(std::uint32_t(polys));
  r.body.U32(std::uint32_t(total));
  if (polys > 0) {
    for (size_t i = 0; i < polys; ++i) r.body.U32(counts[i]);
  }
  for (size_t i = 0; i < total; ++i) {
    if (small) {
      r.body.I16(std::int16_t(pts[i].x));
      r.body.I16(std::int16_t(pts[i].y));
    } else {
      r.body.I32(pts[i].x);
      r.body.I32(pts[i].y);
    }
  }
  r.End(at);
}

void Touch(DC& dc, int x, int y) {
  if (On(dc)) dc.rec->Touch(dc, x, y);
}

void Select(DC& dc, HGDIOBJ obj) {
  if (!On(dc)) return;
  const std::uint32_t index = IndexOf(dc, obj);
  if (index == 0) return;
  EmfRecorder& r = *dc.rec;
  const size_t at = r.Begin(EMR_SELECTOBJECT);
  r.body.U32(index);
  r.End(at);
}

void Deleted(HGDIOBJ obj) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  for (EmfRecorder* r : Registry()) {
    for (size_t i = 1; i < r->table.size(); ++i) {
      if (r->table[i] != obj) continue;
      const size_t at = r->Begin(EMR_DELETEOBJECT);
      r->body.U32(std::uint32_t(i));
      r->End(at);
      r->table[i] = nullptr;
    }
  }
}

void Transform(DC& dc, const XFORM& x, DWORD mode) {
  if (!On(dc)) return;
  EmfRecorder& r = *dc.rec;
  const size_t at = r.Begin(mode == 0 ? EMR_SETWORLDTRANSFORM : EMR_MODIFYWORLDTRANSFORM);
  for (float f : {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}) r.body.F32(f);
  if (mode != 0) r.body.U32(mode);
  r.End(at);
}

void ClipRegion(DC& dc, const Region* rgn, int mode) {
  if (!On(dc)) return;
  EmfRecorder& r = *dc.rec;
  const size_t at = r.Begin(EMR_EXTSELECTCLIPRGN);
  r.body.U32(rgn ? RegionBytes(*rgn) : 0);
  r.body.U32(std::uint32_t(mode));
  if (rgn) WriteRegion(r.body, *rgn);
  r.End(at);
}

void RegionFill(DC& dc, DWORD type, const Region& rgn, HBRUSH brush, int w, int h) {
  if (!On(dc)) return;
  const std::uint32_t ih = brush ? IndexOf(dc, brush) : 0;
  EmfRecorder& r = *dc.rec;
  const RECT box = rgn.Box();
  r.Touch(dc, box.left, box.top);
  r.Touch(dc, box.right, box.bottom);
  const size_t at = r.Begin(type);
  r.Rect(box);
  r.body.U32(RegionBytes(rgn));
  if (type == EMR_FILLRGN || type == EMR_FRAMERGN) r.body.U32(ih);
  if (type == EMR_FRAMERGN) {
    r.body.I32(w);
    r.body.I32(h);
  }
  WriteRegion(r.body, rgn);
  r.End(at);
}

void Text(DC& dc, int x, int y, UINT options, const RECT* rect, const char16_t* text, size_t n,
          const std::vector<INT>& dx) {
  if (!On(dc)) return;
  EmfRecorder& r = *dc.rec;
  r.Touch(dc, x, y);
  const size_t at = r.Begin(EMR_EXTTEXTOUTW);
  r.NoBounds();
  r.body.U32(std::uint32_t(dc.st.graphicsMode));
  r.body.F32(0);
  r.body.F32(0);
  r.body.I32(x);
  r.body.I32(y);
  r.body.U32(std::uint32_t(n));
  const std::uint32_t offString = 76;
  const std::uint32_t offDx = offString + std::uint32_t((n * 2 + 3) / 4 * 4);
  r.body.U32(n ? offString : 0);
  r.body.U32(options);
  r.Rect(rect ? *rect : RECT{0, 0, -1, -1});
  r.body.U32(n ? offDx : 0);
  for (size_t i = 0; i < n; ++i) r.body.U16(text[i]);
  while ((r.body.Size() - at) % 4) r.body.U8(0);
  for (size_t i = 0; i < n; ++i) r.body.I32(i < dx.size() ? dx[i] : 0);
  r.End(at);
}

void Pattern(DC& dc, int x, int y, int w, int h, DWORD rop) {
  if (!On(dc)) return;
  EmfRecorder& r = *dc.rec;
  r.Touch(dc, x, y);
  r.Touch(dc, double(x) + w, double(y) + h);
  const size_t at = r.Begin(EMR_BITBLT);
  r.NoBounds();
  for (std::int32_t v : {x, y, w, h}) r.body.I32(v);
  r.body.U32(rop);
  r.body.I32(0);
  r.body.I32(0);
  for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) r.body.F32(f);
  r.body.U32(0);  // crBkColorSrc
  r.body.U32(DIB_RGB_COLORS);
  for (int i = 0; i < 4; ++i) r.body.U32(0);
  r.End(at);
}

void Stretch(DC& dc, int x, int y, int w, int h, const Target& src, int sx, int sy, int sw, int sh, DWORD rop) {
  if (!On(dc) || sw <= 0 || sh <= 0 || std::int64_t(sw) * sh > (1 << 26)) return;
  EmfRecorder& r = *dc.rec;
  r.Touch(dc, x, y);
  r.Touch(dc, double(x) + w, double(y) + h);
  const size_t at = r.Begin(EMR_STRETCHDIBITS);
  r.NoBounds();
  for (std::int32_t v : {x, y, 0, 0, sw, sh}) r.body.I32(v);
  r.body.U32(80);
  r.body.U32(40);
  r.body.U32(120);
  r.body.U32(std::uint32_t(sw) * std::uint32_t(sh) * 4);
  r.body.U32(DIB_RGB_COLORS);
  r.body.U32(rop);
  r.body.I32(w);
  r.body.I32(h);
  WriteDib32(r.body, src, sx, sy, sw, sh, dc.st.textColor, dc.st.bkColor);
  r.End(at);
}

void Pixel(DC& dc, int x, int y, COLORREF c) {
  if (!On(dc)) return;
  dc.rec->Touch(dc, x, y);
  Values(dc, EMR_SETPIXELV, {x, y, std::int32_t(c)});
}

}  // namespace rec
}  // namespace mv::gdi

using namespace mv::gdi;

namespace {

HENHMETAFILE NewMetafile(std::vector<std::uint8_t> bytes) {
  auto m = std::make_unique<MetafileObj>();
  m->bytes = std::move(bytes);
  return ToHandle<HENHMETAFILE>(Insert(std::move(m)));
}

MetafileObj* GetMetafile(HENHMETAFILE h) {
  auto* m = LookupAs<MetafileObj>(h, Kind::kMetafile);
  return m && !m->windowsFormat ? m : nullptr;
}

std::string PathOf(LPCWSTR file) {
  if (!file) return {};
  size_t n = 0;
  while (file[n]) ++n;
  return ToUtf8(file, n);
}

// The header fields a reader can trust: type, size, signature and lengths.
bool LooksLikeEmf(const std::vector<std::uint8_t>& b) {
  if (b.size() < 88) return false;
  mv::LeReader in(b);
  const std::uint32_t type = in.U32(), size = in.U32();
  in.Seek(40);
  const std::uint32_t sig = in.U32();
  return type == EMR_HEADER && size >= 88 && size <= b.size() && sig == ENHMETA_SIGNATURE;
}

}  // namespace

HDC CreateEnhMetaFileW(HDC ref, LPCWSTR file, const RECT* frame, LPCWSTR description) {
  auto recorder = std::unique_ptr<EmfRecorder, RecorderDeleter>(new EmfRecorder);
  const DC* refDc = GetDC(ref);
  HDC h = NewRecordingDC(refDc ? refDc->dpi : 96);
  DC* dc = GetDC(h);
  if (!dc) return nullptr;
  recorder->devicePixels = SIZEL{GetDeviceCaps(ref ? ref : h, HORZRES), GetDeviceCaps(ref ? ref : h, VERTRES)};
  recorder->deviceMm = SIZEL{GetDeviceCaps(ref ? ref : h, HORZSIZE), GetDeviceCaps(ref ? ref : h, VERTSIZE)};
  if (recorder->devicePixels.cx <= 0 || recorder->deviceMm.cx <= 0) {
    recorder->devicePixels = SIZEL{1920, 1080};
    recorder->deviceMm = SIZEL{508, 286};
  }
  if (frame) recorder->frame = *frame;
  if (description) {
    // Only the first string is read: a caller may end the text with a single
    // terminator instead of the pair the format asks for.
    while (*description && recorder->description.size() < 4096) recorder->description += *description++;
    recorder->description += std::u16string(2, u'\0');
  }
  recorder->path = PathOf(file);
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().push_back(recorder.get());
  }
  dc->rec = std::move(recorder);
  return h;
}

BOOL GdiComment(HDC h, UINT size, const BYTE* data) {
  DC* dc = GetDC(h);
  if (!dc || (size && !data) || size > kMaxCommentBytes) return FALSE;
  if (!dc->rec) return TRUE;  // only recording contexts keep comments
  EmfRecorder& r = *dc->rec;
  const size_t at = r.Begin(EMR_GDICOMMENT);
  r.body.U32(size);
  if (size) r.body.Bytes(std::span<const std::uint8_t>(data, size));
  r.End(at);
  return TRUE;
}

BOOL mv::ExtendEnhMetaFileBounds(HDC h, const RECT& r) {
  DC* dc = GetDC(h);
  if (!dc || !dc->rec) return FALSE;
  dc->rec->TouchDevice(r.left, r.top);
  dc->rec->TouchDevice(r.right, r.bottom);
  return TRUE;
}

HENHMETAFILE CloseEnhMetaFile(HDC h) {
  DC* dc = GetDC(h);
  if (!dc || !dc->rec) return nullptr;
  EmfRecorder& r = *dc->rec;
  {
    const size_t at = r.Begin(EMR_EOF);
    r.body.U32(0);
    r.body.U32(16);
    r.body.U32(20);
    r.End(at);
  }
  RECT bounds{0, 0, -1, -1};
  if (r.haveBounds) {
    bounds = RECT{ClampI32(std::floor(r.bx0)), ClampI32(std::floor(r.by0)), ClampI32(std::ceil(r.bx1)),
                  ClampI32(std::ceil(r.by1))};
  }
  RECT frame;
  if (r.frame) {
    frame = *r.frame;
  } else {
    const double kx = r.deviceMm.cx * 100.0 / r.devicePixels.cx, ky = r.deviceMm.cy * 100.0 / r.devicePixels.cy;
    frame = r.haveBounds ? RECT{ClampI32(bounds.left * kx), ClampI32(bounds.top * ky), ClampI32(bounds.right * kx),
                                ClampI32(bounds.bottom * ky)}
                         : RECT{0, 0, 0, 0};
  }
  const std::uint32_t headerSize = 108 + std::uint32_t((r.description.size() * 2 + 3) / 4 * 4);
  mv::LeWriter w;
  w.U32(EMR_HEADER);
  w.U32(headerSize);
  for (LONG v : {bounds.left, bounds.top, bounds.right, bounds.bottom, frame.left, frame.top, frame.right, frame.bottom}) {
    w.I32(v);
  }
  w.U32(ENHMETA_SIGNATURE);
  w.U32(0x10000);
  w.U32(std::uint32_t(headerSize + r.body.Size()));
  w.U32(r.records + 1);
  w.U16(std::uint16_t(std::min<size_t>(r.maxHandles, 0xFFFF)));
  w.U16(0);
  w.U32(std::uint32_t(r.description.size()));
  w.U32(r.description.empty() ? 0 : 108);
  w.U32(0);
  w.I32(r.devicePixels.cx);
  w.I32(r.devicePixels.cy);
  w.I32(r.deviceMm.cx);
  w.I32(r.deviceMm.cy);
  w.U32(0);  // cbPixelFormat
  w.U32(0);  // offPixelFormat
  w.U32(0);  // bOpenGL
  w.I32(r.deviceMm.cx * 1000);
  w.I32(r.deviceMm.cy * 1000);
  w.Utf16(r.description);
  while (w.Size() < headerSize) w.U8(0);
  w.Bytes(r.body.Data());
  std::vector<std::uint8_t> bytes = w.Take();
  const std::string path = r.path;
  dc->rec.reset();
  DeleteDC(h);
  if (!path.empty() && !mv::WriteFileAtomic(path, bytes).ok()) return nullptr;
  return NewMetafile(std::move(bytes));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE emf) {
  if (!GetMetafile(emf)) return FALSE;
  Remove(emf);
  return TRUE;
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data) {
  if (!data || size < 88) return nullptr;
  std::vector<std::uint8_t> bytes(data, data + size);
  if (!LooksLikeEmf(bytes)) return nullptr;
  return NewMetafile(std::move(bytes));
}

UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* data) {
  MetafileObj* m = GetMetafile(emf);
  if (!m) return 0;
  if (!data) return UINT(m->bytes.size());
  if (size < m->bytes.size()) return 0;
  std::memcpy(data, m->bytes.data(), m->bytes.size());
  return UINT(m->bytes.size());
}

HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE emf, LPCWSTR file) {
  MetafileObj* m = GetMetafile(emf);
  if (!m) return nullptr;
  const std::string path = PathOf(file);
  if (!path.empty() && !mv::WriteFileAtomic(path, m->bytes).ok()) return nullptr;
  return NewMetafile(m->bytes);
}

HENHMETAFILE GetEnhMetaFileW(LPCWSTR file) {
  auto bytes = mv::ReadFileBytes(PathOf(file));
  if (!bytes.ok() || !LooksLikeEmf(bytes.value())) return nullptr;
  return NewMetafile(std::move(bytes.value()));
}

UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT size, ENHMETAHEADER* header) {
  MetafileObj* m = GetMetafile(emf);
  if (!m) return 0;
  if (!header) return sizeof(ENHMETAHEADER);
  if (size < sizeof(ENHMETAHEADER)) return 0;
  mv::LeReader in(m->bytes);
  ENHMETAHEADER h{};
  h.iType = in.U32();
  h.nSize = in.U32();
  h.rclBounds = RECT{in.I32(), in.I32(), in.I32(), in.I32()};
  h.rclFrame = RECT{in.I32(), in.I32(), in.I32(), in.I32()};
  h.dSignature = in.U32();
  h.nVersion = in.U32();
  h.nBytes = in.U32();
  h.nRecords = in.U32();
  h.nHandles = in.U16();
  h.sReserved = in.U16();
  h.nDescription = in.U32();
  h.offDescription = in.U32();
  h.nPalEntries = in.U32();
  h.szlDevice = SIZEL{in.I32(), in.I32()};
  h.szlMillimeters = SIZEL{in.I32(), in.I32()};
  if (!in.Ok()) return 0;
  *header = h;
  return sizeof(ENHMETAHEADER);
}
