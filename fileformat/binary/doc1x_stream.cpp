#include "fileformat/binary/doc1x_stream.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "core/object_stream.h"
#include "core/progress_interface.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/library_file.h"
#include "fileformat/binary/native_body_internal.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "model/pictures/older_cell_names.h"
#include "model/shapes/paint.h"
#include "platform/base/utf16.h"

namespace mv {
namespace {

constexpr std::uint8_t kTagEarlierForms = 60;
constexpr std::uint8_t kTagFormulaTexts = 61;

// What a formula record names as its owner.
enum class OwnerKind : std::uint8_t { kDocument = 0, kPage = 1, kObject = 2, kTextBlock = 3, kService = 4, kStyle = 5 };
constexpr std::uint8_t kLastOwnerKind = 5;
constexpr std::uint8_t kStoredFormulaFlags = CMVFormula::kGuarded | CMVFormula::kNoDependencies;
// u8 kind, four int32, u8 flags and a string's length.
constexpr std::int64_t kLeastFormulaRecordBytes = 1 + 4 * 4 + 1 + 4;
constexpr std::int64_t kLeastPathBytes = 4;

struct FormulaText {
  OwnerKind kind = OwnerKind::kDocument;
  std::int32_t owner = 0;
  std::int32_t number = 0;
  std::int32_t section = 0;
  std::int32_t row = 0;
  std::uint8_t flags = 0;
  std::u16string text;
};

OwnerKind KindOf(const FormulaOwner& entry, const CMVSIOwner* document) {
  if (entry.owner == document) return OwnerKind::kDocument;
  if (entry.shapeOfText != nullptr) return OwnerKind::kTextBlock;
  if (entry.owner->AsPaint() != nullptr) return OwnerKind::kObject;
  if (dynamic_cast<CMVPage*>(entry.owner) != nullptr) return OwnerKind::kPage;
  return OwnerKind::kService;
}

// The formula of `cell` of `owner` as the earlier generation stores it.
FormulaText TextOf(CMVSIOwner& owner, CMVProperty& cell, int number, OwnerKind kind, std::int32_t index) {
  FormulaText record;
  record.kind = kind;
  record.owner = index;
  record.number = number;
  int section = 0, row = 0;
  if (kind != OwnerKind::kStyle) (void)owner.FindNumber(&cell, &section, &row);
  record.section = section;
  record.row = row;
  record.flags = static_cast<std::uint8_t>(cell.GetFormula()->GetFlags() & kStoredFormulaFlags);
  record.text = owner.GetCellFormulaText(cell);
  TranslateToOlderCellNames(record.text);
  return record;
}

std::vector<FormulaText> TextsOfOwners(const std::vector<FormulaOwner>& owners, const CMVSIOwner* document) {
  std::vector<FormulaText> texts;
  std::int32_t index = 0;
  ForEachFormulaCells(owners, [&](const FormulaOwner& entry, std::vector<std::pair<CMVProperty*, int>>& cells) {
    const OwnerKind kind = KindOf(entry, document);
    for (const auto& [cell, number] : cells) texts.push_back(TextOf(*entry.owner, *cell, number, kind, index));
    ++index;
  });
  return texts;
}

void WriteFormulaTexts(CMVBinArch& ar, const std::vector<FormulaText>& texts) {
  ar.OpenChunk(kTagFormulaTexts);
  ar.WriteInt32(static_cast<std::int32_t>(texts.size()));
  for (const FormulaText& t : texts) {
    ar.WriteByte(static_cast<std::uint8_t>(t.kind));
    ar.WriteInt32(t.owner).WriteInt32(t.number).WriteInt32(t.section).WriteInt32(t.row);
    ar.WriteByte(t.flags);
    ar.WriteString(t.text);
  }
  ar.CloseChunk();
}

std::vector<FormulaText> ReadFormulaTexts(CMVBinArch& ar) {
  ExpectChunk(ar, kTagFormulaTexts, "formula texts");
  const std::int32_t count = ReadCount(ar, kLeastFormulaRecordBytes, "formula");
  std::vector<FormulaText> texts(static_cast<std::size_t>(count));
  for (FormulaText& t : texts) {
    const std::uint8_t kind = ar.ReadByte();
    if (kind > kLastOwnerKind) ar.Fail("formula of unknown owner kind " + std::to_string(kind));
    t.kind = static_cast<OwnerKind>(kind);
    t.owner = ar.ReadInt32();
    t.number = ar.ReadInt32();
    t.section = ar.ReadInt32();
    t.row = ar.ReadInt32();
    t.flags = ar.ReadByte();
    t.text = ar.ReadString();
  }
  ar.CloseChunk();
  return texts;
}

// The older generation names every object "ObjID<n>."; references to shapes
// and service objects get their own prefix back, which glue formulas need.
std::u16string WithObjectPrefixes(const std::u16string& text, const std::set<std::int32_t>& shapes,
                                  const std::set<std::int32_t>& services) {
  static constexpr std::u16string_view kOlder = u"ObjID";
  std::u16string out;
  std::size_t pos = 0;
  for (std::size_t hit = text.find(kOlder); hit != std::u16string::npos; hit = text.find(kOlder, hit + 1)) {
    const char16_t before = hit == 0 ? u' ' : text[hit - 1];
    const bool wordStart = !((before >= u'0' && before <= u'9') || (before >= u'A' && before <= u'Z') ||
                             (before >= u'a' && before <= u'z') || before == u'_');
    std::size_t end = hit + kOlder.size();
    std::int64_t id = 0;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9' && id <= INT32_MAX) {
      id = id * 10 + (text[end] - u'0');
      ++end;
    }
    if (!wordStart || end == hit + kOlder.size() || end >= text.size() || text[end] != u'.') continue;
    const std::int32_t n = static_cast<std::int32_t>(id);
    const char16_t* prefix = shapes.contains(n) ? u"ShapeID" : services.contains(n) ? u"ServiceID" : nullptr;
    if (prefix == nullptr) continue;
    out.append(text, pos, hit - pos);
    out.append(prefix);
    pos = hit + kOlder.size();
  }
  if (pos == 0) return text;
  out.append(text, pos, std::u16string::npos);
  return out;
}

// Compiles the formula texts read against the owners the body gave, in the
// order the writer walked them. Returns how many did not compile.
int CompileFormulaTexts(CMVBinArch& ar, const std::vector<FormulaText>& texts, const std::vector<FormulaOwner>& owners,
                        const CMVSIOwner* document, CMVDocument* styles) {
  std::set<std::int32_t> shapes, services;
  for (const FormulaOwner& entry : owners) {
    std::int32_t id = 0;
    const OwnerKind kind = KindOf(entry, document);
    if ((kind != OwnerKind::kObject && kind != OwnerKind::kService) || !entry.owner->GetObjectId(id)) continue;
    (kind == OwnerKind::kObject ? shapes : services).insert(id);
  }
  int dropped = 0;
  for (const FormulaText& t : texts) {
    CMVSIOwner* owner = nullptr;
    CMVProperty* cell = nullptr;
    if (t.kind == OwnerKind::kStyle) {
      if (styles == nullptr || t.owner < 0 || t.owner >= styles->GetStyleCount()) {
        ar.Fail("formula of style " + std::to_string(t.owner) + ", which is not in the file");
      }
      owner = styles;
      cell = styles->GetStyleAt(t.owner)->GetCell(t.number);
    } else {
      if (t.owner < 0 || static_cast<std::size_t>(t.owner) >= owners.size() ||
          KindOf(owners[static_cast<std::size_t>(t.owner)], document) != t.kind) {
        ar.Fail("formula of owner " + std::to_string(t.owner) + ", which is not in the file or of another kind");
      }
      owner = owners[static_cast<std::size_t>(t.owner)].owner;
      cell = owner->GetCell(t.number, t.row, t.section);
    }
    if (cell == nullptr) {
      ar.Fail("formula of cell " + std::to_string(t.number) + " (section " + std::to_string(t.section) + ", row " +
              std::to_string(t.row) + "), which its owner does not have");
    }
    const bool graph = (t.flags & CMVFormula::kNoDependencies) == 0;
    if (!owner->SetFormula(nullptr, cell, t.number, WithObjectPrefixes(t.text, shapes, services), graph, false) ||
        !cell->HasFormula()) {
      ++dropped;
      continue;
    }
    cell->GetFormula()->SetFlag(static_cast<std::uint8_t>(t.flags & kStoredFormulaFlags));
  }
  // Glued ends are recorded from the compiled formulas.
  for (const FormulaOwner& entry : owners) {
    if (entry.owner->AsPaint() != nullptr) entry.owner->AttachIds(0, nullptr);
  }
  return dropped;
}

// A library's styles belong to no document: their formulas are printed
// and compiled in a scratch document holding copies of them, and kept in
// identifier form, as a library file stores them.
std::vector<FormulaText> LibraryStyleTexts(CMVLibrary& library) {
  CMVDocument scratch;
  std::vector<FormulaText> texts;
  for (int i = 0; i < library.GetStyleCount(); ++i) {
    for (const auto& [cell, number] : StyleCells(*library.GetStyleAt(i))) {
      if (!cell->HasFormula()) continue;
      // Printing binds the formula again: a copy leaves the library's as held.
      std::unique_ptr<CMVProperty> copy = cell->Clone();
      texts.push_back(TextOf(scratch, *copy, number, OwnerKind::kStyle, i));
    }
  }
  return texts;
}

int CompileLibraryStyleTexts(CMVBinArch& ar, CMVLibrary& library, const std::vector<FormulaText>& texts) {
  if (texts.empty()) return 0;
  CMVDocument scratch;
  for (int i = 0; i < library.GetStyleCount(); ++i)
    scratch.AddStyle(std::make_unique<CMVStyle>(*library.GetStyleAt(i)));
  scratch.BeginChange(false);
  int dropped = 0;
  try {
    dropped = CompileFormulaTexts(ar, texts, {}, nullptr, &scratch);
  } catch (...) {
    (void)scratch.EndChange(false);
    throw;
  }
  (void)scratch.EndChange(false);
  for (const FormulaText& t : texts) {
    CMVProperty* compiled = scratch.GetStyleAt(t.owner)->GetCell(t.number);
    CMVProperty* kept = library.GetStyleAt(t.owner)->GetCell(t.number);
    if (compiled == nullptr || kept == nullptr || !compiled->HasFormula()) continue;
    std::unique_ptr<CMVProperty> copy = compiled->Clone();
    (void)scratch.UnbindReferences(copy->GetFormula());
    kept->CopyFrom(*copy);
  }
  return dropped;
}

void WriteEarlierForms(CMVBinArch& ar) {
  if (ar.GetVersion() != kFormatVersionEarlier) ar.Fail("the earlier generation is written behind a header of version 37");
  ar.OpenChunk(kTagEarlierForms);
  ar.WriteInt32(kFormatVersionCurrent);
  ar.CloseChunk();
  ar.SetFormVersion(kFormatVersionCurrent);
}

void ReadEarlierForms(CMVBinArch& ar) {
  if (ar.GetRoomLeft() <= 0 || !ar.OpenChunk(kTagEarlierForms)) {
    ar.Fail("not a file of this program's earlier-generation writer: files of that generation written by other "
            "programs cannot be read");
  }
  const std::int32_t forms = ar.ReadInt32();
  if (forms < kFormatVersionStamped || forms > kFormatVersionCurrent) {
    ar.Fail("stored forms of version " + std::to_string(forms) + ", which this version does not read");
  }
  ar.CloseChunk();
  ar.SetFormVersion(forms);
}

// The stored path's folder: the text before its last separator.
std::u16string FolderOfStoredPath(const std::u16string& path) {
  const std::size_t cut = path.find_last_of(u"\\/:");
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
}

// What follows a template's drawing: int32 0, u8 0, the stored path, the
// library paths.
LibraryListRecord ReadTemplateTail(CMVBinArch& ar) {
  if (ar.ReadInt32() != 0 || ar.ReadByte() != 0) ar.Fail("damaged template tail after the drawing");
  LibraryListRecord record;
  record.savedFolder = FolderOfStoredPath(ar.ReadString());
  const std::int64_t at = ar.GetPosition();
  const std::int32_t count = ar.ReadInt32();
  if (count < 0 || std::int64_t{count} * kLeastPathBytes > ar.GetRoomLeft()) {
    ar.Fail("library count " + std::to_string(count) + " at offset " + std::to_string(at) + " past the end of the file");
  }
  record.libraries.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) record.libraries.push_back(ar.ReadString());
  return record;
}

