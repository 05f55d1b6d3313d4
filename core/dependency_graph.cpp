#include "core/dependency_graph.h"

#include <algorithm>
#include <functional>

#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/mv_property.h"
#include "core/si_owner.h"

namespace {

bool Before(const CMVProperty* a, const CMVProperty* b) { return std::less<const CMVProperty*>()(a, b); }

std::vector<CMVDependencyGraph::Entry>::iterator FindDependent(std::vector<CMVDependencyGraph::Entry>& list,
                                                               const CMVProperty* cell) {
  return std::lower_bound(list.begin(), list.end(), cell,
                          [](const CMVDependencyGraph::Entry& e, const CMVProperty* c) { return Before(e.first, c); });
}

// Placed objects answer the common-object type test.
constexpr int kCommonObjTypeCode = 2;

}  // namespace

CMVDependencyGraph::~CMVDependencyGraph() = default;

std::size_t CMVDependencyGraph::LowerBound(const CMVProperty* cell) const {
  const auto it = std::lower_bound(m_sources.begin(), m_sources.end(), cell,
                                   [](const std::unique_ptr<SourceNode>& n, const CMVProperty* c) { return Before(n->cell, c); });
  return static_cast<std::size_t>(it - m_sources.begin());
}

CMVDependencyGraph::SourceNode* CMVDependencyGraph::FindNode(const CMVProperty* cell) const {
  const std::size_t i = LowerBound(cell);
  return i < m_sources.size() && m_sources[i]->cell == cell ? m_sources[i].get() : nullptr;
}

void CMVDependencyGraph::Register(CMVProperty* source, CMVSIOwner* sourceOwner, CMVProperty* dependent,
                                  CMVSIOwner* dependentOwner) {
  const std::size_t i = LowerBound(source);
  SourceNode* node = nullptr;
  if (i < m_sources.size() && m_sources[i]->cell == source) {
    node = m_sources[i].get();
  } else {
    auto created = std::make_unique<SourceNode>(SourceNode{source, sourceOwner, {}});
    node = created.get();
    source->SetSource();
    m_sources.insert(m_sources.begin() + static_cast<std::ptrdiff_t>(i), std::move(created));
  }
  auto& list = node->dependents;
  // Cells are usually registered in address order: try the end first.
  if (list.empty() || Before(list.back().first, dependent)) {
    list.emplace_back(dependent, dependentOwner);
    return;
  }
  const auto it = FindDependent(list, dependent);
  if (it == list.end() || it->first != dependent) list.emplace(it, dependent, dependentOwner);
}

void CMVDependencyGraph::EraseNodeAt(std::size_t index, bool clearFlag, bool removeFromQueue) {
  CMVProperty* cell = m_sources[index]->cell;
  if (clearFlag) cell->ClearSource();
  if (removeFromQueue) Dequeue(cell);
  m_sources.erase(m_sources.begin() + static_cast<std::ptrdiff_t>(index));
}

void CMVDependencyGraph::Unlink(CMVProperty* cell, bool removeFromQueue) {
  for (std::size_t i = 0; i < m_sources.size();) {
    auto& list = m_sources[i]->dependents;
    if (!list.empty() && !Before(cell, list.front().first) && !Before(list.back().first, cell)) {
      const auto it = FindDependent(list, cell);
      if (it != list.end() && it->first == cell) list.erase(it);
    }
    if (list.empty()) {
      EraseNodeAt(i, true, removeFromQueue);
      continue;
    }
    ++i;
  }
  if (removeFromQueue) Dequeue(cell);
}

std::ptrdiff_t CMVDependencyGraph::QueuePosition(const CMVProperty* cell) const {
  const auto it = m_queueIndex.find(cell);
  if (it == m_queueIndex.end() || it->second >= m_queue.size() || m_queue[it->second].first != cell) return -1;
  return static_cast<std::ptrdiff_t>(it->second);
}

