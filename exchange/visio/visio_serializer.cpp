#include "exchange/visio/visio_serializer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <utility>

#include "core/dependency_graph.h"
#include "core/formula_engine.h"
#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "core/mv_value.h"
#include "core/property_numbers.h"
#include "core/shared_formula.h"
#include "core/si_owner.h"
#include "core/util/units.h"
#include "exchange/visio/visio_field_format.h"
#include "exchange/visio/visio_geometry.h"
#include "exchange/visio/visio_parse.h"
#include "exchange/visio/visio_style_table.h"
#include "exchange/visio/visio_tables.h"
#include "fileformat/xml/new_xml_arch.h"
#include "fileformat/xml/tag_table.h"
#include "formula/formula_code_cache.h"
#include "formula/formula_compiler.h"
#include "model/connectors/connector_glue.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/nearby_connectors.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/doc_props.h"
#include "model/document/mv_style.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/object_fragments.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_rows.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"

namespace {

// Object type codes of the shapes this reader makes.
constexpr int kTypeShape = 59;
constexpr int kTypeGroup = 53;
constexpr int kTypeConnector = 63;

// What a file makes stays within a small multiple of its own size: rows and
// layers come in order (an index makes at most one more, never the ones
// before it), a text holds at most kMaxTextRows runs, and the values of
// fields are put into texts up to kFieldCopyFactor times the characters of
// all field values read, plus kFieldCopySlack.
constexpr int kMaxTextRows = 4096;
constexpr int kMaxLayers = 1024;
constexpr std::uint64_t kFieldCopyFactor = 4;
constexpr std::uint64_t kFieldCopySlack = 65536;

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return true;
}

// A number for a message, "%g" as the C library writes it.
std::string ShortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

double VisioPageRecord::GivenScaleFactor() const { return drawingScale == 0 ? 1.0 : pageScale / drawingScale; }

double VisioPageRecord::ScaleFactor() const {
  const double factor = GivenScaleFactor();
  return factor >= 1 / kMaxScaleFactor && factor <= kMaxScaleFactor ? factor : 1.0;
}

CVisioXmlSerializer::CVisioXmlSerializer() = default;
CVisioXmlSerializer::~CVisioXmlSerializer() = default;

// ---------------------------------------------------------------------------
// Frame

bool CVisioXmlSerializer::Import(CNewXmlArch& archive, CMVDocument* document, CTagTable* table, const char* element,
                                 CMVProgressInterface* progress) {
  if (!element) {
    m_archive = &archive;
    m_items.fill({});
    m_itemTable = nullptr;
  }
  const bool ok = CMVXmlSerializer::Import(archive, document, table, element, progress);
  if (element && std::string_view(element) == "DocumentProperties" && GetDocument()) {
    CMVDocument& doc = *GetDocument();
    if (const auto* text = CellText("Title")) static_cast<void>(doc.SetTitle(*text));
    if (const auto* text = CellText("Subject")) static_cast<void>(doc.SetSubject(*text));
    if (const auto* text = CellText("Creator")) static_cast<void>(doc.SetAuthor(*text));
    if (const auto* text = CellText("Company")) static_cast<void>(doc.SetCompany(*text));
    if (const auto* text = CellText("Desc")) static_cast<void>(doc.SetDescription(*text));
    if (const auto* href = Attribute("HyperlinkBase", "href")) m_hyperlinkBase = *href;
  }
  if (!element) m_archive = nullptr;
  return ok;
}

void CVisioXmlSerializer::BeginLoad(CMVProgressInterface*, bool setModified) {
  if (GetDocument() && setModified) GetDocument()->SetModified(true);
}

void CVisioXmlSerializer::FinishImport(CMVProgressInterface*) {
  // Shapes a broken file left open end with the formulas they waited for.
  for (VisioShapeRecord& record : m_records) GiveWaitingSize(record);
  LeaveUnfinishedMaster();
  m_objectIds.Clear();
  m_holders.clear();
  DeleteParkedObjects();
  DropScratchPage();
  UnifyPages();
  m_styles.clear();
  m_styleLinks.clear();
  m_ownStyles.clear();
  m_fileCells.clear();
  // The kept codes before the texts they are kept by.
  m_formulaCodes.reset();
  m_styleValueCodes.clear();
  StyleCellsChanged();
  m_styledTexts.clear();
  m_formulaTexts.clear();
  ResolvePageLinks();
  CMVDocument* doc = GetDocument();
  if (!doc) return;
  if (doc->GetPageCount() == 0) static_cast<void>(doc->AddPage(u"Page-1"));
  // Connectors look for the connectors they cross as the recalculation
  // settles them, and again as their stored routes come back: one index per
  // page, open for both, keeps the second search as local as the first
  // (without it each restored route walked the whole page).
  std::vector<std::unique_ptr<mv::NearbyConnectorIndex>> indexes;
  for (int i = 0; i < doc->GetPageCount(); ++i)
    if (CMVPage* page = doc->GetPageAt(i)) indexes.push_back(std::make_unique<mv::NearbyConnectorIndex>(*page));
  doc->RecalculateAll();
  RestoreStoredRoutes();
  // The recalculation listed every object as changed, for views that
  // repaint what changed; the drawing read is painted whole.
  doc->GetDependencyGraph()->ReleasePendingRoom();
}

// The four ways of the set of `element`'s address; the newest name first.
[[gnu::always_inline]] inline std::pair<const char*, CTagItem*>* CVisioXmlSerializer::ItemSet(
    const char* element) const {
  const auto address = reinterpret_cast<std::uintptr_t>(element);
  return &m_items[((address * 0x9E3779B97F4A7C15ull) >> 57) * kItemWays];  // the top 7 bits: 128 sets
}

// In line in the lookups below: they run over a million times per 10,000
// shapes, and a hit in the first two ways is the common answer.
[[gnu::always_inline]] inline CTagItem* CVisioXmlSerializer::CachedItem(const char* element) const {
  const CTagTable* table = m_archive ? m_archive->GetTagTable() : nullptr;
  const auto* set = ItemSet(element);
  if (table && table == m_itemTable) {
    if (set[0].first == element) return set[0].second;
    // Two names of one set asked for in turn.
    if (set[1].first == element) return set[1].second;
  }
  return LookUpItem(element);
}

CTagItem* CVisioXmlSerializer::LookUpItem(const char* element) const {
  const CTagTable* table = m_archive ? m_archive->GetTagTable() : nullptr;
  if (!table) return nullptr;
  if (table != m_itemTable) {
    m_items.fill({});
    m_itemTable = table;
  }
  // Four ways per set: a few hot names whose addresses fall into one set
  // (the linker places the literals) do not evict each other. A name found
  // moves to the first way and the ways before it one on, so that the two
  // names asked for last are in the ways the lookups test in line: a
  // handler asks for one element's cell several times running.
  auto* set = ItemSet(element);
  for (std::size_t way = 0; way < kItemWays; ++way) {
    if (set[way].first == element) {
      const auto found = set[way];
      std::move_backward(set, set + way, set + way + 1);
      set[0] = found;
      return found.second;
    }
  }
  std::move_backward(set, set + kItemWays - 1, set + kItemWays);
  set[0] = {element, table->FindTag(element)};
  return set[0].second;
}

CTagItem* CVisioXmlSerializer::StaticItem(const char* element) const { return CachedItem(element); }

CNewParamCell* CVisioXmlSerializer::StaticCell(const char* element) const {
  CTagItem* item = CachedItem(element);
  return item ? item->GetCell() : nullptr;
}

const std::u16string* CVisioXmlSerializer::CellText(const char* element) const {
  CTagItem* item = CachedItem(element);
  CNewParamCell* cell = item ? item->GetCell() : nullptr;
  return cell ? &cell->GetText() : nullptr;
}

const std::u16string* CVisioXmlSerializer::Attribute(const char* element, std::string_view name) const {
  CTagItem* item = CachedItem(element);
  CNewParamCell* cell = item ? item->GetCell() : nullptr;
  return cell ? cell->FindAttribute(name) : nullptr;
}

CVisioXmlSerializer::ShapeTag CVisioXmlSerializer::ReadShapeTag() const {
  static constexpr std::pair<std::string_view, const std::u16string* ShapeTag::*> kNames[] = {
      {"ID", &ShapeTag::id},
      {"Type", &ShapeTag::type},
      {"NameU", &ShapeTag::nameU},
      {"Name", &ShapeTag::name},
      {"Master", &ShapeTag::master},
      {"MasterShape", &ShapeTag::masterShape},
      {"LineStyle", &ShapeTag::lineStyle},
      {"FillStyle", &ShapeTag::fillStyle},
      {"TextStyle", &ShapeTag::textStyle},
      {"Del", &ShapeTag::del},
  };
  ShapeTag tag;
  CTagItem* item = CachedItem("Shape");
  const CNewParamCell* cell = item ? item->GetCell() : nullptr;
  if (!cell) return tag;
  for (const auto& [key, value] : cell->Attributes()) {
    for (const auto& [name, field] : kNames) {
      // Byte by byte: a call to memcmp costs more than a few bytes' compare.
      if (key.size() != name.size() || !std::equal(name.begin(), name.end(), key.begin(), [](char a, char b) {
            return a == b;
          }))
        continue;
      // The first of a name answers, as FindAttribute's does.
      if (!(tag.*field)) tag.*field = &value;
      break;
    }
  }
  return tag;
}

void CVisioXmlSerializer::ReportError(int code) {
  if (m_archive) m_archive->SetError(code);
}

void CVisioXmlSerializer::ReportWarning(int code) {
  if (m_archive) m_archive->Warning(code);
}

// ---------------------------------------------------------------------------
// Units

CMVPage* CVisioXmlSerializer::CurrentPage() const {
  return m_pages.empty() ? nullptr : m_pages.back().page;
}

double CVisioXmlSerializer::ConvertYInParent(double inches) const {
  const CMVDocument* doc = GetDocument();
  if (!doc) return ConvertLength(inches);
  double height = 0;
  // Inside a group the parent is the group shape whose members are read.
  if (m_containers.size() > 1 && m_shapeStack.size() >= 2) {
    height = m_shapeStack[m_shapeStack.size() - 2]->GetHeight();
  } else {
    const double scale = doc->GetScaleFactor();
    height = doc->GetPageHeight() / (scale > 0 ? scale : 1.0);
  }
  return height - ConvertLength(inches);
}

double CVisioXmlSerializer::ConvertYInShape(double inches) const {
  const CMVDocument* doc = GetDocument();
  if (!doc) return ConvertLength(inches);
  const CMVPaint* shape = GetShape();
  const double height = shape ? shape->GetHeight() : doc->GetPageHeight();
  return height - ConvertLength(inches);
}

double CVisioXmlSerializer::ConvertTextPinY(double inches) const {
  const CMVPaint* shape = GetShape();
  return shape ? shape->GetHeight() - ConvertLength(inches) : ConvertLength(inches);
}

double CVisioXmlSerializer::ConvertTextLocPinY(double inches) const {
  CMVPaint* shape = GetShape();
  if (!shape) return ConvertLength(inches);
  CMVText* text = shape->GetTextBlockIfAny();
  const double height = text ? text->GetHeight() : shape->GetHeight();
  return height - ConvertLength(inches);
}

// ---------------------------------------------------------------------------
// Document-wide elements

