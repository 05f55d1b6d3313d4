// CMVDependencyGraph: for every cell that formulas read (a source), the
// formula cells that read it; the recalculation queue of the open
// transaction; the owners whose cells changed; and formula texts that
// evaluation asked to put into cells. One per document.
//
// The formula compiler calls Register for each reference it binds; the typed
// set operations and the owners' BeforeChange/AfterChange feed NoteChange and
// QueueRecalc; the document's change bracket and the edit transaction call
// Begin and End.
//
// Every link is known from both ends and every owner knows its cells in the
// graph, so that unlinking a cell or removing an owner costs its own links,
// not the size of the graph: deleting many shapes stays linear.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/util/chunked_table.h"
#include "core/util/keyed_id_index.h"
#include "core/util/packed_numbers.h"
#include "core/util/pointer_map.h"

class CMVProperty;
class CMVSIOwner;
class CMVUndoManager;

// What the graph asks of the document that owns it.
class IMVGraphHost {
 public:
  virtual ~IMVGraphHost() = default;
  // The undo manager while it records a group, else null.
  virtual CMVUndoManager* GetRecordingUndo() = 0;
  // A common object became pending: its area needs redrawing.
  virtual void NoteObjectChanged(CMVSIOwner&) {}
  // The owners that changed in this transaction, in order of first change.
  virtual void OwnersChanged(const std::vector<CMVSIOwner*>&) {}
  // Empties the connector routing list.
  virtual void ClearRoutingList() {}
};

class CMVDependencyGraph {
 public:
  // The pass gives up after this many sweeps (a cycle keeps its cells invalid).
  static constexpr int kMaxSweeps = 256;

  using Entry = std::pair<CMVProperty*, CMVSIOwner*>;

  explicit CMVDependencyGraph(IMVGraphHost* host = nullptr) : m_host(host) {}
  CMVDependencyGraph(const CMVDependencyGraph&) = delete;
  CMVDependencyGraph& operator=(const CMVDependencyGraph&) = delete;
  ~CMVDependencyGraph();

  void Register(CMVProperty* source, CMVSIOwner* sourceOwner, CMVProperty* dependent, CMVSIOwner* dependentOwner);
  // Every cell one formula cell reads, with their owners.
  void Register(std::span<const Entry> sources, CMVProperty* dependent, CMVSIOwner* dependentOwner);
  // Unlink(dependent, true) and then Register(sources, dependent, ...) in
  // one, when the cell reads exactly `sources` for `dependentOwner` already
  // (a file's formula replacing the default of the same text): its links
  // stay, and only the cells the unlinking would have dequeued are. False,
  // with nothing changed, when the cell reads any other cells.
  bool Relink(std::span<const Entry> sources, CMVProperty* dependent, CMVSIOwner* dependentOwner);
  // Room for `formulas` formula cells and the cells they read, made at
  // once before a batch of compilations (a file's formulas).
  void Reserve(std::size_t formulas);
  // Gives back the room a batch reserved beyond what its formulas took.
  void FitToSize();
  void Unlink(CMVProperty* cell, bool removeFromQueue);
  void RemoveSource(CMVProperty* cell, CMVUndoManager* undo);
  void RemoveOwner(CMVSIOwner* owner, bool dropDependentFormulas, CMVUndoManager* undo);
  // An owner whose own cells have left the graph goes, while the object it
  // named cells for stays (a text block, which answers its object's cells):
  // the nodes of those cells, filed under it when its formulas read them
  // first, are filed under `heir`, and it leaves the queue and the list of
  // changed owners. Nothing reads or is read for it any more.
  void HandOverOwner(CMVSIOwner* leaving, CMVSIOwner* heir);
  void RecompileDependents(CMVSIOwner* owner, CMVUndoManager* undo);
  void UnbindDependents(CMVSIOwner* owner);

