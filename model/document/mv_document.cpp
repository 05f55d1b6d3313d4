#include "model/document/mv_document.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/formula_compiler.h"
#include "core/mv_command.h"
#include "core/script_context.h"
#include "model/document/document_internal.h"
#include "model/connectors/nearby_connectors.h"
#include "model/connectors/smart_connector.h"
#include "model/document/geometry_commands.h"
#include "model/document/page_visits.h"
#include "model/geometry/shape_commands.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint.h"
#include "model/shapes/place_object.h"
#include "model/text/text_commands.h"

namespace {
// Per thread: a document is used on one thread, and a count stays exact.
thread_local std::uint64_t t_documentPageVisits = 0;
}  // namespace

std::uint64_t mv::PageVisitCount() { return t_documentPageVisits; }
void mv::CountPageVisits(std::size_t pages) { t_documentPageVisits += pages; }

CMVDocument::CMVDocument()
    : m_ownConnections(std::make_unique<CMVConnectionTable>(this)), m_connections(m_ownConnections.get()) {
  // A4 in 0.1 mm, the default shadow offset and scale of a new document.
  m_pageSizeX.SetDouble(2100);
  m_pageSizeY.SetDouble(2970);
  m_scale.SetDouble(1);
  // Connectors keep 40 units from shapes and jump at crossings of
  // horizontal segments with two-sided jumps 20 units wide.
  m_minDistToShapes.SetDouble(40);
  m_lineJumpSize.SetDouble(20);
  m_lineJumpStyle.SetInt(3);
  m_avoidGroups.SetBool(true);
  m_lineJumpDirection.SetInt(2);
  m_movedShapeSnapLimit.SetShort(5);
}

CMVDocument::~CMVDocument() {
  // Undo records hold objects whose containers are pages of this document:
  // they go while the pages still stand.
  m_undo.Clear();
  // Pages own the objects the maps point at.
  m_shapes.Clear();
  m_serviceObjects.Clear();
  m_pages.clear();
}

CMVProperty* CMVDocument::GetSingleCell(int number) {
  switch (number) {
    case 114: return &m_infoTexts[kTitle];
    case 115: return &m_infoTexts[kSubject];
    case 116: return &m_infoTexts[kAuthor];
    case 117: return &m_infoTexts[kCompany];
    case 118: return &m_infoTexts[kDescription];
    case 119: return &m_snapSensitivity;
    case 120: return &m_pageSizeX;
    case 121: return &m_pageSizeY;
    case 122: return &m_shadowOffsetX;
    case 123: return &m_shadowOffsetY;
    case 124: return &m_scale;
    case 149: return &m_connectMode;
    case 150: return &m_kneeLimit;
    case 151: return &m_bypassGroups;
    case 152: return &m_eventPagesReorder;
    case 153: return &m_eventPagesCount;
    case 154: return &m_eventIdle;
    case 155: return &m_eventTimer;
    case 156: return &m_eventLoad;
    case 158: return &m_eventFileName;
    default: return nullptr;
  }
}

std::vector<CMVProperty*> CMVDocument::StoredCells() {
  std::vector<CMVProperty*> cells;
  for (int number : {114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 149, 150, 151, 152, 153, 154, 155, 156, 158}) {
    cells.push_back(GetSingleCell(number));
  }
  return cells;
}

mv::Status CMVDocument::Serialize(mv::ObjectStream& ar) {
  for (CMVProperty* cell : StoredCells()) {
    mv::Status status = cell->Serialize(ar);
    if (!status.ok()) return status;
  }
  return mv::Status::Ok();
}

CMVProperty* CMVDocument::GetStyleCell(int number, const std::u16string& styleName) {
  CMVStyle* style = FindStyle(styleName);
  return style ? style->GetCell(number) : nullptr;
}

CMVSIOwner* CMVDocument::FindObjectById(std::int32_t id) {
  if (CMVSIOwner* shape = FindShapeById(id)) return shape;
  return FindServiceObjectById(id);
}

CMVSIOwner* CMVDocument::FindShapeById(std::int32_t id) {
  return m_shapes.Find(id);
}

CMVSIOwner* CMVDocument::FindServiceObjectById(std::int32_t id) {
  return m_serviceObjects.Find(id);
}

CMVPage* CMVDocument::FindPageById(std::int32_t id) {
  std::size_t looked = 0;
  for (const auto& page : m_pages) {
    ++looked;
    if (page->GetId() == id) {
      mv::CountPageVisits(looked);
      return page.get();
    }
  }
  mv::CountPageVisits(looked);
  return nullptr;
}

