// Exact-area coverage rasteriser: every edge adds, to the cells it crosses,
// the signed area it leaves to its right; a running sum along each row then
// gives each pixel's covered fraction (the winding number integrated over
// the pixel). Non-zero takes its magnitude clamped to one, even-odd folds it
// modulo two. Pixels are blended the way cairo's image back end blends a
// solid source through an 8-bit mask, so results match it but for the
// coverage of edge pixels. Boxes and mitered box outlines on whole or half
// pixels skip the cells: their areas are exact products.
#include "platform/gdiplus/aa_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__) && defined(__x86_64__)
// Processors with AVX2 draw eight pixels a step (chosen when running).
#define MV_AA_AVX2 1
#include <immintrin.h>
#endif

namespace mv::gp {
namespace {

// Coordinates past this (device pixels) go to cairo, whose fixed-point
// geometry has its own limits.
constexpr double kMaxCoordinate = 1 << 22;
// Accumulation cells per band; larger shapes are drawn in bands of rows.
constexpr int kBandCells = 1 << 16;
// How many rows ahead of the one drawn its pixels are fetched.
constexpr int kPrefetchRows = 8;
// Rows with more cells than this look for runs of untouched ones.
constexpr int kRunCells = 16;
constexpr double kTolerance = 0.1;  // curve flattening, device pixels (cairo's default)

struct Target {
  std::uint8_t* data = nullptr;
  int stride = 0;
  double left = 0, top = 0, right = 0, bottom = 0;  // the clip, device pixels
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;              // the pixels it touches, end exclusive
};

// Clip edges within rounding of a pixel boundary are on it: no sliver of
// coverage in the pixel beyond.
double Snapped(double v) {
  const double r = std::round(v);
  return std::fabs(v - r) < 1e-6 ? r : v;
}

// The clip as a rectangle of the target; false when it is anything else.
// Edges that cut pixels clip the geometry itself, which gives those pixels
// the coverage of the part inside, as cairo's clip does.
bool WorkOutClipRectangle(const GpGraphics& g, Target& t) {
  t.left = 0;
  t.top = 0;
  t.right = g.width;
  t.bottom = g.height;
  if (g.state.clip) {
    const RegionNode& node = *g.state.clip;
    if (node.kind == RegionNode::Empty) {
      t.right = t.left;
    } else {
      if (node.kind != RegionNode::Shape) return false;
      const auto& p = node.shape.points;
      const auto& types = node.shape.types;
      // Polygons closed by repeating their first point have a fifth one.
      const bool repeated = p.size() == 5 && p[4].X == p[0].X && p[4].Y == p[0].Y;
      if ((p.size() != 4 && !repeated) || (types[0] & PathPointTypePathTypeMask) != PathPointTypeStart) return false;
      for (size_t i = 1; i < p.size(); ++i)
        if ((types[i] & PathPointTypePathTypeMask) != PathPointTypeLine) return false;
      const bool horizontalFirst = p[0].Y == p[1].Y && p[1].X == p[2].X && p[2].Y == p[3].Y && p[3].X == p[0].X;
      const bool verticalFirst = p[0].X == p[1].X && p[1].Y == p[2].Y && p[2].X == p[3].X && p[3].Y == p[0].Y;
      if (!horizontalFirst && !verticalFirst) return false;
      // Clips live in device space without the pixel offset.
      const double o = g.PixelOffset();
      t.left = std::clamp(Snapped(std::min(p[0].X, p[2].X) + o), 0.0, double(g.width));
      t.right = std::clamp(Snapped(std::max(p[0].X, p[2].X) + o), t.left, double(g.width));
      t.top = std::clamp(Snapped(std::min(p[0].Y, p[2].Y) + o), 0.0, double(g.height));
      t.bottom = std::clamp(Snapped(std::max(p[0].Y, p[2].Y) + o), t.top, double(g.height));
    }
  }
  t.x0 = int(std::floor(t.left));
  t.x1 = int(std::ceil(t.right));
  t.y0 = int(std::floor(t.top));
  t.y1 = int(std::ceil(t.bottom));
  return true;
}

// As worked out for the same clip, size and pixel offset before: the same
// arithmetic on the same values.
bool ClipRectangle(const GpGraphics& g, Target& t) {
  GpGraphics::AaClipMemo& m = g.aaClip;
  const double offset = g.PixelOffset();
  if (!m.valid || m.clip != g.state.clip || m.width != g.width || m.height != g.height || m.offset != offset) {
    Target worked;
    const bool rectangle = WorkOutClipRectangle(g, worked);
    m = {g.state.clip, g.width, g.height, offset, true, rectangle,
         worked.left, worked.top, worked.right, worked.bottom, worked.x0, worked.y0, worked.x1, worked.y1};
  }
  if (!m.rectangle) return false;
  t.left = m.left;
  t.top = m.top;
  t.right = m.right;
  t.bottom = m.bottom;
  t.x0 = m.x0;
  t.y0 = m.y0;
  t.x1 = m.x1;
  t.y1 = m.y1;
  return true;
}

// Whether the graphics draws anti-aliased, source-over, into an ARGB32 or
// RGB24 image through at most a clip rectangle. RGB24 pixels
// get the same arithmetic cairo gives them, its unused top byte included.
bool PrepareTarget(GpGraphics& g, Target& t) {
  const SmoothingMode s = g.state.smoothing;
  if (s != SmoothingModeAntiAlias && s != SmoothingModeAntiAlias8x8 && s != SmoothingModeHighQuality) return false;
  if (g.recordDc || g.printer || g.state.compositing != CompositingModeSourceOver) return false;
  const cairo_matrix_t& b = g.base;
  if (b.xx != 1 || b.yx != 0 || b.xy != 0 || b.yy != 1 || b.x0 != 0 || b.y0 != 0) return false;
  if (!g.surface) return false;
  GpGraphics::AaSurfaceMemo& facts = g.aaSurface;
  if (facts.surface != g.surface) {
    facts = {g.surface};
    if (cairo_surface_get_type(g.surface) == CAIRO_SURFACE_TYPE_IMAGE) {
      const cairo_format_t format = cairo_image_surface_get_format(g.surface);
      facts.image = format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24;
      facts.stride = cairo_image_surface_get_stride(g.surface);
      facts.width = cairo_image_surface_get_width(g.surface);
      facts.height = cairo_image_surface_get_height(g.surface);
    }
  }
  if (!facts.image || !ClipRectangle(g, t)) return false;
  cairo_surface_flush(g.surface);
  // The pixels are asked for each time: a finished surface has none.
  t.data = cairo_image_surface_get_data(g.surface);
  t.stride = facts.stride;
  return t.data != nullptr && facts.width >= t.x1 && facts.height >= t.y1;
}

// The premultiplied pixel cairo's image back end paints for the colour: it
// premultiplies in doubles, keeps 16 bits and the solid source keeps the
// top 8.
std::uint32_t SourcePixel(ARGB c) {
  const double a = (c >> 24) / 255.0;
  auto channel = [](double v) { return std::uint32_t(std::uint16_t(v * 65535.0 + 0.5) >> 8); };
  return channel(a) << 24 | channel(((c >> 16) & 0xFF) / 255.0 * a) << 16 |
         channel(((c >> 8) & 0xFF) / 255.0 * a) << 8 | channel((c & 0xFF) / 255.0 * a);
}

// Two 8-bit channels at a time (bits 0-7 and 16-23), as pixman does it.
inline std::uint32_t MulPairs(std::uint32_t x, std::uint32_t a) {
  std::uint32_t t = (x & 0xFF00FFu) * a + 0x800080u;
  t = (t + ((t >> 8) & 0xFF00FFu)) >> 8;
  return t & 0xFF00FFu;
}

inline std::uint32_t Mul(std::uint32_t x, std::uint32_t a) { return MulPairs(x, a) | MulPairs(x >> 8, a) << 8; }

// (source IN coverage) OVER destination. No channel can carry: the source
// is premultiplied, so each channel is at most its alpha, and the
// destination adds at most 255 less that alpha.
inline std::uint32_t Blend(std::uint32_t src, std::uint32_t coverage, std::uint32_t dst) {
  const std::uint32_t s = coverage == 255 ? src : Mul(src, coverage);
  return s + Mul(dst, 255 - (s >> 24));
}

#if defined(__SSE2__)
// Blend for four pixels at once, with the same rounding.
struct Blend4 {
  explicit Blend4(std::uint32_t source)
      : src(_mm_unpacklo_epi8(_mm_set1_epi32(int(source)), _mm_setzero_si128())) {}

  // x * a / 255 in each 16-bit lane, rounded as pixman rounds.
  static __m128i Mul(__m128i x, __m128i a) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  }

