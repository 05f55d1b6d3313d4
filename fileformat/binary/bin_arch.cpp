#include "fileformat/binary/bin_arch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

#include "core/mv_object.h"
#include "core/object_stream.h"
#include "core/property_cells.h"
#include "platform/base/utf16.h"

namespace {

std::string Describe(const char* what, std::int64_t offset) {
  return std::string(what) + " at offset " + std::to_string(offset);
}

}  // namespace

CMVBinArch::~CMVBinArch() {
  if (!IsOpen()) return;
  if (std::uncaught_exceptions() > m_exceptionsAtOpen) {
    Abort();
    return;
  }
  (void)Close();
}

bool CMVBinArch::Open(mv::BufStreamPtr stream, bool loading, CMVDocument* document) {
  m_stream = std::move(stream);
  m_loading = loading;
  m_version = mv::kFormatVersionCurrent;
  m_formVersion = 0;
  m_headerWord = 0;
  m_creatorVersion = 0;
  m_revisionNotes.clear();
  m_document = document;
  m_error = false;
  m_chunks.clear();
  m_lastSibling.assign(1, -1);
  m_patches.clear();
  m_exceptionsAtOpen = std::uncaught_exceptions();
  m_length = loading ? BufStreamGetLength(m_stream.get()) : -1;
  if (loading && m_length < 0) {
    m_stream.reset();
    return false;
  }
  return true;
}

bool CMVBinArch::OpenFile(const std::string& path, int mode, CMVDocument* document, std::int32_t bufferSize) {
  if (IsOpen()) Abort();
  m_fileName = path;
  m_isMemory = false;
  m_openError.clear();
  if (mode == mv::kArchiveRead) {
    mv::BufStreamPtr stream(BufStreamOpenFile(path, "rb", bufferSize));
    return stream && Open(std::move(stream), true, document);
  }
  mv::Result<int> fd = m_target.Create(path);
  if (!fd.ok()) {
    m_openError = fd.error().message;
    return false;
  }
  mv::BufStreamPtr stream(BufStreamOpenDescriptor(fd.value(), "wb", bufferSize));
  if (!stream) {
    ::close(fd.value());
    m_target.Discard();
    m_openError = "no memory to save \"" + path + "\"";
    return false;
  }
  return Open(std::move(stream), false, document);
}

bool CMVBinArch::OpenFile(std::u16string_view path, int mode, CMVDocument* document, std::int32_t bufferSize) {
  return OpenFile(mv::Utf16ToUtf8(path), mode, document, bufferSize);
}

bool CMVBinArch::OpenMemory(const std::uint8_t* data, std::int32_t size, bool loading, CMVDocument* document) {
  if (IsOpen()) Abort();
  m_fileName.clear();
  m_isMemory = true;
  mv::BufStreamPtr stream(loading ? BufStreamOpenReadOnlyMemory(data, size) : BufStreamOpenMemory(nullptr, 0));
  return stream && Open(std::move(stream), loading, document);
}

bool CMVBinArch::GetMemoryBlock(const std::uint8_t*& data, std::int32_t& size) {
  data = nullptr;
  size = 0;
  if (!IsOpen() || !m_isMemory) return false;
  if (!m_loading) {
    ApplyPatches();
    if (BufStreamFlush(m_stream.get()) != 0) return false;
  }
  const std::int64_t length = BufStreamGetLength(m_stream.get());
  if (length <= 0) return false;
  data = BufStreamGetMemory(m_stream.get());
  size = static_cast<std::int32_t>(length);
  return data != nullptr;
}

void CMVBinArch::Abort() {
  m_stream.reset();
  m_target.Discard();
  m_chunks.clear();
  m_patches.clear();
}

mv::Status CMVBinArch::Close() {
  if (!IsOpen()) return mv::Status::Ok();
  if (m_loading || m_isMemory) {
    m_stream.reset();
    m_chunks.clear();
    return mv::Status::Ok();
  }
  std::string failure;
  if (m_error) failure = "the archive met an error while writing";
  else if (!m_chunks.empty()) failure = "a chunk was left open";
  if (failure.empty()) {
    ApplyPatches();
    if (BufStreamFlush(m_stream.get()) != 0 || BufStreamGetError(m_stream.get()) != 0) failure = "write failed";
  }
  const int writeErrno = BufStreamGetSystemError(m_stream.get());
  (void)BufStreamClose(m_stream.release());
  m_chunks.clear();
  m_patches.clear();
  if (!failure.empty()) {
    m_target.Discard();
    if (writeErrno != 0) failure += ": " + mv::SystemErrorText(writeErrno);
    return mv::Error{failure + ": " + m_fileName};
  }
  return m_target.Commit();
}