  void NoteChange(CMVProperty* cell, CMVSIOwner* owner);
  void QueueRecalc(CMVProperty* cell, CMVSIOwner* owner);
  bool AddPending(CMVSIOwner* owner);
  void InvalidateDependents(CMVProperty* cell);
  void DeferFormula(CMVSIOwner* owner, CMVProperty* cell, std::u16string text);
  // Queues every formula cell that reads another cell (inside a transaction).
  void QueueAllDependents();
  // Outside a transaction: frees the queue's tables, which keep their room
  // from one edit to the next. After a pass over every cell that room is as
  // large as the graph (about 340 bytes an object of a drawing of boxes
  // and connectors), kept for edits that seldom need a tenth of it.
  void ReleaseQueueRoom();
  // Outside a transaction: frees the list of the owners the last one
  // changed, kept for the views to ask for. A file read into a new document
  // lists every object it made (about 40 bytes an object), which no view
  // asks for: a new document is painted whole.
  void ReleasePendingRoom();

  void Begin();
  // Recalculates, applies and announces the changes, closes a transaction.
  // Returns false when called while already ending (nothing happens).
  bool End();
  void RecalcNow(bool notifyViews, bool keepInvalid);

  // Named styles: `cells` are the style's cells of the groups concerned.
  void RenameStyleReferences(const std::vector<CMVProperty*>& cells, const std::u16string& oldName,
                             const std::u16string& newName);
  void DropStyleDependents(const std::vector<CMVProperty*>& cells, CMVUndoManager* undo);

  std::int16_t GetDepth() const { return m_depth; }
  bool IsEnding() const { return m_ending; }
  bool HasPending() const { return m_pending.size() > m_pendingDead; }
  const std::vector<CMVSIOwner*>& GetPending() const;
  // The queued cells in queue order.
  std::vector<Entry> GetQueue() const;
  // The same without a copy, for a look that changes nothing: the entry of
  // a dequeued cell has a null cell (its owner may stay). Valid until the
  // queue next changes.
  std::span<const Entry> QueueSlots() const {
    UnpackQueue();
    return m_queue;
  }
  bool IsQueued(const CMVProperty* cell) const { return QueuePosition(cell) >= 0; }
  // Whether the cell has a node: it reads or is read by a cell, or a cell
  // that stood at its address did and is still linked.
  bool HasNode(const CMVProperty* cell) const { return NodeOf(cell) != kNone; }
  // Whether unlinking the cell changes its node: it reads cells, or no cell
  // reads it and it goes. A node only read keeps all it has.
  bool HasNodeToUnlink(const CMVProperty* cell) const {
    const Id node = NodeOf(cell);
    return node != kNone && (m_nodes[node].firstSource != kNone || m_nodes[node].firstDependent == kNone);
  }
  // Dependents of a source in address order (empty when it is none).
  std::vector<Entry> GetDependents(const CMVProperty* source) const;
  std::size_t GetSourceCount() const { return m_sourceCount; }
  // Sweeps and evaluations of the last recalculation pass.
  int GetLastSweepCount() const { return m_lastSweeps; }
  std::size_t GetLastEvaluationCount() const { return m_lastEvaluations; }

