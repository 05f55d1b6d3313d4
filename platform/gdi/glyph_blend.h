// Antialiased glyph pixels over an opaque 32-bit target: each channel moves
// `a`/255 of the way from the destination to the text colour, rounded
// towards the destination. A row of a glyph is blended four or two pixels at
// a time to the very values the channel-by-channel formula gives.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mv::gdi {

// The colour `a`/255 of the way from `d` to `s`, each channel rounded
// towards the destination, opaque.
inline std::uint32_t BlendCoverage(std::uint32_t d, std::uint32_t s, int a) {
  auto channel = [&](int shift) {
    const int dc = int((d >> shift) & 0xFF), sc = int((s >> shift) & 0xFF);
    return std::uint32_t(dc + ((sc - dc) * a + 127) / 255) << shift;
  };
  return 0xFF000000u | channel(0) | channel(8) | channel(16);
}

// The `count` pixels of each of `rows` rows under the coverages `cov`:
// untouched where the coverage is 0, `src` where it is 255, BlendCoverage
// between. Row r starts `rowStride` pixels after row r - 1 and its
// coverages `covStride` bytes after those of r - 1. `room` pixels from the
// start of each row are the target's (at least `count`): a row's last three
// pixels go as one more group of four when the group fits in them, its last
// one as a pair when the pair does, the lanes past the row given no
// coverage, which leaves their pixels as they are.
inline void BlendCoverageRows(std::uint32_t* row, std::ptrdiff_t rowBytes, const std::uint8_t* cov,
                              std::ptrdiff_t covStride, int count, int rows, int room, std::uint32_t src) {
#if defined(__SSE2__)
  // Toward the text colour by (sc - dc) * a + 127, away from it by
  // (dc - sc) * a - 127 (nothing when negative), each divided by 255 as
  // (t + 1 + (t >> 8)) >> 8: every term stays below 65,536, so unsigned
  // 16-bit lanes hold it, and the quotient is exact there.
  const __m128i zero = _mm_setzero_si128();
  const __m128i source = _mm_unpacklo_epi8(_mm_set1_epi32(int(src)), zero);
  const __m128i half = _mm_set1_epi16(127), one = _mm_set1_epi16(1);
  const auto divide = [&](__m128i t) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
  };
  const auto blend = [&](__m128i dest, __m128i alpha) {
    const __m128i toward = _mm_add_epi16(_mm_mullo_epi16(_mm_subs_epu16(source, dest), alpha), half);
    const __m128i away = _mm_subs_epu16(_mm_mullo_epi16(_mm_subs_epu16(dest, source), alpha), half);
    return _mm_sub_epi16(_mm_add_epi16(dest, divide(toward)), divide(away));
  };
  // Four pixels a step: the uncovered keep their value, top byte included
  // (the blend moves no channel of theirs, so only the opaque top byte of
  // the covered needs masking), the fully covered take the colour.
  const __m128i opaque = _mm_set1_epi32(int(0xFF000000u)), colour = _mm_set1_epi32(int(src));
  const auto settle = [&](__m128i blended, __m128i coverage) {
    const __m128i full = _mm_cmpeq_epi32(coverage, _mm_set1_epi32(255));
    const __m128i none = _mm_cmpeq_epi32(coverage, zero);
    const __m128i out = _mm_or_si128(blended, _mm_andnot_si128(none, opaque));
    return _mm_or_si128(_mm_andnot_si128(full, out), _mm_and_si128(full, colour));
  };
  const auto four = [&](std::uint32_t* at, std::uint32_t coverages) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i coverage = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(coverages)), zero), zero);
    const __m128i pairs = _mm_packs_epi32(coverage, coverage);  // a0 a1 a2 a3 a0 a1 a2 a3
    const __m128i doubled = _mm_unpacklo_epi16(pairs, pairs);   // a0 a0 a1 a1 a2 a2 a3 a3
    const __m128i low = blend(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi32(doubled, doubled));
    const __m128i high = blend(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi32(doubled, doubled));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                     settle(_mm_packus_epi16(low, high), coverage));
  };
  // Two pixels the same way, for a row's last one or two: half the work of
  // a group of four.
  const auto two = [&](std::uint32_t* at, std::uint32_t pair) {
    const __m128i pixels = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
    const __m128i pairs = _mm_cvtsi32_si128(int(pair));            // a0 a1 as 16 bits
    const __m128i coverage = _mm_unpacklo_epi16(pairs, zero);      // a0 a1 as 32 bits
    const __m128i doubled = _mm_unpacklo_epi16(pairs, pairs);      // a0 a0 a1 a1
    const __m128i moved = blend(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi32(doubled, doubled));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at),
                     settle(_mm_packus_epi16(moved, moved), coverage));
  };
#endif
  for (int r = 0; r < rows;
       ++r, row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(row) + rowBytes), cov += covStride) {
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= count; x += 4) {
      std::uint32_t coverages;
      std::memcpy(&coverages, cov + x, 4);
      if (coverages != 0) four(row + x, coverages);
    }
    // Only the row's own coverages go in: those after it belong to the next row.
    if (count - x == 3 && x + 4 <= room) {
      const std::uint32_t coverages = cov[x] | std::uint32_t(cov[x + 1]) << 8 | std::uint32_t(cov[x + 2]) << 16;
      if (coverages != 0) four(row + x, coverages);
      continue;
    }
    for (; x + 2 <= count; x += 2) {
      const std::uint32_t pair = cov[x] | std::uint32_t(cov[x + 1]) << 16;
      if (pair != 0) two(row + x, pair);
    }
    if (x < count && x + 2 <= room) {
      if (cov[x] != 0) two(row + x, cov[x]);
      continue;
    }
#endif
    for (; x < count; ++x) {
      const unsigned a = cov[x];
      if (a != 0) row[x] = a == 255 ? src : BlendCoverage(row[x], src, int(a));
    }
  }
}

// One row of BlendCoverageRows, with no pixels beyond it.
inline void BlendCoverageRow(std::uint32_t* row, const std::uint8_t* cov, int count, std::uint32_t src) {
  BlendCoverageRows(row, 0, cov, 0, count, 1, count, src);
}

}  // namespace mv::gdi