void CMVDependencyGraph::Dequeue(CMVProperty* cell) {
  const auto it = m_queueIndex.find(cell);
  if (it == m_queueIndex.end()) return;
  const std::size_t position = it->second;
  m_queueIndex.erase(it);
  if (position >= m_queue.size() || m_queue[position].first != cell) return;  // stale entry
  m_queue.erase(m_queue.begin() + static_cast<std::ptrdiff_t>(position));
  for (std::size_t i = position; i < m_queue.size(); ++i) m_queueIndex[m_queue[i].first] = i;
}

bool CMVDependencyGraph::AddPending(CMVSIOwner* owner) {
  const auto it = m_pendingIndex.find(owner);
  if (it != m_pendingIndex.end()) {
    if (it->second < m_pending.size() && m_pending[it->second] == owner) return false;
    m_pendingIndex.erase(it);
  }
  m_pendingIndex[owner] = m_pending.size();
  m_pending.push_back(owner);
  if (m_host && owner->IsKindOf(kCommonObjTypeCode)) m_host->NoteObjectChanged(*owner);
  return true;
}

void CMVDependencyGraph::RemovePending(CMVSIOwner* owner) {
  const auto it = m_pendingIndex.find(owner);
  if (it != m_pendingIndex.end()) {
    const std::size_t position = it->second;
    m_pendingIndex.erase(it);
    if (position < m_pending.size() && m_pending[position] == owner) {
      m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(position));
      for (std::size_t i = position; i < m_pending.size(); ++i) m_pendingIndex[m_pending[i]] = i;
    }
  }
  std::vector<Entry> kept;
  kept.reserve(m_queue.size());
  for (const Entry& e : m_queue) {
    if (e.second != owner) kept.push_back(e);
  }
  if (kept.size() == m_queue.size()) return;
  m_queue = std::move(kept);
  m_queueIndex.clear();
  for (std::size_t i = 0; i < m_queue.size(); ++i) m_queueIndex[m_queue[i].first] = i;
}

bool CMVDependencyGraph::Enqueue(CMVProperty* cell, CMVSIOwner* owner) {
  if (cell->HasFormula()) {
    if (QueuePosition(cell) >= 0) {
      if (!cell->IsValid()) m_restart = true;
      return false;
    }
    m_queueIndex.erase(cell);
    cell->Invalidate();
    m_queueIndex.emplace(cell, m_queue.size());
    m_queue.emplace_back(cell, owner);
  }
  m_restart = true;
  AddPending(owner);
  return true;
}

// Depth first over the dependents, in the order a recursive walk would take;
// an explicit stack keeps long chains off the call stack.
void CMVDependencyGraph::Propagate(CMVProperty* cell) {
  if (!cell->IsSource()) return;
  SourceNode* root = FindNode(cell);
  if (root == nullptr) {
    cell->ClearSource();
    return;
  }
  std::vector<std::pair<SourceNode*, std::size_t>> stack{{root, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next >= node->dependents.size()) {
      stack.pop_back();
      continue;
    }
    const Entry dependent = node->dependents[next++];
    if (!Enqueue(dependent.first, dependent.second)) continue;
    dependent.second->NoteChanged(dependent.first);
    if (!dependent.first->IsSource()) continue;
    if (SourceNode* child = FindNode(dependent.first)) {
      stack.emplace_back(child, 0);
    } else {
      dependent.first->ClearSource();
    }
  }
}

void CMVDependencyGraph::NoteChange(CMVProperty* cell, CMVSIOwner* owner) {
  if (!cell->IsSource()) {
    AddPending(owner);
    owner->NoteChanged(cell);
  } else if (Enqueue(cell, owner)) {
    owner->NoteChanged(cell);
    Propagate(cell);
  }
  cell->SetValid();
}

void CMVDependencyGraph::QueueRecalc(CMVProperty* cell, CMVSIOwner* owner) {
  if (Enqueue(cell, owner)) {
    owner->NoteChanged(cell);
    Propagate(cell);
  }
}

