#include "model/shapes/paint_obj_container.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "core/mv_formula.h"
#include "core/undo_manager.h"
#include "model/shapes/master_group.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_document.h"
#include "model/shapes/paint_internal.h"

namespace mv {

DeletedObjectRecord::DeletedObjectRecord(std::unique_ptr<CMVPaint> o, CMVPaintObjContainer* c, std::int32_t i)
    : object(std::move(o)), container(c), index(i) {}
DeletedObjectRecord::~DeletedObjectRecord() = default;
void DeletedObjectRecord::Detach() { (void)object.release(); }

std::vector<std::pair<CMVProperty*, int>> UnbindFormulasThrough(CMVCommonObj& copy, CMVCommonObj& source) {
  std::vector<std::pair<CMVProperty*, int>> cells = copy.ListCells();
  for (const auto& [cell, number] : cells) {
    CMVFormula* formula = cell->GetFormula();
    if (formula != nullptr && !formula->HasFlag(CMVFormula::kUnbound)) (void)source.UnbindReferences(formula);
  }
  return cells;
}

void RecompileUnboundFormulas(CMVCommonObj& copy, const std::vector<std::pair<CMVProperty*, int>>& cells) {
  for (const auto& [cell, number] : cells) {
    const CMVFormula* formula = cell->GetFormula();
    if (formula != nullptr && formula->HasFlag(CMVFormula::kUnbound)) copy.RecompileFormula(nullptr, cell, number);
  }
}

void RecompileCopyFormulas(CMVPaint& copy, CMVPaint* source, const IPastedIdMap* ids) {
  std::vector<std::pair<CMVProperty*, int>> cells;
  if (source != nullptr && source != &copy) cells = UnbindFormulasThrough(copy, *source);
  // A copied text block's formulas name the source's cells the same way.
  CMVPlaceObject* copyText = copy.GetTextPlacement();
  CMVPlaceObject* sourceText = source != nullptr ? source->GetTextPlacement() : nullptr;
  std::vector<std::pair<CMVProperty*, int>> textCells;
  if (copyText != nullptr && sourceText != nullptr && copyText != sourceText) {
    textCells = UnbindFormulasThrough(*copyText, *sourceText);
  }
  copy.RecompileFormulas(ids);
  RecompileUnboundFormulas(copy, cells);
  if (copyText != nullptr) RecompileUnboundFormulas(*copyText, textCells);
  CMVMasterGroup* members = copy.AsMasterGroup();
  CMVMasterGroup* sourceMembers = source != nullptr ? source->AsMasterGroup() : nullptr;
  if (members != nullptr && sourceMembers != nullptr && members != sourceMembers) {
    members->RecompileContentsFrom(*sourceMembers, ids);
  }
}

}  // namespace mv

CMVPaintObjContainer::~CMVPaintObjContainer() = default;

CMVPaint* CMVPaintObjContainer::GetPaintAt(int index) const {
  return index >= 0 && index < GetPaintCount() ? m_paints[static_cast<std::size_t>(index)].get() : nullptr;
}

int CMVPaintObjContainer::IndexOf(const CMVPaint* object) const {
  for (int i = 0; i < GetPaintCount(); ++i) {
    if (m_paints[static_cast<std::size_t>(i)].get() == object) return i;
  }
  return -1;
}

std::vector<CMVPaint*> CMVPaintObjContainer::GetMembers() const {
  std::vector<CMVPaint*> members;
  members.reserve(m_paints.size());
  for (const auto& paint : m_paints) members.push_back(paint.get());
  return members;
}

void CMVPaintObjContainer::NoteInserted(CMVPaint& object, CMVUndoManager* undo) {
  if (mv::IPaintDocument* document = object.GetPaintDocument()) document->ObjectChanged(object);
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(kCmdObjectAdded, static_cast<CMVPlaceObject*>(&object),
                                           std::make_unique<mv::AddedObjectRecord>(this)));
  }
}

CMVPaint& CMVPaintObjContainer::InsertAt(int index, std::unique_ptr<CMVPaint> object, CMVUndoManager* undo) {
  // Callers pass what readers and clipboards made: a release build must not
  // take a null in and hand it to every broadcast after.
  if (!object) throw std::invalid_argument("a container holds objects, not null");
  assert(IndexOf(object.get()) < 0 && "an object is at most once in a list");
  if (index < 0 || index > GetPaintCount()) index = GetPaintCount();
  CMVPaint& inserted = **m_paints.insert(m_paints.begin() + index, std::move(object));
  ++m_listVersion;
  OnPaintInserted(inserted);
  NoteInserted(inserted, undo);
  return inserted;
}

CMVPaint& CMVPaintObjContainer::AddPaint(std::unique_ptr<CMVPaint> object, CMVUndoManager* undo) {
  return InsertAt(-1, std::move(object), undo);
}

