#include "fileformat/binary/library_file.h"

#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "core/formula_compiler.h"
#include "core/formula_engine.h"
#include "core/remap_table.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/doc1x_stream.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/index_decoder_stored_form.h"
#include "fileformat/binary/native_body_internal.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_style.h"
#include "model/shapes/master_group.h"
#include "model/shapes/paint.h"
#include "model/text/text_block_commands.h"
#include "model/text/text_object.h"
#include "model/shapes/guide.h"
#include "platform/base/utf16.h"

namespace mv {
namespace {

constexpr std::uint8_t kTagLibrary = 3;
constexpr std::uint8_t kTagMasters = 40;
constexpr std::uint8_t kTagMaster = 141;

// Objects read become the master's drawing; service objects need an
// identifier of their own.
ObjectSink MasterSink(CMVLibrary& library, CMVMasterObject& master) {
  ObjectSink sink;
  sink.place = [&master](std::unique_ptr<CMVPaint> paint) -> CMVPaint& {
    master.SetShape(std::move(paint));
    return *master.GetShape();
  };
  sink.addService = [&library](CMVBinArch& ar, std::unique_ptr<CMVServiceObj> service, CMVMasterGroup& container,
                               std::int64_t at) {
    std::int32_t id = 0;
    if (!service->GetObjectId(id) || id <= 0) {
      ar.Fail("service object identifier " + std::to_string(id) + " invalid at offset " + std::to_string(at));
    }
    (void)container.InsertServiceAt(container.GetServiceCount(), std::move(service));
    library.ClaimObjectId(id);
  };
  return sink;
}

void ReadMaster(CMVBinArch& ar, CMVLibrary& library, std::set<std::int32_t>& ids) {
  ExpectChunk(ar, kTagMaster, "master");
  const std::int64_t at = ar.GetPosition();
  auto master = std::make_unique<CMVMasterObject>(&library);
  StoredForm fields([&](ObjectStream& s) { return master->SerializeFields(s); });
  ar.ReadObject(fields);
  if (master->GetId() <= 0 || !ids.insert(master->GetId()).second) {
    ar.Fail("master identifier " + std::to_string(master->GetId()) + " invalid or used twice at offset " +
            std::to_string(at));
  }
  // The drawing, when the master has one, fills the rest of the chunk.
  const ObjectSink sink = MasterSink(library, *master);
  if (ar.GetRoomLeft() > 0) {
    CMVPaint& shape = ReadPaint(ar, sink);
    for (CMVPaint* paint : PaintTree(shape)) {
      std::int32_t id = 0;
      if (paint->GetObjectId(id) && id > 0) library.ClaimObjectId(id);
    }
  }
  (void)library.InsertMaster(std::move(master));
  ar.CloseChunk();
}

}  // namespace

std::vector<CMVPaint*> PaintsOfLibrary(const CMVLibrary& library) {
  std::vector<CMVPaint*> paints;
  for (int i = 0; i < library.GetMasterCount(); ++i) {
    if (CMVPaint* shape = library.GetMasterAt(i)->GetShape()) {
      for (CMVPaint* paint : PaintTree(*shape)) paints.push_back(paint);
    }
  }
  return paints;
}

std::u16string LibraryNameOfFile(std::u16string_view fileName) {
  std::u16string name(fileName);
  // "Shapes.MVL" is named Shapes as well.
  if (name.size() > 4) {
    std::u16string tail = name.substr(name.size() - 4);
    for (char16_t& c : tail)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (tail == u".mvl") name.resize(name.size() - 4);
  }
  return name;
}

void WriteLibraryBody(CMVBinArch& ar, CMVLibrary& library) { WriteLibraryBody(ar, library, {}); }

void WriteLibraryBody(CMVBinArch& ar, CMVLibrary& library, std::u16string_view fileName) {
  std::vector<FormulaOwner> owners;
  const std::vector<CMVPaint*> paints = PaintsOfLibrary(library);
  AddPaintFormulaOwners(owners, paints);
  UnboundForWriting unbound(owners);

  ar.OpenChunk(kTagLibrary);
  for (int i = 0; i < CMVMasterDoc::kInfoTextCount; ++i) {
    const auto which = static_cast<CMVMasterDoc::InfoText>(i);
    std::u16string text = library.GetInfoText(which);
    // The name opening gives an untitled library is not stored as its
    // title: saved back to its file, the library stays byte for byte.
    if (which == CMVMasterDoc::kTitle && !fileName.empty() && text == LibraryNameOfFile(fileName)) text.clear();
    ar.WriteString(text);
  }
  ar.WriteInt32(library.GetObjectIdManager().GetHighestId());
  ar.WriteByte(library.GetSaveOptions());
  ar.CloseChunk();

  ar.OpenChunk(kTagResources);
  StoredForm resources([&](ObjectStream& s) { return library.GetResourceTable()->Serialize(s); });
  ar.WriteObject(resources);
  ar.CloseChunk();

  ar.OpenChunk(kTagMasters);
  ar.WriteInt32(library.GetMasterCount());
  for (int i = 0; i < library.GetMasterCount(); ++i) {
    CMVMasterObject& master = *library.GetMasterAt(i);
    ar.OpenChunk(kTagMaster);
    StoredForm fields([&](ObjectStream& s) { return master.SerializeFields(s); });
    ar.WriteObject(fields);
    if (CMVPaint* shape = master.GetShape()) WritePaint(ar, *shape);
    ar.CloseChunk();
  }
  ar.CloseChunk();

  ar.OpenChunk(kTagStyles);
  ar.WriteInt32(library.GetStyleCount());
  for (int i = 0; i < library.GetStyleCount(); ++i) {
    CMVStyle& style = *library.GetStyleAt(i);
    StoredForm form([&](ObjectStream& s) { return SerializeStyle(style, nullptr, s); });
    ar.OpenChunk(kTagStyle);
    ar.WriteObject(form);
    ar.CloseChunk();
  }
  ar.CloseChunk();

  ar.OpenChunk(kIndexDecoderChunk);
  WriteIndexDecoder(ar, library.GetIndexDecoder(), nullptr, UsedTextures(library, paints));
  ar.CloseChunk();
}

void ReadLibraryBody(CMVBinArch& ar, CMVLibrary& library) {
  ExpectChunk(ar, kTagLibrary, "library settings");
  std::u16string texts[CMVMasterDoc::kInfoTextCount];
  for (std::u16string& text : texts) text = ar.ReadString();
  const std::int32_t lastObjectId = ar.ReadInt32();
  const std::uint8_t saveOptions = ar.ReadByte();
  if (lastObjectId < 0) ar.Fail("negative object identifier counter " + std::to_string(lastObjectId));
  ar.CloseChunk();
  for (int i = 0; i < CMVMasterDoc::kInfoTextCount; ++i) {
    (void)library.SetInfoText(static_cast<CMVMasterDoc::InfoText>(i), texts[i]);
  }
  library.SetSaveOptions(saveOptions);

  ExpectChunk(ar, kTagResources, "resource table");
  StoredForm resources([&](ObjectStream& s) { return library.GetResourceTable()->Serialize(s); });
  ar.ReadObject(resources);
  ar.CloseChunk();

  ExpectChunk(ar, kTagMasters, "master list");
  const std::int32_t count = ReadCount(ar, 5 + 4, "master");
  std::set<std::int32_t> ids;
  for (std::int32_t i = 0; i < count; ++i) ReadMaster(ar, library, ids);
  ar.CloseChunk();

  ExpectChunk(ar, kTagStyles, "style list");
  const std::int32_t styleCount = ReadCount(ar, 5 + 5, "style");
  for (std::int32_t i = 0; i < styleCount; ++i) {
    ExpectChunk(ar, kTagStyle, "style");
    auto style = std::make_unique<CMVStyle>(nullptr);
    StoredForm form([&](ObjectStream& s) { return SerializeStyle(*style, nullptr, s); });
    ar.ReadObject(form);
    library.AddStyle(std::move(style));
    ar.CloseChunk();
  }
  ar.CloseChunk();

  ExpectChunk(ar, kIndexDecoderChunk, "tables");
  CIndexDecoder& tables = library.GetIndexDecoder();
  tables.CreateRemapTable();
  try {
    ReadIndexDecoder(ar, tables, nullptr);
  } catch (const ArchiveError&) {
    tables.DeleteRemapTable();
    throw;
  }
  ar.CloseChunk();
  // Font numbers the merged font table changed are renumbered in the
  // drawings' text runs.
  if (const MVRemapTable& merged = *tables.GetRemapTable(); !merged.fontPairs.empty()) {
    mv::RemapTable runs;
    runs.flags = mv::RemapTable::kFontsChanged;
    runs.fontPairs = merged.fontPairs;
    for (CMVPaint* paint : PaintsOfLibrary(library)) {
      if (CMVText* text = paint->GetTextBlockIfAny()) RemapFontsAndLinks(*text, runs);
    }
  }
  tables.DeleteRemapTable();

  library.ClaimObjectId(lastObjectId);
  // The drawings' formulas were read in identifier form: bound here, so
  // that masters work (and copy) like any object.
  if (GetFormulaEngine() != nullptr && GetFormulaCompiler() != nullptr) {
    std::vector<FormulaOwner> owners;
    AddPaintFormulaOwners(owners, PaintsOfLibrary(library));
    CompileOwnerFormulas(owners);
  }
}

Status SaveLibraryFile(CMVLibrary& library, const std::string& path) {
  CMVBinArch ar;
  if (!ar.OpenFile(path, kArchiveWrite)) return Error{ar.GetOpenError()};
  try {
    CMVFileHeader header;
    CMVVersionStamp stamp;
    header.InitForSave(kMagicWord1, MagicWord2(kKindByteLibrary), stamp, kFormatVersionCurrent);
    if (!header.Write(ar)) {
      ar.Abort();
      return Error{"cannot write the header of \"" + path + "\""};
    }
    WriteLibraryBody(ar, library, Utf8ToUtf16(std::filesystem::path(path).filename().string()));
  } catch (const ArchiveError& e) {
    ar.Abort();
    return Error{std::string("cannot save \"") + path + "\": " + e.what()};
  }
  if (Status closed = ar.Close(); !closed.ok()) {
    return Error{"cannot save \"" + path + "\": " + closed.error().message};
  }
  library.SetPathName(Utf8ToUtf16(path));
  library.SetModified(false);
  return Status::Ok();
}

Status LoadLibraryFile(CMVLibrary& library, const std::string& path, bool acceptNewerFormat) {
  CMVBinArch ar;
  if (!ar.OpenFile(path, kArchiveRead)) return Error{"cannot open \"" + path + "\""};
  bool earlier = false;
  try {
    CMVFileHeader header;
    if (!header.Read(ar)) return Error{"\"" + path + "\" is not a library file: damaged or foreign header"};
    if (header.GetNativeKind() != kKindLibrary) return Error{"\"" + path + "\" is not a library file"};
    if (header.GetVersion() > kFormatVersionNewer && !acceptNewerFormat) {
      return Error{"\"" + path + "\" was written by a newer version (format " + std::to_string(header.GetVersion()) +
                   ")"};
    }
    if (header.GetVersion() < kFormatVersionStamped) {
      if (header.GetVersion() != kFormatVersionEarlier) {
        return Error{"\"" + path + "\" is of the earlier file format in a version (" +
                     std::to_string(header.GetVersion()) + ") this reader does not take"};
      }
      CMVDoc1xStream().ReadLibrary(ar, library);
      earlier = true;
    } else {
      ReadLibraryBody(ar, library);
    }
  } catch (const ArchiveError& e) {
    ar.Abort();
    return Error{std::string("cannot open \"") + path + "\": " + e.what()};
  }
  ar.Abort();
  library.SetPathName(Utf8ToUtf16(path));
  if (library.GetTitle().empty()) (void)library.SetTitle(LibraryNameOfFile(library.GetFileName()));
  library.SetFormatKind(earlier ? CMVLibrary::kFormatEarlier : CMVLibrary::kFormatCurrent);
  library.SetModified(false);
  return Status::Ok();
}

Result<std::unique_ptr<CMVLibrary>> OpenLibraryFile(const std::string& path) {
  auto library = std::make_unique<CMVLibrary>();
  if (Status loaded = LoadLibraryFile(*library, path); !loaded.ok()) return loaded.error();
  return library;
}

}  // namespace mv
