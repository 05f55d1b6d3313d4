#include "core/dependency_graph.h"

#include <algorithm>
#include <cassert>
#include <bit>
#include <cstdint>
#include <functional>
#include <utility>

#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/mv_property.h"
#include "core/si_owner.h"
#include "core/util/radix_sort.h"

namespace {

bool Before(const CMVProperty* a, const CMVProperty* b) { return std::less<const CMVProperty*>()(a, b); }

// Sorts a list; a short one by insertion, which keeps equal items in their
// order as the library's sort does below its threshold of sixteen, without
// its calls (a walk sorts every list it copies, most of one to a few).
template <class T, class Less>
void SortShortFirst(T* list, std::size_t count, Less less) {
  if (count > 16) {
    std::sort(list, list + count, less);
    return;
  }
  for (std::size_t i = 1; i < count; ++i) {
    const T item = list[i];
    std::size_t j = i;
    for (; j > 0 && less(item, list[j - 1]); --j) list[j] = list[j - 1];
    list[j] = item;
  }
}

// Placed objects answer the common-object type test.
constexpr int kCommonObjTypeCode = 2;
// Dead queue entries are squeezed out once they outnumber the live ones.
constexpr std::size_t kCompactFrom = 64;

std::uint64_t AddressOf(const CMVProperty* cell) { return reinterpret_cast<std::uintptr_t>(cell); }

}  // namespace

CMVDependencyGraph::~CMVDependencyGraph() = default;

CMVDependencyGraph::Id CMVDependencyGraph::NodeOf(const CMVProperty* cell) const {
  return m_nodeOf.Find(cell, CellOfNode{this});
}

CMVDependencyGraph::Id CMVDependencyGraph::SourceOf(const CMVProperty* cell) const {
  const Id node = NodeOf(cell);
  return node != kNone && m_nodes[node].firstDependent != kNone ? node : kNone;
}

CMVDependencyGraph::Id CMVDependencyGraph::SourceAt(Id node, const CMVProperty* cell) const {
  // A node freed since, or given to another cell, no longer holds the cell.
  if (m_nodes[node].cell != cell) return SourceOf(cell);
  return m_nodes[node].firstDependent != kNone ? node : kNone;
}

// In line in FindOrMakeNode, its one caller: called apart, the call cost
// about as much as chaining after the node chained last.
[[gnu::always_inline]] inline void CMVDependencyGraph::ChainToOwner(Id node, CMVSIOwner* owner) {
  Node& n = m_nodes[node];
  // Cells are mostly entered owner by owner: a node goes after the node
  // entered last when that still holds a cell of the same owner (a live
  // node is in its owner's chain), without a lookup of the owner.
  if (m_lastChained != kNone && m_lastChained != node && owner == m_lastOwner) {
    Node& last = m_nodes[m_lastChained];
    if (last.cell != nullptr) {
      n.owner = last.owner;
      n.nextOfOwner = last.nextOfOwner;
      last.nextOfOwner = node;
      m_lastChained = node;
      return;
    }
  }
  ChainFirstOfOwner(node, owner);
}

CMVDependencyGraph::Id CMVDependencyGraph::FindOrMakeNode(CMVProperty* cell, CMVSIOwner* owner) {
  bool made = false;
  const Id node = m_nodeOf.FindOrInsert(cell, CellOfNode{this}, [&] {
    made = true;
    const Id added = m_nodes.Add(Node{cell, kNone, kNone, kNone, kNone});
    assert(added < decltype(m_nodeOf)::kIdLimit && "nodes are numbered below what the index holds");
    return added;
  });
  if (made) ChainToOwner(node, owner);
  return node;
}

CMVDependencyGraph::Id CMVDependencyGraph::FirstOfOwner(const CMVSIOwner* owner) const {
  const Id number = m_ownerNumbers.Find(owner, OwnerOfNumber{this});
  return number == kNone ? kNone : m_owners[number].first;
}

void CMVDependencyGraph::ChainFirstOfOwner(Id node, CMVSIOwner* owner) {
  Node& n = m_nodes[node];
  Id& recent = m_recentOwners[(reinterpret_cast<std::uintptr_t>(owner) >> 4) % kRecentOwners];
  if (recent == kNone || m_owners[recent].owner != owner) {
    recent = m_ownerNumbers.FindOrInsert(owner, OwnerOfNumber{this},
                                         [&] { return m_owners.Add(OwnerChain{owner, kNone}); });
  }
  const Id number = recent;
  assert(number < decltype(m_ownerNumbers)::kIdLimit && "owners are numbered below what the index holds");
  OwnerChain& chain = m_owners[number];
  n.owner = number;
  n.nextOfOwner = chain.first;
  chain.first = node;
  m_lastChained = node;
  m_lastOwner = owner;
}

