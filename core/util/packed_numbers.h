// PackedNumbers: a sequence of 64-bit numbers kept as the differences from
// the number before, seven bits a byte, and read back in order. Numbers that
// lie close together (addresses of one object's cells, sorted keys) take one
// to three bytes where a vector takes eight: a list of millions held while
// other large tables are made is then a fraction of their size.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace mv {

class PackedNumbers {
 public:
  void push_back(std::uint64_t value) {
    if (m_room - m_used < kMostBytes) Grow(std::max(m_used + kMostBytes, m_room * 2));
    m_used = static_cast<std::size_t>(Write(m_bytes.get() + m_used, StepBits(m_last, value)) - m_bytes.get());
    m_last = value;
    ++m_size;
  }

  // The sequence of number(item) for every item of `items`, its room taken
  // once: grown by doubling, a sequence of megabytes held its old bytes and
  // its new at once.
  template <class Items, class Number>
  void Assign(const Items& items, Number number) {
    clear();
    std::size_t bytes = 0;
    std::uint64_t last = 0;
    for (const auto& item : items) {
      const std::uint64_t value = number(item);
      bytes += (static_cast<std::size_t>(std::bit_width(StepBits(last, value) | 1)) + 6) / 7;
      last = value;
    }
    Grow(bytes);
    std::uint8_t* at = m_bytes.get();
    for (const auto& item : items) {
      const std::uint64_t value = number(item);
      at = Write(at, StepBits(m_last, value));
      m_last = value;
      ++m_size;
    }
    m_used = bytes;
  }

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  // Bytes the numbers take.
  std::size_t GetBytes() const { return m_used; }

  // Frees the bytes too.
  void clear() {
    m_bytes.reset();
    m_room = m_used = m_size = 0;
    m_last = 0;
  }

  // Reads the numbers from the first; valid while the sequence is unchanged.
  class Reader {
   public:
    explicit Reader(const PackedNumbers& numbers) : m_at(numbers.m_bytes.get()) {}
    // The next number: there must be one.
    std::uint64_t Next() {
      std::uint64_t bits = 0;
      for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = *m_at++;
        bits |= std::uint64_t{byte & 0x7Fu} << shift;
        if (byte < 0x80) break;
      }
      m_last += (bits >> 1) ^ (0 - (bits & 1));
      return m_last;
    }

   private:
    const std::uint8_t* m_at;
    std::uint64_t m_last = 0;
  };

 private:
  static constexpr std::size_t kMostBytes = 10;  // of one number

  // Zigzag: a step back costs as few bytes as a step forward.
  static std::uint64_t StepBits(std::uint64_t last, std::uint64_t value) {
    const std::uint64_t step = value - last;
    return (step << 1) ^ (0 - (step >> 63));
  }
  static std::uint8_t* Write(std::uint8_t* at, std::uint64_t bits) {
    for (; bits >= 0x80; bits >>= 7) *at++ = static_cast<std::uint8_t>(bits | 0x80);
    *at++ = static_cast<std::uint8_t>(bits);
    return at;
  }
  void Grow(std::size_t room) {
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(room);
    if (m_used > 0) std::memcpy(bytes.get(), m_bytes.get(), m_used);
    m_bytes = std::move(bytes);
    m_room = room;
  }

  std::unique_ptr<std::uint8_t[]> m_bytes;  // m_room bytes, m_used of them written
  std::size_t m_room = 0;
  std::size_t m_used = 0;
  std::uint64_t m_last = 0;
  std::size_t m_size = 0;
};

}  // namespace mv