 private:
  // Nodes and links are numbered, not pointed at: 32-bit numbers halve the
  // chains, and the tables hold no heap block per node or per list.
  using Id = std::uint32_t;
  static constexpr Id kNone = ~Id{0};
  // Marks on a link's nextSource, below which nodes and links are numbered.
  static constexpr Id kForeign = Id{1} << 31;  // reads for another owner than its node's
  static constexpr Id kLast = Id{1} << 30;     // the reader's last link: the rest is its node
  static constexpr Id kNumber = kLast - 1;
  // A cell the graph knows: read by formulas (a source), reading others (a
  // reader), or both; one node per cell however many links it has, chained
  // to the nodes of the owner it was first entered for. Its links are two
  // chains through the link table. The owner is a number and its chain
  // singly linked: 24 bytes a node where a pointer and a link back took 32
  // (2.8 million nodes at 100,000 boxes), and an owner's chain is as short
  // as its cells in the graph, the walk that unchains a node with it.
  // An owner's number names it in m_owners.
  struct Node {
    CMVProperty* cell;  // null while the node is free
    Id owner;           // the number of its owner in m_owners
    Id firstDependent;  // links where the cell is read
    Id firstSource;     // links where the cell reads
    Id nextOfOwner;
  };
  // An owner with nodes, under its number: the owner and the first node
  // of its chain (a null owner while the number is free).
  struct OwnerChain {
    CMVSIOwner* owner;
    Id first;
  };
  static_assert(sizeof(Node) == 24, "nodes are the graph's largest table");
  // One cell reading another, in the source's chain of dependents and the
  // dependent's chain of sources. The chain of dependents is doubly linked,
  // so that dropping a link costs the same however many readers a source
  // has; a formula reads few cells, and its chain is singly linked. The
  // last link of that chain holds the reader's node in place of a next
  // link: a link finds its reader at the end of a chain as short as the
  // formula's references, sixteen bytes a link where a field for the
  // reader took twenty (3.7 million links at 100,000 boxes).
  struct Edge {
    Id source;
    Id nextDependent;
    Id previousDependent;
    Id nextSource;  // the next link, or kLast and the reader's node; with kForeign
  };
  // A dependent as a walk copies it, with the node it had then: the node
  // spares the lookup of the cell while it still holds that cell.
  struct Step {
    Entry entry;
    Id node;
  };
  // Scratch of a depth-first walk (WalkDependents): the copied lists and,
  // per level, where its list starts and its next entry.
  struct Walk {
    std::vector<Step> entries;
    std::vector<std::pair<std::size_t, std::size_t>> frames;
  };
  struct Deferred {
    CMVSIOwner* owner;
    CMVProperty* cell;
    std::u16string text;
  };

  // A table of numbers that name nothing yet.
  template <std::size_t kCount>
  static constexpr std::array<Id, kCount> NoIds() {
    std::array<Id, kCount> none{};
    none.fill(kNone);
    return none;
  }

