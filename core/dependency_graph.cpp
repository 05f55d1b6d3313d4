#include "core/dependency_graph.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <utility>

#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/mv_property.h"
#include "core/si_owner.h"

namespace {

bool Before(const CMVProperty* a, const CMVProperty* b) { return std::less<const CMVProperty*>()(a, b); }

// Placed objects answer the common-object type test.
constexpr int kCommonObjTypeCode = 2;
// Lists of dependents longer than this keep an index of their positions.
constexpr std::size_t kIndexedFrom = 16;
// Dead queue entries are squeezed out once they outnumber the live ones.
constexpr std::size_t kCompactFrom = 64;

// Sorts (cell, value) pairs by the cell's address, as Before orders them: a
// radix sort over the address bits in which the cells differ, a few passes
// over the list where a comparison sort of a large drawing's hundreds of
// thousands of cells makes some twenty comparisons per cell.
template <class T>
void SortByCell(std::vector<std::pair<const CMVProperty*, T>>& list) {
  constexpr std::size_t kRadixFrom = 256;
  if (list.size() < kRadixFrom) {
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return Before(a.first, b.first); });
    return;
  }
  const auto address = [](const auto& e) { return reinterpret_cast<std::uintptr_t>(e.first); };
  const std::uintptr_t first = address(list.front());
  std::uintptr_t differ = 0;
  for (const auto& e : list) differ |= address(e) ^ first;
  if (differ == 0) return;
  // Bits below the lowest differing bit and above the highest are the same
  // in every address; the passes cover the rest, lowest digit first.
  constexpr int kDigitBits = 11;
  constexpr std::uintptr_t kMask = (std::uintptr_t{1} << kDigitBits) - 1;
  std::vector<std::pair<const CMVProperty*, T>> scratch(list.size());
  std::vector<std::size_t> starts(kMask + 1);
  const int width = static_cast<int>(std::bit_width(differ));
  for (int shift = std::countr_zero(differ); shift < width; shift += kDigitBits) {
    std::fill(starts.begin(), starts.end(), 0);
    for (const auto& e : list) ++starts[(address(e) >> shift) & kMask];
    std::size_t at = 0;
    for (std::size_t& start : starts) at += std::exchange(start, at);
    for (const auto& e : list) scratch[starts[(address(e) >> shift) & kMask]++] = e;
    list.swap(scratch);
  }
}

}  // namespace

CMVDependencyGraph::~CMVDependencyGraph() = default;

CMVDependencyGraph::SourceNode* CMVDependencyGraph::FindNode(const CMVProperty* cell) const {
  const auto it = m_sources.find(cell);
  return it == m_sources.end() ? nullptr : it->second;
}

CMVDependencyGraph::SourceNode* CMVDependencyGraph::NewNode(CMVProperty* cell, CMVSIOwner* owner) {
  if (m_freeNodes.empty()) return &m_nodePool.emplace_back(SourceNode{cell, owner, {}, {}});
  SourceNode* node = m_freeNodes.back();
  m_freeNodes.pop_back();
  node->cell = cell;
  node->owner = owner;
  return node;
}

std::size_t CMVDependencyGraph::PositionOf(const SourceNode& node, const CMVProperty* dependent) {
  if (node.positions) {
    const auto it = node.positions->find(dependent);
    return it == node.positions->end() ? node.dependents.size() : it->second;
  }
  const auto it = std::find_if(node.dependents.begin(), node.dependents.end(),
                               [dependent](const Entry& e) { return e.first == dependent; });
  return static_cast<std::size_t>(it - node.dependents.begin());
}

void CMVDependencyGraph::RemoveDependentAt(SourceNode& node, std::size_t index) {
  auto& list = node.dependents;
  const Entry entry = list[index];
  const auto& positions = node.positions;
  if (positions) positions->erase(entry.first);
  if (index + 1 != list.size()) {
    list[index] = list.back();
    if (positions) (*positions)[list[index].first] = index;
  }
  list.pop_back();

  // The cell still reads for its owner while another of its links has the
  // same owner.
  bool stillReads = false;
  if (const auto reader = m_readers.find(entry.first); reader != m_readers.end()) {
    auto& sources = reader->second.sources;
    if (const auto at = std::find(sources.begin(), sources.end(), &node); at != sources.end()) {
      *at = sources.back();
      sources.pop_back();
    }
    for (const SourceNode* other : sources) {
      const std::size_t at = PositionOf(*other, entry.first);
      if (at < other->dependents.size() && other->dependents[at].second == entry.second) {
        stillReads = true;
        break;
      }
    }
    if (sources.empty()) m_readers.erase(reader);
  }
  if (stillReads) return;
  if (const auto owner = m_owners.find(entry.second); owner != m_owners.end()) {
    auto& cells = owner->second.dependents;
    cells.erase(entry.first);
    if (owner->second.sources.empty() && cells.empty()) m_owners.erase(owner);
  }
}