bool CMVPaintObjContainer::MoveTo(int index, CMVPaint& member, CMVUndoManager* undo) {
  const int from = IndexOf(&member);
  if (from < 0) return false;
  if (from == index) return true;
  std::unique_ptr<CMVPaint> taken = std::move(m_paints[static_cast<std::size_t>(from)]);
  m_paints.erase(m_paints.begin() + from);
  if (index < 0 || index > GetPaintCount()) index = GetPaintCount();
  m_paints.insert(m_paints.begin() + index, std::move(taken));
  ++m_listVersion;
  OnPaintInserted(member);
  NoteInserted(member, undo);
  return true;
}

std::unique_ptr<CMVPaint> CMVPaintObjContainer::Detach(const CMVPaint& object, int* index) {
  const int at = IndexOf(&object);
  if (index) *index = at;
  if (at < 0) return nullptr;
  std::unique_ptr<CMVPaint> taken = std::move(m_paints[static_cast<std::size_t>(at)]);
  m_paints.erase(m_paints.begin() + at);
  ++m_listVersion;
  return taken;
}

void CMVPaintObjContainer::ReleaseMembers(int keep) {
  for (auto& paint : m_paints) paint->Release(keep);
  m_paints.clear();
  m_paints.shrink_to_fit();
  ++m_listVersion;
}

void CMVPaintObjContainer::CopyFrom(const CMVPaintObjContainer& other) {
  ReleaseMembers(1);
  CMVPaintOwner* owner = GetOwnerInterface();
  for (const auto& source : other.m_paints) {
    const std::uint32_t id = owner ? owner->NewObjectId() : 0;
    std::unique_ptr<CMVCommonObj> copy = source->Clone(owner, id);
    CMVPaint* paint = copy ? copy->AsPaint() : nullptr;
    if (paint == nullptr) continue;
    (void)copy.release();
    (void)AddPaint(std::unique_ptr<CMVPaint>(paint), nullptr);
  }
}

// ---------------------------------------------------------------------------
// Broadcasts

void CMVPaintObjContainer::RecompileFormulasFrom(const CMVPaintObjContainer& source, const mv::IPastedIdMap* ids) {
  const std::vector<CMVPaint*> members = GetMembers();
  for (std::size_t i = 0; i < members.size(); ++i) {
    mv::RecompileCopyFormulas(*members[i], source.GetPaintAt(static_cast<int>(i)), ids);
  }
}

void CMVPaintObjContainer::ApplyStyleToMembers(const mv::AppliedStyle* style, CMVUndoManager* undo) {
  for (CMVPaint* paint : GetMembers()) (void)paint->ApplyStyle(style, undo);
}

void CMVPaintObjContainer::PropagateMembersCells(CMVProgressInterface* progress) {
  for (CMVPaint* paint : GetMembers()) paint->PropagatePaintCells(progress);
}

void CMVPaintObjContainer::RemoveMembersFromGraph(CMVUndoManager* undo) {
  for (CMVPaint* paint : GetMembers()) paint->RemoveFromGraph(undo);
}

void CMVPaintObjContainer::RemapMemberIds(const mv::IPastedIdMap& ids) {
  for (CMVPaint* paint : GetMembers()) paint->RemapPastedIds(ids);
}

void CMVPaintObjContainer::RemapMemberHyperlinks(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) {
  for (CMVPaint* paint : GetMembers()) paint->RemapHyperlinks(pairs);
}

void CMVPaintObjContainer::RebuildMemberGeometryCaches() {
  for (CMVPaint* paint : GetMembers()) paint->RebuildGeometryCaches();
}

bool CMVPaintObjContainer::AnyUsesHyperlink(std::uint32_t id) {
  return std::any_of(m_paints.begin(), m_paints.end(), [id](const auto& paint) { return paint->UsesHyperlink(id); });
}

void CMVPaintObjContainer::RunMemberScripts() {
  for (CMVPaint* paint : GetMembers()) (void)paint->Run();
}

void CMVPaintObjContainer::StopMemberScripts() {
  for (CMVPaint* paint : GetMembers()) paint->Stop();
}

int CMVPaintObjContainer::CompileMemberScripts(const mv::ScriptErrorCallback& onError) {
  int result = 0;
  for (CMVPaint* paint : GetMembers()) {
    result = paint->Compile(onError);
    if (result != 0 && result != 3) return result;
  }
  return result;
}

void CMVPaintObjContainer::ResetChildScripts() {
  for (CMVPaint* paint : GetMembers()) paint->StopAndInvalidate();
}

bool CMVPaintObjContainer::AnyMemberScriptRunning() {
  return std::any_of(m_paints.begin(), m_paints.end(), [](const auto& paint) { return paint->IsRunning(); });
}