void CVisioXmlSerializer::SetColorEntry(int index, const std::u16string& rgb) {
  CMVDocument* doc = GetDocument();
  const auto value = mv::visio::ReadRgbText(&rgb);
  if (!doc || index < 0 || index >= kPaletteSize || !value) return;
  doc->GetIndexDecoder().Palette()[static_cast<std::size_t>(index)].SetRGB(
      static_cast<std::int16_t>(*value & 0xFF), static_cast<std::int16_t>((*value >> 8) & 0xFF),
      static_cast<std::int16_t>((*value >> 16) & 0xFF));
}

// ---------------------------------------------------------------------------
// Pages

bool CVisioXmlSerializer::BeginPage() {
  CMVDocument* doc = GetDocument();
  if (!doc) return false;
  const int visioId = ParseIntText(Attribute("Page", "ID"), 0);
  // Page identifiers are ID + 1; a huge ID cannot be one.
  if (visioId < 0 || visioId >= 0x3FFFFFFF) {
    ReportWarning(CNewXmlArch::kErrTypeMismatch);
    return false;
  }
  const std::int32_t pageId = visioId + 1;
  if (pageId > 1 && doc->FindPageById(pageId)) {
    ReportWarning(CNewXmlArch::kErrDuplicate);
    return false;
  }
  CMVPage* page = GetOrCreatePage(pageId);
  if (!page) return false;
  m_objectIds.Clear();
  m_holders.clear();
  if (!m_pages.empty()) m_layerOffset += m_pages.back().layerCount;
  VisioPageRecord record;
  record.page = page;
  m_pages.push_back(record);
  m_containers.assign(1, page);
  SetContainer(page);
  return true;
}

CMVPage* CVisioXmlSerializer::GetOrCreatePage(std::int32_t pageId) {
  ClearContainer();
  CMVDocument* doc = GetDocument();
  if (!doc) return nullptr;
  CMVPage* page = pageId > 0 ? doc->FindPageById(pageId) : nullptr;
  if (!page) {
    CMVPage* initial = IsPageCreated() ? nullptr : InitialEmptyPage();
    page = &doc->InsertPage(std::make_unique<CMVPage>(pageId, doc));
    // The empty page a new document starts with gives way to the file's.
    if (initial) static_cast<void>(doc->DeletePage(doc->GetPageIndex(initial), nullptr));
  }
  SetPageCreated(true);
  return page;
}

CMVPage* CVisioXmlSerializer::InitialEmptyPage() const {
  CMVDocument* doc = GetDocument();
  CMVPage* initial = nullptr;
  for (int i = 0; doc && i < doc->GetPageCount(); ++i) {
    CMVPage* page = doc->GetPageAt(i);
    if (page == m_scratch) continue;
    if (initial || page->GetPaintCount() != 0) return nullptr;
    initial = page;
  }
  return initial;
}

// ---------------------------------------------------------------------------
// Masters

bool CVisioXmlSerializer::BeginMasters() {
  CMVDocument* doc = GetDocument();
  if (!doc || !m_containers.empty()) return false;
  if (!m_masterDoc) {
    // The masters' shapes live in a document of their own: instances are
    // copies, and the whole of it goes when the import ends.
    m_masterDoc = std::make_unique<CMVDocument>();
    m_scratch = &m_masterDoc->AddPage(u"Masters");
    m_masterDoc->GetIndexDecoder().Palette() = doc->GetIndexDecoder().Palette();
    // The masters' shapes name the style sheets read into the document: the
    // style functions of their formulas look them up in the masters' own.
    while (m_masterDoc->GetStyleCount() > 0) static_cast<void>(m_masterDoc->DeleteStyle(0, nullptr));
    static_cast<void>(m_masterDoc->MergeStyles(doc->GetStyles()));
  }
  return OpenMasterLibrary();
}

bool CVisioXmlSerializer::BeginMaster() {
  if (!m_scratch) return false;
  const int id = ParseIntText(Attribute("Master", "ID"), 0);
  if (id < 0 || m_masters.count(id) != 0) {
    ReportWarning(CNewXmlArch::kErrDuplicate);
    return false;
  }
  if (!BeginLibraryMaster(id)) return false;
  m_masters[id];
  m_masterId = id;
  m_pageDoc = GetDocument();
  SetDocument(m_masterDoc.get());
  m_objectIds.Clear();
  m_holders.clear();
  m_containers.assign(1, m_scratch);
  SetContainer(m_scratch);
  return true;
}

void CVisioXmlSerializer::EndMaster() {
  if (m_masterId < 0) return;
  MasterRecord& master = m_masters[m_masterId];
  MakeMasterDrawing();
  FinishLibraryMaster(master.drawing);
  for (auto& [visioId, holder] : m_holders) master.holders[visioId] = std::move(holder);
  m_holders.clear();
  m_objectIds.Clear();
  m_masterId = -1;
  m_containers.clear();
  CMVXmlSerializer::ClearContainer();
  if (m_pageDoc) SetDocument(m_pageDoc);
}

void CVisioXmlSerializer::LeaveUnfinishedMaster() {
  if (m_masterId < 0) return;
  // The file ended inside a Master: what was read of it points into the
  // masters' document, which goes with the scratch page, and the document
  // being read into is the masters' until the pages' comes back.
  if (CMVMasterObject* master = GetCurrentMasterObject(); master && GetLibrary() && !master->GetShape())
    static_cast<void>(GetLibrary()->RemoveMaster(master));
  ClearMaster();
  ClearShape();
  ClearGeometry();
  ClearGeometryRow();
  m_shapeStack.clear();
  m_records.clear();
  m_holders.clear();
  m_objectIds.Clear();
  m_masterId = -1;
  m_containers.clear();
  CMVXmlSerializer::ClearContainer();
  if (m_pageDoc) SetDocument(m_pageDoc);
}

void CVisioXmlSerializer::NoteMasterShape(int visioId, CMVPaint& shape) {
  MasterRecord& master = m_masters[m_masterId];
  if (m_containers.size() == 1) {
    if (master.topLevel.empty()) master.drawingShape = visioId;
    master.topLevel.push_back(&shape);
  }
  master.shapes.emplace_back(visioId, &shape);
}

void CVisioXmlSerializer::MakeMasterDrawing() {
  MasterRecord& master = m_masters[m_masterId];
  std::vector<CMVPaint*> shapes = std::move(master.topLevel);
  master.topLevel.clear();
  if (shapes.size() == 1) {
    master.drawing = shapes.front();
  } else if (shapes.size() > 1 && m_masterDoc) {
    // Placed together, several shapes are one: a group the reader makes,
    // which has no cells of the file for an instance to start from.
    master.drawing = m_masterDoc->GroupObjects(shapes, nullptr);
    master.drawingShape = -1;
  }
}

CMVPaint* CVisioXmlSerializer::CopyInto(CMVPaint& object, CMVMasterGroup& container) {
  mv::IObjectFragments* fragments = mv::GetObjectFragments();
  if (!fragments) return nullptr;
  const std::vector<std::uint8_t> bytes = fragments->WriteFragment(object);
  const std::vector<CMVPaint*> pasted = bytes.empty() ? std::vector<CMVPaint*>{} : fragments->PasteFragmentInto(bytes, container);
  return pasted.empty() ? nullptr : pasted.front();
}

CMVPaint* CVisioXmlSerializer::CopyMaster(int masterId, CMVMasterGroup& container) {
  const auto it = m_masters.find(masterId);
  if (it == m_masters.end() || !it->second.drawing || masterId == m_masterId) return nullptr;
  const MasterRecord& master = it->second;
  CMVPaint* copy = CopyInto(*master.drawing, container);
  if (!copy) return nullptr;
  // Members of the copy in the master's order, found by walking both trees
  // side by side.
  std::map<const CMVPaint*, CMVPaint*> copyOf;
  std::vector<std::pair<const CMVPaint*, CMVPaint*>> stack{{master.drawing, copy}};
  while (!stack.empty()) {
    const auto [from, to] = stack.back();
    stack.pop_back();
    copyOf[from] = to;
    // The copy's text frame formulas come back compiled by the text block,
    // where "Width" is the frame's own: compiled again by the shape, they
    // follow the instance's size.
    if (CMVText* text = to->GetTextBlockIfAny())
      for (int number : {26, 27, 28, 31, 32})
        static_cast<void>(to->RecompileFromText(text->GetCell(number, 0, 0), number, nullptr));
    const auto* fromGroup = dynamic_cast<const CMVGroup*>(from);
    auto* toGroup = dynamic_cast<CMVGroup*>(to);
    if (!fromGroup || !toGroup || fromGroup->GetPaintCount() != toGroup->GetPaintCount()) continue;
    for (int i = 0; i < fromGroup->GetPaintCount(); ++i) stack.emplace_back(fromGroup->GetPaintAt(i), toGroup->GetPaintAt(i));
  }
  m_instanceMembers.clear();
  for (const auto& [visioId, object] : master.shapes)
    if (const auto found = copyOf.find(object); found != copyOf.end()) m_instanceMembers[visioId] = found->second;
  return copy;
}

CMVPaint* CVisioXmlSerializer::InstanceMember(int masterShape) const {
  const auto it = m_instanceMembers.find(masterShape);
  return it == m_instanceMembers.end() ? nullptr : it->second;
}

void CVisioXmlSerializer::DropScratchPage() {
  m_masters.clear();
  m_scratch = nullptr;
  m_masterDoc.reset();
  m_instanceMembers.clear();
  m_masterRef = -1;
}

void CVisioXmlSerializer::EndPage() {
  CMVPage* page = CurrentPage();
  if (!page) return;
  const std::u16string* name = Attribute("Page", "Name");
  if (!name) name = Attribute("Page", "NameU");
  if (name) page->SetName(*name);
  // The model knows a background page by the pages that show it; a page
  // that is one shows none itself.
  if (!ParseBoolText(Attribute("Page", "Background"), false)) {
    if (const auto back = mv::visio::ReadInt(Attribute("Page", "BackPage")); back && *back < 0x3FFFFFFF)
      page->SetBackgroundPageId(*back + 1 < 0 ? 0 : *back + 1);
  }
  m_objectIds.Clear();
  m_holders.clear();
}

void CVisioXmlSerializer::ClearContainer() {
  m_containers.clear();
  CMVXmlSerializer::ClearContainer();
}

void CVisioXmlSerializer::ApplyPageProps() {
  VisioPageRecord* record = LastPageRecord();
  if (GetShape() || m_styleRecord || !record || m_containers.size() != 1) return;
  if (const auto value = mv::visio::ReadDouble(CellText("PageScale"))) record->pageScale = *value;
  if (const auto value = mv::visio::ReadDouble(CellText("DrawingScale"))) record->drawingScale = *value;
  const double factor = record->ScaleFactor();
  if (const double given = record->GivenScaleFactor(); given > 0 && factor != given && m_archive)
    m_archive->Warning("page scale " + ShortNumber(given) + ":1 is outside 1:" + ShortNumber(VisioPageRecord::kMaxScaleFactor) +
                       " to " + ShortNumber(VisioPageRecord::kMaxScaleFactor) + ":1; the page is read at 1:1");
  // Sizes beyond a kilometre are not drawings: keep the default.
  constexpr double kMaxInches = 40000;
  if (const auto value = mv::visio::ReadDouble(CellText("PageWidth")); value && *value > 0 && *value < kMaxInches) {
    record->width = ConvertLength(*value * factor);
    record->sized = true;
  }
  if (const auto value = mv::visio::ReadDouble(CellText("PageHeight")); value && *value > 0 && *value < kMaxInches) {
    record->height = ConvertLength(*value * factor);
    record->sized = true;
  }
  if (const auto value = mv::visio::ReadDouble(CellText("ShdwOffsetX")); value && std::fabs(*value) < kMaxInches)
    record->shadowX = ConvertLength(*value);
  if (const auto value = mv::visio::ReadDouble(CellText("ShdwOffsetY")); value && std::fabs(*value) < kMaxInches)
    record->shadowY = -ConvertLength(*value);
  CMVDocument* doc = GetDocument();
  if (m_pages.size() == 1 && doc) {
    if (CMVProperty* scale = doc->GetCell(124, 0, 0); scale && scale->GetDouble() != factor) scale->SetDouble(factor);
    SetPageSize(record->width, record->height);
  }
}