CMVPage& CMVDocument::InsertPage(std::unique_ptr<CMVPage> page, int index) {
  m_lastPageId = std::max(m_lastPageId, page->GetId());
  if (index < 0 || index > GetPageCount()) index = GetPageCount();
  const auto it = m_pages.insert(m_pages.begin() + index, std::move(page));
  return **it;
}

CMVPage& CMVDocument::AddPage(std::u16string_view name) {
  auto page = std::make_unique<CMVPage>(m_lastPageId + 1, this);
  page->SetName(name);
  return InsertPage(std::move(page));
}

CMVPage* CMVDocument::GetPageAt(int index) const {
  mv::CountPageVisits(1);
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)].get() : nullptr;
}

int CMVDocument::GetPageIndex(const CMVPage* page) const {
  for (int i = 0; i < GetPageCount(); ++i) {
    if (m_pages[static_cast<std::size_t>(i)].get() == page) {
      mv::CountPageVisits(static_cast<std::size_t>(i) + 1);
      return i;
    }
  }
  mv::CountPageVisits(m_pages.size());
  return -1;
}

void CMVDocument::RegisterShape(std::int32_t id, CMVSIOwner* shape) {
  m_shapes.Set(id, shape);
  ClaimObjectId(id);
}

void CMVDocument::RegisterServiceObject(std::int32_t id, CMVSIOwner* object) {
  m_serviceObjects.Set(id, object);
  ClaimObjectId(id);
}

void CMVDocument::UnregisterObject(std::int32_t id) {
  m_shapes.Erase(id);
  m_serviceObjects.Erase(id);
}

void CMVDocument::ClearObjectMaps() {
  m_shapes.Clear();
  m_serviceObjects.Clear();
}

std::vector<CMVSIOwner*> CMVDocument::RootObjects() {
  std::vector<CMVSIOwner*> pages;
  for (const auto& page : m_pages) pages.push_back(page.get());
  mv::CountPageVisits(pages.size());
  return pages;
}

// ---------------------------------------------------------------------------
// Change bracket, undo and the command interpreter

namespace {
bool g_autorunEnabled = true;

void ClearCompilerIdMap() {
  if (IMVFormulaCompiler* compiler = mv::GetFormulaCompiler()) compiler->ClearIdMap();
}
}  // namespace

bool CMVDocument::IsAutorunEnabled() { return g_autorunEnabled; }
void CMVDocument::SetAutorunEnabled(bool enabled) { g_autorunEnabled = enabled; }
bool CMVDocument::MayRunScripts() const { return m_trusted && g_autorunEnabled; }

std::u16string CMVDocument::GetScriptSource() const {
  const mv::IScriptProgram* program = m_scriptLevel ? m_scriptLevel->GetProgram() : nullptr;
  return program ? program->GetSourceText() : m_scriptSource;
}

void CMVDocument::SetScriptSource(std::u16string text) {
  if (mv::IScriptProgram* program = m_scriptLevel ? m_scriptLevel->GetProgram() : nullptr) program->SetSourceText(text);
  m_scriptSource = std::move(text);
}

void CMVDocument::AttachScriptLevel(CMVScriptLevel& level) {
  m_scriptLevel = &level;
  if (mv::IScriptProgram* program = level.GetProgram()) program->SetSourceText(m_scriptSource);
}

void CMVDocument::DetachScriptLevel(const CMVScriptLevel& level) {
  if (m_scriptLevel != &level) return;
  m_scriptSource = GetScriptSource();
  m_scriptLevel = nullptr;
}

void CMVDocument::AddObserver(IMVDocumentObserver* observer) { m_observers.push_back(observer); }

void CMVDocument::RemoveObserver(IMVDocumentObserver* observer) { std::erase(m_observers, observer); }

void CMVDocument::NoteObjectChanged(CMVSIOwner& object) {
  for (IMVDocumentObserver* o : m_observers) o->OnObjectChanged(object);
}

void CMVDocument::OwnersChanged(const std::vector<CMVSIOwner*>& owners) {
  for (IMVDocumentObserver* o : m_observers) o->OnOwnersChanged(owners);
}

void CMVDocument::SetModified(bool modified) {
  if (m_modified == modified) return;
  m_modified = modified;
  OnModifiedChanged(modified);
}

bool CMVDocument::RefreshViews() {
  if (m_rebuildCount > 0) return false;
  bool result = false;
  for (IMVDocumentObserver* o : m_observers) result = o->OnRefresh() || result;
  return result;
}

void CMVDocument::StartRebuild() {
  // A group left recording outside every bracket would swallow the steps
  // to come into one.
  if (m_graph.GetDepth() <= 0 && m_undo.IsRecording() && m_undo.End()) SetModified(true);
  ++m_rebuildCount;
}

