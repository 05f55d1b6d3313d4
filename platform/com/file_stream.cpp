// Streams over files. A new file is written under a temporary name beside
// the target and renamed over it when committed, so that the target is
// either the old file or the complete new one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "platform/com/com_internal.h"
#include "platform/base/utf16.h"

namespace mv {
namespace com {

HRESULT OpenErrorCode(int error) {
  switch (error) {
    case ENOENT: return STG_E_FILENOTFOUND;
    case ENOTDIR: return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return STG_E_ACCESSDENIED;
    case ENOSPC: return STG_E_MEDIUMFULL;
    case ENOMEM: return STG_E_INSUFFICIENTMEMORY;
    default: return STG_E_UNKNOWN;
  }
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

namespace {

// Read without umask(), which would change the mask for other threads.
mode_t CurrentUmask() {
  mode_t mask = 022;
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      unsigned value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(status);
  }
  return mask;
}

}  // namespace

HRESULT CreateTemporaryBeside(const std::string& target, int* fd, std::string* temporary) {
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return Fail(STG_E_ACCESSDENIED, "cannot create " + target + ": it is a folder");
  std::string name = target + ".XXXXXX";
  const int created = ::mkstemp(name.data());
  if (created < 0) return Fail(OpenErrorCode(errno), "cannot create " + target + ": " + std::strerror(errno));
  // mkstemp makes the file private; give it the mode a plain new file gets.
  ::fchmod(created, 0666 & ~CurrentUmask());
  ::fcntl(created, F_SETFD, FD_CLOEXEC);
  *fd = created;
  *temporary = std::move(name);
  return NOERROR;
}

FILETIME UnixToFileTime(const struct timespec& time) {
  // 100 ns ticks between 1601-01-01 and 1970-01-01.
  constexpr std::int64_t kEpochOffset = 116444736000000000;
  const std::int64_t ticks = kEpochOffset + static_cast<std::int64_t>(time.tv_sec) * 10000000 + time.tv_nsec / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32)};
}