void CVisioXmlSerializer::SetPageSize(double width, double height) {
  CMVDocument* doc = GetDocument();
  if (!doc) return;
  CMVProperty* w = doc->GetCell(120, 0, 0);
  CMVProperty* h = doc->GetCell(121, 0, 0);
  if (w) w->SetDouble(width);
  if (h) h->SetDouble(height);
  // The page as printed and exported is the drawing's page: a custom paper
  // of that size, the longer side across for a landscape page.
  CMVDocProps& props = doc->GetDocProps();
  const int unit = props.GetMeasureUnit();
  props.SetCustomSizeTexts(FormatMeasure(std::min(width, height), unit, true),
                           FormatMeasure(std::max(width, height), unit, true));
  props.SetPaperKind(CMVDocProps::kPaperCustom);
  props.SetOrientation(width > height ? 0 : 1);
}

void CVisioXmlSerializer::UnifyPages() {
  CMVDocument* doc = GetDocument();
  if (doc && !m_pages.empty()) {
    double width = 0, height = 0, factor = 0, shadowX = 0, shadowY = 0;
    // A page that gives no size of its own is the size of the paper.
    const CMVDocProps& props = doc->GetDocProps();
    // The page sheets have set the orientation by now; the paper's is the
    // print setup's.
    const bool landscape = m_printLandscape == 1;
    const double paperWidth = landscape ? props.PaperHeight : props.PaperWidth;
    const double paperHeight = landscape ? props.PaperWidth : props.PaperHeight;
    for (VisioPageRecord& record : m_pages) {
      if (record.sized || paperWidth <= 0 || paperHeight <= 0) continue;
      record.width = paperWidth * record.ScaleFactor();
      record.height = paperHeight * record.ScaleFactor();
    }
    for (const VisioPageRecord& record : m_pages) {
      width = std::max(width, record.width);
      height = std::max(height, record.height);
      factor = factor == 0 ? record.ScaleFactor() : std::min(factor, record.ScaleFactor());
      shadowX += record.shadowX;
      shadowY += record.shadowY;
    }
    CMVProperty* scaleCell = doc->GetCell(124, 0, 0);
    const double oldScale = scaleCell ? scaleCell->GetDouble() : 1.0;
    if (scaleCell && std::fabs(oldScale - factor) > 1e-6) scaleCell->SetDouble(factor);
    const double oldHeight = doc->GetPageHeight();
    SetPageSize(width, height);
    for (const VisioPageRecord& record : m_pages) {
      if (!record.page) continue;
      const double shift = record.height / record.ScaleFactor() - oldHeight / (oldScale > 0 ? oldScale : 1.0);
      if (std::fabs(shift) <= 1e-6) continue;
      // Shapes were placed against the first page's height: each keeps its
      // distance from its own page's top edge.
      for (int i = 0; i < record.page->GetPaintCount(); ++i) {
        CMVPaint* shape = record.page->GetPaintAt(i);
        for (int number : {5, 11, 13})
          if (CMVProperty* cell = shape->GetCell(number, 0, 0)) cell->SetDouble(cell->GetDouble() + shift);
      }
    }
    const double count = static_cast<double>(m_pages.size());
    doc->SetShadowOffsetValues(shadowX / count, shadowY / count);
  }
  m_pages.clear();
}

CMVLayer* CVisioXmlSerializer::GetLayer(int index) {
  CMVDocument* doc = GetDocument();
  VisioPageRecord* record = LastPageRecord();
  if (!doc || !record || index < 0 || index > kMaxLayers) return nullptr;
  if (index > record->layerCount) {
    if (m_archive)
      m_archive->Warning("layer " + std::to_string(index) + " of the page left out: layers come in order and the page has " +
                         std::to_string(record->layerCount));
    return nullptr;
  }
  if (record->layerCount <= index) record->layerCount = index + 1;
  const int docIndex = index + m_layerOffset;
  while (doc->GetLayerCount() <= docIndex) static_cast<void>(doc->AddLayer(nullptr));
  return doc->GetLayerAt(docIndex);
}

void CVisioXmlSerializer::EndLayer(int index) {
  if (GetShape()) return;
  CMVLayer* layer = GetLayer(index);
  if (!layer) return;
  const std::u16string* name = CellText("NameUniv");
  if (!name) name = CellText("Name");
  if (name) layer->SetName(*name);
  if (const std::u16string* color = CellText("Color")) {
    layer->SetColor(mv::visio::ReadRgbText(color) ? mv::visio::ColorFromText(*color)
                                                 : mv::visio::IndexColor(ParseIntText(color, 0)));
  }
  static_cast<void>(layer->SetLocked(nullptr, ParseBoolText(CellText("Lock"), layer->IsLocked())));
  static_cast<void>(layer->SetVisible(nullptr, ParseBoolText(CellText("Visible"), layer->IsVisible())));
  static_cast<void>(layer->SetPrintable(nullptr, ParseBoolText(CellText("Print"), layer->IsPrintable())));
}

void CVisioXmlSerializer::ApplyLayerMember() {
  CMVDocument* doc = GetDocument();
  CMVPaint* shape = GetShape();
  const int index = ParseIntText(CellText("LayerMember"), -1);
  if (!doc || !shape || index < 0 || index > kMaxLayers) return;
  if (CMVLayer* layer = doc->GetLayerAt(index + m_layerOffset)) {
    static_cast<void>(shape->SetLayer(nullptr, layer->GetId()));
    if (CMVPaint* owner = GetCellOwner(false); owner && owner != shape)
      static_cast<void>(owner->SetLayer(nullptr, layer->GetId()));
  }
}

// ---------------------------------------------------------------------------
// Shapes

bool CVisioXmlSerializer::BeginShape() {
  CMVDocument* doc = GetDocument();
  CMVMasterGroup* container = CurrentContainer();
  if (!doc || !container) return false;
  const ShapeTag tag = ReadShapeTag();
  const int visioId = ParseIntText(tag.id, 0);
  if (m_objectIds.Contains(visioId)) {
    ReportWarning(CNewXmlArch::kErrDuplicate);
    return false;
  }
  const std::u16string* masterText = tag.master;
  const std::u16string* masterShapeText = tag.masterShape;
  // A deleted shape is left out; a deleted sub-shape of an instance leaves
  // the copy, when it is named where the member sits: the same master shape
  // named at another level is another shape of the file.
  if (ParseBoolText(tag.del, false)) {
    if (masterShapeText && !masterText && m_masterRef >= 0) {
      const int masterShape = ParseIntText(masterShapeText, -1);
      if (CMVPaint* member = InstanceMember(masterShape); member && SameNesting(*member, *container)) {
        CMVMasterGroup* from = member->GetOwner() ? member->GetOwner()->AsMasterGroup() : nullptr;
        m_instanceMembers.erase(masterShape);
        if (from) static_cast<void>(doc->RemoveObjectFrom(*member, *from, nullptr));
      }
    }
    return false;
  }
  const std::u16string* type = tag.type;
  const std::u16string* nameU = tag.nameU;
  int kind = kTypeShape;
  if (!type || EqualsNoCase(*type, u"Foreign") || EqualsNoCase(*type, u"Shape")) {
    if (type && EqualsNoCase(*type, u"Shape") && nameU && EqualsNoCase(*nameU, u"Dynamic connector"))
      kind = kTypeConnector;
  } else if (EqualsNoCase(*type, u"Group")) {
    kind = kTypeGroup;
  } else if (EqualsNoCase(*type, u"Guide")) {
    return BeginGuideShape(visioId);
  } else {
    ReportWarning(CNewXmlArch::kErrTypeMismatch);
    return false;
  }
  CMVPaint* reused = nullptr;  // a master copy or a member of one
  std::unique_ptr<CVisioShape> holder;
  if (masterText && kind != kTypeConnector) {
    const int masterId = ParseIntText(masterText, 0);
    reused = CopyMaster(masterId, *container);
    if (!reused) {
      if (m_archive) m_archive->Warning("shape " + std::to_string(visioId) + ": master " + std::to_string(masterId) +
                                        " is not in the file; the shape keeps its own cells only");
    } else {
      m_masterRef = masterId;
      const MasterRecord& master = m_masters[masterId];
      if (const auto base = master.holders.find(master.drawingShape); base != master.holders.end())
        holder = base->second->Clone();
    }
  } else if (masterShapeText && m_masterRef >= 0) {
    const int masterShape = ParseIntText(masterShapeText, -1);
    reused = InstanceMember(masterShape);
    if (reused && !SameNesting(*reused, *container)) reused = nullptr;
    if (!reused) {
      if (m_archive) m_archive->Warning("shape " + std::to_string(visioId) + ": master shape " +
                                        std::to_string(masterShape) + " is not in the instance; left out");
      return false;
    }
    const MasterRecord& master = m_masters[m_masterRef];
    if (const auto base = master.holders.find(masterShape); base != master.holders.end())
      holder = base->second->Clone();
  }
  m_shapeIsNew = !reused;
  if (reused) {
    if (m_masterId >= 0) NoteMasterShape(visioId, *reused);
    m_objectIds.Set(visioId, static_cast<std::int32_t>(reused->GetId()));
    m_holders[visioId] = holder ? std::move(holder) : std::make_unique<CVisioShape>();
    m_shapeStack.push_back(reused);
    m_currentShapeId = visioId;
    SetShape(reused);
    return true;
  }
  std::int32_t id = visioId >= 0 && visioId < 0x3FFFFFFF ? visioId + 1 : 0;
  if (id <= 0 || doc->FindObjectById(id)) id = doc->NewObjectId();
  else doc->ClaimObjectId(id);
  CMVPaintOwner* owner = container->GetOwnerInterface();
  std::unique_ptr<CMVPaint> object;
  switch (kind) {
    case kTypeGroup: object = CMVGroup::Create(owner, static_cast<std::uint32_t>(id)); break;
    // Without the size formulas: the file gives the ends, and nearly always
    // the size or XForm1D, which would drop them (ShapeStarted).
    case kTypeConnector: object = CMVSmartConnector::CreateUnsized(owner, static_cast<std::uint32_t>(id)); break;
    // Without the empty section a new shape starts with: the file gives
    // the geometry, and a section made only to be dropped costs its cells'
    // entries in the dependency graph.
    default: object = std::make_unique<CMVShape>(owner, static_cast<std::uint32_t>(id)); break;
  }
  if (!object) {
    ReportError(CNewXmlArch::kErrCreateObject);
    return false;
  }
  CMVPaint& added = doc->AddObject(std::move(object), *container, -1, nullptr);
  if (m_masterId >= 0) NoteMasterShape(visioId, added);
  m_objectIds.Set(visioId, id);
  m_holders[visioId] = std::make_unique<CVisioShape>();
  m_shapeStack.push_back(&added);
  m_currentShapeId = visioId;
  SetShape(&added);
  return true;
}

