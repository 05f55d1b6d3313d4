// The raster device: every figure becomes a set of covered pixels (a region
// or a pixel list), and the paint and the binary raster operation are then
// applied bitwise to each covered pixel exactly once. Cairo only rasterises
// wide strokes into a coverage mask; fills use our own scanline converter.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/gdi/gdi_paint.h"
#include "platform/gdi/glyph_blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mv::gdi {

namespace {

// `count` pixels of one colour, four a store: a repaint fills the page's
// background, a million pixels or so, a span at a time.
void FillRun(std::uint32_t* at, int count, std::uint32_t colour) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32(int(colour));
  for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), four);
#endif
  for (; i < count; ++i) at[i] = colour;
}

// Applies a paint and a binary raster operation to pixels of a target.
class Painter {
 public:
  Painter(const Target& t, const Paint& p, int rop2) : m_t(t), m_s(t, p), m_rop(rop2) {}

  void Span(int y, int x0, int x1) const {
    if (m_t.format == PixelFormat::kBgra32 && m_s.paint().type == Paint::Type::kSolid) {
      std::uint32_t* row = m_t.Row32(y);
      const std::uint32_t c = m_s.Color();
      if (m_rop == R2_COPYPEN) {
        FillRun(row + x0, x1 - x0, c);
      } else {
        for (int x = x0; x < x1; ++x) row[x] = Rop2(m_rop, c, row[x]);
      }
      return;
    }
    for (int x = x0; x < x1; ++x) Pixel(x, y);
  }

  // The pixels [y0, y1) of a column.
  void Column(int x, int y0, int y1) const {
    if (m_t.format == PixelFormat::kBgra32 && m_s.paint().type == Paint::Type::kSolid) {
      const std::uint32_t c = m_s.Color();
      for (int y = y0; y < y1; ++y) {
        std::uint32_t& d = m_t.Row32(y)[x];
        d = m_rop == R2_COPYPEN ? c : Rop2(m_rop, c, d);
      }
      return;
    }
    for (int y = y0; y < y1; ++y) Pixel(x, y);
  }

  // Whether each pixel it paints takes one colour as it stands.
  bool Copies(std::uint32_t& colour) const {
    colour = m_s.Color();
    return m_t.format == PixelFormat::kBgra32 && m_s.paint().type == Paint::Type::kSolid && m_rop == R2_COPYPEN;
  }

  void Pixel(int x, int y) const {
    if (m_t.format == PixelFormat::kBgra32 && m_s.paint().type == Paint::Type::kSolid) {
      std::uint32_t& d = m_t.Row32(y)[x];
      d = m_rop == R2_COPYPEN ? m_s.Color() : Rop2(m_rop, m_s.Color(), d);
      return;
    }
    std::uint32_t s;
    if (!m_s.At(x, y, &s)) return;
    m_t.Set(x, y, Rop2(m_rop, s, m_t.Get(x, y)));
  }

 private:
  const Target& m_t;
  PaintSampler m_s;
  int m_rop;
};

// Spans of a coverage mask (non-zero pixels) as a region, offset by (ox, oy).
Region RegionFromMask(const std::uint8_t* data, int w, int h, int stride, int ox, int oy) {
  std::vector<pixman_box32_t> boxes;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = data + std::ptrdiff_t(y) * stride;
    int x = 0;
    while (x < w) {
      // Skip empty stretches eight bytes at a time.
      while (x + 8 <= w) {
        std::uint64_t word;
        std::memcpy(&word, row + x, 8);
        if (word) break;
        x += 8;
      }
      while (x < w && !row[x]) ++x;
      const int start = x;
      while (x < w && row[x]) ++x;
      if (x > start) boxes.push_back({start + ox, y + oy, x + ox, y + oy + 1});
    }
  }
  Region r;
  if (!boxes.empty()) {
    pixman_region32_fini(r.Raw());
    pixman_region32_init_rects(r.Raw(), boxes.data(), int(boxes.size()));
  }
  return r;
}

