// Opening a Visio 2003 XML drawing as a document: the archive, the element
// table and the reader put together, for the document class and for tools.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/base/result.h"

class CMVDocument;
class CMVLibrary;

namespace mv {

// What an opening produced besides the document: the archive's warnings
// and errors, one per line ("Warning [line n]: ..."), for the user to see.
struct VisioImportReport {
  std::string messages;
  // The drawing's masters when no application took them as an open
  // library; null then, and for a drawing without masters.
  std::shared_ptr<CMVLibrary> library;
};

// Reads the drawing in `path` (resp. the bytes) into `document`, which
// should be new. A file that cannot be opened or parsed, or whose content
// cannot be built, gives an error naming the reason; the document then
// holds whatever was read before the failure and must be discarded.
Result<VisioImportReport> ImportVisioFile(const std::string& path, CMVDocument& document);
Result<VisioImportReport> ImportVisioMemory(const void* data, std::size_t length, CMVDocument& document);

}  // namespace mv