void CMVDependencyGraph::UnchainFromOwner(Id node) {
  const Node& n = m_nodes[node];
  OwnerChain& chain = m_owners[n.owner];
  if (chain.first == node) {
    chain.first = n.nextOfOwner;
    if (chain.first == kNone) {
      m_ownerNumbers.Erase(chain.owner, OwnerOfNumber{this});
      chain.owner = nullptr;
      m_owners.Free(n.owner);
    }
    return;
  }
  Id before = chain.first;
  while (m_nodes[before].nextOfOwner != node) before = m_nodes[before].nextOfOwner;
  m_nodes[before].nextOfOwner = n.nextOfOwner;
}

void CMVDependencyGraph::ReleaseIfIdle(Id node) {
  Node& n = m_nodes[node];
  if (n.cell == nullptr || n.firstDependent != kNone || n.firstSource != kNone) return;
  UnchainFromOwner(node);
  m_nodeOf.Erase(n.cell, CellOfNode{this});
  n.cell = nullptr;
  // The number may go to another cell, which is not queued for it.
  if (node / 64 < m_queuedMarks.size()) m_queuedMarks[node / 64] &= ~(std::uint64_t{1} << (node % 64));
  m_nodes.Free(node);
}

// In line in Register's loop, its one caller: a formula reads a cell or two.
[[gnu::always_inline]] inline bool CMVDependencyGraph::Link(CMVProperty* source, CMVSIOwner* sourceOwner, Id to,
                                                            bool foreign, CMVSIOwner* dependentOwner,
                                                            bool onlyEarlier, std::span<const Entry> earlier) {
  const Id from = MakeNode(source, sourceOwner);
  // Also for a node that outlived a cell at the same address: a source
  // without its flag would not pass its changes on. Most sources read
  // here have it already.
  if (!source->IsSource()) source->SetSource();
  // Records never move: the references hold across the additions below.
  Node& reader = m_nodes[to];
  Node& read = m_nodes[from];
  // A formula reads few cells: its own chain is the short one to search,
  // and only a cell read already can be read by it. A reader whose links
  // are all this call's has one to the cell only if an earlier entry names
  // it: the entries are compared in place, not chased through the links.
  if (read.firstDependent != kNone && onlyEarlier) {
    for (const Entry& entry : earlier)
      if (entry.first == source) return false;
  } else if (read.firstDependent != kNone) {
    for (Id l = reader.firstSource; l != kNone;) {
      const Edge& edge = m_links[l];
      if (edge.source == from) return false;
      l = NextOf(edge.nextSource);
    }
  }
  const Id after = reader.firstSource;
  const Id nextSource = (after == kNone ? kLast | to : after) | (foreign ? kForeign : 0);
  const Edge fresh{from, read.firstDependent, kNone, nextSource};
  const Id link = m_links.Add(fresh);
  assert(link < kLast && to < kLast && "nodes and links are numbered below the marks");
  if (foreign) NoteForeign(link, dependentOwner);
  if (fresh.nextDependent == kNone) {
    ++m_sourceCount;
  } else {
    m_links[fresh.nextDependent].previousDependent = link;
  }
  read.firstDependent = link;
  reader.firstSource = link;
  return true;
}
void CMVDependencyGraph::NoteForeign(Id link, CMVSIOwner* dependentOwner) { m_foreignOwners[link] = dependentOwner; }

void CMVDependencyGraph::RemoveLink(Id link) {
  if (IsForeign(link)) m_foreignOwners.erase(link);
  const Id dependent = DependentOf(link);
  const Edge l = m_links[link];
  if (l.nextDependent != kNone) m_links[l.nextDependent].previousDependent = l.previousDependent;
  if (l.previousDependent != kNone) {
    m_links[l.previousDependent].nextDependent = l.nextDependent;
  } else {
    m_nodes[l.source].firstDependent = l.nextDependent;
    if (l.nextDependent == kNone) --m_sourceCount;
  }
  // The dependent's chain is as long as its formula's references: the link
  // before this one is looked for, not kept.
  if (m_nodes[dependent].firstSource == link) {
    m_nodes[dependent].firstSource = NextOf(l.nextSource);
  } else {
    Id before = m_nodes[dependent].firstSource;
    while (NextSource(before) != link) before = NextSource(before);
    // The link before keeps its own mark and takes the rest: the next link,
    // or the end and the reader.
    m_links[before].nextSource = (m_links[before].nextSource & kForeign) | (l.nextSource & ~kForeign);
  }
  m_links.Free(link);
}

void CMVDependencyGraph::Register(CMVProperty* source, CMVSIOwner* sourceOwner, CMVProperty* dependent,
                                  CMVSIOwner* dependentOwner) {
  const Entry entry{source, sourceOwner};
  Register(std::span<const Entry>(&entry, 1), dependent, dependentOwner);
}

