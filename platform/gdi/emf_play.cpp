// The metafile player: walks the records, checks every size, offset and
// object index against the bytes actually there, and replays each record
// through the drawing functions of the target context. The picture's device
// space is mapped onto the destination rectangle by the context's playback
// transform, after the picture's own page and world transforms.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "platform/base/byte_stream.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/emf_internal.h"

using namespace mv::gdi;

namespace {

using Bytes = std::span<const std::uint8_t>;

struct Player {
  HDC h;
  DC* dc;
  mv::EmfPlayReport* report;
  std::vector<HGDIOBJ> objects;  // metafile index -> our object
  std::optional<Region> outerClip;  // the target's clip before playing, device pixels
  Xform toDevice;                   // picture device pixels -> target device pixels
  int baseLevel = 0;

  void Problem(size_t offset, const std::string& what) {
    report->problems.push_back("record at offset " + std::to_string(offset) + ": " + what);
  }

  HGDIOBJ Object(std::uint32_t index) const {
    if (index & 0x80000000u) return GetStockObject(int(index & 0x7FFFFFFF));
    return index < objects.size() ? objects[index] : nullptr;
  }

  bool Store(std::uint32_t index, HGDIOBJ obj) {
    if (index == 0 || index >= objects.size() || !obj) {
      if (obj) DeleteObject(obj);
      return false;
    }
    if (objects[index]) DeleteObject(objects[index]);
    objects[index] = obj;
    return true;
  }

  // A picture-space region in target device pixels.
  Region Map(const Region& r) const {
    Region out;
    int n = 0;
    const pixman_box32_t* b = r.Rects(&n);
    if (toDevice.IsScaleTranslate()) {
      for (int i = 0; i < n; ++i) {
        const DPoint a = toDevice.Apply(b[i].x1, b[i].y1), c = toDevice.Apply(b[i].x2, b[i].y2);
        out.Union(Region(RECT{ClampLong(std::min(a.x, c.x)), ClampLong(std::min(a.y, c.y)),
                              ClampLong(std::max(a.x, c.x)), ClampLong(std::max(a.y, c.y))}));
      }
      return out;
    }
    DevPath path;
    for (int i = 0; i < n; ++i) {
      Figure f;
      f.points = {toDevice.Apply(b[i].x1, b[i].y1), toDevice.Apply(b[i].x2, b[i].y1),
                  toDevice.Apply(b[i].x2, b[i].y2), toDevice.Apply(b[i].x1, b[i].y2)};
      f.closed = true;
      path.push_back(f);
    }
    const std::optional<RECT> limit = dc->ClipScanLimit();
    return RegionFromPath(path, WINDING, limit ? &*limit : nullptr);
  }

  void SetClip(const std::optional<Region>& picture) {
    if (!picture) {
      dc->st.clip = outerClip;
      dc->LimitClip();
      return;
    }
    Region r = *picture;
    if (outerClip) r.Intersect(*outerClip);
    dc->st.clip = r;
    dc->LimitClip();
  }
};

// RGNDATA: header (32 bytes) then rectangles, all checked against the record.
bool ReadRegion(mv::LeReader& in, std::uint32_t size, Region* out) {
  if (size < 32 || !in.Has(size)) return false;
  const std::uint32_t hdr = in.U32(), type = in.U32(), count = in.U32();
  in.U32();
  in.Skip(16);
  if (hdr != 32 || type != 1 || std::uint64_t(count) * 16 > size - 32) return false;
  std::vector<pixman_box32_t> boxes;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::int32_t l = in.I32(), t = in.I32(), r = in.I32(), b = in.I32();
    if (r > l && b > t) boxes.push_back({l, t, r, b});
  }
  Region rgn;
  for (const pixman_box32_t& b : boxes) rgn.Union(Region(RECT{b.x1, b.y1, b.x2, b.y2}));
  *out = rgn;
  return in.Ok();
}

// Points of a poly record: 16-bit or 32-bit pairs.
bool ReadPoints(mv::LeReader& in, std::uint32_t count, bool small, std::vector<POINT>* pts) {
  if (!in.Has(std::uint64_t(count) * (small ? 4 : 8))) return false;
  pts->resize(count);
  for (POINT& p : *pts) {
    if (small) p = POINT{in.I16(), in.I16()};
    else p = POINT{in.I32(), in.I32()};
  }
  return in.Ok();
}

