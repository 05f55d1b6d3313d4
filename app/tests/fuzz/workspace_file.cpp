// A workspace file from memory: the header, then the lists of libraries,
// documents and their windows, read as the program reads them.
#include <cstdint>

#include "app/workspace_file.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/file_header.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(workspace_file) {
  if (size > 0x7FFFFFFF) return;
  CMVBinArch ar;
  if (!ar.OpenMemory(data, static_cast<std::int32_t>(size), true)) return;
  try {
    CMVFileHeader header;
    if (!header.Read(ar) || header.GetNativeKind() != mv::kKindWorkspace) return;
    const mv::Workspace workspace = mv::ReadWorkspaceBody(ar, header.GetVersion());
    // What was read writes back.
    CMVBinArch out;
    if (out.OpenMemory(nullptr, 0, false)) mv::WriteWorkspaceBody(out, workspace);
  } catch (const mv::ArchiveError&) {
  }
}
