// The reading side of the thumbnail extractor: tells the kind of a native
// file from its name and header and reads the preview picture stored at the
// start of a document's body, without loading the document. Files are only
// ever opened for reading.
//
// The archive, header and preview record are the program's own reading code
// (fileformat/binary), compiled into the extractor: nothing is shared with
// the program at run time.
#pragma once

#include <string_view>

#include "platform/base/result.h"
#include "platform/gdi/gdi_types.h"

// Kinds answered by GetPreviewFileKind.
inline constexpr int kPreviewKindOther = 0;         // not one of the four native extensions
inline constexpr int kPreviewKindDocument = 1;      // ".mvd" of the current generation
inline constexpr int kPreviewKindTemplate = 2;      // ".mvt" with the template magic
inline constexpr int kPreviewKindLibrary = 4;       // ".mvl" with the library magic
inline constexpr int kPreviewKindWorkspace = 8;     // ".mvw" with the workspace magic
inline constexpr int kPreviewKindOldDocument = 16;  // ".mvd" otherwise (older format, foreign, short)
inline constexpr int kPreviewKindOldTemplate = 32;
inline constexpr int kPreviewKindOldLibrary = 64;
inline constexpr int kPreviewKindOldWorkspace = 128;

// The kind from the last three characters of `path` (case-insensitive:
// "mvd", "mvt", "mvl", "mvw") checked against the file's header: a document
// needs the document magic and version 200 or more, the others only their
// magic. A file that cannot be opened keeps the kind of its name (1, 2, 4
// or 8); a header that is short or foreign gives 16, 32, 64 or 128.
int GetPreviewFileKind(std::u16string_view path);

// The preview picture of a document or template as a 32-bit top-down DIB
// section the caller owns, or null when the file has none: another kind of
// file, a file that cannot be opened, preview mode 0 or above 2, no picture
// stored, a picture record whose numbers break its limits. An error names
// the damage when the file is broken where a picture should be (a chunk
// running past its end, bytes missing).
[[nodiscard]] mv::Result<HBITMAP> ExtractPreviewBitmap(std::u16string_view path);
