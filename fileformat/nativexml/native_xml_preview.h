// The preview picture of a native XML document, read without the document:
// the root's children are walked without building their trees and the
// walk stops at the picture or at the pages, which come after it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "model/document/doc_props.h"

namespace mv {

// The picture of preview mode 1 or 2; null for none, a file of another
// kind, or a picture whose bytes do not match its size.
std::unique_ptr<MVPreviewBitmap> ReadNativeXmlPreview(const std::string& path);
std::unique_ptr<MVPreviewBitmap> ReadNativeXmlPreviewMemory(const char* data, std::size_t size);

}  // namespace mv
