// Text output and measurement: TextOut/ExtTextOut with alignment, opaque
// backgrounds, escapement, underline and strike-out; DrawText's layout with
// word wrapping, ellipsis and '&' mnemonics; extents and metrics.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/gdi/emf_internal.h"
#include "platform/gdi/gdi_font.h"

namespace mv::gdi {
namespace {

char32_t CodePoint(const char16_t* s, size_t n, size_t i, size_t* units) {
  const char16_t c = s[i];
  *units = 1;
  if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
    *units = 2;
    return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
  }
  return c;
}

// Held on FontMutex(): a function taking one runs with the faces locked, so
// that a caller measuring and placing many strings locks them once.
using FontLock = std::lock_guard<std::mutex>;

// Advances per UTF-16 unit in device pixels (0 for the second unit of a pair).
template <class T>
void Advances(const RealFont& rf, const char16_t* s, size_t n, std::vector<T>& adv, const FontLock&) {
  adv.assign(n, 0);
  for (size_t i = 0; i < n;) {
    size_t units = 1;
    const char32_t cp = CodePoint(s, n, i, &units);
    adv[i] = T(rf.Advance(cp));
    i += units;
  }
}
template <class T>
void Advances(const RealFont& rf, const char16_t* s, size_t n, std::vector<T>& adv) {
  const FontLock lock(FontMutex());
  Advances(rf, s, n, adv, lock);
}
std::vector<int> Advances(const RealFont& rf, const char16_t* s, size_t n) {
  std::vector<int> adv;
  Advances(rf, s, n, adv);
  return adv;
}

// What tells a realised font's glyph bitmaps apart: its face, size,
// rotation (in tenths of a degree) and whether it is drawn without
// antialiasing. Worked out once a call: labels come one character a string.
struct GlyphKey {
  int face = 0, ppem = 0, angle = 0;  // face 0: none, which no realised face is
  bool binary = false;
  GlyphKey() = default;
  explicit GlyphKey(const RealFont& rf)
      : face(rf.face ? rf.face->id : 0), ppem(rf.ppem), angle(int(std::lround(rf.angle * 1800 / M_PI))),
        binary(rf.binary) {}
  bool operator==(const GlyphKey&) const = default;
};

// Glyph bitmaps are kept for the life of the process: a run refers to them
// without owning them.
const GlyphBitmap* RenderGlyph(const RealFont& rf, const GlyphKey& glyphs, FT_UInt gi) {
  struct Key {
    int face, ppem, angle;
    FT_UInt gi;
    bool binary;
    bool operator==(const Key& o) const {
      return face == o.face && ppem == o.ppem && angle == o.angle && gi == o.gi && binary == o.binary;
    }
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      return (size_t(k.face) * 1000003u) ^ (size_t(k.ppem) << 20) ^ (size_t(k.angle) << 8) ^ k.gi ^
             (k.binary ? 0x9e3779b9u : 0);
    }
  };
  static auto* cache = new std::unordered_map<Key, std::unique_ptr<const GlyphBitmap>, Hash>;
  const int angleKey = glyphs.angle;
  const Key key{glyphs.face, glyphs.ppem, angleKey, gi, glyphs.binary};
  if (auto it = cache->find(key); it != cache->end()) return it->second.get();
  FT_Face face = rf.face->face;
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(rf.ppem));
  if (angleKey != 0) {
    FT_Matrix m;
    m.xx = FT_Fixed(std::cos(rf.angle) * 65536);
    m.xy = FT_Fixed(-std::sin(rf.angle) * 65536);
    m.yx = FT_Fixed(std::sin(rf.angle) * 65536);
    m.yy = FT_Fixed(std::cos(rf.angle) * 65536);
    FT_Set_Transform(face, &m, nullptr);
  } else {
    FT_Set_Transform(face, nullptr, nullptr);
  }
  auto bmp = std::make_unique<GlyphBitmap>();
  const FT_Int32 flags = FT_LOAD_RENDER | (rf.binary ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
  if (FT_Load_Glyph(face, gi, flags) == 0) {
    const FT_Bitmap& b = face->glyph->bitmap;
    bmp->width = int(b.width);
    bmp->height = int(b.rows);
    bmp->left = face->glyph->bitmap_left;
    bmp->top = face->glyph->bitmap_top;
    bmp->coverage.assign(size_t(bmp->width) * size_t(bmp->height), 0);
    for (int y = 0; y < bmp->height; ++y) {
      const unsigned char* row = b.buffer + std::ptrdiff_t(y) * b.pitch;
      for (int x = 0; x < bmp->width; ++x) {
        std::uint8_t v;
        if (b.pixel_mode == FT_PIXEL_MODE_MONO) v = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
        else v = row[x];
        bmp->coverage[size_t(y) * size_t(bmp->width) + size_t(x)] = v;
      }
    }
  }
  FT_Set_Transform(face, nullptr, nullptr);
  const GlyphBitmap* kept = bmp.get();
  cache->emplace(key, std::move(bmp));
  return kept;
}

