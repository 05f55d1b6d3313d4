#include "platform/base/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mv {

std::unique_ptr<FileLock> FileLock::TryAcquire(const std::string& path) {
  // A holder that removes its file between our open and our lock leaves us
  // locking a nameless file; the path then names another file or none, and
  // we try again on what it names now.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return nullptr;
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      return std::unique_ptr<FileLock>(new FileLock(fd, path));
    ::close(fd);
  }
  return nullptr;
}

FileLock::~FileLock() {
  if (m_fd >= 0) ::close(m_fd);
}

void FileLock::Remove() {
  if (m_fd < 0) return;
  // Unlinked while still held: nobody can take the old file for a live one.
  ::unlink(m_path.c_str());
  ::close(m_fd);
  m_fd = -1;
}

}  // namespace mv