void StepProgress(CMVProgressInterface* progress) {
  if (progress != nullptr) (void)progress->StepRange();
}

// Opens `path` for reading and checks the header: version 37 and `kind`.
void ReadEarlierHeader(CMVBinArch& ar, std::int32_t kind, const char* what) {
  CMVFileHeader header;
  if (!header.Read(ar)) ar.Fail(std::string("not ") + what + ": damaged or foreign header");
  if (header.GetNativeKind() != kind) ar.Fail(std::string("not ") + what);
  if (header.GetVersion() >= kFormatVersionStamped) ar.Fail(std::string("not ") + what + " of the earlier generation");
  if (header.GetVersion() != kFormatVersionEarlier) {
    ar.Fail("header version " + std::to_string(header.GetVersion()) + ", which this reader does not take");
  }
}

// Runs `write` into a new file at `path`, put in place only when complete.
template <typename Write>
Status WriteEarlierFile(const std::string& path, CMVDocument* document, Write write) {
  CMVBinArch ar;
  if (!ar.OpenFile(path, kArchiveWrite, document)) return Error{ar.GetOpenError()};
  try {
    write(ar);
  } catch (const ArchiveError& e) {
    ar.Abort();
    return Error{std::string("cannot save \"") + path + "\": " + e.what()};
  }
  if (Status closed = ar.Close(); !closed.ok()) return Error{"cannot save \"" + path + "\": " + closed.error().message};
  return Status::Ok();
}