void CMVDocument::EndRebuild() {
  if (m_rebuildCount == 0) return;
  if (--m_rebuildCount > 0) return;
  RecalculateAll();
  (void)RefreshViews();
}

namespace {

// One nearby-connector index per page, open for the caller's recalculation.
std::vector<std::unique_ptr<mv::NearbyConnectorScope>> OpenNearbyIndexes(CMVDocument& doc) {
  std::vector<std::unique_ptr<mv::NearbyConnectorScope>> indexes;
  for (int i = 0; i < doc.GetPageCount(); ++i) indexes.push_back(std::make_unique<mv::NearbyConnectorScope>(doc.GetPageAt(i)));
  return indexes;
}

}  // namespace

void CMVDocument::BeginChange(bool record) {
  // Every open bracket holds a graph transaction: with none open, a bracket
  // left unclosed earlier no longer counts.
  if (m_graph.GetDepth() <= 0) m_changeDepth = m_groupDepth = 0;
  ++m_changeDepth;
  // A group already recording is the outer change's: starting another would
  // drop its commands, and closing it here would cut the outer action in two.
  if (record && !m_undo.IsRecording()) {
    m_undo.Begin();
    m_groupDepth = m_changeDepth;
  }
  ClearCompilerIdMap();
  m_graph.Begin();
}

bool CMVDocument::EndOfChange() {
  ClearCompilerIdMap();
  if (m_graph.HasPending()) {
    SetModified(true);
    BeforeChange(&m_eventTimer);
  }
  BeforeChange(&m_eventIdle);
  // The connectors that follow the change settle with their page's index,
  // as after a view's edit: a batch of them (an import's, a script's) each
  // walked its whole page for those it crosses.
  const auto indexes = OpenNearbyIndexes(*this);
  return m_graph.End();
}

bool CMVDocument::EndChange(bool refresh) {
  // A close without its BeginChange (a graph transaction opened directly)
  // counts as outermost.
  const int closing = m_changeDepth;
  if (m_changeDepth > 0) --m_changeDepth;
  if (m_graph.GetDepth() > 0) (void)EndOfChange();
  if (closing <= 1 || closing == m_groupDepth) {
    m_groupDepth = 0;
    if (m_undo.IsRecording() && m_undo.End()) SetModified(true);
  }
  return refresh ? RefreshViews() : false;
}

void CMVDocument::RecalculateAll() {
  const bool open = m_graph.GetDepth() <= 0;
  // Every connector looks for the connectors it crosses as it settles: an
  // index per page keeps that search local, where a walk of the page per
  // connector grew with the square of their number.
  std::vector<std::unique_ptr<mv::NearbyConnectorScope>> indexes;
  if (open) {
    indexes = OpenNearbyIndexes(*this);
    m_graph.Begin();
  }
  m_graph.QueueAllDependents();
  if (!open) return;
  (void)m_graph.End();
  m_graph.ReleaseQueueRoom();
}

void CMVDocument::Replay(MVUndoGroup& group, bool record) {
  CMVUndoManager* undo = record ? GetRecordingUndo() : nullptr;
  for (auto it = group.rbegin(); it != group.rend(); ++it) (void)ApplyCommand(**it, undo);
}

void CMVDocument::ReplayFromHistory(MVUndoGroup& group) {
  m_undo.Begin();
  ClearCompilerIdMap();
  m_graph.Begin();
  Replay(group, true);
  {
    // The connectors that follow an undone move settle as they did at the
    // move: with their page's index.
    const auto indexes = OpenNearbyIndexes(*this);
    m_graph.RecalcNow(false, true);
    (void)m_graph.End();
  }
  (void)m_undo.End(&group);
  SetModified(true);
}

bool CMVDocument::Undo() {
  if (!m_undo.CanUndo()) return false;
  ReplayFromHistory(*m_undo.TakeForUndo());
  return true;
}

bool CMVDocument::Redo() {
  if (!m_undo.CanRedo()) return false;
  ReplayFromHistory(*m_undo.TakeForRedo());
  return true;
}

bool CMVDocument::Cancel() {
  MVUndoGroup* group = m_undo.CurrentGroup();
  if (group == nullptr) return false;
  const bool open = m_graph.GetDepth() <= 0;
  if (open) m_graph.Begin();
  Replay(*group, false);
  if (open) (void)m_graph.End();
  return m_undo.DropCurrentGroup();
}