void CVisioXmlSerializer::ShapeStarted() {
  CMVPaint* shape = GetShape();
  if (!shape) return;
  VisioShapeRecord record;
  record.id = m_currentShapeId;
  if (m_shapeIsNew) record.unsized = shape->AsSmartConnector();
  record.widthWaits = record.heightWaits = record.unsized != nullptr;
  m_records.push_back(record);
  m_charCursor = 0;
  m_paraCursor = 0;
  ReadShapeAttributes();
  // A group's own line and fill belong to its inner shape, made when the
  // group has geometry; a connector has no fill. A shape's own wait for its
  // sections.
  if (!shape->AsGroup() && NamesStyleSheet()) {
    VisioShapeRecord& started = m_records.back();
    started.styled = shape;
    started.lineWaits = started.lineStyle >= 0;
    started.fillWaits = started.fillStyle >= 0;
  }
  ApplyShapeStyles(nullptr, TextOf(*shape, false));
}

const CVisioXmlSerializer::FormulaText& CVisioXmlSerializer::KnownFormulaText(std::u16string text) {
  auto [known, made] = m_formulaTexts.try_emplace(std::move(text));
  if (made) known->second = mv::Utf16ToUtf8(known->first);
  return *known;
}

bool CVisioXmlSerializer::SetFormulaText(CMVSIOwner& owner, CMVProperty* cell, int number, const FormulaText& text) {
  if (!m_formulaCodes) m_formulaCodes = std::make_unique<CMVFormulaCodeCache>();
  const std::string_view key = text.second;
  if (m_formulaCodes->Set(key, owner, cell, number)) return true;
  if (!owner.SetFormula(nullptr, cell, number, text.first, true, false)) return false;
  m_formulaCodes->Compiled(key, owner, *cell);
  return true;
}

CVisioXmlSerializer::BoundStyleFormula::~BoundStyleFormula() { CMVSharedCode::DropUse(code); }

bool CVisioXmlSerializer::SetStyledFormulaText(CMVSIOwner& owner, CMVProperty& cell, int number,
                                               const FormulaText& text) {
  auto* link = cell.IsKindOf(mv::type::kLinkProperty) ? static_cast<CMVLinkProperty*>(&cell) : nullptr;
  const CMVSIOwner* document = owner.GetDocument();
  const bool fresh = link != nullptr && !link->HasFormula() && !link->IsInEvaluation() && document != nullptr &&
                     document != &owner && number != MVPT_ACTION_ACTION;
  if (!fresh) return SetFormulaText(owner, &cell, number, text);
  const auto cellFlags = static_cast<std::uint8_t>((link->IsSource() ? CMVFormula::kSource : 0) |
                                                   (link->IsAuxiliary() ? CMVFormula::kAuxiliary : 0));
  if (const auto kept = m_boundStyleFormulas.find(&text);
      kept != m_boundStyleFormulas.end() && kept->second.document == document && kept->second.cellFlags == cellFlags) {
    // As BindCopy and sharing leave the cell (see SetShared of the code cache).
    const BoundStyleFormula& bound = kept->second;
    link->TakeSharedCode(*bound.code, owner, bound.formulaFlags, bound.parameters.data());
    static_cast<void>(owner.FormulaCompiled(&cell, number));
    CMVDependencyGraph* graph = owner.GetDependencyGraph();
    if (graph != nullptr && (bound.formulaFlags & CMVFormula::kNoDependencies) == 0)
      graph->Register(bound.reads, &cell, &owner);
    return true;
  }
  if (!m_formulaCodes) m_formulaCodes = std::make_unique<CMVFormulaCodeCache>();
  if (!m_formulaCodes->Set(text.second, owner, &cell, number)) return SetFormulaText(owner, &cell, number, text);
  // Kept only where the binding cannot depend on the cell's owner: shared
  // code whose every read is a cell of the document.
  const CMVSharedCode* shared = link->GetSharedRecord();
  const auto& reads = mv::GetTableCompiler().GetLastReferences();
  const bool documentReads = !reads.empty() && std::all_of(reads.begin(), reads.end(), [document](const auto& read) {
    return read.first != nullptr && read.second == document;
  });
  if (shared != nullptr && documentReads) {
    BoundStyleFormula& bound = m_boundStyleFormulas[&text];
    CMVSharedCode::AddUse(*shared);
    CMVSharedCode::DropUse(std::exchange(bound.code, shared));
    bound.document = document;
    const std::uint64_t* parameters = link->GetSharedParameters();
    bound.parameters.assign(parameters, parameters + shared->ParameterCount());
    bound.reads.assign(reads.begin(), reads.end());
    bound.cellFlags = cellFlags;
    bound.formulaFlags = link->GetFormulaFlags();
  }
  return true;
}

bool CVisioXmlSerializer::TakeStyleValue(CMVSIOwner& owner, CMVProperty& cell, const FormulaText& text) {
  CMVDependencyGraph* graph = owner.GetDependencyGraph();
  // The formula's links would go again with it, and leave the graph as it
  // was, where neither the cell nor the cells the formula reads have a node
  // or are queued and those are no sources yet: a cell the formula read
  // would keep dependents or lose its flag.
  const auto untouched = [graph](const CMVProperty& read) {
    return !graph || (!graph->HasNode(&read) && !graph->IsQueued(&read));
  };
  if (cell.HasFormula() || !untouched(cell)) return false;
  TakenStyleValue& taken = m_takenStyleValues[&text];
  const auto readsUntouched = [&taken, &untouched] {
    return std::none_of(taken.reads.begin(), taken.reads.end(),
                        [&untouched](const CMVProperty* read) { return read->IsSource() || !untouched(*read); });
  };
  if (taken.document == nullptr || taken.document != owner.GetDocument()) {
    CMVTableCompiler& compiler = mv::GetTableCompiler();
    auto [kept, made] = m_styleValueCodes.try_emplace(&text);
    if (made) {
      auto code = std::make_unique<CMVFormula>();
      if (compiler.CompileInto(text.first, *code, &owner) && owner.UnbindReferences(code.get())) kept->second = std::move(code);
    }
    if (!kept->second) return false;
    if (!m_styleValueCopy) m_styleValueCopy = std::make_unique<CMVFormula>();
    CMVFormula& code = *m_styleValueCopy;
    code.Items() = kept->second->Items();
    code.SetFlags(CMVFormula::kUnbound);
    // Bound as the cell's formula would be: the style's cell found from the
    // owner's document by the style's name.
    if (!compiler.BindStoredCode(code, &owner)) return false;
    taken.reads.clear();
    for (const auto& [read, readOwner] : compiler.GetLastReferences()) taken.reads.push_back(read);
    if (!readsUntouched()) return false;
    IMVFormulaEngine* engine = mv::GetFormulaEngine();
    mv::SetValueError(0);
    MVValue result;
    if (engine) engine->Evaluate(code, cell, result);
    taken.error = mv::GetValueError();
    taken.value.reset();
    if (engine && taken.error == 0) taken.value = result;
    taken.document = owner.GetDocument();
  } else {
    if (!readsUntouched()) return false;
    mv::SetValueError(taken.error);
  }
  if (taken.value) {
    MVValue result = *taken.value;
    cell.AssignValue(result);
  }
  // What removing the formula leaves besides the value.
  if (graph && graph->GetDepth() > 0) static_cast<void>(graph->AddPending(&owner));
  cell.SetValid();
  return true;
}

void CVisioXmlSerializer::ApplyStyledFormula(CMVSIOwner& owner, int number, const char16_t* function, int id,
                                             bool keepFormula, int row) {
  if (id < 0) return;
  CMVProperty* cell = owner.GetCell(number, row, 0);
  if (!cell) return;
  const auto it = m_styles.find(id);
  if (it == m_styles.end() || !it->second.style) {
    // A style sheet the file does not hold: the cell keeps its own value.
    if (cell->HasFormula()) static_cast<void>(owner.RemoveFormula(nullptr, cell, number));
    return;
  }
  const FormulaText*& text = m_styledTexts[{function, id}];
  if (!text) text = &KnownFormulaText(function + (u"(\"" + it->second.style->GetName() + u"\")"));
  if (!keepFormula && TakeStyleValue(owner, *cell, *text)) return;
  if (!SetStyledFormulaText(owner, *cell, number, *text) || keepFormula) return;
  // The style's value only: a text block's cells are not taken out of the
  // graph with their shape, so a formula there would outlive the shape.
  cell->Evaluate();
  static_cast<void>(owner.RemoveFormula(nullptr, cell, number));
  cell->SetValid();
}

void CVisioXmlSerializer::ApplyShapeStyles(CMVPaint* owner, CMVText* text) {
  // Most shapes name no style sheet at all.
  if (!NamesStyleSheet()) return;
  const VisioShapeRecord& record = m_records.back();
  for (const mv::visio::StyleSectionEntry& entry : mv::visio::StyleSectionTable()) {
    switch (entry.parent) {
      case mv::visio::StyleParent::kLine:
        if (owner) ApplyStyledFormula(*owner, entry.shapeNumber, entry.function, record.lineStyle, true);
        break;
      case mv::visio::StyleParent::kFill:
        if (owner) ApplyStyledFormula(*owner, entry.shapeNumber, entry.function, record.fillStyle, true);
        break;
      case mv::visio::StyleParent::kText:
        if (text) ApplyStyledFormula(*text, entry.shapeNumber, entry.function, record.textStyle, false);
        break;
    }
  }
}

void CVisioXmlSerializer::ApplyWaitingStyles(mv::visio::StyleParent parent,
                                             std::initializer_list<std::pair<const char*, int>> given) {
  if (!StylesWait(parent)) return;
  VisioShapeRecord& record = m_records.back();
  const bool line = parent == mv::visio::StyleParent::kLine;
  (line ? record.lineWaits : record.fillWaits) = false;
  CMVPaint& owner = *record.styled;
  const int id = line ? record.lineStyle : record.fillStyle;
  for (const mv::visio::StyleSectionEntry& entry : mv::visio::StyleSectionTable()) {
    if (entry.parent != parent) continue;
    const bool own = std::any_of(given.begin(), given.end(), [&](const std::pair<const char*, int>& cell) {
      return cell.second == entry.shapeNumber && CellText(cell.first) != nullptr;
    });
    if (!own) ApplyStyledFormula(owner, entry.shapeNumber, entry.function, id, true);
  }
}

void CVisioXmlSerializer::ReadShapeAttributes() {
  if (m_records.empty()) return;
  VisioShapeRecord& record = m_records.back();
  const ShapeTag tag = ReadShapeTag();
  record.lineStyle = ParseIntText(tag.lineStyle, -1);
  record.fillStyle = ParseIntText(tag.fillStyle, -1);
  record.textStyle = ParseIntText(tag.textStyle, -1);
  // A new object takes the document's current style when it is made; the
  // styles the shape names then replace it group by group. A copy of a
  // master keeps what the master gave it.
  if (m_shapeIsNew)
    for (int* id : {&record.lineStyle, &record.fillStyle, &record.textStyle})
      if (*id < 0) *id = m_attachStyleId;
  if (const std::u16string* name = tag.name ? tag.name : tag.nameU) record.name = *name;
}

