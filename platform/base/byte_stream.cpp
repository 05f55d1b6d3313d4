#include "platform/base/byte_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/base/replacing_file.h"

namespace mv {

bool LeReader::Pulled(std::size_t end) {
  if (end <= m_valid) return true;
  m_valid = std::max(m_valid, m_source->Pull(end));
  if (end <= m_valid) return true;
  Fail("bytes up to offset " + std::to_string(end) + " could not be read");
  return false;
}

const std::uint8_t* LeReader::TakeFailed(std::size_t count) {
  if (!m_ok) return nullptr;
  if (m_source != nullptr && count <= Remaining()) {
    if (!Pulled(m_offset + count)) return nullptr;
    const std::uint8_t* p = m_bytes.data() + m_offset;
    m_offset += count;
    return p;
  }
  Fail("truncated at offset " + std::to_string(m_offset) + ": need " + std::to_string(count) + " bytes, have " +
       std::to_string(Remaining()));
  return nullptr;
}

Error LeReader::Fail(std::string_view reason) {
  if (m_ok) {
    m_ok = false;
    m_error = std::string(reason);
  }
  return Error{m_error};
}

std::uint16_t LeReader::U16() {
  const std::uint8_t* p = Take(2);
  return p ? static_cast<std::uint16_t>(p[0] | p[1] << 8) : 0;
}

std::span<const std::uint8_t> LeReader::Bytes(std::size_t count) {
  const std::uint8_t* p = Take(count);
  return p ? std::span<const std::uint8_t>(p, count) : std::span<const std::uint8_t>();
}

std::u16string LeReader::Utf16(std::size_t count) {
  if (count > Remaining() / 2) {
    Take(Remaining() + 1);  // records the truncation
    return {};
  }
  std::u16string text(count, u'\0');
  for (char16_t& c : text) c = U16();
  return text;
}

void LeReader::Seek(std::size_t offset) {
  if (!m_ok) return;
  if (offset > m_bytes.size()) {
    Fail("seek to offset " + std::to_string(offset) + " past end " + std::to_string(m_bytes.size()));
    return;
  }
  // Reads check only against the valid bytes, which must reach the offset.
  if (m_source != nullptr && !Pulled(offset)) return;
  m_offset = offset;
}

void LeWriter::Grow(std::size_t count) {
  // Room is made ready in steps that double what was written, within the
  // block's capacity while it holds them: vector zeroes what it sizes, and
  // a large block kept for reuse would be zeroed whole for a small record.
  // A small kept block is made ready whole: it serves records of a size,
  // one after another (an archive's objects), each of which took a step or
  // four to fill it.
  constexpr std::size_t kWholeRoom = 16 * 1024;
  const std::size_t need = m_size + count;
  std::size_t size = std::max({need, 2 * m_size, std::size_t{256}});
  m_bytes.resize(m_size);
  if (need <= m_bytes.capacity()) {
    size = m_bytes.capacity() <= kWholeRoom ? m_bytes.capacity() : std::min(size, m_bytes.capacity());
  } else {
    m_bytes.reserve(std::max(size, 2 * m_bytes.capacity()));
  }
  m_bytes.resize(size);
}

void LeWriter::Bytes(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
}

void LeWriter::Utf16(std::u16string_view text) {
  for (char16_t c : text) U16(c);
}

void LeWriter::PatchU32(std::size_t offset, std::uint32_t v) {
  if (offset > m_size || m_size - offset < 4) throw std::out_of_range("LeWriter::PatchU32 past the bytes written");
  for (int i = 0; i < 4; ++i) m_bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::vector<std::uint8_t> LeWriter::Take() {
  m_bytes.resize(m_size);
  std::vector<std::uint8_t> bytes = std::move(m_bytes);
  m_bytes.clear();
  m_size = 0;
  return bytes;
}

namespace {

Error SystemError(const std::string& what, const std::string& path) {
  return Error{what + " '" + path + "': " + std::strerror(errno)};
}

// Writes all bytes, retrying short writes and interrupted calls.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

Result<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SystemError("cannot open", path);
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      Error error = SystemError("cannot read", path);
      ::close(fd);
      return error;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return bytes;
}

Status WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes) {
  ReplacingFile file;
  Result<int> fd = file.Create(path);
  if (!fd.ok()) return fd.error();
  if (!WriteAll(fd.value(), bytes)) {
    Error error{"cannot write \"" + path + "\": " + SystemErrorText(errno)};
    ::close(fd.value());
    return error;
  }
  if (::close(fd.value()) != 0) return Error{"cannot write \"" + path + "\": " + SystemErrorText(errno)};
  return file.Commit();
}

}  // namespace mv