bool CMVDocument::ApplyCommand(CMVCommand& command, CMVUndoManager* undo) {
  const int type = command.GetType();
  if (mv::IsNamingCommand(type)) return false;
  switch (type) {
    case CMVCommand::kFormula: return ApplyFormulaCommand(command, undo);
    case CMVCommand::kPageDeleted:
    case CMVCommand::kPageAdded: return ApplyPageCommand(command, undo);
    case CMVCommand::kPageName: return ApplyValueCommand(command, CMVCommand::kSetString, undo);
    case CMVCommand::kPageMoved: {
      CMVPage* page = command.GetTarget() ? command.GetTarget()->AsPage() : nullptr;
      return page != nullptr && MovePage(GetPageIndex(page), command.GetValue(), undo);
    }
    case CMVCommand::kPageShown: return ApplyWindowCommand(command, undo);
    // The consequences on other pages have commands of their own: only the flag here.
    case CMVCommand::kPageBackground: {
      CMVPage* page = command.GetTarget() ? command.GetTarget()->AsPage() : nullptr;
      if (page == nullptr) return false;
      if (undo) undo->Add(std::make_unique<CMVCommand>(CMVCommand::kPageBackground, page, page->IsBackgroundPage() ? 1 : 0));
      page->SetBackgroundPage(command.GetValue() != 0);
      AddPending(this);
      return true;
    }
    case CMVCommand::kPageBackPage: {
      CMVPage* page = command.GetTarget() ? command.GetTarget()->AsPage() : nullptr;
      return page != nullptr && SetBackgroundPage(GetPageIndex(page), command.GetValue(), undo);
    }
    case kCmdLayerDeleted:
    case kCmdLayerAdded:
    case kCmdActiveLayer: return ApplyLayerListCommand(command, undo);
    case kCmdStyleDeleted:
    case kCmdStyleAdded:
    case kCmdStyleRenamed:
    case kCmdStyleIncludes:
    case kCmdCurrentStyle: return ApplyStyleListCommand(command, undo);
    default: break;
  }
  if (ApplyConnectorSettingCommand(command, undo)) return true;
  if (ApplySnapSettingCommand(command, undo)) return true;
  if (ApplyRulerOriginCommand(command, undo)) return true;
  if (ApplyPageSettingCommand(command, undo)) return true;
  // Route edits and routing flags of smart connectors.
  if (auto* smart = dynamic_cast<CMVSmartConnector*>(command.GetTarget()); smart && smart->ApplySmartCommand(command, undo))
    return true;
  if (IsObjectCommand(type)) return ApplyObjectCommand(command, undo);
  if (mv::IsStackingCommand(type)) return mv::ApplyStackingCommand(command, undo);
  if (type == CMVConnectionTable::kCmdReverse)
    return m_connections == m_ownConnections.get() && m_ownConnections->ApplyCommand(command, undo);
  if (mv::IsTextCommand(type)) return mv::ApplyTextCommand(command, undo);
  // Guides share the pin and angle command types with placed objects.
  if (mv::ApplyServiceCommand(command, undo)) return true;
  if (mv::IsPlacementCommand(type)) return mv::ApplyPlacementCommand(command, undo);
  if (mv::IsGeometryCommand(type)) return mv::ApplyGeometryCommand(command, undo);
  if (mv::IsShapeGeometryCommand(type)) return mv::ApplyShapeGeometryCommand(command, undo);
  if (type >= 63 && type <= 74) return mv::ApplyPaintRowCommand(command, undo);
  if (type >= CMVLayer::kCmdColored && type <= CMVLayer::kCmdName) {
    CMVLayer* layer = command.GetTarget() ? command.GetTarget()->AsLayer() : nullptr;
    // A layer that left the document is changed no more.
    if (layer == nullptr || FindLayer(layer->GetId()) != layer) return false;
    const bool applied = layer->ApplyCommand(command, undo);
    if (applied) OnLayersChanged();
    return applied;
  }
  const int kind = mv::ValueCommandKind(type);
  return kind != 0 && ApplyValueCommand(command, kind, undo);
}

namespace {
template <typename T>
const T* ValueOf(const CMVCommand& command) {
  const auto* record = dynamic_cast<const MVValueRecord<T>*>(command.GetSaved());
  return record ? &record->old : nullptr;
}
template <typename T>
CMVProperty* CellOf(const CMVCommand& command) {
  const auto* record = dynamic_cast<const MVValueRecord<T>*>(command.GetSaved());
  return record ? record->cell : nullptr;
}
}  // namespace