void CMVDependencyGraph::Register(std::span<const Entry> sources, CMVProperty* dependent,
                                  CMVSIOwner* dependentOwner) {
  if (sources.empty()) return;
  // The formula's node is looked up once for all its references; nodes
  // keep their numbers however many are added after it.
  const Id to = MakeNode(dependent, dependentOwner);
  // The node chained last is mostly this one, just made: its owner is at hand.
  const bool foreign = (to == m_lastChained ? m_lastOwner : OwnerAt(to)) != dependentOwner;
  if (foreign) {
    std::vector<Id>& readers = m_readingFor[dependentOwner];
    if (std::find(readers.begin(), readers.end(), to) == readers.end()) readers.push_back(to);
  }
  const bool onlyEarlier = m_nodes[to].firstSource == kNone;
  for (std::size_t i = 0; i < sources.size(); ++i)
    (void)Link(sources[i].first, sources[i].second, to, foreign, dependentOwner, onlyEarlier, sources.first(i));
}

bool CMVDependencyGraph::Relink(std::span<const Entry> sources, CMVProperty* dependent, CMVSIOwner* dependentOwner) {
  const Id node = NodeOf(dependent);
  if (node == kNone || sources.empty() || OwnerAt(node) != dependentOwner) return false;
  // The same cells both ways, each of them read for the owner through a
  // node the unlinking and registering would leave as it is or make again
  // for the same owner.
  const auto linked = [this, node](const Entry& source) {
    for (Id l = m_nodes[node].firstSource; l != kNone; l = NextSource(l)) {
      if (m_nodes[m_links[l].source].cell == source.first) return OwnerAt(m_links[l].source) == source.second;
    }
    return false;
  };
  for (const Entry& source : sources)
    if (!linked(source)) return false;
  for (Id l = m_nodes[node].firstSource; l != kNone; l = NextSource(l)) {
    if (IsForeign(l)) return false;
    const CMVProperty* cell = m_nodes[m_links[l].source].cell;
    if (std::none_of(sources.begin(), sources.end(), [cell](const Entry& e) { return e.first == cell; })) return false;
  }
  // Unlinking drops a source whose only reader the cell is, and dequeues
  // it; registering flags every source again.
  for (Id l = m_nodes[node].firstSource; l != kNone; l = NextSource(l)) {
    const Node& source = m_nodes[m_links[l].source];
    if (source.firstDependent == l && m_links[l].nextDependent == kNone) Dequeue(source.cell);
  }
  Dequeue(dependent);
  for (const Entry& source : sources) source.first->SetSource();
  return true;
}

void CMVDependencyGraph::Reserve(std::size_t formulas) {
  // A file's formulas mostly replace the defaults its objects were made
  // with, in the same cells and reading the same ones: the tables grow to
  // the larger count, not to the sum. Most formulas read one or two cells
  // and most cells read are read by several: as many sources as formulas
  // is an upper bound in practice.
  // Half empty while the batch fills it, so that looking for a cell not
  // entered yet ends after a probe or two; FitToSize gives the room back.
  // The room of twice as many entries 7/8 full: 7/4 as many at the
  // index's limit of 3/4.
  m_nodeOf.reserve(std::max(m_nodeOf.size(), formulas) * 7 / 4, CellOfNode{this});
}

void CMVDependencyGraph::FitToSize() { m_nodeOf.shrink_to_fit(CellOfNode{this}); }

void CMVDependencyGraph::AppendDependents(Id node, std::vector<Entry>& list) const {
  for (Id l = m_nodes[node].firstDependent; l != kNone; l = m_links[l].nextDependent) {
    const Id dependent = DependentOf(l);
    list.emplace_back(m_nodes[dependent].cell, OwnerOf(l, dependent));
  }
}

std::vector<CMVDependencyGraph::Entry> CMVDependencyGraph::SortedDependents(Id node) const {
  std::vector<Entry> list;
  AppendDependents(node, list);
  std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return Before(a.first, b.first); });
  return list;
}

void CMVDependencyGraph::EraseSource(Id node, bool clearFlag, bool removeFromQueue) {
  CMVProperty* cell = m_nodes[node].cell;
  while (m_nodes[node].firstDependent != kNone) {
    const Id link = m_nodes[node].firstDependent;
    const Id dependent = DependentOf(link);
    RemoveLink(link);
    ReleaseIfIdle(dependent);
  }
  if (clearFlag) cell->ClearSource();
  if (removeFromQueue) Dequeue(cell);
  ReleaseIfIdle(node);
}

void CMVDependencyGraph::Unlink(CMVProperty* cell, bool removeFromQueue) {
  if (const Id node = NodeOf(cell); node != kNone) {
    while (m_nodes[node].firstSource != kNone) {
      const Id link = m_nodes[node].firstSource;
      const Id source = m_links[link].source;
      RemoveLink(link);
      if (m_nodes[source].firstDependent == kNone) EraseSource(source, true, removeFromQueue);
    }
    ReleaseIfIdle(node);
  }
  if (removeFromQueue) Dequeue(cell);
}

