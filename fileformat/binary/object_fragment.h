// Object fragments: objects with the tables they need, self-contained, as
// copy and paste, library items, the copies that make one object like
// another and duplicates carry them in a memory archive:
//
//   chunk 4    f64 the source document's drawing scale
//   chunk 23   resource table: the resources the objects' pictures use
//   chunk 12   int32 count, per object a chunk 102 (as pages store objects,
//              with text blocks and service objects)
//   chunk 9    styles: int32 count, per style a chunk 109 (as documents
//              store them)
//   chunk 8    index decoder (index_decoder_stored_form.h): the fonts, the
//              hyperlinks and the textures the objects use
//
// Formulas travel in identifier form. Reading is as wary as the document
// reader: whatever is damaged is refused with a message naming it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/geometry.h"
#include "core/hyperlink_book.h"
#include "model/document/mv_master_doc.h"
#include "platform/base/result.h"

class CMVBinArch;
class CMVDocument;
class CMVMasterGroup;
class CMVMasterObject;
class CMVPage;
class CMVPaint;
class CMVPaintOwner;
class CMVUndoManager;

// What a fragment holds once read, before its objects join a document: the
// fragment's own tables and the objects made for their owner.
class CMVObjectReadContext {
 public:
  double drawingScale = 1.0;                 // of the source document
  CIndexDecoder tables;                      // palette, arrowheads, textures
  std::map<std::int32_t, MV_FONTREF> fonts;  // font numbers the objects use
  CMVHyperlinkBook links;
  MVStyleList styles;
  CMVResourceTable resources;
  // Read objects not yet in a container (none when read into a given one).
  std::vector<std::unique_ptr<CMVPaint>> objects;
};

namespace mv {

// The objects of `source` (a document or library) and the tables they use
// as fragment bytes. Throws mv::ArchiveError when an object cannot write
// itself.
std::vector<std::uint8_t> WriteObjectFragment(CMVMasterDoc& source, std::span<CMVPaint* const> objects);
// Reads a fragment into `context`: objects are made for `owner` (whose
// document, when it has one, gives pictures their resource table) and read,
// or, with `into`, the first object is read into that existing object of
// the same type. Throws mv::ArchiveError naming what is damaged.
void ReadObjectFragment(CMVBinArch& ar, CMVObjectReadContext& context, CMVPaintOwner* owner, CMVPaint* into);
// Merges the fragment's styles, fonts, hyperlinks, textures and resources
// into `target` and renumbers `objects` (every object inside them too):
// font numbers of text runs, hyperlink identifiers and resource indices.
// Objects drawn at another drawing scale are scaled to keep their size.
void MergeFragmentInto(CMVObjectReadContext& context, CMVMasterDoc& target, const std::vector<CMVPaint*>& objects);

// Paste: the fragment's objects added on top of `container` (a page or a
// group of `document`), with identifiers of `document`'s own (formulas and
// glue naming pasted objects follow them; an end glued to an object that was
// not pasted comes out unglued), their formulas compiled. Nothing is added
// when the fragment is damaged. With `undo` each addition is recorded, so
// that undoing the group takes the pasted objects out again.
Result<std::vector<CMVPaint*>> PasteObjectFragment(std::span<const std::uint8_t> fragment, CMVDocument& document,
                                                   CMVMasterGroup& container, CMVUndoManager* undo = nullptr);
// A library drop: a copy of the master's drawing pasted onto `page` with its
// pin at the page point `at`. An error for a master without drawing.
Result<CMVPaint*> DropMaster(CMVMasterObject& master, CMVDocument& document, CMVPage& page, const MVDPoint& at);

// Makes the copies of paint objects (BecomeCopyOf, CopyIntoMaster) use the
// fragments of this format.
void InstallObjectFragments();

}  // namespace mv
