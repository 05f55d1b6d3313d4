// Saving and opening a shape library file (".mvl"): the header with the
// library magic, then the body, framed in chunks:
//
//   chunk 3    library: the five texts (title, subject, author, company,
//              description), int32 the last object identifier handed out,
//              u8 save options
//   chunk 23   resource table
//   chunk 40   masters: int32 count, per master a chunk 141: the master's
//              fields (CMVMasterObject::SerializeFields), then, when it has
//              a drawing, the drawing as a page stores its objects (a chunk
//              102 with its text blocks and service objects)
//   chunk 9    styles: int32 count, per style a chunk 109 (as documents
//              store them)
//   chunk 8    index decoder (index_decoder_stored_form.h) without
//              hyperlinks: a master's drawing belongs to no document
//
// A drawing's formulas are stored in identifier form and bound again when
// the library is read. Reading treats the file as hostile, as the document
// reader does.
#pragma once

#include <memory>
#include <string>

#include "platform/base/result.h"

class CMVBinArch;
class CMVLibrary;

namespace mv {

// Writes the body at the archive's position; `fileName` is the name of the
// file written (its title is left out when it is the name opening that file
// gives, see LibraryNameOfFile). Throws mv::ArchiveError when an object
// cannot write itself.
void WriteLibraryBody(CMVBinArch& ar, CMVLibrary& library, std::u16string_view fileName);
// The same with every text as the library holds it.
void WriteLibraryBody(CMVBinArch& ar, CMVLibrary& library);
// The name of a library without a title opened from `fileName`: the file
// name, a final ".mvl" (in any case) dropped.
std::u16string LibraryNameOfFile(std::u16string_view fileName);
// Reads the body into `library`, a new empty one. Throws mv::ArchiveError
// naming what failed.
void ReadLibraryBody(CMVBinArch& ar, CMVLibrary& library);

// Header and body to `path`, through a temporary file renamed into place.
// The library takes the path and is no longer modified.
Status SaveLibraryFile(CMVLibrary& library, const std::string& path);
// Reads `path` into `library`, a new empty one, of either generation (the
// earlier one through CMVDoc1xStream, its format kind then the earlier
// one); it takes the path, is not modified, and a library without a title
// is named after its file (without ".mvl"). A format newer than this
// reader's is refused unless `acceptNewerFormat` (the user chose to open it
// anyway): then what this reader knows of the body is read. On failure the
// library is half read and must be dropped.
Status LoadLibraryFile(CMVLibrary& library, const std::string& path, bool acceptNewerFormat = false);
// A new library read from `path`.
Result<std::unique_ptr<CMVLibrary>> OpenLibraryFile(const std::string& path);

}  // namespace mv
