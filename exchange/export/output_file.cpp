#include "exchange/export/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace mv {

OutputFile::~OutputFile() { Discard(); }

BufStream* OutputFile::Open(const std::string& path) {
  Discard();
  const auto slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string templ = (slash == std::string::npos ? std::string() : dir) + "." + name + ".XXXXXX";
  std::vector<char> buffer(templ.begin(), templ.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd < 0) return nullptr;
  // mkstemp creates 0600; give the finished file the usual 0666 less umask.
  const mode_t mask = umask(0);
  umask(mask);
  (void)fchmod(fd, 0666 & ~mask);
  m_tempPath = buffer.data();
  m_syncDescriptor = dup(fd);
  m_stream = BufStreamOpenDescriptor(fd, "wb", kBufStreamSmallBuffer);
  if (!m_stream) {
    Discard();
    return nullptr;
  }
  m_path = path;
  return m_stream;
}

bool OutputFile::Commit() {
  if (!m_stream) return false;
  const bool written = BufStreamFlush(m_stream) == 0 && (BufStreamGetError(m_stream) & kBufStreamFailed) == 0;
  (void)BufStreamClose(m_stream);
  m_stream = nullptr;
  const bool synced = m_syncDescriptor >= 0 && fsync(m_syncDescriptor) == 0;
  if (m_syncDescriptor >= 0) close(m_syncDescriptor);
  m_syncDescriptor = -1;
  if (!written || !synced || std::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
    std::remove(m_tempPath.c_str());
    m_tempPath.clear();
    return false;
  }
  m_tempPath.clear();
  return true;
}

void OutputFile::Discard() {
  if (m_stream) (void)BufStreamClose(m_stream);
  m_stream = nullptr;
  if (m_syncDescriptor >= 0) close(m_syncDescriptor);
  m_syncDescriptor = -1;
  if (!m_tempPath.empty()) std::remove(m_tempPath.c_str());
  m_tempPath.clear();
}

}  // namespace mv
