// Workspace files (".mvw"): the open shape libraries and the open documents
// with the placement of each of their windows, to be opened again together.
//
//   header   CMVFileHeader, magic "MAVELONW", version 1008 (37 for the
//            earlier generation: no version stamp, 8-bit strings)
//   int32    library count n, then n strings: the libraries' paths, in the
//            order of the process's list of open libraries
//   int32    document count m, then per document:
//              string  the document's path
//              int32   window count k, then k placements of 5 int32:
//                      state (0 normal, 1 maximised, 2 minimised), left,
//                      top, right, bottom
//   string   the folder the workspace was saved in (absent from the first
//            files), so that files moved along with it are found again
//
// Reading treats the file as hostile: every count is checked against the
// bytes left before anything is allocated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "docwindows/frames.h"
#include "platform/base/result.h"

class CMVBinArch;

namespace mv {

struct WorkspaceDocument {
  std::u16string path;
  std::vector<WindowPlacementRecord> windows;
};

struct Workspace {
  std::vector<std::u16string> libraries;
  std::vector<WorkspaceDocument> documents;
  std::u16string savedFolder;  // empty when the file does not say
};

inline constexpr std::int32_t kWorkspaceVersion = 1008;
// The earlier generation's workspace: the same body behind a header of the
// version whose strings are 8-bit.
inline constexpr std::int32_t kEarlierWorkspaceVersion = 37;

// The body after the header. Throws mv::ArchiveError when the bytes run out
// or a count cannot be right.
void WriteWorkspaceBody(CMVBinArch& ar, const Workspace& workspace);
Workspace ReadWorkspaceBody(CMVBinArch& ar);

// Header and body to `path`, replacing the target only with a complete file;
// `version` kWorkspaceVersion or kEarlierWorkspaceVersion.
[[nodiscard]] Status SaveWorkspaceFile(const Workspace& workspace, const std::string& path,
                                       std::int32_t version = kWorkspaceVersion);
// What the header of a workspace file tells of the program that wrote it.
struct WorkspaceOrigin {
  bool newerFormat = false;          // a format beyond this version's: refused
  std::int32_t creatorVersion = 0;   // the writer's version number (801000 form)
};
// Reads a workspace of either generation; `origin` is filled once the
// header has been read. Files that are not workspaces are refused.
[[nodiscard]] Result<Workspace> LoadWorkspaceFile(const std::string& path, WorkspaceOrigin& origin);

}  // namespace mv