void CMVBinArch::Fail(const std::string& reason) {
  m_error = true;
  throw mv::ArchiveError(reason);
}

std::int64_t CMVBinArch::GetPosition() const { return BufStreamTell(m_stream.get()); }

void CMVBinArch::Seek(std::int64_t position) {
  assert(IsOpen() && "seek on a closed archive");
  if (position < 0 || BufStreamSeek(m_stream.get(), position, SEEK_SET) != position) {
    Fail(Describe("cannot seek", position));
  }
}

std::int64_t CMVBinArch::GetLength() {
  if (m_loading) return m_length;
  return BufStreamGetLength(m_stream.get());
}

std::int64_t CMVBinArch::ReadBound() { return m_chunks.empty() ? m_length : m_chunks.back().end; }

const std::uint8_t* CMVBinArch::PeekRaw(std::int64_t count) {
  assert(IsOpen() && m_loading && "read from an archive that is not loading");
  // Whatever ReadRaw would refuse, it refuses itself.
  const std::int64_t at = GetPosition();
  if (count <= 0 || count > INT32_MAX || count > m_length - at) return nullptr;
  if (!m_chunks.empty() && at + count > m_chunks.back().end) return nullptr;
  return BufStreamPeek(m_stream.get(), static_cast<std::int32_t>(count));
}

void CMVBinArch::ReadRaw(void* destination, std::int64_t count) {
  assert(IsOpen() && m_loading && "read from an archive that is not loading");
  if (count <= 0) return;
  // Chunk headers and counts come a few bytes at a time, nearly all from
  // the read-ahead: taken there without the stream's general read.
  if (const std::uint8_t* next = PeekRaw(count)) {
    std::memcpy(destination, next, static_cast<std::size_t>(count));
    BufStreamSkipPeeked(m_stream.get(), static_cast<std::int32_t>(count));
    return;
  }
  CheckChunkRoom(count);
  const std::int64_t at = GetPosition();
  if (count > INT32_MAX) Fail(Describe("record larger than 2 GB", at));
  if (count > m_length - at) {
    Fail("truncated" + Describe("", at) + ": need " + std::to_string(count) + " bytes, have " +
         std::to_string(std::max<std::int64_t>(m_length - at, 0)));
  }
  if (BufStreamRead(m_stream.get(), destination, static_cast<std::int32_t>(count)) != count) {
    Fail(Describe("read failed", at));
  }
}

void CMVBinArch::WriteRaw(const void* source, std::int64_t count) {
  assert(IsOpen() && !m_loading && "write to an archive that is not storing");
  if (count <= 0) return;
  if (count > INT32_MAX) Fail(Describe("record larger than 2 GB", GetPosition()));
  if (BufStreamWrite(m_stream.get(), source, static_cast<std::int32_t>(count)) != count) {
    const int number = BufStreamGetSystemError(m_stream.get());
    Fail(Describe("write failed", GetPosition()) + (number != 0 ? ": " + mv::SystemErrorText(number) : std::string()));
  }
}

void CMVBinArch::CheckChunkRoom(std::int64_t n) {
  if (m_chunks.empty()) return;
  const Chunk& chunk = m_chunks.back();
  const std::int64_t at = GetPosition();
  if (n < 0 || at + n > chunk.end) {
    Fail("read past the end of chunk " + std::to_string(chunk.tag) + Describe("", at) + ": need " +
         std::to_string(n) + " bytes, chunk ends at " + std::to_string(chunk.end));
  }
}

// ---- typed writes ----

void CMVBinArch::WriteByte(std::uint8_t value) { WriteRaw(&value, 1); }

void CMVBinArch::WriteInt16(std::int16_t value) {
  const auto v = static_cast<std::uint16_t>(value);
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  WriteRaw(bytes, 2);
}

CMVBinArch& CMVBinArch::WriteInt32(std::int32_t value) {
  WriteUInt32(static_cast<std::uint32_t>(value));
  return *this;
}

void CMVBinArch::WriteUInt32(std::uint32_t v) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                 static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  WriteRaw(bytes, 4);
}

void CMVBinArch::WriteDouble(double value) {
  const std::uint64_t v = std::bit_cast<std::uint64_t>(value);
  WriteUInt32(static_cast<std::uint32_t>(v));
  WriteUInt32(static_cast<std::uint32_t>(v >> 32));
}

void CMVBinArch::WritePoint(const MVDPoint& point) {
  WriteDouble(point.x);
  WriteDouble(point.y);
}

