// The program's own XML document format (".mvx", templates ".mvtx").
//
//   MavelinDocument  Version='201' CreatorName CreatorVersion LastObjectID
//                    Template (a binary document or template beside the
//                    file, read first; its objects are edited by their ID)
//     Revisions / Revision  Version VersionText; text: the notes
//     AccessList  Protection
//       User  Name Length Iterations Salt Hash (base64; never a password)
//     Fonts / FontEntry  IX; text: the face
//     Colors / ColorEntry  IX; text: the colour code (entries that differ
//       from the default palette)
//     HyperLinks / HyperlinkEntry  IX (the link's identifier) LinkType
//       ("None", "LinkToFile", "LinkToURL", "LinkToPageObj") Local Page
//       Object Data (base64); text: the path or address
//     Textures / Texture  ID Scale, Width Height (pixels) or Format (the
//       image file's four-byte format code, base64); text: base64 of the
//       pixel rows or of the image file
//     Arrowheads  Count: the document's own heads
//     DocumentProperties
//       PageSettings: PageWidth, PageHeight (0.1 mm), paper and scale
//       DocumentCells: one element per document cell, named after the cell
//       PrintSettings: UsePlacing, PlacementMethod ("LeftToRight",
//         "TopToDown"; RightToLeft='1' for the mirrored two), Type
//         ("Actual", "Zoom", "FitToPages"), Zoom, FitToPages, Justification
//         ("LeftTop" ... "RightBottom"), PaperWidth, PaperHeight,
//         PaperOrientation, PrintBackgroundSeparately
//       ExportSettings: Prompt, SizeMode, ColorType, ImageFormat,
//         ObjectScope, Width, Height, Quality, Background, ExportHyperlinks,
//         AddPrevNextLinks, ExportLinkedDocuments, CreateFolder
//     PreviewPicture  Mode Width Height; text: base64 of the pixel rows
//     Layers / Layer  ID Name Flags Color
//     Styles / Style  Name Includes; StyleCell N (210-248) per cell
//     Resources  NextIndex
//       Resource  ID Type ("VF", "MF", "PICT", "Raster", "Plain"); text:
//         base64 of the resource's stored form as a table of one
//     Pages / Page  ID Name BackgroundPage LastSubID
//       Shapes / Shape  ID SubID Type Name LastSubID (groups)
//         one element per cell, named after the cell as formulas name it
//         ("GPinX", "Connect.X2", "Char.Size1"), value as text, formula
//         in F with its kept flag bits in FormulaFlags, a texture colour's
//         code in Texture; section elements
//         around cells (Transform, Text, ...) are transparent, so both
//         flat and grouped cells read
//         Geometries / Geom IX: Visible, Filled, rows Start, LineTo,
//           ArcTo, EllipticalArcTo, SplineStart, SplineKnot (IX) with X,
//           Y, A, B, C, D
//         Resource: a picture's resource index
//         OleItem: base64 of an embedded object's item (its data and
//           cached picture)
//         Shapes: the members of a group; Guides: its guides
//       Guides / Guide  ID SubID Type: the guide's cells
//
// Types are "Shape", "Group", "Connector", "SmartConnector",
// "RasterPicture", "VFPicture", "MFPicture", "PictPicture", "OLEPaint" and
// "Guide". A Shape with MasterName (and MasterLibrary, MasterID) is a copy
// of that library master, whatever its Type; its cells edit the copy. The
// reader also takes the spellings a generated file uses: "LineEndSize"
// (LineEndsSize), "VAlign" (VerticalAlign), row cells without their row
// number inside an element with IX (Character, Paragraph, CustomProp,
// Tab, Connection, Control, Variable, Action), "CharCount" as an attribute
// of Character, ConnectBegin/ConnectEnd (ConnectObjBegin/ConnectObjEnd),
// a text's Transform (Width, Height, GPinX, GPinY: the text block's) and
// FontEntry elements naming the fonts Char.Font refers to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "fileformat/binary/revision_notes.h"

class CMVDocument;
class CNewXmlArch;
namespace mv::nxml {
class NativeXmlWriter;
}

class CMVXmlArch {
 public:
  // Warnings gathered past this many characters are cut with a note.
  static constexpr std::size_t kWarningCap = 65536;
  static constexpr int kVersion = 201;

  CMVXmlArch() = default;
  CMVXmlArch(const CMVXmlArch&) = delete;
  CMVXmlArch& operator=(const CMVXmlArch&) = delete;

  // Writes `document` to `path` through a temporary file; the document's
  // modified flag is cleared when writing starts. False, with GetError,
  // when the file could not be written (the old file then stays).
  bool Write(CMVDocument& document, const std::string& path);
  // The same into memory.
  bool WriteToString(CMVDocument& document, std::string& out);
  // The same handed to `sink` as it is made, in blocks of about 64 KiB, as
  // Write hands them to its file: the output is never held whole. False when
  // the sink answered false for a block (it is given no later one).
  using Sink = std::function<bool(std::string_view bytes)>;
  bool WriteToSink(CMVDocument& document, const Sink& sink);

  // Reads a native XML document into `document`, a new empty one, and
  // finishes it (identifiers claimed, formulas compiled, glue recorded).
  // Damage the reader can step over is warned; a file that is not
  // well-formed or not of this format fails with GetError.
  bool Read(CMVDocument& document, const std::string& path);
  bool ReadMemory(CMVDocument& document, const char* data, std::size_t size);

  // Writing options: the creator version stamped on the root (0 leaves it
  // out) and the revision notes the file carries.
  void SetCreatorVersion(int version) { m_writeCreatorVersion = version; }
  void SetRevisionNotes(RevisionNoteMap notes) { m_writeNotes = std::move(notes); }
  // Reading option: the largest picture resource or embedded object item,
  // decoded, that is read; larger ones are dropped with a warning.
  void SetPayloadCap(std::size_t bytes) { m_payloadCap = bytes; }
  static constexpr std::size_t kDefaultPayloadCap = std::size_t{256} << 20;
  // Reading option: where a shape library that the file names, and that is
  // neither open nor a file beside the file, is found; given the name (a
  // ".mvl" file name, with folders as the file wrote them), the path of the
  // library file, or empty when there is none.
  using LibraryFinder = std::function<std::string(const std::string& name)>;
  void SetLibraryFinder(LibraryFinder finder) { m_libraryFinder = std::move(finder); }

  const std::string& GetError() const { return m_error; }
  // One warning a line, capped at kWarningCap characters.
  const std::string& GetWarnings() const { return m_warnings; }
  int GetCreatorVersion() const { return m_creatorVersion; }
  const std::u16string& GetCreatorName() const { return m_creatorName; }
  // The revision notes of the file read.
  const RevisionNoteMap& GetRevisionNotes() const { return m_notes; }

  // Appends "Line n: text" (line -1 leaves the number out) unless the cap
  // is reached; at the cap once the truncation note.
  void ReportWarning(const std::string& text, int line);

 private:
  // Writes into `archive`, opened for writing when `opened`, and closes it.
  bool WriteOpened(CNewXmlArch& archive, bool opened, CMVDocument& document);

  friend class NativeXmlReader;
  friend class mv::nxml::NativeXmlWriter;
  std::string m_error;
  std::string m_warnings;
  bool m_capped = false;
  int m_creatorVersion = 0;
  std::u16string m_creatorName;
  RevisionNoteMap m_notes;
  int m_writeCreatorVersion = 0;
  RevisionNoteMap m_writeNotes;
  std::size_t m_payloadCap = kDefaultPayloadCap;
  std::string m_readFolder;  // of the file Read is reading
  LibraryFinder m_libraryFinder;
};
