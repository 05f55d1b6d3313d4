#include "model/shapes/common_obj.h"

#include "core/dependency_graph.h"
#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "model/shapes/paint_owner.h"

namespace {
constexpr int kGroupTypeCode = 53;
}

void CMVPaintOwner::SetChildDefaultFormula(CMVCommonObj* member, CMVProperty* cell, int number, bool,
                                           CMVUndoManager* undo) {
  // A move restores both pins of every shape it moves, nearly all without
  // a formula: the removal would find none.
  if (member && cell && cell->HasFormula()) (void)member->DropFormula(undo, cell, number);
}

CMVCommonObj::CMVCommonObj(CMVPaintOwner* owner) : m_owner(owner) {
  if (m_owner) m_page = m_owner->GetPage();
}

void CMVCommonObj::Release(int keep) {
  if (keep) DetachFromGraph();
}

void CMVCommonObj::RemoveFromGraph(CMVUndoManager* undo) {
  // The document keeps no per-object state that must hear of the removal
  // beyond its graph, so the graph removal is the whole notice.
  CMVSIOwner::RemoveFromGraph(undo);
  m_page = nullptr;
}

void CMVCommonObj::DetachFromGraph() {
  if (CMVDependencyGraph* graph = GetDependencyGraph()) graph->RemoveOwner(this, false, nullptr);
}

CMVSIOwner* CMVCommonObj::GetContainer() { return m_owner ? m_owner->AsSIOwner() : nullptr; }

CMVSIOwner* CMVCommonObj::CachedPage() {
  if (m_page == nullptr && m_owner) m_page = m_owner->GetPage();
  return m_page;
}

CMVSIOwner* CMVCommonObj::GetDocument() {
  if (CMVSIOwner* page = CachedPage()) return page->GetDocument();
  return m_owner ? m_owner->GetDocument() : nullptr;
}

CMVSIOwner* CMVCommonObj::GetPage() { return m_owner ? m_owner->GetPage() : nullptr; }

CMVSIOwner* CMVCommonObj::GetMasterDoc() {
  if (CMVSIOwner* page = CachedPage()) {
    if (CMVPaintOwner* pageOwner = dynamic_cast<CMVPaintOwner*>(page)) return pageOwner->GetMasterDoc();
  }
  return m_owner ? m_owner->GetMasterDoc() : nullptr;
}

CMVSIOwner* CMVCommonObj::FindObjectById(std::int32_t id) {
  if (m_owner) {
    if (CMVCommonObj* service = m_owner->FindServiceObjById(id)) return service;
  }
  return CMVSIOwner::FindObjectById(id);
}

bool CMVCommonObj::SetOwner(CMVPaintOwner* owner) {
  if (owner == m_owner) return false;
  m_owner = owner;
  m_page = m_owner ? m_owner->GetPage() : nullptr;
  return true;
}

bool CMVCommonObj::IsInside(CMVSIOwner* container) {
  if (container == nullptr) return false;
  if (container->IsKindOf(kGroupTypeCode)) {
    CMVPlaceObject* target = container->AsPlaceObject();
    for (CMVPaintOwner* owner = m_owner; owner != nullptr;) {
      CMVPlaceObject* placed = owner->AsPlaceObject();
      if (placed == nullptr) return false;
      if (placed == target) return true;
      CMVCommonObj* common = owner->AsCommonObj();
      owner = common ? common->GetOwner() : nullptr;
    }
    return false;
  }
  return CachedPage() == container;
}

// An object that is no paint object has no place in its owner's list (the
// owner would answer its first or last member for a null member).
CMVPaint* CMVCommonObj::GetNextSibling() {
  CMVPaint* self = AsPaint();
  return m_owner && self ? m_owner->GetNextAfter(self) : nullptr;
}

CMVPaint* CMVCommonObj::GetPrevSibling() {
  CMVPaint* self = AsPaint();
  return m_owner && self ? m_owner->GetPrevBefore(self) : nullptr;
}

CMVScriptLevel* CMVCommonObj::GetScriptLevel() {
  CMVSIOwner* page = CachedPage();
  return page ? page->GetScriptLevel() : nullptr;
}

// ---------------------------------------------------------------------------
// Cell bookkeeping

void CMVCommonObj::NotifyCellSet(CMVProperty* cell) {
  if (cell == nullptr) return;
  BeforeChange(cell);
  cell->SetValid();
}

void CMVCommonObj::PropagateCellChange(CMVProperty* cell) {
  if (cell) AfterChange(cell);
}

bool CMVCommonObj::DropFormula(CMVUndoManager* undo, CMVProperty* cell, int number) {
  return CMVSIOwner::RemoveFormula(undo, cell, number);
}

bool CMVCommonObj::DropUnguardedFormula(CMVUndoManager* undo, CMVProperty* cell, int number) {
  return RemoveFormulaUnlessGuarded(undo, cell, number);
}

bool CMVCommonObj::SetCellFormula(CMVUndoManager* undo, CMVProperty* cell, int number, std::u16string_view text,
                                  bool registerDependencies, bool guarded) {
  if (!SetFormula(undo, cell, number, text, registerDependencies, false)) return false;
  if (guarded && cell->GetFormula()) cell->GetFormula()->SetFlag(CMVFormula::kGuarded);
  return true;
}

void CMVCommonObj::RecompileFormula(CMVUndoManager* undo, CMVProperty* cell, int number) {
  if (cell == nullptr || !cell->HasFormula()) return;
  const std::uint8_t flags = cell->GetFormula()->GetFlags();
  (void)RecompileFromText(cell, number, undo);
  // The recompiled formula keeps its locked and guarded states; a text that
  // no longer compiles has left the cell without formula.
  if (CMVFormula* formula = cell->GetFormula()) {
    for (std::uint8_t bit : {CMVFormula::kLocked, CMVFormula::kGuarded}) {
      if (flags & bit) formula->SetFlag(bit); else formula->ClearFlag(bit);
    }
  }
}

void CMVCommonObj::SetDefaultFormula(CMVProperty* cell, int number, bool, CMVUndoManager* undo) {
  (void)DropFormula(undo, cell, number);
}

bool CMVCommonObj::NoteChanged(CMVProperty* cell) {
  CMVSIOwner::NoteChanged(cell);
  return OnCellChanged(cell);
}
