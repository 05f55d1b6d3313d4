// Element names of one parse, each kept once: a name comes back at one
// address for as long as the pool lives, as the library's dictionary hands
// them out, so that readers may look names up by address.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

class CXmlNamePool {
 public:
  // The pool's terminated copy of `name`, made at the first request.
  // `readable` bytes from name.data() may be read (at least name.size()):
  // names, mostly shorter than a word, are hashed and compared a word at a
  // time where the bytes after them allow it.
  const char* Intern(std::string_view name, std::size_t readable);
  // A word kept with a pooled name for the pool's user, zero at first: a
  // reader keeps there what it found for the name, and meets it again at
  // the name's next use without a lookup of its own.
  static std::uint64_t& Note(const char* pooled) {
    return *reinterpret_cast<std::uint64_t*>(const_cast<char*>(pooled) - kWord);
  }
  // Whether the `length` bytes at `bytes`, of which `readable` may be read,
  // are those of `pooled`, a copy this pool made of a name that long.
  static bool Spells(const char* pooled, std::size_t length, const char* bytes, std::size_t readable) {
    // A pooled copy holds whole words, zeros after the name.
    if (length <= kWord && readable >= kWord) return Head(bytes, length, readable) == Head(pooled, length, kWord);
    return SameFrom(pooled, bytes, length, readable, 0);
  }

 private:
  static constexpr std::size_t kWord = sizeof(std::uint64_t);
  // The `n` bytes at `p` (n <= 8) as one word, zeros past them, in the
  // order memory holds them; one load when `readable` allows it.
  static std::uint64_t Head(const char* p, std::size_t n, std::size_t readable) {
    std::uint64_t word = 0;
    if (readable < kWord) {
      std::memcpy(&word, p, n);
      return word;
    }
    word = Word(p);
    return n >= kWord ? word : word & Keep(n);
  }
  static std::uint64_t Word(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, kWord);
    return word;
  }
  // The mask of a word's first `n` bytes in memory (0 < n < 8).
  static std::uint64_t Keep(std::size_t n) {
    const std::uint64_t keep = (std::uint64_t{1} << (8 * n)) - 1;
    return std::endian::native == std::endian::little ? keep : ~(~std::uint64_t{0} >> (8 * n));
  }

  // Whether bytes [from, length) at `bytes` (`readable` of them may be
  // read) are those of `pooled`, compared a word at a time where whole
  // words may be read: names are short, and a call to memcmp cost more than
  // the whole comparison.
  static bool SameFrom(const char* pooled, const char* bytes, std::size_t length, std::size_t readable,
                       std::size_t from) {
    if (from >= length) return true;
    if (readable < (length + kWord - 1) / kWord * kWord)
      return std::memcmp(pooled + from, bytes + from, length - from) == 0;
    std::size_t at = from;
    for (; at + kWord <= length; at += kWord)
      if (Word(bytes + at) != Word(pooled + at)) return false;
    // A pooled copy holds whole words, zeros after the name.
    return at == length || (Word(bytes + at) & Keep(length - at)) == Word(pooled + at);
  }

  struct Slot {
    const char* name = nullptr;  // null for a free slot
    std::uint64_t head = 0;      // Head of the name's first bytes
    std::uint32_t length = 0;
    std::uint32_t hash = 0;
  };
  // Intern's first request of a name, put in the free slot `free`; kept
  // apart so that the lookup of a pooled name runs without its frame.
  [[gnu::noinline]] const char* Add(std::string_view name, std::uint64_t head, std::uint32_t hash, std::size_t free);
  void Grow();

  std::vector<Slot> m_slots = std::vector<Slot>(64);  // a power of two long, at most half full
  std::size_t m_used = 0;
  // The copies the slots point to: each the note's word, then the name
  // padded with zeros to whole words.
  std::vector<std::unique_ptr<std::uint64_t[]>> m_names;
};