void CMVDependencyGraph::ForgetOwnerSource(CMVSIOwner* owner, CMVProperty* cell) {
  const auto it = m_owners.find(owner);
  if (it == m_owners.end()) return;
  it->second.sources.erase(cell);
  if (it->second.sources.empty() && it->second.dependents.empty()) m_owners.erase(it);
}

CMVDependencyGraph::SourceNode* CMVDependencyGraph::Link(CMVProperty* source, CMVSIOwner* sourceOwner,
                                                         CMVProperty* dependent, CMVSIOwner* dependentOwner) {
  auto [it, inserted] = m_sources.try_emplace(source);
  if (inserted) {
    it->second = NewNode(source, sourceOwner);
    m_owners[sourceOwner].sources.insert(source);
  }
  // Also for a node that outlived a cell at the same address: a source
  // without its flag would not pass its changes on.
  source->SetSource();
  SourceNode& node = *it->second;
  if (PositionOf(node, dependent) < node.dependents.size()) return nullptr;
  node.dependents.emplace_back(dependent, dependentOwner);
  if (node.positions) {
    (*node.positions)[dependent] = node.dependents.size() - 1;
  } else if (node.dependents.size() > kIndexedFrom) {
    node.positions = std::make_unique<mv::PointerMap<const CMVProperty*, std::size_t>>();
    for (std::size_t i = 0; i < node.dependents.size(); ++i) (*node.positions)[node.dependents[i].first] = i;
  }
  return &node;
}

void CMVDependencyGraph::Register(CMVProperty* source, CMVSIOwner* sourceOwner, CMVProperty* dependent,
                                  CMVSIOwner* dependentOwner) {
  SourceNode* node = Link(source, sourceOwner, dependent, dependentOwner);
  if (node == nullptr) return;
  m_readers[dependent].sources.push_back(node);
  (void)m_owners[dependentOwner].dependents.insert(dependent);
}

void CMVDependencyGraph::Register(std::span<const Entry> sources, CMVProperty* dependent,
                                  CMVSIOwner* dependentOwner) {
  if (sources.empty()) return;
  // The reader's list and the owner's count are looked up once for all the
  // formula's links (linking touches neither map), and the list takes one
  // block, not one per doubling.
  auto& read = m_readers[dependent].sources;
  read.reserve(read.size() + sources.size());
  std::size_t added = 0;
  for (const auto& [source, sourceOwner] : sources) {
    if (SourceNode* node = Link(source, sourceOwner, dependent, dependentOwner)) {
      read.push_back(node);
      ++added;
    }
  }
  if (added == 0) {
    if (read.empty()) m_readers.erase(dependent);
    return;
  }
  (void)m_owners[dependentOwner].dependents.insert(dependent);
}

void CMVDependencyGraph::Reserve(std::size_t formulas) {
  // A file's formulas mostly replace the defaults its objects were made
  // with, in the same cells and reading the same ones: the tables grow to
  // the larger count, not to the sum. Most formulas read one or two cells
  // and most cells read are read by several: as many sources as formulas
  // is an upper bound in practice.
  m_readers.reserve(std::max(m_readers.size(), formulas));
  m_sources.reserve(std::max(m_sources.size(), formulas));
}

void CMVDependencyGraph::EraseNode(SourceNode* node, bool clearFlag, bool removeFromQueue) {
  CMVProperty* cell = node->cell;
  while (!node->dependents.empty()) RemoveDependentAt(*node, node->dependents.size() - 1);
  ForgetOwnerSource(node->owner, cell);
  if (clearFlag) cell->ClearSource();
  if (removeFromQueue) Dequeue(cell);
  m_sources.erase(cell);
  // Back to the pool: the emptied list keeps its room for the next source.
  node->positions.reset();
  m_freeNodes.push_back(node);
}