namespace {

class FileStream final : public RefCounted<IStream> {
 public:
  FileStream(int fd, DWORD mode, std::string path, std::string temporary)
      : m_fd(fd), m_mode(mode), m_path(std::move(path)), m_temporary(std::move(temporary)) {}
  ~FileStream() override {
    if (!m_temporary.empty() && FAILED(Commit(STGC_DEFAULT)))
      std::fprintf(stderr, "%s\n", LastComError().c_str());
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
    ::close(m_fd);
  }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    return AnswerQuery(iid, object, {IID_ISequentialStream, IID_IStream});
  }

  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    if (read) *read = 0;
    if (!buffer && count) return STG_E_INVALIDPOINTER;
    ULONG total = 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (total < count) {
      const ssize_t n = ::pread(m_fd, out + total, count - total, static_cast<off_t>(m_position + total));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Fail(STG_E_READFAULT, "cannot read " + m_path + ": " + std::strerror(errno));
      if (n == 0) break;
      total += static_cast<ULONG>(n);
    }
    m_position += total;
    if (read) *read = total;
    return NOERROR;
  }

  HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
    if (written) *written = 0;
    if ((m_mode & STGM_ACCESS_MASK) == STGM_READ) return STG_E_ACCESSDENIED;
    if (count == 0) return NOERROR;
    if (!buffer) return STG_E_INVALIDPOINTER;
    if (m_position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) - count) return STG_E_MEDIUMFULL;
    ULONG total = 0;
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    while (total < count) {
      const ssize_t n = ::pwrite(m_fd, in + total, count - total, static_cast<off_t>(m_position + total));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        m_position += total;
        if (written) *written = total;
        return Fail(errno == ENOSPC ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT,
                    "cannot write " + m_path + ": " + std::strerror(errno));
      }
      total += static_cast<ULONG>(n);
    }
    m_position += total;
    if (written) *written = total;
    return NOERROR;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    std::uint64_t size = 0;
    if (origin == STREAM_SEEK_END) {
      struct stat info {};
      if (::fstat(m_fd, &info) != 0) return STG_E_READFAULT;
      size = static_cast<std::uint64_t>(info.st_size);
    }
    std::uint64_t target = 0;
    const HRESULT hr = SeekTarget(m_position, size, move, origin, &target);
    if (FAILED(hr)) return hr;
    m_position = target;
    if (newPosition) newPosition->QuadPart = m_position;
    return NOERROR;
  }

  HRESULT SetSize(ULARGE_INTEGER size) override {
    if ((m_mode & STGM_ACCESS_MASK) == STGM_READ) return STG_E_ACCESSDENIED;
    if (size.QuadPart > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return STG_E_MEDIUMFULL;
    if (::ftruncate(m_fd, static_cast<off_t>(size.QuadPart)) != 0)
      return Fail(STG_E_MEDIUMFULL, "cannot resize " + m_path + ": " + std::strerror(errno));
    return NOERROR;
  }

  HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override {
    if (!target) return STG_E_INVALIDPOINTER;
    return CopyStream(*this, *target, count, read, written);
  }

  // Makes the bytes durable; a new file takes the target's name now.
  HRESULT Commit(DWORD) override {
    if ((m_mode & STGM_ACCESS_MASK) == STGM_READ) return NOERROR;
    if (::fsync(m_fd) != 0) return Fail(STG_E_WRITEFAULT, "cannot write " + m_path + ": " + std::strerror(errno));
    if (m_temporary.empty()) return NOERROR;
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0)
      return Fail(STG_E_CANTSAVE, "cannot replace " + m_path + ": " + std::strerror(errno));
    m_temporary.clear();
    SyncFolderOf(m_path);
    return NOERROR;
  }
  HRESULT Revert() override { return NOERROR; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

  HRESULT Stat(STATSTG* stat, DWORD flags) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) return STG_E_READFAULT;
    *stat = STATSTG{};
    if (!(flags & STATFLAG_NONAME)) stat->pwcsName = Utf8ToUtf16(BaseName(m_path));
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = static_cast<std::uint64_t>(info.st_size);
    stat->mtime = UnixToFileTime(info.st_mtim);
    stat->ctime = UnixToFileTime(info.st_ctim);
    stat->atime = UnixToFileTime(info.st_atim);
    stat->grfMode = m_mode;
    return NOERROR;
  }

  HRESULT Clone(IStream** stream) override {
    if (!stream) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    return STG_E_UNIMPLEMENTEDFUNCTION;
  }

 private:
  int m_fd;
  DWORD m_mode;
  std::string m_path;
  std::string m_temporary;  // the file being written while not yet committed
  std::uint64_t m_position = 0;
};

}  // namespace
}  // namespace com

HRESULT OpenFileStream(const std::string& path, DWORD grfMode, IStream** stream) {
  if (!stream) return STG_E_INVALIDPOINTER;
  *stream = nullptr;
  const DWORD access = grfMode & STGM_ACCESS_MASK;
  if (access == STGM_ACCESS_MASK) return com::Fail(STG_E_INVALIDFLAG, "invalid access mode");
  if (path.empty() || path.find('\0') != std::string::npos)
    return com::Fail(STG_E_INVALIDNAME, "invalid file name");
  const bool create = (grfMode & STGM_CREATE) != 0;
  if (create && access == STGM_READ) return com::Fail(STG_E_INVALIDFLAG, "creating a file needs write access");

  int fd = -1;
  std::string temporary;
  if (create) {
    const HRESULT hr = com::CreateTemporaryBeside(path, &fd, &temporary);
    if (FAILED(hr)) return hr;
  } else {
    fd = ::open(path.c_str(), (access == STGM_READ ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return com::Fail(com::OpenErrorCode(errno), "cannot open " + path + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return com::Fail(STG_E_ACCESSDENIED, "not a regular file: " + path);
    }
  }
  com::ClearError();
  *stream = new com::FileStream(fd, grfMode, path, std::move(temporary));
  return NOERROR;
}

}  // namespace mv
