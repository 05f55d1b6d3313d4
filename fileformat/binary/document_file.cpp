#include "fileformat/binary/document_file.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/dependency_graph.h"
#include "core/formula_compiler.h"
#include "core/formula_engine.h"
#include "core/hyperlink_book.h"
#include "core/mv_formula.h"
#include "core/object_factory.h"
#include "core/object_stream.h"
#include "core/remap_table.h"
#include "core/shared_formula.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/doc1x_stream.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/index_decoder_stored_form.h"
#include "fileformat/binary/native_body_internal.h"
#include "fileformat/binary/noted_cell_lists.h"
#include "fileformat/binary/preview_record.h"
#include "fileformat/binary/stored_shared_codes.h"
#include "model/connectors/nearby_connectors.h"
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

constexpr std::uint8_t kTagAccessList = 2;
constexpr std::uint8_t kTagMasterDocument = 3;
constexpr std::uint8_t kTagSettings = 5;
constexpr std::uint8_t kTagPages = 7;
constexpr std::uint8_t kTagLayers = 10;
constexpr std::uint8_t kTagPage = 13;
constexpr std::uint8_t kTagDocProps = 14;
constexpr std::uint8_t kTagContainer = 26;
constexpr std::uint8_t kTagLayer = 106;
// After a page's contents: i32 identifier of the page drawn beneath it (0
// none). Files written before it have no such chunk.
constexpr std::uint8_t kTagPageBackground = 146;

// Every paint object on the page, members included, outermost first.
std::vector<CMVPaint*> PaintsOnPage(CMVPage& page) {
  std::vector<CMVPaint*> paints;
  for (int i = 0; i < page.GetPaintCount(); ++i) AppendPaintTree(*page.GetPaintAt(i), paints);
  return paints;
}

// Every paint object of the document, members included.
std::vector<CMVPaint*> PaintsOfDocument(CMVDocument& document) {
  std::vector<CMVPaint*> paints;
  for (int p = 0; p < document.GetPageCount(); ++p) {
    for (CMVPaint* paint : PaintsOnPage(*document.GetPageAt(p))) paints.push_back(paint);
  }
  return paints;
}