void CMVDependencyGraph::Unlink(CMVProperty* cell, bool removeFromQueue) {
  if (const auto it = m_readers.find(cell); it != m_readers.end()) {
    // A copy: removing the links changes the reader's list. Formulas read a
    // few cells, so it seldom leaves the stack.
    mv::SmallVector<SourceNode*, 16> sources;
    for (SourceNode* node : it->second.sources) sources.push_back(node);
    for (SourceNode* node : sources) {
      const std::size_t index = PositionOf(*node, cell);
      if (index < node->dependents.size()) RemoveDependentAt(*node, index);
      if (node->dependents.empty()) EraseNode(node, true, removeFromQueue);
    }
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
  m_queue[position] = Entry{nullptr, nullptr};
  ++m_queueDead;
  // A running pass starts its sweep again, as it would for a shorter queue.
  m_restart = true;
  CompactQueue();
}

void CMVDependencyGraph::CompactQueue() {
  if (m_queueDead < kCompactFrom || m_queueDead * 2 < m_queue.size()) return;
  std::erase_if(m_queue, [](const Entry& e) { return e.first == nullptr; });
  m_queueDead = 0;
  m_queueIndex.clear();
  m_queuedBy.clear();
  m_queueOwnerLink.clear();
  for (std::size_t i = 0; i < m_queue.size(); ++i) {
    m_queueIndex[m_queue[i].first] = i;
    LinkQueuedOwner(m_queue[i].second, i);
  }
}

void CMVDependencyGraph::LinkQueuedOwner(const CMVSIOwner* owner, std::size_t position) {
  auto [it, first] = m_queuedBy.try_emplace(owner);
  m_queueOwnerLink.push_back(first ? kNoPosition : it->second);
  it->second = position;
}

std::vector<CMVDependencyGraph::Entry> CMVDependencyGraph::GetQueue() const {
  std::vector<Entry> live;
  live.reserve(m_queue.size() - m_queueDead);
  for (const Entry& e : m_queue)
    if (e.first) live.push_back(e);
  return live;
}

void CMVDependencyGraph::CompactPending() const {
  if (m_pendingDead == 0) return;
  std::erase(m_pending, nullptr);
  m_pendingDead = 0;
  m_pendingIndex.clear();
  for (std::size_t i = 0; i < m_pending.size(); ++i) m_pendingIndex[m_pending[i]] = i;
}

const std::vector<CMVSIOwner*>& CMVDependencyGraph::GetPending() const {
  CompactPending();
  return m_pending;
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
      m_pending[position] = nullptr;
      ++m_pendingDead;
    }
  }
  const auto queued = m_queuedBy.find(owner);
  if (queued == m_queuedBy.end()) return;
  std::size_t position = queued->second;
  m_queuedBy.erase(queued);
  // Entries dequeued since keep their place in the chain as nulls.
  for (; position != kNoPosition; position = m_queueOwnerLink[position]) {
    if (m_queue[position].second != owner || !m_queue[position].first) continue;
    m_queueIndex.erase(m_queue[position].first);
    m_queue[position] = Entry{nullptr, nullptr};
    ++m_queueDead;
  }
  CompactQueue();
}

bool CMVDependencyGraph::Enqueue(CMVProperty* cell, CMVSIOwner* owner) {
  if (cell->HasFormula()) {
    if (QueuePosition(cell) >= 0) {
      if (!cell->IsValid()) m_restart = true;
      return false;
    }
    cell->Invalidate();
    m_queueIndex[cell] = m_queue.size();
    LinkQueuedOwner(owner, m_queue.size());
    m_queue.emplace_back(cell, owner);
  }
  m_restart = true;
  AddPending(owner);
  return true;
}

// Depth first over the dependents, each node's list in address order, in
// the order a recursive walk would take; an explicit stack keeps long chains
// off the call stack. `visit` sees each dependent and answers the node to
// descend into, or null. The lists are copies in one scratch list per walk,
// so a visit may change the graph; a walk started from inside a visit takes
// scratch of its own.
template <class Visit>
void CMVDependencyGraph::WalkDependents(const SourceNode& root, Visit visit) {
  Walk walk;
  if (!m_spareWalks.empty()) {
    walk = std::move(m_spareWalks.back());
    m_spareWalks.pop_back();
  }
  // A frame is where its node's list starts and its next entry; the list
  // ends where the frame above starts, or at the end for the top frame.
  const auto push = [&walk](const SourceNode& node) {
    const std::size_t from = walk.entries.size();
    walk.entries.insert(walk.entries.end(), node.dependents.begin(), node.dependents.end());
    std::sort(walk.entries.begin() + static_cast<std::ptrdiff_t>(from), walk.entries.end(),
              [](const Entry& a, const Entry& b) { return Before(a.first, b.first); });
    walk.frames.emplace_back(from, from);
  };
  push(root);
  while (!walk.frames.empty()) {
    auto& [from, next] = walk.frames.back();
    if (next >= walk.entries.size()) {
      walk.entries.resize(from);
      walk.frames.pop_back();
      continue;
    }
    const Entry dependent = walk.entries[next++];
    if (const SourceNode* child = visit(dependent)) push(*child);
  }
  m_spareWalks.push_back(std::move(walk));
}