  // Two pixels (16 bits a channel) with their two coverages in lanes 0-3
  // and 4-7.
  __m128i Two(__m128i dst, __m128i coverage) const {
    const __m128i s = Mul(src, coverage);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    return _mm_add_epi16(s, Mul(dst, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
  }

  // pixels: four destination pixels; alpha: their coverages, 0 to 255.
  __m128i Four(__m128i pixels, __m128i alpha) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a16 = _mm_packs_epi32(alpha, alpha);      // a0 a1 a2 a3 a0 a1 a2 a3
    const __m128i pairs = _mm_unpacklo_epi16(a16, a16);      // a0 a0 a1 a1 a2 a2 a3 a3
    const __m128i lo = Two(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi32(pairs, pairs));
    const __m128i hi = Two(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi32(pairs, pairs));
    return _mm_packus_epi16(lo, hi);
  }

  __m128i src;  // the source pixel, 16 bits a channel, twice
};
#endif

#if defined(MV_AA_AVX2)
bool HaveAvx2() {
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return yes;
}

// Blend4::Mul and Blend4::Two in each 128-bit half.
__attribute__((target("avx2"))) inline __m256i MulLanes(__m256i x, __m256i a) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(0x80));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

__attribute__((target("avx2"))) inline __m256i TwoLanes(__m256i src, __m256i dst, __m256i coverage) {
  const __m256i s = MulLanes(src, coverage);
  const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  return _mm256_add_epi16(s, MulLanes(dst, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha)));
}

// Eight pixels blended with the source at eight 32-bit alphas, as
// Blend4::Four in each half.
__attribute__((target("avx2"))) inline void BlendEight(__m256i* px, __m256i src, __m256i alpha) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i pixels = _mm256_loadu_si256(px);
  const __m256i a16 = _mm256_packs_epi32(alpha, alpha);
  const __m256i pairs = _mm256_unpacklo_epi16(a16, a16);
  const __m256i lo = TwoLanes(src, _mm256_unpacklo_epi8(pixels, zero), _mm256_unpacklo_epi32(pairs, pairs));
  const __m256i hi = TwoLanes(src, _mm256_unpackhi_epi8(pixels, zero), _mm256_unpackhi_epi32(pairs, pairs));
  _mm256_storeu_si256(px, _mm256_packus_epi16(lo, hi));
}

// The row's cells from x in groups of eight, as long as such groups start
// before `end` and end inside the drawing; the rest is left to the groups of
// four. Every lane gets the very operations the groups of four give it: the
// upper four cells add the lower four's last sum, as the next group of four
// would, and pixels of no coverage or of full opaque coverage blend to what
// skipping them or storing the source gives.
// kRuns (long rows): groups end by `end`, so that they are exactly the
// pairs of groups of four the rows take otherwise, and groups of untouched
// cells take the coverage of the sum so far, as Groups<kEvenOdd, true> does.
template <bool kEvenOdd, bool kRuns = false>
__attribute__((target("avx2"))) inline int GroupsOfEight(float* cells, std::uint32_t* row, int x, int end,
                                                         int drawWidth, float& sum, std::uint32_t source, bool opaque) {
  const __m256 signless = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const __m256i src = _mm256_broadcastsi128_si256(_mm_unpacklo_epi8(_mm_set1_epi32(int(source)), _mm_setzero_si128()));
  const __m256i zero = _mm256_setzero_si256();
  __m256i runAlpha = zero;
  enum { kSkip, kStore, kBlend } run = kSkip;
  for (; (kRuns ? x + 8 <= end : x < end) && x + 8 <= drawWidth; x += 8) {
    __m256 c = _mm256_loadu_ps(cells + x);
    auto* px = reinterpret_cast<__m256i*>(row + x);
    if (kRuns && _mm256_movemask_ps(_mm256_cmp_ps(c, _mm256_setzero_ps(), _CMP_NEQ_UQ)) == 0) {
      if (run == kStore) {
        _mm256_storeu_si256(px, _mm256_set1_epi32(int(source)));
      } else if (run == kBlend) {
        BlendEight(px, src, runAlpha);
      }
      continue;
    }
    _mm256_storeu_ps(cells + x, _mm256_setzero_ps());
    // Running sums within each four (the shifts stay inside 128-bit halves).
    c = _mm256_add_ps(c, _mm256_castsi256_ps(_mm256_slli_si256(_mm256_castps_si256(c), 4)));
    c = _mm256_add_ps(c, _mm256_castsi256_ps(_mm256_slli_si256(_mm256_castps_si256(c), 8)));
    const __m256 low = _mm256_add_ps(c, _mm256_set1_ps(sum));
    const __m256 carry = _mm256_permutevar8x32_ps(low, _mm256_set1_epi32(3));
    c = _mm256_blend_ps(low, _mm256_add_ps(c, carry), 0xF0);
    sum = _mm256_cvtss_f32(_mm256_permutevar8x32_ps(c, _mm256_set1_epi32(7)));
    __m256 cover = _mm256_and_ps(c, signless);
    if (kEvenOdd) {
      const __m256 half = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(_mm256_mul_ps(cover, _mm256_set1_ps(0.5f))));
      cover = _mm256_sub_ps(cover, _mm256_add_ps(half, half));
      cover = _mm256_min_ps(cover, _mm256_sub_ps(_mm256_set1_ps(2.0f), cover));
    }
    cover = _mm256_min_ps(cover, _mm256_set1_ps(1.0f));
    const __m256i alpha =
        _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(cover, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f)));
    if (kRuns) {
      runAlpha = _mm256_permutevar8x32_epi32(alpha, _mm256_set1_epi32(7));
      const int value = _mm256_cvtsi256_si32(runAlpha);
      run = value == 0 ? kSkip : value == 255 && opaque ? kStore : kBlend;
    }
    if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(alpha, zero))) == 0xFF) continue;
    if (opaque && _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255)))) == 0xFF) {
      _mm256_storeu_si256(px, _mm256_set1_epi32(int(source)));
      continue;
    }
    BlendEight(px, src, alpha);
  }
  return x;
}
#endif

struct Line {
  double x0, y0, x1, y1;
};

// The pixels [first, last] of a row that a drawing may have changed.
struct Span {
  int first, last;
};

// Edges of one drawing, clipped to the target, and their rendering.
class Rasterizer {
 public:
  void Reset(const Target& target) {
    m_target = target;
    m_lines.clear();
    m_spans = nullptr;
    m_minX = m_minY = HUGE_VAL;
    m_maxX = m_maxY = -HUGE_VAL;
  }

