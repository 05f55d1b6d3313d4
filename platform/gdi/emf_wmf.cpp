// Windows metafiles (the 16-bit format): kept as bytes, and converted to
// enhanced metafiles by replaying their records into a recording context.
//
// Layout: an 18-byte header (type u16, header size u16 in words = 9, version
// u16, file size u32 in words, object count u16, largest record u32 in
// words, unused u16), then records: size u32 in words (at least 3),
// function u16, parameters as 16-bit words, most in reverse order (y before
// x, bottom before top). Objects take the lowest free slot of the table.
#include <algorithm>
#include <cmath>
#include <span>

#include "platform/base/byte_stream.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi_font.h"

using namespace mv::gdi;

namespace {

using Bytes = std::span<const std::uint8_t>;

MetafileObj* GetWmf(HMETAFILE h) {
  auto* m = LookupAs<MetafileObj>(h, Kind::kMetafile);
  return m && m->windowsFormat ? m : nullptr;
}

bool LooksLikeWmf(Bytes b) {
  if (b.size() < 18) return false;
  mv::LeReader in(b);
  const std::uint16_t type = in.U16(), header = in.U16();
  return (type == 1 || type == 2) && header == 9;
}

HMETAFILE NewWmf(std::vector<std::uint8_t> bytes) {
  auto m = std::make_unique<MetafileObj>();
  m->bytes = std::move(bytes);
  m->windowsFormat = true;
  return ToHandle<HMETAFILE>(Insert(std::move(m)));
}

// Code page 1252 for the text of the 16-bit records.
char16_t FromAnsi(std::uint8_t c) {
  static const char16_t k80[32] = {0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F,
                                   0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
  return c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : char16_t(c);
}

// A DIB at the start of `dib`: the header and colour table copied out so
// StretchDIBits gets them together, and the bits, checked to be present.
struct Dib {
  std::vector<std::uint8_t> info;
  const std::uint8_t* bits = nullptr;
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  LONG Height() const { return std::abs(Info()->bmiHeader.biHeight); }
};

bool ReadDib(Bytes dib, Dib* out) {
  mv::LeReader in(dib);
  const std::uint32_t size = in.U32();
  const std::int32_t w = in.I32(), h = in.I32();
  in.U16();
  const std::uint16_t bpp = in.U16();
  const std::uint32_t compression = in.U32();
  in.Skip(12);
  const std::uint32_t used = in.U32();
  if (!in.Ok() || size < 40 || size > dib.size() || w <= 0 || h == 0 || h == INT32_MIN) return false;
  if (w > (1 << 16) || std::abs(h) > (1 << 16)) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  const std::uint64_t colors = bpp <= 8 ? (used ? std::min<std::uint64_t>(used, 1u << bpp) : (1u << bpp)) : 0;
  const std::uint64_t tableEnd = size + (compression == 3 ? 12 : 0) + colors * 4;
  const std::uint64_t stride = (std::uint64_t(w) * bpp + 31) / 32 * 4;
  if (tableEnd + stride * std::uint64_t(std::abs(h)) > dib.size()) return false;
  out->info.assign(dib.begin(), dib.begin() + long(tableEnd));
  out->info.resize(std::max<size_t>(out->info.size(), sizeof(BITMAPINFO)) + 16, 0);
  out->bits = dib.data() + tableEnd;
  return true;
}

struct WmfPlayer {
  HDC dc;
  std::vector<HGDIOBJ> objects;

  int Store(HGDIOBJ obj) {
    for (size_t i = 0; i < objects.size(); ++i) {
      if (!objects[i]) {
        objects[i] = obj;
        return int(i);
      }
    }
    if (obj) DeleteObject(obj);
    return -1;
  }
  HGDIOBJ At(std::uint16_t i) const { return i < objects.size() ? objects[i] : nullptr; }
};

// Plays one record into the recording context; false when it is damaged.
bool PlayWmfRecord(WmfPlayer& p, std::uint16_t fn, Bytes params, bool scaleToFrame) {
  mv::LeReader in(params);
  HDC dc = p.dc;
  auto ok = [&] { return in.Ok(); };
  auto s16 = [&] { return int(in.I16()); };
  switch (fn) {
    case 0x0201: { const COLORREF c = in.U32(); if (ok()) SetBkColor(dc, c); return ok(); }
    case 0x0209: { const COLORREF c = in.U32(); if (ok()) SetTextColor(dc, c); return ok(); }
    case 0x0102: { const int v = s16(); if (ok()) SetBkMode(dc, v); return ok(); }
    case 0x0103: { const int v = s16(); if (ok() && !scaleToFrame) SetMapMode(dc, v); return ok(); }
    case 0x0104: { const int v = s16(); if (ok()) SetROP2(dc, v); return ok(); }
    case 0x0106: { const int v = s16(); if (ok()) SetPolyFillMode(dc, v); return ok(); }
    case 0x0107: { const int v = s16(); if (ok()) SetStretchBltMode(dc, v); return ok(); }
    case 0x012E: { const UINT v = in.U16(); if (ok()) SetTextAlign(dc, v); return ok(); }
    case 0x020B: { const int y = s16(), x = s16(); if (ok()) SetWindowOrgEx(dc, x, y, nullptr); return ok(); }
    case 0x020C: { const int y = s16(), x = s16(); if (ok()) SetWindowExtEx(dc, x, y, nullptr); return ok(); }
    case 0x020F: { const int y = s16(), x = s16(); if (ok()) OffsetWindowOrgEx(dc, x, y, nullptr); return ok(); }
    case 0x020D: { const int y = s16(), x = s16(); if (ok() && !scaleToFrame) SetViewportOrgEx(dc, x, y, nullptr); return ok(); }
    case 0x020E: { const int y = s16(), x = s16(); if (ok() && !scaleToFrame) SetViewportExtEx(dc, x, y, nullptr); return ok(); }
    case 0x0213: { const int y = s16(), x = s16(); if (ok()) LineTo(dc, x, y); return ok(); }
    case 0x0214: { const int y = s16(), x = s16(); if (ok()) MoveToEx(dc, x, y, nullptr); return ok(); }
    case 0x0415: case 0x0416: case 0x0418: case 0x041B: {
      const int b = s16(), r = s16(), t = s16(), l = s16();
      if (!ok()) return false;
      if (fn == 0x0415) ExcludeClipRect(dc, l, t, r, b);
      else if (fn == 0x0416) IntersectClipRect(dc, l, t, r, b);
      else if (fn == 0x0418) Ellipse(dc, l, t, r, b);
      else Rectangle(dc, l, t, r, b);
      return true;
    }
    case 0x061C: {
      const int hh = s16(), w = s16(), b = s16(), r = s16(), t = s16(), l = s16();
      if (ok()) RoundRect(dc, l, t, r, b, w, hh);
      return ok();
    }
    case 0x0817: case 0x081A: case 0x0830: {
      const int ye = s16(), xe = s16(), ys = s16(), xs = s16(), b = s16(), r = s16(), t = s16(), l = s16();
      if (!ok()) return false;
      if (fn == 0x0817) Arc(dc, l, t, r, b, xs, ys, xe, ye);
      else if (fn == 0x081A) Pie(dc, l, t, r, b, xs, ys, xe, ye);
      else Chord(dc, l, t, r, b, xs, ys, xe, ye);
      return true;
    }
    case 0x001E: SaveDC(dc); return true;
    case 0x0127: { const int v = s16(); if (ok()) RestoreDC(dc, v < 0 ? v : -1); return ok(); }
    case 0x041F: {
      const COLORREF c = in.U32();
      const int y = s16(), x = s16();
      if (ok()) SetPixelV(dc, x, y, c);
      return ok();
    }
    case 0x0324: case 0x0325: {
      const int n = s16();
      if (!ok() || n < 0 || !in.Has(std::uint64_t(n) * 4)) return false;
      std::vector<POINT> pts(static_cast<size_t>(n));
      for (POINT& pt : pts) pt = POINT{s16(), s16()};
      if (fn == 0x0324) Polygon(dc, pts.data(), n); else Polyline(dc, pts.data(), n);
      return true;
    }
    case 0x0538: {
      const int polys = s16();
      if (!ok() || polys <= 0 || !in.Has(std::uint64_t(polys) * 2)) return false;
      std::vector<INT> counts(static_cast<size_t>(polys));
      std::uint64_t total = 0;
      for (INT& c : counts) {
        c = in.U16();
        total += std::uint64_t(c);
      }
      if (!in.Has(total * 4)) return false;
      std::vector<POINT> pts(total);
      for (POINT& pt : pts) pt = POINT{s16(), s16()};
      PolyPolygon(dc, pts.data(), counts.data(), polys);
      return true;
    }
    case 0x0521: {
      const int n = s16();
      if (!ok() || n < 0 || !in.Has(std::uint64_t(n + (n & 1)) + 4)) return false;
      std::u16string text;
      for (int i = 0; i < n; ++i) text += FromAnsi(in.U8());
      if (n & 1) in.U8();
      const int y = s16(), x = s16();
      if (ok()) TextOutW(dc, x, y, text.data(), n);
      return ok();
    }
    case 0x0A32: {
      const int y = s16(), x = s16(), n = s16();
      const UINT opts = in.U16();
      RECT r{};
      const bool hasRect = opts & (ETO_OPAQUE | ETO_CLIPPED);
      if (hasRect) r = RECT{s16(), s16(), s16(), s16()};
      if (!ok() || n < 0 || !in.Has(std::uint64_t(n + (n & 1)))) return false;
      std::u16string text;
      for (int i = 0; i < n; ++i) text += FromAnsi(in.U8());
      if (n & 1) in.U8();
      std::vector<INT> dx;
      if (in.Has(std::uint64_t(n) * 2)) {
        for (int i = 0; i < n; ++i) dx.push_back(s16());
      }
      ExtTextOutW(dc, x, y, opts & (ETO_OPAQUE | ETO_CLIPPED), hasRect ? &r : nullptr, text.data(), UINT(n),
                  dx.empty() ? nullptr : dx.data());
      return true;
    }
    case 0x012D: {
      const std::uint16_t i = in.U16();
      if (!ok()) return false;
      if (HGDIOBJ obj = p.At(i)) SelectObject(dc, obj);
      return p.At(i) != nullptr;
    }
    case 0x01F0: {
      const std::uint16_t i = in.U16();
      if (!ok() || i >= p.objects.size()) return false;
      if (p.objects[i]) {
        for (UINT t : {UINT(OBJ_PEN), UINT(OBJ_BRUSH), UINT(OBJ_FONT)}) {
          if (GetCurrentObject(dc, t) == p.objects[i]) {
            SelectObject(dc, GetStockObject(t == OBJ_PEN ? BLACK_PEN : t == OBJ_BRUSH ? WHITE_BRUSH : SYSTEM_FONT));
          }
        }
        DeleteObject(p.objects[i]);
      }
      p.objects[i] = nullptr;
      return true;
    }
    case 0x02FA: {
      const UINT style = in.U16();
      const int w = s16();
      s16();
      const COLORREF c = in.U32();
      if (!ok()) return false;
      return p.Store(CreatePen(int(style & PS_STYLE_MASK), w, c)) >= 0;
    }
    case 0x02FC: {
      const UINT style = in.U16();
      const COLORREF c = in.U32();
      const int hatch = in.U16();
      if (!ok()) return false;
      HBRUSH b = nullptr;
      if (style == BS_NULL) {
        auto obj = std::make_unique<BrushObj>();
        obj->style = BS_NULL;
        b = ToHandle<HBRUSH>(Insert(std::move(obj)));
      } else if (style == BS_HATCHED) {
        b = CreateHatchBrush(hatch, c);
      } else {
        b = CreateSolidBrush(c);
      }
      return p.Store(b ? b : CreateSolidBrush(c)) >= 0;
    }
    case 0x02FB: {
      LOGFONTW lf{};
      lf.lfHeight = s16();
      lf.lfWidth = s16();
      lf.lfEscapement = s16();
      lf.lfOrientation = s16();
      lf.lfWeight = s16();
      lf.lfItalic = in.U8();
      lf.lfUnderline = in.U8();
      lf.lfStrikeOut = in.U8();
      lf.lfCharSet = in.U8();
      lf.lfOutPrecision = in.U8();
      lf.lfClipPrecision = in.U8();
      lf.lfQuality = in.U8();
      lf.lfPitchAndFamily = in.U8();
      for (int i = 0; i < LF_FACESIZE - 1 && in.Has(1); ++i) {
        const std::uint8_t c = in.U8();
        if (!c) break;
        lf.lfFaceName[i] = FromAnsi(c);
      }
      if (!ok()) return false;
      return p.Store(CreateFontIndirectW(&lf)) >= 0;
    }
    case 0x00F7: case 0x01F9: case 0x06FF: {
      // Palettes and old-style objects still take a slot; a stock object
      // stands in so later indices line up.
      auto obj = std::make_unique<BrushObj>();
      obj->style = BS_NULL;
      return p.Store(ToHandle<HBRUSH>(Insert(std::move(obj)))) >= 0;
    }
    case 0x0142: {
      in.U16();
      in.U16();
      Dib d;
      if (!ok() || !ReadDib(params.subspan(4), &d)) return false;
      const LONG w = d.Info()->bmiHeader.biWidth, hh = d.Height();
      HBITMAP bmp = CreateCompatibleBitmap(nullptr, w, hh);
      HBRUSH b = nullptr;
      if (bmp && SetDIBits(nullptr, bmp, 0, UINT(hh), d.bits, d.Info(), DIB_RGB_COLORS) > 0) b = CreatePatternBrush(bmp);
      DeleteObject(bmp);
      return b && p.Store(b) >= 0;
    }
    case 0x0940: case 0x0B41: case 0x0F43: {
      const DWORD rop = in.U32();
      int sh = 0, sw = 0;
      if (fn == 0x0F43) in.U16();  // colour usage
      if (fn != 0x0940) {
        sh = s16();
        sw = s16();
      }
      const int ys = s16(), xs = s16();
      // Without a bitmap the record is a pattern fill with one more word.
      const size_t fixedWords = fn == 0x0940 ? 8 : fn == 0x0B41 ? 10 : 11;
      const bool noBitmap = fn != 0x0F43 && params.size() == (fixedWords + 1) * 2;
      if (noBitmap) in.U16();
      const int dh = s16(), dw = s16(), yd = s16(), xd = s16();
      if (!ok()) return false;
      if (fn == 0x0940) {
        sw = dw;
        sh = dh;
      }
      if (noBitmap) return PatBlt(dc, xd, yd, dw, dh, rop) || true;
      Dib d;
      if (!ReadDib(params.subspan(in.Offset()), &d)) return false;
      const LONG dibH = d.Info()->bmiHeader.biHeight;
      const int ysFromBottom = dibH > 0 && fn != 0x0F43 ? int(dibH) - ys - sh : ys;
      StretchDIBits(dc, xd, yd, dw, dh, xs, ysFromBottom, sw, sh, d.bits, d.Info(), DIB_RGB_COLORS, rop);
      return true;
    }
    default:
      return true;  // escapes, palettes and other records without drawing
  }
}

}  // namespace

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data) {
  if (!data || !LooksLikeWmf(Bytes(data, size))) return nullptr;
  return NewWmf(std::vector<std::uint8_t>(data, data + size));
}

