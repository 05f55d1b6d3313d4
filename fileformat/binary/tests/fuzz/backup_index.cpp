// The backup index a crashed instance left, as a start reads it: any bytes
// give the records or an error. What reads is written back and read again.
#include <cstdint>

#include "fileformat/binary/backup_index.h"
#include "tools/fuzz/fuzz_file.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(backup_index) {
  static const mv::fuzz::ScratchFile file("bk_guard.mvg");
  if (!file.Write(data, size)) return;
  auto records = mv::ReadBackupIndex(file.Path());
  if (!records.ok()) return;
  if (!mv::WriteBackupIndex(file.Path(), *records).ok()) return;
  auto again = mv::ReadBackupIndex(file.Path());
  if (!again.ok() || again->size() != records->size()) __builtin_trap();
}