struct OutlineSink {
  DevPath* path;
  double ox, oy, cosA, sinA, scale;
  DPoint last{0, 0};
  DPoint Map(const FT_Vector* v) const {
    const double x = v->x / 64.0 * scale, y = v->y / 64.0 * scale;
    // Outline y points up; the device's points down.
    return {ox + x * cosA - y * sinA, oy - x * sinA - y * cosA};
  }
};

int MoveFn(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  Figure f;
  f.closed = true;
  s->last = s->Map(to);
  f.points.push_back(s->last);
  s->path->push_back(std::move(f));
  return 0;
}
int LineFn(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  if (s->path->empty()) return 0;
  s->last = s->Map(to);
  s->path->back().points.push_back(s->last);
  return 0;
}
int ConicFn(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  if (s->path->empty()) return 0;
  const DPoint p0 = s->last, p1 = s->Map(c), p2 = s->Map(to);
  FlattenBezier(s->path->back().points, p0, {p0.x + 2.0 / 3 * (p1.x - p0.x), p0.y + 2.0 / 3 * (p1.y - p0.y)},
                {p2.x + 2.0 / 3 * (p1.x - p2.x), p2.y + 2.0 / 3 * (p1.y - p2.y)}, p2);
  s->last = p2;
  return 0;
}
int CubicFn(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  if (s->path->empty()) return 0;
  const DPoint p3 = s->Map(to);
  FlattenBezier(s->path->back().points, s->last, s->Map(c1), s->Map(c2), p3);
  s->last = p3;
  return 0;
}

void AddOutline(const RealFont& rf, FT_UInt gi, DPoint origin, DevPath& out) {
  FT_Face face = rf.face->face;
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(rf.ppem));
  FT_Set_Transform(face, nullptr, nullptr);
  if (FT_Load_Glyph(face, gi, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return;
  OutlineSink sink{&out, origin.x, origin.y, std::cos(rf.angle), std::sin(rf.angle), 1.0};
  FT_Outline_Funcs funcs{MoveFn, LineFn, ConicFn, CubicFn, 0, 0};
  FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink);
}

// A rotated rectangle along the baseline: from `along0` to `along1` pixels
// along the text direction, `up0` to `up1` pixels above the baseline.
Figure BaselineBox(DPoint base, double cosA, double sinA, double along0, double along1, double up0, double up1) {
  auto at = [&](double a, double u) {
    return DPoint{base.x + a * cosA - u * sinA, base.y - a * sinA - u * cosA};
  };
  Figure f;
  f.points = {at(along0, up0), at(along1, up0), at(along1, up1), at(along0, up1)};
  f.closed = true;
  return f;
}

// Pixels per em above which glyphs are not kept as bitmaps.
constexpr int kLargestBitmapGlyph = 512;

Paint Solid(COLORREF c) {
  Paint p;
  p.type = Paint::Type::kSolid;
  p.color = c;
  return p;
}

// The start of the baseline for text of that width drawn from the
// reference point with the alignment.
DPoint Baseline(DPoint ref, UINT align, double width, double cosA, double sinA, const RealFont& rf) {
  double along = 0;
  if ((align & TA_CENTER) == TA_CENTER) along = -width / 2;
  else if (align & TA_RIGHT) along = -width;
  double up = 0;  // baseline offset above the reference point
  if ((align & TA_BASELINE) == TA_BASELINE) up = 0;
  else if (align & TA_BOTTOM) up = rf.descent;
  else up = -rf.ascent;
  return DPoint{ref.x + along * cosA - up * sinA, ref.y - along * sinA - up * cosA};
}