HMETAFILE GetMetaFileW(LPCWSTR file) {
  if (!file) return nullptr;
  size_t n = 0;
  while (file[n]) ++n;
  auto bytes = mv::ReadFileBytes(ToUtf8(file, n));
  if (!bytes.ok() || !LooksLikeWmf(bytes.value())) return nullptr;
  return NewWmf(std::move(bytes.value()));
}

UINT GetMetaFileBitsEx(HMETAFILE wmf, UINT size, void* data) {
  MetafileObj* m = GetWmf(wmf);
  if (!m) return 0;
  if (!data) return UINT(m->bytes.size());
  if (size < m->bytes.size()) return 0;
  std::copy(m->bytes.begin(), m->bytes.end(), static_cast<std::uint8_t*>(data));
  return UINT(m->bytes.size());
}

HMETAFILE CopyMetaFileW(HMETAFILE wmf, LPCWSTR file) {
  MetafileObj* m = GetWmf(wmf);
  if (!m) return nullptr;
  if (file) {
    size_t n = 0;
    while (file[n]) ++n;
    if (!mv::WriteFileAtomic(ToUtf8(file, n), m->bytes).ok()) return nullptr;
  }
  return NewWmf(m->bytes);
}

BOOL DeleteMetaFile(HMETAFILE wmf) {
  if (!GetWmf(wmf)) return FALSE;
  Remove(wmf);
  return TRUE;
}

HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* data, HDC ref, const METAFILEPICT* pict) {
  if (!data) return nullptr;
  const Bytes bytes(data, size);
  if (!LooksLikeWmf(bytes)) return nullptr;
  mv::LeReader head(bytes);
  head.Skip(10);
  const std::uint16_t objectCount = head.U16();
  const bool scale = pict && (pict->mm == MM_ANISOTROPIC || pict->mm == MM_ISOTROPIC) && pict->xExt > 0 && pict->yExt > 0;
  RECT frame{0, 0, scale ? pict->xExt : 0, scale ? pict->yExt : 0};
  HDC dc = CreateEnhMetaFileW(ref, nullptr, scale ? &frame : nullptr, nullptr);
  if (!dc) return nullptr;
  if (scale) {
    // The picture's window maps onto the frame, in reference pixels.
    const double pxPerMm = double(GetDeviceCaps(dc, HORZRES)) / std::max(1, GetDeviceCaps(dc, HORZSIZE));
    const double pyPerMm = double(GetDeviceCaps(dc, VERTRES)) / std::max(1, GetDeviceCaps(dc, VERTSIZE));
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportExtEx(dc, std::max(1, int(std::lround(pict->xExt / 100.0 * pxPerMm))),
                     std::max(1, int(std::lround(pict->yExt / 100.0 * pyPerMm))), nullptr);
  }
  WmfPlayer p{dc, std::vector<HGDIOBJ>(objectCount, nullptr)};
  size_t offset = 18;
  while (offset + 6 <= bytes.size()) {
    mv::LeReader in(bytes.subspan(offset, 6));
    const std::uint64_t words = in.U32();
    const std::uint16_t fn = in.U16();
    if (words < 3 || words * 2 > bytes.size() - offset) break;  // damaged: keep what was converted
    if (fn == 0x0000) break;
    PlayWmfRecord(p, fn, bytes.subspan(offset + 6, size_t(words * 2 - 6)), scale);
    offset += size_t(words * 2);
  }
  for (HGDIOBJ obj : p.objects) {
    if (obj) DeleteObject(obj);
  }
  return CloseEnhMetaFile(dc);
}
