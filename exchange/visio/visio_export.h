// Saving a document as a Visio 2003 XML drawing: the archive and the writer
// put together, for the export dispatcher and for tools.
#pragma once

#include <string>

#include "platform/base/result.h"

class CMVDocument;

namespace mv {

// Writes every page of `document` to `path`. The file is replaced only when
// the whole drawing was written; otherwise an error names the reason and
// whatever was at `path` stays.
Status ExportVisioFile(CMVDocument& document, const std::string& path);
// The same drawing as bytes.
Result<std::string> ExportVisioMemory(CMVDocument& document);

}  // namespace mv