// Kept between calls: the characters of a text are often drawn one call
// each, and the run's vectors would be made afresh every time.
GlyphRun& EmptyRun(const RealFont& rf) {
  thread_local GlyphRun run;
  run.glyphs.clear();
  run.outlines.clear();
  run.binary = rf.binary;
  return run;
}

// Adds the glyphs of the text to the run, from the start of its baseline
// by the per-unit device advances: as bitmaps, or as outlines.
void PlaceGlyphs(const RealFont& rf, const GlyphKey& glyphs, const char16_t* text, size_t n,
                 const std::vector<double>& devAdvances, DPoint base, double cosA, double sinA, bool outlines,
                 GlyphRun& run, const FontLock&) {
  // The glyphs a thread placed last, by character: labels repeat the same
  // few characters, and the face's character map and the bitmap cache would
  // be searched for each.
  struct Placed {
    GlyphKey font;
    char32_t cp = 0;
    FT_UInt gi = 0;
    const GlyphBitmap* bitmap = nullptr;
  };
  thread_local std::array<Placed, 256> placed{};
  double pen = 0;
  for (size_t i = 0; i < n;) {
    size_t units = 1;
    const char32_t cp = CodePoint(text, n, i, &units);
    Placed& slot = placed[cp % placed.size()];
    const bool known = rf.face && slot.font == glyphs && slot.cp == cp;
    if (rf.face && !known) slot = Placed{glyphs, cp, FT_Get_Char_Index(rf.face->face, FT_ULong(cp)), nullptr};
    const FT_UInt gi = rf.face ? slot.gi : 0;
    const DPoint origin{base.x + pen * cosA, base.y - pen * sinA};
    if (rf.face && cp != u' ' && cp != u'\t') {
      if (outlines) {
        AddOutline(rf, gi, origin, run.outlines);
      } else {
        if (slot.bitmap == nullptr) slot.bitmap = RenderGlyph(rf, glyphs, gi);
        const GlyphBitmap* g = slot.bitmap;
        if (g->width > 0 && std::fabs(origin.x) < kCoordLimit && std::fabs(origin.y) < kCoordLimit) {
          run.glyphs.push_back(
              {g, int(std::floor(origin.x + 0.5)) + g->left, int(std::floor(origin.y + 0.5)) - g->top});
        }
      }
    }
    for (size_t k = 0; k < units && i + k < devAdvances.size(); ++k) pen += devAdvances[i + k];
    i += units;
  }
}

