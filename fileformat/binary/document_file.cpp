#include "fileformat/binary/document_file.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "core/formula_compiler.h"
#include "core/formula_engine.h"
#include "core/hyperlink_book.h"
#include "core/mv_formula.h"
#include "core/object_factory.h"
#include "core/object_stream.h"
#include "core/remap_table.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/index_decoder_stored_form.h"
#include "fileformat/binary/preview_record.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "model/document/style_script.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint.h"
#include "model/shapes/place_object.h"
#include "model/text/text_block_commands.h"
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
constexpr std::uint8_t kTagService = 101;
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

// The service objects (guides) of a page or group.
std::vector<CMVServiceObj*> ServicesOf(CMVMasterGroup& container) {
  std::vector<CMVServiceObj*> services;
  for (int i = 0; i < container.GetServiceCount(); ++i) {
    if (CMVServiceObj* service = container.GetServiceAt(i)->AsServiceObj()) services.push_back(service);
  }
  return services;
}

// A cell owner whose formulas are stored in identifier form; a text block
// comes with its shape, whose cells it answers as well as its own.
struct FormulaOwner {
  CMVSIOwner* owner;
  CMVPaint* shapeOfText = nullptr;
};

// The document, its pages, their objects with their text blocks (after the
// object, whose cells theirs read) and the service objects of pages and
// groups.
std::vector<FormulaOwner> FormulaOwners(CMVDocument& document) {
  std::vector<FormulaOwner> owners{{&document}};
  for (int p = 0; p < document.GetPageCount(); ++p) {
    CMVPage& page = *document.GetPageAt(p);
    owners.push_back({&page});
    for (CMVServiceObj* service : ServicesOf(page)) owners.push_back({service});
    for (CMVPaint* paint : PaintsOnPage(page)) {
      owners.push_back({paint});
      if (CMVText* text = paint->GetTextBlockIfAny()) owners.push_back({text, paint});
      if (CMVMasterGroup* group = paint->AsMasterGroup()) {
        for (CMVServiceObj* service : ServicesOf(*group)) owners.push_back({service});
      }
    }
  }
  return owners;
}

// The owner's cells that `keep` accepts, with their numbers. Listing a
// placed object's cells creates its connection cells; an object that had
// none keeps none (those made hold no formula and no texture, so `keep`
// must refuse them before they go).
std::vector<std::pair<CMVProperty*, int>> OwnCells(CMVSIOwner& owner, bool (*keep)(const CMVProperty&)) {
  CMVPlaceObject* placed = owner.AsPlaceObject();
  const bool hadGlue = placed && placed->GetConnectCellsIfAny();
  std::vector<std::pair<CMVProperty*, int>> cells = owner.ListCells();
  std::erase_if(cells, [keep](const auto& entry) { return entry.first == nullptr || !keep(*entry.first); });
  if (placed && !hadGlue && placed->GetConnectCellsIfAny()) placed->RemoveGlueRecord(nullptr, true);
  return cells;
}

bool HoldsFormula(const CMVProperty& cell) { return cell.HasFormula(); }

// A colour cell naming a texture.
bool HoldsTexture(const CMVProperty& cell) {
  const auto* color = dynamic_cast<const CMVColorProp*>(&cell);
  return color != nullptr && color->GetValue().IsTexture();
}

bool AnyCell(const CMVProperty&) { return true; }

// The owner's cells that hold a formula, with their numbers; a text block's
// without its shape's, which the shape stores.
std::vector<std::pair<CMVProperty*, int>> FormulaCells(const FormulaOwner& entry) {
  std::vector<std::pair<CMVProperty*, int>> cells = OwnCells(*entry.owner, HoldsFormula);
  if (entry.shapeOfText != nullptr && !cells.empty()) {
    std::vector<CMVProperty*> shapes;
    for (const auto& [cell, number] : OwnCells(*entry.shapeOfText, AnyCell)) shapes.push_back(cell);
    std::sort(shapes.begin(), shapes.end());
    std::erase_if(cells, [&](const auto& c) { return std::binary_search(shapes.begin(), shapes.end(), c.first); });
  }
  return cells;
}