// A DIB inside a record: header at offBmi (cbBmi bytes), bits at offBits
// (cbBits bytes). True when both lie inside the record and the bits cover
// every row the header describes.
bool DibInRecord(Bytes rec, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits, std::uint32_t cbBits) {
  if (std::uint64_t(offBmi) + cbBmi > rec.size() || std::uint64_t(offBits) + cbBits > rec.size()) return false;
  if (cbBmi < 40) return false;
  mv::LeReader in(rec.subspan(offBmi, cbBmi));
  const std::uint32_t size = in.U32();
  const std::int32_t w = in.I32(), hgt = in.I32();
  in.U16();
  const std::uint16_t bpp = in.U16();
  const std::uint32_t compression = in.U32();
  in.Skip(12);
  const std::uint32_t used = in.U32();
  if (!in.Ok() || size < 40 || size > cbBmi || w <= 0 || hgt == 0 || hgt == INT32_MIN) return false;
  if (w > (1 << 16) || std::abs(hgt) > (1 << 16)) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  const std::uint64_t colors = bpp <= 8 ? (used ? std::min<std::uint64_t>(used, 1u << bpp) : (1u << bpp)) : 0;
  const std::uint64_t masks = compression == 3 ? 12 : 0;
  if (size + masks + colors * 4 > cbBmi && bpp <= 8) return false;
  const std::uint64_t stride = (std::uint64_t(w) * bpp + 31) / 32 * 4;
  return stride * std::uint64_t(std::abs(hgt)) <= cbBits;
}

