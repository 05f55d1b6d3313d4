#include "app/app_xml_library_host.h"

#include <memory>
#include <utility>

#include "app/app_libraries.h"
#include "model/document/mv_library.h"

namespace mv {

AppXmlLibraryHost::AppXmlLibraryHost(AppLibraries& libraries, std::function<void(CMVLibrary&)> show)
    : m_libraries(libraries), m_show(std::move(show)) {}

CMVLibrary* AppXmlLibraryHost::CreateLibrary() { return &m_libraries.Keep(std::make_unique<CMVLibrary>(true)); }

bool AppXmlLibraryHost::EndLibrary(CMVLibrary& library) {
  if (library.GetMasterCount() == 0) {
    static_cast<void>(m_libraries.Close(&library));
    return false;
  }
  if (m_show) m_show(library);
  return true;
}

}  // namespace mv
