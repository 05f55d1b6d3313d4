#include "app/app_libraries.h"

#include <algorithm>

#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "docwindows/mavel_doc.h"
#include "docwindows/newer_version.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/library_file.h"
#include "library/content_download.h"
#include "model/document/mv_library.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"

namespace mv {
namespace {

std::u16string Lower(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return lower;
}

std::u16string FileNameOf(std::u16string_view path) {
  const std::size_t cut = path.find_last_of(u"/\\");
  return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

void ReportUnreadable(const std::u16string& path) {
  std::u16string text = DocText(393);
  const std::size_t at = text.find(u"%s");
  if (at != std::u16string::npos) text.replace(at, 2, path);
  else text += u" " + path;
  ::AppMessageBox(text, MB_OK | MB_ICONWARNING);
}

// The header alone: whether the file is a library, how new it is.
bool ReadLibraryHeader(const std::string& path, CMVFileHeader& header) {
  CMVBinArch ar;
  if (!ar.OpenFile(path, kArchiveRead)) return false;
  bool read = false;
  try {
    read = header.Read(ar);
  } catch (const ArchiveError&) {
    read = false;
  }
  ar.Abort();
  return read && header.GetNativeKind() == kKindLibrary;
}

}  // namespace

AppLibraries::AppLibraries(std::int32_t programVersion) : m_programVersion(programVersion) {}

AppLibraries::~AppLibraries() = default;

CMVLibrary* AppLibraries::FindOpenLibrary(std::u16string_view name) const {
  const std::u16string wanted = Lower(name);
  const CMVLibList& open = CMVLibList::GetOpenLibraries();
  for (int i = 0; i < open.GetCount(); ++i) {
    CMVLibrary* library = open.GetLibraryAt(i);
    if (Lower(library->GetPathName()) == wanted || Lower(FileNameOf(library->GetPathName())) == wanted) return library;
  }
  return nullptr;
}

bool AppLibraries::LoadLibraryFile(CMVLibrary& library, const std::u16string& path) {
  const std::string fsPath = ToFileSystemPath(path);
  CMVFileHeader header;
  if (!ReadLibraryHeader(fsPath, header)) {
    ReportUnreadable(path);
    return false;
  }
  // A newer format or writer: read, as far as this version knows it, only
  // when the user agrees; a body it cannot follow is reported below.
  const FileOrigin origin = OriginOf(header);
  if (!MayOpenNewerFile(path, origin)) return false;
  const Status loaded = mv::LoadLibraryFile(library, fsPath, origin.newerFormat);
  if (!loaded.ok()) {
    ReportUnreadable(path + u"\n\n" + Utf8ToUtf16(loaded.error().message));
    return false;
  }
  library.SetPathName(path);
  return true;
}

bool AppLibraries::LoadLibraryFiles(std::map<std::u16string, CMVLibrary*>& libraries, NewerVersionReport& report) {
  for (auto& [path, library] : libraries) {
    if (library == nullptr) continue;
    CMVFileHeader header;
    const std::string fsPath = ToFileSystemPath(path);
    if (!ReadLibraryHeader(fsPath, header)) continue;
    const std::int32_t creator = header.GetStamp().creatorVersion;
    const bool newerFormat = header.GetVersion() > kFormatVersionNewer;
    if (newerFormat || (m_programVersion > 0 && creator > m_programVersion)) {
      for (const auto& [version, note] : header.GetRevisionNotes()) report.notes[version] = note;
      report.highestCreatorVersion = std::max(report.highestCreatorVersion, creator);
    }
    if (mv::LoadLibraryFile(*library, fsPath, newerFormat).ok()) {
      library->SetPathName(path);
      // Libraries read for a document are saved in the current format.
      library->SetFormatKind(CMVLibrary::kFormatCurrent);
    }
  }
  libraries.clear();
  return true;
}

CMVLibrary* AppLibraries::OpenLibrary(const std::u16string& path) {
  if (CMVLibrary* open = FindOpenLibrary(path)) return open;
  auto library = std::make_unique<CMVLibrary>();
  if (!LoadLibraryFile(*library, path)) return nullptr;
  return &Keep(std::move(library));
}

CMVLibrary& AppLibraries::CreateNewLibrary(const std::u16string& path) {
  auto library = std::make_unique<CMVLibrary>();
  library->SetPathName(path);
  std::u16string name = FileNameOf(path);
  if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == u".mvl") name.resize(name.size() - 4);
  (void)library->SetTitle(name);
  library->SetModified(false);
  return Keep(std::move(library));
}

CMVLibrary& AppLibraries::Keep(std::unique_ptr<CMVLibrary> library) {
  CMVLibrary& kept = *library;
  CMVLibList& open = CMVLibList::GetOpenLibraries();
  if (open.IndexOf(&kept) < 0) open.Add(&kept);
  m_libraries.push_back(std::move(library));
  return kept;
}

bool AppLibraries::IsOpen(const CMVLibrary* library) const {
  return std::any_of(m_libraries.begin(), m_libraries.end(),
                     [library](const std::unique_ptr<CMVLibrary>& held) { return held.get() == library; });
}

bool AppLibraries::Close(CMVLibrary* library) {
  const auto kept = std::find_if(m_libraries.begin(), m_libraries.end(),
                                 [library](const std::unique_ptr<CMVLibrary>& held) { return held.get() == library; });
  if (kept == m_libraries.end()) return false;
  // Its download stops before the library object goes.
  mv::library::DropLibraryDownload(library);
  m_libraries.erase(kept);
  return true;
}

void AppLibraries::AddSearchWords(std::u16string_view key, const std::vector<std::u16string>& words) {
  std::vector<std::u16string>& entry = m_searchWords[Lower(key)];
  for (const std::u16string& word : words)
    if (!word.empty()) entry.push_back(word);
}

void AppLibraries::GetSearchWords(std::u16string_view key, std::vector<std::u16string>& out) const {
  out.clear();
  if (const auto found = m_searchWords.find(Lower(key)); found != m_searchWords.end()) out = found->second;
}

}  // namespace mv