CVisioShape* CVisioXmlSerializer::CurrentHolder() {
  const int id = m_records.empty() ? m_currentShapeId : m_records.back().id;
  const auto it = m_holders.find(id);
  return it == m_holders.end() ? nullptr : it->second.get();
}

void CVisioXmlSerializer::EndShape() {
  if (GetGuide()) return EndGuide();
  if (!m_records.empty()) GiveWaitingSize(m_records.back());
  // Formulas no section took go before the geometry is made.
  ApplyWaitingStyles(mv::visio::StyleParent::kLine);
  ApplyWaitingStyles(mv::visio::StyleParent::kFill);
  CMVPaint* shape = GetShape();
  if (!shape || m_records.empty()) return;
  const VisioShapeRecord& record = m_records.back();
  if (!record.name.empty()) static_cast<void>(shape->SetName(nullptr, record.name));
  if (CVisioShape* holder = CurrentHolder()) {
    holder->ApplyGeometry(*this);
    if (CMVSmartConnector* connector = shape->AsSmartConnector()) KeepStoredRoute(*connector, *holder);
  }
}

namespace {

// How far a stored route's end may lie from the connector's end and still
// be that end: a fifth of a millimetre and a hundredth of the distance the
// route spans, for the rounding of the file's numbers.
bool SameEnd(const MVDPoint& routeEnd, const MVDPoint& end, double span) {
  return std::hypot(routeEnd.x - end.x, routeEnd.y - end.y) <= 2.0 + 0.01 * span;
}

double Span(const std::vector<CMVRoutePoint>& route) {
  return std::hypot(route.back().x - route.front().x, route.back().y - route.front().y);
}

// Puts route point `at` on `to`; its neighbour `next` moves along, across
// the run between them, so a horizontal or vertical run stays one.
void SnapRouteEnd(std::vector<CMVRoutePoint>& route, std::size_t at, std::size_t next, const MVDPoint& to) {
  if (route.size() > 2) {
    const std::int32_t run = route[std::max(at, next)].flags;  // a point's flags tell the run ending there
    if (run & CMVRoutePoint::kHorizontal) route[next].y = to.y;
    else if (run & CMVRoutePoint::kVertical) route[next].x = to.x;
  }
  route[at].x = to.x;
  route[at].y = to.y;
}

}  // namespace

void CVisioXmlSerializer::KeepStoredRoute(CMVSmartConnector& connector, const CVisioShape& holder) {
  const std::vector<std::pair<double, double>> path = holder.StraightPath();
  const CMVEndPointCells* ends = connector.GetEndPointCells();
  if (path.empty() || !ends) return;
  const MVDPoint begin{ends->beginX.GetDouble(), ends->beginY.GetDouble()};
  const MVDPoint end{ends->endX.GetDouble(), ends->endY.GetDouble()};
  // The path is in the connector's own frame, y up; laid from the begin
  // point it needs no pin, which files written by other programs leave
  // stale after moving the ends.
  std::vector<CMVRoutePoint> route(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    route[i].x = begin.x + ConvertLength(path[i].first - path.front().first);
    route[i].y = begin.y - ConvertLength(path[i].second - path.front().second);
    if (!std::isfinite(route[i].x) || !std::isfinite(route[i].y)) return;
  }
  if (!SameEnd({route.back().x, route.back().y}, end, Span(route))) return;
  // A route runs from the connector's end to its begin, as the router lays
  // it, the painter puts the end's arrow on its first point and the writer
  // turns it round.
  std::reverse(route.begin(), route.end());
  for (std::size_t i = 1; i < route.size(); ++i) {
    const bool vertical = std::fabs(route[i].x - route[i - 1].x) < std::fabs(route[i].y - route[i - 1].y);
    route[i].flags = vertical ? CMVRoutePoint::kVertical : CMVRoutePoint::kHorizontal;
  }
  route.front().flags = route[1].flags;
  SnapRouteEnd(route, 0, 1, end);
  connector.SetRoute(route);
  if (m_masterId >= 0) return;
  // Held through the recalculation: the route comes back where the glue
  // leaves the ends, and is made again only where it does not.
  connector.HoldRoute();
  m_storedRoutes.emplace_back(connector.GetObjectIdValue(), std::move(route));
}

void CVisioXmlSerializer::RestoreStoredRoutes() {
  CMVDocument* doc = GetDocument();
  std::vector<CMVSmartConnector*> restored, routed;
  for (auto& [id, route] : m_storedRoutes) {
    auto* connector = doc ? dynamic_cast<CMVSmartConnector*>(doc->FindShapeById(static_cast<std::int32_t>(id))) : nullptr;
    if (!connector || !connector->IsRouteHeld()) continue;
    connector->ReleaseRoute();
    const CMVEndPointCells* ends = connector->GetEndPointCells();
    const MVDPoint begin = ends ? MVDPoint{ends->beginX.GetDouble(), ends->beginY.GetDouble()} : MVDPoint{};
    const MVDPoint end = ends ? MVDPoint{ends->endX.GetDouble(), ends->endY.GetDouble()} : MVDPoint{};
    const double span = route.size() < 2 ? 0 : Span(route);
    // An end the glue moved away asks for a new route.
    if (!ends || route.size() < 2 || !SameEnd({route.front().x, route.front().y}, end, span) ||
        !SameEnd({route.back().x, route.back().y}, begin, span)) {
      routed.push_back(connector);
      continue;
    }
    SnapRouteEnd(route, 0, 1, end);
    SnapRouteEnd(route, route.size() - 1, route.size() - 2, begin);
    connector->ClearLineJumps();
    connector->SetRoute(std::move(route));
    restored.push_back(connector);
  }
  m_storedRoutes.clear();
  // Every hold has ended, so each connector's jumps meet all the others.
  for (CMVSmartConnector* connector : routed) connector->RouteAgain();
  for (CMVSmartConnector* connector : restored) connector->UpdateLineJumps();
}

void CVisioXmlSerializer::ShapeFinished() {
  // Only a guide's end leaves no current shape: the enclosing one is again.
  if (!GetShape()) return SetShape(m_shapeStack.empty() ? nullptr : m_shapeStack.back());
  CMVPaint* shape = GetShape();
  if (!shape || m_records.empty()) return;
  VisioShapeRecord record = std::move(m_records.back());
  m_currentShapeId = record.id;
  if (CMVText* text = TextOf(*shape, false)) DropFlaggedTextRows(*text, record);
  if (CVisioShape* holder = CurrentHolder()) {
    if (CMVGroup* group = shape->AsGroup()) {
      const int inner = holder->GetInnerShapeIndex();
      if (inner >= 0 && inner < group->GetPaintCount()) {
        auto* innerShape = dynamic_cast<CMVShape*>(group->GetPaintAt(inner));
        if (innerShape && innerShape->GetSectionCount() == 0 && GetDocument())
          static_cast<void>(GetDocument()->RemoveObjectFrom(*innerShape, *group, nullptr));
      }
      holder->SetInnerShapeIndex(-1);
    }
  }
  VerifyPlacementFormulas(*shape);
  if (CMVText* text = TextOf(*shape, false)) SettleTextFrame(*shape, *text, record);
  shape->RebuildGeometryCaches();
  shape->RecalcBounds();
  // A page shape's collected rows are done with; a master's stay for the
  // copies of its instances (EndMaster).
  if (m_masterId < 0) m_holders.erase(record.id);
  m_records.pop_back();
  m_shapeStack.pop_back();
  // Every shape within a top-level shape has been checked by its end; what
  // is left names cells no later shape reads (and, kept, would grow with the
  // drawing and could name a later cell at a freed cell's address).
  // Its room is kept for the next one, unless a large shape left it mostly
  // unused.
  if (m_shapeStack.empty() && !m_fileCells.empty()) m_fileCells.Recycle();
  m_currentShapeId = m_records.empty() ? -1 : m_records.back().id;
  SetShape(m_shapeStack.empty() ? nullptr : m_shapeStack.back());
}

void CVisioXmlSerializer::VerifyPlacementFormulas(CMVPaint& shape) {
  // The reader writes few formulas of its own; one that no longer gives the
  // value read from the file goes, and the file's value stays.
  if (m_fileCells.empty()) return;
  for (int number : std::span(kCheckedPlacement).subspan(shape.IsOneDimensional() ? 0 : 4)) {
    // No drawn class answers these numbers but with its own placement
    // cells, so the lookup through every class's cells is spared.
    CMVProperty* cell = shape.PlacementCell(number);
    // Only values of the file are checked, each once: a cell the file left
    // alone keeps the formula it was made with (a connector's pin follows
    // its ends). Checked cells are marked, not erased: the table is emptied
    // when the top-level shape ends.
    auto entry = cell ? m_fileCells.find(cell) : m_fileCells.end();
    if (entry == m_fileCells.end() || entry->second) continue;
    entry->second = true;
    VerifyCellFormula(shape, *cell, number);
  }
}

void CVisioXmlSerializer::GiveWaitingSize(VisioShapeRecord& record) {
  if (record.unsized) record.unsized->FollowEnds(record.widthWaits, record.heightWaits);
  record.unsized = nullptr;
  record.widthWaits = record.heightWaits = false;
}

bool CVisioXmlSerializer::FrameAsMade(CMVPaint& shape, const CMVText& text, const VisioShapeRecord& record) {
  if (record.madeText != &text) return false;
  // A size of formula not evaluated yet would be brought up to date by the
  // frame's; one of no size or turned inside out is not what the frame's
  // formulas give back (they take its length).
  for (const auto& [cell, made] : {std::pair{&shape.WidthCell(), record.madeWidth},
                                  std::pair{&shape.HeightCell(), record.madeHeight}}) {
    if ((cell->HasFormula() && !cell->IsValid()) || !(made > 0) || !std::isfinite(made) ||
        cell->GetDouble() != made)
      return false;
  }
  return true;
}

void CVisioXmlSerializer::SettleTextFrame(CMVPaint& shape, CMVText& text, const VisioShapeRecord& record) {
  // The frame's default formulas follow the shape's size without naming it
  // in the graph, and the reader sets that size without notice: a block made
  // before the shape's XForm would keep the frame of a shape of no size. A
  // block made at the size the shape ends with holds what they give.
  if (FrameAsMade(shape, text, record)) return;
  // The local pins read the frame's size, so they come last.
  for (int number : {26, 27, 31, 32, 29, 30}) {
    CMVProperty* cell = text.GetCell(number, 0, 0);
    if (cell && cell->HasFormula()) cell->Evaluate();
  }
}

void CVisioXmlSerializer::VerifyCellFormula(CMVPaint& shape, CMVProperty& cell, int number) {
  if (!cell.HasFormula()) return;
  const double kept = cell.GetDouble();
  cell.Evaluate();
  const double now = cell.GetDouble();
  if (!std::isfinite(now) || std::fabs(now - kept) > 1e-6) {
    static_cast<void>(shape.RemoveFormula(nullptr, &cell, number));
    cell.SetDouble(kept);
    cell.SetValid();
  }
}