void CMVDependencyGraph::InvalidateDependents(CMVProperty* cell) {
  if (!cell->IsSource()) return;
  SourceNode* root = FindNode(cell);
  if (root == nullptr) return;
  std::vector<std::pair<SourceNode*, std::size_t>> stack{{root, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next >= node->dependents.size()) {
      stack.pop_back();
      continue;
    }
    CMVProperty* dependent = node->dependents[next++].first;
    if (!dependent->IsValid()) continue;
    dependent->Invalidate();
    m_restart = true;
    if (!dependent->IsSource()) continue;
    if (SourceNode* child = FindNode(dependent)) stack.emplace_back(child, 0);
  }
}

void CMVDependencyGraph::DeferFormula(CMVSIOwner* owner, CMVProperty* cell, std::u16string text) {
  m_deferred.push_back(Deferred{owner, cell, std::move(text)});
}

void CMVDependencyGraph::QueueAllDependents() {
  std::vector<Entry> all;
  for (const auto& node : m_sources) all.insert(all.end(), node->dependents.begin(), node->dependents.end());
  for (const Entry& e : all) QueueRecalc(e.first, e.second);
}

void CMVDependencyGraph::RunDeferred() {
  std::vector<Deferred> waiting = std::move(m_deferred);
  m_deferred.clear();
  for (Deferred& d : waiting) {
    const int number = d.owner->FindNumber(d.cell);
    (void)d.owner->SetFormula(RecordingUndo(), d.cell, number, d.text, true, false);
    d.cell->Invalidate();
    d.owner->AfterChange(d.cell);
    InvalidateDependents(d.cell);
  }
}

void CMVDependencyGraph::Recalculate() {
  int sweeps = 0;
  std::size_t evaluations = 0;
  while (sweeps < kMaxSweeps) {
    const std::size_t length = m_queue.size();
    bool again = false;
    for (std::size_t i = 0; i < m_queue.size(); ++i) {
      CMVProperty* cell = m_queue[i].first;
      if (cell->IsValid()) continue;
      m_restart = false;
      cell->Evaluate();
      ++evaluations;
      if (!m_deferred.empty()) RunDeferred();
      if (m_restart || m_queue.size() != length) {
        again = true;
        break;
      }
    }
    if (!again) break;
    ++sweeps;
  }
  m_lastSweeps = sweeps;
  m_lastEvaluations = evaluations;
}

void CMVDependencyGraph::Begin() {
  m_queue.clear();
  m_queueIndex.clear();
  m_pending.clear();
  m_pendingIndex.clear();
  m_deferred.clear();
  ++m_depth;
  m_restart = false;
}

bool CMVDependencyGraph::End() {
  if (m_ending) return false;
  m_ending = true;
  ClearRouting();
  Recalculate();
  // ApplyChanges may make further owners pending; they are applied too.
  for (std::size_t i = 0; i < m_pending.size(); ++i) m_pending[i]->ApplyChanges();
  if (m_host) m_host->OwnersChanged(m_pending);
  ClearRouting();
  for (std::size_t i = 0; i < m_pending.size(); ++i) m_pending[i]->ClearChanged();
  --m_depth;
  m_ending = false;
  return true;
}

void CMVDependencyGraph::RecalcNow(bool notifyViews, bool keepInvalid) {
  ClearRouting();
  Recalculate();
  if (keepInvalid) {
    for (const Entry& e : m_queue) e.first->Invalidate();
  }
  for (std::size_t i = 0; i < m_pending.size(); ++i) m_pending[i]->ApplyChanges();
  if (notifyViews && m_host) m_host->OwnersChanged(m_pending);
  ClearRouting();
}

void CMVDependencyGraph::DropDependentFormulas(const SourceNode& node, CMVUndoManager* undo) {
  const std::vector<Entry> dependents = node.dependents;
  for (const Entry& e : dependents) {
    if (!e.first->HasFormula() || e.first->IsGuarded()) continue;
    const int number = e.second->FindNumber(e.first);
    (void)e.second->RemoveFormula(e.first, number, 0, undo);
  }
}

