#include "fileformat/binary/document_file.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "core/formula_compiler.h"
#include "core/formula_engine.h"
#include "core/mv_formula.h"
#include "core/object_factory.h"
#include "core/object_stream.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/preview_record.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "model/shapes/paint.h"
#include "model/shapes/place_object.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"

namespace mv {
namespace {

constexpr std::uint8_t kTagMasterDocument = 3;
constexpr std::uint8_t kTagSettings = 5;
constexpr std::uint8_t kTagPages = 7;
constexpr std::uint8_t kTagStyles = 9;
constexpr std::uint8_t kTagLayers = 10;
constexpr std::uint8_t kTagServiceList = 11;
constexpr std::uint8_t kTagPaintList = 12;
constexpr std::uint8_t kTagPage = 13;
constexpr std::uint8_t kTagText = 21;
constexpr std::uint8_t kTagResources = 23;
constexpr std::uint8_t kTagContainer = 26;
constexpr std::uint8_t kTagPaint = 102;
constexpr std::uint8_t kTagLayer = 106;
constexpr std::uint8_t kTagStyle = 109;

constexpr int kFirstStyleNumber = 210;
constexpr int kLastStyleNumber = 248;

// Hands a stored form that is not a CMVObject of its own (the resource
// table, a style) to the archive's object framing.
class StoredForm final : public CMVObject {
 public:
  explicit StoredForm(std::function<Status(ObjectStream&)> serialize) : m_serialize(std::move(serialize)) {}
  Status Serialize(ObjectStream& ar) override { return m_serialize(ar); }

 private:
  std::function<Status(ObjectStream&)> m_serialize;
};

// A paint object and everything inside it, outermost first.
std::vector<CMVPaint*> PaintTree(CMVPaint& root) {
  std::vector<CMVPaint*> paints{&root};
  for (std::size_t k = 0; k < paints.size(); ++k) {
    for (std::int32_t i = 0; CMVSIOwner* child = paints[k]->GetChild(i); ++i) {
      if (CMVPaint* paint = child->AsPaint()) paints.push_back(paint);
    }
  }
  return paints;
}

// Every paint object on the page, members included, outermost first.
std::vector<CMVPaint*> PaintsOnPage(CMVPage& page) {
  std::vector<CMVPaint*> paints;
  for (int i = 0; i < page.GetPaintCount(); ++i) {
    for (CMVPaint* paint : PaintTree(*page.GetPaintAt(i))) paints.push_back(paint);
  }
  return paints;
}

// The cell owners whose formulas are stored in identifier form: the
// document, its pages and their objects. Text blocks write their formulas
// as they hold them and are left alone.
std::vector<CMVSIOwner*> FormulaOwners(CMVDocument& document) {
  std::vector<CMVSIOwner*> owners{&document};
  for (int p = 0; p < document.GetPageCount(); ++p) {
    CMVPage& page = *document.GetPageAt(p);
    owners.push_back(&page);
    for (CMVPaint* paint : PaintsOnPage(page)) {
      owners.push_back(paint);
    }
  }
  return owners;
}

// The owner's cells that hold a formula, with their numbers. Listing a
// placed object's cells creates its connection cells; an object that had
// none keeps none (those made hold no formula, so none is listed).
std::vector<std::pair<CMVProperty*, int>> FormulaCells(CMVSIOwner& owner) {
  CMVPlaceObject* placed = owner.AsPlaceObject();
  const bool hadGlue = placed && placed->GetConnectCellsIfAny();
  std::vector<std::pair<CMVProperty*, int>> cells = owner.ListCells();
  std::erase_if(cells, [](const auto& entry) { return entry.first == nullptr || !entry.first->HasFormula(); });
  if (placed && !hadGlue && placed->GetConnectCellsIfAny()) placed->RemoveGlueRecord(nullptr, true);
  return cells;
}

// The formulas of the owners in identifier form while they are written;
// bound again when the writer is done, whatever happened.
class UnboundForWriting {
 public:
  explicit UnboundForWriting(const std::vector<CMVSIOwner*>& owners) {
    for (CMVSIOwner* owner : owners) {
      for (const auto& [cell, number] : FormulaCells(*owner)) {
        CMVFormula* formula = cell->GetFormula();
        if (formula == nullptr || formula->HasFlag(CMVFormula::kUnbound)) continue;
        if (owner->UnbindReferences(formula)) m_unbound.emplace_back(owner, formula);
      }
    }
  }
  ~UnboundForWriting() {
    for (auto& [owner, formula] : m_unbound) owner->BindReferences(formula);
  }
  UnboundForWriting(const UnboundForWriting&) = delete;
  UnboundForWriting& operator=(const UnboundForWriting&) = delete;