void CVisioXmlSerializer::EnterGroup() {
  // Shapes under a guide lead nowhere, as under any shape that is no group.
  if (GetGuide()) return m_containers.push_back(nullptr);
  // The page's own Shapes: the page is the container already.
  if (!GetShape()) return;
  CMVGroup* group = GetShape() ? GetShape()->AsGroup() : nullptr;
  if (!group) {
    // Shapes under a shape that is no group have no container to go to;
    // the container stack still marks the level so that LeaveGroup pairs.
    m_containers.push_back(nullptr);
    return;
  }
  m_containers.push_back(group);
}

void CVisioXmlSerializer::LeaveGroup() {
  if (m_containers.size() > 1) m_containers.pop_back();
}

CMVPaint* CVisioXmlSerializer::GetCellOwner(bool create) {
  CMVPaint* shape = GetShape();
  CMVGroup* group = shape ? shape->AsGroup() : nullptr;
  if (!shape || m_records.empty() || !group) return shape;
  CVisioShape* holder = CurrentHolder();
  if (!holder) return shape;
  const int inner = holder->GetInnerShapeIndex();
  if (inner >= 0 && inner < group->GetPaintCount()) return group->GetPaintAt(inner);
  if (!create) return nullptr;
  CMVDocument* doc = GetDocument();
  if (!doc) return group;
  double width = group->GetWidth(), height = group->GetHeight();
  if (std::fabs(width) < 1e-6) width = 1.0;
  if (std::fabs(height) < 1e-6) height = 1.0;
  auto made = CMVShape::CreateInRect(group->GetOwnerInterface(), static_cast<std::uint32_t>(doc->NewObjectId()),
                                     width / 2, height / 2, width, height);
  if (!made) return nullptr;
  made->DeleteAllSections();
  const int index = group->GetPaintCount();
  CMVPaint& added = doc->AddObject(std::move(made), *group, -1, nullptr);
  holder->SetInnerShapeIndex(index);
  static const std::pair<int, const char16_t*> kFormulas[] = {
      {1, u"Parent.Width"},   {2, u"Parent.Height"},  {4, u"Parent.LocPinX"},
      {8, u"Parent.LocPinX"}, {5, u"Parent.LocPinY"}, {9, u"Parent.LocPinY"},
  };
  for (const auto& [number, formula] : kFormulas)
    if (CMVProperty* cell = added.GetCell(number, 0, 0))
      static_cast<void>(added.SetFormula(nullptr, cell, number, formula, true, false));
  ApplyShapeStyles(&added, nullptr);
  return &added;
}

CMVText* CVisioXmlSerializer::TextOf(CMVPaint& paint, bool create) {
  if (CMVText* text = paint.GetTextBlockIfAny()) return text;
  if (!create) return nullptr;
  auto text = CMVText::CreateForPaint(paint);
  if (!text) return nullptr;
  CMVText* raw = text.get();
  paint.SetTextBlock(std::move(text));
  if (&paint != GetShape()) return raw;
  if (!m_records.empty()) {
    VisioShapeRecord& record = m_records.back();
    record.madeText = raw;
    record.madeWidth = paint.WidthCell().GetDouble();
    record.madeHeight = paint.HeightCell().GetDouble();
  }
  // A text made for the shape being read follows its text style sheet.
  ApplyShapeStyles(nullptr, raw);
  return raw;
}

// ---------------------------------------------------------------------------
// Placement, protection and flags

void CVisioXmlSerializer::AssignCells(CMVSIOwner* owner, std::initializer_list<std::pair<const char*, int>> cells,
                                      bool removeFormula, int row) {
  if (!owner) return;
  for (const auto& [element, number] : cells)
    if (const std::u16string* text = CellText(element))
      AssignCell(owner, owner->GetCell(number, row, 0), text, number, removeFormula);
}

void CVisioXmlSerializer::AssignPlacementCells(CMVPaint& shape, std::initializer_list<std::pair<const char*, int>> cells) {
  // Every kind the reader makes answers these numbers with its own
  // placement cells: the lookup through each class's cells is spared
  // (three of five cells a drawing's shapes give).
  for (const auto& [element, number] : cells)
    if (const std::u16string* text = CellText(element)) AssignCell(&shape, shape.PlacementCell(number), text, number, true);
}

void CVisioXmlSerializer::EndXForm() {
  CMVPaint* shape = GetShape();
  if (!shape) return PlaceGuide();
  // A size of the file drops the formula it waits for.
  if (!m_records.empty() && m_records.back().unsized == shape) {
    VisioShapeRecord& record = m_records.back();
    record.widthWaits = record.widthWaits && !CellText("Width");
    record.heightWaits = record.heightWaits && !CellText("Height");
  }
  AssignPlacementCells(*shape, {{"Width", 1}, {"Height", 2}, {"Angle", 3}, {"LocPinX", 8}, {"LocPinY", 9},
                                {"FlipX", 6}, {"FlipY", 7}, {"PinX", 4}, {"PinY", 5}});
  AssignCells(shape, {{"ResizeMode", 72}}, true);
  if (shape->AsGroup()) {
    if (CMVPaint* inner = GetCellOwner(false); inner && inner != shape) {
      const std::pair<int, int> kCopies[] = {{1, 1}, {2, 2}, {4, 8}, {8, 8}, {5, 9}, {9, 9}};
      for (const auto& [target, source] : kCopies) {
        CMVProperty* to = inner->GetCell(target, 0, 0);
        CMVProperty* from = shape->GetCell(source, 0, 0);
        if (to && from) to->SetDouble(from->GetDouble());
      }
    }
  }
}

void CVisioXmlSerializer::EndXForm1D() {
  CMVPaint* shape = GetShape();
  if (!shape) return;
  if (!shape->IsOneDimensional()) shape->MakeOneDimensional(nullptr);
  AssignPlacementCells(*shape, {{"BeginX", 10}, {"BeginY", 11}, {"EndX", 12}, {"EndY", 13}});
  // The size formulas would go here: those still waiting are not made.
  if (!m_records.empty() && m_records.back().unsized == shape) {
    VisioShapeRecord& record = m_records.back();
    record.widthWaits = record.heightWaits = false;
  }
  for (int number : {1, 2}) {
    if (CMVProperty* cell = shape->GetCell(number, 0, 0)) {
      if (cell->HasFormula()) static_cast<void>(shape->RemoveFormula(nullptr, cell, number));
      cell->SetValid();
    }
  }
}

void CVisioXmlSerializer::EndTextXForm() {
  CMVPaint* shape = GetShape();
  CMVText* text = shape ? TextOf(*shape, true) : nullptr;
  if (!text) return;
  if (!m_records.empty()) m_records.back().madeText = nullptr;
  // The cells are the text block's own; the shape has none of these numbers.
  AssignCells(text, {{"TxtWidth", 26}, {"TxtHeight", 27}, {"TxtAngle", 28}, {"TxtLocPinX", 29}, {"TxtLocPinY", 30},
                     {"TxtPinX", 31}, {"TxtPinY", 32}},
              true);
}

void CVisioXmlSerializer::EndMisc() {
  CMVPaint* shape = GetShape();
  if (!shape) return;
  if (ParseIntText(CellText("ObjType"), -1) == 2) {
    // The size formulas are replaced: those waiting are made first.
    if (!m_records.empty() && m_records.back().unsized == shape) GiveWaitingSize(m_records.back());
    if (!shape->IsOneDimensional()) shape->MakeOneDimensional(nullptr);
    const std::pair<int, const char16_t*> kFormulas[] = {{1, u"EndX-BeginX"}, {2, u"BeginY-EndY"}};
    for (const auto& [number, formula] : kFormulas) {
      if (CMVProperty* cell = shape->GetCell(number, 0, 0)) {
        static_cast<void>(shape->SetFormula(nullptr, cell, number, formula, true, false));
        cell->SetValid();
      }
    }
  }
  AssignCells(shape, {{"NoObjHandles", 68}, {"NoCtlHandles", 69}, {"NoAlignBox", 70}, {"NonPrinting", 71},
                      {"HideText", 73}},
              true);
}

void CVisioXmlSerializer::EndProtection() {
  AssignCells(GetShape(), {{"LockWidth", 55}, {"LockHeight", 56}, {"LockMoveX", 57}, {"LockMoveY", 58},
                           {"LockAspect", 59}, {"LockCalcWH", 60}, {"LockRotate", 61}, {"LockDelete", 62},
                           {"LockBegin", 63}, {"LockEnd", 64}, {"LockVtxEdit", 65}},
              true);
}

void CVisioXmlSerializer::ApplyGroupCells() {
  CMVGroup* group = GetShape() ? GetShape()->AsGroup() : nullptr;
  if (!group) return;
  if (const std::u16string* target = CellText("IsTextEditTarget"))
    group->SetTextEditTarget(ParseBoolText(target, true), nullptr);
  if (const std::u16string* mode = CellText("SelectMode"))
    group->SetSelectGroupOnly(ParseIntText(mode, 1) == 0, nullptr);
}

// ---------------------------------------------------------------------------
// Line, fill, text formats

void CVisioXmlSerializer::AssignStyleOrShapeCells(std::initializer_list<std::pair<const char*, int>> cells,
                                                  bool removeFormula) {
  // While a style sheet is open its style takes the values (style numbers
  // are 210 + the entry of the style table).
  if (CMVStyle* style = GetStyle()) {
    for (const auto& [element, number] : cells)
      if (const std::u16string* text = CellText(element)) AssignCell(nullptr, style->GetCell(number), text, number, false);
    return;
  }
  AssignCells(GetCellOwner(true), cells, removeFormula);
}

void CVisioXmlSerializer::EndLine() {
  const bool style = GetStyle() != nullptr;
  if (!style && !GetShape()) return;
  const std::initializer_list<std::pair<const char*, int>> shapeCells = {
      {"LinePattern", 43}, {"LineColorTrans", 159}, {"LineWeight", 44}, {"LineColor", 45},
      {"BeginArrow", 46},  {"EndArrow", 47},        {"EndArrowSize", 48}, {"Rounding", 148}};
  bool waiting = false;
  if (style) {
    AssignStyleOrShapeCells({{"LinePattern", 210}, {"LineWeight", 211}, {"LineColor", 212}, {"BeginArrow", 213},
                             {"EndArrow", 214}, {"EndArrowSize", 215}, {"LineColorTrans", 243}},
                            false);
  } else {
    // A value of the shape's own replaces the formula that followed its
    // style; the formulas still waiting go to the other cells below.
    waiting = StylesWait(mv::visio::StyleParent::kLine);
    if (waiting && m_records.back().styled != GetCellOwner(true)) {
      ApplyWaitingStyles(mv::visio::StyleParent::kLine);
      waiting = false;
    }
    AssignStyleOrShapeCells(shapeCells, true);
  }
  auto cellOf = [&](int shapeNumber) -> CMVProperty* {
    if (CMVStyle* s = GetStyle()) return s->GetCell(shapeNumber - 43 + 210);
    CMVPaint* owner = GetCellOwner(true);
    return owner ? owner->GetCell(shapeNumber, 0, 0) : nullptr;
  };
  if (CellText("LinePattern")) MapCode(cellOf(43), mv::visio::kLinePatterns, 24, 1);
  if (CellText("BeginArrow")) MapCode(cellOf(46), mv::visio::kArrowheads, 46, 0);
  if (CellText("EndArrow")) MapCode(cellOf(47), mv::visio::kArrowheads, 46, 0);
  if (CellText("EndArrowSize")) {
    if (CMVProperty* size = cellOf(48)) size->SetInt(static_cast<std::int32_t>(std::floor(size->GetInt() * 0.7142857142857142)));
  }
  if (waiting) ApplyWaitingStyles(mv::visio::StyleParent::kLine, shapeCells);
  if (CMVPaint* owner = style || !NamesStyleSheet() ? nullptr : GetCellOwner(true))
    FollowInheritedCells(*owner, {{"LinePattern", 43}, {"LineWeight", 44}, {"LineColor", 45}, {"BeginArrow", 46},
                                  {"EndArrow", 47}, {"EndArrowSize", 48}},
                         0);
}