std::ptrdiff_t CMVDependencyGraph::QueuePosition(const CMVProperty* cell) const {
  UnpackQueue();
  const Id position = m_queueIndex.Find(cell, CellAtPosition{this});
  return position == kNone ? -1 : static_cast<std::ptrdiff_t>(position);
}

void CMVDependencyGraph::Dequeue(CMVProperty* cell) {
  UnpackQueue();
  const Id position = m_queueIndex.Find(cell, CellAtPosition{this});
  if (position == kNone) return;
  m_queueIndex.Erase(cell, CellAtPosition{this});
  ++m_queueRemovals;
  // The owner stays: the index of owners finds its last position by it.
  m_queue[position].first = nullptr;
  ++m_queueDead;
  // A running pass starts its sweep again, as it would for a shorter queue.
  m_restart = true;
  CompactQueue();
}

void CMVDependencyGraph::CompactQueue() {
  if (m_queueDead < kCompactFrom || m_queueDead * 2 < m_queue.size()) return;
  std::erase_if(m_queue, [](const Entry& e) { return e.first == nullptr; });
  m_queueDead = 0;
  IndexQueue();
  if (m_ownersChained) {
    m_ownersChained = false;
    ChainQueuedOwners();
  }
}

void CMVDependencyGraph::IndexQueue() const {
  m_queueIndex.clear();
  m_queueIndex.reserve(m_queue.size() - m_queueDead, CellAtPosition{this});
  for (Id i = 0; i < m_queue.size(); ++i)
    if (m_queue[i].first) m_queueIndex.Insert(m_queue[i].first, i, CellAtPosition{this});
}

void CMVDependencyGraph::PackQueue() {
  m_packedCells.Assign(m_queue, [](const Entry& e) { return AddressOf(e.first); });
  m_packedOwners.Assign(m_queue, [](const Entry& e) { return std::uint64_t{reinterpret_cast<std::uintptr_t>(e.second)}; });
  // Dequeued entries stay as nulls: the queue comes back position for position.
  std::vector<Entry>().swap(m_queue);
  m_queueIndex.clear();
  m_queuedBy.clear();
  std::vector<Id>().swap(m_queueOwnerLink);
  m_ownersChained = false;
  m_queuePacked = true;
}

void CMVDependencyGraph::RestorePackedQueue() const {
  m_queuePacked = false;
  m_queue.reserve(m_packedCells.size());
  mv::PackedNumbers::Reader cells(m_packedCells), owners(m_packedOwners);
  for (std::size_t i = 0; i < m_packedCells.size(); ++i)
    m_queue.emplace_back(reinterpret_cast<CMVProperty*>(cells.Next()), reinterpret_cast<CMVSIOwner*>(owners.Next()));
  m_packedCells.clear();
  m_packedOwners.clear();
  IndexQueue();
}

void CMVDependencyGraph::LinkQueuedOwner(const CMVSIOwner* owner, Id position) {
  m_queueOwnerLink.push_back(m_queuedBy.Exchange(owner, OwnerAtPosition{this}, position));
}

void CMVDependencyGraph::ChainQueuedOwners() {
  if (m_ownersChained) return;
  m_queuedBy.clear();
  m_queueOwnerLink.clear();
  m_queueOwnerLink.reserve(m_queue.size());
  for (Id i = 0; i < m_queue.size(); ++i) LinkQueuedOwner(m_queue[i].second, i);
  m_ownersChained = true;
}

std::vector<CMVDependencyGraph::Entry> CMVDependencyGraph::GetQueue() const {
  UnpackQueue();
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
  m_pendingIndex.reserve(m_pending.size(), OwnerAtPending{this});
  for (Id i = 0; i < m_pending.size(); ++i) m_pendingIndex.Insert(m_pending[i], i, OwnerAtPending{this});
}

const std::vector<CMVSIOwner*>& CMVDependencyGraph::GetPending() const {
  CompactPending();
  return m_pending;
}

bool CMVDependencyGraph::AddPending(CMVSIOwner* owner) {
  // An owner's cells are mostly queued one after another.
  if (!m_pending.empty() && m_pending.back() == owner) return false;
  const auto index = static_cast<Id>(m_pending.size());
  assert(index < decltype(m_pendingIndex)::kIdLimit && "pending places are below what the index holds");
  if (m_pendingIndex.FindOrInsert(owner, OwnerAtPending{this}, [&] {
        m_pending.push_back(owner);
        return index;
      }) != index) {
    return false;
  }
  if (m_host && owner->IsKindOf(kCommonObjTypeCode)) m_host->NoteObjectChanged(*owner);
  return true;
}