  // Edges left or right of the clip still carry their winding to the
  // pixels beyond them: they are pressed onto the clip's side.
  void AddLine(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    if (std::max(y0, y1) <= m_target.top || std::min(y0, y1) >= m_target.bottom) return;
    const double left = m_target.left, right = m_target.right;
    if (x0 >= left && x0 <= right && x1 >= left && x1 <= right) {
      Push(x0, y0, x1, y1);
      return;
    }
    double cuts[2];
    int n = 0;
    for (double edge : {left, right})
      if ((x0 < edge) != (x1 < edge)) {
        const double t = (edge - x0) / (x1 - x0);
        if (t > 0 && t < 1) cuts[n++] = t;
      }
    if (n == 2 && cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
    double px = x0, py = y0;
    for (int i = 0; i <= n; ++i) {
      const double t = i < n ? cuts[i] : 1.0;
      const double qx = i < n ? x0 + (x1 - x0) * t : x1, qy = i < n ? y0 + (y1 - y0) * t : y1;
      Push(std::clamp(px, left, right), py, std::clamp(qx, left, right), qy);
      px = qx;
      py = qy;
    }
  }

  // While set, Fill notes in spans[y] (target rows) which pixels of each
  // row it may have changed; rows it leaves alone are not written.
  void RecordSpans(Span* spans) { m_spans = spans; }

  void Fill(std::uint32_t source, bool evenOdd) {
    if (evenOdd)
      Fill<true>(source);
    else
      Fill<false>(source);
  }

 private:
  template <bool kEvenOdd>
  static std::uint32_t Alpha(float sum) {
    float cover = std::fabs(sum);
    if (kEvenOdd && cover > 1.0f) {
      cover -= 2.0f * std::floor(cover * 0.5f);
      if (cover > 1.0f) cover = 2.0f - cover;
    }
    return cover >= 1.0f ? 255u : std::uint32_t(cover * 255.0f + 0.5f);
  }

  template <bool kEvenOdd>
  void Fill(std::uint32_t source) {
    if (m_lines.empty() || source == 0) return;
    const int rowBegin = std::max(m_target.y0, int(std::floor(m_minY)));
    const int rowEnd = std::min(m_target.y1, int(std::ceil(m_maxY)));
    const int originX = int(std::floor(m_minX));
    const int width = int(std::floor(m_maxX)) - originX + 2;  // the edges' cells and one past them
    const int drawWidth = std::min(m_target.x1, int(std::ceil(m_maxX))) - originX;
    if (rowBegin >= rowEnd || drawWidth <= 0) return;
    const int bandRows = std::clamp(kBandCells / width, 1, rowEnd - rowBegin);
    if (m_cells.size() < size_t(width) * size_t(bandRows)) m_cells.assign(size_t(width) * size_t(bandRows), 0.0f);
    if (m_rowFirst.size() < size_t(bandRows)) {
      m_rowFirst.resize(size_t(bandRows));
      m_rowLast.resize(size_t(bandRows));
    }
    const bool opaque = (source >> 24) == 255;
    const double limitX = m_maxX - originX;
#if defined(MV_AA_AVX2)
    const bool avx2 = HaveAvx2();
#endif
    for (int band = rowBegin; band < rowEnd; band += bandRows) {
      const int bandEnd = std::min(rowEnd, band + bandRows);
#if defined(MV_AA_AVX2)
      if (avx2) {
        DrawBandAvx2<kEvenOdd>(band, bandEnd, originX, limitX, drawWidth, width, source, opaque);
        continue;
      }
#endif
      DrawBand<kEvenOdd, false>(band, bandEnd, originX, limitX, drawWidth, width, source, opaque);
    }
  }

  void NoteSpans(int band, int bandEnd, int originX, int drawWidth) {
    for (int y = band; y < bandEnd; ++y) {
      const int first = m_rowFirst[size_t(y - band)], last = std::min(m_rowLast[size_t(y - band)], drawWidth - 1);
      m_spans[y] = first <= last ? Span{originX + first, originX + last} : Span{0, -1};
    }
  }

  // Accumulates the edges in the rows [band, bandEnd) and draws the rows,
  // clearing their cells. kAvx2: eight-pixel groups for short rows (the
  // caller is compiled for AVX2, and so is all it inlines).
  template <bool kEvenOdd, bool kAvx2>
  __attribute__((always_inline)) inline void DrawBand(int band, int bandEnd, int originX, double limitX, int drawWidth,
                                                      int width, std::uint32_t source, bool opaque) {
    std::fill(m_rowFirst.begin(), m_rowFirst.begin() + (bandEnd - band), width);
    std::fill(m_rowLast.begin(), m_rowLast.begin() + (bandEnd - band), -1);
    for (const Line& l : m_lines) Accumulate<kAvx2>(l, originX, limitX, band, bandEnd, width);
    if (m_spans) NoteSpans(band, bandEnd, originX, drawWidth);
#if defined(__SSE2__)
    const Blend4 blend(source);
#endif
    // Pixel stores may alias anything: the members the rows read are
    // taken into locals once.
    const int* const rowFirst = m_rowFirst.data();
    const int* const rowLast = m_rowLast.data();
    float* const bandCells = m_cells.data();
    std::uint8_t* const pixels = m_target.data + 4 * size_t(originX);
    const size_t stride = size_t(m_target.stride);
#if defined(__SSE2__)
    // The first rows have had no earlier row to fetch them: all asked for
    // at once, so that their fetches overlap.
    for (int y = band; y < std::min(bandEnd, band + kPrefetchRows); ++y) {
      const int from = std::min(rowFirst[y - band], drawWidth - 1);
      const int to = std::min(rowLast[y - band], drawWidth - 1);
      if (from > to) continue;
      const std::uint8_t* at = pixels + size_t(y) * stride;
      _mm_prefetch(reinterpret_cast<const char*>(at + 4 * size_t(from)), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(at + 4 * size_t(to)), _MM_HINT_T0);
    }
#endif
    for (int y = band; y < bandEnd; ++y) {
      const int first = rowFirst[y - band], last = rowLast[y - band];
      if (last < first) continue;
      // Rows lie far apart in memory and each row's work is short: the
      // pixels of a row a few ahead are asked for while this one is drawn.
#if defined(__SSE2__)
      if (y + kPrefetchRows < bandEnd) {
        const int from = std::min(rowFirst[y - band + kPrefetchRows], drawWidth - 1);
        const int to = std::min(rowLast[y - band + kPrefetchRows], drawWidth - 1);
        if (from <= to) {
          const std::uint8_t* next = pixels + size_t(y + kPrefetchRows) * stride;
          _mm_prefetch(reinterpret_cast<const char*>(next + 4 * size_t(from)), _MM_HINT_T0);
          _mm_prefetch(reinterpret_cast<const char*>(next + 4 * size_t(to)), _MM_HINT_T0);
        }
      }
#endif
      float* cells = bandCells + size_t(y - band) * size_t(width);
      auto* row = reinterpret_cast<std::uint32_t*>(pixels + size_t(y) * stride);
      // Past the row's last touched cell the sum is back to zero: every
      // contour crosses a row as often downwards as upwards.
      const int end = std::min(last + 1, drawWidth);
      float sum = 0;
      int x = first;
#if defined(__SSE2__)
      // Long rows (wide fills, the two sides of an outline) have runs of
      // untouched cells worth looking for; short ones (thin strokes) are
      // nearly all edge.
      if (end - first > kRunCells) {
#if defined(MV_AA_AVX2)
        if constexpr (kAvx2) {
          // The groups of eight stop short of the end: the rest have no runs.
          x = GroupsOfEight<kEvenOdd, true>(cells, row, x, end, drawWidth, sum, source, opaque);
          x = Groups<kEvenOdd, false>(cells, row, x, end, drawWidth, sum, blend, source, opaque);
        } else
#endif
          x = Groups<kEvenOdd, true>(cells, row, x, end, drawWidth, sum, blend, source, opaque);
      } else {
#if defined(MV_AA_AVX2)
        if constexpr (kAvx2) x = GroupsOfEight<kEvenOdd>(cells, row, x, end, drawWidth, sum, source, opaque);
#endif
        x = Groups<kEvenOdd, false>(cells, row, x, end, drawWidth, sum, blend, source, opaque);
      }
#endif
      std::uint32_t alpha = x < end ? Alpha<kEvenOdd>(sum) : 0;
      for (; x < end; ++x) {
        // An untouched cell keeps the coverage of the pixel before it.
        if (const float c = cells[x]; c != 0.0f) {
          cells[x] = 0;
          sum += c;
          alpha = Alpha<kEvenOdd>(sum);
        }
        if (alpha == 0) continue;
        row[x] = alpha == 255 && opaque ? source : Blend(source, alpha, row[x]);
      }
      // Cells the groups ran over are zero already.
      for (int i = std::max(first, x); i <= last; ++i) cells[i] = 0;
    }
  }

#if defined(MV_AA_AVX2)
  template <bool kEvenOdd>
  __attribute__((target("avx2"), noinline)) void DrawBandAvx2(int band, int bandEnd, int originX, double limitX,
                                                             int drawWidth, int width, std::uint32_t source,
                                                             bool opaque) {
    DrawBand<kEvenOdd, true>(band, bandEnd, originX, limitX, drawWidth, width, source, opaque);
  }
#endif

#if defined(__SSE2__)
  // Draws the row's cells from x in groups of four while a whole group
  // lies before `end` or, past the row's last touched cell (where the cells
  // are zero and the pixels keep their value), still inside the drawing,
  // which spares the one-pixel tail. Returns where the groups stopped.
  // kRuns: groups of untouched cells take the coverage of the sum so far
  // (the last pixel's alpha) without summing them again.
  template <bool kEvenOdd, bool kRuns>
  static int Groups(float* cells, std::uint32_t* row, int x, int end, int drawWidth, float& sum, const Blend4& blend,
                    std::uint32_t source, bool opaque) {
    const __m128 signless = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    __m128i runAlpha = _mm_setzero_si128();
    enum { kSkip, kStore, kBlend } run = kSkip;
    for (; x < end && x + 4 <= drawWidth; x += 4) {
      __m128 c = _mm_loadu_ps(cells + x);
      auto* px = reinterpret_cast<__m128i*>(row + x);
      if (kRuns && _mm_movemask_ps(_mm_cmpneq_ps(c, _mm_setzero_ps())) == 0) {
        if (run == kStore)
          _mm_storeu_si128(px, _mm_set1_epi32(int(source)));
        else if (run == kBlend)
          _mm_storeu_si128(px, blend.Four(_mm_loadu_si128(px), runAlpha));
        continue;
      }
      // Running sum of four cells: shifted copies added in, then the sum so far.
      _mm_storeu_ps(cells + x, _mm_setzero_ps());
      c = _mm_add_ps(c, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(c), 4)));
      c = _mm_add_ps(c, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(c), 8)));
      c = _mm_add_ps(c, _mm_set1_ps(sum));
      sum = _mm_cvtss_f32(_mm_shuffle_ps(c, c, 0xFF));
      __m128 cover = _mm_and_ps(c, signless);
      if (kEvenOdd) {
        // Non-negative: truncation floors.
        const __m128 half = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(cover, _mm_set1_ps(0.5f))));
        cover = _mm_sub_ps(cover, _mm_add_ps(half, half));
        cover = _mm_min_ps(cover, _mm_sub_ps(_mm_set1_ps(2.0f), cover));
      }
      cover = _mm_min_ps(cover, _mm_set1_ps(1.0f));
      const __m128i alpha =
          _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(cover, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
      if (kRuns) {
        runAlpha = _mm_shuffle_epi32(alpha, 0xFF);
        const int value = _mm_cvtsi128_si32(runAlpha);
        run = value == 0 ? kSkip : value == 255 && opaque ? kStore : kBlend;
      }
      const int zero = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())));
      if (zero == 0xF) continue;
      const int full = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))));
      if (full == 0xF && opaque)
        _mm_storeu_si128(px, _mm_set1_epi32(int(source)));
      else
        _mm_storeu_si128(px, blend.Four(_mm_loadu_si128(px), alpha));
    }
    return x;
  }
