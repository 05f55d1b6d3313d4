// ChunkedTable: records numbered from 0 in fixed blocks, with a list of
// freed numbers to hand out again. Growing never moves a record nor copies
// the table, as a vector's doubling would: the dependency graph fills such
// tables with hundreds of thousands of records while a file is read, and
// each doubling touched twice the memory it kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace mv {

template <class T>
class ChunkedTable {
  static_assert(std::is_trivially_copyable_v<T>, "records are plain values");

 public:
  using Id = std::uint32_t;

  T& operator[](Id id) { return m_chunks[id >> kShift][id & kMask]; }
  const T& operator[](Id id) const { return m_chunks[id >> kShift][id & kMask]; }

  // A record holding `value`: a freed number when there is one.
  Id Add(const T& value) {
    Id id;
    if (!m_free.empty()) {
      id = m_free.back();
      m_free.pop_back();
    } else {
      if ((m_end >> kShift) == m_chunks.size()) AddChunk();
      id = m_end++;
    }
    (*this)[id] = value;
    return id;
  }
  // The number may be handed out again; the record keeps its bytes until then.
  void Free(Id id) { m_free.push_back(id); }
  // Records in use.
  std::size_t size() const { return m_end - m_free.size(); }

 private:
  // Blocks of a few tens of kilobytes: a large drawing's graph takes a few
  // hundred of them, where blocks of a few hundred records made each read
  // of one ask the allocator thousands of times for room of a size that
  // makes it sort and merge every small block freed since.
  static constexpr unsigned kShift = 11;
  static constexpr std::size_t kChunk = std::size_t{1} << kShift;
  static constexpr Id kMask = kChunk - 1;

  // Out of line: once in kChunk additions, and the callers that add in
  // line keep their registers for themselves.
  [[gnu::noinline]] void AddChunk() {
    // Not zeroed: a record is written as its number is handed out.
    m_chunks.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
  }

  std::vector<std::unique_ptr<T[]>> m_chunks;
  std::vector<Id> m_free;
  Id m_end = 0;  // numbers below it were handed out
};

}  // namespace mv
