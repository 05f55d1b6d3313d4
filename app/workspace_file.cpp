#include "app/workspace_file.h"

#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/file_header.h"

namespace mv {
namespace {

constexpr std::int64_t kPlacementBytes = 5 * 4;
constexpr std::int64_t kLeastStringBytes = 1;            // the shortest stored string
constexpr std::int64_t kLeastDocumentBytes = kLeastStringBytes + 4;

std::int32_t ReadCount(CMVBinArch& ar, std::int64_t leastBytesEach, const char* what) {
  const std::int64_t at = ar.GetPosition();
  const std::int32_t count = ar.ReadInt32();
  const std::int64_t left = ar.GetLength() - ar.GetPosition();
  if (count < 0 || std::int64_t{count} * leastBytesEach > left)
    ar.Fail(std::string(what) + " count " + std::to_string(count) + " at offset " + std::to_string(at) +
            " does not fit the " + std::to_string(left) + " bytes left");
  return count;
}

WorkspaceWindow ReadPlacementOnly(CMVBinArch& ar) {
  WorkspaceWindow window;
  WindowPlacementRecord& place = window.placement;
  place.state = ReadWindowState(ar);
  place.left = ar.ReadInt32();
  place.top = ar.ReadInt32();
  place.right = ar.ReadInt32();
  place.bottom = ar.ReadInt32();
  return window;
}

}  // namespace

void WriteWorkspaceBody(CMVBinArch& ar, const Workspace& workspace) {
  ar.WriteInt32(static_cast<std::int32_t>(workspace.libraries.size()));
  for (const std::u16string& path : workspace.libraries) ar.WriteString(path);
  ar.WriteInt32(static_cast<std::int32_t>(workspace.documents.size()));
  for (const WorkspaceDocument& document : workspace.documents) {
    ar.WriteString(document.path);
    ar.WriteInt32(static_cast<std::int32_t>(document.windows.size()));
    for (const WorkspaceWindow& window : document.windows) WriteSavedWindow(ar, window);
  }
  ar.WriteString(workspace.savedFolder);
}

Workspace ReadWorkspaceBody(CMVBinArch& ar, std::int32_t version) {
  Workspace workspace;
  const std::int32_t libraries = ReadCount(ar, kLeastStringBytes, "library");
  workspace.libraries.reserve(static_cast<std::size_t>(libraries));
  for (std::int32_t i = 0; i < libraries; ++i) workspace.libraries.push_back(ar.ReadString());
  const std::int32_t documents = ReadCount(ar, kLeastDocumentBytes, "document");
  workspace.documents.reserve(static_cast<std::size_t>(documents));
  const bool records = version >= kWorkspaceVersion || version == kEarlierWorkspaceVersion;
  for (std::int32_t i = 0; i < documents; ++i) {
    WorkspaceDocument document;
    document.path = ar.ReadString();
    // A window record is a chunk holding more than a bare placement.
    const std::int32_t windows = ReadCount(ar, kPlacementBytes, "window");
    document.windows.reserve(static_cast<std::size_t>(windows));
    for (std::int32_t w = 0; w < windows; ++w)
      document.windows.push_back(records ? ReadSavedWindow(ar) : ReadPlacementOnly(ar));
    workspace.documents.push_back(std::move(document));
  }
  if (ar.GetRoomLeft() > 0) workspace.savedFolder = ar.ReadString();
  return workspace;
}

Status SaveWorkspaceFile(const Workspace& workspace, const std::string& path, std::int32_t version) {
  CMVBinArch ar;
  if (!ar.OpenFile(path, kArchiveWrite)) return Error{ar.GetOpenError()};
  try {
    CMVFileHeader header;
    header.InitForSave(kMagicWord1, MagicWord2(kKindByteWorkspace), CMVVersionStamp{}, version);
    if (!header.Write(ar)) {
      ar.Abort();
      return Error{"cannot write the header of \"" + path + "\""};
    }
    WriteWorkspaceBody(ar, workspace);
  } catch (const ArchiveError& e) {
    ar.Abort();
    return Error{std::string("cannot save \"") + path + "\": " + e.what()};
  }
  if (Status closed = ar.Close(); !closed.ok()) return Error{"cannot save \"" + path + "\": " + closed.error().message};
  return Status::Ok();
}

Result<Workspace> LoadWorkspaceFile(const std::string& path, WorkspaceOrigin& origin) {
  CMVBinArch ar;
  if (!ar.OpenFile(path, kArchiveRead)) return Error{"cannot open \"" + path + "\""};
  try {
    CMVFileHeader header;
    if (!header.Read(ar) || header.GetNativeKind() != kKindWorkspace) {
      ar.Abort();
      return Error{"\"" + path + "\" is not a workspace file"};
    }
    origin = OriginOf(header);
    const bool earlier = header.GetVersion() == kEarlierWorkspaceVersion;
    // A newer format is read as far as this version knows it; the caller
    // asks the user before anything opens.
    if (!earlier && header.GetVersion() < kFormatVersionStamped) {
      ar.Abort();
      return Error{"\"" + path + "\" is a workspace of another program version (format " +
                   std::to_string(header.GetVersion()) + ")"};
    }
    Workspace workspace = ReadWorkspaceBody(ar, header.GetVersion());
    ar.Abort();
    return workspace;
  } catch (const ArchiveError& e) {
    ar.Abort();
    return Error{std::string("cannot read \"") + path + "\": " + e.what()};
  }
}

}  // namespace mv