#endif

  void Push(double x0, double y0, double x1, double y1) {
    m_lines.push_back({x0, y0, x1, y1});
    m_minX = std::min(m_minX, std::min(x0, x1));
    m_maxX = std::max(m_maxX, std::max(x0, x1));
    m_minY = std::min(m_minY, std::min(y0, y1));
    m_maxY = std::max(m_maxY, std::max(y0, y1));
  }

  // Adds the line's area and cover to the cells of rows [rowBegin, rowEnd).
  template <bool kAvx2>
  __attribute__((always_inline)) inline void Accumulate(const Line& l, int originX, double limitX, int rowBegin,
                                                        int rowEnd, int width) {
    if (l.y0 == l.y1) return;
    const bool down = l.y0 < l.y1;
    const double ty = down ? l.y0 : l.y1, by = down ? l.y1 : l.y0;
    const double top = std::max({ty, double(rowBegin), m_target.top});
    const double bottom = std::min({by, double(rowEnd), m_target.bottom});
    if (top >= bottom) return;
    const double tx = std::clamp((down ? l.x0 : l.x1) - originX, 0.0, limitX);
    const double bx = std::clamp((down ? l.x1 : l.x0) - originX, 0.0, limitX);
    // x along the line is monotonic in y (rounding keeps that): rows of a
    // line going right have their left end on top.
    if (bx >= tx)
      Rows<false, kAvx2>(tx, ty, bx, by, top, bottom, down, rowBegin, width);
    else
      Rows<true, kAvx2>(tx, ty, bx, by, top, bottom, down, rowBegin, width);
  }

  template <bool kLeftward, bool kAvx2>
  __attribute__((always_inline)) inline void Rows(double tx, double ty, double bx, double by, double top,
                                                  double bottom, bool down, int rowBegin, int width) {
    const double dir = down ? 1.0 : -1.0;
    const double dxdy = (bx - tx) / (by - ty);
    const double step = dxdy != 0 ? dir / std::fabs(dxdy) : 0;
    // Each row's x comes from the line's equation, so it cannot drift out
    // of the endpoints' range by more than a rounding error; truncation then
    // keeps the cell indices in the buffer (values just below zero give 0,
    // just past limitX at most the last cell).
    const int rowStop = int(std::ceil(bottom));
    float* const bandCells = m_cells.data();
    int* const rowFirst = m_rowFirst.data();
    int* const rowLast = m_rowLast.data();
    // A row starts where the one above ended (at its lower edge y): the
    // x there is carried over rather than computed again.
    double xTop = tx + dxdy * (top - ty);
    const auto row = [&](int y, double yb, double d) __attribute__((always_inline)) {
      const size_t bandRow = size_t(y - rowBegin);
      float* cells = bandCells + bandRow * size_t(width);
      const double xBottom = tx + dxdy * (yb - ty);
      const double xa = kLeftward ? xBottom : xTop, xb = kLeftward ? xTop : xBottom;
      xTop = xBottom;
      const int ia = int(xa);
      const double xaFloor = ia;
      // The ceiling: one instruction where there is one (x is at least
      // zero but for a rounding error, whose ceiling is zero either way).
      const int ib = kAvx2 ? int(std::ceil(xb)) : int(xb) + (double(int(xb)) < xb ? 1 : 0);
      const double xbCeil = ib;
      rowFirst[bandRow] = std::min(rowFirst[bandRow], ia);
      rowLast[bandRow] = std::max(rowLast[bandRow], std::max(ib, ia + 1));
      if (ib <= ia + 1) {
        // Within one cell: its part right of the line's mean x spills over.
        const double mid = 0.5 * (xa + xb) - xaFloor;
        cells[ia] += float(d - d * mid);
        cells[ia + 1] += float(d * mid);
      } else {
        // Across cells the line adds `step` (its winding per unit of x)
        // to each cell it fully passes, and triangles at either end.
        const double fa = 1 - (xa - xaFloor), fb = xb - xbCeil + 1;
        const double head = 0.5 * step * fa * fa, tail = 0.5 * step * fb * fb;
        cells[ia] += float(head);
        if (ib == ia + 2) {
          cells[ia + 1] += float(d - head - tail);
        } else {
          const double second = step * (fa + 0.5);
          cells[ia + 1] += float(second - head);
          int i = ia + 2;
#if defined(__SSE2__)
          const __m128 steps = _mm_set1_ps(float(step));
          for (; i + 4 <= ib - 1; i += 4) _mm_storeu_ps(cells + i, _mm_add_ps(_mm_loadu_ps(cells + i), steps));
#endif
          for (; i < ib - 1; ++i) cells[i] += float(step);
          cells[ib - 1] += float(d - second - (ib - ia - 3) * step - tail);
        }
        cells[ib] += float(tail);
      }
    };
    // The first and last rows may be partly covered; the ones between run
    // the full height of the row.
    const int first = int(top);
    const double firstBottom = std::min(double(first + 1), bottom);
    row(first, firstBottom, (firstBottom - top) * dir);
    if (first + 1 >= rowStop) return;
    for (int y = first + 1; y < rowStop - 1; ++y) row(y, double(y + 1), dir);
    const int last = rowStop - 1;
    row(last, bottom, (bottom - double(last)) * dir);
  }

  Target m_target;
  std::vector<Line> m_lines;
  std::vector<float> m_cells;  // zero between drawings
  std::vector<int> m_rowFirst, m_rowLast;  // cells touched in each row of the band
  Span* m_spans = nullptr;
  double m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
};

Rasterizer& Scratch() {
  thread_local Rasterizer r;
  return r;
}

struct Vec {
  double x, y;
};

inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }

// Blends the pixels [from, to) of a row at one coverage.
inline void BlendRun(std::uint32_t* row, int from, int to, std::uint32_t source, std::uint32_t alpha) {
  if (alpha == 0) return;
  int x = from;
  if (alpha == 255 && (source >> 24) == 255) {
#if defined(__SSE2__)
    const __m128i fill = _mm_set1_epi32(int(source));
    for (; x + 4 <= to; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), fill);
#endif
    for (; x < to; ++x) row[x] = source;
    return;
  }
#if defined(__SSE2__)
  if (to - from >= 4) {
    const Blend4 blend(source);
    const __m128i alphas = _mm_set1_epi32(int(alpha));
    for (; x + 4 <= to; x += 4) {
      auto* px = reinterpret_cast<__m128i*>(row + x);
      _mm_storeu_si128(px, blend.Four(_mm_loadu_si128(px), alphas));
    }
  }
#endif
  for (; x < to; ++x) row[x] = Blend(source, alpha, row[x]);
}

struct Box {
  double left, top, right, bottom;
};

// The box a figure outlines when it is a rectangle along the axes.
bool AxisBox(const std::vector<Vec>& p, Box& box) {
  const bool repeated = p.size() == 5 && p[4].x == p[0].x && p[4].y == p[0].y;
  if (p.size() != 4 && !repeated) return false;
  const bool horizontalFirst = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
  const bool verticalFirst = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
  if (!horizontalFirst && !verticalFirst) return false;
  box = {std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y), std::max(p[0].x, p[2].x), std::max(p[0].y, p[2].y)};
  return true;
}

