// The application's side of the XML readers' shape libraries: a file's
// masters become a new library kept open with the others, shown when it
// holds masters and closed when it holds none. The library is named after
// the drawing it came from and belongs to that drawing: it closes with it
// unless the user changed or saved it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fileformat/xml/xml_serializer.h"

class CMVDocument;

namespace mv {

class AppLibraries;

class AppXmlLibraryHost final : public IXmlLibraryHost {
 public:
  // `show` puts a library in the library panel; may be empty (no window).
  AppXmlLibraryHost(AppLibraries& libraries, std::function<void(CMVLibrary&)> show);

  CMVLibrary* CreateLibrary() override;
  bool EndLibrary(CMVLibrary& library) override;

  // Around the reading of one drawing file into `document`: the libraries
  // made meanwhile take the file's name (without folder and extension) and
  // belong to the document.
  void BeginFile(const std::u16string& path, CMVDocument& document);
  void EndFile();
  // The libraries the document brought that are still open, unchanged and
  // unsaved: those go when the document closes. The document's record is
  // dropped either way.
  std::vector<CMVLibrary*> TakeDisposable(const CMVDocument& document);

 private:
  AppLibraries& m_libraries;
  std::function<void(CMVLibrary&)> m_show;
  std::u16string m_fileTitle;
  const CMVDocument* m_reading = nullptr;
  std::map<const CMVDocument*, std::vector<CMVLibrary*>> m_brought;
};

}  // namespace mv
