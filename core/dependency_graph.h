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

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/util/pointer_map.h"
#include "core/util/small_vector.h"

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
  // Room for `formulas` formula cells and the cells they read, made at
  // once before a batch of compilations (a file's formulas).
  void Reserve(std::size_t formulas);
  void Unlink(CMVProperty* cell, bool removeFromQueue);
  void RemoveSource(CMVProperty* cell, CMVUndoManager* undo);
  void RemoveOwner(CMVSIOwner* owner, bool dropDependentFormulas, CMVUndoManager* undo);
  void RecompileDependents(CMVSIOwner* owner, CMVUndoManager* undo);
  void UnbindDependents(CMVSIOwner* owner);

  void NoteChange(CMVProperty* cell, CMVSIOwner* owner);
  void QueueRecalc(CMVProperty* cell, CMVSIOwner* owner);
  bool AddPending(CMVSIOwner* owner);
  void InvalidateDependents(CMVProperty* cell);
  void DeferFormula(CMVSIOwner* owner, CMVProperty* cell, std::u16string text);
  // Queues every formula cell that reads another cell (inside a transaction).
  void QueueAllDependents();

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
  bool IsQueued(const CMVProperty* cell) const { return QueuePosition(cell) >= 0; }
  // Dependents of a source in address order (empty when it is none).
  std::vector<Entry> GetDependents(const CMVProperty* source) const;
  std::size_t GetSourceCount() const { return m_sources.size(); }
  // Sweeps and evaluations of the last recalculation pass.
  int GetLastSweepCount() const { return m_lastSweeps; }
  std::size_t GetLastEvaluationCount() const { return m_lastEvaluations; }

 private:
  struct SourceNode {
    CMVProperty* cell;
    CMVSIOwner* owner;
    // No cell twice; order of registration but for removals. Most cells are
    // read by one formula.
    mv::SmallVector<Entry, 2> dependents;
    // Dependent -> its index in `dependents`, made once the list is long so
    // that a source read by many formulas loses one of them in constant time;
    // few lists grow so long, and a large drawing has hundreds of thousands
    // of nodes.
    std::unique_ptr<mv::PointerMap<const CMVProperty*, std::size_t>> positions;
  };
  struct Reader {
    mv::SmallVector<SourceNode*, 2> sources;  // the nodes whose lists hold the cell
  };
  struct OwnerCells {
    mv::PointerSet<CMVProperty*> sources;  // its cells with a node
    // Cells registered as reading for this owner: the links themselves are
    // in the sources' lists, which the readers' entries lead to.
    mv::PointerSet<CMVProperty*> dependents;
  };
  // Scratch of a depth-first walk (WalkDependents): the copied lists and,
  // per level, where its list starts and its next entry.
  struct Walk {
    std::vector<Entry> entries;
    std::vector<std::pair<std::size_t, std::size_t>> frames;
  };
  struct Deferred {
    CMVSIOwner* owner;
    CMVProperty* cell;
    std::u16string text;
  };

  SourceNode* FindNode(const CMVProperty* cell) const;
  SourceNode* NewNode(CMVProperty* cell, CMVSIOwner* owner);
  // Enters the link at the source's end; the node whose list took it, or
  // null when the source already had this dependent.
  SourceNode* Link(CMVProperty* source, CMVSIOwner* sourceOwner, CMVProperty* dependent, CMVSIOwner* dependentOwner);
  // A copy of the node's dependents in address order: walks visit them in
  // the same order whatever the order of registration and removal.
  static std::vector<Entry> SortedDependents(const SourceNode& node);
  static std::size_t PositionOf(const SourceNode& node, const CMVProperty* dependent);
  // Drops the link at `index` of the node's list, at both ends.
  void RemoveDependentAt(SourceNode& node, std::size_t index);
  void EraseNode(SourceNode* node, bool clearFlag, bool removeFromQueue);
  void ForgetOwnerSource(CMVSIOwner* owner, CMVProperty* cell);
  bool Enqueue(CMVProperty* cell, CMVSIOwner* owner);
  template <class Visit>
  void WalkDependents(const SourceNode& root, Visit visit);
  void Propagate(CMVProperty* cell);
  std::ptrdiff_t QueuePosition(const CMVProperty* cell) const;
  void Dequeue(CMVProperty* cell);
  void CompactQueue();
  // Adds `position`, just queued, to the owner's chain.
  void LinkQueuedOwner(const CMVSIOwner* owner, std::size_t position);
  void CompactPending() const;
  void RemovePending(CMVSIOwner* owner);
  // Takes a copy: removing the formulas changes the lists.
  void DropDependentFormulas(const std::vector<Entry>& dependents, CMVUndoManager* undo);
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
  // The maps hold no node per entry; the source nodes themselves, which the
  // readers point at, live in a pool whose freed nodes are used again.
  mv::PointerMap<const CMVProperty*, SourceNode*> m_sources;
  std::deque<SourceNode> m_nodePool;
  std::vector<SourceNode*> m_freeNodes;
  mv::PointerMap<const CMVProperty*, Reader> m_readers;  // dependent cell -> the sources it reads
  mv::PointerMap<const CMVSIOwner*, OwnerCells> m_owners;
  // Removed entries of the queue and of the pending list are left as nulls
  // and squeezed out later, so that removing one costs no shift of the rest.
  std::vector<Entry> m_queue;
  std::size_t m_queueDead = 0;
  mv::PointerMap<const CMVProperty*, std::size_t> m_queueIndex;
  // The queue positions of each owner as a chain through the queue: the
  // owner's last position, and beside each position the owner's one before
  // it (kNoPosition ends the chain), so that queuing a cell allocates nothing.
  static constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);
  mv::PointerMap<const CMVSIOwner*, std::size_t> m_queuedBy;
  std::vector<std::size_t> m_queueOwnerLink;
  mutable std::vector<CMVSIOwner*> m_pending;
  mutable std::size_t m_pendingDead = 0;
  mutable mv::PointerMap<const CMVSIOwner*, std::size_t> m_pendingIndex;
  std::vector<Deferred> m_deferred;
  std::vector<Walk> m_spareWalks;  // emptied walk scratch, kept for the next walks
  int m_lastSweeps = 0;
  std::size_t m_lastEvaluations = 0;
};