void CVisioXmlSerializer::EndFill() {
  CMVStyle* style = GetStyle();
  if (!style && !GetShape()) return;
  bool waiting = false;
  if (style) {
    AssignStyleOrShapeCells({{"FillPattern", 216}, {"FillForegnd", 217}, {"FillBkgnd", 218}, {"ShdwPattern", 219},
                             {"ShdwForegnd", 220}, {"ShdwBkgnd", 221}, {"FillForegndTrans", 244},
                             {"FillBkgndTrans", 245}},
                            false);
  } else {
    // The formulas still waiting are settled with the style's pattern below.
    waiting = StylesWait(mv::visio::StyleParent::kFill);
    if (waiting && m_records.back().styled != GetCellOwner(true)) {
      ApplyWaitingStyles(mv::visio::StyleParent::kFill);
      waiting = false;
    }
    AssignStyleOrShapeCells({{"FillPattern", 49}, {"FillForegnd", 50}, {"FillBkgndTrans", 161}, {"FillBkgnd", 51},
                             {"FillForegndTrans", 160}, {"ShdwPattern", 52}, {"ShdwForegnd", 53},
                             {"ShdwBkgndTrans", 163}, {"ShdwBkgnd", 54}, {"ShdwForegndTrans", 162}},
                            true);
  }
  auto cellOf = [&](int shapeNumber) -> CMVProperty* {
    if (style) return style->GetCell(shapeNumber - 43 + 210);
    CMVPaint* owner = GetCellOwner(true);
    return owner ? owner->GetCell(shapeNumber, 0, 0) : nullptr;
  };
  if (CellText("FillPattern")) MapCode(cellOf(49), mv::visio::kFillPatterns, 41, 1);
  if (CellText("ShdwPattern")) MapCode(cellOf(52), mv::visio::kFillPatterns, 41, 1);
  // A solid fill paints with the pattern colour in Visio and with the fill
  // colour here; styles settle theirs at the end of the style sheets.
  if (style) return;
  if (CMVPaint* owner = NamesStyleSheet() ? GetCellOwner(true) : nullptr) ApplyFillConditions(*owner, waiting);
  // The transparency goes with its colour: the foreground's is the one a
  // solid fill shows.
  struct Solid {
    int pattern, foreground, foregroundAlpha;
  };
  constexpr Solid kSolid[] = {{49, 50, 160}, {52, 53, 162}};
  for (const Solid& solid : kSolid) {
    CMVPaint* owner = GetCellOwner(true);
    // Read first: a shadow left at its defaults has no cells of its own,
    // and asking for them would make them.
    const CMVProperty* solidPattern = owner ? owner->ReadCell(solid.pattern, 0, 0) : nullptr;
    if (solidPattern == nullptr || solidPattern->GetInt() != 1) continue;
    CMVProperty* pattern = cellOf(solid.pattern);
    CMVProperty* fore = cellOf(solid.foreground);
    CMVProperty* back = cellOf(solid.foreground + 1);
    CMVProperty* foreAlpha = owner ? owner->GetCell(solid.foregroundAlpha, 0, 0) : nullptr;
    CMVProperty* backAlpha = owner ? owner->GetCell(solid.foregroundAlpha + 1, 0, 0) : nullptr;
    if (pattern && fore && back && pattern->GetInt() == 1) {
      // Cells still following the style take its values now; all become
      // the shape's own.
      const std::pair<CMVProperty*, int> cells[] = {{fore, solid.foreground},
                                                    {back, solid.foreground + 1},
                                                    {foreAlpha, solid.foregroundAlpha},
                                                    {backAlpha, solid.foregroundAlpha + 1}};
      for (const auto& [cell, number] : cells) {
        if (!cell || !cell->HasFormula()) continue;
        cell->Evaluate();
        const double value = cell->GetDouble();
        const MV_COLOR colour = cell->GetColor();
        if (owner) static_cast<void>(owner->RemoveFormula(nullptr, cell, number));
        if (number == solid.foreground || number == solid.foreground + 1) cell->SetColor(colour);
        else cell->SetDouble(value);
        cell->SetValid();
      }
      const MV_COLOR a = fore->GetColor(), b = back->GetColor();
      fore->SetColor(b);
      back->SetColor(a);
      if (foreAlpha && backAlpha) {
        const double alpha = foreAlpha->GetDouble();
        foreAlpha->SetDouble(backAlpha->GetDouble());
        backAlpha->SetDouble(alpha);
      }
    }
  }
}

bool CVisioXmlSerializer::RowInOrder(const char* kind, int index, int count) {
  if (index <= count) return true;
  if (m_archive)
    m_archive->Warning(std::string(kind) + " row " + std::to_string(index) +
                       " left out: rows come in order and the shape has " + std::to_string(count));
  return false;
}

void CVisioXmlSerializer::EndCharacter(int index) {
  if (CMVStyle* style = GetStyle()) {
    if (index != 0) return;  // a style has one character block
    AssignStyleOrShapeCells({{"Font", 222}, {"Size", 223}, {"Color", 224}, {"Style", 225}, {"Pos", 226},
                             {"LocalizeFont", 227}, {"Letterspace", 228}, {"ColorTrans", 248}},
                            true);
    if (CellText("Font")) TranslateFontCell(style->GetCell(222));
    return;
  }
  CMVPaint* shape = GetShape();
  if (!shape || index < 0 || index > kMaxTextRows) return;
  CMVText* text = TextOf(*shape, true);
  if (!text || !RowInOrder("character", index, text->GetCharacterCount())) return;
  while (text->GetCharacterCount() <= index) {
    text->InsertCharacter(text->GetCharacterCount(), std::make_unique<CharFormatSet>(), nullptr);
    ApplyTextStyleToRow(*text, false, text->GetCharacterCount() - 1);
  }
  AssignCells(text, {{"Font", 85}, {"Size", 86}, {"Color", 87}, {"Style", 88}, {"Pos", 90}, {"LocalizeFont", 91},
                     {"Letterspace", 92}, {"ColorTrans", 165}},
              true, index);
  if (CellText("Font")) TranslateFontCell(text->GetCell(85, index, 0));
  CMVProperty* size = text->GetCell(86, index, 0);
  FollowInheritedCells(*text, {{"Font", 85}, {"Size", 86}, {"Color", 87}, {"Style", 88}, {"Pos", 90},
                               {"LocalizeFont", 91}, {"Letterspace", 92}},
                       index);
  if (const auto scale = mv::visio::ReadDouble(CellText("FontScale")); scale && size && *scale > 0 && *scale <= 6)
    size->SetInt(static_cast<std::int32_t>(std::ceil(size->GetInt() * *scale)));
  if (CMVProperty* style = text->GetCell(88, index, 0)) {
    std::uint8_t bits = style->GetByte();
    if (const std::u16string* strike = CellText("Strikethru"))
      bits = ParseBoolText(strike, false) ? static_cast<std::uint8_t>(bits | 8) : static_cast<std::uint8_t>(bits & ~8);
    if (const std::u16string* twice = CellText("DblUnderline"); twice && ParseBoolText(twice, false)) bits |= 4;
    style->SetByte(bits);
  }
}

void CVisioXmlSerializer::EndParagraph(int index) {
  if (GetStyle()) {
    if (index != 0) return;
    AssignStyleOrShapeCells({{"IndFirst", 229}, {"IndLeft", 230}, {"IndRight", 231}, {"HorzAlign", 232},
                             {"SpBefore", 233}, {"SpAfter", 234}, {"SpLine", 235}},
                            true);
    ReadParaBullet(GetStyle()->paragraph);
    return;
  }
  CMVPaint* shape = GetShape();
  if (!shape || index < 0 || index > kMaxTextRows) return;
  CMVText* text = TextOf(*shape, true);
  if (!text || !RowInOrder("paragraph", index, text->GetParagraphCount())) return;
  while (text->GetParagraphCount() <= index) {
    text->InsertParagraph(text->GetParagraphCount(), std::make_unique<CMVParaProps>(), nullptr);
    ApplyTextStyleToRow(*text, true, text->GetParagraphCount() - 1);
  }
  AssignCells(text, {{"IndFirst", 94}, {"IndLeft", 95}, {"IndRight", 96}, {"HorzAlign", 97}, {"SpBefore", 99},
                     {"SpAfter", 100}, {"SpLine", 101}},
              true, index);
  FollowInheritedCells(*text, {{"IndFirst", 94}, {"IndLeft", 95}, {"IndRight", 96}, {"HorzAlign", 97},
                               {"SpBefore", 99}, {"SpAfter", 100}, {"SpLine", 101}},
                       index);
  if (CMVProperty* align = text->GetCell(97, index, 0); align && align->GetByte() > 3) align->SetByte(3);
  ReadParaBullet(*text->GetParagraph(index));
}

void CVisioXmlSerializer::SetFontEntry(int id, std::u16string name) {
  m_documentFonts.erase(id);
  CMVXmlSerializer::SetFontEntry(id, std::move(name));
}

int CVisioXmlSerializer::DocumentFont(int fileFont) {
  // Masters are read into their own document: each numbers its faces.
  CMVDocument* doc = GetDocument();
  if (doc != m_fontDocument) {
    m_documentFonts.clear();
    m_fontDocument = doc;
  }
  if (const auto known = m_documentFonts.find(fileFont); known != m_documentFonts.end()) return known->second;
  const std::u16string* face = FindFontEntry(fileFont);
  if (!face || face->empty() || !doc) return fileFont;
  const int number = doc->GetIndexDecoder().AddFont(*face);
  m_documentFonts.emplace(fileFont, number);
  return number;
}

void CVisioXmlSerializer::TranslateFontCell(CMVProperty* cell) {
  if (cell && !cell->HasFormula()) cell->SetInt(DocumentFont(cell->GetInt()));
}

void CVisioXmlSerializer::ReadParaBullet(CMVParaProps& para) {
  // Any of the file's bullet kinds is a character bullet here; its string's
  // first character when the row gives one (a private-use placeholder is
  // none), else the round bullet.
  if (const auto kind = mv::visio::ReadInt(CellText("Bullet"))) {
    para.bullet.SetByte(*kind > 0 ? CMVParaProps::kCharBullet : CMVParaProps::kNoBullet);
    para.bulletChar.SetInt(CMVParaProps::kDefaultBulletChar);
  }
  if (const std::u16string* glyph = CellText("BulletStr"); glyph && !glyph->empty()) {
    const char16_t c = glyph->front();
    if (c >= u' ' && (c < 0xE000 || c > 0xF8FF)) para.bulletChar.SetInt(c);
  }
  // Font 0 is the text's own; others are font numbers as the Char rows'.
  if (const auto font = mv::visio::ReadInt(CellText("BulletFont")))
    para.bulletFont.SetInt(*font > 0 ? DocumentFont(*font) : CMVParaProps::kTextFont);
  // -1 is the text's size; others a fraction of it.
  if (const auto size = mv::visio::ReadDouble(CellText("BulletFontSize")))
    para.bulletSize.SetShort(*size > 0 ? static_cast<std::int16_t>(std::clamp(std::lround(*size * 100), 1L, 1000L))
                                       : std::int16_t{100});
}