// Fills `outer` less `hole` (a box inside it, or none) when the sides of
// both, once clipped, lie on whole or half pixels (shapes at integer
// coordinates): a pixel's coverage is then the product of its row's and its
// column's in the outer box less the same product in the hole, and every
// such product and difference is exact, just as the sums of the cells give
// it. False otherwise; nothing has been drawn then. kHoled: `hole` counts
// (fills have none, and carry nothing of its handling).
template <bool kHoled>
bool FillHalfPixelBoxes(const Target& t, const Box& outer, const Box& hole, std::uint32_t source) {
  auto clipped = [&](const Box& b) {
    return Box{std::max(b.left, t.left), std::max(b.top, t.top), std::min(b.right, t.right),
               std::min(b.bottom, t.bottom)};
  };
  auto halfPixel = [](double v) { return std::floor(2 * v) == 2 * v; };
  auto onHalfPixels = [&](const Box& b) {
    return halfPixel(b.left) && halfPixel(b.right) && halfPixel(b.top) && halfPixel(b.bottom);
  };
  const Box o = clipped(outer);
  // A hole the clip leaves nothing of adds nothing: its sides cancel.
  const Box in = clipped(hole);
  const bool holed = kHoled && in.left < in.right && in.top < in.bottom;
  if (!onHalfPixels(o) || (holed && !onHalfPixels(in))) return false;
  if (o.left >= o.right || o.top >= o.bottom || source == 0) return true;
  // The first and last columns may be partly covered, those between are whole.
  const int first = int(std::floor(o.left)), last = int(std::ceil(o.right)) - 1;
  const int top = int(std::floor(o.top)), bottom = int(std::ceil(o.bottom));
  auto holeRow = [&](int y) {
    if constexpr (kHoled) return holed ? std::max(0.0, std::min(in.bottom, y + 1.0) - std::max(in.top, double(y))) : 0.0;
    return 0.0;
  };
#if defined(__SSE2__)
  // Rows lie far apart in memory: all of them are asked for at once, so
  // that their fetches overlap (rows through a hole only at their ends).
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* row = t.data + size_t(y) * size_t(t.stride);
    const int step = kHoled && holeRow(y) > 0 ? std::max(16, last - first) : 16;
    for (int x = first; x <= last; x += step) _mm_prefetch(reinterpret_cast<const char*>(row + 4 * size_t(x)), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(row + 4 * size_t(last)), _MM_HINT_T0);
  }
#endif
  auto alphaOf = [](double cover) { return cover >= 1 ? 255u : std::uint32_t(float(cover) * 255.0f + 0.5f); };
  // The end columns one pixel each, as BlendRun blends a run of one.
  const bool opaque = (source >> 24) == 255;
  auto blendPixel = [&](std::uint32_t& pixel, std::uint32_t alpha) {
    if (alpha != 0) pixel = alpha == 255 && opaque ? source : Blend(source, alpha, pixel);
  };
  auto column = [](const Box& b, int x) { return std::max(0.0, std::min(b.right, x + 1.0) - std::max(b.left, double(x))); };
  // Where a row through the hole changes coverage: past each box's first
  // column and at and past its last.
  const int in0 = int(std::floor(in.left)), in1 = int(std::ceil(in.right)) - 1;
  const int marks[] = {first + 1, in0, in0 + 1, in1, in1 + 1, last};
  for (int y = top; y < bottom; ++y) {
    const double rowCover = std::min(o.bottom, y + 1.0) - std::max(o.top, double(y));
    auto* row = reinterpret_cast<std::uint32_t*>(t.data + size_t(y) * size_t(t.stride));
    if (const double through = holeRow(y); kHoled && through > 0) {
      for (int x = first; x <= last;) {
        int next = last + 1;
        for (int m : marks)
          if (m > x && m < next) next = m;
        BlendRun(row, x, next, source, alphaOf(rowCover * column(o, x) - through * column(in, x)));
        x = next;
      }
      continue;
    }
    if (first == last) {
      blendPixel(row[first], alphaOf(rowCover * (o.right - o.left)));
      continue;
    }
    blendPixel(row[first], alphaOf(rowCover * (first + 1 - o.left)));
    BlendRun(row, first + 1, last, source, alphaOf(rowCover));
    blendPixel(row[last], alphaOf(rowCover * (o.right - last)));
  }
  return true;
}

// Strokes the figure (closed) when it is a rectangle along the axes whose
// outline, as the stroker builds it, is the box grown by the half width
// less the box shrunk by it, on whole or half pixels. That takes mitered
// corners, unit directions of exactly one (or the stroker's offsets are not
// exactly the half width) and opposite sides further apart than the pen is
// wide (or the stroker declines). False otherwise; nothing has been drawn.
bool StrokeHalfPixelBox(const Target& t, const std::vector<Vec>& p, double halfWidth, const GpPen& pen,
                        std::uint32_t source) {
  const double limit = pen.miterLimit;
  if (pen.join == LineJoinRound || pen.join == LineJoinBevel || !(limit * limit >= 2)) return false;
  Box b;
  if (!AxisBox(p, b)) return false;
  const double h = halfWidth;
  if (!(b.right - b.left > 2 * h) || !(b.bottom - b.top > 2 * h)) return false;
  for (size_t i = 0; i < 4; ++i) {
    const Vec d = p[(i + 1) % 4] - p[i];
    const double length = std::hypot(d.x, d.y);
    if (std::fabs(d.x * (1 / length)) + std::fabs(d.y * (1 / length)) != 1) return false;
  }
  const Box hole{b.left + h, b.top + h, b.right - h, b.bottom - h};
  return FillHalfPixelBoxes<true>(t, {b.left - h, b.top - h, b.right + h, b.bottom + h}, hole, source);
}

struct FigureBounds {
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
};

// The path's figures in device pixels (after `m`), lines only, and their
// bounds. False for non-finite or huge coordinates.
bool DeviceFigures(const cairo_matrix_t& m, const PathData& path, std::vector<std::vector<Vec>>& figures,
                   std::vector<std::uint8_t>& closed, FigureBounds& bounds) {
  const bool curves = std::any_of(path.types.begin(), path.types.end(), [](BYTE t) {
    return (t & PathPointTypePathTypeMask) == PathPointTypeBezier;
  });
  PathData flat;
  if (curves) flat = Flattened(path, &m, kTolerance);
  const PathData& p = curves ? flat : path;
  size_t used = 0;
  std::vector<Vec>* figure = nullptr;
  for (size_t i = 0; i < p.points.size(); ++i) {
    double x = p.points[i].X, y = p.points[i].Y;
    if (!curves) {
      const double px = x;
      x = m.xx * px + m.xy * y + m.x0;
      y = m.yx * px + m.yy * y + m.y0;
    }
    if (!(std::fabs(x) <= kMaxCoordinate) || !(std::fabs(y) <= kMaxCoordinate)) return false;
    const BYTE type = p.types[i];
    if ((type & PathPointTypePathTypeMask) == PathPointTypeStart || used == 0) {
      if (figures.size() <= used) figures.emplace_back();
      figure = &figures[used];
      figure->clear();
      if (closed.size() <= used) closed.resize(used + 1);
      closed[used] = 0;
      ++used;
    }
    figure->push_back({x, y});
    bounds.minX = std::min(bounds.minX, x);
    bounds.maxX = std::max(bounds.maxX, x);
    bounds.minY = std::min(bounds.minY, y);
    bounds.maxY = std::max(bounds.maxY, y);
    if (type & PathPointTypeCloseSubpath) closed[used - 1] = 1;
  }
  // Most paths have as many figures as the last one.
  if (figures.size() != used) figures.resize(used);
  if (closed.size() != used) closed.resize(used);
  return true;
}

// ---- Strokes as polygons ----------------------------------------------------------

// Builds the outline of a stroke as closed contours for the non-zero rule:
// each figure's left side forward and right side back (or, for closed
// figures, one contour per side, in opposite directions).
class Stroker {
 public:
  void Setup(Rasterizer& out, double halfWidth, LineJoin join, double miterLimit, LineCap cap) {
    m_out = &out;
    m_join = join;
    m_limit = miterLimit;
    m_cap = cap;
    if (halfWidth == m_h) return;  // most strokes repeat the last pen
    m_h = halfWidth;
    // Arcs as chords within the flattening tolerance of the curve.
    m_arcStep = m_h > kTolerance ? 2 * std::acos(1 - kTolerance / m_h) : M_PI / 2;
  }

  // False when the figure needs what only cairo draws: a lone point with
  // caps that show, or an outline that would run over itself (a join
  // doubling back, parts of the figure closer than the pen is wide), whose
  // overlaps coverage by area cannot resolve.
  bool Figure(const std::vector<Vec>& raw, bool closed) {
    m_unusual = false;
    m_points.clear();
    for (const Vec& v : raw)
      if (m_points.empty() || v.x != m_points.back().x || v.y != m_points.back().y) m_points.push_back(v);
    const bool ringed = m_points.size() > 2 && m_points.front().x == m_points.back().x &&
                        m_points.front().y == m_points.back().y;
    // Round caps meeting where a figure ends on its start cover what a
    // round join there would: such figures are outlined as closed ones.
    if (ringed && !closed && m_cap == LineCapRound && m_join == LineJoinRound) closed = true;
    if (closed && ringed) m_points.pop_back();
    const size_t n = m_points.size();
    if (n < 2) return !closed && m_cap == LineCapFlat;
    // Unit directions and lengths of the segments (the closing one too).
    const size_t segments = closed ? n : n - 1;
    m_dirs.resize(segments);
    m_lengths.resize(segments);
    for (size_t i = 0; i < segments; ++i) {
      const Vec d = m_points[(i + 1) % n] - m_points[i];
      m_lengths[i] = std::hypot(d.x, d.y);
      m_dirs[i] = d * (1 / m_lengths[i]);
    }
    if (!Apart(segments, closed)) return false;
    if (closed) {
      m_contour.clear();
      for (size_t i = 0; i < n; ++i) Join(m_points[i], i == 0 ? n - 1 : i - 1, i, false);
      Emit();
      for (size_t i = n; i-- > 0;) Join(m_points[i], i, i == 0 ? n - 1 : i - 1, true);
      Emit();
      return !m_unusual;
    }
    m_contour.clear();
    const Vec d0 = m_dirs.front(), dn = m_dirs.back();
    const bool square = m_cap == LineCapSquare;
    const Vec start = square ? m_points.front() - d0 * m_h : m_points.front();
    const Vec end = square ? m_points.back() + dn * m_h : m_points.back();
    m_contour.push_back(start + Normal(d0) * m_h);
    for (size_t i = 1; i + 1 < n; ++i) Join(m_points[i], i - 1, i, false);
    m_contour.push_back(end + Normal(dn) * m_h);
    if (m_cap == LineCapRound) Arc(end, Normal(dn), -M_PI);
    m_contour.push_back(end - Normal(dn) * m_h);
    for (size_t i = n - 1; i-- > 1;) Join(m_points[i], i, i - 1, true);
    m_contour.push_back(start - Normal(d0) * m_h);
    if (m_cap == LineCapRound) Arc(start, Normal(d0) * -1, -M_PI);
    Emit();
    return !m_unusual;
  }

