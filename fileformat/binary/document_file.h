// Saving and opening a native document file: the header, then the body,
// framed in chunks:
//
//   chunk 1    preview record: the preview mode and picture of the document
//              properties (preview_record.h)
//   chunk 2    access list (CMVAccessList's stored form: salted password
//              hashes, never a password); absent from files of the first
//              versions
//   chunk 3    master document: the document cells (114-124, 149-156, 158),
//              the five texts first, then int32 the last object identifier
//              handed out (absent from files of the first versions)
//   chunk 5    settings: int32 measurement unit, page scale text, drawing
//              scale text, int32 active layer identifier
//   chunk 14   document properties: CMVDocProps's stored form (paper,
//              units, scale, print record), then DocImageExportSettings's;
//              absent from files of the first versions
//   chunk 10   layers: int32 count, per layer a chunk 106 (the layer's
//              stored form)
//   chunk 9    styles: int32 count, per style a chunk 109: name, include
//              byte, then cells 210-248 in number order
//   chunk 23   resource table
//   chunk 7    pages: int32 count, per page a chunk 13: the page's stored
//              form, then the container chunk 26:
//                chunk 12: int32 count, per object a chunk 102: int32 type
//                  code, the object's stored form, then per text block a
//                  chunk 21: int32 index of its owner in the object's tree
//                  (0 the object itself, then its members outermost
//                  first), the text's stored form; then per group in
//                  the tree with service objects a chunk 11: int32 index
//                  of the group in the tree, the service list as below
//                chunk 11: the service list: int32 count, per service
//                  object (guide) a chunk 101: int32 type code, the
//                  object's stored form
//                int32 highest sub-identifier
//   chunk 8    index decoder: palette, patterns, the document's hyperlink
//              book, fonts,
//              arrowheads, textures (index_decoder_stored_form.h); last, so
//              that it follows every object naming its entries (absent from
//              files of the first versions)
//
// Formulas of the document, styles, pages, objects, text blocks and service
// objects are stored with their references in identifier form (a text
// block's default formulas as it holds them). Reading treats the file as
// hostile: whatever fails is refused with a message naming it, and the
// document read so far is dropped. A protected document (an access list
// switched on and holding a user) is read past chunk 2 only when its
// CheckAccess lets the user in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fileformat/binary/bin_arch.h"
#include "platform/base/result.h"

class CMVBinArch;
class CMVDocument;

namespace mv {

// Reading stopped at the access list: the document is protected and its
// CheckAccess refused.
class AccessRefused : public ArchiveError {
 public:
  using ArchiveError::ArchiveError;
};

// Writes the body at the archive's position (a writing archive). Throws
// mv::ArchiveError when an object cannot write itself.
void WriteDocumentBody(CMVBinArch& ar, CMVDocument& document);
// Reads the body at the archive's position into `document`, a new empty
// one; identifiers are entered, formulas compiled and glue recorded. Throws
// mv::ArchiveError naming what failed (mv::AccessRefused for a protected
// document whose CheckAccess refuses).
void ReadDocumentBody(CMVBinArch& ar, CMVDocument& document);

// What the program keeps after a document's body (its windows): written
// after the body, and read there when the file has more (the reader must
// take only what is its own and throw mv::ArchiveError on bad data).
using DocumentTrailer = std::function<void(CMVBinArch&)>;

// Header and body to `path`, through a temporary file renamed into place:
// on failure the file keeps its old contents.
Status SaveDocumentFile(CMVDocument& document, const std::string& path, const DocumentTrailer& trailer = {});
// Reads `path` into `document`, a new empty one of the caller's class (whose
// CheckAccess decides on protected documents), a file of either generation
// (the earlier one through CMVDoc1xStream); it is left untrusted,
// unmodified, its path set. On failure the document is half read and must
// be dropped. A file of a format newer than this reader's is refused
// unless `acceptNewerFormat` (the user chose to open it anyway): then what
// this reader knows is read, and a body it cannot follow still fails.
// Content passed over without failing the read (an embedded object of an
// unknown layout, a trailer that cannot be read) is noted in `warnings`
// when given, one line each.
Status LoadDocumentFile(CMVDocument& document, const std::string& path, bool acceptNewerFormat = false,
                        std::vector<std::string>* warnings = nullptr, const DocumentTrailer& trailer = {});
// A new document read from `path` (untrusted, unmodified, its path set). A
// plain document lets nobody in: a protected file fails.
Result<std::unique_ptr<CMVDocument>> OpenDocumentFile(const std::string& path);

}  // namespace mv
