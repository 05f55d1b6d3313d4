// A file written through a temporary beside the target: the target is
// replaced only by a complete file, and an abandoned write leaves it intact.
#pragma once

#include <string>

#include "fileformat/binary/buf_stream.h"
#include "platform/base/replacing_file.h"

namespace mv {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // discards an uncommitted temporary

  // Creates the temporary and a stream on it; null when it cannot be created.
  BufStream* Open(const std::string& path);
  BufStream* Stream() const { return m_stream; }
  // Flushes, syncs and renames over the target; false (temporary removed)
  // when any write failed.
  [[nodiscard]] bool Commit();
  void Discard();
  // Why Open or Commit failed, with the system's reason.
  const std::string& Failure() const { return m_failure; }

 private:
  ReplacingFile m_target;
  BufStream* m_stream = nullptr;
  std::string m_failure;
};

}  // namespace mv