 private:
  static Vec Normal(Vec d) { return {-d.y, d.x}; }

  // Whether segments that do not share a vertex stay further apart than the
  // pen (with its caps) reaches, so that only joins overlap. Long figures
  // are not searched: cairo draws them.
  bool Apart(size_t segments, bool closed) const {
    if (segments > 128) return false;
    const double reach = (m_cap == LineCapFlat || closed ? 2 : 3) * m_h;
    for (size_t i = 0; i < segments; ++i)
      for (size_t j = i + 2; j < segments; ++j) {
        if (closed && i == 0 && j == segments - 1) continue;
        if (Closer(i, j, reach)) return false;
      }
    return true;
  }

  // Whether segments i and j come within `reach` of each other.
  bool Closer(size_t i, size_t j, double reach) const {
    const size_t n = m_points.size();
    const Vec p0 = m_points[i], p1 = m_points[(i + 1) % n], q0 = m_points[j], q1 = m_points[(j + 1) % n];
    // Boxes further apart than the reach settle most pairs.
    const double gapX = std::max(std::min(q0.x, q1.x) - std::max(p0.x, p1.x),
                                 std::min(p0.x, p1.x) - std::max(q0.x, q1.x));
    const double gapY = std::max(std::min(q0.y, q1.y) - std::max(p0.y, p1.y),
                                 std::min(p0.y, p1.y) - std::max(q0.y, q1.y));
    if (gapX > reach || gapY > reach) return false;
    auto side = [](Vec a, Vec b, Vec c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    const double s0 = side(p0, p1, q0), s1 = side(p0, p1, q1), s2 = side(q0, q1, p0), s3 = side(q0, q1, p1);
    if (((s0 < 0) != (s1 < 0)) && ((s2 < 0) != (s3 < 0))) return true;  // they cross
    auto toSegment = [](Vec p, Vec a, Vec b) {
      const Vec ab = b - a, ap = p - a;
      const double len2 = ab.x * ab.x + ab.y * ab.y;
      const double t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0, 1.0) : 0.0;
      const Vec d = p - (a + ab * t);
      return d.x * d.x + d.y * d.y;
    };
    return std::min({toSegment(p0, q0, q1), toSegment(p1, q0, q1), toSegment(q0, p0, p1), toSegment(q1, p0, p1)}) <=
           reach * reach;
  }

  // Points of the circle of the pen round `centre`, from the unit offset
  // `from` turning by `sweep` radians, both ends excluded.
  void Arc(Vec centre, Vec from, double sweep) {
    const int steps = int(std::ceil(std::fabs(sweep) / m_arcStep));
    const std::vector<Vec>& turns = Turns(sweep, steps);
    for (const Vec& t : turns)
      m_contour.push_back(centre + Vec{from.x * t.x - from.y * t.y, from.x * t.y + from.y * t.x} * m_h);
  }

  // Cosine and sine of the arc's inner steps. Caps always turn half a
  // circle and the corners of a shape repeat a few angles: the last ones
  // are kept rather than computed for every arc.
  const std::vector<Vec>& Turns(double sweep, int steps) {
    for (const ArcTurns& t : m_turns)
      if (t.sweep == sweep && t.steps == steps) return t.turns;
    ArcTurns& t = m_turns[m_nextTurns];
    m_nextTurns = (m_nextTurns + 1) % m_turns.size();
    t.sweep = sweep;
    t.steps = steps;
    t.turns.clear();
    for (int i = 1; i < steps; ++i) {
      const double a = sweep * i / steps;
      t.turns.push_back({std::cos(a), std::sin(a)});
    }
    return t.turns;
  }

  // The outline's points at vertex v between segment `in` and segment
  // `out`; `reversed` walks the figure backwards (its right side).
  void Join(Vec v, size_t in, size_t out, bool reversed) {
    const double sign = reversed ? -1 : 1;
    const Vec d0 = m_dirs[in] * sign, d1 = m_dirs[out] * sign;
    const Vec n0 = Normal(d0), n1 = Normal(d1);
    const Vec a = v + n0 * m_h, b = v + n1 * m_h;
    const double cross = d0.x * d1.y - d0.y * d1.x, dot = d0.x * d1.x + d0.y * d1.y;
    if (std::fabs(cross) < 1e-12) {
      if (dot > 0) {
        m_contour.push_back(a);
        return;
      }
      m_unusual = true;  // doubling back: the outline would run over itself
      return;
    }
    // The offset lines of both segments meet here (for the outer side,
    // the miter's tip).
    const Vec meet = v + (n0 + n1) * (m_h / (1 + dot));
    if (cross > 0) {
      // Inner side: the offset lines cross at `meet` when both segments are
      // long enough. Otherwise the outline would overlap itself, which
      // coverage by area cannot resolve: cairo draws that.
      const double reach = m_h * cross / (1 + dot);
      if (dot > -1 + 1e-9 && reach <= 0.5 * std::min(m_lengths[in], m_lengths[out]))
        m_contour.push_back(meet);
      else
        m_unusual = true;
      return;
    }
    m_contour.push_back(a);
    if (m_join == LineJoinRound) {
      Arc(v, n0, std::atan2(n0.x * n1.y - n0.y * n1.x, n0.x * n1.x + n0.y * n1.y));
    } else if (m_join != LineJoinBevel && m_limit * m_limit * (1 + dot) >= 2) {
      // Cairo's miter test: the miter is at most limit * width long.
      m_contour.push_back(meet);
    }
    m_contour.push_back(b);
  }

  void Emit() {
    const size_t n = m_contour.size();
    for (size_t i = 0; i < n; ++i) {
      const Vec p = m_contour[i], q = m_contour[(i + 1) % n];
      m_out->AddLine(p.x, p.y, q.x, q.y);
    }
    m_contour.clear();
  }

  Rasterizer* m_out = nullptr;
  double m_h = 0;  // half the pen width, device pixels
  LineJoin m_join = LineJoinMiter;
  double m_limit = 10;
  LineCap m_cap = LineCapFlat;
  double m_arcStep = M_PI / 2;  // radians per chord of round joins and caps
  struct ArcTurns {
    double sweep = 0;
    int steps = -1;
    std::vector<Vec> turns;  // (cos, sin) of each inner step
  };
  std::array<ArcTurns, 8> m_turns;
  size_t m_nextTurns = 0;
  bool m_unusual = false;  // a join this outline cannot draw
  std::vector<Vec> m_points, m_dirs, m_contour;
  std::vector<double> m_lengths;
};

// Storage kept between drawings so that small shapes allocate nothing.
struct FigureScratch {
  std::vector<std::vector<Vec>> figures, shifted;
  std::vector<std::uint8_t> closed;
  Stroker stroker;
};

FigureScratch& Figures() {
  thread_local FigureScratch f;
  return f;
}

// ---- Coverage kept for repeated shapes -----------------------------------------

// Diagrams repeat shapes (arrowheads, markers, connectors of one length, the
// outlines of stamped shapes) at whole-pixel offsets. A shape's coverage is
// computed into a mask relative to the pixel where its reach starts and kept
// by what decides it (the outline there, the fill rule or pen); drawing it
// again blends the kept mask. Small shapes always go through a mask, so a
// repeat draws exactly what the first drawing did. Larger ones are kept from
// their second drawing on, so that shapes drawn once cost only their key;
// the mask gives what drawing them directly gives (the same arithmetic on
// coordinates moved by whole pixels).
class CoverageCache {
 public:
  static constexpr int kMaxArea = 4096;        // pixels of a shape always drawn through a mask
  static constexpr int kMaxSide = 512;         // pixels across a larger shape still kept
  static constexpr size_t kMaxKept = 1 << 14;  // bytes of coverage a larger shape may keep