void AppendPath(cairo_t* cr, const DevPath& path) {
  for (const Figure& f : path) {
    if (f.points.empty()) continue;
    cairo_move_to(cr, ClampCoord(f.points[0].x), ClampCoord(f.points[0].y));
    for (size_t i = 1; i < f.points.size(); ++i) {
      cairo_line_to(cr, ClampCoord(f.points[i].x), ClampCoord(f.points[i].y));
    }
    if (f.closed) cairo_close_path(cr);
  }
}

void ApplyStrokeStyle(cairo_t* cr, double width, UINT style, const std::vector<double>& dashes) {
  cairo_set_line_width(cr, width);
  switch (style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
    case PS_ENDCAP_FLAT: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
    default: cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); break;
  }
  switch (style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    case PS_JOIN_MITER: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
    default: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
  }
  cairo_set_miter_limit(cr, 10.0);
  if (!dashes.empty()) cairo_set_dash(cr, dashes.data(), int(dashes.size()), 0);
}

class RasterDevice final : public Device {
 public:
  RasterDevice(const Target& t, int dpi) : m_t(t), m_dpi(dpi) {}
  ~RasterDevice() override {
    if (m_maskCr) cairo_destroy(m_maskCr);
    if (m_mask) cairo_surface_destroy(m_mask);
  }
  RasterDevice(const RasterDevice&) = delete;
  RasterDevice& operator=(const RasterDevice&) = delete;
  int Width() const override { return m_t.width; }
  int Height() const override { return m_t.height; }
  int Dpi() const override { return m_dpi; }
  Target* Raster() override { return &m_t; }

  void FillRegion(const Region& rgn, const Paint& paint, const DrawState& st) override {
    if (paint.type == Paint::Type::kNone || st.rop2 == R2_NOP) return;
    Region r = rgn;
    Clip(r, st);
    const Painter painter(m_t, paint, st.rop2);
    int n = 0;
    const pixman_box32_t* boxes = r.Rects(&n);
    for (int i = 0; i < n; ++i) {
      for (int y = boxes[i].y1; y < boxes[i].y2; ++y) painter.Span(y, boxes[i].x1, boxes[i].x2);
    }
  }

  void FillPath(const DevPath& path, int fillMode, const Paint& paint, const DrawState& st) override {
    if (paint.type == Paint::Type::kNone) return;
    RECT limit{0, 0, m_t.width, m_t.height};
    if (st.clip) {
      const RECT c = st.clip->Box();
      limit = RECT{std::max(limit.left, c.left), std::max(limit.top, c.top), std::min(limit.right, c.right),
                   std::min(limit.bottom, c.bottom)};
    }
    if (limit.right <= limit.left || limit.bottom <= limit.top) return;
    FillRegion(RegionFromPath(path, fillMode, &limit), paint, st);
  }

  void StrokePath(const DevPath& path, double width, UINT penStyle, const std::vector<double>& dashes,
                  const Paint& paint, const DrawState& st) override {
    if (paint.type == Paint::Type::kNone || path.empty()) return;

    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const Figure& f : path) {
      for (const DPoint& p : f.points) {
        x0 = std::min(x0, ClampCoord(p.x)); y0 = std::min(y0, ClampCoord(p.y));
        x1 = std::max(x1, ClampCoord(p.x)); y1 = std::max(y1, ClampCoord(p.y));
      }
    }
    // Room for caps and joins: miters reach out to the miter limit.
    const double grow = ((penStyle & PS_JOIN_MASK) == PS_JOIN_MITER ? width * 5 : width) + 2;
    RECT box{int(std::floor(std::max(x0 - grow, 0.0))), int(std::floor(std::max(y0 - grow, 0.0))),
             int(std::ceil(std::min(x1 + grow, double(m_t.width)))),
             int(std::ceil(std::min(y1 + grow, double(m_t.height))))};
    if (st.clip) {
      const RECT c = st.clip->Box();
      box.left = std::max(box.left, c.left);
      box.top = std::max(box.top, c.top);
      box.right = std::min(box.right, c.right);
      box.bottom = std::min(box.bottom, c.bottom);
    }
    if (box.right <= box.left || box.bottom <= box.top) return;
    // One coverage mask of the target's size serves every stroke; only the
    // stroke's box is cleared and read.
    if (!m_mask) {
      m_mask = cairo_image_surface_create(CAIRO_FORMAT_A8, m_t.width, m_t.height);
      if (cairo_surface_status(m_mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(m_mask);
        m_mask = nullptr;
        return;
      }
    }
    cairo_surface_flush(m_mask);
    std::uint8_t* data = cairo_image_surface_get_data(m_mask);
    const int stride = cairo_image_surface_get_stride(m_mask);
    for (int y = box.top; y < box.bottom; ++y) {
      std::memset(data + std::ptrdiff_t(y) * stride + box.left, 0, size_t(box.right - box.left));
    }
    cairo_surface_mark_dirty_rectangle(m_mask, box.left, box.top, box.right - box.left, box.bottom - box.top);
    if (!m_maskCr) {
      m_maskCr = cairo_create(m_mask);
      cairo_set_antialias(m_maskCr, CAIRO_ANTIALIAS_NONE);
    }
    cairo_t* cr = m_maskCr;
    cairo_save(cr);
    cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
    cairo_clip(cr);
    AppendPath(cr, path);
    ApplyStrokeStyle(cr, std::max(width, 1.0), penStyle, dashes);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_surface_flush(m_mask);
    const Region covered = RegionFromMask(data + std::ptrdiff_t(box.top) * stride + box.left, box.right - box.left,
                                          box.bottom - box.top, stride, box.left, box.top);
    FillRegion(covered, paint, st);
  }