void CMVDependencyGraph::Propagate(CMVProperty* cell) {
  if (!cell->IsSource()) return;
  SourceNode* root = FindNode(cell);
  if (root == nullptr) {
    cell->ClearSource();
    return;
  }
  WalkDependents(*root, [this](const Entry& dependent) -> const SourceNode* {
    if (!Enqueue(dependent.first, dependent.second)) return nullptr;
    dependent.second->NoteChanged(dependent.first);
    if (!dependent.first->IsSource()) return nullptr;
    const SourceNode* child = FindNode(dependent.first);
    if (child == nullptr) dependent.first->ClearSource();
    return child;
  });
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
  const SourceNode* root = FindNode(cell);
  if (root == nullptr) return;
  WalkDependents(*root, [this](const Entry& dependent) -> const SourceNode* {
    if (!dependent.first->IsValid()) return nullptr;
    dependent.first->Invalidate();
    m_restart = true;
    return dependent.first->IsSource() ? FindNode(dependent.first) : nullptr;
  });
}

void CMVDependencyGraph::DeferFormula(CMVSIOwner* owner, CMVProperty* cell, std::u16string text) {
  m_deferred.push_back(Deferred{owner, cell, std::move(text)});
}

void CMVDependencyGraph::QueueAllDependents() {
  // The nodes in the address order of their cells, sorted with the cell
  // beside each node so that comparing touches no node.
  std::vector<std::pair<const CMVProperty*, const SourceNode*>> nodes;
  nodes.reserve(m_sources.size());
  for (const auto& [cell, node] : m_sources) nodes.emplace_back(cell, node);
  SortByCell(nodes);
  // Each node's dependents in address order, sorted in place in the one list
  // rather than copied out per node.
  std::size_t links = 0;
  for (const auto& entry : nodes) links += entry.second->dependents.size();
  std::vector<Entry> all;
  all.reserve(links);
  for (const auto& entry : nodes) {
    const SourceNode& node = *entry.second;
    const auto from = static_cast<std::ptrdiff_t>(all.size());
    all.insert(all.end(), node.dependents.begin(), node.dependents.end());
    std::sort(all.begin() + from, all.end(), [](const Entry& a, const Entry& b) { return Before(a.first, b.first); });
  }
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
      if (!cell || cell->IsValid()) continue;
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
  // A nested transaction joins the open one: clearing here would drop the
  // recalculation the outer one has already queued.
  if (m_depth > 0) {
    ++m_depth;
    return;
  }
  m_queue.clear();
  m_queueDead = 0;
  // Each edit fills these afresh: a large one keeps its room for the next.
  m_queueIndex.Recycle();
  m_queuedBy.Recycle();
  m_queueOwnerLink.clear();
  m_pending.clear();
  m_pendingDead = 0;
  m_pendingIndex.Recycle();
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
  for (std::size_t i = 0; i < m_pending.size(); ++i)
    if (m_pending[i]) m_pending[i]->ApplyChanges();
  CompactPending();
  if (m_host) m_host->OwnersChanged(m_pending);
  ClearRouting();
  for (std::size_t i = 0; i < m_pending.size(); ++i)
    if (m_pending[i]) m_pending[i]->ClearChanged();
  --m_depth;
  m_ending = false;
  return true;
}

void CMVDependencyGraph::RecalcNow(bool notifyViews, bool keepInvalid) {
  ClearRouting();
  Recalculate();
  if (keepInvalid) {
    for (const Entry& e : m_queue)
      if (e.first) e.first->Invalidate();
  }
  for (std::size_t i = 0; i < m_pending.size(); ++i)
    if (m_pending[i]) m_pending[i]->ApplyChanges();
  CompactPending();
  if (notifyViews && m_host) m_host->OwnersChanged(m_pending);
  ClearRouting();
}