  // Coverage by row: each row's pixels [first, end) from `offset` in
  // `alpha`; outside them the shape leaves the pixels alone.
  struct Mask {
    struct Row {
      std::int32_t first, end;
      std::uint32_t offset;
    };
    int width = 0, height = 0;
    std::vector<Row> rows;
    std::vector<std::uint8_t> alpha;

    // From the alphas of `canvas` (w x h pixels drawn in opaque white on
    // nothing) in the rows' `spans`, which are cleared for the next mask.
    // Each row's span of touched pixels is widened to whole groups of eight
    // where the mask allows, so that rows blend without a tail.
    void Take(std::uint32_t* canvas, const Span* spans, int w, int h) {
      width = w;
      height = h;
      rows.resize(size_t(h));
      alpha.clear();
      for (int y = 0; y < h; ++y) {
        std::uint32_t* c = canvas + size_t(y) * size_t(w);
        int first = std::max(spans[y].first, 0), end = std::min(spans[y].last + 1, w);
        while (first < end && c[first] == 0) ++first;
        while (end > first && c[end - 1] == 0) --end;
        if (first == end) {
          rows[size_t(y)] = {0, 0, 0};
          continue;
        }
        const int padded = std::min(w, (end - first + 7) / 8 * 8);
        const int from = std::max(0, std::min(first, w - padded)), to = from + padded;
        rows[size_t(y)] = {from, to, std::uint32_t(alpha.size())};
        for (int x = from; x < to; ++x) alpha.push_back(std::uint8_t(c[x] >> 24));
        std::fill(c + first, c + end, 0u);
      }
      // A row's last group may read up to seven bytes past its end.
      alpha.insert(alpha.end(), 8, 0);
    }
  };

  std::vector<double>& Key() { return m_key; }

  const Mask* Find() {
    m_hash = Hash();
    for (Entry& e : Set())
      if (e.hash == m_hash && e.key == m_key) {
        e.used = ++m_clock;
        return &e.mask;
      }
    return nullptr;
  }

  // Whether the key just looked for has been seen before (and is not too
  // large to keep); notes it as seen.
  bool SeenBefore() {
    std::uint64_t& slot = m_seen[m_hash % m_seen.size()];
    const std::uint64_t mark = m_hash | 1;
    if (slot == mark) return true;
    if (slot == (mark & ~std::uint64_t(1))) return false;  // too large to keep
    slot = mark;
    return false;
  }
  void NoteTooLarge() { m_seen[m_hash % m_seen.size()] = m_hash & ~std::uint64_t(1); }

  // Keeps `mask` for the key just looked for, in place of the least
  // recently used entry of its set.
  const Mask& Insert(Mask&& mask) {
    std::array<Entry, kWays>& set = Set();
    Entry* oldest = &set[0];
    for (Entry& e : set)
      if (e.used < oldest->used) oldest = &e;
    oldest->hash = m_hash;
    oldest->key = m_key;
    oldest->used = ++m_clock;
    std::swap(oldest->mask, mask);
    return oldest->mask;
  }

 private:
  // The key's values are mostly small whole numbers, whose bits sit at the
  // top of a double: each is mixed through all 64 bits before it is
  // combined, or every key would land in the same set.
  std::uint64_t Hash() const {
    std::uint64_t h = 0;
    for (double v : m_key) {
      std::uint64_t z;
      std::memcpy(&z, &v, sizeof z);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      h = (h ^ z ^ (z >> 31)) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull;
    }
    return h ^ (h >> 32);
  }

  struct Entry {
    std::uint64_t hash = 0, used = 0;
    std::vector<double> key;
    Mask mask;
  };
  // Sets of a few entries chosen by the hash: a drawing that cycles through
  // more shapes than one set holds still keeps most of them.
  static constexpr size_t kSets = 64, kWays = 4;
  std::array<Entry, kWays>& Set() { return m_sets[(m_hash >> 32) % kSets]; }

  std::array<std::array<Entry, kWays>, kSets> m_sets;
  std::array<std::uint64_t, 1024> m_seen{};  // hashes of larger shapes drawn once
  std::uint64_t m_clock = 0, m_hash = 0;
  std::vector<double> m_key;
};

// Small and larger shapes are kept apart: a drawing cycling through many
// small shapes must not push out its few repeated long ones, nor they it.
CoverageCache& Coverage(bool small) {
  thread_local CoverageCache c[2];
  return c[small ? 0 : 1];
}

// Blends the mask's pixels [x, end) of one row at its coverages.
inline void BlendMaskRun(std::uint32_t* row, const std::uint8_t* alpha, int x, int end, std::uint32_t source,
                         bool opaque) {
  for (; x < end; ++x)
    if (const std::uint32_t a = alpha[x]; a != 0) row[x] = a == 255 && opaque ? source : Blend(source, a, row[x]);
}

// Asks for the pixels of the mask's row y (if any) to be fetched.
inline void PrefetchMaskRow(const Target& t, int left, int top, const CoverageCache::Mask& m, int y) {
#if defined(__SSE2__)
  const CoverageCache::Mask::Row& r = m.rows[size_t(y)];
  if (r.first == r.end) return;
  const std::uint8_t* row = t.data + size_t(top + y) * size_t(t.stride) + 4 * size_t(left);
  _mm_prefetch(reinterpret_cast<const char*>(row + 4 * size_t(r.first)), _MM_HINT_T0);
  _mm_prefetch(reinterpret_cast<const char*>(row + 4 * size_t(r.end - 1)), _MM_HINT_T0);
#else
  (void)t, (void)left, (void)top, (void)m, (void)y;
#endif
}

#if defined(MV_AA_AVX2)
__attribute__((target("avx2"), noinline)) void BlendMaskAvx2(const Target& t, int left, int top,
                                                            const CoverageCache::Mask& m, std::uint32_t source) {
  const bool opaque = (source >> 24) == 255;
  const __m256i src = _mm256_broadcastsi128_si256(_mm_unpacklo_epi8(_mm_set1_epi32(int(source)), _mm_setzero_si128()));
  for (int y = 0; y < m.height; ++y) {
    if (y + kPrefetchRows < m.height) PrefetchMaskRow(t, left, top, m, y + kPrefetchRows);
    const CoverageCache::Mask::Row& r = m.rows[size_t(y)];
    auto* row = reinterpret_cast<std::uint32_t*>(t.data + size_t(top + y) * size_t(t.stride)) + left;
    const std::uint8_t* alpha = m.alpha.data() + r.offset - r.first;
    int x = r.first;
    for (; x + 8 <= r.end; x += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, alpha + x, sizeof eight);
      if (eight == 0) continue;
      auto* px = reinterpret_cast<__m256i*>(row + x);
      if (opaque && eight == ~std::uint64_t(0)) {
        _mm256_storeu_si256(px, _mm256_set1_epi32(int(source)));
        continue;
      }
      BlendEight(px, src, _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(eight))));
    }
    // The rest of a row (its span is not a multiple of eight) is one more
    // group: the row's last eight pixels with the lanes already drawn given
    // no coverage, or, in a mask under eight pixels wide, the pixels from x
    // with the lanes past the row given none; a lane of no coverage leaves
    // its pixel as it is.
    if (const int rest = r.end - x; rest > 0) {
      int from = x;
      std::uint64_t eight;
      if (r.end - r.first >= 8) {
        from = r.end - 8;
        std::memcpy(&eight, alpha + from, sizeof eight);
        eight &= ~std::uint64_t(0) << (8 * (8 - rest));
      } else if (left + x + 8 <= t.x1) {
        std::memcpy(&eight, alpha + x, sizeof eight);
        eight &= ~std::uint64_t(0) >> (8 * (8 - rest));
      } else {
        BlendMaskRun(row, alpha, x, r.end, source, opaque);
        continue;
      }
      if (eight != 0)
        BlendEight(reinterpret_cast<__m256i*>(row + from), src,
                   _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(eight))));
    }
  }
}
#endif

void BlendMask(const Target& t, int left, int top, const CoverageCache::Mask& m, std::uint32_t source) {
  if (source == 0) return;
#if defined(MV_AA_AVX2)
  if (HaveAvx2()) {
    BlendMaskAvx2(t, left, top, m, source);
    return;
  }
#endif
  const bool opaque = (source >> 24) == 255;
  for (int y = 0; y < m.height; ++y) {
    if (y + kPrefetchRows < m.height) PrefetchMaskRow(t, left, top, m, y + kPrefetchRows);
    const CoverageCache::Mask::Row& r = m.rows[size_t(y)];
    BlendMaskRun(reinterpret_cast<std::uint32_t*>(t.data + size_t(top + y) * size_t(t.stride)) + left,
                 m.alpha.data() + r.offset - r.first, r.first, r.end, source, opaque);
  }
}

