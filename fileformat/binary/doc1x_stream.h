// CMVDoc1xStream: the reader and writer of the earlier file generation
// (header version 37, no version stamp). No description of that
// generation's records exists, so the layout below is this program's own:
// files of that generation written by other programs are not guaranteed to
// read. They are refused with a message naming what failed, never half
// read.
//
// Document (magic "MAVELON" + NUL, version 37):
//   chunk 60   int32 the version of the stored forms that follow (the
//              writer's current one; 200 up to the reader's accepted)
//   the body as the current generation stores it (document_file.h), with
//   every string 8-bit in code page 1252, geometry row kinds as int32 and
//   cells without formula code
//   chunk 61   formulas as text: int32 count, then per formula
//                u8     owner kind: 0 document, 1 page, 2 object, 3 text
//                       block of an object, 4 service object, 5 style
//                int32  owner: its index in the walk of formula owners
//                       (document, then per page the page, its service
//                       objects and its objects outermost first, each
//                       object's text block after it); a style's index
//                int32  cell number, int32 section, int32 row
//                u8     flags: 0x08 the cell's default formula, 0x10 not
//                       entered into the dependency graph
//                string the formula text in the older cell names
// Template: the same header and drawing, then int32 0, u8 0, string the
//   template's own path, int32 count and that many library path strings.
// Library (magic "MAVELONL", version 37): chunk 60, the library body
//   (library_file.h) with the save options byte 63, chunk 61 for the
//   library's styles (owner kind 5, first) and the objects of the masters'
//   drawings.
//
// Formulas are compiled in the document or library that was read (older
// names are known to the formula compiler; "ObjID" references are turned
// back into shape or service references so that glue is recognised).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fileformat/binary/library_list.h"
#include "platform/base/result.h"

class CMVBinArch;
class CMVDocument;
class CMVLibrary;
class CMVProgressInterface;

namespace mv {
inline constexpr std::int32_t kFormatVersionEarlier = 37;
}  // namespace mv

class CMVDoc1xStream {
 public:
  // Each works at the archive's position, right after a header of version
  // 37 (the archive's version), and throws mv::ArchiveError naming what
  // failed.
  void WriteDocument(CMVBinArch& ar, CMVDocument& document);
  // Into `document`, a new empty one.
  void ReadDocument(CMVBinArch& ar, CMVDocument& document, CMVProgressInterface* progress);
  // The drawing, then the tail with `path` (the template's own) and the
  // library paths.
  void WriteTemplate(CMVBinArch& ar, CMVDocument& document, const std::u16string& path,
                     const std::vector<std::u16string>& libraries);
  // Fills `libraries` with the stored library paths and the folder of the
  // path the template was saved at.
  void ReadTemplate(CMVBinArch& ar, CMVDocument& document, mv::LibraryListRecord& libraries,
                    CMVProgressInterface* progress);
  // Sets the library's save options to 63 (every part) first.
  // `fileName` as for mv::WriteLibraryBody.
  void WriteLibrary(CMVBinArch& ar, CMVLibrary& library, std::u16string_view fileName = {});
  void ReadLibrary(CMVBinArch& ar, CMVLibrary& library);

  // Formulas of the last read that did not compile: left out, their cells
  // keep the values stored with them.
  int GetDroppedFormulaCount() const { return m_droppedFormulas; }

 private:
  int m_droppedFormulas = 0;
};

namespace mv {

// The header of the earlier generation: version 37, the magic with
// `kindByte`, no version stamp. Sets the archive's version. Throws
// mv::ArchiveError when it cannot be written.
void WriteEarlierHeader(CMVBinArch& ar, std::uint8_t kindByte);
// From right after the header of an earlier-generation template: passes
// over the drawing without reading it and reads the library list behind
// it. Throws mv::ArchiveError when there is none or it is damaged.
LibraryListRecord ReadEarlierTemplateLibraries(CMVBinArch& ar);
// Header and drawing to `path`, through a temporary file renamed into place.
Status SaveEarlierDocumentFile(CMVDocument& document, const std::string& path);
// Reads `path` into `document` (a new empty one); it is left untrusted and
// unmodified. `droppedFormulas` (when given) receives the count of formulas
// that did not compile.
Status LoadEarlierDocumentFile(CMVDocument& document, const std::string& path, CMVProgressInterface* progress = nullptr,
                               int* droppedFormulas = nullptr);
// An earlier-generation template naming `libraries`.
Status SaveEarlierTemplateFile(CMVDocument& document, const std::string& path,
                               const std::vector<std::u16string>& libraries);
Status LoadEarlierTemplateFile(CMVDocument& document, const std::string& path, LibraryListRecord& libraries,
                               CMVProgressInterface* progress = nullptr);
// The library takes the path and the earlier format kind and is no longer
// modified.
Status SaveEarlierLibraryFile(CMVLibrary& library, const std::string& path);

}  // namespace mv
