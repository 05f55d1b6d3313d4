#include "fileformat/binary/backup_index.h"

#include <climits>

#include "fileformat/binary/bin_arch.h"

namespace mv {

namespace {

// Two empty strings: the least an entry takes.
constexpr std::int64_t kMinEntry = 8;

}  // namespace

Status WriteBackupIndex(const std::string& path, const std::vector<BackupIndexEntry>& entries) {
  if (entries.size() > static_cast<std::size_t>(INT32_MAX)) return Error{"too many backup entries"};
  CMVBinArch ar;
  if (!ar.OpenFile(path, kArchiveWrite, nullptr, kBufStreamSmallBuffer)) return Error{ar.GetOpenError()};
  try {
    ar.WriteInt32(static_cast<std::int32_t>(entries.size()));
    for (const BackupIndexEntry& entry : entries) {
      ar.WriteString(entry.backupPath);
      ar.WriteString(entry.documentName);
    }
  } catch (const ArchiveError& e) {
    ar.Abort();
    return Error{std::string(e.what()) + ": " + path};
  }
  return ar.Close();
}

Result<std::vector<BackupIndexEntry>> ReadBackupIndex(const std::string& path) {
  CMVBinArch ar;
  if (!ar.OpenFile(path, kArchiveRead, nullptr, kBufStreamSmallBuffer)) return Error{"cannot open " + path};
  std::vector<BackupIndexEntry> entries;
  try {
    const std::int32_t count = ar.ReadInt32();
    if (count < 0 || count * kMinEntry > ar.GetLength() - ar.GetPosition()) {
      return Error{"bad entry count " + std::to_string(count) + " in " + path};
    }
    entries.resize(static_cast<std::size_t>(count));
    for (BackupIndexEntry& entry : entries) {
      ar.ReadString(entry.backupPath);
      ar.ReadString(entry.documentName);
    }
  } catch (const ArchiveError& e) {
    return Error{std::string(e.what()) + " in " + path};
  }
  return entries;
}

}  // namespace mv
