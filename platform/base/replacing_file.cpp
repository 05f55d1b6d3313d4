#include "platform/base/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mv {

namespace {

Error ReplaceError(const std::string& what, const std::string& path, int number) {
  return Error{what + " \"" + path + "\": " + SystemErrorText(number)};
}

}  // namespace

std::string SystemErrorText(int number) { return std::strerror(number); }

ReplacingFile::~ReplacingFile() { Discard(); }

Result<int> ReplacingFile::Create(const std::string& target) {
  Discard();
  if (target.empty()) return Error{"no file name to save to"};
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  // Renaming over a folder or a device would not replace a file.
  if (exists && !S_ISREG(old.st_mode)) return Error{"\"" + target + "\" is not a regular file"};
  // Hidden beside the target: the same file system, so the rename is atomic.
  const auto slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temporary = folder + "." + name + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return ReplaceError("cannot create a file in the folder of", target, errno);
  mode_t permissions = 0;
  if (exists) {
    permissions = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    permissions = 0666 & ~mask;
  }
  // mkstemp makes it 0600.
  (void)::fchmod(fd, permissions);
  m_syncDescriptor = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (m_syncDescriptor < 0) {
    const int number = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return ReplaceError("cannot save", target, number);
  }
  m_target = target;
  m_temporary = std::move(temporary);
  return fd;
}

Status ReplacingFile::Commit() {
  if (m_temporary.empty()) return Error{"nothing was written to \"" + m_target + "\""};
  int number = 0;
  std::string what;
  while (::fsync(m_syncDescriptor) != 0) {
    if (errno == EINTR) continue;
    number = errno;
    what = "cannot write";
    break;
  }
  if (::close(m_syncDescriptor) != 0 && number == 0 && errno != EINTR) {
    number = errno;
    what = "cannot write";
  }
  m_syncDescriptor = -1;
  if (number == 0 && ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
    number = errno;
    what = "cannot replace";
  }
  if (number != 0) {
    ::unlink(m_temporary.c_str());
    m_temporary.clear();
    return ReplaceError(what, m_target, number);
  }
  m_temporary.clear();
  return Status::Ok();
}

void ReplacingFile::Discard() {
  if (m_syncDescriptor >= 0) ::close(m_syncDescriptor);
  m_syncDescriptor = -1;
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  m_temporary.clear();
}

}  // namespace mv