void CMVDependencyGraph::RemoveSource(CMVProperty* cell, CMVUndoManager* undo) {
  SourceNode* node = FindNode(cell);
  if (node == nullptr) return;
  const SourceNode copy = *node;
  DropDependentFormulas(copy, undo);
  const std::size_t i = LowerBound(cell);
  if (i < m_sources.size() && m_sources[i]->cell == cell) EraseNodeAt(i, true, false);
}

void CMVDependencyGraph::RemoveOwner(CMVSIOwner* owner, bool dropDependentFormulas, CMVUndoManager* undo) {
  if (dropDependentFormulas) {
    for (std::size_t i = 0; i < m_sources.size();) {
      if (m_sources[i]->owner != owner) {
        ++i;
        continue;
      }
      const std::size_t before = m_sources.size();
      const SourceNode copy = *m_sources[i];
      DropDependentFormulas(copy, undo);
      i = m_sources.size() != before ? 0 : i + 1;
    }
  }
  for (std::size_t i = 0; i < m_sources.size();) {
    SourceNode& node = *m_sources[i];
    std::erase_if(node.dependents, [owner](const Entry& e) { return e.second == owner; });
    const bool own = node.owner == owner;
    if (own || node.dependents.empty()) {
      // The owner's own cells go with it; another owner's cell stays and
      // must not keep a source flag without a node.
      EraseNodeAt(i, !own || dropDependentFormulas, false);
      continue;
    }
    ++i;
  }
  RemovePending(owner);
}

void CMVDependencyGraph::RecompileDependents(CMVSIOwner* owner, CMVUndoManager* undo) {
  for (std::size_t i = 0; i < m_sources.size();) {
    if (m_sources[i]->owner != owner) {
      ++i;
      continue;
    }
    const std::size_t before = m_sources.size();
    const std::vector<Entry> dependents = m_sources[i]->dependents;
    for (const Entry& e : dependents) {
      if (e.second == owner || !e.first->HasFormula() || e.first->IsGuarded()) continue;
      const int number = e.second->FindNumber(e.first);
      Unlink(e.first, false);
      (void)e.second->RecompileFromText(e.first, number, undo);
    }
    i = m_sources.size() != before ? 0 : i + 1;
  }
}

void CMVDependencyGraph::UnbindDependents(CMVSIOwner* owner) {
  for (const auto& node : m_sources) {
    if (node->owner != owner) continue;
    const std::vector<Entry> dependents = node->dependents;
    for (const Entry& e : dependents) {
      if (e.second == owner || !e.first->HasFormula() || e.first->IsGuarded()) continue;
      (void)e.second->UnbindReferences(e.first->GetFormula());
    }
  }
}

std::vector<CMVDependencyGraph::Entry> CMVDependencyGraph::GetDependents(const CMVProperty* source) const {
  const SourceNode* node = FindNode(source);
  return node ? node->dependents : std::vector<Entry>{};
}

void CMVDependencyGraph::RenameStyleReferences(const std::vector<CMVProperty*>& cells, const std::u16string& oldName,
                                               const std::u16string& newName) {
  for (CMVProperty* cell : cells) {
    const SourceNode* node = FindNode(cell);
    if (node == nullptr) continue;
    for (const Entry& e : node->dependents) {
      CMVFormula* formula = e.first->GetFormula();
      if (formula == nullptr) continue;
      auto& items = formula->Items();
      // The style name is the text constant just before the styled
      // operation (two items before the reference that follows it).
      for (std::size_t i = items.size(); i-- > 1;) {
        if (items[i].opcode < mv::op::kFirstStyled || items[i].opcode > mv::op::kLastStyledWithoutAlpha) continue;
        MVFormulaItem& name = items[i - 1];
        if (name.operand && name.operand->GetTextPtr() && *name.operand->GetTextPtr() == oldName) {
          name.operand->SetText(newName);
        }
      }
    }
  }
}

void CMVDependencyGraph::DropStyleDependents(const std::vector<CMVProperty*>& cells, CMVUndoManager* undo) {
  for (CMVProperty* cell : cells) RemoveSource(cell, undo);
}
