#include "app/app_xml_library_host.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

#include "app/app_libraries.h"
#include "model/document/mv_library.h"

namespace mv {

AppXmlLibraryHost::AppXmlLibraryHost(AppLibraries& libraries, std::function<void(CMVLibrary&)> show)
    : m_libraries(libraries), m_show(std::move(show)) {}

CMVLibrary* AppXmlLibraryHost::CreateLibrary() {
  CMVLibrary& library = m_libraries.Keep(std::make_unique<CMVLibrary>(true));
  if (!m_fileTitle.empty()) (void)library.SetTitle(m_fileTitle);
  if (m_reading != nullptr) m_brought[m_reading].push_back(&library);
  return &library;
}

bool AppXmlLibraryHost::EndLibrary(CMVLibrary& library) {
  if (library.GetMasterCount() == 0) {
    for (auto& [document, libraries] : m_brought) std::erase(libraries, &library);
    static_cast<void>(m_libraries.Close(&library));
    return false;
  }
  // The masters as the file has them: nothing of the user's to save yet.
  library.SetModified(false);
  if (m_show) m_show(library);
  return true;
}

void AppXmlLibraryHost::BeginFile(const std::u16string& path, CMVDocument& document) {
  m_fileTitle = std::filesystem::path(path).stem().u16string();
  m_reading = &document;
}

void AppXmlLibraryHost::EndFile() {
  m_fileTitle.clear();
  m_reading = nullptr;
}

std::vector<CMVLibrary*> AppXmlLibraryHost::TakeDisposable(const CMVDocument& document) {
  const auto found = m_brought.find(&document);
  if (found == m_brought.end()) return {};
  std::vector<CMVLibrary*> disposable;
  for (CMVLibrary* library : found->second) {
    if (!m_libraries.IsOpen(library)) continue;
    if (!library->IsModified() && library->GetPathName().empty()) disposable.push_back(library);
  }
  m_brought.erase(found);
  return disposable;
}

}  // namespace mv