void CVisioXmlSerializer::EndTextBlock() {
  // Visio's background 0 is none and n is palette entry n - 1.
  auto mapBackground = [this](CMVProperty* background) {
    if (!CellText("TextBkgnd") || !background || !background->GetColor().IsIndex()) return;
    const MV_COLOR color = background->GetColor();
    const int index = (color.IsNone() ? -static_cast<int>(color.GetIndex() & 0xFF) : color.GetIndex() & 0xFF) - 1;
    background->SetColor(mv::visio::IndexColor(index));
  };
  if (CMVStyle* style = GetStyle()) {
    AssignStyleOrShapeCells({{"VerticalAlign", 236}, {"TopMargin", 237}, {"BottomMargin", 238}, {"LeftMargin", 239},
                             {"RightMargin", 240}, {"TextBkgnd", 241}, {"DefaultTabStop", 242}},
                            true);
    mapBackground(style->GetCell(241));
    return;
  }
  CMVPaint* shape = GetShape();
  CMVText* text = shape ? TextOf(*shape, true) : nullptr;
  if (!text) return;
  AssignCells(text, {{"VerticalAlign", 33}, {"TopMargin", 34}, {"BottomMargin", 35}, {"LeftMargin", 36},
                     {"RightMargin", 37}, {"TextBkgnd", 38}, {"TextBkgndTrans", 164}, {"DefaultTabStop", 39}},
              true);
  mapBackground(text->GetCell(38, 0, 0));
  FollowInheritedCells(*text, {{"VerticalAlign", 33}, {"TopMargin", 34}, {"BottomMargin", 35}, {"LeftMargin", 36},
                               {"RightMargin", 37}, {"TextBkgnd", 38}, {"DefaultTabStop", 39}},
                       0);
}

void CVisioXmlSerializer::EndField() {
  CVisioShape* holder = m_records.empty() ? nullptr : CurrentHolder();
  if (!holder) return;
  const int index = ParseIntText(Attribute("Field", "IX"), -1);
  const std::u16string* value = CellText("Value");
  const std::u16string* unit = Attribute("Value", "Unit");
  const std::u16string* format = CellText("Format");
  CVisioShape::FieldText text;
  text.text = value ? *value : std::u16string();
  // The field shows its value through its format picture.
  if (std::optional<std::u16string> shown = mv::visio::FormatFieldValue(
          {text.text, unit ? std::u16string_view(*unit) : std::u16string_view(),
           format ? std::u16string_view(*format) : std::u16string_view(), ParseIntText(CellText("Type"), 0)}))
    text.text = std::move(*shown);
  else
    text.formatted = false;
  m_fieldChars += text.text.size();
  auto& texts = holder->FieldTexts();
  if (index >= 0 && index < static_cast<int>(texts.size()))
    texts[static_cast<std::size_t>(index)] = std::move(text);
  else
    texts.push_back(std::move(text));
}

void CVisioXmlSerializer::BeginText() {
  if (CVisioShape* holder = CurrentHolder()) holder->FieldPositions().clear();
}

void CVisioXmlSerializer::AdjustLastRun(bool paragraphs, int next) {
  CMVPaint* shape = GetShape();
  CMVText* text = shape ? TextOf(*shape, false) : nullptr;
  CNewParamCell* cell = StaticCell("Text");
  const int total = cell ? static_cast<int>(cell->GetText().size()) : 0;
  int& cursor = paragraphs ? m_paraCursor : m_charCursor;
  if (text && cursor >= 0 && total > 0) {
    const int count = paragraphs ? text->GetParagraphCount() : text->GetCharacterCount();
    const int countNumber = paragraphs ? 98 : 89;
    int before = 0;
    for (int i = 0; i < cursor && i < count; ++i)
      if (CMVProperty* run = text->GetCell(countNumber, i, 0)) before += run->GetInt();
    if (cursor < count && before < total)
      if (CMVProperty* run = text->GetCell(countNumber, cursor, 0)) run->SetInt(total - before);
  }
  cursor = next;
}

void CVisioXmlSerializer::EndText(const char* element) {
  CMVPaint* shape = GetShape();
  if (!shape || m_records.empty() || !element) return;
  const std::string_view name(element);
  CMVText* text = TextOf(*shape, true);
  CNewParamCell* textCell = StaticCell("Text");
  if (!text || !textCell) return;
  if (name == "cp" || name == "pp") {
    const bool paragraphs = name == "pp";
    const std::u16string* ix = Attribute(paragraphs ? "pp" : "cp", "IX");
    if (!ix) {
      ReportError(CNewXmlArch::kErrRequiredAttribute);
      return;
    }
    const int index = ParseIntText(ix, -1);
    const int count = paragraphs ? text->GetParagraphCount() : text->GetCharacterCount();
    if (index >= 0 && index < count) {
      if (paragraphs) AdjustLastParaRun(index);
      else AdjustLastCharRun(index);
    }
    return;
  }
  if (name == "fld") {
    // A field's text stands in the Text element's text where the fld was.
    CNewParamCell* cell = StaticCell("fld");
    std::u16string fieldText = cell ? cell->GetText() : std::u16string();
    const int index = ParseIntText(Attribute("fld", "IX"), -1);
    CVisioShape* holder = CurrentHolder();
    const CVisioShape::FieldText* field =
        holder && index >= 0 && index < static_cast<int>(holder->FieldTexts().size())
            ? &holder->FieldTexts()[static_cast<std::size_t>(index)]
            : nullptr;
    // A value the reader cannot format shows as the file shows it.
    if (field && !field->formatted && !fieldText.empty()) field = nullptr;
    if (field) {
      const std::u16string& value = field->text;
      if (m_fieldCopies + value.size() > kFieldCopyFactor * m_fieldChars + kFieldCopySlack) {
        // Many references to one long value would multiply the file's size.
        if (!m_fieldsWarned && m_archive)
          m_archive->Warning("field text beyond " + std::to_string(m_fieldCopies) +
                             " copied characters left out; the fields keep their own text");
        m_fieldsWarned = true;
        textCell->AppendText(fieldText);
        if (m_archive) m_archive->MarkTextStarted(textCell);
        return;
      }
      m_fieldCopies += value.size();
      fieldText = value;
      const int start = static_cast<int>(textCell->GetText().size());
      holder->FieldPositions().push_back({index, start, start + static_cast<int>(fieldText.size())});
    }
    textCell->AppendText(fieldText);
    // The Text element's own characters after the field follow it.
    if (m_archive) m_archive->MarkTextStarted(textCell);
    return;
  }
  if (name != "Text") return;
  AdjustLastCharRun(0);
  AdjustLastParaRun(0);
  std::u16string value = textCell->GetText();
  if (!value.empty() && value.back() == u'\n') value.pop_back();
  // The edit that puts the characters in grows the first run and paragraph
  // over all of them; the counts the markers gave are put back.
  const auto counts = [text](int number, int n) {
    std::vector<std::int32_t> out;
    for (int i = 0; i < n; ++i) {
      CMVProperty* count = text->GetCell(number, i, 0);
      out.push_back(count ? count->GetInt() : 0);
    }
    return out;
  };
  const std::vector<std::int32_t> runs = counts(89, text->GetCharacterCount());
  const std::vector<std::int32_t> paragraphs = counts(98, text->GetParagraphCount());
  static_cast<void>(text->SetText(value, nullptr));
  const auto restore = [text](int number, const std::vector<std::int32_t>& saved, int n) {
    if (saved.size() < 2 || static_cast<int>(saved.size()) != n) return;
    for (int i = 0; i < n; ++i)
      if (CMVProperty* count = text->GetCell(number, i, 0)) count->SetInt(saved[static_cast<std::size_t>(i)]);
  };
  restore(89, runs, text->GetCharacterCount());
  restore(98, paragraphs, text->GetParagraphCount());
  text->NormaliseFormatCounts(nullptr);
  text->ShareFormats();
  textCell->SetText({});
}

// ---------------------------------------------------------------------------
// Connection points and connects

void CVisioXmlSerializer::ReadConnect() {
  CMVDocument* doc = GetDocument();
  CMVPage* page = CurrentPage();
  const CNewParamCell* connect = StaticCell("Connect");
  if (!doc || !page || !connect) return;
  const int fromSheet = ParseIntText(connect->FindAttribute("FromSheet"), -1);
  const int toSheet = ParseIntText(connect->FindAttribute("ToSheet"), -1);
  const std::u16string* fromCell = connect->FindAttribute("FromCell");
  const std::u16string* toCell = connect->FindAttribute("ToCell");
  int fromPart = ParseIntText(connect->FindAttribute("FromPart"), -1);
  int toPart = ParseIntText(connect->FindAttribute("ToPart"), -1);
  if (fromSheet < 0 || toSheet < 0) return;
  if (fromPart < 0 && (!fromCell || fromCell->empty())) return;
  if (toPart < 0 && (!toCell || toCell->empty())) return;
  BuildConnect(fromSheet, toSheet, fromCell, fromPart, toCell, toPart);
}

// ---------------------------------------------------------------------------
// Geometry collection

bool CVisioXmlSerializer::BeginGeometry() {
  CVisioShape* holder = GetShape() ? CurrentHolder() : nullptr;
  if (!holder) {
    ReportError(CNewXmlArch::kErrCreateObject);
    return false;
  }
  const std::u16string* ix = Attribute("Geom", "IX");
  CVisioGeometry& section = holder->GetOrCreateSection(ix ? ParseIntText(ix, 0) : -1);
  section.SetDeleted(ParseBoolText(Attribute("Geom", "Del"), false));
  return !section.IsDeleted();
}

bool CVisioXmlSerializer::BeginGeometryRow() {
  CVisioShape* holder = GetShape() ? CurrentHolder() : nullptr;
  CVisioGeometry* section = holder ? holder->GetCurrentSection() : nullptr;
  if (!section || !m_rowKind) {
    ReportError(CNewXmlArch::kErrCreateObject);
    return false;
  }
  const VisioRowKind kind = *m_rowKind;
  const char* element = CVisioSegment::ElementOf(kind);
  const std::u16string* ix = Attribute(element, "IX");
  const int number = ix ? ParseIntText(ix, 0) : 0;
  const int index = number > 0 ? number - 1 : -1;
  CVisioSegment& row = section->GetOrCreateRow(index, kind);
  row.SetDeleted(ParseBoolText(Attribute(element, "Del"), false));
  return !row.IsDeleted();
}

void CVisioXmlSerializer::EndGeometry() {
  CVisioShape* holder = CurrentHolder();
  if (holder && holder->GetCurrentSection()) holder->GetCurrentSection()->Read(*this);
}

void CVisioXmlSerializer::EndGeometryRow() {
  CVisioShape* holder = CurrentHolder();
  CVisioGeometry* section = holder ? holder->GetCurrentSection() : nullptr;
  if (section && section->GetCurrentRow()) section->GetCurrentRow()->Read(*this);
}