bool CMVDocument::ApplyValueCommand(CMVCommand& command, int kind, CMVUndoManager* undo) {
  CMVSIOwner* owner = command.GetTarget() ? command.GetTarget()->AsSIOwner() : nullptr;
  if (owner == nullptr) return false;
  const int type = command.GetType();
  // The record's kind decides, so that a command of the wrong kind is
  // ignored rather than misread.
  switch (kind) {
    case CMVCommand::kSetDouble:
      if (auto v = ValueOf<double>(command)) return owner->SetDouble(CellOf<double>(command), 0, *v, undo, type), true;
      break;
    case CMVCommand::kSetFloat:
      if (auto v = ValueOf<float>(command)) return owner->SetFloat(CellOf<float>(command), 0, *v, undo, type), true;
      break;
    case CMVCommand::kSetBool:
      if (auto v = ValueOf<bool>(command)) return owner->SetBool(CellOf<bool>(command), 0, *v, undo, type), true;
      break;
    case CMVCommand::kSetByte:
      if (auto v = ValueOf<std::uint8_t>(command)) {
        return owner->SetByte(CellOf<std::uint8_t>(command), 0, *v, undo, type), true;
      }
      break;
    case CMVCommand::kSetShort:
      if (auto v = ValueOf<std::int16_t>(command)) {
        return owner->SetShort(CellOf<std::int16_t>(command), 0, *v, undo, type), true;
      }
      break;
    case CMVCommand::kSetInt:
      if (auto v = ValueOf<std::int32_t>(command)) {
        return owner->SetInt(CellOf<std::int32_t>(command), 0, *v, undo, type), true;
      }
      break;
    case CMVCommand::kSetLong:
      if (auto v = ValueOf<std::int32_t>(command)) {
        return owner->SetLong(CellOf<std::int32_t>(command), 0, *v, undo, type), true;
      }
      break;
    case CMVCommand::kSetString:
    case CMVCommand::kSetText:
      if (auto v = ValueOf<std::u16string>(command)) {
        return owner->SetString(CellOf<std::u16string>(command), 0, *v, undo, type), true;
      }
      break;
    case CMVCommand::kSetColor:
      if (auto v = ValueOf<MV_COLOR>(command)) return owner->SetColor(CellOf<MV_COLOR>(command), 0, *v, undo, type), true;
      break;
    default:
      break;
  }
  return false;
}

bool CMVDocument::ApplyFormulaCommand(CMVCommand& command, CMVUndoManager* undo) {
  CMVSIOwner* owner = command.GetTarget() ? command.GetTarget()->AsSIOwner() : nullptr;
  auto* record = dynamic_cast<MVFormulaRecord*>(command.GetSaved());
  if (owner == nullptr || record == nullptr || record->clone == nullptr) return false;
  if (undo) {
    if (auto inverse = owner->NewFormulaCommand(record->cell, record->number)) undo->Add(std::move(inverse));
  }
  RestoreFormula(*owner, record->cell, record->number, record->clone.get());
  return true;
}

namespace {

// A deleted page kept for undo, with the identifier-map entries of the
// objects on it.
struct PageRecord final : MVCommandRecord {
  std::unique_ptr<CMVPage> page;
  std::int32_t index = 0;
  std::vector<std::pair<std::int32_t, CMVSIOwner*>> shapes, services;
};

}  // namespace

void CMVDocument::RelinkFormulas(CMVSIOwner& owner) {
  // Listing a placed object's cells creates its connection cells on first
  // use; an object that had none must not come back with them.
  CMVPlaceObject* placed = owner.AsPlaceObject();
  const bool hadGlue = placed && placed->GetConnectCellsIfAny();
  for (const auto& [cell, number] : owner.ListCells()) {
    if (cell->HasFormula()) RestoreFormula(owner, cell, number, nullptr);
  }
  if (placed && !hadGlue && placed->GetConnectCellsIfAny()) placed->RemoveGlueRecord(nullptr, true);
}

void CMVDocument::RestoreFormula(CMVSIOwner& owner, CMVProperty* cell, int number, const CMVProperty* saved) {
  const CMVFormula* formula = saved ? saved->GetFormula() : cell->GetFormula();
  const std::uint8_t flags = formula ? formula->GetFlags() : 0;
  const bool wasSource = cell->IsSource();
  if (saved) cell->CopyFrom(*saved);
  m_graph.Unlink(cell, false);
  (void)owner.RecompileFromText(cell, number, nullptr);
  // The restored formula keeps its own flags; the source bit follows the
  // graph, and validity follows the recalculation that AfterChange asks for.
  if (formula && cell->GetFormula()) {
    cell->GetFormula()->SetFlags(flags);
    if (wasSource) cell->SetSource(); else cell->ClearSource();
  }
  owner.AfterChange(cell);
}

