// Little-endian readers and writers for every stored format. Reading treats
// bytes as hostile: each read is bounds-checked, the first failure sticks and
// records the offset, and later reads return zero.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/result.h"

namespace mv {

// The little-endian value at `p`: for a reader decoding a record of fixed
// fields it checked room for once (LeReader::Peek).
inline std::uint16_t LoadLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t LoadLe32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
inline std::uint64_t LoadLe64(const std::uint8_t* p) { return LoadLe32(p) | std::uint64_t{LoadLe32(p + 4)} << 32; }

class LeReader {
 public:
  // Where a reader over a record still coming in gets the rest of its bytes
  // as reads reach them: a record may be far larger than what its reader
  // takes of it, and copying it whole first costs its size in memory.
  class Source {
   public:
    // Fills in at least the record's bytes up to offset `need` (past the
    // valid ones, no further than its size) in the reader's block, in
    // place, and answers the end of the valid bytes: less than `need` when
    // the bytes cannot be had.
    virtual std::size_t Pull(std::size_t need) = 0;

   protected:
    ~Source() = default;
  };

  explicit LeReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes), m_valid(bytes.size()) {}
  // Over a record of `bytes`, of which only the first `valid` hold it yet:
  // `source` fills in the rest of the block as reads and seeks need it.
  // Spans handed out stay valid (the block does not move).
  LeReader(std::span<const std::uint8_t> bytes, std::size_t valid, Source& source)
      : m_bytes(bytes), m_valid(valid), m_source(&source) {}

  // The common reads are inline: a document body is millions of them.
  std::uint8_t U8() {
    const std::uint8_t* p = Take(1);
    return p ? p[0] : 0;
  }
  std::uint16_t U16();
  std::uint32_t U32() {
    const std::uint8_t* p = Take(4);
    return p ? LoadLe32(p) : 0;
  }
  // One check for the eight bytes where they are at hand; otherwise half by
  // half, which fails where the second half is cut short, as it always did.
  std::uint64_t U64() {
    if (const std::uint8_t* p = Peek(8)) {
      m_offset += 8;
      return LoadLe64(p);
    }
    const std::uint64_t low = U32();
    const std::uint64_t high = U32();
    return m_ok ? (low | high << 32) : 0;
  }
  std::int8_t I8() { return static_cast<std::int8_t>(U8()); }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
  float F32() { return std::bit_cast<float>(U32()); }
  double F64() { return std::bit_cast<double>(U64()); }
  // A run of count bytes; empty (and failed) when fewer remain.
  std::span<const std::uint8_t> Bytes(std::size_t count);
  // count UTF-16 code units; empty (and failed) when fewer remain.
  std::u16string Utf16(std::size_t count);
  void Skip(std::size_t count) { (void)Take(count); }
  // The next `count` bytes in place when they can be read now; null, with
  // nothing read or recorded, otherwise (Skip them once decoded).
  const std::uint8_t* Peek(std::size_t count) const {
    return m_ok && count <= m_valid - m_offset ? m_bytes.data() + m_offset : nullptr;
  }
  // Moves to an absolute offset; past the end fails.
  void Seek(std::size_t offset);

  // True when count more bytes can be read. Takes 64 bits so that callers
  // can pass count x size products without overflowing first.
  bool Has(std::uint64_t count) const { return m_ok && count <= Remaining(); }
  std::size_t Offset() const { return m_offset; }
  std::size_t Remaining() const { return m_bytes.size() - m_offset; }
  std::size_t Size() const { return m_bytes.size(); }
  bool AtEnd() const { return m_offset == m_bytes.size(); }

  bool Ok() const { return m_ok; }
  // Marks the stream failed with a reason (kept only for the first failure);
  // returns the error so a reader can write `return in.Fail("...")`.
  Error Fail(std::string_view reason);
  // The first failure, e.g. "truncated at offset 2: need 4 bytes, have 1".
  Error GetError() const { return Error{m_error}; }

 private:
  const std::uint8_t* Take(std::size_t count) {
    if (!m_ok || count > m_valid - m_offset) return TakeFailed(count);
    const std::uint8_t* p = m_bytes.data() + m_offset;
    m_offset += count;
    return p;
  }
  // A Take past the valid bytes: pulls more from the source when the record
  // holds them, otherwise records the truncation and answers null.
  const std::uint8_t* TakeFailed(std::size_t count);
  // Whether the bytes up to `end` (within the record) are valid, pulled
  // when they were not; a failed pull fails the reader.
  bool Pulled(std::size_t end);

  std::span<const std::uint8_t> m_bytes;
  std::size_t m_offset = 0;
  std::size_t m_valid;  // bytes of m_bytes that hold the record so far
  Source* m_source = nullptr;
  bool m_ok = true;
  std::string m_error;
};

// Stores `v` little-endian at `p`: for a writer filling room it took whole
// (LeWriter::Extend).
inline void StoreLe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void StoreLe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void StoreLe64(std::uint8_t* p, std::uint64_t v) {
  StoreLe32(p, static_cast<std::uint32_t>(v));
  StoreLe32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

class LeWriter {
 public:
  LeWriter() = default;
  // Writes into `room`, emptied first: a caller writing many records one
  // after another keeps one block instead of growing a new one each time.
  explicit LeWriter(std::vector<std::uint8_t> room) : m_bytes(std::move(room)) { m_bytes.clear(); }

  // The common writes are inline and store into room made ready before: a
  // document body is millions of them, which as vector insertions cost
  // several times the store.
  void U8(std::uint8_t v) { *Room(1) = v; }
  void U16(std::uint16_t v) { StoreLe16(Room(2), v); }
  void U32(std::uint32_t v) { StoreLe32(Room(4), v); }
  void U64(std::uint64_t v) { StoreLe64(Room(8), v); }
  void I8(std::int8_t v) { U8(static_cast<std::uint8_t>(v)); }
  void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void I64(std::int64_t v) { U64(static_cast<std::uint64_t>(v)); }
  void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
  void F64(double v) { U64(std::bit_cast<std::uint64_t>(v)); }
  void Bytes(std::span<const std::uint8_t> bytes);
  void Utf16(std::u16string_view text);
  // `count` bytes at the end, for the caller to fill whole (StoreLe16 and
  // the like): a record of a few fields takes one check for room, not one
  // per field.
  std::uint8_t* Extend(std::size_t count) { return Room(count); }
  // Overwrites 4 bytes at an earlier offset: for sizes known only afterwards.
  void PatchU32(std::size_t offset, std::uint32_t v);

  std::size_t Size() const { return m_size; }
  // The bytes written; room made ready past them is given up first.
  const std::vector<std::uint8_t>& Data() const {
    m_bytes.resize(m_size);
    return m_bytes;
  }
  std::vector<std::uint8_t> Take();

 private:
  // `count` bytes at the end, made ready when the room left is short.
  std::uint8_t* Room(std::size_t count) {
    if (m_bytes.size() - m_size < count) Grow(count);
    std::uint8_t* p = m_bytes.data() + m_size;
    m_size += count;
    return p;
  }
  void Grow(std::size_t count);

  // The bytes written are the first m_size; the rest is room made ready
  // (zeroed, as vector sizes it), given up by Data and Take.
  mutable std::vector<std::uint8_t> m_bytes;
  std::size_t m_size = 0;
};

// Whole-file helpers. Paths are UTF-8.
Result<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path);
// Writes to a temporary file beside the target, flushes it to disk and
// renames it over the target, so a crash leaves either the old or the new
// file, never a half-written one.
Status WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace mv