// The formulas of the owners in identifier form while they are written;
// bound again when the writer is done, whatever happened.
class UnboundForWriting {
 public:
  explicit UnboundForWriting(const std::vector<FormulaOwner>& owners) {
    for (const FormulaOwner& entry : owners) {
      CMVSIOwner* owner = entry.owner;
      for (const auto& [cell, number] : FormulaCells(entry)) {
        CMVFormula* formula = cell->GetFormula();
        if (formula == nullptr || formula->HasFlag(CMVFormula::kUnbound)) continue;
        // A text block's default formulas are written as held: its own
        // default placement formulas name cells it cannot find by number.
        if (entry.shapeOfText != nullptr && formula->HasFlag(CMVFormula::kGuarded)) continue;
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

// The style's cells with their numbers in number order, whatever groups it
// defines.
std::vector<std::pair<CMVProperty*, int>> StyleCells(CMVStyle& style) {
  const std::uint8_t includes = style.GetIncludes();
  style.SetIncludes(CMVStyle::kNewIncludes);
  std::vector<std::pair<CMVProperty*, int>> cells;
  for (int number = kFirstStyleNumber; number <= kLastStyleNumber; ++number) {
    if (CMVProperty* cell = style.GetCell(number)) cells.emplace_back(cell, number);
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
    for (const auto& [cell, number] : StyleCells(style)) {
      if (Status s = cell->Serialize(ar); !s.ok()) return s;
    }
    style.SetIncludes(includes);
    return ar.Check();
  }
  ar.WriteString(style.GetName());
  ar.Out().U8(style.GetIncludes());
  for (const auto& [cell, number] : StyleCells(style)) {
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

// The last object identifier handed out. A document without an identifier
// manager to ask tells it only by handing out the next one: that identifier
// is then skipped, which is harmless as identifiers are never reused, only
// required to be unique.
template <typename Document>
std::int32_t LastObjectId(Document& document) {
  if constexpr (requires { document.GetObjectIdManager().GetHighestId(); }) {
    return document.GetObjectIdManager().GetHighestId();
  } else {
    return document.NewObjectId() - 1;
  }
}

// The textures the document's fills (and any other colour cell of its
// objects, texts and styles) refer to, in identifier order, each once.
std::vector<const CMVTextureEntry*> UsedTextures(CMVDocument& document) {
  const CIndexDecoder& decoder = document.GetIndexDecoder();
  std::map<std::int32_t, const CMVTextureEntry*> used;
  const auto note = [&](const std::vector<std::pair<CMVProperty*, int>>& cells) {
    for (const auto& [cell, number] : cells) {
      if (!HoldsTexture(*cell)) continue;
      // The lookup tries the identifier with and without the scale bit.
      const std::uint32_t code = static_cast<const CMVColorProp*>(cell)->GetValue().GetCode();
      if (const CMVTextureEntry* entry = decoder.FindTexture(static_cast<std::int32_t>(code & 0x7FFFFFFu))) {
        used.emplace(entry->GetId(), entry);
      }
    }
  };
  for (int p = 0; p < document.GetPageCount(); ++p) {
    for (CMVPaint* paint : PaintsOnPage(*document.GetPageAt(p))) {
      note(OwnCells(*paint, HoldsTexture));
      if (CMVText* text = paint->GetTextBlockIfAny()) note(OwnCells(*text, HoldsTexture));
    }
  }
  for (int i = 0; i < document.GetStyleCount(); ++i) note(StyleCells(*document.GetStyleAt(i)));
  std::vector<const CMVTextureEntry*> textures;
  for (const auto& [id, entry] : used) textures.push_back(entry);
  return textures;
}

// ---------------------------------------------------------------------------
// Writing

// int32 count, then per service object a chunk 101: int32 type code, the
// object's stored form.
void WriteServices(CMVBinArch& ar, CMVMasterGroup& container) {
  const std::vector<CMVServiceObj*> services = ServicesOf(container);
  ar.WriteInt32(static_cast<std::int32_t>(services.size()));
  for (CMVServiceObj* service : services) {
    ar.OpenChunk(kTagService);
    ar.WriteInt32(service->GetTypeCode());
    ar.WriteObject(*service);
    ar.CloseChunk();
  }
}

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
  for (std::size_t i = 0; i < tree.size(); ++i) {
    CMVMasterGroup* group = tree[i]->AsMasterGroup();
    if (group == nullptr || ServicesOf(*group).empty()) continue;
    ar.OpenChunk(kTagServiceList);
    ar.WriteInt32(static_cast<std::int32_t>(i));
    WriteServices(ar, *group);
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
  WriteServices(ar, page);
  ar.CloseChunk();
  ar.WriteInt32(page.GetSubIdManager().GetHighestId());
  ar.CloseChunk();
  ar.CloseChunk();
}

// ---------------------------------------------------------------------------
// Reading

// A service object read into the service list of `container` (`owner`
// seen as a cell owner); its identifier must be new to the document.
void ReadService(CMVBinArch& ar, CMVDocument& document, CMVSIOwner& owner, CMVMasterGroup& container) {
  ExpectChunk(ar, kTagService, "service object");
  const std::int64_t at = ar.GetPosition();
  const std::int32_t code = ar.ReadInt32();
  std::unique_ptr<CMVObject> object = CreateObjectByTypeCode(code, &owner);
  CMVServiceObj* made = object ? object->AsServiceObj() : nullptr;
  if (made == nullptr) {
    ar.Fail("service object of unknown type code " + std::to_string(code) + " at offset " + std::to_string(at));
  }
  (void)object.release();
  std::unique_ptr<CMVServiceObj> service(made);
  ar.ReadObject(*service);
  std::int32_t id = 0;
  if (!service->GetObjectId(id) || id <= 0 || document.FindObjectById(id) != nullptr) {
    ar.Fail("service object identifier " + std::to_string(id) + " invalid or used twice at offset " +
            std::to_string(at));
  }
  (void)document.AddServiceObject(std::move(service), container, -1);
  document.ClaimObjectId(id);
  ar.CloseChunk();
}

// The highest of the stored sub-identifier counter and the sub-identifiers
// of the container's members and service objects. (Objects made for reading
// draw sub-identifiers of their own first, which is why the counter is set
// rather than trusted.)
std::int32_t HighestSubId(std::int32_t stored, CMVMasterGroup& container) {
  std::uint32_t highest = static_cast<std::uint32_t>(std::max(stored, 0));
  for (int i = 0; i < container.GetPaintCount(); ++i) {
    highest = std::max(highest, container.GetPaintAt(i)->GetSubIdValue());
  }
  for (CMVServiceObj* service : ServicesOf(container)) highest = std::max(highest, service->GetSubId());
  return static_cast<std::int32_t>(std::min<std::uint32_t>(highest, INT32_MAX));
}

// The count and records WriteServices wrote, into `container`, which has
// read its members and its sub-identifier counter.
void ReadServices(CMVBinArch& ar, CMVDocument& document, CMVSIOwner& owner, CMVMasterGroup& container) {
  const std::int32_t stored = container.GetSubIdManager().GetHighestId();
  const std::int32_t count = ReadCount(ar, 5 + 4, "service object");
  for (std::int32_t i = 0; i < count; ++i) ReadService(ar, document, owner, container);
  container.GetSubIdManager().SetHighestId(HighestSubId(stored, container));
}

CMVPaint& ReadPaint(CMVBinArch& ar, CMVDocument& document, CMVPage& page) {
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
  while (ar.OpenChunk(kTagServiceList)) {
    const std::int32_t index = ar.ReadInt32();
    const bool inTree = index >= 0 && static_cast<std::size_t>(index) < tree.size();
    CMVPaint* owner = inTree ? tree[static_cast<std::size_t>(index)] : nullptr;
    CMVMasterGroup* group = owner ? owner->AsMasterGroup() : nullptr;
    if (group == nullptr || group->GetServiceCount() != 0) {
      ar.Fail("service objects of object " + std::to_string(index) + " that is no group or has them twice at offset " +
              std::to_string(at));
    }
    ReadServices(ar, document, *owner, *group);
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
  for (std::int32_t i = 0; i < count; ++i) (void)ReadPaint(ar, document, page);
  ar.CloseChunk();
  ExpectChunk(ar, kTagServiceList, "service object list");
  ReadServices(ar, document, page, page);
  ar.CloseChunk();
  page.GetSubIdManager().SetHighestId(HighestSubId(ar.ReadInt32(), page));
  ar.CloseChunk();
  ar.CloseChunk();
}

// Identifiers into the document's maps; a duplicate is damage.
void RegisterObjects(CMVBinArch& ar, CMVDocument& document) {
  for (int p = 0; p < document.GetPageCount(); ++p) {
    for (CMVPaint* paint : PaintsOnPage(*document.GetPageAt(p))) {
      std::int32_t id = 0;
      if (!paint->GetObjectId(id)) continue;
      if (id <= 0 || document.FindObjectById(id) != nullptr) {
        ar.Fail("object identifier " + std::to_string(id) + " invalid or used twice");
      }
      document.RegisterShape(id, paint);
      document.ClaimObjectId(id);
    }
  }
}

// The formulas of `cells`, read in identifier form, compiled against their
// owner and entered into the graph, keeping their stored flags.
void CompileStoredFormulas(CMVSIOwner& owner, const std::vector<std::pair<CMVProperty*, int>>& cells) {
  constexpr std::uint8_t kGraphBits = CMVFormula::kUnbound | CMVFormula::kSource;
  std::vector<std::pair<CMVProperty*, std::uint8_t>> stored;
  for (const auto& [cell, number] : cells) {
    if (cell->HasFormula()) stored.emplace_back(cell, cell->GetFormula()->GetFlags());
  }
  for (const auto& [cell, number] : cells) {
    if (cell->HasFormula()) (void)owner.RecompileFromText(cell, number, nullptr);
  }
  for (const auto& [cell, flags] : stored) {
    if (CMVFormula* compiled = cell->GetFormula()) {
      compiled->SetFlags(static_cast<std::uint8_t>((flags & ~kGraphBits) | (compiled->GetFlags() & CMVFormula::kSource)));
    }
  }
}

// Formulas read in identifier form are compiled and entered into the graph,
// and glued ends recorded in the connection table. The stored values are
// the formulas' results: they are kept as read, not recalculated (which
// could change them in the last bits).
void BringFormulasToLife(CMVDocument& document) {
  if (mv::GetFormulaEngine() == nullptr || mv::GetFormulaCompiler() == nullptr) return;
  document.BeginChange(false);
  // Style cells first: their formulas (which may follow other styles)
  // belong to the document, and the objects' styled formulas read them.
  for (int i = 0; i < document.GetStyleCount(); ++i) {
    CompileStoredFormulas(document, StyleCells(*document.GetStyleAt(i)));
  }
  for (const FormulaOwner& entry : FormulaOwners(document)) {
    std::vector<std::pair<CMVProperty*, int>> cells = FormulaCells(entry);
    // A text formula that was not put in identifier form (its defaults) was
    // stored as held and is read as such.
    if (entry.shapeOfText != nullptr) {
      std::erase_if(cells, [](const auto& c) { return !c.first->GetFormula()->HasFlag(CMVFormula::kUnbound); });
    }
    CompileStoredFormulas(*entry.owner, cells);
  }
  for (const FormulaOwner& entry : FormulaOwners(document)) {
    if (entry.owner->AsPaint() != nullptr) entry.owner->AttachIds(0, nullptr);
  }
  (void)document.EndChange(false);
}

// Font numbers the merged font table changed are renumbered in every text
// run and style.
void RenumberFonts(CMVDocument& document, const MVRemapTable& remap) {
  if (remap.fontPairs.empty()) return;
  mv::RemapTable runs;
  runs.flags = mv::RemapTable::kFontsChanged;
  runs.fontPairs = remap.fontPairs;
  for (int p = 0; p < document.GetPageCount(); ++p) {
    for (CMVPaint* paint : PaintsOnPage(*document.GetPageAt(p))) {
      if (CMVText* text = paint->GetTextBlockIfAny()) RemapFontsAndLinks(*text, runs);
    }
  }
  mv::FontRemap styles;
  styles.flags = 1;
  styles.pairs = remap.fontPairs;
  RemapStyleFonts(document, styles);
}

}  // namespace

void WriteDocumentBody(CMVBinArch& ar, CMVDocument& document) {
  UnboundForWriting unbound(FormulaOwners(document));

  PreviewRecord preview;
  preview.mode = 0;
  WritePreviewRecord(ar, preview);

  ar.OpenChunk(kTagMasterDocument);
  ar.WriteObject(document);
  ar.WriteInt32(LastObjectId(document));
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

  // The tables last, after every object that names their entries.
  ar.OpenChunk(kIndexDecoderChunk);
  WriteIndexDecoder(ar, document.GetIndexDecoder(), document.GetHyperlinkBook(), UsedTextures(document));
  ar.CloseChunk();
}

void ReadDocumentBody(CMVBinArch& ar, CMVDocument& document) {
  PreviewRecord preview;
  if (!ReadPreviewRecord(ar, preview)) ar.Fail("missing preview record (chunk 1) at the start of the body");

  ExpectChunk(ar, kTagMasterDocument, "document settings");
  ar.ReadObject(document);
  // Files of the first versions end the chunk here: the counter is then
  // what the identifiers read claim.
  std::int32_t lastObjectId = 0;
  if (ar.GetRoomLeft() >= 4) {
    lastObjectId = ar.ReadInt32();
    if (lastObjectId < 0) ar.Fail("negative object identifier counter " + std::to_string(lastObjectId));
  }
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

  // Absent from files of the first versions: the tables stay as a new
  // document has them.
  CIndexDecoder& tables = document.GetIndexDecoder();
  if (ar.OpenChunk(kIndexDecoderChunk)) {
    tables.CreateRemapTable();
    try {
      ReadIndexDecoder(ar, tables, document.GetHyperlinkBook());
    } catch (const ArchiveError&) {
      tables.DeleteRemapTable();
      throw;
    }
    ar.CloseChunk();
    RenumberFonts(document, *tables.GetRemapTable());
    tables.DeleteRemapTable();
  }

  RegisterObjects(ar, document);
  document.ClaimObjectId(lastObjectId);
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