  Id NodeOf(const CMVProperty* cell) const;
  // The node of a cell that formulas read, kNone for any other.
  Id SourceOf(const CMVProperty* cell) const;
  // SourceOf for the cell that `node` held when a walk copied it.
  Id SourceAt(Id node, const CMVProperty* cell) const;
  // The cell's node, made for `owner` when absent. In line: a formula's
  // cells and those it reads are mostly among the recent nodes.
  Id MakeNode(CMVProperty* cell, CMVSIOwner* owner) {
    Id& recent = RecentNode(cell);
    if (recent != kNone && m_nodes[recent].cell == cell) return recent;
    recent = FindOrMakeNode(cell, owner);
    return recent;
  }
  // MakeNode past the recent nodes: a lookup in the index.
  [[gnu::noinline]] Id FindOrMakeNode(CMVProperty* cell, CMVSIOwner* owner);
  // The entry of m_recentNodes for the cell; cells a few bytes apart, one
  // object's, take different entries.
  Id& RecentNode(const CMVProperty* cell) {
    return m_recentNodes[(reinterpret_cast<std::uintptr_t>(cell) >> 3) % kRecentNodes];
  }
  CMVSIOwner* OwnerAt(Id node) const { return m_owners[m_nodes[node].owner].owner; }
  // The first node of the owner's chain, kNone when it has none.
  Id FirstOfOwner(const CMVSIOwner* owner) const;
  // Frees a node left without links (a null cell is a node already freed).
  void ReleaseIfIdle(Id node);
  // Chains the new node `node` to `owner` and gives it the owner's number.
  void ChainToOwner(Id node, CMVSIOwner* owner);
  // ChainToOwner past the node chained last: the owner's number looked up
  // or given. Out of line, for the common case's registers.
  [[gnu::noinline]] void ChainFirstOfOwner(Id node, CMVSIOwner* owner);
  void UnchainFromOwner(Id node);
  // Enters the link from the source to the node `to` of a formula cell that
  // reads for `dependentOwner` (`foreign` when that is not the node's owner);
  // false when the source already had this dependent. `onlyEarlier` when the
  // reader read nothing before `earlier`, the entries linked before this
  // one in the same call.
  bool Link(CMVProperty* source, CMVSIOwner* sourceOwner, Id to, bool foreign, CMVSIOwner* dependentOwner,
            bool onlyEarlier, std::span<const Entry> earlier);
  // Files the owner a link marked kForeign reads for; out of line, as it is rare.
  [[gnu::noinline]] void NoteForeign(Id link, CMVSIOwner* dependentOwner);
  // The link a nextSource field names, kNone past the reader's last.
  static Id NextOf(Id nextSource) { return (nextSource & kLast) != 0 ? kNone : nextSource & kNumber; }
  Id NextSource(Id link) const { return NextOf(m_links[link].nextSource); }
  Id DependentOf(Id link) const {
    Id next = m_links[link].nextSource;
    while ((next & kLast) == 0) next = m_links[next & kNumber].nextSource;
    return next & kNumber;
  }
  bool IsForeign(Id link) const { return (m_links[link].nextSource & kForeign) != 0; }
  // The owner the dependent, whose node is `dependent`, reads for through this link.
  CMVSIOwner* OwnerOf(Id link, Id dependent) const {
    return IsForeign(link) ? m_foreignOwners.at(link) : OwnerAt(dependent);
  }
  // Drops one link at both ends; the nodes stay, idle or not.
  void RemoveLink(Id link);
  // The node's dependents in address order: walks visit them in the same
  // order whatever the order of registration and removal.
  std::vector<Entry> SortedDependents(Id node) const;
  void AppendDependents(Id node, std::vector<Entry>& list) const;
  // Drops the node's links as a source, and with `clearFlag` the cell's
  // source flag; the node goes unless the cell still reads.
  void EraseSource(Id node, bool clearFlag, bool removeFromQueue);
  bool Enqueue(CMVProperty* cell, CMVSIOwner* owner);
  template <class Visit>
  void WalkDependents(Id root, Visit visit);
  void Propagate(CMVProperty* cell);
  // Whether a change walk found or put the cell of `node` in the queue
  // since the last removal from it; `cell` is the cell the walk copied with
  // the node, which may hold another since.
  bool IsMarkedQueued(Id node, const CMVProperty* cell) const {
    const Id word = node / 64;
    return m_queuedMarksAt == m_queueRemovals && word < m_queuedMarks.size() &&
           (m_queuedMarks[word] >> (node % 64) & 1) != 0 && m_nodes[node].cell == cell;
  }
  // Marks the node's cell as queued. In line: a walk marks every reader it
  // queues.
  void MarkQueued(Id node) {
    const Id word = node / 64;
    if (m_queuedMarksAt != m_queueRemovals || word >= m_queuedMarks.size()) return RenewQueuedMarks(node);
    std::uint64_t& bits = m_queuedMarks[word];
    if (bits == 0) m_markedWords.push_back(word);
    bits |= std::uint64_t{1} << (node % 64);
  }
  // MarkQueued once the marks are of an earlier count of removals (they
  // are cleared) or have no room for the node.
  [[gnu::noinline]] void RenewQueuedMarks(Id node);
  // Queues a dependent a walk meets and notes its change: whether it was
  // queued now, and the node to walk on from (kNone for none).
  std::pair<bool, Id> QueueDependent(const Entry& dependent, Id node);
  std::ptrdiff_t QueuePosition(const CMVProperty* cell) const;
  // The queue of a pass over every cell as numbers while the owners apply
  // its changes (they make the connectors' routes, tens of megabytes at
  // 100,000 boxes): the queue's tables, as large, are freed for them, and
  // made again as they were at the first look into the queue.
  void PackQueue();
  // In line: every queue operation asks, and the queue is seldom packed.
  void UnpackQueue() const {
    if (m_queuePacked) RestorePackedQueue();
  }
  void RestorePackedQueue() const;
  // Enters every queued cell in the queue's index, made afresh.
  void IndexQueue() const;
  void Dequeue(CMVProperty* cell);
  void CompactQueue();
  // Adds `position`, just queued, to the owner's chain.
  void LinkQueuedOwner(const CMVSIOwner* owner, Id position);
  // Chains every position of the queue to its owner, once a removal needs
  // the chains: most edits remove no owner, and queuing links none then.
  void ChainQueuedOwners();
  void CompactPending() const;
  void RemovePending(CMVSIOwner* owner);
  // Takes a copy: removing the formulas changes the lists.
  void DropDependentFormulas(const std::vector<Entry>& dependents, CMVUndoManager* undo);
  // The owner's cells that formulas read, in address order.
  std::vector<CMVProperty*> OwnSources(const CMVSIOwner* owner) const;
  void Recalculate();
  void RunDeferred();
  CMVUndoManager* RecordingUndo() const { return m_host ? m_host->GetRecordingUndo() : nullptr; }
  void ClearRouting() {
    if (m_host) m_host->ClearRoutingList();
  }