enum class MaskResult { kNotKept, kDrawn, kDeclined };

constexpr double kKeyUnits = 4096;  // key units per pixel

// Draws the figures through a mask when their reach (bounds grown by
// `reach`) lies inside the clip and is small, or is larger but of a shape
// drawn before. `decides` are the parameters besides the outline that
// decide the coverage; `rasterize` adds the edges of figures (moved to the
// mask) to a rasterizer and returns false when it cannot draw them, in
// which case nothing is drawn.
template <class Rasterize>
MaskResult DrawThroughMask(const Target& t, FigureScratch& f, const FigureBounds& b, double reach,
                           std::initializer_list<double> decides, std::uint32_t source, bool evenOdd,
                           Rasterize rasterize) {
  const int left = int(std::floor(b.minX - reach)), top = int(std::floor(b.minY - reach));
  const int width = int(std::ceil(b.maxX + reach)) - left, height = int(std::ceil(b.maxY + reach)) - top;
  if (width <= 0 || height <= 0 || width > CoverageCache::kMaxSide || height > CoverageCache::kMaxSide)
    return MaskResult::kNotKept;
  if (left < std::ceil(t.left) || top < std::ceil(t.top) || left + width > std::floor(t.right) ||
      top + height > std::floor(t.bottom))
    return MaskResult::kNotKept;
  const bool small = width * height <= CoverageCache::kMaxArea;
#if defined(__SSE2__)
  // A small shape lands anywhere in a large image, mostly on rows no cache
  // holds: its pixels are asked for now, to arrive while the key is built
  // and looked up. (Larger ones fetch rows ahead as they blend.)
  for (int y = top; small && y < top + height; ++y) {
    const std::uint8_t* row = t.data + size_t(y) * size_t(t.stride);
    for (int x = left; x < left + width; x += 16)
      _mm_prefetch(reinterpret_cast<const char*>(row + 4 * size_t(x)), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(row + 4 * size_t(left + width - 1)), _MM_HINT_T0);
  }
#endif
  CoverageCache& cache = Coverage(small);
  std::vector<double>& key = cache.Key();
  key.assign(decides);
  key.push_back(evenOdd ? 1 : 0);
  for (size_t i = 0; i < f.figures.size(); ++i) {
    key.push_back(f.closed[i] ? -double(f.figures[i].size()) : double(f.figures[i].size()));
    for (const Vec& v : f.figures[i]) {
      // Copies of a shape placed through different arithmetic (arcs round
      // another tip, say) differ in the last bits of their points: the key
      // holds them to 1/4096 of a pixel, far below a visible change in
      // coverage.
      key.push_back(std::nearbyint((v.x - left) * kKeyUnits));
      key.push_back(std::nearbyint((v.y - top) * kKeyUnits));
    }
  }
  if (const CoverageCache::Mask* kept = cache.Find()) {
    BlendMask(t, left, top, *kept, source);
    return MaskResult::kDrawn;
  }
  if (!small && !cache.SeenBefore()) return MaskResult::kNotKept;
  // The coverage is drawn in opaque white on nothing, so each pixel's alpha
  // is the coverage the shape gives it. The canvas is zero between masks:
  // only the rows' touched pixels are read and cleared.
  thread_local std::vector<std::uint32_t> canvas(size_t(CoverageCache::kMaxSide) * CoverageCache::kMaxSide);
  thread_local std::vector<Span> spans(static_cast<std::size_t>(CoverageCache::kMaxSide));
  std::fill(spans.begin(), spans.begin() + height, Span{0, -1});
  Target m;
  m.data = reinterpret_cast<std::uint8_t*>(canvas.data());
  m.stride = 4 * width;
  m.right = m.x1 = width;
  m.bottom = m.y1 = height;
  Rasterizer& r = Scratch();
  r.Reset(m);
  // The figures moved to the mask, only for a shape not kept.
  f.shifted.resize(f.figures.size());
  for (size_t i = 0; i < f.figures.size(); ++i) {
    f.shifted[i].clear();
    for (const Vec& v : f.figures[i]) f.shifted[i].push_back({v.x - left, v.y - top});
  }
  if (!rasterize(r, f.shifted)) return MaskResult::kDeclined;
  r.RecordSpans(spans.data());
  r.Fill(0xFFFFFFFFu, evenOdd);
  r.RecordSpans(nullptr);
  CoverageCache::Mask mask;
  mask.Take(canvas.data(), spans.data(), width, height);
  if (small || mask.alpha.size() <= CoverageCache::kMaxKept) {
    BlendMask(t, left, top, cache.Insert(std::move(mask)), source);
  } else {
    cache.NoteTooLarge();
    BlendMask(t, left, top, mask, source);
  }
  return MaskResult::kDrawn;
}

}  // namespace

bool FillSolidAntialiased(GpGraphics& graphics, const PathData& path, ARGB color) {
  Target target;
  if (!PrepareTarget(graphics, target)) return false;
  FigureScratch& f = Figures();
  FigureBounds bounds;
  if (!DeviceFigures(graphics.SurfaceMatrix(), path, f.figures, f.closed, bounds)) return false;
  const std::uint32_t source = SourcePixel(color);
  if (Box box; f.figures.size() == 1 && AxisBox(f.figures[0], box) && FillHalfPixelBoxes<false>(target, box, {}, source)) {
    cairo_surface_mark_dirty(graphics.surface);
    return true;
  }
  const bool evenOdd = path.fillMode != FillModeWinding;
  const auto fill = [](Rasterizer& r, const std::vector<std::vector<Vec>>& figures) {
    for (const auto& figure : figures)
      for (size_t i = 0; i < figure.size(); ++i) {
        const Vec p = figure[i], q = figure[(i + 1) % figure.size()];
        r.AddLine(p.x, p.y, q.x, q.y);
      }
    return true;
  };
  if (DrawThroughMask(target, f, bounds, 0, {0}, source, evenOdd, fill) == MaskResult::kDrawn) {
    cairo_surface_mark_dirty(graphics.surface);
    return true;
  }
  Rasterizer& r = Scratch();
  r.Reset(target);
  fill(r, f.figures);
  r.Fill(source, evenOdd);
  cairo_surface_mark_dirty(graphics.surface);
  return true;
}

bool StrokeSolidAntialiased(GpGraphics& graphics, const PathData& path, const GpPen& pen, double width) {
  if (pen.brush || pen.dashStyle != DashStyleSolid || pen.startCap != pen.endCap ||
      (pen.startCap != LineCapFlat && pen.startCap != LineCapSquare && pen.startCap != LineCapRound))
    return false;
  const cairo_matrix_t m = graphics.SurfaceMatrix();
  // Only similarities keep the pen round; cairo strokes others as ellipses.
  const double scale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
  const double slack = 1e-9 * scale;
  const bool rotation = std::fabs(m.xx - m.yy) <= slack && std::fabs(m.xy + m.yx) <= slack;
  const bool reflection = std::fabs(m.xx + m.yy) <= slack && std::fabs(m.xy - m.yx) <= slack;
  if (!(scale > 0) || (!rotation && !reflection)) return false;
  Target target;
  if (!PrepareTarget(graphics, target)) return false;
  FigureScratch& f = Figures();
  FigureBounds bounds;
  if (!DeviceFigures(m, path, f.figures, f.closed, bounds)) return false;
  const double halfWidth = width * scale / 2;
  const std::uint32_t source = SourcePixel(pen.color);
  if (f.figures.size() == 1 && f.closed[0] && StrokeHalfPixelBox(target, f.figures[0], halfWidth, pen, source)) {
    cairo_surface_mark_dirty(graphics.surface);
    return true;
  }
  const auto stroke = [&](Rasterizer& r, const std::vector<std::vector<Vec>>& figures) {
    f.stroker.Setup(r, halfWidth, pen.join, pen.miterLimit, pen.startCap);
    for (size_t i = 0; i < figures.size(); ++i)
      if (!f.stroker.Figure(figures[i], f.closed[i])) return false;
    return true;
  };
  // How far the outline reaches past the figure: square caps by a
  // diagonal, miters by up to the limit.
  const bool miter = pen.join == LineJoinMiter || pen.join == LineJoinMiterClipped;
  const double reach = halfWidth * std::max(miter ? double(pen.miterLimit) : 1.0, 1.5);
  switch (DrawThroughMask(target, f, bounds, reach,
                          {1, halfWidth, double(pen.join), double(pen.miterLimit), double(pen.startCap)}, source,
                          false, stroke)) {
    case MaskResult::kDrawn:
      cairo_surface_mark_dirty(graphics.surface);
      return true;
    case MaskResult::kDeclined:
      return false;
    case MaskResult::kNotKept:
      break;
  }
  Rasterizer& r = Scratch();
  r.Reset(target);
  if (!stroke(r, f.figures)) return false;
  r.Fill(source, false);
  cairo_surface_mark_dirty(graphics.surface);
  return true;
}

}  // namespace mv::gp