  void StrokeCosmetic(const DevPath& path, const std::vector<int>& dash, const Paint& paint,
                      const Paint& gapPaint, const DrawState& st) override {
    if (StrokeAxisLine(path, dash, paint, gapPaint, st)) return;
    std::vector<std::uint64_t>& on = m_strokeOn;
    std::vector<std::uint64_t>& off = m_strokeOff;
    on.clear();
    off.clear();
    for (const Figure& f : path) {
      const size_t n = f.points.size();
      if (n < 2) continue;
      int styleIndex = 0, styleLeft = dash.empty() ? 0 : dash[0];
      const size_t segments = f.closed ? n : n - 1;
      for (size_t i = 0; i < segments; ++i) {
        const DPoint a = f.points[i], b = f.points[(i + 1) % n];
        int x0 = Round(a.x), y0 = Round(a.y), x1 = Round(b.x), y1 = Round(b.y);
        long long skipped = 0;
        bool endClipped = false;
        if (!ClipSegment(x0, y0, x1, y1, &skipped, &endClipped)) continue;
        if (!dash.empty() && skipped > 0) Advance(dash, skipped, styleIndex, styleLeft);
        Line(x0, y0, x1, y1, dash, styleIndex, styleLeft, on, off, endClipped);
      }
    }
    const bool needUnique = !Idempotent(st.rop2) || gapPaint.type != Paint::Type::kNone;
    auto apply = [&](std::vector<std::uint64_t>& pixels, const Paint& p) {
      if (p.type == Paint::Type::kNone || st.rop2 == R2_NOP) return;
      if (needUnique) {
        // Each pixel once, so operations that read the destination (XOR...)
        // act once per figure.
        std::sort(pixels.begin(), pixels.end());
        pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
      }
      const Painter painter(m_t, p, st.rop2);
      // Long lines such as the grid's lie wholly inside the clip: then no
      // pixel is looked up in it.
      const Region* clip = st.clip;
      if (clip != nullptr && !pixels.empty()) {
        RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (std::uint64_t k : pixels) {
          const int y = int(std::int32_t(k >> 32)), x = int(std::int32_t(k & 0xFFFFFFFF));
          box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                     std::max<LONG>(box.bottom, y + 1)};
        }
        if (clip->Overlap(box) == PIXMAN_REGION_IN) clip = nullptr;
      }
      for (std::uint64_t k : pixels) {
        const int y = int(std::int32_t(k >> 32)), x = int(std::int32_t(k & 0xFFFFFFFF));
        if (clip && !clip->Contains(x, y)) continue;
        painter.Pixel(x, y);
      }
    };
    if (gapPaint.type != Paint::Type::kNone && !off.empty()) {
      // A pixel both drawn and skipped by different segments counts as drawn.
      std::sort(on.begin(), on.end());
      off.erase(std::remove_if(off.begin(), off.end(),
                               [&](std::uint64_t k) { return std::binary_search(on.begin(), on.end(), k); }),
                off.end());
      apply(off, gapPaint);
    }
    apply(on, paint);
  }

  void DrawGlyphs(const GlyphRun& run, COLORREF color, const DrawState& st) override {
    const std::uint32_t src = m_t.FromColor(color);
    const bool binary = run.binary || m_t.format == PixelFormat::kMono1;
    // A run wholly inside the clip (a label in the window) needs no glyph's
    // place looked up in it.
    const Region* clip = st.clip;
    if (clip != nullptr && !run.glyphs.empty()) {
      RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
      for (const PlacedGlyph& g : run.glyphs) {
        box.left = std::min<LONG>(box.left, g.x);
        box.top = std::min<LONG>(box.top, g.y);
        box.right = std::max<LONG>(box.right, LONG(g.x) + g.bitmap->width);
        box.bottom = std::max<LONG>(box.bottom, LONG(g.y) + g.bitmap->height);
      }
      if (clip->Overlap(box) == PIXMAN_REGION_IN) clip = nullptr;
    }
    for (const PlacedGlyph& g : run.glyphs) {
      const GlyphBitmap& b = *g.bitmap;
      if (g.x < -b.width || g.y < -b.height || g.x >= m_t.width || g.y >= m_t.height) continue;
      const int yStart = std::max(0, -g.y), yEnd = std::min(b.height, m_t.height - g.y);
      const int xStart = std::max(0, -g.x), xEnd = std::min(b.width, m_t.width - g.x);
      if (yStart >= yEnd || xStart >= xEnd) continue;
      // Most glyphs lie wholly inside the clip or wholly outside it: only
      // those across its edge are clipped pixel by pixel.
      const pixman_region_overlap_t overlap =
          clip ? clip->Overlap(RECT{g.x + xStart, g.y + yStart, g.x + xEnd, g.y + yEnd}) : PIXMAN_REGION_IN;
      if (overlap == PIXMAN_REGION_OUT) continue;
      if (overlap != PIXMAN_REGION_IN || binary) {
        DrawGlyphPixelwise(b, g.x, g.y, xStart, xEnd, yStart, yEnd, src, binary,
                           overlap != PIXMAN_REGION_IN ? clip : nullptr);
        continue;
      }
      BlendCoverageRows(m_t.Row32(g.y + yStart) + g.x + xStart, m_t.stride,
                        b.coverage.data() + size_t(yStart) * size_t(b.width) + xStart, b.width, xEnd - xStart,
                        yEnd - yStart, m_t.width - (g.x + xStart), src);
    }
  }

 private:
  // Glyphs across the clip's edge or drawn without antialiasing: pixel by
  // pixel through the target's own setter.
  void DrawGlyphPixelwise(const GlyphBitmap& b, int gx, int gy, int xStart, int xEnd, int yStart, int yEnd,
                          std::uint32_t src, bool binary, const Region* clip) {
    for (int y = yStart; y < yEnd; ++y) {
      const std::uint8_t* cov = b.coverage.data() + size_t(y) * size_t(b.width);
      const int dy = gy + y;
      for (int x = xStart; x < xEnd; ++x) {
        const unsigned a = cov[x];
        if (!a) continue;
        const int dx = gx + x;
        if (clip && !clip->Contains(dx, dy)) continue;
        if (binary) {
          if (a >= 128) m_t.Set(dx, dy, src);
          continue;
        }
        std::uint32_t& d = m_t.Row32(dy)[dx];
        d = a == 255 ? src : BlendCoverage(d, src, int(a));
      }
    }
  }

  static constexpr int kMaxPeriod = 64;  // the longest dash pattern StrokeAxisLine takes

  // Lines along an axis (grid lines, the dotted frames of a selection), each
  // as the pixel walk would draw it: its pixels, their place in the dash
  // pattern and the clip are known without walking, and a solid line inside
  // the clip is filled a span at a time. Several lines in one path are drawn
  // one after another, as one call each would draw them; the walk would
  // draw them so too where a pixel met twice in the call is drawn alike
  // (an operation that gives the same twice, no gaps painted). False when
  // the path is anything else or the pattern is long; nothing has been
  // drawn then.
  bool StrokeAxisLine(const DevPath& path, const std::vector<int>& dash, const Paint& paint, const Paint& gapPaint,
                      const DrawState& st) {
    if (path.empty() || (path.size() > 1 && (!Idempotent(st.rop2) || gapPaint.type != Paint::Type::kNone)))
      return false;
    std::vector<std::array<int, 4>>& ends = m_axisEnds;
    ends.clear();
    for (const Figure& f : path) {
      if (f.points.size() != 2 || f.closed) return false;
      const std::array<int, 4> end{Round(f.points[0].x), Round(f.points[0].y), Round(f.points[1].x),
                                   Round(f.points[1].y)};
      if (end[0] != end[2] && end[1] != end[3]) return false;
      ends.push_back(end);
    }
    const AxisPattern& pattern = Pattern(dash);
    if (!pattern.fits) return false;
    const int period = pattern.period;
    const bool drawOn = paint.type != Paint::Type::kNone, drawOff = gapPaint.type != Paint::Type::kNone;
    if ((!drawOn && !(drawOff && period > 0)) || st.rop2 == R2_NOP) return true;
    AxisPainters painters{m_t, drawOn ? paint : gapPaint, period > 0 && drawOff && drawOn ? &gapPaint : nullptr,
                          st.rop2};
    // Each line's pixels lie in the box of all the ends.
    RECT all{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const std::array<int, 4>& end : ends) {
      all.left = std::min({all.left, LONG(end[0]), LONG(end[2])});
      all.top = std::min({all.top, LONG(end[1]), LONG(end[3])});
      all.right = std::max({all.right, LONG(end[0]) + 1, LONG(end[2]) + 1});
      all.bottom = std::max({all.bottom, LONG(end[1]) + 1, LONG(end[3]) + 1});
    }
    AxisClip clip;
    if (st.clip != nullptr) {
      clip.region = st.clip;
      clip.extent = st.clip->Box();
      // When the clip holds the box, no line needs testing against it. A
      // lone line (a grid line) is tested alone, after what lies past the
      // clip's extent.
      if (ends.size() > 1) clip.holdsAll = st.clip->Overlap(all) == PIXMAN_REGION_IN;
    }
    // Lines wholly inside the bitmap and the clip (the frames of a
    // selection on the screen) are cut by neither: each runs from its start
    // up to its end.
    if (all.left >= 0 && all.top >= 0 && all.right <= m_t.width && all.bottom <= m_t.height &&
        (clip.region == nullptr || clip.holdsAll)) {
      for (const std::array<int, 4>& end : ends) {
        const bool vertical = end[0] == end[2];
        const int start = vertical ? end[1] : end[0], stop = vertical ? end[3] : end[2];
        if (start == stop) continue;
        const int lo = start < stop ? start : stop + 1, hi = start < stop ? stop : start + 1;
        PaintAxisRun(vertical, vertical ? end[0] : end[1], lo, hi, start, stop > start ? 1 : -1, 0, nullptr, pattern,
                     drawOn, painters);
      }
      return true;
    }
    for (const std::array<int, 4>& end : ends) StrokeAxisSegment(end, pattern, drawOn, painters, clip);
    return true;
  }

  // One period of a dash pattern as StrokeAxisLine walks it, kept for the
  // calls after: a repaint draws thousands of frames in one pattern.
  struct AxisPattern {
    std::vector<int> dash;
    bool fits = true;  // no longer than kMaxPeriod
    int period = 0;
    std::array<bool, kMaxPeriod> drawnAt{};  // whether each place is drawn
    // From each place, how many places alike follow it up to the period's
    // end, and precede it down to its start: the runs a line walks through
    // going up or down.
    std::array<int, kMaxPeriod> runsUp{}, runsDown{};
  };

  const AxisPattern& Pattern(const std::vector<int>& dash) {
    AxisPattern& pattern = m_axisPattern;
    if (dash == pattern.dash) return pattern;
    pattern = AxisPattern{dash};
    int period = 0;
    for (size_t i = 0; i < dash.size(); ++i) {
      if (period + dash[i] > kMaxPeriod) {
        pattern.fits = false;
        return pattern;
      }
      for (int k = 0; k < dash[i]; ++k) pattern.drawnAt[size_t(period++)] = i % 2 == 0;
    }
    pattern.period = period;
    const std::array<bool, kMaxPeriod>& drawn = pattern.drawnAt;
    for (int p = period; p-- > 0;)
      pattern.runsUp[size_t(p)] = p + 1 < period && drawn[size_t(p + 1)] == drawn[size_t(p)] ? pattern.runsUp[size_t(p + 1)] + 1 : 1;
    for (int p = 0; p < period; ++p)
      pattern.runsDown[size_t(p)] = p > 0 && drawn[size_t(p - 1)] == drawn[size_t(p)] ? pattern.runsDown[size_t(p - 1)] + 1 : 1;
    return pattern;
  }

  // The painters of StrokeAxisLine's lines, made when the first line that
  // draws needs them and kept for the others: a selection frame is four.
  // `On` paints the pattern's drawn places (its gaps when only they are
  // painted), `Off` the gaps when both are, or is null.
  struct AxisPainters {
    const Target& target;
    const Paint& onPaint;
    const Paint* offPaint;
    int rop2;
    std::optional<Painter> on = std::nullopt, off = std::nullopt;

    const Painter& On() {
      if (!on) on.emplace(target, onPaint, rop2);
      return *on;
    }
    const Painter* Off() {
      if (offPaint != nullptr && !off) off.emplace(target, *offPaint, rop2);
      return off ? &*off : nullptr;
    }
  };

  // The clip of StrokeAxisLine's lines: none, or its region, the region's
  // extent and whether it holds every line.
  struct AxisClip {
    const Region* region = nullptr;
    RECT extent{};
    bool holdsAll = false;
  };

  // One line of StrokeAxisLine from its rounded ends, checked to lie along an
  // axis; `drawOn` when the pattern's drawn places are painted.
  void StrokeAxisSegment(const std::array<int, 4>& ends, const AxisPattern& pattern, bool drawOn,
                         AxisPainters& painters, const AxisClip& axisClip) {
    int x0 = ends[0], y0 = ends[1], x1 = ends[2], y1 = ends[3];
    long long skipped = 0;
    bool endClipped = false;
    if (!ClipSegment(x0, y0, x1, y1, &skipped, &endClipped)) return;
    // The pixels Line walks: from the start towards the end, the end itself
    // only when clipping moved it; then those inside the target.
    const bool vertical = x0 == x1;
    const long long start = vertical ? y0 : x0, end = vertical ? y1 : x1;
    const int direction = end >= start ? 1 : -1;
    const long long steps = std::llabs(end - start) + (endClipped ? 1 : 0);
    if (steps == 0) return;
    const long long last = start + direction * (steps - 1);
    const long long from = std::min(start, last), to = std::max(start, last);
    const long long limit = vertical ? m_t.height : m_t.width;
    const int across = vertical ? x0 : y0;
    if (across < 0 || across >= (vertical ? m_t.width : m_t.height)) return;
    int lo = int(std::max<long long>(from, 0)), hi = int(std::min<long long>(to + 1, limit));
    if (axisClip.region != nullptr) {
      // Nothing past the clip's extent is drawn: what remains of the line
      // may then lie wholly inside it.
      const RECT& extent = axisClip.extent;
      if (across < (vertical ? extent.left : extent.top) || across >= (vertical ? extent.right : extent.bottom))
        return;
      lo = std::max<int>(lo, vertical ? extent.top : extent.left);
      hi = std::min<int>(hi, vertical ? extent.bottom : extent.right);
    }
    if (lo >= hi) return;
    const RECT box = vertical ? RECT{across, lo, across + 1, hi} : RECT{lo, across, hi, across + 1};
    const Region* clip = axisClip.region != nullptr && !axisClip.holdsAll &&
                                 axisClip.region->Overlap(box) != PIXMAN_REGION_IN
                             ? axisClip.region
                             : nullptr;
    PaintAxisRun(vertical, across, lo, hi, start, direction, skipped, clip, pattern, drawOn, painters);
  }

  // The pixels [lo, hi) of a line of StrokeAxisLine along the row or column
  // `across`, walked from `start` by `direction` after `skipped` steps cut
  // off before it; those outside `clip`, when given, are left.
  void PaintAxisRun(bool vertical, int across, int lo, int hi, long long start, int direction, long long skipped,
                    const Region* clip, const AxisPattern& pattern, bool drawOn, AxisPainters& painters) {
    const std::array<bool, kMaxPeriod>& drawnAt = pattern.drawnAt;
    const int period = pattern.period;
    const Painter& on = painters.On();
    if (period == 0 && clip == nullptr) {
      if (vertical) on.Column(across, lo, hi);
      else on.Span(across, lo, hi);
      return;
    }
    // The place in the pattern of the pixel at `lo`: the walk's steps from
    // its start, after those clipping cut off; it moves by `direction` the
    // other way as the pixels go up.
    const Painter* off = painters.Off();
    const int step = period > 0 ? (direction > 0 ? 1 : period - 1) : 0;
    int phase = period > 0 ? int((skipped + std::llabs(lo - start)) % period) : 0;
    const auto next = [&] { phase = phase + step >= period ? phase + step - period : phase + step; };
    // A dotted frame in one colour, wholly inside the clip, the gaps left
    // as they are: the drawn places are stored directly, a run of the
    // pattern at a time.
    if (std::uint32_t colour = 0; clip == nullptr && drawOn && !off && on.Copies(colour)) {
      std::uint8_t* at = reinterpret_cast<std::uint8_t*>(vertical ? m_t.Row32(lo) + across : m_t.Row32(across) + lo);
      const std::ptrdiff_t advance = vertical ? m_t.stride : std::ptrdiff_t(sizeof colour);
      const std::array<int, kMaxPeriod>& runs = direction > 0 ? pattern.runsUp : pattern.runsDown;
      for (int k = lo; k < hi;) {
        const int n = std::min(hi - k, runs[size_t(phase)]);
        if (drawnAt[size_t(phase)])
          for (int i = 0; i < n; ++i) std::memcpy(at + i * advance, &colour, sizeof colour);
        at += n * advance;
        k += n;
        // A run ends at the period's edge at the latest.
        phase = direction > 0 ? (phase + n == period ? 0 : phase + n) : (phase < n ? period - 1 : phase - n);
      }
      return;
    }
    for (int k = lo; k < hi; ++k) {
      const int x = vertical ? across : k, y = vertical ? k : across;
      const bool drawn = period == 0 || drawnAt[size_t(phase)];
      if (period > 0) next();
      if (clip != nullptr && !clip->Contains(x, y)) continue;
      if (drawn == drawOn) on.Pixel(x, y);
      else if (off) off->Pixel(x, y);
    }
  }

  // Points mapped from whole logical ones are mostly whole already (frames,
  // grid lines): those need no floor, a call here.
  static int Round(double v) {
    if (v >= -kCoordLimit && v <= kCoordLimit) {
      const int whole = int(v);
      if (double(whole) == v) return whole;
    }
    return int(std::floor(ClampCoord(v) + 0.5));
  }

  // True when applying the operation twice equals applying it once.
  static bool Idempotent(int rop2) {
    for (std::uint32_t p : {0u, ~0u}) {
      for (std::uint32_t d : {0u, ~0u}) {
        if (Rop2(rop2, p, Rop2(rop2, p, d)) != Rop2(rop2, p, d)) return false;
      }
    }
    return true;
  }

  void Clip(Region& r, const DrawState& st) const {
    r.Intersect(Region(RECT{0, 0, m_t.width, m_t.height}));
    if (st.clip) r.Intersect(*st.clip);
  }

  // Cuts a segment to the target grown by a margin, so far-away coordinates
  // cost nothing; reports how many major-axis steps were cut from the start.
  bool ClipSegment(int& x0, int& y0, int& x1, int& y1, long long* skipped, bool* endClipped) const {
    constexpr int m = 2;
    // Most lines (frames, grid lines) lie inside: nothing to cut, and the
    // test needs no conversion to doubles.
    const auto inside = [&](int x, int y) { return x >= -m && x <= m_t.width + m && y >= -m && y <= m_t.height + m; };
    if (inside(x0, y0) && inside(x1, y1)) {
      *skipped = 0;
      *endClipped = false;
      return true;
    }
    const double xmin = -m, ymin = -m, xmax = m_t.width + m, ymax = m_t.height + m;
    const double dx = double(x1) - x0, dy = double(y1) - y0;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0) {
        if (q[i] < 0) return false;
        continue;
      }
      const double r = q[i] / p[i];
      if (p[i] < 0) t0 = std::max(t0, r);
      else t1 = std::min(t1, r);
    }
    if (t0 > t1) return false;
    const long long major = std::max(std::llabs((long long)x1 - x0), std::llabs((long long)y1 - y0));
    *skipped = (long long)std::floor(t0 * major);
    *endClipped = t1 < 1;
    if (t0 > 0) {
      x0 = int(std::lround(x0 + t0 * dx));
      y0 = int(std::lround(y0 + t0 * dy));
    }
    if (t1 < 1) {
      x1 = int(std::lround(x0 + (t1 - t0) / (1 - t0) * (double(x1) - x0)));
      y1 = int(std::lround(y0 + (t1 - t0) / (1 - t0) * (double(y1) - y0)));
    }
    return true;
  }

  static void Advance(const std::vector<int>& dash, long long steps, int& styleIndex, int& styleLeft) {
    long long period = 0;
    for (int d : dash) period += d;
    if (period > 0) steps %= period;
    while (steps > 0) {
      const long long take = std::min<long long>(steps, styleLeft);
      styleLeft -= int(take);
      steps -= take;
      if (styleLeft <= 0) {
        styleIndex = (styleIndex + 1) % int(dash.size());
        styleLeft = dash[size_t(styleIndex)];
      }
    }
  }

  // Bresenham from (x0, y0) towards (x1, y1), the end pixel excluded unless
  // the end was cut off by clipping; the dash state runs on from segment to
  // segment.
  void Line(int x0, int y0, int x1, int y1, const std::vector<int>& dash, int& styleIndex,
            int& styleLeft, std::vector<std::uint64_t>& on, std::vector<std::uint64_t>& off,
            bool includeEnd) const {
    const long long dxl = std::llabs((long long)x1 - x0), dyl = std::llabs((long long)y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const long long steps = std::max(dxl, dyl) + (includeEnd ? 1 : 0);
    long long err = (dxl > dyl ? dxl : -dyl) / 2;
    int x = x0, y = y0;
    for (long long i = 0; i < steps; ++i) {
      const bool visible = x >= 0 && y >= 0 && x < m_t.width && y < m_t.height;
      const bool drawn = dash.empty() || (styleIndex % 2) == 0;
      if (visible) {
        const std::uint64_t key = (std::uint64_t(std::uint32_t(y)) << 32) | std::uint32_t(x);
        (drawn ? on : off).push_back(key);
      }
      if (!dash.empty() && --styleLeft <= 0) {
        styleIndex = (styleIndex + 1) % int(dash.size());
        styleLeft = dash[size_t(styleIndex)];
      }
      const long long e2 = err;
      if (e2 > -dxl) { err -= dyl; x += sx; }
      if (e2 < dyl) { err += dxl; y += sy; }
    }
  }

  Target m_t;
  int m_dpi;
  // The pixels of a cosmetic stroke, kept between strokes: selection frames
  // and grids draw thousands of short lines one call at a time.
  std::vector<std::uint64_t> m_strokeOn, m_strokeOff;
  std::vector<std::array<int, 4>> m_axisEnds;  // StrokeAxisLine's rounded ends, kept between calls
  AxisPattern m_axisPattern;                   // StrokeAxisLine's last pattern
  cairo_surface_t* m_mask = nullptr;  // A8 scratch for wide strokes, made on first use
  cairo_t* m_maskCr = nullptr;        // drawing on m_mask, state saved around each stroke
};

}  // namespace

std::unique_ptr<Device> MakeRasterDevice(const Target& target, int dpi) {
  if (!target.Valid()) return nullptr;
  return std::make_unique<RasterDevice>(target, dpi);
}

}  // namespace mv::gdi
