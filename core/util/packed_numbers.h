// PackedNumbers: a sequence of 64-bit numbers kept as the differences from
// the number before, seven bits a byte, and read back in order. Numbers that
// lie close together (addresses of one object's cells, sorted keys) take one
// to three bytes where a vector takes eight: a list of millions held while
// other large tables are made is then a fraction of their size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mv {

class PackedNumbers {
 public:
  void push_back(std::uint64_t value) {
    // Zigzag: a step back costs as few bytes as a step forward.
    const std::uint64_t step = value - m_last;
    std::uint64_t bits = (step << 1) ^ (0 - (step >> 63));
    for (; bits >= 0x80; bits >>= 7) m_bytes.push_back(static_cast<std::uint8_t>(bits | 0x80));
    m_bytes.push_back(static_cast<std::uint8_t>(bits));
    m_last = value;
    ++m_size;
  }

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  // Bytes the numbers take.
  std::size_t GetBytes() const { return m_bytes.size(); }

  // Frees the bytes too.
  void clear() {
    std::vector<std::uint8_t>().swap(m_bytes);
    m_last = 0;
    m_size = 0;
  }

  // Reads the numbers from the first; valid while the sequence is unchanged.
  class Reader {
   public:
    explicit Reader(const PackedNumbers& numbers) : m_at(numbers.m_bytes.data()) {}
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
  std::vector<std::uint8_t> m_bytes;
  std::uint64_t m_last = 0;
  std::size_t m_size = 0;
};

}  // namespace mv