void CMVDependencyGraph::RemovePending(CMVSIOwner* owner) {
  if (const Id index = m_pendingIndex.Find(owner, OwnerAtPending{this}); index != kNone) {
    m_pendingIndex.Erase(owner, OwnerAtPending{this});
    m_pending[index] = nullptr;
    ++m_pendingDead;
  }
  UnpackQueue();
  ChainQueuedOwners();
  Id position = m_queuedBy.Find(owner, OwnerAtPosition{this});
  if (position == kNoPosition) return;
  m_queuedBy.Erase(owner, OwnerAtPosition{this});
  ++m_queueRemovals;
  // Entries dequeued since keep their place in the chain as nulls.
  for (; position != kNoPosition; position = m_queueOwnerLink[position]) {
    if (m_queue[position].second != owner || !m_queue[position].first) continue;
    m_queueIndex.Erase(m_queue[position].first, CellAtPosition{this});
    m_queue[position] = Entry{nullptr, nullptr};
    ++m_queueDead;
  }
  CompactQueue();
}

bool CMVDependencyGraph::Enqueue(CMVProperty* cell, CMVSIOwner* owner) {
  if (cell->HasFormula()) {
    UnpackQueue();
    // One probe finds the cell queued or enters it.
    const auto position = static_cast<Id>(m_queue.size());
    assert(position < decltype(m_queueIndex)::kIdLimit && "queue positions are below what the index holds");
    if (m_queueIndex.FindOrInsert(cell, CellAtPosition{this}, [&] {
          m_queue.emplace_back(cell, owner);
          return position;
        }) != position) {
      if (!cell->IsValid()) m_restart = true;
      return false;
    }
    cell->Invalidate();
    if (m_ownersChained) LinkQueuedOwner(owner, position);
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
// scratch of its own. A list goes from the stack as its last entry is taken,
// before that entry's visit: the walk below it, most often the one reader of
// a one-reader list, starts where the list did.
template <class Visit>
void CMVDependencyGraph::WalkDependents(Id root, Visit visit) {
  Walk walk;
  if (!m_spareWalks.empty()) {
    walk = std::move(m_spareWalks.back());
    m_spareWalks.pop_back();
  }
  // The copied lists end at `top`: the scratch keeps the size it grew to,
  // and a list is written over what an earlier one left.
  std::vector<Step>& entries = walk.entries;
  std::size_t top = 0;
  // A frame is where its node's list starts and its next entry; the list
  // ends where the frame above starts, or at `top` for the top frame.
  std::vector<std::pair<std::size_t, std::size_t>>& frames = walk.frames;
  // One pass over the chain, room checked per entry: counting first
  // followed every link twice.
  const auto push = [this, &entries, &frames, &top](Id node) {
    const Id first = m_nodes[node].firstDependent;
    if (first == kNone) return;
    const std::size_t from = top;
    std::size_t end = from;
    for (Id l = first; l != kNone; l = m_links[l].nextDependent) {
      if (end == entries.size()) entries.resize(std::max<std::size_t>(end + 1, 2 * entries.size()));
      const Id dependent = DependentOf(l);
      entries[end++] = Step{Entry(m_nodes[dependent].cell, OwnerOf(l, dependent)), dependent};
    }
    top = end;
    SortShortFirst(entries.data() + from, end - from,
                   [](const Step& a, const Step& b) { return Before(a.entry.first, b.entry.first); });
    frames.emplace_back(from, from);
  };
  push(root);
  while (!frames.empty()) {
    auto& [from, next] = frames.back();
    const Step step = entries[next++];
    if (next == top) {
      top = from;
      frames.pop_back();
    }
    if (const Id child = visit(step.entry, step.node); child != kNone) push(child);
  }
  m_spareWalks.push_back(std::move(walk));
}

void CMVDependencyGraph::Propagate(CMVProperty* cell) {
  if (!cell->IsSource()) return;
  const Id root = SourceOf(cell);
  if (root == kNone) {
    cell->ClearSource();
    return;
  }
  // A reader marked queued is still queued while no cell has left the
  // queue: its Enqueue would find it and at most ask for the restart
  // already asked for when it is out of date, so the visit is skipped.
  // The readers of a connector's four end cells are the same cells, met
  // four times in one walk and again in the walk of the other shape.
  WalkDependents(root, [this](const Entry& dependent, Id node) -> Id {
    CMVProperty* reader = dependent.first;
    if (IsMarkedQueued(node, reader) && reader->HasFormula() && (m_restart || reader->IsValid())) {
      assert(IsQueued(reader) && "a reader marked queued is queued");
      return kNone;
    }
    // Only a cell with a formula enters the queue.
    const bool queues = reader->HasFormula();
    const std::uint32_t removals = m_queueRemovals;
    const Id child = QueueDependent(dependent, node).second;
    if (queues && m_queueRemovals == removals) MarkQueued(node);
    return child;
  });
}

void CMVDependencyGraph::RenewQueuedMarks(Id node) {
  if (m_queuedMarksAt != m_queueRemovals) {
    for (const Id word : m_markedWords) m_queuedMarks[word] = 0;
    m_markedWords.clear();
    m_queuedMarksAt = m_queueRemovals;
  }
  const Id word = node / 64;
  if (word >= m_queuedMarks.size()) m_queuedMarks.resize(std::max<std::size_t>(word + 1, 2 * m_queuedMarks.size()), 0);
  MarkQueued(node);
}

std::pair<bool, CMVDependencyGraph::Id> CMVDependencyGraph::QueueDependent(const Entry& dependent, Id node) {
  if (!Enqueue(dependent.first, dependent.second)) return {false, kNone};
  dependent.second->NoteChanged(dependent.first);
  if (!dependent.first->IsSource()) return {true, kNone};
  const Id child = SourceAt(node, dependent.first);
  if (child == kNone) dependent.first->ClearSource();
  return {true, child};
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
  const Id root = SourceOf(cell);
  if (root == kNone) return;
  WalkDependents(root, [this](const Entry& dependent, Id node) -> Id {
    if (!dependent.first->IsValid()) return kNone;
    dependent.first->Invalidate();
    m_restart = true;
    return dependent.first->IsSource() ? SourceAt(node, dependent.first) : kNone;
  });
}

void CMVDependencyGraph::DeferFormula(CMVSIOwner* owner, CMVProperty* cell, std::u16string text) {
  m_deferred.push_back(Deferred{owner, cell, std::move(text)});
}

void CMVDependencyGraph::QueueAllDependents() {
  UnpackQueue();
  m_passQueued = true;
  // The sources' nodes, and the number of reading cells, the queue's room.
  std::vector<std::uint64_t> sources;
  sources.reserve(m_sourceCount);
  std::size_t readers = 0;
  std::size_t readerEnd = 0;  // past the highest node of a reading cell
  std::uint64_t firstAddress = 0, differ = 0;
  Id lastSource = 0;
  m_nodeOf.ForEach([&](Id node) {
    if (m_nodes[node].firstDependent != kNone) {
      const std::uint64_t address = AddressOf(m_nodes[node].cell);
      if (sources.empty()) firstAddress = address;
      differ |= address ^ firstAddress;
      lastSource = std::max(lastSource, node);
      sources.push_back(node);
    }
    if (m_nodes[node].firstSource != kNone) {
      ++readers;
      readerEnd = std::max<std::size_t>(readerEnd, node + 1);
    }
  });
  // In the address order of their cells, each source as one number: the
  // address bits in which the cells differ above its node, eight bytes
  // where (cell, node) pairs took sixteen, sorted in place before the
  // queue takes its room.
  // The cell is the bits its address shares with the others' and its own.
  const int shift = differ == 0 ? 0 : std::countr_zero(differ);
  const int addressBits = static_cast<int>(std::bit_width(differ)) - shift;
  const int nodeBits = static_cast<int>(std::bit_width(lastSource));
  const bool packed = addressBits + nodeBits <= 64;
  const std::uint64_t addressMask = addressBits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << addressBits) - 1;
  const std::uint64_t nodeMask = (std::uint64_t{1} << nodeBits) - 1;
  const std::uint64_t sharedBits = firstAddress & ~(addressMask << shift);
  // Cells spread over more of the address space than a number holds beside
  // their nodes are sorted as pairs.
  std::vector<std::pair<const CMVProperty*, Id>> pairs;
  // The sorted sources as numbers, cells and nodes apart: a few bytes a
  // source where the keys took eight, freed before the queue takes its room.
  mv::PackedNumbers sortedCells, sortedNodes;
  if (packed) {
    for (std::uint64_t& source : sources) {
      const std::uint64_t own = (AddressOf(m_nodes[source].cell) >> shift) & addressMask;
      source = own << nodeBits | source;
    }
    mv::SortByBits(sources, [](std::uint64_t key) { return key; }, nodeBits);
    sortedCells.Assign(sources, [&](std::uint64_t key) { return sharedBits | (key >> nodeBits) << shift; });
    sortedNodes.Assign(sources, [&](std::uint64_t key) { return key & nodeMask; });
    std::vector<std::uint64_t>().swap(sources);
  } else {
    pairs.reserve(sources.size());
    for (const std::uint64_t node : sources) pairs.emplace_back(m_nodes[node].cell, static_cast<Id>(node));
    std::vector<std::uint64_t>().swap(sources);
    mv::SortByBits(pairs, [](const auto& e) { return AddressOf(e.first); });
  }
  m_queue.reserve(m_queue.size() + readers);
  m_queueIndex.reserve(m_queueIndex.size() + readers, CellAtPosition{this});
  // At most every owner of a node queues a cell and becomes pending.
  if (m_ownersChained) {
    m_queueOwnerLink.reserve(m_queue.size() + readers);
    m_queuedBy.reserve(m_queuedBy.size() + m_ownerNumbers.size());
  }
  m_pendingIndex.reserve(m_pendingIndex.size() + m_ownerNumbers.size(), OwnerAtPending{this});
  // What the pass knows of a node's cell, so that meeting it again costs no
  // lookup in the queue: queued (by an earlier change), or queued by this
  // pass and its dependents walked then. Queuing each source's dependents
  // in turn, depth first, queues every cell once, in the order of queuing
  // them one by one.
  static constexpr std::uint8_t kUnknown = 0, kQueued = 1, kWalked = 2;
  std::vector<std::uint8_t> known(readerEnd, kUnknown);
  const auto state = [&known, this](Id node, const CMVProperty* cell) {
    return node < known.size() && m_nodes[node].cell == cell ? known[node] : kUnknown;
  };
  const auto visit = [this, &known, &state](const Entry& dependent, Id node) -> Id {
    if (state(node, dependent.first) != kUnknown) return kNone;
    const auto [queued, child] = QueueDependent(dependent, node);
    if (dependent.first->HasFormula()) {
      if (node >= known.size()) known.resize(std::max<std::size_t>(node + 1, known.size() * 2), kUnknown);
      known[node] = queued ? kWalked : kQueued;
    }
    return child;
  };
  const std::size_t count = packed ? sortedCells.size() : pairs.size();
  mv::PackedNumbers::Reader cells(sortedCells), nodes(sortedNodes);
  for (std::size_t i = 0; i < count; ++i) {
    const auto [cell, node] =
        packed ? std::pair(reinterpret_cast<const CMVProperty*>(cells.Next()), static_cast<Id>(nodes.Next())) : pairs[i];
    if (state(node, cell) != kWalked) WalkDependents(node, visit);
  }
}

void CMVDependencyGraph::ReleaseQueueRoom() {
  if (m_depth > 0) return;
  ++m_queueRemovals;
  std::vector<Entry>().swap(m_queue);
  m_queueDead = 0;
  m_queueIndex.clear();
  m_queuedBy.clear();
  std::vector<Id>().swap(m_queueOwnerLink);
  m_ownersChained = false;
  m_packedCells.clear();
  m_packedOwners.clear();
  m_queuePacked = false;
}

void CMVDependencyGraph::ReleasePendingRoom() {
  if (m_depth > 0) return;
  std::vector<CMVSIOwner*>().swap(m_pending);
  m_pendingDead = 0;
  m_pendingIndex.clear();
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
  UnpackQueue();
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
  ++m_queueRemovals;
  m_queue.clear();
  m_queueDead = 0;
  m_packedCells.clear();
  m_packedOwners.clear();
  m_queuePacked = false;
  m_passQueued = false;
  // Each edit fills these afresh: a large one keeps its room for the next.
  m_queueIndex.Recycle();
  m_queuedBy.Recycle();
  m_queueOwnerLink.clear();
  m_ownersChained = false;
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
  if (m_passQueued) PackQueue();
  // ApplyChanges may make further owners pending; they are applied too.
  for (std::size_t i = 0; i < m_pending.size(); ++i)
    if (m_pending[i]) m_pending[i]->ApplyChanges();
  CompactPending();
  if (m_host) m_host->OwnersChanged(m_pending);
  ClearRouting();
  for (std::size_t i = 0; i < m_pending.size(); ++i)
    if (m_pending[i]) m_pending[i]->ClearChanged();
  --m_depth;
  if (m_depth == 0) {
    std::vector<std::uint64_t>().swap(m_queuedMarks);
    std::vector<Id>().swap(m_markedWords);
  }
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
  const Id node = SourceOf(cell);
  if (node == kNone) return;
  DropDependentFormulas(SortedDependents(node), undo);
  if (const Id left = SourceOf(cell); left != kNone) EraseSource(left, true, false);
}

std::vector<CMVProperty*> CMVDependencyGraph::OwnSources(const CMVSIOwner* owner) const {
  std::vector<CMVProperty*> cells;
  for (Id node = FirstOfOwner(owner); node != kNone; node = m_nodes[node].nextOfOwner)
    if (m_nodes[node].firstDependent != kNone) cells.push_back(m_nodes[node].cell);
  // Address order, so that formulas are dropped or recompiled in the same
  // order from one run to the next.
  std::sort(cells.begin(), cells.end(), Before);
  return cells;
}

void CMVDependencyGraph::RemoveOwner(CMVSIOwner* owner, bool dropDependentFormulas, CMVUndoManager* undo) {
  if (dropDependentFormulas) {
    for (CMVProperty* cell : OwnSources(owner))
      if (const Id node = SourceOf(cell); node != kNone) DropDependentFormulas(SortedDependents(node), undo);
  }
  // Taken before the owner's formula cells stop reading: a cell of its own
  // that only its own formulas read is still one of its sources.
  const std::vector<CMVProperty*> ownSources = OwnSources(owner);
  // The owner's formula cells stop reading; a source of another owner that
  // no longer has readers loses its node and flag.
  std::vector<Id> readers;
  for (Id node = FirstOfOwner(owner); node != kNone; node = m_nodes[node].nextOfOwner)
    if (m_nodes[node].firstSource != kNone) readers.push_back(node);
  if (const auto it = m_readingFor.find(owner); it != m_readingFor.end()) {
    readers.insert(readers.end(), it->second.begin(), it->second.end());
    m_readingFor.erase(it);
  }
  for (const Id reader : readers) {
    for (Id link = m_nodes[reader].firstSource; link != kNone;) {
      const Edge edge = m_links[link];
      if (OwnerOf(link, reader) == owner) {
        RemoveLink(link);
        if (m_nodes[edge.source].firstDependent == kNone && OwnerAt(edge.source) != owner) {
          EraseSource(edge.source, true, false);
        }
      }
      link = NextOf(edge.nextSource);
    }
  }
  for (const Id reader : readers) ReleaseIfIdle(reader);
  // The owner's own cells go with it.
  for (CMVProperty* cell : ownSources) {
    if (const Id node = NodeOf(cell); node != kNone) {
      EraseSource(node, dropDependentFormulas, false);
    } else if (dropDependentFormulas) {
      cell->ClearSource();
    }
  }
  RemovePending(owner);
}

void CMVDependencyGraph::HandOverOwner(CMVSIOwner* leaving, CMVSIOwner* heir) {
  if (m_lastOwner == leaving) m_lastOwner = heir;
  if (const Id moving = m_ownerNumbers.Find(leaving, OwnerOfNumber{this}); moving != kNone) {
    m_ownerNumbers.Erase(leaving, OwnerOfNumber{this});
    if (const Id heirs = m_ownerNumbers.Find(heir, OwnerOfNumber{this}); heirs == kNone) {
      // The heir takes the chain and its number as they are.
      m_owners[moving].owner = heir;
      m_ownerNumbers.Insert(heir, moving, OwnerOfNumber{this});
    } else {
      // The chain goes ahead of the heir's, as nodes entered for it last do.
      const Id first = m_owners[moving].first;
      Id last = first;
      for (Id node = first; node != kNone; node = m_nodes[node].nextOfOwner) {
        m_nodes[node].owner = heirs;
        last = node;
      }
      m_nodes[last].nextOfOwner = m_owners[heirs].first;
      m_owners[heirs].first = first;
      m_owners[moving].owner = nullptr;
      m_owners.Free(moving);
    }
  }
  m_readingFor.erase(leaving);
  RemovePending(leaving);
}

void CMVDependencyGraph::RecompileDependents(CMVSIOwner* owner, CMVUndoManager* undo) {
  for (CMVProperty* cell : OwnSources(owner)) {
    const Id node = SourceOf(cell);
    if (node == kNone) continue;
    for (const Entry& e : SortedDependents(node)) {
      if (e.second == owner || !e.first->HasFormula() || e.first->IsGuarded()) continue;
      const int number = e.second->FindNumber(e.first);
      Unlink(e.first, false);
      (void)e.second->RecompileFromText(e.first, number, undo);
    }
  }
}

void CMVDependencyGraph::UnbindDependents(CMVSIOwner* owner) {
  for (CMVProperty* cell : OwnSources(owner)) {
    const Id node = SourceOf(cell);
    if (node == kNone) continue;
    for (const Entry& e : SortedDependents(node)) {
      if (e.second == owner || !e.first->HasFormula() || e.first->IsGuarded()) continue;
      (void)e.second->UnbindReferences(e.first->GetFormula());
    }
  }
}

std::vector<CMVDependencyGraph::Entry> CMVDependencyGraph::GetDependents(const CMVProperty* source) const {
  const Id node = SourceOf(source);
  return node != kNone ? SortedDependents(node) : std::vector<Entry>{};
}

void CMVDependencyGraph::RenameStyleReferences(const std::vector<CMVProperty*>& cells, const std::u16string& oldName,
                                               const std::u16string& newName) {
  for (CMVProperty* cell : cells) {
    const Id node = SourceOf(cell);
    if (node == kNone) continue;
    for (Id l = m_nodes[node].firstDependent; l != kNone; l = m_links[l].nextDependent) {
      CMVFormula* formula = m_nodes[DependentOf(l)].cell->GetFormula();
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
