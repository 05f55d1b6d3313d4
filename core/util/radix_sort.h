// SortByBits: sorts a list in place by the bits of key(e) at and above a
// given bit, for keys that differ in those bits (cells' addresses): a radix
// sort, a few passes over the list where a comparison sort of a large
// drawing's millions of cells makes some twenty comparisons per cell, and
// in place, where sorting by the lowest digit first took scratch as large
// as the list at the moment a pass over every cell holds most.
//
// Highest digit first: each range is split by its highest differing digit,
// its entries swapped into place bucket by bucket, and each bucket split in
// turn; short ranges are sorted by insertion. Keys equal in the sorted bits
// would come out in no particular order.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace mv {

namespace radix_sort_detail {

// At or below this many entries a range is sorted by insertion.
constexpr std::size_t kShortRange = 16;
// The widest digit: 2,048 buckets, the room of a range of millions.
constexpr int kMostDigitBits = 11;

// `counts` is the scratch of every level, each level's buckets above its
// caller's: the ranges a level splits are small, and a table each would
// cost more than their entries.
template <class T, class Key>
void SortRange(std::span<T> list, Key& key, std::uint64_t mask, std::vector<std::size_t>& counts) {
  const std::size_t size = list.size();
  if (size <= kShortRange) {
    for (std::size_t i = 1; i < size; ++i) {
      T moving = std::move(list[i]);
      const std::uint64_t bits = key(moving) & mask;
      std::size_t j = i;
      for (; j > 0 && (key(list[j - 1]) & mask) > bits; --j) list[j] = std::move(list[j - 1]);
      list[j] = std::move(moving);
    }
    return;
  }
  const std::uint64_t first = key(list.front()) & mask;
  std::uint64_t differ = 0;
  for (const T& e : list) differ |= (key(e) & mask) ^ first;
  if (differ == 0) return;
  // A digit about an eighth as wide as the range is long: buckets of some
  // eight entries at the last level, and tables no longer than their range.
  const int width = static_cast<int>(std::bit_width(differ));
  const int digitBits = std::clamp(static_cast<int>(std::bit_width(size)) - 3, 1, kMostDigitBits);
  const int shift = std::max(std::countr_zero(differ), width - digitBits);
  const std::size_t buckets = std::size_t{1} << (width - shift);
  const std::uint64_t digitMask = buckets - 1;
  const auto digit = [&](const T& e) { return static_cast<std::size_t>((key(e) >> shift) & digitMask); };

  // [base, base + buckets) the next entry to place in each bucket, and
  // [base + buckets, base + 2 * buckets) each bucket's end.
  const std::size_t base = counts.size();
  counts.resize(base + 2 * buckets, 0);
  for (const T& e : list) ++counts[base + buckets + digit(e)];
  std::size_t at = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    counts[base + b] = at;
    at += counts[base + buckets + b];
    counts[base + buckets + b] = at;
  }
  // Each entry out of place goes to the next free place of its bucket, and
  // the entry there takes its turn, until one belongs where the first was.
  for (std::size_t b = 0; b < buckets; ++b) {
    while (counts[base + b] < counts[base + buckets + b]) {
      T moving = std::move(list[counts[base + b]]);
      for (std::size_t d = digit(moving); d != b; d = digit(moving)) std::swap(moving, list[counts[base + d]++]);
      list[counts[base + b]++] = std::move(moving);
    }
  }
  const std::uint64_t lower = (std::uint64_t{1} << shift) - 1;
  std::size_t start = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    const std::size_t end = counts[base + buckets + b];
    if (end - start > 1) SortRange(list.subspan(start, end - start), key, mask & lower, counts);
    start = end;
  }
  counts.resize(base);
}

}  // namespace radix_sort_detail

template <class T, class Key>
void SortByBits(std::vector<T>& list, Key key, int from = 0) {
  std::vector<std::size_t> counts;
  radix_sort_detail::SortRange(std::span<T>(list), key, ~std::uint64_t{0} << from, counts);
}

}  // namespace mv