template <typename Read>
Status ReadEarlierFile(const std::string& path, CMVDocument* document, Read read) {
  CMVBinArch ar;
  if (!ar.OpenFile(path, kArchiveRead, document)) return Error{"cannot open \"" + path + "\""};
  try {
    read(ar);
  } catch (const ArchiveError& e) {
    ar.Abort();
    return Error{std::string("cannot open \"") + path + "\": " + e.what()};
  }
  ar.Abort();
  return Status::Ok();
}

}  // namespace
}  // namespace mv

void CMVDoc1xStream::WriteDocument(CMVBinArch& ar, CMVDocument& document) {
  mv::WriteEarlierForms(ar);
  // The texts are taken while the formulas are bound: they print names.
  const std::vector<mv::FormulaText> texts = mv::TextsOfOwners(mv::DocumentFormulaOwners(document), &document);
  std::vector<mv::FormulaText> styleTexts;
  for (int i = 0; i < document.GetStyleCount(); ++i) {
    for (const auto& [cell, number] : mv::StyleCells(*document.GetStyleAt(i))) {
      if (cell->HasFormula()) styleTexts.push_back(mv::TextOf(document, *cell, number, mv::OwnerKind::kStyle, i));
    }
  }
  mv::WriteDocumentBody(ar, document);
  std::vector<mv::FormulaText> all = styleTexts;
  all.insert(all.end(), texts.begin(), texts.end());
  mv::WriteFormulaTexts(ar, all);
}

