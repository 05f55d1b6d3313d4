// Opening a DXF drawing as a document: the module reads the file and calls
// back with every record; the records become 3D primitives in spaces, and
// the spaces are drawn through the drawing's views into vector pictures on
// new pages. The document's palette becomes the DXF colour palette and its
// layers the DXF layers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/result.h"

class CMVDocument;
class CMVProgressInterface;

namespace mv {

// Reads the DXF drawing in `path` (resp. the bytes) into `document`, which
// should be new. A file that cannot be read, is not ASCII DXF, is damaged
// or expands beyond the import's limits gives an error naming the reason;
// the document must then be discarded. One import runs at a time.
// `progress`, when given, follows the bytes read.
Status ImportDxfFile(const std::string& path, CMVDocument& document, CMVProgressInterface* progress = nullptr);
Status ImportDxfMemory(std::string_view bytes, CMVDocument& document);

}  // namespace mv
