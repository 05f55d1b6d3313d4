// Writing a document as a presentation of the 97-2003 binary format.
#pragma once

#include <string>

#include "platform/base/result.h"

class CMVDocument;

namespace mv {

// Every page becomes a slide. Failures name the reason; the compound file
// is written in full or not at all.
Status ExportPresentationFile(CMVDocument& document, const std::string& path);

}  // namespace mv