void CMVDoc1xStream::ReadDocument(CMVBinArch& ar, CMVDocument& document, CMVProgressInterface* progress) {
  m_droppedFormulas = 0;
  if (progress != nullptr) progress->BeginRange(3);
  mv::ReadEarlierForms(ar);
  mv::ReadDocumentBody(ar, document);
  mv::StepProgress(progress);
  const std::vector<mv::FormulaText> texts = mv::ReadFormulaTexts(ar);
  mv::StepProgress(progress);
  document.BeginChange(false);
  try {
    m_droppedFormulas = mv::CompileFormulaTexts(ar, texts, mv::DocumentFormulaOwners(document), &document, &document);
  } catch (...) {
    (void)document.EndChange(false);
    throw;
  }
  (void)document.EndChange(false);
  if (progress != nullptr) progress->EndRange();
}

void CMVDoc1xStream::WriteTemplate(CMVBinArch& ar, CMVDocument& document, const std::u16string& path,
                                   const std::vector<std::u16string>& libraries) {
  WriteDocument(ar, document);
  ar.WriteInt32(0);
  ar.WriteByte(0);
  ar.WriteString(path);
  ar.WriteInt32(static_cast<std::int32_t>(libraries.size()));
  for (const std::u16string& library : libraries) ar.WriteString(library);
}

void CMVDoc1xStream::ReadTemplate(CMVBinArch& ar, CMVDocument& document, mv::LibraryListRecord& libraries,
                                  CMVProgressInterface* progress) {
  ReadDocument(ar, document, progress);
  libraries = mv::ReadTemplateTail(ar);
}

void CMVDoc1xStream::WriteLibrary(CMVBinArch& ar, CMVLibrary& library, std::u16string_view fileName) {
  library.SetSaveOptions(0x3F);
  mv::WriteEarlierForms(ar);
  std::vector<mv::FormulaOwner> owners;
  mv::AddPaintFormulaOwners(owners, mv::PaintsOfLibrary(library));
  std::vector<mv::FormulaText> texts = mv::LibraryStyleTexts(library);
  const std::vector<mv::FormulaText> paintTexts = mv::TextsOfOwners(owners, nullptr);
  texts.insert(texts.end(), paintTexts.begin(), paintTexts.end());
  mv::WriteLibraryBody(ar, library, fileName);
  mv::WriteFormulaTexts(ar, texts);
}