// Draws text with per-unit device advances from the reference point.
BOOL DrawRun(DC& dc, int x, int y, UINT options, const RECT* rect, const char16_t* text, size_t n,
             const std::vector<double>& devAdvances, const RealFont& rf) {
  if (rec::On(dc)) {
    std::vector<INT> dx(n);
    for (size_t i = 0; i < n; ++i) dx[i] = INT(std::lround(devAdvances[i] * rf.logicalPerPixelX));
    rec::Text(dc, x, y, options, rect, text, n, dx);
  }
  Device* dev = dc.Dev();
  if (!dev) return dc.type == DCType::kPrinter || dc.type == DCType::kMetafile ? TRUE : FALSE;
  DrawState st = dc.Draw();
  st.rop2 = R2_COPYPEN;
  Region clipWithRect;
  const bool clipped = rect && (options & ETO_CLIPPED);
  if (rect && ((options & ETO_OPAQUE) || clipped)) {
    const DPoint a = dc.ToDevice(rect->left, rect->top), b = dc.ToDevice(rect->right, rect->bottom);
    const Region r(RECT{ClampLong(std::min(a.x, b.x)), ClampLong(std::min(a.y, b.y)), ClampLong(std::max(a.x, b.x)),
                        ClampLong(std::max(a.y, b.y))});
    if (options & ETO_OPAQUE) dev->FillRegion(r, Solid(dc.st.bkColor), st);
    if (clipped) {
      clipWithRect = r;
      if (st.clip) clipWithRect.Intersect(*st.clip);
      st.clip = &clipWithRect;
    }
  }
  if (n == 0) return TRUE;

  double width = 0;
  for (double a : devAdvances) width += a;
  const double cosA = std::cos(rf.angle), sinA = std::sin(rf.angle);
  const UINT align = dc.st.textAlign;
  const DPoint ref = (align & TA_UPDATECP) ? dc.ToDevice(dc.st.current.x, dc.st.current.y) : dc.ToDevice(x, y);
  const DPoint base = Baseline(ref, align, width, cosA, sinA, rf);

  if (dc.st.bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
    dev->FillPath({BaselineBox(base, cosA, sinA, 0, width, -rf.descent, rf.ascent)}, WINDING, Solid(dc.st.bkColor), st);
  }
  GlyphRun& run = EmptyRun(rf);
  // Large glyphs are filled as outlines on raster devices too: a kept bitmap
  // grows with the square of the size and is scanned whole, visible or not.
  const bool outlines = dev->WantsOutlines() || rf.ppem > kLargestBitmapGlyph;
  {
    const FontLock lock(FontMutex());
    PlaceGlyphs(rf, GlyphKey(rf), text, n, devAdvances, base, cosA, sinA, outlines, run, lock);
  }
  if (outlines && !dev->WantsOutlines()) {
    DrawState copy = st;
    copy.rop2 = R2_COPYPEN;
    dev->FillPath(run.outlines, WINDING, Solid(dc.st.textColor), copy);
  }
  dev->DrawGlyphs(run, dc.st.textColor, st);
  if (rf.underline) {
    const double off = rf.UnderlineOffset(), th = rf.UnderlineThickness();
    dev->FillPath({BaselineBox(base, cosA, sinA, 0, width, -off - th + 0.5, -off + 0.5)}, WINDING,
                  Solid(dc.st.textColor), st);
  }
  if (rf.strikeOut) {
    const double off = rf.StrikeOffset(), th = rf.StrikeThickness();
    dev->FillPath({BaselineBox(base, cosA, sinA, 0, width, off - th + 0.5, off + 0.5)}, WINDING,
                  Solid(dc.st.textColor), st);
  }
  if (align & TA_UPDATECP) {
    Xform inv;
    if (dc.Full().Invert(&inv)) {
      const double ax = (align & TA_RIGHT) && (align & TA_CENTER) != TA_CENTER ? -width : width;
      const DPoint end = inv.Apply(ref.x + ((align & TA_CENTER) == TA_CENTER ? 0 : ax) * cosA,
                                   ref.y - ((align & TA_CENTER) == TA_CENTER ? 0 : ax) * sinA);
      dc.st.current = end;
    }
  }
  return TRUE;
}

size_t Length(const char16_t* s, int count) {
  if (!s) return 0;
  if (count >= 0) return size_t(count);
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// ------------------------------------------------------------- DrawText

struct Line {
  std::u16string text;
  std::vector<int> prefixes;  // characters to underline
};

int Measure(const RealFont& rf, const std::u16string& s) {
  int w = 0;
  for (int a : Advances(rf, s.data(), s.size())) w += a;
  return w;
}

// Removes '&' prefixes, noting the characters they underline; "&&" stays
// as one literal ampersand.
std::u16string StripPrefix(const std::u16string& s, std::vector<int>* index) {
  std::u16string out;
  index->clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&') {
      if (i + 1 < s.size() && s[i + 1] == u'&') {
        out += u'&';
        ++i;
      } else if (i + 1 < s.size()) {
        index->push_back(int(out.size()));
      }
      continue;
    }
    out += s[i];
  }
  return out;
}

std::u16string ExpandTabs(const std::u16string& s, const RealFont& rf, int tabWidth) {
  std::u16string out;
  for (char16_t c : s) {
    if (c != u'\t') {
      out += c;
      continue;
    }
    int spaceW = 1;
    {
      std::lock_guard<std::mutex> lock(FontMutex());
      spaceW = std::max(1, rf.Advance(u' '));
    }
    const int cur = Measure(rf, out);
    const int next = (cur / tabWidth + 1) * tabWidth;
    for (int w = cur; w < next; w += spaceW) out += u' ';
  }
  return out;
}

}  // namespace
}  // namespace mv::gdi

