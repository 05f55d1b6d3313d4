#include "exchange/export/output_file.h"

#include <unistd.h>

namespace mv {

OutputFile::~OutputFile() { Discard(); }

BufStream* OutputFile::Open(const std::string& path) {
  Discard();
  m_failure.clear();
  Result<int> fd = m_target.Create(path);
  if (!fd.ok()) {
    m_failure = fd.error().message;
    return nullptr;
  }
  m_stream = BufStreamOpenDescriptor(fd.value(), "wb", kBufStreamSmallBuffer);
  if (!m_stream) {
    ::close(fd.value());
    m_target.Discard();
    m_failure = "no memory to save \"" + path + "\"";
  }
  return m_stream;
}

bool OutputFile::Commit() {
  if (!m_stream) return false;
  const bool written = BufStreamFlush(m_stream) == 0 && (BufStreamGetError(m_stream) & kBufStreamFailed) == 0;
  const int writeErrno = BufStreamGetSystemError(m_stream);
  (void)BufStreamClose(m_stream);
  m_stream = nullptr;
  if (!written) {
    m_failure = "cannot write \"" + m_target.Target() + "\"";
    if (writeErrno != 0) m_failure += ": " + SystemErrorText(writeErrno);
    m_target.Discard();
    return false;
  }
  if (Status committed = m_target.Commit(); !committed.ok()) {
    m_failure = committed.error().message;
    return false;
  }
  return true;
}

void OutputFile::Discard() {
  if (m_stream) (void)BufStreamClose(m_stream);
  m_stream = nullptr;
  m_target.Discard();
}

}  // namespace mv