// Objects read go onto `page`; service objects must be new to the document.
ObjectSink PageSink(CMVDocument& document, CMVPage& page) {
  ObjectSink sink;
  sink.container = &page;
  sink.place = [&page](std::unique_ptr<CMVPaint> paint) -> CMVPaint& { return page.AddPaint(std::move(paint), nullptr); };
  sink.addService = [&document](CMVBinArch& ar, std::unique_ptr<CMVServiceObj> service, CMVMasterGroup& container,
                                std::int64_t at) {
    std::int32_t id = 0;
    if (!service->GetObjectId(id) || id <= 0 || document.FindObjectById(id) != nullptr) {
      ar.Fail("service object identifier " + std::to_string(id) + " invalid or used twice at offset " +
              std::to_string(at));
    }
    (void)document.AddServiceObject(std::move(service), container, -1);
    document.ClaimObjectId(id);
  };
  return sink;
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


// The preview record of the document's properties.
PreviewRecord PreviewOf(const CMVDocProps& props) {
  PreviewRecord record;
  record.mode = props.GetPreviewMode();
  if (const MVPreviewBitmap* bitmap = props.GetPreviewPicture()) {
    record.picture = PreviewPicture{bitmap->width, bitmap->height, bitmap->pixels};
  }
  return record;
}

// Puts a preview record read into the document's properties.
void TakePreview(CMVDocProps& props, PreviewRecord& record) {
  props.SetPreviewMode(record.mode);
  if (!record.picture) {
    props.SetPreviewPicture(nullptr);
    return;
  }
  auto bitmap = std::make_unique<MVPreviewBitmap>();
  bitmap->width = record.picture->width;
  bitmap->height = record.picture->height;
  bitmap->pixels = std::move(record.picture->pixels);
  props.SetPreviewPicture(std::move(bitmap));
}

// The routing and line-jump settings at the end of the options chunk.
void WriteRouting(CMVBinArch& ar, const CMVDocument::StoredRouting& r) {
  ar.WriteDouble(r.minDistToShapes);
  ar.WriteInt32(r.maxLegs);
  ar.WriteByte(r.routeAroundDefault ? 1 : 0);
  ar.WriteByte(r.passThroughGroups ? 1 : 0);
  ar.WriteDouble(r.lineJumpSize);
  ar.WriteInt32(r.lineJumpStyle);
  ar.WriteInt32(r.lineJumpDirection);
}

CMVDocument::StoredRouting ReadRouting(CMVBinArch& ar) {
  constexpr std::int64_t kBytes = 8 + 4 + 1 + 1 + 8 + 4 + 4;
  ar.CheckChunkRoom(kBytes);
  CMVDocument::StoredRouting r;
  r.minDistToShapes = ar.ReadDouble();
  r.maxLegs = ar.ReadInt32();
  r.routeAroundDefault = ar.ReadByte() != 0;
  r.passThroughGroups = ar.ReadByte() != 0;
  r.lineJumpSize = ar.ReadDouble();
  r.lineJumpStyle = ar.ReadInt32();
  r.lineJumpDirection = ar.ReadInt32();
  return r;
}

// The document properties but the preview, then the image export settings.
Status SerializeDocProps(CMVDocument& document, ObjectStream& ar) {
  if (Status s = document.GetDocProps().Serialize(ar); !s.ok()) return s;
  return document.GetImageExportSettings().Serialize(ar);
}

// ---------------------------------------------------------------------------
// Writing



void WritePage(CMVBinArch& ar, CMVPage& page) {
  ar.OpenChunk(kTagPage);
  {
    WatchedOwner watched(ar, &page);
    ar.WriteObject(page);
  }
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
  if (page.GetBackgroundPageId() != 0) {
    ar.OpenChunk(kTagPageBackground);
    ar.WriteInt32(page.GetBackgroundPageId());
    ar.CloseChunk();
  }
  if (const std::u16string script = page.GetScriptSource(); !script.empty()) {
    ar.OpenChunk(kTagScript);
    ar.WriteString(script);
    ar.CloseChunk();
  }
  ar.CloseChunk();
}

// ---------------------------------------------------------------------------
// Reading

void ReadPage(CMVBinArch& ar, CMVDocument& document) {
  ExpectChunk(ar, kTagPage, "page");
  auto read = std::make_unique<CMVPage>(0, &document);
  {
    WatchedOwner watched(ar, read.get());
    ar.ReadObject(*read);
  }
  if (read->GetId() <= 0 || document.FindPageById(read->GetId()) != nullptr) {
    ar.Fail("page identifier " + std::to_string(read->GetId()) + " invalid or used twice");
  }
  CMVPage& page = document.InsertPage(std::move(read));
  ExpectChunk(ar, kTagContainer, "page contents");
  ExpectChunk(ar, kTagPaintList, "object list");
  const std::int32_t count = ReadCount(ar, 13 + 4, "object");
  const ObjectSink sink = PageSink(document, page);
  for (std::int32_t i = 0; i < count; ++i) (void)ReadPaint(ar, sink);
  ar.CloseChunk();
  ExpectChunk(ar, kTagServiceList, "service object list");
  ReadServices(ar, sink, page, page);
  ar.CloseChunk();
  page.GetSubIdManager().SetHighestId(HighestSubId(static_cast<std::uint32_t>(std::max(ar.ReadInt32(), 0)), page));
  ar.CloseChunk();
  if (ar.GetRoomLeft() > 0 && ar.OpenChunk(kTagPageBackground)) {
    // A page that names no page (or a negative one) simply has no
    // background drawn; only the sign is mended here.
    page.SetBackgroundPageId(std::max(ar.ReadInt32(), 0));
    ar.CloseChunk();
  }
  if (ar.GetRoomLeft() > 0 && ar.OpenChunk(kTagScript)) {
    page.SetScriptSource(ar.ReadString());
    ar.CloseChunk();
  }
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

// Formulas read in identifier form are compiled and entered into the graph,
// and glued ends recorded in the connection table. The stored values are
// the formulas' results: they are kept as read, not recalculated (which
// could change them in the last bits).
void BringFormulasToLife(CMVDocument& document, const FormulaNotes& notes, StoredSharedCodes& codes) {
  if (mv::GetFormulaEngine() == nullptr || mv::GetFormulaCompiler() == nullptr) return;
  document.BeginChange(false);
  // The graph takes the file's formulas at once instead of doubling its
  // way up to them.
  if (CMVDependencyGraph* graph = document.GetDependencyGraph()) graph->Reserve(notes.Count());
  // Style cells first: their formulas (which may follow other styles)
  // belong to the document, and the objects' styled formulas read them.
  for (int i = 0; i < document.GetStyleCount(); ++i) {
    CompileStoredFormulas(document, StyleCells(*document.GetStyleAt(i)), &codes);
  }
  {
    // Gluing every connector makes each look for the connectors it crosses;
    // the indexes keep that search local instead of a walk of the page.
    std::vector<std::unique_ptr<mv::NearbyConnectorIndex>> indexes;
    for (int i = 0; i < document.GetPageCount(); ++i)
      indexes.push_back(std::make_unique<mv::NearbyConnectorIndex>(*document.GetPageAt(i)));
    CompileOwnerFormulas(DocumentFormulaOwners(document), &notes, &codes);
  }
  // Constant formulas took no room in the graph: the reserve was more than
  // the cells that read or are read.
  if (CMVDependencyGraph* graph = document.GetDependencyGraph()) graph->FitToSize();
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

bool HoldsFormula(const CMVProperty& cell) { return cell.HasFormula(); }

}  // namespace

std::vector<FormulaOwner> DocumentFormulaOwners(CMVDocument& document) {
  std::vector<FormulaOwner> owners{{&document}};
  for (int p = 0; p < document.GetPageCount(); ++p) {
    CMVPage& page = *document.GetPageAt(p);
    owners.push_back({&page});
    for (CMVServiceObj* service : ServicesOf(page)) owners.push_back({service});
    AddPaintFormulaOwners(owners, PaintsOnPage(page));
  }
  return owners;
}

void AddPaintFormulaOwners(std::vector<FormulaOwner>& owners, const std::vector<CMVPaint*>& paints) {
  for (CMVPaint* paint : paints) {
    owners.push_back({paint});
    if (CMVText* text = paint->GetTextBlockIfAny()) owners.push_back({text, paint});
    if (CMVMasterGroup* group = paint->AsMasterGroup()) {
      for (CMVServiceObj* service : ServicesOf(*group)) owners.push_back({service});
    }
  }
}

void ForEachFormulaCells(const std::vector<FormulaOwner>& owners, const FormulaCellsVisit& visit,
                         const FormulaNotes* notes) {
  // The formula cells of the paint object listed last, sorted: a text block
  // comes right after its object, which is then not listed a second time.
  std::vector<CMVProperty*> shapeCells;
  const CMVSIOwner* listedShape = nullptr;
  const auto keepShape = [&](const CMVSIOwner* shape, const std::vector<std::pair<CMVProperty*, int>>& cells) {
    shapeCells.clear();
    for (const auto& [cell, number] : cells) shapeCells.push_back(cell);
    std::sort(shapeCells.begin(), shapeCells.end());
    listedShape = shape;
  };
  // A large drawing's noted cells are listed before any owner is visited,
  // on several threads: binding an owner's formulas changes no other
  // owner's list.
  const unsigned threads = notes ? NotedListingThreads(owners.size()) : 1;
  std::vector<NotedCells> listed = threads > 1 ? ListNotedCells(owners, *notes, threads) : std::vector<NotedCells>{};
  for (std::size_t k = 0; k < owners.size(); ++k) {
    const FormulaOwner& entry = owners[k];
    if (!listed.empty() && listed[k].noted) {
      visit(entry, listed[k].cells);
      continue;
    }
    // Cells noted as the owner's stored form was read: a text block's holds
    // none of its shape's.
    if (const auto noted = !listed.empty() || !notes ? std::nullopt : notes->Of(*entry.owner)) {
      std::vector<std::pair<CMVProperty*, int>> cells = OwnCellsAmong(*entry.owner, *noted);
      visit(entry, cells);
      continue;
    }
    std::vector<std::pair<CMVProperty*, int>> cells = OwnCells(*entry.owner, HoldsFormula);
    if (entry.shapeOfText != nullptr) {
      // The text answers its shape's cells too; those without a formula are
      // gone already, those with one the shape stores.
      const CMVSIOwner* shape = entry.shapeOfText;
      if (shape != listedShape && !cells.empty()) keepShape(shape, OwnCells(*entry.shapeOfText, HoldsFormula));
      std::erase_if(cells, [&](const auto& c) { return std::binary_search(shapeCells.begin(), shapeCells.end(), c.first); });
    } else if (entry.owner->AsPaint() != nullptr) {
      keepShape(entry.owner, cells);
    }
    visit(entry, cells);
  }
}

void UnboundForWriting::Unbind(const std::vector<FormulaOwner>& owners) {
  ForEachFormulaCells(owners, [&](const FormulaOwner& entry, std::vector<std::pair<CMVProperty*, int>>& cells) {
    for (const auto& [cell, number] : cells) {
      CMVFormula* formula = cell->GetFormula();
      if (formula == nullptr || formula->HasFlag(CMVFormula::kUnbound)) continue;
      if (entry.owner->UnbindReferences(formula)) m_unbound.emplace_back(entry.owner, formula);
    }
  });
}

UnboundForWriting::~UnboundForWriting() {
  for (const auto& [owner, formula] : m_unbound) owner->BindReferences(formula);
}

std::vector<std::uint8_t>* UnboundForWriting::KeptCodeForm(const CMVSharedCode& code, std::uint8_t flags,
                                                           std::int32_t version, bool earlier) {
  if (!m_formsKept) {
    m_formsKept = true;
    m_formsVersion = version;
    m_formsEarlier = earlier;
  } else if (version != m_formsVersion || earlier != m_formsEarlier) {
    return nullptr;
  }
  std::vector<CodeForm>& forms = Kept(code).forms;
  for (CodeForm& form : forms)
    if (form.flags == flags) return &form.bytes;
  return &forms.emplace_back(CodeForm{flags, {}}).bytes;
}

UnboundForWriting::KeptCode& UnboundForWriting::Kept(const CMVSharedCode& code) {
  const std::uint64_t serial = code.Serial();
  Recent& recent = m_recent[serial % m_recent.size()];
  if (recent.serial != serial) recent = {serial, &m_kept[serial]};
  return *recent.kept;
}

CMVFormula* UnboundForWriting::KeptBoundCode(const CMVSharedCode& code) {
  std::unique_ptr<CMVFormula>& bound = Kept(code).bound;
  if (bound == nullptr) bound = std::make_unique<CMVFormula>();
  return bound.get();
}

void WriteDocumentBody(CMVBinArch& ar, CMVDocument& document) {
  // Formulas are unbound as their owners write them; a group's stored form
  // holds its members' cells, whose owner the writer does not know there,
  // so groups and their members are unbound by listing first.
  UnboundForWriting unbound;
  std::vector<FormulaOwner> groups;
  // Listed once: the textures the objects use are found among them at the end.
  const std::vector<CMVPaint*> paints = PaintsOfDocument(document);
  for (CMVPaint* paint : paints) {
    if (WatchableAlone(*paint) == nullptr) {
      for (CMVPaint* member : PaintTree(*paint)) groups.push_back({member});
    }
  }
  unbound.Unbind(groups);
  const ArchiveWatch watch(ar, &unbound);

  WritePreviewRecord(ar, PreviewOf(document.GetDocProps()));

  ar.OpenChunk(kTagAccessList);
  StoredForm access([&](ObjectStream& s) { return document.GetAccessList().Serialize(s); });
  ar.WriteObject(access);
  ar.CloseChunk();

  ar.OpenChunk(kTagMasterDocument);
  {
    WatchedOwner watched(ar, &document);
    ar.WriteObject(document);
  }
  ar.WriteInt32(LastObjectId(document));
  // The document's own script closes the chunk; a document without one
  // writes what the versions before it wrote.
  if (const std::u16string script = document.GetScriptSource(); !script.empty()) ar.WriteString(script);
  ar.CloseChunk();

  ar.OpenChunk(kTagSettings);
  ar.WriteInt32(document.GetMeasurementUnit());
  ar.WriteString(document.GetPageScaleText());
  ar.WriteString(document.GetDrawingScaleText());
  ar.WriteInt32(document.GetActiveLayer());
  WriteRouting(ar, document.GetStoredRouting());
  ar.CloseChunk();

  ar.OpenChunk(kTagDocProps);
  StoredForm props([&](ObjectStream& s) { return SerializeDocProps(document, s); });
  ar.WriteObject(props);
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
    StoredForm form([&](ObjectStream& s) { return SerializeStyle(style, &document, s); });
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
  WriteIndexDecoder(ar, document.GetIndexDecoder(), document.GetHyperlinkBook(), UsedTextures(document, paints));
  ar.CloseChunk();
}

void ReadDocumentBody(CMVBinArch& ar, CMVDocument& document) {
  // The shared codes live from the read, which takes repeated code as read,
  // to the binding, which settles it.
  StoredSharedCodes codes;
  FormulaNotes notes(&codes);
  {
    const ArchiveWatch watch(ar, &notes);
    ReadDocumentObjects(ar, document);
  }
  BringFormulasToLife(document, notes, codes);
}

void ReadDocumentObjects(CMVBinArch& ar, CMVDocument& document) {
  PreviewRecord preview;
  if (!ReadPreviewRecord(ar, preview)) ar.Fail("missing preview record (chunk 1) at the start of the body");
  TakePreview(document.GetDocProps(), preview);

  // Absent from files of the first versions. A protected document is read
  // no further unless the document lets the user in.
  if (ar.OpenChunk(kTagAccessList)) {
    StoredForm access([&](ObjectStream& s) { return document.GetAccessList().Serialize(s); });
    ar.ReadObject(access);
    ar.CloseChunk();
    if (document.IsAccessProtected() && !document.CheckAccess()) {
      throw AccessRefused("the document is protected by an access list and no valid login was given");
    }
  }

  ExpectChunk(ar, kTagMasterDocument, "document settings");
  {
    WatchedOwner watched(ar, &document);
    ar.ReadObject(document);
  }
  // Files of the first versions end the chunk here: the counter is then
  // what the identifiers read claim.
  std::int32_t lastObjectId = 0;
  if (ar.GetRoomLeft() >= 4) {
    lastObjectId = ar.ReadInt32();
    if (lastObjectId < 0) ar.Fail("negative object identifier counter " + std::to_string(lastObjectId));
  }
  if (ar.GetRoomLeft() > 0) document.SetScriptSource(ar.ReadString());
  ar.CloseChunk();

  ExpectChunk(ar, kTagSettings, "document options");
  const std::int32_t unit = ar.ReadInt32();
  std::u16string pageScale = ar.ReadString();
  std::u16string drawingScale = ar.ReadString();
  const std::int32_t activeLayer = ar.ReadInt32();
  // Files of earlier versions end the chunk here: a new document's routing.
  if (ar.GetRoomLeft() > 0) document.SetStoredRouting(ReadRouting(ar));
  ar.CloseChunk();
  document.SetMeasurementUnit(unit);
  document.SetScaleTexts(std::move(pageScale), std::move(drawingScale));

  // Absent from files of the first versions: the properties stay a new
  // document's but for the unit and scale texts above.
  if (ar.OpenChunk(kTagDocProps)) {
    StoredForm props([&](ObjectStream& s) { return SerializeDocProps(document, s); });
    ar.ReadObject(props);
    ar.CloseChunk();
  }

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
    StoredForm form([&](ObjectStream& s) { return SerializeStyle(*style, &document, s); });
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
}

Status SaveDocumentFile(CMVDocument& document, const std::string& path, const DocumentTrailer& trailer) {
  CMVBinArch ar;
  if (!ar.OpenFile(path, kArchiveWrite, &document)) return Error{ar.GetOpenError()};
  try {
    CMVFileHeader header;
    CMVVersionStamp stamp;
    header.InitForSave(kMagicWord1, MagicWord2(kKindByteDocument), stamp, kFormatVersionCurrent);
    if (!header.Write(ar)) {
      ar.Abort();
      return Error{"cannot write the header of \"" + path + "\""};
    }
    WriteDocumentBody(ar, document);
    if (trailer) trailer(ar);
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

Status LoadDocumentFile(CMVDocument& document, const std::string& path, bool acceptNewerFormat,
                        std::vector<std::string>* warnings, const DocumentTrailer& trailer) {
  CMVBinArch ar;
  if (!ar.OpenFile(path, kArchiveRead, &document)) return Error{"cannot open \"" + path + "\""};
  bool earlier = false;
  try {
    CMVFileHeader header;
    if (!header.Read(ar)) return Error{"\"" + path + "\" is not a document file: damaged or foreign header"};
    if (header.GetNativeKind() != kKindDocument) return Error{"\"" + path + "\" is not a document file"};
    if (header.GetVersion() > kFormatVersionNewer && !acceptNewerFormat) {
      return Error{"\"" + path + "\" was written by a newer version (format " + std::to_string(header.GetVersion()) +
                   ")"};
    }
    earlier = header.GetVersion() == kFormatVersionEarlier;
    if (earlier) {
      CMVDoc1xStream().ReadDocument(ar, document, nullptr);
    } else if (header.GetVersion() < kFormatVersionStamped) {
      return Error{"\"" + path + "\" is in a version of the earlier file format (" +
                   std::to_string(header.GetVersion()) + ") that this reader does not take"};
    } else {
      ReadDocumentBody(ar, document);
    }
  } catch (const ArchiveError& e) {
    ar.Abort();
    return Error{std::string("cannot open \"") + path + "\": " + e.what()};
  }
  if (warnings != nullptr) *warnings = ar.GetWarnings();
  // The document is whole; what follows it is the program's and costs
  // nothing when it cannot be read.
  if (trailer && !earlier && ar.GetRoomLeft() > 0) {
    try {
      trailer(ar);
    } catch (const ArchiveError& e) {
      if (warnings != nullptr) warnings->push_back(std::string("what follows the drawing was left out: ") + e.what());
    }
  }
  ar.Abort();
  document.SetPathName(Utf8ToUtf16(path));
  document.SetModified(false);
  document.SetTrusted(false);
  return Status::Ok();
}

Result<std::unique_ptr<CMVDocument>> OpenDocumentFile(const std::string& path) {
  auto document = std::make_unique<CMVDocument>();
  if (Status loaded = LoadDocumentFile(*document, path); !loaded.ok()) return loaded.error();
  return document;
}

}  // namespace mv