using namespace mv::gdi;

BOOL ExtTextOutW(HDC h, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  DC* dc = GetDC(h);
  if (!dc || (count > 0 && !text)) return FALSE;
  const size_t n = std::min<size_t>(count, 1u << 20);
  const RealFont& rf = Realise(*dc);
  thread_local std::vector<double> adv;  // kept between calls, as the run in DrawRun
  if (dx) {
    adv.resize(n);
    const double scale = 1 / rf.logicalPerPixelX;
    for (size_t i = 0; i < n; ++i) adv[i] = dx[(options & ETO_PDY) ? 2 * i : i] * scale;
  } else {
    Advances(rf, text, n, adv);
  }
  return DrawRun(*dc, x, y, options, rect, text, n, adv, rf);
}

BOOL TextOutW(HDC h, int x, int y, LPCWSTR text, int count) {
  if (count < 0) return FALSE;
  return ExtTextOutW(h, x, y, 0, nullptr, text, UINT(count), nullptr);
}

BOOL PolyTextOutW(HDC h, const POLYTEXTW* texts, int count) {
  DC* dc = GetDC(h);
  if (!dc || count < 0 || (count > 0 && !texts)) return FALSE;
  const RealFont& rf = Realise(*dc);
  Device* dev = dc->Dev();
  // One pass over the device for all the strings when none needs a call of
  // its own: a recording, backgrounds, rectangles, decorations, outlines
  // and the current position take the strings one by one.
  bool together = dev != nullptr && !rec::On(*dc) && dc->st.bkMode != OPAQUE && !(dc->st.textAlign & TA_UPDATECP) &&
                  !rf.underline && !rf.strikeOut && !dev->WantsOutlines() && rf.ppem <= kLargestBitmapGlyph;
  for (int i = 0; together && i < count; ++i) together = texts[i].uiFlags == 0 && (texts[i].n == 0 || texts[i].lpstr);
  if (!together) {
    BOOL drawn = TRUE;
    for (int i = 0; i < count; ++i) {
      const POLYTEXTW& t = texts[i];
      if (!ExtTextOutW(h, t.x, t.y, t.uiFlags, &t.rcl, t.lpstr, t.n, t.pdx)) drawn = FALSE;
    }
    return drawn;
  }
  DrawState st = dc->Draw();
  st.rop2 = R2_COPYPEN;
  const double cosA = std::cos(rf.angle), sinA = std::sin(rf.angle);
  GlyphRun& run = EmptyRun(rf);
  thread_local std::vector<double> adv;
  const Xform toDevice = dc->Full();
  const GlyphKey glyphs(rf);
  {
    // Once for all the strings: labels come one character a string.
    const FontLock lock(FontMutex());
    for (int i = 0; i < count; ++i) {
      const POLYTEXTW& t = texts[i];
      const size_t n = std::min<size_t>(t.n, 1u << 20);
      if (n == 0) continue;
      if (t.pdx) {
        adv.resize(n);
        const double scale = 1 / rf.logicalPerPixelX;
        for (size_t k = 0; k < n; ++k) adv[k] = t.pdx[k] * scale;
      } else if (n == 1 && !(dc->st.textAlign & TA_RIGHT)) {
        // One character from its left: no glyph follows it and its width
        // places nothing (labels come so, a string each).
        adv.clear();
      } else {
        Advances(rf, t.lpstr, n, adv, lock);
      }
      double width = 0;
      for (double a : adv) width += a;
      const DPoint base = Baseline(toDevice.Apply(t.x, t.y), dc->st.textAlign, width, cosA, sinA, rf);
      PlaceGlyphs(rf, glyphs, t.lpstr, n, adv, base, cosA, sinA, false, run, lock);
    }
  }
  dev->DrawGlyphs(run, dc->st.textColor, st);
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC h, LPCWSTR text, int count, SIZE* size) {
  DC* dc = GetDC(h);
  if (!dc || !size || count < 0 || (count > 0 && !text)) return FALSE;
  const RealFont rf = Realise(*dc);
  int w = 0;
  for (int a : Advances(rf, text, size_t(count))) w += a;
  size->cx = LONG(std::lround(w * rf.logicalPerPixelX));
  size->cy = LONG(std::lround((rf.ascent + rf.descent) * rf.logicalPerPixel));
  return TRUE;
}

