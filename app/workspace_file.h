// Workspace files (".mvw"): the open shape libraries and the open documents
// with each of their windows, to be opened again together.
//
//   header   CMVFileHeader, magic "MAVELONW", version 1009 (1008 in files
//            that kept only the windows' placement; 37 for the earlier
//            generation: no version stamp, 8-bit strings)
//   int32    library count n, then n strings: the libraries' paths, in the
//            order of the process's list of open libraries
//   int32    document count m, then per document:
//              string  the document's path
//              int32   window count k, then k windows:
//                version 1009: a window record per window
//                  (docwindows/window_records.h)
//                version 1008: 5 int32: state, left, top, right, bottom
//                  (every window a page window)
//   string   the folder the workspace was saved in (absent from the first
//            files), so that files moved along with it are found again
//
// Reading treats the file as hostile: every count is checked against the
// bytes left before anything is allocated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "docwindows/window_records.h"
#include "docwindows/newer_version.h"
#include "platform/base/result.h"

class CMVBinArch;

namespace mv {

// One window of a document: what it shows and where it stands.
using WorkspaceWindow = SavedWindow;

struct WorkspaceDocument {
  std::u16string path;
  std::vector<WorkspaceWindow> windows;
};

struct Workspace {
  std::vector<std::u16string> libraries;
  std::vector<WorkspaceDocument> documents;
  std::u16string savedFolder;  // empty when the file does not say
};

inline constexpr std::int32_t kWorkspaceVersion = 1009;
// Files of this version keep the placement of page windows only.
inline constexpr std::int32_t kWorkspaceVersionPlacements = 1008;
// The earlier generation's workspace: the same body behind a header of the
// version whose strings are 8-bit.
inline constexpr std::int32_t kEarlierWorkspaceVersion = 37;

// The body after the header (of kWorkspaceVersion). Reading throws
// mv::ArchiveError when the bytes run out or a count or kind cannot be
// right; `version` is the header's.
void WriteWorkspaceBody(CMVBinArch& ar, const Workspace& workspace);
Workspace ReadWorkspaceBody(CMVBinArch& ar, std::int32_t version);

// Header and body to `path`, replacing the target only with a complete file;
// `version` kWorkspaceVersion or kEarlierWorkspaceVersion.
[[nodiscard]] Status SaveWorkspaceFile(const Workspace& workspace, const std::string& path,
                                       std::int32_t version = kWorkspaceVersion);
// What the header of a workspace file tells of the program that wrote it;
// a format beyond this version's is refused.
using WorkspaceOrigin = FileOrigin;
// Reads a workspace of either generation; `origin` is filled once the
// header has been read. Files that are not workspaces are refused.
[[nodiscard]] Result<Workspace> LoadWorkspaceFile(const std::string& path, WorkspaceOrigin& origin);

}  // namespace mv