 private:
  std::vector<std::pair<CMVSIOwner*, CMVFormula*>> m_unbound;
};

// The style's cells in number order, whatever groups it defines.
std::vector<CMVProperty*> StyleCells(CMVStyle& style) {
  const std::uint8_t includes = style.GetIncludes();
  style.SetIncludes(CMVStyle::kNewIncludes);
  std::vector<CMVProperty*> cells;
  for (int number = kFirstStyleNumber; number <= kLastStyleNumber; ++number) {
    if (CMVProperty* cell = style.GetCell(number)) cells.push_back(cell);
  }
  style.SetIncludes(includes);
  return cells;
}

Status SerializeStyle(CMVStyle& style, CMVDocument& document, ObjectStream& ar) {
  if (ar.IsLoading()) {
    std::u16string name = ar.ReadString();
    const std::uint8_t includes = ar.In().U8();
    if (Status s = ar.Check(); !s.ok()) return s;
    style.SetName(std::move(name));
    for (CMVProperty* cell : StyleCells(style)) {
      if (Status s = cell->Serialize(ar); !s.ok()) return s;
    }
    style.SetIncludes(includes);
    return ar.Check();
  }
  ar.WriteString(style.GetName());
  ar.Out().U8(style.GetIncludes());
  for (CMVProperty* cell : StyleCells(style)) {
    // A style formula is written in identifier form, the cell left as it is.
    if (cell->HasFormula()) {
      std::unique_ptr<CMVProperty> copy = cell->Clone();
      (void)document.UnbindReferences(copy->GetFormula());
      if (Status s = copy->Serialize(ar); !s.ok()) return s;
    } else if (Status s = cell->Serialize(ar); !s.ok()) {
      return s;
    }
  }
  return Status::Ok();
}

// Reads an int32 count of records that each take at least `minBytes`,
// refusing one the chunk cannot hold.
std::int32_t ReadCount(CMVBinArch& ar, std::int64_t minBytes, const char* what) {
  const std::int32_t count = ar.ReadInt32();
  if (count < 0) ar.Fail(std::string("negative ") + what + " count " + std::to_string(count));
  try {
    ar.CheckChunkRoom(static_cast<std::int64_t>(count) * minBytes);
  } catch (const ArchiveError&) {
    ar.Fail(std::string(what) + " count " + std::to_string(count) + " past the end of its chunk");
  }
  return count;
}

void ExpectChunk(CMVBinArch& ar, std::uint8_t tag, const char* what) {
  if (!ar.OpenChunk(tag)) {
    ar.Fail(std::string("missing ") + what + " (chunk " + std::to_string(tag) + ") at offset " +
            std::to_string(ar.GetPosition()));
  }
}

// ---------------------------------------------------------------------------
// Writing

void WritePaint(CMVBinArch& ar, CMVPaint& paint) {
  ar.OpenChunk(kTagPaint);
  ar.WriteInt32(paint.GetTypeCode());
  ar.WriteObject(paint);
  const std::vector<CMVPaint*> tree = PaintTree(paint);
  for (std::size_t i = 0; i < tree.size(); ++i) {
    CMVText* text = tree[i]->GetTextBlockIfAny();
    if (text == nullptr) continue;
    ar.OpenChunk(kTagText);
    ar.WriteInt32(static_cast<std::int32_t>(i));
    ar.WriteObject(*text);
    ar.CloseChunk();
  }
  ar.CloseChunk();
}

void WritePage(CMVBinArch& ar, CMVPage& page) {
  ar.OpenChunk(kTagPage);
  ar.WriteObject(page);
  ar.OpenChunk(kTagContainer);
  ar.OpenChunk(kTagPaintList);
  ar.WriteInt32(page.GetPaintCount());
  for (int i = 0; i < page.GetPaintCount(); ++i) WritePaint(ar, *page.GetPaintAt(i));
  ar.CloseChunk();
  ar.OpenChunk(kTagServiceList);
  ar.WriteInt32(0);
  ar.CloseChunk();
  ar.WriteInt32(page.GetSubIdManager().GetHighestId());
  ar.CloseChunk();
  ar.CloseChunk();
}

// ---------------------------------------------------------------------------
// Reading

CMVPaint& ReadPaint(CMVBinArch& ar, CMVPage& page) {
  ExpectChunk(ar, kTagPaint, "object");
  const std::int64_t at = ar.GetPosition();
  const std::int32_t code = ar.ReadInt32();
  std::unique_ptr<CMVObject> object = CreateObjectByTypeCode(code, &page);
  CMVPlaceObject* placed = object ? object->AsPlaceObject() : nullptr;
  CMVPaint* made = placed ? placed->AsPaint() : nullptr;
  if (made == nullptr) {
    ar.Fail("object of unknown type code " + std::to_string(code) + " at offset " + std::to_string(at));
  }
  (void)object.release();
  // The object joins its page before it reads itself: pictures find the
  // document's resources through it.
  CMVPaint& paint = page.AddPaint(std::unique_ptr<CMVPaint>(made), nullptr);
  ar.ReadObject(paint);
  const std::vector<CMVPaint*> tree = PaintTree(paint);
  while (ar.OpenChunk(kTagText)) {
    const std::int32_t index = ar.ReadInt32();
    if (index < 0 || static_cast<std::size_t>(index) >= tree.size()) {
      ar.Fail("text block of object " + std::to_string(index) + " outside the object at offset " +
              std::to_string(at));
    }
    CMVPaint& owner = *tree[static_cast<std::size_t>(index)];
    if (owner.GetTextBlockIfAny() != nullptr) ar.Fail("second text block for one object at offset " + std::to_string(at));
    auto text = std::make_unique<CMVText>(owner);
    ar.ReadObject(*text);
    owner.SetTextBlock(std::move(text));
    ar.CloseChunk();
  }
  ar.CloseChunk();
  return paint;
}

void ReadPage(CMVBinArch& ar, CMVDocument& document) {
  ExpectChunk(ar, kTagPage, "page");
  auto read = std::make_unique<CMVPage>(0, &document);
  ar.ReadObject(*read);
  if (read->GetId() <= 0 || document.FindPageById(read->GetId()) != nullptr) {
    ar.Fail("page identifier " + std::to_string(read->GetId()) + " invalid or used twice");
  }
  CMVPage& page = document.InsertPage(std::move(read));
  ExpectChunk(ar, kTagContainer, "page contents");
  ExpectChunk(ar, kTagPaintList, "object list");
  const std::int32_t count = ReadCount(ar, 13 + 4, "object");
  for (std::int32_t i = 0; i < count; ++i) (void)ReadPaint(ar, page);
  ar.CloseChunk();
  ExpectChunk(ar, kTagServiceList, "service object list");
  if (const std::int32_t services = ar.ReadInt32(); services != 0) {
    ar.Fail("page with " + std::to_string(services) + " service objects, which this version cannot read");
  }
  ar.CloseChunk();
  const std::int32_t highest = ar.ReadInt32();
  CMVIDManager& subIds = page.GetSubIdManager();
  std::int32_t claimed = std::max(highest, 0);
  for (int i = 0; i < page.GetPaintCount(); ++i) {
    claimed = std::max(claimed, static_cast<std::int32_t>(page.GetPaintAt(i)->GetSubIdValue()));
  }
  subIds.SetHighestId(claimed);
  ar.CloseChunk();
  ar.CloseChunk();
}

// Identifiers into the document's maps; a duplicate is damage.
void RegisterObjects(CMVBinArch& ar, CMVDocument& document) {
  for (int p = 0; p < document.GetPageCount(); ++p) {
    for (CMVPaint* paint : PaintsOnPage(*document.GetPageAt(p))) {
      std::int32_t id = 0;
      if (!paint->GetObjectId(id)) continue;
      if (id <= 0 || document.FindShapeById(id) != nullptr) {
        ar.Fail("object identifier " + std::to_string(id) + " invalid or used twice");
      }
      document.RegisterShape(id, paint);
      document.ClaimObjectId(id);
    }
  }
}

// Formulas read in identifier form are compiled against their owners and
// entered into the graph, and glued ends recorded in the connection table.
// The stored values are the formulas' results: they are kept as read, not
// recalculated (which could change them in the last bits).
void BringFormulasToLife(CMVDocument& document) {
  if (mv::GetFormulaEngine() == nullptr || mv::GetFormulaCompiler() == nullptr) return;
  constexpr std::uint8_t kGraphBits = CMVFormula::kUnbound | CMVFormula::kSource;
  document.BeginChange(false);
  for (CMVSIOwner* owner : FormulaOwners(document)) {
    std::vector<std::pair<CMVProperty*, std::uint8_t>> stored;
    const std::vector<std::pair<CMVProperty*, int>> cells = FormulaCells(*owner);
    for (const auto& [cell, number] : cells) stored.emplace_back(cell, cell->GetFormula()->GetFlags());
    for (const auto& [cell, number] : cells) (void)owner->RecompileFromText(cell, number, nullptr);
    for (const auto& [cell, flags] : stored) {
      if (CMVFormula* compiled = cell->GetFormula()) {
        compiled->SetFlags(static_cast<std::uint8_t>((flags & ~kGraphBits) | (compiled->GetFlags() & CMVFormula::kSource)));
      }
    }
  }
  for (CMVSIOwner* owner : FormulaOwners(document)) {
    if (owner->AsPaint() != nullptr) owner->AttachIds(0, nullptr);
  }
  (void)document.EndChange(false);
}

}  // namespace

void WriteDocumentBody(CMVBinArch& ar, CMVDocument& document) {
  UnboundForWriting unbound(FormulaOwners(document));

  PreviewRecord preview;
  preview.mode = 0;
  WritePreviewRecord(ar, preview);

  ar.OpenChunk(kTagMasterDocument);
  ar.WriteObject(document);
  ar.CloseChunk();

  ar.OpenChunk(kTagSettings);
  ar.WriteInt32(document.GetMeasurementUnit());
  ar.WriteString(document.GetPageScaleText());
  ar.WriteString(document.GetDrawingScaleText());
  ar.WriteInt32(document.GetActiveLayer());
  ar.CloseChunk();

  ar.OpenChunk(kTagLayers);
  ar.WriteInt32(document.GetLayerCount());
  for (int i = 0; i < document.GetLayerCount(); ++i) {
    ar.OpenChunk(kTagLayer);
    ar.WriteObject(*document.GetLayerAt(i));
    ar.CloseChunk();
  }
  ar.CloseChunk();

  ar.OpenChunk(kTagStyles);
  ar.WriteInt32(document.GetStyleCount());
  for (int i = 0; i < document.GetStyleCount(); ++i) {
    CMVStyle& style = *document.GetStyleAt(i);
    StoredForm form([&](ObjectStream& s) { return SerializeStyle(style, document, s); });
    ar.OpenChunk(kTagStyle);
    ar.WriteObject(form);
    ar.CloseChunk();
  }
  ar.CloseChunk();

  // Resources go before the pages, whose pictures name them by index.
  ar.OpenChunk(kTagResources);
  StoredForm resources([&](ObjectStream& s) { return document.GetResourceTable()->Serialize(s); });
  ar.WriteObject(resources);
  ar.CloseChunk();

  ar.OpenChunk(kTagPages);
  ar.WriteInt32(document.GetPageCount());
  for (int i = 0; i < document.GetPageCount(); ++i) WritePage(ar, *document.GetPageAt(i));
  ar.CloseChunk();
}

void ReadDocumentBody(CMVBinArch& ar, CMVDocument& document) {
  PreviewRecord preview;
  if (!ReadPreviewRecord(ar, preview)) ar.Fail("missing preview record (chunk 1) at the start of the body");

  ExpectChunk(ar, kTagMasterDocument, "document settings");
  ar.ReadObject(document);
  ar.CloseChunk();

  ExpectChunk(ar, kTagSettings, "document options");
  const std::int32_t unit = ar.ReadInt32();
  std::u16string pageScale = ar.ReadString();
  std::u16string drawingScale = ar.ReadString();
  const std::int32_t activeLayer = ar.ReadInt32();
  ar.CloseChunk();
  document.SetMeasurementUnit(unit);
  document.SetScaleTexts(std::move(pageScale), std::move(drawingScale));

  ExpectChunk(ar, kTagLayers, "layer list");
  const std::int32_t layerCount = ReadCount(ar, 5 + 13, "layer");
  for (std::int32_t i = 0; i < layerCount; ++i) {
    ExpectChunk(ar, kTagLayer, "layer");
    auto layer = std::make_unique<CMVLayer>();
    ar.ReadObject(*layer);
    if (layer->GetId() <= 0 || document.FindLayer(layer->GetId()) != nullptr) {
      ar.Fail("layer identifier " + std::to_string(layer->GetId()) + " invalid or used twice");
    }
    document.InsertLayer(std::move(layer));
    ar.CloseChunk();
  }
  ar.CloseChunk();
  if (activeLayer != 0) {
    CMVLayer* layer = document.FindLayer(activeLayer);
    if (layer == nullptr) ar.Fail("active layer " + std::to_string(activeLayer) + " is not in the layer list");
    // Activating shows and unlocks a layer; the stored flags stand.
    const std::uint8_t flags = layer->GetFlags();
    (void)document.SetActiveLayer(nullptr, activeLayer);
    layer->SetFlags(flags);
  }

  ExpectChunk(ar, kTagStyles, "style list");
  const std::int32_t styleCount = ReadCount(ar, 5 + 5, "style");
  for (std::int32_t i = 0; i < styleCount; ++i) {
    ExpectChunk(ar, kTagStyle, "style");
    auto style = std::make_unique<CMVStyle>(&document);
    StoredForm form([&](ObjectStream& s) { return SerializeStyle(*style, document, s); });
    ar.ReadObject(form);
    document.AddStyle(std::move(style));
    ar.CloseChunk();
  }
  ar.CloseChunk();

  ExpectChunk(ar, kTagResources, "resource table");
  StoredForm resources([&](ObjectStream& s) { return document.GetResourceTable()->Serialize(s); });
  ar.ReadObject(resources);
  ar.CloseChunk();

  ExpectChunk(ar, kTagPages, "page list");
  const std::int32_t pageCount = ReadCount(ar, 13, "page");
  if (pageCount == 0) ar.Fail("document without pages");
  for (std::int32_t i = 0; i < pageCount; ++i) ReadPage(ar, document);
  ar.CloseChunk();

  RegisterObjects(ar, document);
  BringFormulasToLife(document);
}

Status SaveDocumentFile(CMVDocument& document, const std::string& path) {
  CMVBinArch ar;
  if (!ar.OpenFile(path, kArchiveWrite, &document)) return Error{"cannot create \"" + path + "\""};
  try {
    CMVFileHeader header;
    CMVVersionStamp stamp;
    header.InitForSave(kMagicWord1, MagicWord2(kKindByteDocument), stamp, kFormatVersionCurrent);
    if (!header.Write(ar)) {
      ar.Abort();
      return Error{"cannot write the header of \"" + path + "\""};
    }
    WriteDocumentBody(ar, document);
  } catch (const ArchiveError& e) {
    ar.Abort();
    return Error{std::string("cannot save \"") + path + "\": " + e.what()};
  }
  if (Status closed = ar.Close(); !closed.ok()) {
    return Error{"cannot save \"" + path + "\": " + closed.error().message};
  }
  document.SetPathName(Utf8ToUtf16(path));
  document.SetModified(false);
  return Status::Ok();
}

Result<std::unique_ptr<CMVDocument>> OpenDocumentFile(const std::string& path) {
  CMVBinArch ar;
  auto document = std::make_unique<CMVDocument>();
  if (!ar.OpenFile(path, kArchiveRead, document.get())) return Error{"cannot open \"" + path + "\""};
  try {
    CMVFileHeader header;
    if (!header.Read(ar)) return Error{"\"" + path + "\" is not a document file: damaged or foreign header"};
    if (header.GetNativeKind() != kKindDocument) return Error{"\"" + path + "\" is not a document file"};
    if (header.GetVersion() < kFormatVersionStamped) {
      return Error{"\"" + path + "\" is in the earlier file format, which this reader does not take"};
    }
    if (header.GetVersion() > kFormatVersionNewer) {
      return Error{"\"" + path + "\" was written by a newer version (format " + std::to_string(header.GetVersion()) +
                   ")"};
    }
    ReadDocumentBody(ar, *document);
  } catch (const ArchiveError& e) {
    ar.Abort();
    return Error{std::string("cannot open \"") + path + "\": " + e.what()};
  }
  ar.Abort();
  document->SetPathName(Utf8ToUtf16(path));
  document->SetModified(false);
  document->SetTrusted(false);
  return document;
}

}  // namespace mv