std::unique_ptr<CMVCommand> CMVDocument::TakePageOut(int index, CMVUndoManager* undo) {
  auto record = std::make_unique<PageRecord>();
  record->index = index;
  record->page = std::move(m_pages[static_cast<std::size_t>(index)]);
  m_pages.erase(m_pages.begin() + index);
  // The page's objects leave the graph (formulas elsewhere that read them
  // go, recorded with `undo`) and the identifier maps.
  for (CMVSIOwner* object : mv::ObjectsInside(*record->page)) {
    object->RemoveFromGraph(undo);
    std::int32_t id = 0;
    if (!object->GetObjectId(id)) continue;
    if (FindShapeById(id) == object) record->shapes.emplace_back(id, object);
    if (FindServiceObjectById(id) == object) record->services.emplace_back(id, object);
    UnregisterObject(id);
  }
  record->page->RemoveFromGraph(undo);
  AddPending(this);
  return std::make_unique<CMVCommand>(CMVCommand::kPageDeleted, this, std::move(record));
}

bool CMVDocument::ApplyPageCommand(CMVCommand& command, CMVUndoManager* undo) {
  if (command.GetType() == CMVCommand::kPageAdded) {
    // Undoing an insertion: take the page out, keeping it in the inverse.
    const int index = command.GetValue();
    if (index < 0 || index >= GetPageCount()) return false;
    std::unique_ptr<CMVCommand> inverse = TakePageOut(index, undo);
    if (undo) undo->Add(std::move(inverse));
    return true;
  }
  auto* record = dynamic_cast<PageRecord*>(command.GetSaved());
  if (record == nullptr || record->page == nullptr) return false;
  CMVPage& page = InsertPage(std::move(record->page), record->index);
  for (const auto& [id, object] : record->shapes) RegisterShape(id, object);
  for (const auto& [id, object] : record->services) RegisterServiceObject(id, object);
  // The objects' formulas read and are read again.
  for (CMVSIOwner* object : mv::ObjectsInside(page)) RelinkFormulas(*object);
  if (undo) undo->Add(std::make_unique<CMVCommand>(CMVCommand::kPageAdded, this, GetPageIndex(&page)));
  AddPending(this);
  return true;
}

void CMVDocument::AddPending(CMVSIOwner* owner) {
  if (m_graph.GetDepth() > 0) (void)m_graph.AddPending(owner);
}

CMVPage& CMVDocument::InsertPageUndoable(std::unique_ptr<CMVPage> page, int index, CMVUndoManager* undo) {
  CMVPage& inserted = InsertPage(std::move(page), index);
  if (undo) undo->Add(std::make_unique<CMVCommand>(CMVCommand::kPageAdded, this, GetPageIndex(&inserted)));
  AddPending(this);
  return inserted;
}

bool CMVDocument::DeletePage(int index, CMVUndoManager* undo) {
  if (GetPageCount() < 2 || index < 0 || index >= GetPageCount()) return false;
  // What scripts hold of the page ends here, though undo may keep it.
  CMVPage* page = GetPageAt(index);
  page->ExpireReferences();
  EndScriptReferencesWithin(*page);
  std::unique_ptr<CMVCommand> command = TakePageOut(index, undo);
  if (undo) undo->Add(std::move(command));
  return true;
}

bool CMVDocument::RenamePage(int index, std::u16string_view name, CMVUndoManager* undo) {
  CMVPage* page = GetPageAt(index);
  if (page == nullptr || page->GetName() == name) return false;
  return page->SetString(page->GetCell(125, 0, 0), 125, name, undo, CMVCommand::kPageName);
}

bool CMVDocument::SetPageIsBackground(int index, bool on, CMVUndoManager* undo) {
  CMVPage* page = GetPageAt(index);
  if (page == nullptr || page->IsBackgroundPage() == on) return false;
  if (on) {
    (void)SetBackgroundPage(index, 0, undo);
  } else {
    for (int i = 0; i < GetPageCount(); ++i) {
      if (GetPageAt(i)->GetBackgroundPageId() == page->GetId()) (void)SetBackgroundPage(i, 0, undo);
    }
  }
  if (undo) undo->Add(std::make_unique<CMVCommand>(CMVCommand::kPageBackground, page, page->IsBackgroundPage() ? 1 : 0));
  page->SetBackgroundPage(on);
  AddPending(this);
  return true;
}

bool CMVDocument::SetBackgroundPage(int index, std::int32_t pageId, CMVUndoManager* undo) {
  CMVPage* page = GetPageAt(index);
  if (pageId == -1) pageId = 0;
  if (page == nullptr || page->GetBackgroundPageId() == pageId) return false;
  if (undo) undo->Add(std::make_unique<CMVCommand>(CMVCommand::kPageBackPage, page, page->GetBackgroundPageId()));
  page->SetBackgroundPageId(pageId);
  AddPending(this);
  return true;
}

