// Opening a presentation of the 97-2003 binary format as a document.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/base/result.h"

class CMVDocument;
class CMVProgressInterface;

namespace mv {

// Reads the presentation in `path` into `document`, which should be new.
// A file that is not a compound file, lacks the presentation streams, has
// a damaged persist directory or no main master gives an error naming the
// reason; what was read before a later failure stays in the document.
// `warnings`, when given, receives what the user should know of an import
// that went through (one line each), such as a missing shape library.
// `progress`, when given, is moved from its position to its end as the
// slides are read.
Status ImportPresentationFile(const std::string& path, CMVDocument& document, std::string* warnings = nullptr,
                              CMVProgressInterface* progress = nullptr);
// The same from the bytes of the document stream and, optionally, of the
// pictures stream (for tests and fuzzing: no compound file around them).
Status ImportPresentationStreams(std::span<const std::uint8_t> documentStream,
                                 std::span<const std::uint8_t> picturesStream, CMVDocument& document,
                                 std::string* warnings = nullptr, CMVProgressInterface* progress = nullptr);

}  // namespace mv
