// The files that documents, templates and workspaces name by the path they
// had when saved: found where they were, next to the file moved with them,
// or by ever longer tails of the path in the program's standard folders;
// the shape libraries a template names opened with it, and the ones found
// nowhere fetched from the content server.
#include <filesystem>
#include <system_error>

#include "app/app_libraries.h"
#include "app/mavelin_app.h"
#include "core/util/string_path.h"
#include "dialogs/template_gallery.h"
#include "library/content_download.h"
#include "model/document/mv_library.h"
#include "platform/base/utf16.h"
#include "platform/shell/known_folders.h"

namespace {

bool ReferencedPathExists(const std::u16string& path, bool acceptFolders) {
  std::error_code error;
  const std::filesystem::path fsPath(mv::ToFileSystemPath(path));
  return std::filesystem::is_regular_file(fsPath, error) ||
         (acceptFolders && std::filesystem::is_directory(fsPath, error));
}

// Found paths are given in the program's own form: separators as '/'.
std::u16string AsFoundPath(const std::u16string& path) { return mv::Utf8ToUtf16(mv::ToFileSystemPath(path)); }

std::u16string AsBaseFolder(std::u16string folder) {
  if (!folder.empty() && !IsPathSeparator(folder.back())) folder += u'/';
  return folder;
}

}  // namespace

std::u16string CMavelinApp::InProgramFolder(const std::u16string& folder) const {
  if (folder.empty() || IsFullPath(folder)) return folder;
  return AsBaseFolder(m_programFolder.Str()) + folder;
}

bool CMavelinApp::ResolvePath(const std::u16string& path, std::u16string& result, const std::u16string* extraFolder,
                              bool acceptFolders) const {
  if (path.empty()) return false;
  if (IsFullPath(path)) {
    if (!ReferencedPathExists(path, acceptFolders)) return false;
    result = AsFoundPath(path);
    return true;
  }
  std::error_code error;
  const std::u16string current = mv::Utf8ToUtf16(std::filesystem::current_path(error).string());
  const std::u16string folders[] = {
      extraFolder ? *extraFolder : std::u16string(),
      mv::Utf8ToUtf16(mv::XdgDataHome() + "/Halvard/Mavelin"),
      InProgramFolder(m_preferences.PathDocs),
      GetLibrariesFolder(),
      GetTemplatesFolder(),
      m_programFolder.Str(),
      error ? std::u16string() : current,
  };
  for (const std::u16string& folder : folders) {
    if (folder.empty()) continue;
    const std::u16string joined = ResolveRelativePath(path, folder);
    if (ReferencedPathExists(joined, acceptFolders)) {
      result = AsFoundPath(joined);
      return true;
    }
  }
  return false;
}

bool CMavelinApp::FindFile(const std::u16string& path, std::u16string& result, const std::u16string* extraFolder,
                           bool acceptFolders) const {
  // "Basic.mvl", then "Libraries\Basic.mvl", then "Old\Libraries\Basic.mvl"
  // ... and last the whole path.
  std::size_t end = path.size();
  while (end > 0) {
    const std::size_t separator = path.find_last_of(u"\\:/", end - 1);
    if (separator == std::u16string::npos || separator == 0) break;
    const std::u16string tail = path.substr(separator + 1);
    if (!tail.empty() && ResolvePath(tail, result, extraFolder, acceptFolders)) return true;
    end = separator;
  }
  return ResolvePath(path, result, extraFolder, acceptFolders);
}

bool CMavelinApp::LocateReferencedFile(const std::u16string& stored, std::u16string& result,
                                       const std::u16string& oldBase, const std::u16string& newBase,
                                       bool acceptFolders) const {
  if (stored.empty()) return false;
  std::u16string found;
  if (LocateFile(stored, AsBaseFolder(oldBase), false, found)) {
    result = AsFoundPath(found);
    return true;
  }
  // A library still on its way from the content server is not there yet.
  if (DownloadJobList::Instance().IsQueuedPath(stored)) return false;
  std::u16string extra = oldBase;
  if (!oldBase.empty() && !newBase.empty() && oldBase != newBase) {
    // Moved together with the file that names it: the same place relative
    // to the new folder as it had to the old one.
    const std::u16string relative = MakeRelativePath(stored, oldBase);
    if (!relative.empty() && relative != stored) {
      const std::u16string rebased = ResolveRelativePath(relative, newBase);
      if (!rebased.empty()) extra = GetPathFolder(rebased);
    }
  }
  return FindFile(stored, result, extra.empty() ? nullptr : &extra, acceptFolders);
}

void CMavelinApp::OpenReferencedLibraries(const std::vector<std::u16string>& paths, const std::u16string& savedFolder,
                                          const std::u16string& fileFolder) {
  for (const std::u16string& stored : paths) {
    if (stored.empty() || Libraries().FindOpenLibrary(stored)) continue;
    std::u16string found;
    if (!LocateReferencedFile(stored, found, savedFolder, fileFolder, false)) continue;
    if (!Libraries().FindOpenLibrary(found)) (void)OpenLibrary(found);
  }
}

std::function<bool(const std::u16string&, const std::u16string&, const std::u16string&)>
CMavelinApp::MakeLibraryLocator() const {
  return [this](const std::u16string& stored, const std::u16string& savedFolder, const std::u16string& fileFolder) {
    std::u16string found;
    return LocateReferencedFile(stored, found, savedFolder, fileFolder, false);
  };
}

void CMavelinApp::StartMissingLibraryDownloads(const std::u16string& templatePath) {
  std::unique_ptr<CPreviewItemTextData> info = ReadTemplateInfo(templatePath, MakeLibraryLocator());
  if (!info || info->m_extraTexts.empty()) return;
  mv::library::StartMissingLibraryDownloads(info->m_extraTexts, [this](const std::u16string& path) -> CMVLibrary* {
    // An empty library of that name stands in the bar until its content arrives.
    CMVLibrary& library = Libraries().CreateNewLibrary(path);
    (void)ShowLibrary(&library, false, nullptr);
    return &library;
  });
}
