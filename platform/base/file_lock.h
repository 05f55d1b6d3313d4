// An exclusive advisory lock a process holds on a file for as long as it
// keeps the lock object: the kernel lets it go when the process ends, however
// it ends, so a lock that can be taken marks a file whose owner is gone.
#pragma once

#include <memory>
#include <string>

namespace mv {

class FileLock {
 public:
  // Takes the lock on `path`, creating the file when missing; null when
  // another holder (this process included) has it or the file cannot be made.
  static std::unique_ptr<FileLock> TryAcquire(const std::string& path);
  ~FileLock();  // releases the lock; the file stays
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Deletes the lock file, then releases the lock.
  void Remove();
  const std::string& Path() const { return m_path; }

 private:
  FileLock(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
  int m_fd;
  std::string m_path;
};

}  // namespace mv
