#include "fileformat/xml/sx_streams.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

CSXFile::CSXFile(const std::string& path, int flags) { Open(path, flags); }

CSXFile::~CSXFile() { Close(); }

bool CSXFile::Open(const std::string& path, int flags) {
  Close();
  m_failure.clear();
  const bool read = (flags & kRead) != 0;
  const bool write = (flags & kWrite) != 0;
  if (read == write || path.empty()) return false;
  m_text = (flags & kBinary) == 0;
  if (read) {
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file) return false;
    m_path = path;
    return true;
  }
  struct stat target {};
  const bool exists = ::stat(path.c_str(), &target) == 0;
  if (!exists && (flags & kCreate) == 0) return false;
  mv::Result<int> fd = m_target.Create(path);
  if (!fd.ok()) {
    m_failure = fd.error().message;
    return false;
  }
  m_file = ::fdopen(fd.value(), "wb");
  if (!m_file) {
    m_failure = "cannot save \"" + path + "\": " + mv::SystemErrorText(errno);
    ::close(fd.value());
    m_target.Discard();
    return false;
  }
  m_path = path;
  m_writing = true;
  m_writeFailed = false;
  return true;
}

std::uint64_t CSXFile::GetLength() const {
  if (!m_file) return 0;
  struct stat info {};
  if (::fstat(::fileno(m_file), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

std::size_t CSXFile::Read(void* buffer, std::size_t count) {
  if (!m_file || m_writing || !buffer) return 0;
  if (!m_text) return std::fread(buffer, 1, count, m_file);
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    int c = std::getc(m_file);
    if (c == EOF) break;
    if (c == '\r') {
      const int next = std::getc(m_file);
      if (next == '\n')
        c = '\n';
      else if (next != EOF)
        std::ungetc(next, m_file);
    }
    out[done++] = static_cast<char>(c);
  }
  return done;
}

bool CSXFile::Rewind() { return m_file && !m_writing && std::fseek(m_file, 0, SEEK_SET) == 0; }

bool CSXFile::Write(const void* buffer, std::size_t count) {
  if (!m_file || !m_writing || m_writeFailed) return false;
  if (count == 0) return true;
  if (!buffer) return false;
  bool ok = true;
  if (!m_text) {
    ok = std::fwrite(buffer, 1, count, m_file) == count;
  } else {
    const auto* in = static_cast<const char*>(buffer);
    const char* end = in + count;
    while (ok && in < end) {
      const char* lf = static_cast<const char*>(std::memchr(in, '\n', static_cast<std::size_t>(end - in)));
      const char* stop = lf ? lf : end;
      const auto run = static_cast<std::size_t>(stop - in);
      ok = std::fwrite(in, 1, run, m_file) == run;
      if (ok && lf) ok = std::fwrite("\r\n", 1, 2, m_file) == 2;
      in = lf ? lf + 1 : end;
    }
  }
  if (!ok) {
    m_writeFailed = true;
    m_failure = "cannot write \"" + m_path + "\": " + mv::SystemErrorText(errno);
  }
  return ok;
}

bool CSXFile::IsEOF() const {
  if (!m_file || m_writing) return true;
  const int c = std::getc(m_file);
  if (c == EOF) return true;
  std::ungetc(c, m_file);
  return false;
}

bool CSXFile::Close() {
  if (!m_file) return false;
  if (!m_writing) {
    std::fclose(m_file);
    m_file = nullptr;
    return true;
  }
  bool ok = !m_writeFailed;
  if (ok && (std::fflush(m_file) != 0 || std::ferror(m_file) != 0)) {
    ok = false;
    m_failure = "cannot write \"" + m_path + "\": " + mv::SystemErrorText(errno);
  }
  if (std::fclose(m_file) != 0 && ok) {
    ok = false;
    m_failure = "cannot write \"" + m_path + "\": " + mv::SystemErrorText(errno);
  }
  m_file = nullptr;
  m_writing = false;
  if (!ok) {
    m_target.Discard();
    return false;
  }
  if (mv::Status committed = m_target.Commit(); !committed.ok()) {
    m_failure = committed.error().message;
    return false;
  }
  return true;
}

void CSXFile::Discard() {
  if (m_writing) m_writeFailed = true;
  Close();
}

CSXMemoryFile::CSXMemoryFile(const void* data, std::size_t size)
    : m_data(static_cast<const std::uint8_t*>(data)), m_size(data ? size : 0), m_reading(true) {}

CSXMemoryFile::CSXMemoryFile(std::size_t initialCapacity) { m_buffer.reserve(initialCapacity); }

std::size_t CSXMemoryFile::Read(void* buffer, std::size_t count) {
  if (!m_reading || !buffer) return 0;
  const std::size_t n = std::min(count, m_size - m_position);
  if (n) std::memcpy(buffer, m_data + m_position, n);
  m_position += n;
  return n;
}

bool CSXMemoryFile::Rewind() {
  m_position = 0;
  return m_reading;
}

bool CSXMemoryFile::Write(const void* buffer, std::size_t count) {
  if (m_reading) return false;
  if (count == 0) return true;
  if (!buffer) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  m_buffer.insert(m_buffer.end(), bytes, bytes + count);
  return true;
}

CSXMappedFile::CSXMappedFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0) {
    m_size = static_cast<std::size_t>(info.st_size);
    if (m_size == 0) {
      m_open = true;
    } else {
      void* data = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (data != MAP_FAILED) {
        m_data = data;
        m_open = true;
      }
    }
  }
  ::close(fd);
  if (!m_open) m_size = 0;
}

CSXMappedFile::~CSXMappedFile() {
  if (m_data != nullptr) ::munmap(m_data, m_size);
}
