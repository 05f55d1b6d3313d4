// The windows saved after a drawing's body, from memory, read as the
// program reads them when it opens the drawing.
#include <cstdint>

#include "docwindows/window_records.h"
#include "fileformat/binary/bin_arch.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(document_windows) {
  if (size > 0x7FFFFFFF) return;
  CMVBinArch ar;
  if (!ar.OpenMemory(data, static_cast<std::int32_t>(size), true)) return;
  try {
    const std::vector<mv::SavedWindow> windows = mv::ReadDocumentWindows(ar);
    // What was read writes back.
    CMVBinArch out;
    if (out.OpenMemory(nullptr, 0, false)) mv::WriteDocumentWindows(out, windows);
  } catch (const mv::ArchiveError&) {
  }
}