BOOL GetTextExtentExPointW(HDC h, LPCWSTR text, int count, int maxExtent, int* fit, int* dx, SIZE* size) {
  DC* dc = GetDC(h);
  if (!dc || count < 0 || (count > 0 && !text)) return FALSE;
  const RealFont rf = Realise(*dc);
  const std::vector<int> a = Advances(rf, text, size_t(count));
  int w = 0, fitted = 0;
  for (int i = 0; i < count; ++i) {
    w += a[size_t(i)];
    const int logical = int(std::lround(w * rf.logicalPerPixelX));
    if (dx) dx[i] = logical;
    if (logical <= maxExtent) fitted = i + 1;
  }
  if (fit) *fit = fitted;
  if (size) {
    size->cx = LONG(std::lround(w * rf.logicalPerPixelX));
    size->cy = LONG(std::lround((rf.ascent + rf.descent) * rf.logicalPerPixel));
  }
  return TRUE;
}

BOOL GetCharWidth32W(HDC h, UINT first, UINT last, INT* widths) {
  DC* dc = GetDC(h);
  if (!dc || !widths || last < first || last - first > 0x10FFFF) return FALSE;
  const RealFont rf = Realise(*dc);
  std::lock_guard<std::mutex> lock(FontMutex());
  for (UINT c = first; c <= last; ++c) widths[c - first] = INT(std::lround(rf.Advance(c) * rf.logicalPerPixelX));
  return TRUE;
}

BOOL GetTextMetricsW(HDC h, TEXTMETRICW* tm) {
  DC* dc = GetDC(h);
  if (!dc || !tm) return FALSE;
  const RealFont& rf = Realise(*dc);
  const double k = rf.logicalPerPixel, kx = rf.logicalPerPixelX;
  *tm = TEXTMETRICW{};
  tm->tmAscent = LONG(std::lround(rf.ascent * k));
  tm->tmDescent = LONG(std::lround(rf.descent * k));
  tm->tmHeight = tm->tmAscent + tm->tmDescent;
  tm->tmInternalLeading = LONG(std::lround(rf.internalLeading * k));
  tm->tmExternalLeading = LONG(std::lround(rf.externalLeading * k));
  tm->tmAveCharWidth = LONG(std::lround(rf.aveCharWidth * kx));
  tm->tmMaxCharWidth = LONG(std::lround(rf.maxCharWidth * kx));
  tm->tmWeight = rf.weight;
  tm->tmDigitizedAspectX = dc->dpi;
  tm->tmDigitizedAspectY = dc->dpi;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = rf.italic;
  tm->tmUnderlined = rf.underline;
  tm->tmStruckOut = rf.strikeOut;
  const bool fixed = rf.face && rf.face->fixedPitch;
  // The pitch bit is set for variable-pitch fonts, as callers expect.
  tm->tmPitchAndFamily = BYTE(TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH) | (fixed ? FF_MODERN : FF_SWISS));
  tm->tmCharSet = rf.charSet;
  return TRUE;
}

UINT GetOutlineTextMetricsW(HDC h, UINT size, OUTLINETEXTMETRICW* otm) {
  DC* dc = GetDC(h);
  if (!dc) return 0;
  const RealFont& rf = Realise(*dc);
  if (!rf.face) return 0;
  if (!otm) return sizeof(OUTLINETEXTMETRICW);
  if (size < sizeof(OUTLINETEXTMETRICW)) return 0;
  *otm = OUTLINETEXTMETRICW{};
  otm->otmSize = sizeof(OUTLINETEXTMETRICW);
  GetTextMetricsW(h, &otm->otmTextMetrics);
  const FontFace& f = *rf.face;
  const double k = rf.ppem * rf.logicalPerPixel / f.unitsPerEm;
  auto s = [&](int units) { return INT(std::lround(units * k)); };
  otm->otmEMSquare = UINT(f.unitsPerEm);
  otm->otmAscent = s(f.hheaAscender);
  otm->otmDescent = s(f.hheaDescender);
  otm->otmLineGap = UINT(std::max(0, s(f.hheaLineGap)));
  otm->otmrcFontBox = RECT{s(f.bboxXMin), s(f.bboxYMax), s(f.bboxXMax), s(f.bboxYMin)};
  otm->otmMacAscent = otm->otmAscent;
  otm->otmMacDescent = otm->otmDescent;
  otm->otmMacLineGap = otm->otmLineGap;
  otm->otmsStrikeoutSize = std::max(1, s(f.strikeoutSize));
  otm->otmsStrikeoutPosition = s(f.strikeoutPosition);
  otm->otmsUnderscoreSize = std::max(1, s(f.underlineSize));
  otm->otmsUnderscorePosition = s(f.underlinePosition);
  return sizeof(OUTLINETEXTMETRICW);
}