void CMVDependencyGraph::DropDependentFormulas(const std::vector<Entry>& dependents, CMVUndoManager* undo) {
  for (const Entry& e : dependents) {
    if (!e.first->HasFormula() || e.first->IsGuarded()) continue;
    const int number = e.second->FindNumber(e.first);
    (void)e.second->RemoveFormula(e.first, number, 0, undo);
  }
}

void CMVDependencyGraph::RemoveSource(CMVProperty* cell, CMVUndoManager* undo) {
  SourceNode* node = FindNode(cell);
  if (node == nullptr) return;
  DropDependentFormulas(SortedDependents(*node), undo);
  if (SourceNode* left = FindNode(cell)) EraseNode(left, true, false);
}

std::vector<CMVProperty*> CMVDependencyGraph::OwnSources(const CMVSIOwner* owner) const {
  const auto it = m_owners.find(owner);
  if (it == m_owners.end()) return {};
  std::vector<CMVProperty*> cells;
  cells.reserve(it->second.sources.size());
  it->second.sources.ForEach([&cells](CMVProperty* cell) { cells.push_back(cell); });
  // Address order, so that formulas are dropped or recompiled in the same
  // order from one run to the next.
  std::sort(cells.begin(), cells.end(), Before);
  return cells;
}

void CMVDependencyGraph::RemoveOwner(CMVSIOwner* owner, bool dropDependentFormulas, CMVUndoManager* undo) {
  if (dropDependentFormulas) {
    for (CMVProperty* cell : OwnSources(owner)) {
      const SourceNode* node = FindNode(cell);
      if (node == nullptr) continue;
      DropDependentFormulas(SortedDependents(*node), undo);
    }
  }
  // The owner's formula cells stop reading; a source of another owner that
  // no longer has readers loses its node and flag.
  if (const auto it = m_owners.find(owner); it != m_owners.end()) {
    std::vector<CMVProperty*> readers;
    readers.reserve(it->second.dependents.size());
    it->second.dependents.ForEach([&readers](CMVProperty* cell) { readers.push_back(cell); });
    for (CMVProperty* cell : readers) {
      const auto reader = m_readers.find(cell);
      if (reader == m_readers.end()) continue;
      const std::vector<SourceNode*> sources(reader->second.sources.begin(), reader->second.sources.end());
      for (SourceNode* node : sources) {
        const std::size_t index = PositionOf(*node, cell);
        if (index >= node->dependents.size() || node->dependents[index].second != owner) continue;
        RemoveDependentAt(*node, index);
        if (node->dependents.empty() && node->owner != owner) EraseNode(node, true, false);
      }
    }
  }
  // The owner's own cells go with it.
  for (CMVProperty* cell : OwnSources(owner))
    if (SourceNode* node = FindNode(cell)) EraseNode(node, dropDependentFormulas, false);
  RemovePending(owner);
}

void CMVDependencyGraph::RecompileDependents(CMVSIOwner* owner, CMVUndoManager* undo) {
  for (CMVProperty* cell : OwnSources(owner)) {
    const SourceNode* node = FindNode(cell);
    if (node == nullptr) continue;
    const std::vector<Entry> dependents = SortedDependents(*node);
    for (const Entry& e : dependents) {
      if (e.second == owner || !e.first->HasFormula() || e.first->IsGuarded()) continue;
      const int number = e.second->FindNumber(e.first);
      Unlink(e.first, false);
      (void)e.second->RecompileFromText(e.first, number, undo);
    }
  }
}

void CMVDependencyGraph::UnbindDependents(CMVSIOwner* owner) {
  for (CMVProperty* cell : OwnSources(owner)) {
    const SourceNode* node = FindNode(cell);
    if (node == nullptr) continue;
    const std::vector<Entry> dependents = SortedDependents(*node);
    for (const Entry& e : dependents) {
      if (e.second == owner || !e.first->HasFormula() || e.first->IsGuarded()) continue;
      (void)e.second->UnbindReferences(e.first->GetFormula());
    }
  }
}

std::vector<CMVDependencyGraph::Entry> CMVDependencyGraph::SortedDependents(const SourceNode& node) {
  std::vector<Entry> list(node.dependents.begin(), node.dependents.end());
  std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return Before(a.first, b.first); });
  return list;
}

std::vector<CMVDependencyGraph::Entry> CMVDependencyGraph::GetDependents(const CMVProperty* source) const {
  const SourceNode* node = FindNode(source);
  return node ? SortedDependents(*node) : std::vector<Entry>{};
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