  IMVGraphHost* m_host;  // not owned; null for a graph without a document
  bool m_restart = false;
  std::int16_t m_depth = 0;
  bool m_ending = false;
  // Counts the times cells left the queue: the marks of queued nodes hold
  // only while none have.
  std::uint32_t m_queueRemovals = 0;
  mv::ChunkedTable<Node> m_nodes;
  mv::ChunkedTable<Edge> m_links;
  // The node of each cell, found through the cell the node holds.
  struct CellOfNode {
    const CMVDependencyGraph* graph;
    const CMVProperty* operator()(Id node) const { return graph->m_nodes[node].cell; }
  };
  // Grows at 3/4: every node is entered through it, and with linear probing
  // an insertion into a table 7/8 full probed some thirty slots. Four bytes
  // a slot, two bits of the hash beside the node's number (numbered below
  // kLast): at 100,000 boxes the table held 4 million slots, and a probe
  // reads a quarter of the nodes it passes, mostly nodes made just before.
  mv::KeyedIdIndex<const CMVProperty*, 6, 2> m_nodeOf;
  // The nodes MakeNode gave last, by the cell's address: a cell a formula
  // reads is mostly read by several formulas entered one after another (a
  // box's width by its local pin, its text frame and its geometry), and each
  // looked it up in the index again. An entry counts only while its node
  // holds that cell: a cell has one live node, and a freed node holds none.
  static constexpr std::size_t kRecentNodes = 512;
  std::array<Id, kRecentNodes> m_recentNodes = NoIds<kRecentNodes>();
  mv::ChunkedTable<OwnerChain> m_owners;  // by number
  // The number of each owner with nodes, found through the owner its chain
  // holds: four bytes a slot where a map of owners to chains took sixteen,
  // at some 300,000 owners of a drawing of 100,000 boxes.
  struct OwnerOfNumber {
    const CMVDependencyGraph* graph;
    const CMVSIOwner* operator()(Id number) const { return graph->m_owners[number].owner; }
  };
  mv::KeyedIdIndex<const CMVSIOwner*, 6, 2> m_ownerNumbers;
  Id m_lastChained = kNone;  // the node ChainToOwner chained last
  const CMVSIOwner* m_lastOwner = nullptr;  // its owner, without a lookup of its number
  // The numbers ChainFirstOfOwner gave last, by the owner's address: a
  // formula's cell and the cells it reads are mostly of two or three
  // owners (a text and its shape, a connector and its ends), entered in
  // turn, and each turn looked the owner up in the index again. An entry
  // counts only while its number names that owner: a freed number names none.
  static constexpr std::size_t kRecentOwners = 64;
  std::array<Id, kRecentOwners> m_recentOwners = NoIds<kRecentOwners>();
  // Nodes of other owners' cells that read for the owner: rare, a cell
  // mostly reads for the owner it belongs to. Entries may be stale.
  mv::PointerMap<const CMVSIOwner*, std::vector<Id>> m_readingFor;
  std::unordered_map<Id, CMVSIOwner*> m_foreignOwners;  // of the links marked kForeign
  std::size_t m_sourceCount = 0;  // nodes with dependents
  // Removed entries of the queue and of the pending list are left as nulls
  // and squeezed out later, so that removing one costs no shift of the rest.
  // The queue's tables are mutable for UnpackQueue: a look into a packed
  // queue makes them again.
  mutable std::vector<Entry> m_queue;
  mutable std::size_t m_queueDead = 0;
  // The position of each queued cell, found through the cell the queue
  // holds there: four bytes a slot, four bits of the hash beside the
  // position, where (cell, position) pairs took sixteen and a pass over
  // every cell queues millions (the table is as large as the queue's
  // entries are many while the pass holds most). Queuing asks for each cell
  // before it is queued: filled to 3/4 at most, those probes stay short.
  struct CellAtPosition {
    const CMVDependencyGraph* graph;
    const CMVProperty* operator()(Id position) const { return graph->m_queue[position].first; }
  };
  mutable mv::KeyedIdIndex<const CMVProperty*, 6, 4> m_queueIndex;
  // The queue positions of each owner as a chain through the queue: the
  // owner's last position, and beside each position the owner's one before
  // it (kNoPosition ends the chain), so that queuing a cell allocates nothing.
  // They are made at the first removal of an owner in an edit.
  // The last position is found through the owner the queue holds there (a
  // dequeued entry keeps it): eight bytes a slot, as in the queue's index.
  static constexpr Id kNoPosition = kNone;
  struct OwnerAtPosition {
    const CMVDependencyGraph* graph;
    const CMVSIOwner* operator()(Id position) const { return graph->m_queue[position].second; }
  };
  mv::KeyedIdIndex<const CMVSIOwner*, 6> m_queuedBy;
  std::vector<Id> m_queueOwnerLink;
  bool m_ownersChained = false;  // the chains cover the queue and follow it
  bool m_passQueued = false;  // QueueAllDependents ran in this transaction
  // The packed queue's cells and owners; the owners' chains are made again
  // at the next removal of an owner, as in an edit that removed none yet.
  mutable mv::PackedNumbers m_packedCells;
  mutable mv::PackedNumbers m_packedOwners;
  mutable bool m_queuePacked = false;
  mutable std::vector<CMVSIOwner*> m_pending;
  mutable std::size_t m_pendingDead = 0;
  // The place of each owner in the list, found through the owner the list
  // holds there; a removed owner leaves the index before its place is nulled.
  // Four bytes a slot: the index is held, at every owner's room, while a
  // file's new document applies its changes, the import's highest moment.
  struct OwnerAtPending {
    const CMVDependencyGraph* graph;
    const CMVSIOwner* operator()(Id index) const { return graph->m_pending[index]; }
  };
  mutable mv::KeyedIdIndex<const CMVSIOwner*, 6, 4> m_pendingIndex;
  std::vector<Deferred> m_deferred;
  // A bit a node, set by change walks for cells they queued or found
  // queued: a connector's cells are read from both shapes it is glued to,
  // and the second shape's walk met them queued by the first's, each time a
  // lookup in the queue's index. The words with bits set are listed, so that
  // clearing costs the marks made, not the graph's size. Freed as the
  // outermost transaction ends: a document kept no room for an edit's walks
  // (a file's open walks a few cells), and an edit that walks many makes
  // its marks again at an eighth of a byte a node.
  std::vector<std::uint64_t> m_queuedMarks;
  std::vector<Id> m_markedWords;
  std::uint32_t m_queuedMarksAt = 0;  // the count of removals the marks hold for
  std::vector<Walk> m_spareWalks;  // walk scratch, its lists at the size they grew to, kept for the next walks
  int m_lastSweeps = 0;
  std::size_t m_lastEvaluations = 0;
};
