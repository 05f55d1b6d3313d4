// The application's side of the XML readers' shape libraries: a file's
// masters become a new library kept open with the others, shown when it
// holds masters and closed when it holds none.
#pragma once

#include <functional>

#include "fileformat/xml/xml_serializer.h"

namespace mv {

class AppLibraries;

class AppXmlLibraryHost final : public IXmlLibraryHost {
 public:
  // `show` puts a library in the library panel; may be empty (no window).
  AppXmlLibraryHost(AppLibraries& libraries, std::function<void(CMVLibrary&)> show);

  CMVLibrary* CreateLibrary() override;
  bool EndLibrary(CMVLibrary& library) override;

 private:
  AppLibraries& m_libraries;
  std::function<void(CMVLibrary&)> m_show;
};

}  // namespace mv