// A packed DIB copied out of the record so its header and colour table sit
// right before the bits, as StretchDIBits expects.
struct PackedDib {
  std::vector<std::uint8_t> info;
  const std::uint8_t* bits = nullptr;
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

PackedDib Pack(Bytes rec, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits) {
  PackedDib d;
  d.info.assign(rec.begin() + offBmi, rec.begin() + offBmi + cbBmi);
  d.info.resize(std::max<size_t>(d.info.size(), sizeof(BITMAPINFO)) + 16, 0);
  d.bits = rec.data() + offBits;
  return d;
}

LOGFONTW ReadLogFont(mv::LeReader& in) {
  LOGFONTW lf{};
  lf.lfHeight = in.I32();
  lf.lfWidth = in.I32();
  lf.lfEscapement = in.I32();
  lf.lfOrientation = in.I32();
  lf.lfWeight = in.I32();
  lf.lfItalic = in.U8();
  lf.lfUnderline = in.U8();
  lf.lfStrikeOut = in.U8();
  lf.lfCharSet = in.U8();
  lf.lfOutPrecision = in.U8();
  lf.lfClipPrecision = in.U8();
  lf.lfQuality = in.U8();
  lf.lfPitchAndFamily = in.U8();
  for (int i = 0; i < LF_FACESIZE; ++i) lf.lfFaceName[i] = in.U16();
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return lf;
}

HBRUSH BrushFromDibRecord(Bytes rec, mv::LeReader& in, bool mono, const DC& dc) {
  in.U32();  // usage
  const std::uint32_t offBmi = in.U32(), cbBmi = in.U32(), offBits = in.U32(), cbBits = in.U32();
  if (!in.Ok() || !DibInRecord(rec, offBmi, cbBmi, offBits, cbBits)) return nullptr;
  PackedDib d = Pack(rec, offBmi, cbBmi, offBits);
  BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(d.info.data());
  const LONG w = info->bmiHeader.biWidth, hh = std::abs(info->bmiHeader.biHeight);
  HBITMAP bmp = mono ? CreateBitmap(w, hh, 1, 1, nullptr) : CreateCompatibleBitmap(nullptr, w, hh);
  if (!bmp) return nullptr;
  if (mono) {
    // A mono brush takes the context's colours: keep the bits, not the table.
    info->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    info->bmiColors[1] = RGBQUAD{255, 255, 255, 0};
  }
  (void)dc;
  HBRUSH brush = nullptr;
  if (SetDIBits(nullptr, bmp, 0, UINT(hh), d.bits, info, DIB_RGB_COLORS) > 0) brush = CreatePatternBrush(bmp);
  DeleteObject(bmp);
  return brush;
}

// Plays one record; false when it was damaged.
bool PlayRecord(Player& p, std::uint32_t type, Bytes rec, size_t offset) {
  mv::LeReader in(rec);
  in.Skip(8);
  HDC h = p.h;
  std::vector<POINT> pts;
  auto ok = [&] { return in.Ok(); };
  switch (type) {
    case EMR_HEADER: case EMR_EOF: case EMR_GDICOMMENT: case EMR_SETICMMODE: case EMR_SETMITERLIMIT:
    case EMR_SELECTPALETTE: case EMR_CREATEPALETTE: case EMR_SETMAPPERFLAGS: case EMR_SETLAYOUT:
    case EMR_SETMETARGN:
      return true;
    case EMR_SETWINDOWEXTEX: { const int x = in.I32(), y = in.I32(); if (ok()) SetWindowExtEx(h, x, y, nullptr); return ok(); }
    case EMR_SETWINDOWORGEX: { const int x = in.I32(), y = in.I32(); if (ok()) SetWindowOrgEx(h, x, y, nullptr); return ok(); }
    case EMR_SETVIEWPORTEXTEX: { const int x = in.I32(), y = in.I32(); if (ok()) SetViewportExtEx(h, x, y, nullptr); return ok(); }
    case EMR_SETVIEWPORTORGEX: { const int x = in.I32(), y = in.I32(); if (ok()) SetViewportOrgEx(h, x, y, nullptr); return ok(); }
    case EMR_SETBRUSHORGEX: { const int x = in.I32(), y = in.I32(); if (ok()) SetBrushOrgEx(h, x, y, nullptr); return ok(); }
    case EMR_SETMAPMODE: { const int v = in.I32(); if (ok()) SetMapMode(h, v); return ok(); }
    case EMR_SETBKMODE: { const int v = in.I32(); if (ok()) SetBkMode(h, v); return ok(); }
    case EMR_SETPOLYFILLMODE: { const int v = in.I32(); if (ok()) SetPolyFillMode(h, v); return ok(); }
    case EMR_SETROP2: { const int v = in.I32(); if (ok()) SetROP2(h, v); return ok(); }
    case EMR_SETSTRETCHBLTMODE: { const int v = in.I32(); if (ok()) SetStretchBltMode(h, v); return ok(); }
    case EMR_SETTEXTALIGN: { const UINT v = in.U32(); if (ok()) SetTextAlign(h, v); return ok(); }
    case EMR_SETTEXTCOLOR: { const COLORREF v = in.U32(); if (ok()) SetTextColor(h, v); return ok(); }
    case EMR_SETBKCOLOR: { const COLORREF v = in.U32(); if (ok()) SetBkColor(h, v); return ok(); }
    case EMR_SETARCDIRECTION: { const int v = in.I32(); if (ok()) SetArcDirection(h, v); return ok(); }
    case EMR_MOVETOEX: { const int x = in.I32(), y = in.I32(); if (ok()) MoveToEx(h, x, y, nullptr); return ok(); }
    case EMR_LINETO: { const int x = in.I32(), y = in.I32(); if (ok()) LineTo(h, x, y); return ok(); }
    case EMR_SETPIXELV: {
      const int x = in.I32(), y = in.I32();
      const COLORREF c = in.U32();
      if (ok()) SetPixelV(h, x, y, c);
      return ok();
    }
    case EMR_SCALEVIEWPORTEXTEX: case EMR_SCALEWINDOWEXTEX: {
      const int xn = in.I32(), xd = in.I32(), yn = in.I32(), yd = in.I32();
      if (!ok() || xd == 0 || yd == 0) return false;
      SIZE s{};
      if (type == EMR_SCALEWINDOWEXTEX) GetWindowExtEx(h, &s); else GetViewportExtEx(h, &s);
      const int cx = MulDiv(s.cx, xn, xd), cy = MulDiv(s.cy, yn, yd);
      if (type == EMR_SCALEWINDOWEXTEX) SetWindowExtEx(h, cx, cy, nullptr); else SetViewportExtEx(h, cx, cy, nullptr);
      return true;
    }
    case EMR_SAVEDC: SaveDC(h); return true;
    case EMR_RESTOREDC: {
      const std::int64_t level = in.I32();
      if (!ok()) return false;
      // Absolute levels count within the picture. In 64 bits: a stored level
      // near either end of the 32-bit range must not wrap into one that exists.
      const std::int64_t depth = std::int64_t(p.dc->saved.size());
      const std::int64_t target = level < 0 ? depth + level + 1 : level + p.baseLevel;
      if (level == 0 || target <= p.baseLevel || target > depth) return false;
      const std::optional<Xform> pb = p.dc->playback;
      RestoreDC(h, int(target));
      p.dc->playback = pb;
      return true;
    }
    case EMR_SETWORLDTRANSFORM: case EMR_MODIFYWORLDTRANSFORM: {
      XFORM x{in.F32(), in.F32(), in.F32(), in.F32(), in.F32(), in.F32()};
      const DWORD mode = type == EMR_MODIFYWORLDTRANSFORM ? in.U32() : 0;
      if (!ok()) return false;
      return type == EMR_SETWORLDTRANSFORM ? SetWorldTransform(h, &x) : ModifyWorldTransform(h, &x, mode);
    }
    case EMR_SELECTOBJECT: {
      const std::uint32_t i = in.U32();
      if (!ok()) return false;
      HGDIOBJ obj = p.Object(i);
      if (!obj) {
        p.Problem(offset, "object index " + std::to_string(i) + " is not defined");
        return true;  // reported; the drawing goes on with the current object
      }
      SelectObject(h, obj);
      return true;
    }
    case EMR_DELETEOBJECT: {
      const std::uint32_t i = in.U32();
      if (!ok()) return false;
      if (i == 0 || i >= p.objects.size() || !p.objects[i]) return true;
      // Never leave a deleted object selected.
      for (UINT t : {UINT(OBJ_PEN), UINT(OBJ_BRUSH), UINT(OBJ_FONT)}) {
        if (GetCurrentObject(h, t) == p.objects[i]) {
          SelectObject(h, GetStockObject(t == OBJ_PEN ? BLACK_PEN : t == OBJ_BRUSH ? WHITE_BRUSH : SYSTEM_FONT));
        }
      }
      DeleteObject(p.objects[i]);
      p.objects[i] = nullptr;
      return true;
    }
    case EMR_CREATEPEN: {
      const std::uint32_t i = in.U32();
      LOGPEN lp{in.U32(), POINT{in.I32(), in.I32()}, in.U32()};
      if (!ok()) return false;
      return p.Store(i, CreatePenIndirect(&lp));
    }
    case EMR_EXTCREATEPEN: {
      const std::uint32_t i = in.U32();
      in.Skip(16);
      const DWORD style = in.U32(), width = in.U32();
      const UINT brushStyle = in.U32();
      const COLORREF color = in.U32();
      in.U32();
      const std::uint32_t n = in.U32();
      if (!ok() || n > 16 || !in.Has(std::uint64_t(n) * 4)) return false;
      std::vector<DWORD> styles(n);
      for (DWORD& s : styles) s = in.U32();
      LOGBRUSH lb{brushStyle == BS_NULL ? BS_NULL : BS_SOLID, color, 0};
      HPEN pen = ExtCreatePen(style, width, &lb, n, n ? styles.data() : nullptr);
      if (!pen) pen = CreatePen(int(style & PS_STYLE_MASK), int(std::min<DWORD>(width, 1 << 20)), color);
      return p.Store(i, pen);
    }
    case EMR_CREATEBRUSHINDIRECT: {
      const std::uint32_t i = in.U32();
      LOGBRUSH lb{in.U32(), in.U32(), in.U32()};
      if (!ok()) return false;
      if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) lb.lbStyle = BS_SOLID;
      HBRUSH b = lb.lbStyle == BS_NULL ? CreateSolidBrush(0) : CreateBrushIndirect(&lb);
      if (lb.lbStyle == BS_NULL) {
        DeleteObject(b);
        // A null brush of our own, so that deleting it later is harmless.
        auto obj = std::make_unique<BrushObj>();
        obj->style = BS_NULL;
        b = ToHandle<HBRUSH>(Insert(std::move(obj)));
      }
      return p.Store(i, b);
    }
    case EMR_CREATEMONOBRUSH: case EMR_CREATEDIBPATTERNBRUSHPT: {
      const std::uint32_t i = in.U32();
      HBRUSH b = BrushFromDibRecord(rec, in, type == EMR_CREATEMONOBRUSH, *p.dc);
      if (!b) return false;
      return p.Store(i, b);
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      const std::uint32_t i = in.U32();
      const LOGFONTW lf = ReadLogFont(in);
      if (!ok()) return false;
      return p.Store(i, CreateFontIndirectW(&lf));
    }
    case EMR_RECTANGLE: case EMR_ELLIPSE: case EMR_ROUNDRECT: case EMR_ARC: case EMR_ARCTO: case EMR_PIE:
    case EMR_CHORD: {
      const int l = in.I32(), t = in.I32(), r = in.I32(), b = in.I32();
      if (type == EMR_RECTANGLE) { if (ok()) Rectangle(h, l, t, r, b); return ok(); }
      if (type == EMR_ELLIPSE) { if (ok()) Ellipse(h, l, t, r, b); return ok(); }
      if (type == EMR_ROUNDRECT) {
        const int w = in.I32(), hh = in.I32();
        if (ok()) RoundRect(h, l, t, r, b, w, hh);
        return ok();
      }
      const int xs = in.I32(), ys = in.I32(), xe = in.I32(), ye = in.I32();
      if (!ok()) return false;
      switch (type) {
        case EMR_ARC: Arc(h, l, t, r, b, xs, ys, xe, ye); break;
        case EMR_ARCTO: ArcTo(h, l, t, r, b, xs, ys, xe, ye); break;
        case EMR_PIE: Pie(h, l, t, r, b, xs, ys, xe, ye); break;
        default: Chord(h, l, t, r, b, xs, ys, xe, ye); break;
      }
      return true;
    }
    case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIER16: case EMR_POLYBEZIERTO16: case EMR_POLYLINETO16:
    case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIER: case EMR_POLYBEZIERTO: case EMR_POLYLINETO: {
      in.Skip(16);
      const std::uint32_t n = in.U32();
      const bool small = type >= EMR_POLYBEZIER16;
      if (!ok() || !ReadPoints(in, n, small, &pts)) return false;
      switch (type) {
        case EMR_POLYGON16: case EMR_POLYGON: Polygon(h, pts.data(), int(n)); break;
        case EMR_POLYLINE16: case EMR_POLYLINE: Polyline(h, pts.data(), int(n)); break;
        case EMR_POLYBEZIER16: case EMR_POLYBEZIER: PolyBezier(h, pts.data(), n); break;
        case EMR_POLYBEZIERTO16: case EMR_POLYBEZIERTO: PolyBezierTo(h, pts.data(), n); break;
        default: PolylineTo(h, pts.data(), n); break;
      }
      return true;
    }
    case EMR_POLYPOLYGON16: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON: case EMR_POLYPOLYLINE: {
      in.Skip(16);
      const std::uint32_t polys = in.U32(), total = in.U32();
      if (!ok() || !in.Has(std::uint64_t(polys) * 4)) return false;
      std::vector<DWORD> counts(polys);
      std::uint64_t sum = 0;
      for (DWORD& c : counts) sum += (c = in.U32());
      const bool small = type == EMR_POLYPOLYGON16 || type == EMR_POLYPOLYLINE16;
      if (sum != total || !ReadPoints(in, total, small, &pts)) return false;
      if (type == EMR_POLYPOLYGON16 || type == EMR_POLYPOLYGON) {
        std::vector<INT> ic(counts.begin(), counts.end());
        PolyPolygon(h, pts.data(), ic.data(), int(polys));
      } else {
        PolyPolyline(h, pts.data(), counts.data(), polys);
      }
      return true;
    }
    case EMR_BEGINPATH: BeginPath(h); return true;
    case EMR_ENDPATH: EndPath(h); return true;
    case EMR_CLOSEFIGURE: CloseFigure(h); return true;
    case EMR_ABORTPATH: AbortPath(h); return true;
    case EMR_FLATTENPATH: FlattenPath(h); return true;
    case EMR_WIDENPATH: return true;
    case EMR_FILLPATH: FillPath(h); return true;
    case EMR_STROKEPATH: StrokePath(h); return true;
    case EMR_STROKEANDFILLPATH: StrokeAndFillPath(h); return true;
    case EMR_SELECTCLIPPATH: {
      const int mode = in.I32();
      if (!ok()) return false;
      SelectClipPath(h, mode);
      if (p.outerClip && p.dc->st.clip) p.dc->st.clip->Intersect(*p.outerClip);
      return true;
    }
    case EMR_INTERSECTCLIPRECT: case EMR_EXCLUDECLIPRECT: {
      const int l = in.I32(), t = in.I32(), r = in.I32(), b = in.I32();
      if (!ok()) return false;
      if (type == EMR_INTERSECTCLIPRECT) IntersectClipRect(h, l, t, r, b); else ExcludeClipRect(h, l, t, r, b);
      if (p.outerClip && p.dc->st.clip) p.dc->st.clip->Intersect(*p.outerClip);
      return true;
    }
    case EMR_OFFSETCLIPRGN: return true;
    case EMR_EXTSELECTCLIPRGN: {
      const std::uint32_t size = in.U32();
      const int mode = in.I32();
      if (!ok() || mode < RGN_AND || mode > RGN_COPY) return false;
      if (size == 0) {
        if (mode != RGN_COPY) return false;
        p.SetClip(std::nullopt);
        return true;
      }
      Region rgn;
      if (!ReadRegion(in, size, &rgn)) return false;
      const Region mapped = p.Map(rgn);
      if (mode == RGN_COPY) {
        p.SetClip(mapped);
        return true;
      }
      Region cur = p.dc->st.clip ? *p.dc->st.clip : Region(RECT{0, 0, 0x7FFFFFF, 0x7FFFFFF});
      switch (mode) {
        case RGN_AND: cur.Intersect(mapped); break;
        case RGN_OR: cur.Union(mapped); break;
        case RGN_XOR: cur.Xor(mapped); break;
        default: cur.Subtract(mapped); break;
      }
      p.SetClip(cur);
      return true;
    }
    case EMR_FILLRGN: case EMR_FRAMERGN: case EMR_INVERTRGN: case EMR_PAINTRGN: {
      in.Skip(16);
      const std::uint32_t size = in.U32();
      std::uint32_t ih = 0;
      int w = 1, hh = 1;
      if (type == EMR_FILLRGN || type == EMR_FRAMERGN) ih = in.U32();
      if (type == EMR_FRAMERGN) {
        w = in.I32();
        hh = in.I32();
      }
      Region rgn;
      if (!ok() || !ReadRegion(in, size, &rgn)) return false;
      // Region records are in logical units: fill them as rectangles.
      int n = 0;
      const pixman_box32_t* b = rgn.Rects(&n);
      HBRUSH brush = static_cast<HBRUSH>(type == EMR_PAINTRGN ? GetCurrentObject(h, OBJ_BRUSH) : p.Object(ih));
      for (int i = 0; i < n; ++i) {
        const RECT r{b[i].x1, b[i].y1, b[i].x2, b[i].y2};
        if (type == EMR_INVERTRGN) InvertRect(h, &r);
        else if (type == EMR_FRAMERGN && brush) FrameRect(h, &r, brush);
        else if (brush) FillRect(h, &r, brush);
      }
      (void)w;
      (void)hh;
      if (!brush && type != EMR_INVERTRGN) p.Problem(offset, "region brush index " + std::to_string(ih) + " is not defined");
      return true;
    }
    case EMR_EXTTEXTOUTW: case EMR_EXTTEXTOUTA: {
      in.Skip(16 + 4 + 8);
      const int x = in.I32(), y = in.I32();
      const std::uint32_t n = in.U32(), offString = in.U32(), options = in.U32();
      const RECT r{in.I32(), in.I32(), in.I32(), in.I32()};
      const std::uint32_t offDx = in.U32();
      if (!ok() || n > (1u << 20)) return false;
      const std::uint64_t unit = type == EMR_EXTTEXTOUTW ? 2 : 1;
      if (n && std::uint64_t(offString) + n * unit > rec.size()) return false;
      std::u16string text(n, u'\0');
      for (std::uint32_t i = 0; i < n; ++i) {
        text[i] = unit == 2 ? char16_t(rec[offString + 2 * i] | (rec[offString + 2 * i + 1] << 8))
                            : char16_t(rec[offString + i]);  // Latin-1 for the ANSI form
      }
      std::vector<INT> dx;
      if (offDx && n) {
        const std::uint64_t per = (options & ETO_PDY) ? 8 : 4;
        if (std::uint64_t(offDx) + n * per > rec.size()) return false;
        dx.resize(size_t(n) * (per / 4));
        for (size_t i = 0; i < dx.size(); ++i) {
          const size_t o = offDx + 4 * i;
          dx[i] = INT(std::uint32_t(rec[o]) | (std::uint32_t(rec[o + 1]) << 8) | (std::uint32_t(rec[o + 2]) << 16) |
                      (std::uint32_t(rec[o + 3]) << 24));
        }
      }
      const bool useRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) && r.right >= r.left && r.bottom >= r.top;
      ExtTextOutW(h, x, y, options, useRect ? &r : nullptr, text.data(), n, dx.empty() ? nullptr : dx.data());
      return true;
    }
    case EMR_BITBLT: case EMR_STRETCHBLT: {
      in.Skip(16);
      const int x = in.I32(), y = in.I32(), cx = in.I32(), cy = in.I32();
      const DWORD rop = in.U32();
      const int xs = in.I32(), ys = in.I32();
      in.Skip(24);
      in.U32();
      in.U32();
      const std::uint32_t offBmi = in.U32(), cbBmi = in.U32(), offBits = in.U32(), cbBits = in.U32();
      int cxs = cx, cys = cy;
      if (type == EMR_STRETCHBLT) {
        cxs = in.I32();
        cys = in.I32();
      }
      if (!ok()) return false;
      if (cbBmi == 0) return PatBlt(h, x, y, cx, cy, rop) || true;
      if (!DibInRecord(rec, offBmi, cbBmi, offBits, cbBits)) return false;
      const PackedDib d = Pack(rec, offBmi, cbBmi, offBits);
      // Source coordinates of a blit count from the top row.
      const LONG dibH = d.Info()->bmiHeader.biHeight;
      const int ysFromBottom = dibH > 0 ? int(dibH) - ys - cys : ys;
      StretchDIBits(h, x, y, cx, cy, xs, ysFromBottom, cxs, cys, d.bits, d.Info(), DIB_RGB_COLORS, rop);
      return true;
    }
    case EMR_STRETCHDIBITS: {
      in.Skip(16);
      const int x = in.I32(), y = in.I32(), xs = in.I32(), ys = in.I32(), cxs = in.I32(), cys = in.I32();
      const std::uint32_t offBmi = in.U32(), cbBmi = in.U32(), offBits = in.U32(), cbBits = in.U32();
      const UINT usage = in.U32();
      const DWORD rop = in.U32();
      const int cx = in.I32(), cy = in.I32();
      if (!ok() || usage != DIB_RGB_COLORS) return false;
      if (cbBmi == 0) return PatBlt(h, x, y, cx, cy, rop) || true;
      if (!DibInRecord(rec, offBmi, cbBmi, offBits, cbBits)) return false;
      const PackedDib d = Pack(rec, offBmi, cbBmi, offBits);
      StretchDIBits(h, x, y, cx, cy, xs, ys, cxs, cys, d.bits, d.Info(), DIB_RGB_COLORS, rop);
      return true;
    }
    default:
      ++p.report->recordsSkipped;
      return true;
  }
}

}  // namespace

