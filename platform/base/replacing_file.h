// A file saved under a temporary name beside its target and renamed over it
// only once written, flushed and closed: a save that fails or is interrupted
// at any point leaves the previous file whole.
#pragma once

#include <string>

#include "platform/base/result.h"

namespace mv {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();  // removes a temporary that was not committed

  // Creates the temporary in the target's folder with the target's
  // permissions (a new target: 0666 less the umask) and answers a descriptor
  // on it, which the caller's stream owns and closes.
  Result<int> Create(const std::string& target);
  // After the caller flushed and closed its stream without error: syncs the
  // temporary to disk and renames it over the target. On failure the
  // temporary is removed and the error says why.
  Status Commit();
  // Drops the temporary; the target stays as it was.
  void Discard();

  const std::string& Target() const { return m_target; }
  bool IsOpen() const { return !m_temporary.empty(); }

 private:
  std::string m_target;
  std::string m_temporary;  // empty when nothing is pending
  int m_syncDescriptor = -1;  // a duplicate of the caller's descriptor, for fsync
};

// The text of a system error number, for messages that say why a save failed.
std::string SystemErrorText(int number);

}  // namespace mv
