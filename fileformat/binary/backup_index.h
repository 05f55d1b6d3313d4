// The index of automatic backup copies (bk_guard.mvg): which backup file
// copies which document. No file header, little-endian:
//   int32 count, then per entry: string backup file path, string document
//   name (the document's path, or its title when it has none)
// Strings are in the archive's UTF-16 form.
#pragma once

#include <string>
#include <vector>

#include "platform/base/result.h"

namespace mv {

struct BackupIndexEntry {
  std::u16string backupPath;
  std::u16string documentName;
};

// Written through a temporary file put in place when complete.
Status WriteBackupIndex(const std::string& path, const std::vector<BackupIndexEntry>& entries);
// The entries in file order; an error for a missing, short or damaged file.
Result<std::vector<BackupIndexEntry>> ReadBackupIndex(const std::string& path);

}  // namespace mv