bool CMVDocument::MovePage(int from, int to, CMVUndoManager* undo) {
  const int count = GetPageCount();
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return false;
  auto page = std::move(m_pages[static_cast<std::size_t>(from)]);
  m_pages.erase(m_pages.begin() + from);
  CMVPage& moved = **m_pages.insert(m_pages.begin() + to, std::move(page));
  if (undo) undo->Add(std::make_unique<CMVCommand>(CMVCommand::kPageMoved, &moved, from));
  AddPending(this);
  return true;
}

// ---------------------------------------------------------------------------
// Style list

// The style list's operations and their undo commands are in
// document_style_list.cpp.

// ---------------------------------------------------------------------------
// What formula functions read

std::u16string CMVDocument::GetFileNameText() const {
  const std::size_t slash = m_path.find_last_of(u'/');
  return slash == std::u16string::npos ? m_path : m_path.substr(slash + 1);
}

void CMVDocument::SetScaleTexts(std::u16string pageScale, std::u16string drawingScale) {
  m_docProps.SetScaleTexts(std::move(pageScale), std::move(drawingScale));
}

std::int32_t CMVDocument::GetPageIndexOf(const CMVSIOwner* page) const {
  for (int i = 0; i < GetPageCount(); ++i) {
    if (m_pages[static_cast<std::size_t>(i)].get() == page) {
      mv::CountPageVisits(static_cast<std::size_t>(i) + 1);
      return i;
    }
  }
  mv::CountPageVisits(m_pages.size());
  return -1;
}

// --- Layers -------------------------------------------------------------------

bool CMVDocument::IsLayerVisible(std::int32_t layerId) const {
  const CMVLayer* layer = FindLayer(layerId);
  return layer == nullptr || layer->IsVisible();
}

bool CMVDocument::GetLayerDrawColor(std::int32_t layerId, MV_COLOR& color) const {
  const CMVLayer* layer = FindLayer(layerId);
  if (layer == nullptr || !layer->IsColored() || layer->GetColor().IsNone()) return false;
  color = layer->GetColor();
  return true;
}

bool CMVDocument::IsLayerLocked(std::int32_t layerId) const {
  const CMVLayer* layer = FindLayer(layerId);
  return layer != nullptr && layer->IsLocked();
}

bool CMVDocument::IsLayerPrintable(std::int32_t layerId) const {
  const CMVLayer* layer = FindLayer(layerId);
  return layer != nullptr && layer->IsPrintable();
}

std::int32_t CMVDocument::AddLayer(CMVUndoManager* undo) {
  const auto id = static_cast<std::int32_t>(m_layerIds.NewId());
  std::u16string name = u"Layer ";
  for (char c : std::to_string(id)) name += static_cast<char16_t>(c);
  m_layers.push_back(std::make_unique<CMVLayer>(id, std::move(name), CMVLayer::kDefaultFlags, mv::DefaultLayerColor(id)));
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdLayerAdded, this, id));
  OnLayersChanged();
  return id;
}

CMVLayer& CMVDocument::InsertLayer(std::unique_ptr<CMVLayer> layer, int index) {
  m_layerIds.ClaimId(layer->GetId());
  const auto at = index < 0 || index > GetLayerCount() ? m_layers.end() : m_layers.begin() + index;
  return **m_layers.insert(at, std::move(layer));
}

CMVLayer* CMVDocument::GetLayerAt(int index) const {
  return index >= 0 && index < GetLayerCount() ? m_layers[static_cast<std::size_t>(index)].get() : nullptr;
}

int CMVDocument::GetLayerIndex(std::int32_t id) const {
  for (int i = 0; i < GetLayerCount(); ++i) {
    if (m_layers[static_cast<std::size_t>(i)]->GetId() == id) return i;
  }
  return -1;
}

CMVLayer* CMVDocument::FindLayer(std::int32_t id) const { return GetLayerAt(GetLayerIndex(id)); }

std::unique_ptr<CMVCommand> CMVDocument::TakeLayerOut(int index) {
  std::unique_ptr<CMVLayer> layer = std::move(m_layers[static_cast<std::size_t>(index)]);
  m_layers.erase(m_layers.begin() + index);
  if (layer->GetId() == m_activeLayer) m_activeLayer = 0;
  return std::make_unique<CMVCommand>(kCmdLayerDeleted, this, std::make_unique<MVObjectRecord>(std::move(layer), index));
}