namespace mv {

bool GetEnhMetaFileFramePixels(HENHMETAFILE emf, double frame[4]) {
  ENHMETAHEADER hdr{};
  if (GetEnhMetaFileHeader(emf, sizeof(hdr), &hdr) == 0) return false;
  const double pxPerMmX = hdr.szlMillimeters.cx > 0 && hdr.szlDevice.cx > 0
                              ? double(hdr.szlDevice.cx) / hdr.szlMillimeters.cx : 96 / 25.4;
  const double pxPerMmY = hdr.szlMillimeters.cy > 0 && hdr.szlDevice.cy > 0
                              ? double(hdr.szlDevice.cy) / hdr.szlMillimeters.cy : 96 / 25.4;
  double fx0 = hdr.rclFrame.left / 100.0 * pxPerMmX, fy0 = hdr.rclFrame.top / 100.0 * pxPerMmY;
  double fw = (double(hdr.rclFrame.right) - hdr.rclFrame.left) / 100.0 * pxPerMmX;
  double fh = (double(hdr.rclFrame.bottom) - hdr.rclFrame.top) / 100.0 * pxPerMmY;
  // A frame given in whole pixels comes back within half a hundredth of a
  // millimetre of them: snap to those pixels, so that playing at the
  // recorded size maps pixels onto pixels exactly.
  auto snap = [](double v, double pxPerMm) {
    const double whole = std::round(v);
    return std::fabs(v - whole) <= pxPerMm * 0.005 + 1e-9 ? whole : v;
  };
  const double fx1 = snap(fx0 + fw, pxPerMmX), fy1 = snap(fy0 + fh, pxPerMmY);
  fx0 = snap(fx0, pxPerMmX);
  fy0 = snap(fy0, pxPerMmY);
  fw = fx1 - fx0;
  fh = fy1 - fy0;
  if (!(fw > 0) || !(fh > 0)) {
    fx0 = hdr.rclBounds.left;
    fy0 = hdr.rclBounds.top;
    fw = double(hdr.rclBounds.right) - hdr.rclBounds.left + 1;
    fh = double(hdr.rclBounds.bottom) - hdr.rclBounds.top + 1;
  }
  if (!(fw > 0) || !(fh > 0) || !std::isfinite(fw) || !std::isfinite(fh)) return false;
  frame[0] = fx0;
  frame[1] = fy0;
  frame[2] = fw;
  frame[3] = fh;
  return true;
}

bool PlayEnhMetaFileReport(HDC h, HENHMETAFILE emf, const RECT* rect, EmfPlayReport* report) {
  return PlayEnhMetaFileFiltered(h, emf, rect, nullptr, report);
}

bool PlayEnhMetaFileFiltered(HDC h, HENHMETAFILE emf, const RECT* rect, const EmfRecordFilter& filter,
                             EmfPlayReport* report) {
  EmfPlayReport local;
  if (!report) report = &local;
  *report = EmfPlayReport{};
  DC* dc = GetDC(h);
  auto* m = LookupAs<MetafileObj>(emf, Kind::kMetafile);
  if (m && m->windowsFormat) m = nullptr;
  if (!dc || !m || !rect) {
    report->problems.push_back("no context, metafile or rectangle");
    return false;
  }
  const std::vector<std::uint8_t> bytes = m->bytes;  // the picture may be deleted while it plays
  ENHMETAHEADER hdr{};
  if (GetEnhMetaFileHeader(emf, sizeof(hdr), &hdr) == 0) {
    report->problems.push_back("no metafile header");
    return false;
  }
  double frame[4];
  if (!GetEnhMetaFileFramePixels(emf, frame)) {
    report->problems.push_back("empty picture frame");
    return false;
  }
  const double fx0 = frame[0], fy0 = frame[1], fw = frame[2], fh = frame[3];
  Xform toRect;
  toRect.m11 = (double(rect->right) - rect->left) / fw;
  toRect.m22 = (double(rect->bottom) - rect->top) / fh;
  toRect.dx = rect->left - fx0 * toRect.m11;
  toRect.dy = rect->top - fy0 * toRect.m22;

  Player p{h, dc, report, {}, dc->st.clip, toRect.Then(dc->Full()), 0};
  p.objects.assign(std::max<size_t>(1, hdr.nHandles), nullptr);
  const std::optional<Xform> oldPlayback = dc->playback;
  p.baseLevel = SaveDC(h);
  // The picture starts from the default state of a fresh context.
  DCState fresh;
  fresh.bitmap = dc->st.bitmap;
  fresh.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  fresh.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  fresh.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  fresh.graphicsMode = GM_ADVANCED;
  fresh.clip = dc->st.clip;
  dc->st = fresh;
  dc->playback = p.toDevice;
  const PathRecord oldPath = dc->path;
  dc->path = PathRecord{};

  bool clean = true;
  size_t offset = 0;
  while (offset + 8 <= bytes.size()) {
    mv::LeReader head(Bytes(bytes).subspan(offset, 8));
    const std::uint32_t type = head.U32(), size = head.U32();
    if (size < 8 || size % 4 != 0 || size > bytes.size() - offset) {
      p.Problem(offset, "size " + std::to_string(size) + " does not fit the file");
      clean = false;
      break;
    }
    if (offset == 0 && type != EMR_HEADER) {
      p.Problem(0, "first record is not a header");
      clean = false;
      break;
    }
    const Bytes record = Bytes(bytes).subspan(offset, size);
    if (filter && !filter(type, record)) {
      offset += size;
      if (type == EMR_EOF) break;
      continue;
    }
    if (!PlayRecord(p, type, record, offset)) {
      p.Problem(offset, "record type " + std::to_string(type) + " is damaged");
      clean = false;
    } else {
      ++report->recordsPlayed;
    }
    offset += size;
    if (type == EMR_EOF) break;
  }
  if (p.baseLevel > 0) RestoreDC(h, p.baseLevel);
  dc->playback = oldPlayback;
  dc->path = oldPath;
  for (HGDIOBJ obj : p.objects) {
    if (obj) DeleteObject(obj);
  }
  return clean && report->problems.empty();
}

}  // namespace mv

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE emf, const RECT* rect) {
  return mv::PlayEnhMetaFileReport(dc, emf, rect, nullptr) ? TRUE : FALSE;
}