void CMVDoc1xStream::ReadLibrary(CMVBinArch& ar, CMVLibrary& library) {
  m_droppedFormulas = 0;
  mv::ReadEarlierForms(ar);
  mv::ReadLibraryBody(ar, library);
  std::vector<mv::FormulaText> texts = mv::ReadFormulaTexts(ar);
  // Style formulas first, as written; they compile apart from the drawings.
  const auto styles = std::stable_partition(
      texts.begin(), texts.end(), [](const mv::FormulaText& t) { return t.kind == mv::OwnerKind::kStyle; });
  const std::vector<mv::FormulaText> styleTexts(texts.begin(), styles);
  texts.erase(texts.begin(), styles);
  for (const mv::FormulaText& t : styleTexts) {
    if (t.owner < 0 || t.owner >= library.GetStyleCount())
      ar.Fail("formula of style " + std::to_string(t.owner) + ", which is not in the file");
  }
  std::vector<mv::FormulaOwner> owners;
  mv::AddPaintFormulaOwners(owners, mv::PaintsOfLibrary(library));
  m_droppedFormulas = mv::CompileFormulaTexts(ar, texts, owners, nullptr, nullptr);
  m_droppedFormulas += mv::CompileLibraryStyleTexts(ar, library, styleTexts);
}

namespace mv {

void WriteEarlierHeader(CMVBinArch& ar, std::uint8_t kindByte) {
  CMVFileHeader header;
  header.InitForSave(kMagicWord1, MagicWord2(kindByte), CMVVersionStamp{}, kFormatVersionEarlier);
  if (!header.Write(ar)) ar.Fail("cannot write the header");
}

LibraryListRecord ReadEarlierTemplateLibraries(CMVBinArch& ar) {
  if (ar.LocateChunk(kTagFormulaTexts, false) < 0) ar.Fail("no drawing to pass over before the library list");
  (void)ar.OpenChunk(kTagFormulaTexts);
  ar.CloseChunk();
  return ReadTemplateTail(ar);
}

Status SaveEarlierDocumentFile(CMVDocument& document, const std::string& path) {
  Status written = WriteEarlierFile(path, &document, [&](CMVBinArch& ar) {
    WriteEarlierHeader(ar, kKindByteDocument);
    CMVDoc1xStream().WriteDocument(ar, document);
  });
  if (written.ok()) document.SetModified(false);
  return written;
}

Status LoadEarlierDocumentFile(CMVDocument& document, const std::string& path, CMVProgressInterface* progress,
                               int* droppedFormulas) {
  CMVDoc1xStream stream;
  Status read = ReadEarlierFile(path, &document, [&](CMVBinArch& ar) {
    ReadEarlierHeader(ar, kKindDocument, "a document file");
    stream.ReadDocument(ar, document, progress);
  });
  if (droppedFormulas != nullptr) *droppedFormulas = stream.GetDroppedFormulaCount();
  if (!read.ok()) return read;
  document.SetModified(false);
  document.SetTrusted(false);
  return Status::Ok();
}

Status SaveEarlierTemplateFile(CMVDocument& document, const std::string& path,
                               const std::vector<std::u16string>& libraries) {
  return WriteEarlierFile(path, &document, [&](CMVBinArch& ar) {
    WriteEarlierHeader(ar, kKindByteDocument);
    CMVDoc1xStream().WriteTemplate(ar, document, Utf8ToUtf16(path), libraries);
  });
}

Status LoadEarlierTemplateFile(CMVDocument& document, const std::string& path, LibraryListRecord& libraries,
                               CMVProgressInterface* progress) {
  Status read = ReadEarlierFile(path, &document, [&](CMVBinArch& ar) {
    ReadEarlierHeader(ar, kKindDocument, "a template of the earlier generation");
    CMVDoc1xStream().ReadTemplate(ar, document, libraries, progress);
  });
  if (!read.ok()) return read;
  document.SetModified(false);
  document.SetTrusted(false);
  return Status::Ok();
}

Status SaveEarlierLibraryFile(CMVLibrary& library, const std::string& path) {
  Status written = WriteEarlierFile(path, nullptr, [&](CMVBinArch& ar) {
    WriteEarlierHeader(ar, kKindByteLibrary);
    CMVDoc1xStream().WriteLibrary(ar, library, Utf8ToUtf16(std::filesystem::path(path).filename().string()));
  });
  if (!written.ok()) return written;
  library.SetPathName(Utf8ToUtf16(path));
  library.SetFormatKind(CMVLibrary::kFormatEarlier);
  library.SetModified(false);
  return Status::Ok();
}

}  // namespace mv
