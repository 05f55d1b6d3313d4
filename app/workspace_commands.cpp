// The application's ways to files that are not drawings: workspaces saved
// and opened again, the library open command and the text-data import.
#include <filesystem>
#include <optional>

#include "app/app_libraries.h"
#include "app/app_services.h"
#include "app/format_registry.h"
#include "app/file_dialogs.h"
#include "app/mavelin_app.h"
#include "app/workspace_file.h"
#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "docwindows/newer_version.h"
#include "model/document/mv_library.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "view/commands/command_services.h"

namespace {

constexpr std::int32_t kKindEarlierWorkspace = CMavelinApp::kKindEarlierWorkspace;

}  // namespace

bool CMavelinApp::SaveWorkspace(std::u16string path, std::int32_t kind, bool ask) {
  if (ask || path.empty()) {
    mv::DocumentHost* host = mv::GetDocumentHost();
    if (!host) return false;
    mv::FileChoiceRequest request;
    request.mask = mv::kKindWorkspace | kKindEarlierWorkspace;
    request.initialName = path.empty() ? u"WorkSpace" : path;
    request.defaultExtension = u"mvw";
    const std::optional<mv::FileChoice> choice = host->ChooseFile(request);
    if (!choice) return false;
    path = choice->path;
    kind = choice->kind != 0 ? choice->kind : mv::kKindWorkspace;
  }
  if (path.empty()) return false;
  if (kind != mv::kKindWorkspace && kind != kKindEarlierWorkspace) return false;
  if (!SaveAllModified()) return false;
  mv::Workspace workspace;
  workspace.savedFolder = GetPathFolder(path);
  const CMVLibList& open = CMVLibList::GetOpenLibraries();
  for (int i = 0; i < open.GetCount(); ++i)
    if (!open.GetLibraryAt(i)->GetPathName().empty()) workspace.libraries.push_back(open.GetLibraryAt(i)->GetPathName());
  for (CMavelDoc* doc : Documents()) {
    if (doc->GetPathName().IsEmpty()) continue;
    workspace.documents.push_back(mv::WorkspaceDocument{doc->GetPathName().Str(), mv::DescribeDocumentWindows(*doc)});
  }
  const mv::Status saved = mv::SaveWorkspaceFile(
      workspace, mv::ToFileSystemPath(path),
      kind == kKindEarlierWorkspace ? mv::kEarlierWorkspaceVersion : mv::kWorkspaceVersion);
  if (!saved.ok()) {
    mv::ShowAppMessageWarning(392, path);
    return false;
  }
  return true;
}

bool CMavelinApp::OpenWorkspace(const std::u16string& path) {
  mv::WorkspaceOrigin origin;
  const mv::Result<mv::Workspace> read = mv::LoadWorkspaceFile(mv::ToFileSystemPath(path), origin);
  if (!read.ok()) {
    mv::ShowAppMessageWarning(393, path + u"\n\n" + mv::Utf8ToUtf16(read.error().message));
    return false;
  }
  if (!mv::MayOpenNewerFile(path, origin)) return false;
  const mv::Workspace& workspace = read.value();
  // Files moved along with the workspace are looked for where they lie now.
  const std::u16string folder = GetPathFolder(path);
  const auto locate = [&](const std::u16string& stored) {
    std::u16string found;
    return LocateReferencedFile(stored, found, workspace.savedFolder, folder, false) ? found : stored;
  };
  m_loadingWorkspace = true;
  // Libraries first: the documents' masters may come from them.
  std::map<std::u16string, CMVLibrary*> toRead;
  std::vector<std::unique_ptr<CMVLibrary>> reading;
  for (const std::u16string& stored : workspace.libraries) {
    if (Libraries().FindOpenLibrary(stored)) continue;
    const std::u16string library = locate(stored);
    if (Libraries().FindOpenLibrary(library) || toRead.count(library)) continue;
    reading.push_back(std::make_unique<CMVLibrary>());
    toRead[library] = reading.back().get();
  }
  mv::NewerVersionReport report;
  (void)Libraries().LoadLibraryFiles(toRead, report);
  for (std::unique_ptr<CMVLibrary>& library : reading)
    if (!library->GetPathName().empty()) (void)ShowLibrary(&Libraries().Keep(std::move(library)), false, nullptr);
  for (const mv::WorkspaceDocument& entry : workspace.documents) {
    auto* doc = dynamic_cast<CMavelDoc*>(OpenDocumentFile(locate(entry.path).c_str()));
    if (!doc) continue;
    mv::RestoreDocumentWindows(*doc, entry.windows);
  }
  m_loadingWorkspace = false;
  return true;
}

void CMavelinApp::OnOpenLibraryFile() {
  mv::SetDynamicHelpTopic(static_cast<int>(kCmdOpenLibrary));
  // The dialog opens where the last library came from, at first in the
  // library folder.
  static std::u16string rememberedLibraryFolder;
  if (rememberedLibraryFolder.empty()) rememberedLibraryFolder = GetLibrariesFolder();
  CImportFileDialog dialog(mv::FormatListHead(), mv::kKindLibrary, mv::kKindLibrary, nullptr, nullptr, true);
  dialog.SetInitialFolder(rememberedLibraryFolder);
  if (dialog.DoModal() != IDOK) return;
  // A library opens into the open libraries, never as a document. The
  // next dialog opens where the first one came from.
  for (const std::u16string& path : dialog.GetChosenPaths()) (void)OpenDocumentFile(path.c_str());
  if (std::u16string folder = GetPathFolder(dialog.GetChosenPath()); !folder.empty())
    rememberedLibraryFolder = std::move(folder);
}

void CMavelinApp::OnImportTextData() {
  CImportFileDialog dialog(mv::FormatListHead(), mv::kKindText, mv::kKindText, nullptr, nullptr, true);
  if (dialog.DoModal() != IDOK) return;
  // Exactly ".txt": other names are passed over without a word.
  for (const std::u16string& path : dialog.GetChosenPaths())
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, u".txt") == 0) (void)OpenDocumentFile(path.c_str());
}