int GetTextFaceW(HDC h, int count, LPWSTR face) {
  DC* dc = GetDC(h);
  if (!dc) return 0;
  const RealFont rf = Realise(*dc);
  const std::string fam = rf.Family();
  if (!face) return int(fam.size()) + 1;
  if (count <= 0) return 0;
  int i = 0;
  for (; i < count - 1 && i < int(fam.size()); ++i) face[i] = char16_t(static_cast<unsigned char>(fam[size_t(i)]));
  face[i] = 0;
  return i;
}

int DrawTextExW(HDC h, LPWSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
  DC* dc = GetDC(h);
  if (!dc || !rect || (count != 0 && !text) || count < -1) return 0;
  const size_t n = Length(text, count);
  const RealFont rf = Realise(*dc);
  const double kx = rf.logicalPerPixelX, ky = rf.logicalPerPixel;
  auto logicalWidth = [&](const std::u16string& s) { return int(std::lround(Measure(rf, s) * kx)); };
  int lineHeight = int(std::lround((rf.ascent + rf.descent) * ky));
  if (format & DT_EXTERNALLEADING) lineHeight += int(std::lround(rf.externalLeading * ky));
  const int leftMargin = params ? params->iLeftMargin : 0, rightMargin = params ? params->iRightMargin : 0;
  const int tabChars = params && params->iTabLength > 0 ? params->iTabLength : 8;
  RECT box = *rect;
  box.left += leftMargin;
  box.right -= rightMargin;
  const int maxWidth = box.right - box.left;

  // Split into lines at line breaks (unless single-line) and wrap at spaces.
  std::u16string all(text ? text : u"", n);
  std::vector<Line> lines;
  std::vector<std::u16string> paragraphs;
  if (format & DT_SINGLELINE) {
    std::u16string one;
    for (char16_t c : all) {
      if (c != u'\r' && c != u'\n') one += c;
    }
    paragraphs.push_back(one);
  } else {
    std::u16string cur;
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i] == u'\r' || all[i] == u'\n') {
        paragraphs.push_back(cur);
        cur.clear();
        if (all[i] == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n') ++i;
      } else {
        cur += all[i];
      }
    }
    paragraphs.push_back(cur);
  }
  const bool prefix = !(format & DT_NOPREFIX);
  const int tabWidth = std::max(1, rf.aveCharWidth * tabChars);
  for (std::u16string p : paragraphs) {
    if (format & DT_EXPANDTABS) p = ExpandTabs(p, rf, tabWidth);
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
      Line l;
      l.text = prefix ? StripPrefix(p, &l.prefixes) : p;
      lines.push_back(l);
      continue;
    }
    // Wrap on the prefix-stripped text, keeping track of the mnemonic.
    Line whole;
    whole.text = prefix ? StripPrefix(p, &whole.prefixes) : p;
    const std::u16string& s = whole.text;
    // Widths of every prefix, so each candidate line is measured in O(1).
    const std::vector<int> adv = Advances(rf, s.data(), s.size());
    std::vector<long long> upTo(s.size() + 1, 0);
    for (size_t i = 0; i < s.size(); ++i) upTo[i + 1] = upTo[i] + adv[i];
    auto width = [&](size_t from, size_t to) { return int(std::llround(double(upTo[to] - upTo[from]) * kx)); };
    size_t start = 0;
    do {
      size_t end = s.size();
      if (width(start, s.size()) > maxWidth) {
        size_t lastBreak = std::u16string::npos;
        for (size_t i = start; i < s.size(); ++i) {
          if (s[i] != u' ') continue;
          if (width(start, i) > maxWidth) break;
          lastBreak = i;
        }
        if (lastBreak == std::u16string::npos || lastBreak == start) {
          const size_t sp = s.find(u' ', start);  // a long word stays whole on its line
          end = sp == std::u16string::npos ? s.size() : sp;
        } else {
          end = lastBreak;
        }
      }
      Line l;
      l.text = s.substr(start, end - start);
      for (int pi : whole.prefixes) {
        if (pi >= int(start) && pi < int(end)) l.prefixes.push_back(pi - int(start));
      }
      lines.push_back(l);
      start = end;
      while (start < s.size() && s[start] == u' ') ++start;
    } while (start < s.size());
  }
  if (format & DT_END_ELLIPSIS) {
    const int dots = logicalWidth(u"...");
    for (Line& l : lines) {
      if (logicalWidth(l.text) <= maxWidth) continue;
      std::u16string t = l.text;
      const std::vector<int> adv = Advances(rf, t.data(), t.size());
      long long w = 0;
      for (int a : adv) w += a;
      while (!t.empty() && int(std::llround(double(w) * kx)) + dots > maxWidth) {
        w -= adv[t.size() - 1];
        t.pop_back();
      }
      l.text = t + u"...";
      l.prefixes.erase(std::remove_if(l.prefixes.begin(), l.prefixes.end(), [&](int pi) { return pi >= int(t.size()); }),
                       l.prefixes.end());
    }
  }

  int widest = 0;
  for (const Line& l : lines) widest = std::max(widest, logicalWidth(l.text));
  const int total = lineHeight * int(lines.size());
  if (format & DT_CALCRECT) {
    rect->right = rect->left + leftMargin + widest + rightMargin;
    rect->bottom = rect->top + total;
    if (params) params->uiLengthDrawn = UINT(n);
    return total;
  }

  int y = box.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = box.top + (box.bottom - box.top - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = box.bottom - lineHeight;
  }
  const int startY = y;
  // Through the public calls, so a recording context records them too.
  const int saved = SaveDC(h);
  SetTextAlign(h, TA_LEFT | TA_TOP);
  if (!(format & DT_NOCLIP)) IntersectClipRect(h, rect->left, rect->top, rect->right, rect->bottom);
  for (const Line& l : lines) {
    const int w = logicalWidth(l.text);
    int x = box.left;
    if (format & DT_CENTER) x = box.left + (maxWidth - w) / 2;
    else if (format & DT_RIGHT) x = box.right - w;
    if (!(format & DT_PREFIXONLY)) {
      const std::vector<int> a = Advances(rf, l.text.data(), l.text.size());
      std::vector<double> adv(a.begin(), a.end());
      DrawRun(*dc, x, y, 0, nullptr, l.text.data(), l.text.size(), adv, rf);
    }
    for (int pi : l.prefixes) {
      if ((format & DT_HIDEPREFIX) || size_t(pi) >= l.text.size()) continue;
      const int before = logicalWidth(l.text.substr(0, size_t(pi)));
      const int cw = logicalWidth(l.text.substr(size_t(pi), 1));
      const int uy = y + int(std::lround((rf.ascent + rf.UnderlineOffset()) * ky));
      const int th = std::max(1, int(std::lround(rf.UnderlineThickness() * ky)));
      HBRUSH line = CreateSolidBrush(dc->st.textColor);
      const RECT ur{x + before, uy, x + before + cw, uy + th};
      FillRect(h, &ur, line);
      DeleteObject(line);
    }
    y += lineHeight;
  }
  RestoreDC(h, saved);
  if (params) params->uiLengthDrawn = UINT(n);
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return startY - rect->top + total;
  return total;
}

int DrawTextW(HDC h, LPCWSTR text, int count, RECT* rect, UINT format) {
  return DrawTextExW(h, const_cast<LPWSTR>(text), count, rect, format & ~DT_MODIFYSTRING, nullptr);
}