void CMVBinArch::WriteRect(const MVDRect& rect) {
  WriteDouble(rect.left);
  WriteDouble(rect.right);
  WriteDouble(rect.top);
  WriteDouble(rect.bottom);
}

void CMVBinArch::WriteInt32Array(std::span<const std::int32_t> values) {
  if (values.size() > static_cast<std::size_t>(INT32_MAX)) Fail("array too long to store");
  WriteInt32(static_cast<std::int32_t>(values.size()));
  for (std::int32_t v : values) WriteInt32(v);
}

void CMVBinArch::WriteBlock(std::span<const std::uint8_t> bytes) {
  WriteRaw(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void CMVBinArch::WriteGlobalBlock(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) Fail("block too long to store");
  WriteInt32(static_cast<std::int32_t>(bytes.size()));
  WriteBlock(bytes);
}

void CMVBinArch::WriteString(std::u16string_view text) {
  if (text.size() > static_cast<std::size_t>(INT32_MAX / 2)) Fail("string too long to store");
  mv::LeWriter out;
  mv::ObjectStream ar(out, m_version);
  ar.WriteString(text);
  WriteBlock(out.Data());
}

// ---- typed reads ----

std::uint8_t CMVBinArch::ReadByte() {
  std::uint8_t value = 0;
  ReadRaw(&value, 1);
  return value;
}

std::int16_t CMVBinArch::ReadInt16() {
  std::uint8_t b[2];
  ReadRaw(b, 2);
  return static_cast<std::int16_t>(b[0] | (b[1] << 8));
}

std::int32_t CMVBinArch::ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }

std::uint32_t CMVBinArch::ReadUInt32() {
  std::uint8_t b[4];
  ReadRaw(b, 4);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint32_t CMVBinArch::ReadReversedInt32() {
  std::uint8_t b[4];
  ReadRaw(b, 4);
  return (static_cast<std::uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

double CMVBinArch::ReadDouble() {
  std::uint8_t b[8];
  ReadRaw(b, 8);
  mv::LeReader in(b);
  return in.F64();
}

MVDPoint CMVBinArch::ReadPoint() {
  MVDPoint p;
  p.x = ReadDouble();
  p.y = ReadDouble();
  return p;
}

MVDRect CMVBinArch::ReadRect() {
  MVDRect r;
  r.left = ReadDouble();
  r.right = ReadDouble();
  r.top = ReadDouble();
  r.bottom = ReadDouble();
  return r;
}

std::vector<std::int32_t> CMVBinArch::ReadInt32Array() {
  const std::int64_t at = GetPosition();
  const std::int32_t count = ReadInt32();
  if (count < 0) Fail(Describe("negative array count", at));
  // Check the room before allocating, so a hostile count cannot.
  if (std::int64_t{count} * 4 > ReadBound() - GetPosition()) Fail(Describe("array past the end of the data", at));
  std::vector<std::int32_t> values(static_cast<std::size_t>(count));
  for (std::int32_t& v : values) v = ReadInt32();
  return values;
}

void CMVBinArch::ReadBlock(void* destination, std::int32_t count) {
  if (count < 0) Fail(Describe("negative block length", GetPosition()));
  ReadRaw(destination, count);
}

std::vector<std::uint8_t> CMVBinArch::ReadGlobalBlock() {
  const std::int64_t at = GetPosition();
  const std::int32_t count = ReadInt32();
  if (count < 0) Fail(Describe("negative block length", at));
  if (count > ReadBound() - GetPosition()) Fail(Describe("block past the end of the data", at));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  ReadRaw(bytes.data(), count);
  return bytes;
}

std::vector<std::uint8_t> CMVBinArch::ReadStringRecord() {
  const std::int64_t at = GetPosition();
  const std::int32_t length = ReadInt32();
  if (length < 0) Fail(Describe("negative string length", at));
  if (length > ReadBound() - GetPosition()) Fail(Describe("string past the end of the data", at));
  std::vector<std::uint8_t> record(4 + static_cast<std::size_t>(length));
  mv::LeWriter prefix;
  prefix.I32(length);
  std::copy(prefix.Data().begin(), prefix.Data().end(), record.begin());
  ReadRaw(record.data() + 4, length);
  return record;
}

void CMVBinArch::ReadString(std::u16string& text) {
  const std::int64_t at = GetPosition();
  const std::vector<std::uint8_t> record = ReadStringRecord();
  mv::LeReader in(record);
  mv::ObjectStream ar(in, m_version);
  text = ar.ReadString();
  if (const mv::Status status = ar.Check(); !status.ok()) Fail(status.error().message + Describe(" in the string", at));
}

std::u16string CMVBinArch::ReadString() {
  std::u16string text;
  ReadString(text);
  return text;
}

// ---- objects ----

void CMVBinArch::WriteObject(CMVObject& object) {
  // As in reading, one buffer serves object after object.
  mv::LeWriter out(std::move(m_objectBytes));
  mv::ObjectStream ar(out, GetFormVersion());
  ar.SetEarlierGeneration(m_version <= mv::kFormatVersionNarrowStrings);
  ar.SetFormulaWatch(m_formulaWatch);
  if (const mv::Status status = object.Serialize(ar); !status.ok()) Fail(status.error().message);
  WriteBlock(out.Data());
  if (out.Data().capacity() <= kKeptObjectBuffer) m_objectBytes = out.Take();
}

namespace {

// The record of an object that does not lie whole in the read-ahead, read
// from the stream as the object takes it: a page's record is the rest of
// its chunk, all its objects, of which the page itself reads a few hundred
// bytes. Each pull reads at least as much again as was read before, so a
// record read whole takes a few reads.
class PulledRecord final : public mv::LeReader::Source {
 public:
  PulledRecord(BufStream* stream, std::uint8_t* block, std::size_t size)
      : m_stream(stream), m_block(block), m_size(size) {}

  std::size_t Pull(std::size_t need) override {
    if (m_failed || need > m_size) return m_valid;
    constexpr std::size_t kFirstPiece = 64 * 1024;
    const std::size_t end = std::min(m_size, std::max({need, 2 * m_valid, kFirstPiece}));
    const auto count = static_cast<std::int32_t>(end - m_valid);
    if (BufStreamRead(m_stream, m_block + m_valid, count) != count) {
      m_failed = true;
      return m_valid;
    }
    m_valid = end;
    return m_valid;
  }
  bool Failed() const { return m_failed; }
  std::size_t Valid() const { return m_valid; }

 private:
  BufStream* m_stream;
  std::uint8_t* m_block;
  std::size_t m_size;
  std::size_t m_valid = 0;
  bool m_failed = false;
};

}  // namespace

void CMVBinArch::ReadObject(CMVObject& object) {
  const std::int64_t at = GetPosition();
  const std::int64_t available = ReadBound() - at;
  if (available > INT32_MAX) Fail(Describe("record larger than 2 GB", at));
  const std::size_t size = static_cast<std::size_t>(std::max<std::int64_t>(available, 0));
  // Most records lie whole in the read-ahead: read there, sparing a copy of
  // every object's bytes. The object reads only its record, so the stream
  // stands still until the seek past it.
  const std::uint8_t* data = PeekRaw(static_cast<std::int64_t>(size));
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t room = 0;
  std::optional<PulledRecord> pulled;
  if (data == nullptr && size > 0) {
    bytes = std::move(m_readBytes);
    room = std::exchange(m_readRoom, 0);
    if (room < size) {
      // Not touched beyond what is pulled: a large block costs no memory
      // for the bytes the object leaves unread.
      room = std::max(size, room * 2);
      bytes = std::make_unique_for_overwrite<std::uint8_t[]>(room);
    }
    data = bytes.get();
    pulled.emplace(m_stream.get(), bytes.get(), size);
  }
  const std::span<const std::uint8_t> record(data, size);
  mv::LeReader in = pulled ? mv::LeReader(record, 0, *pulled) : mv::LeReader(record);
  mv::ObjectStream ar(in, GetFormVersion());
  ar.SetEarlierGeneration(m_version <= mv::kFormatVersionNarrowStrings);
  ar.SetFormulaWatch(m_formulaWatch);
  ar.SetWarnings(&m_warnings);
  const mv::Status status = object.Serialize(ar);
  if (pulled && pulled->Failed()) Fail(Describe("read failed", at + static_cast<std::int64_t>(pulled->Valid())));
  if (!status.ok()) Fail(status.error().message + Describe(" in the object", at));
  Seek(at + static_cast<std::int64_t>(in.Offset()));
  if (bytes != nullptr && room <= kKeptObjectBuffer) {
    m_readBytes = std::move(bytes);
    m_readRoom = room;
  }
}

void CMVBinArch::ReadRefString(CMVRefStringProp& property) {
  const std::int64_t at = GetPosition();
  const std::vector<std::uint8_t> record = ReadStringRecord();
  mv::LeReader in(record);
  mv::ObjectStream ar(in, m_version);
  if (const mv::Status status = property.Serialize(ar); !status.ok()) {
    Fail(status.error().message + Describe(" in the string", at));
  }
}