bool CMVDocument::DeleteLayerAt(CMVUndoManager* undo, int index) {
  if (index < 0 || index >= GetLayerCount()) return false;
  GetLayerAt(index)->ExpireReferences();  // undo may keep the layer; scripts may not
  std::unique_ptr<CMVCommand> command = TakeLayerOut(index);
  if (undo) undo->Add(std::move(command));
  OnLayersChanged();
  return true;
}

bool CMVDocument::DeleteLayer(CMVUndoManager* undo, std::int32_t id) { return DeleteLayerAt(undo, GetLayerIndex(id)); }

void CMVDocument::DeleteAllLayers(CMVUndoManager* undo) {
  while (GetLayerCount() > 0) (void)DeleteLayerAt(undo, GetLayerCount() - 1);
}

bool CMVDocument::SetActiveLayer(CMVUndoManager* undo, std::int32_t id) {
  CMVLayer* layer = FindLayer(id);
  if (layer == nullptr || id == m_activeLayer) return false;
  (void)layer->SetVisible(undo, true);
  (void)layer->SetLocked(undo, false);
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdActiveLayer, this, m_activeLayer));
  m_activeLayer = id;
  OnLayersChanged();
  return true;
}

namespace {
template <typename F>
bool ChangeLayer(CMVDocument& document, std::int32_t id, F change) {
  CMVLayer* layer = document.FindLayer(id);
  if (layer == nullptr || !change(*layer)) return false;
  document.OnLayersChanged();
  return true;
}
}  // namespace

bool CMVDocument::SetLayerVisible(CMVUndoManager* undo, std::int32_t id, bool on) {
  return ChangeLayer(*this, id, [&](CMVLayer& l) { return l.SetVisible(undo, on); });
}
bool CMVDocument::SetLayerLocked(CMVUndoManager* undo, std::int32_t id, bool on) {
  return ChangeLayer(*this, id, [&](CMVLayer& l) { return l.SetLocked(undo, on); });
}
bool CMVDocument::SetLayerColored(CMVUndoManager* undo, std::int32_t id, bool on) {
  return ChangeLayer(*this, id, [&](CMVLayer& l) { return l.SetColored(undo, on); });
}
bool CMVDocument::SetLayerPrintable(CMVUndoManager* undo, std::int32_t id, bool on) {
  return ChangeLayer(*this, id, [&](CMVLayer& l) { return l.SetPrintable(undo, on); });
}
bool CMVDocument::SetLayerColor(CMVUndoManager* undo, std::int32_t id, const MV_COLOR& color) {
  return ChangeLayer(*this, id, [&](CMVLayer& l) { return l.SetColor(undo, color); });
}
bool CMVDocument::SetLayerName(CMVUndoManager* undo, std::int32_t id, std::u16string name) {
  return ChangeLayer(*this, id, [&](CMVLayer& l) { return l.SetName(undo, std::move(name)); });
}

void CMVDocument::ApplyDefaultLayerColors() {
  if (m_layers.empty()) return;
  const std::uint32_t first = m_layers.front()->GetColor().GetCode();
  for (const auto& layer : m_layers) {
    if (layer->GetColor().GetCode() != first) return;
  }
  const int count = std::min(GetLayerCount(), mv::kDefaultLayerColorCount);
  for (int i = 0; i < count; ++i) m_layers[static_cast<std::size_t>(i)]->SetColor(mv::DefaultLayerColor(i));
}

bool CMVDocument::ApplyLayerListCommand(CMVCommand& command, CMVUndoManager* undo) {
  switch (command.GetType()) {
    case kCmdLayerAdded: {
      // Undoing an addition: take the layer out, kept by the inverse.
      const int index = GetLayerIndex(command.GetValue());
      if (index < 0) return false;
      std::unique_ptr<CMVCommand> inverse = TakeLayerOut(index);
      if (undo) undo->Add(std::move(inverse));
      break;
    }
    case kCmdLayerDeleted: {
      auto* record = dynamic_cast<MVObjectRecord*>(command.GetSaved());
      CMVLayer* layer = record && record->object ? record->object->AsLayer() : nullptr;
      if (layer == nullptr || FindLayer(layer->GetId()) != nullptr) return false;
      (void)record->object.release();
      const std::int32_t id = InsertLayer(std::unique_ptr<CMVLayer>(layer), record->index).GetId();
      if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdLayerAdded, this, id));
      break;
    }
    case kCmdActiveLayer: {
      const std::int32_t id = command.GetValue();
      if (id != 0 && FindLayer(id) == nullptr) return false;
      if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdActiveLayer, this, m_activeLayer));
      m_activeLayer = id;
      break;
    }
    default: return false;
  }
  OnLayersChanged();
  return true;
}
