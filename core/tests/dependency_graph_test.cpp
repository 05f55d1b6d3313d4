// The dependency graph's links seen from both ends: unlinking a reader,
// removing an owner and dropping queued cells leave no link, flag or queue
// entry behind, whatever the order of registration.
#include "core/dependency_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/mv_property.h"
#include "core/property_cells.h"
#include "core/si_owner.h"

namespace {

class Owner final : public CMVSIOwner {
 public:
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  CMVDoubleProp cells[3];
};

struct Graph : ::testing::Test {
  Graph() {
    for (int k = 0; k < 3; ++k) b.cells[k].EnsureLinkState();
  }
  CMVDependencyGraph graph;
  Owner a, b;
};

TEST_F(Graph, UnlinkingTheLastReaderDropsTheSource) {
  // b0 and b1 read a0; b2 reads a0 and a1.
  for (int k = 0; k < 3; ++k) graph.Register(&a.cells[0], &a, &b.cells[k], &b);
  graph.Register(&a.cells[1], &a, &b.cells[2], &b);
  graph.Register(&a.cells[1], &a, &b.cells[2], &b);  // twice is once
  EXPECT_EQ(graph.GetSourceCount(), 2u);
  EXPECT_EQ(graph.GetDependents(&a.cells[1]).size(), 1u);

  graph.Unlink(&b.cells[2], false);
  EXPECT_FALSE(a.cells[1].IsSource());
  EXPECT_EQ(graph.GetSourceCount(), 1u);
  const auto left = graph.GetDependents(&a.cells[0]);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(std::less<const CMVProperty*>()(left[0].first, left[1].first)) << "address order";

  graph.Unlink(&b.cells[0], false);
  graph.Unlink(&b.cells[1], false);
  EXPECT_EQ(graph.GetSourceCount(), 0u);
  EXPECT_FALSE(a.cells[0].IsSource());
  graph.Unlink(&b.cells[1], false);  // no longer linked: nothing happens
}

TEST_F(Graph, ManyReadersOfOneSourceLeaveInAnyOrder) {
  // Past the length at which a source indexes its readers.
  std::vector<std::unique_ptr<Owner>> readers;
  for (int i = 0; i < 100; ++i) {
    readers.push_back(std::make_unique<Owner>());
    readers.back()->cells[0].EnsureLinkState();
    graph.Register(&a.cells[0], &a, &readers.back()->cells[0], readers.back().get());
  }
  for (int i = 0; i < 100; i += 2) graph.Unlink(&readers[static_cast<std::size_t>(i)]->cells[0], false);
  EXPECT_EQ(graph.GetDependents(&a.cells[0]).size(), 50u);
  for (int i = 99; i > 0; i -= 2) graph.RemoveOwner(readers[static_cast<std::size_t>(i)].get(), false, nullptr);
  EXPECT_EQ(graph.GetSourceCount(), 0u);
  EXPECT_FALSE(a.cells[0].IsSource());
}

TEST_F(Graph, RemovingAnOwnerTakesItsLinksAndQueuedCells) {
  graph.Register(&a.cells[0], &a, &b.cells[0], &b);
  graph.Register(&b.cells[0], &b, &b.cells[1], &b);
  graph.Register(&a.cells[1], &a, &a.cells[2], &a);
  a.cells[2].EnsureLinkState();
  graph.Begin();
  graph.QueueRecalc(&a.cells[0], &a);
  ASSERT_TRUE(graph.IsQueued(&b.cells[0]));
  ASSERT_TRUE(graph.IsQueued(&b.cells[1]));
  ASSERT_EQ(graph.GetPending().size(), 2u);

  graph.RemoveOwner(&b, false, nullptr);
  // a0 had only b's reader; a1 keeps its own.
  EXPECT_FALSE(a.cells[0].IsSource());
  EXPECT_TRUE(a.cells[1].IsSource());
  EXPECT_EQ(graph.GetSourceCount(), 1u);
  EXPECT_FALSE(graph.IsQueued(&b.cells[0]));
  EXPECT_TRUE(graph.GetQueue().empty());
  ASSERT_EQ(graph.GetPending().size(), 1u);
  EXPECT_EQ(graph.GetPending()[0], &a);
  EXPECT_TRUE(graph.End());
}

TEST_F(Graph, PendingRoomIsFreedBetweenTransactionsOnly) {
  graph.Begin();
  EXPECT_TRUE(graph.AddPending(&a));
  EXPECT_TRUE(graph.AddPending(&b));
  graph.ReleasePendingRoom();  // inside a transaction: the list stays
  ASSERT_EQ(graph.GetPending().size(), 2u);
  EXPECT_TRUE(graph.End());
  EXPECT_EQ(graph.GetPending().size(), 2u) << "kept for the views";
  graph.ReleasePendingRoom();
  EXPECT_FALSE(graph.HasPending());
  // The next transaction lists its owners afresh, each once.
  graph.Begin();
  EXPECT_TRUE(graph.AddPending(&b));
  EXPECT_TRUE(graph.AddPending(&a));
  EXPECT_FALSE(graph.AddPending(&b));
  const std::vector<CMVSIOwner*> expected{&b, &a};
  EXPECT_EQ(graph.GetPending(), expected);
  EXPECT_TRUE(graph.End());
}

TEST_F(Graph, RemovingAnOwnerDequeuesItsCellsWhateverWasDroppedBefore) {
  // b0, b1 and b2 read a0 and are queued for b; one of them is dropped
  // before b goes: the last queued, the first or one between.
  for (int dropped = 0; dropped < 3; ++dropped) {
    SCOPED_TRACE(dropped);
    CMVDependencyGraph g;
    for (int k = 0; k < 3; ++k) g.Register(&a.cells[0], &a, &b.cells[k], &b);
    g.Begin();
    g.QueueRecalc(&a.cells[0], &a);
    const auto queued = g.GetQueue();
    ASSERT_EQ(queued.size(), 3u);
    g.Unlink(queued[2 - dropped].first, true);
    EXPECT_EQ(g.GetQueue().size(), 2u);
    g.RemoveOwner(&b, false, nullptr);
    EXPECT_TRUE(g.GetQueue().empty());
    EXPECT_EQ(std::count(g.GetPending().begin(), g.GetPending().end(), &b), 0);
    EXPECT_TRUE(g.End());
  }
}

// An owner that runs `onApply` once when it applies its changes.
class ApplyingOwner final : public CMVSIOwner {
 public:
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  bool ApplyChanges() override {
    if (onApply) std::exchange(onApply, nullptr)();
    return true;
  }
  std::function<void()> onApply;
  CMVDoubleProp cells[3];
};

// After a pass over every cell the owners apply their changes, and what
// they do to the queue meets it as the pass left it: cells the pass queued
// are found and not queued again, and dropping cells or owners or queuing
// new ones changes the queue as in any transaction.
TEST(GraphPass, OwnersApplyingChangesMeetTheQueueThePassLeft) {
  using Queue = std::vector<CMVDependencyGraph::Entry>;
  struct Case {
    const char* name;
    // What b's ApplyChanges does, and the queue it leaves from the pass's `q`.
    std::function<void(CMVDependencyGraph&, ApplyingOwner& a, ApplyingOwner& c, ApplyingOwner& d)> act;
    std::function<Queue(const Queue& q, ApplyingOwner& c, ApplyingOwner& d)> expect;
  };
  const Case cases[] = {
      {"a change to the cells the pass read",
       [](CMVDependencyGraph& g, ApplyingOwner& a, ApplyingOwner&, ApplyingOwner&) { g.QueueRecalc(&a.cells[0], &a); },
       [](const Queue& q, ApplyingOwner&, ApplyingOwner&) { return q; }},
      {"a queued cell dropped",
       [](CMVDependencyGraph& g, ApplyingOwner&, ApplyingOwner& c, ApplyingOwner&) { g.Unlink(&c.cells[0], true); },
       [](const Queue& q, ApplyingOwner& c, ApplyingOwner&) {
         Queue left;
         for (const auto& e : q)
           if (e.first != &c.cells[0]) left.push_back(e);
         return left;
       }},
      {"an owner removed",
       [](CMVDependencyGraph& g, ApplyingOwner&, ApplyingOwner& c, ApplyingOwner&) { g.RemoveOwner(&c, false, nullptr); },
       [](const Queue& q, ApplyingOwner& c, ApplyingOwner&) {
         Queue left;
         for (const auto& e : q)
           if (e.second != &c) left.push_back(e);
         return left;
       }},
      {"a new cell queued",
       [](CMVDependencyGraph& g, ApplyingOwner&, ApplyingOwner&, ApplyingOwner& d) { g.QueueRecalc(&d.cells[0], &d); },
       [](const Queue& q, ApplyingOwner&, ApplyingOwner& d) {
         Queue more = q;
         more.emplace_back(&d.cells[0], &d);
         return more;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ApplyingOwner a, b, other, d;
    for (ApplyingOwner* o : {&b, &other, &d})
      for (CMVDoubleProp& cell : o->cells) cell.EnsureLinkState();
    CMVDependencyGraph g;
    // b's cells and other's first two read a0; other's last reads b0.
    for (int k = 0; k < 3; ++k) g.Register(&a.cells[0], &a, &b.cells[k], &b);
    g.Register(&a.cells[0], &a, &other.cells[0], &other);
    g.Register(&a.cells[0], &a, &other.cells[1], &other);
    g.Register(&b.cells[0], &b, &other.cells[2], &other);
    g.Begin();
    g.QueueAllDependents();
    const Queue passed = g.GetQueue();
    ASSERT_EQ(passed.size(), 6u);
    bool applied = false;
    b.onApply = [&] {
      applied = true;
      // A queued cell found again is left as it is.
      b.cells[1].SetValid();
      c.act(g, a, other, d);
      EXPECT_TRUE(b.cells[1].IsValid());
      const Queue expected = c.expect(passed, other, d);
      EXPECT_EQ(g.GetQueue(), expected);
      for (const auto& e : expected) EXPECT_TRUE(g.IsQueued(e.first));
    };
    EXPECT_TRUE(g.End());
    EXPECT_TRUE(applied);
    EXPECT_EQ(g.GetQueue(), c.expect(passed, other, d)) << "kept for the next transaction";
    g.ReleaseQueueRoom();
    EXPECT_TRUE(g.GetQueue().empty());
  }
}

TEST_F(Graph, QueueRoomIsFreedBetweenTransactionsOnly) {
  graph.Register(&a.cells[0], &a, &b.cells[0], &b);
  graph.Register(&a.cells[0], &a, &b.cells[1], &b);
  graph.Begin();
  graph.QueueAllDependents();
  graph.ReleaseQueueRoom();  // inside a transaction: the queue stays
  EXPECT_TRUE(graph.IsQueued(&b.cells[0]));
  EXPECT_EQ(graph.GetQueue().size(), 2u);
  EXPECT_TRUE(graph.End());
  EXPECT_EQ(graph.GetQueue().size(), 2u) << "kept for the next transaction";
  graph.ReleaseQueueRoom();
  EXPECT_TRUE(graph.GetQueue().empty());
  EXPECT_FALSE(graph.IsQueued(&b.cells[0]));
  // The next transaction queues, finds and drops cells in fresh tables.
  graph.Begin();
  graph.QueueRecalc(&a.cells[0], &a);
  EXPECT_TRUE(graph.IsQueued(&b.cells[1]));
  graph.Unlink(&b.cells[0], true);
  const auto queue = graph.GetQueue();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].first, &b.cells[1]);
  EXPECT_TRUE(graph.End());
}

TEST_F(Graph, UnlinkedCellsLeaveTheQueueWithoutDisturbingTheRest) {
  std::vector<std::unique_ptr<Owner>> owners;
  graph.Begin();
  for (int i = 0; i < 300; ++i) {
    owners.push_back(std::make_unique<Owner>());
    owners.back()->cells[1].EnsureLinkState();
    graph.Register(&owners.back()->cells[0], owners.back().get(), &owners.back()->cells[1], owners.back().get());
    graph.QueueRecalc(&owners.back()->cells[1], owners.back().get());
  }
  // Enough removals to squeeze the queue more than once.
  for (int i = 0; i < 300; ++i)
    if (i % 3 != 0) graph.Unlink(&owners[static_cast<std::size_t>(i)]->cells[1], true);
  const auto queue = graph.GetQueue();
  ASSERT_EQ(queue.size(), 100u);
  for (std::size_t i = 0; i < queue.size(); ++i) {
    EXPECT_EQ(queue[i].first, &owners[3 * i]->cells[1]) << "queue order kept";
    EXPECT_TRUE(graph.IsQueued(queue[i].first));
  }
  for (int i = 0; i < 300; ++i) {
    if (i % 3 != 0) {
      EXPECT_FALSE(graph.IsQueued(&owners[static_cast<std::size_t>(i)]->cells[1])) << i;
    }
  }
  // The queue read in place holds the same entries in the same order; the
  // dropped ones not yet squeezed out have no cell.
  std::vector<CMVDependencyGraph::Entry> live;
  for (const CMVDependencyGraph::Entry& e : graph.QueueSlots())
    if (e.first != nullptr) live.push_back(e);
  EXPECT_EQ(live, queue);
  // A dropped cell queued again goes to the end, once, and is found there
  // after the queue is squeezed once more.
  graph.Register(&owners[1]->cells[0], owners[1].get(), &owners[1]->cells[1], owners[1].get());
  graph.QueueRecalc(&owners[1]->cells[1], owners[1].get());
  graph.QueueRecalc(&owners[1]->cells[1], owners[1].get());
  ASSERT_EQ(graph.GetQueue().size(), 101u);
  EXPECT_EQ(graph.GetQueue().back().first, &owners[1]->cells[1]);
  for (int i = 0; i < 300; i += 3) {
    if (i != 3) graph.Unlink(&owners[static_cast<std::size_t>(i)]->cells[1], true);
  }
  ASSERT_EQ(graph.GetQueue().size(), 2u);
  EXPECT_TRUE(graph.IsQueued(&owners[1]->cells[1]));
  EXPECT_FALSE(graph.IsQueued(&owners[0]->cells[1]));
  EXPECT_TRUE(graph.IsQueued(&owners[3]->cells[1]));
  graph.Unlink(&owners[1]->cells[1], true);
  for (int i = 0; i < 300; i += 3) graph.RemoveOwner(owners[static_cast<std::size_t>(i)].get(), false, nullptr);
  EXPECT_TRUE(graph.GetQueue().empty());
  EXPECT_EQ(graph.GetPending().size(), 200u) << "the owners only unlinked stay pending";
  EXPECT_EQ(graph.GetSourceCount(), 0u);
  EXPECT_TRUE(graph.End());
}

// Removing an owner takes every cell it has queued in the edit, those queued
// before the edit's first removal of an owner and those queued after it; the
// next edit starts afresh.
TEST_F(Graph, RemovingAnOwnerTakesItsCellsQueuedBeforeAndAfterAnEarlierRemoval) {
  Owner c, d;
  for (Owner* o : {&c, &d})
    for (CMVDoubleProp& cell : o->cells) cell.EnsureLinkState();
  for (int edit = 0; edit < 2; ++edit) {
    for (int k = 0; k < 3; ++k)
      for (Owner* o : {&b, &c, &d}) graph.Register(&a.cells[0], &a, &o->cells[k], o);
    graph.Begin();
    graph.QueueRecalc(&b.cells[0], &b);
    graph.QueueRecalc(&c.cells[0], &c);
    graph.QueueRecalc(&d.cells[0], &d);
    graph.RemoveOwner(&d, false, nullptr);
    graph.QueueRecalc(&b.cells[1], &b);
    graph.QueueRecalc(&c.cells[1], &c);
    graph.QueueRecalc(&b.cells[2], &b);
    graph.RemoveOwner(&b, false, nullptr);
    const std::vector<CMVDependencyGraph::Entry> left = {{&c.cells[0], &c}, {&c.cells[1], &c}};
    EXPECT_EQ(graph.GetQueue(), left) << "edit " << edit;
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(graph.IsQueued(&b.cells[k]) || graph.IsQueued(&d.cells[k])) << k;
    const std::vector<CMVSIOwner*> pending = {&c};
    EXPECT_EQ(graph.GetPending(), pending) << "edit " << edit;
    EXPECT_TRUE(graph.End());
    graph.RemoveOwner(&c, false, nullptr);
  }
}

// A formula reading more cells than a reader keeps in place, registered at
// once, leaves every one of them when it goes.
TEST_F(Graph, AFormulaReadingManyCellsLeavesThemAll) {
  Owner c;
  const std::vector<CMVDependencyGraph::Entry> reads = {
      {&a.cells[0], &a}, {&a.cells[1], &a}, {&a.cells[2], &a}, {&c.cells[0], &c}, {&c.cells[1], &c},
      {&a.cells[1], &a}, {&c.cells[2], &c}};
  graph.Register(reads, &b.cells[0], &b);
  EXPECT_EQ(graph.GetSourceCount(), 6u) << "a cell read twice is one link";
  graph.Unlink(&b.cells[0], false);
  EXPECT_EQ(graph.GetSourceCount(), 0u);
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(a.cells[k].IsSource() || c.cells[k].IsSource());

  graph.Register(reads, &b.cells[0], &b);
  graph.Register(reads, &b.cells[1], &b);
  graph.RemoveOwner(&b, false, nullptr);
  EXPECT_EQ(graph.GetSourceCount(), 0u);
  EXPECT_TRUE(graph.GetDependents(&c.cells[2]).empty());
}

// A reader registered at once with a list naming cells twice, whether it
// read nothing before or some of them already, and whether other readers
// read those cells or not, is each one's dependent exactly once, and
// unlinking it leaves each read only by the others.
TEST_F(Graph, AReaderIsEachSourcesDependentOnce) {
  Owner c;
  using Entry = CMVDependencyGraph::Entry;
  const Entry a0{&a.cells[0], &a}, a1{&a.cells[1], &a}, a2{&a.cells[2], &a}, c0{&c.cells[0], &c};
  struct Case {
    const char* what;
    std::vector<Entry> before;  // b0 reads these first, by a call of its own
    std::vector<Entry> reads;
  };
  const Case cases[] = {
      {"fresh, twice in a row", {}, {a0, a0, a1}},
      {"fresh, the first again last", {}, {a0, a1, c0, a2, a0}},
      {"fresh, each twice", {}, {a1, c0, a1, c0}},
      {"read before, some again", {a1}, {a0, a1, a0, c0}},
      {"read before, all again", {a0, c0}, {c0, a0}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    CMVDependencyGraph g;
    // b1 reads every cell already, so that each is a source when b0 comes.
    g.Register(std::vector<Entry>{a0, a1, a2, c0}, &b.cells[1], &b);
    if (!test.before.empty()) g.Register(test.before, &b.cells[0], &b);
    g.Register(test.reads, &b.cells[0], &b);
    std::vector<Entry> read = test.before;
    read.insert(read.end(), test.reads.begin(), test.reads.end());
    for (const Entry& source : {a0, a1, a2, c0}) {
      const bool reads = std::find(read.begin(), read.end(), source) != read.end();
      const auto dependents = g.GetDependents(source.first);
      EXPECT_EQ(std::count(dependents.begin(), dependents.end(), Entry{&b.cells[0], &b}), reads ? 1 : 0);
      EXPECT_EQ(std::count(dependents.begin(), dependents.end(), Entry{&b.cells[1], &b}), 1);
    }
    g.Unlink(&b.cells[0], false);
    for (const Entry& source : {a0, a1, a2, c0}) {
      const std::vector<Entry> only = {{&b.cells[1], &b}};
      EXPECT_EQ(g.GetDependents(source.first), only);
    }
    g.Unlink(&b.cells[1], false);
    EXPECT_EQ(g.GetSourceCount(), 0u);
  }
}

// A cell that loses one of the cells it reads still reads the others for
// its owner, and removing that owner later takes them; a cell registered
// for two owners reads for each until that owner's links are gone.
// A text block names its object's cells as its own: a cell of the object
// its formula read first is filed under it. Handed over when the block
// goes, the cell is the object's, whether or not the object's own formulas
// read it: an owner at the block's address takes none of its readers, and
// removing the object takes them all.
TEST_F(Graph, AHandedOverOwnersCellsGoWithTheHeir) {
  for (const bool heirReads : {false, true}) {
    SCOPED_TRACE(heirReads ? "the object reads the cell too" : "only others read it");
    CMVDependencyGraph g;
    Owner text, object, other;
    text.cells[0].EnsureLinkState();
    object.cells[1].EnsureLinkState();
    other.cells[0].EnsureLinkState();
    g.Register(&object.cells[0], &text, &text.cells[0], &text);
    if (heirReads) g.Register(&object.cells[0], &object, &object.cells[1], &object);
    g.Register(&object.cells[0], &object, &other.cells[0], &other);
    g.Begin();
    g.QueueRecalc(&text.cells[0], &text);
    ASSERT_EQ(std::count(g.GetPending().begin(), g.GetPending().end(), &text), 1);

    g.Unlink(&text.cells[0], true);
    g.HandOverOwner(&text, &object);
    EXPECT_EQ(std::count(g.GetPending().begin(), g.GetPending().end(), &text), 0);
    g.RemoveOwner(&text, false, nullptr);
    EXPECT_EQ(g.GetDependents(&object.cells[0]).size(), heirReads ? 2u : 1u);
    g.RemoveOwner(&object, false, nullptr);
    EXPECT_FALSE(g.HasNode(&object.cells[0]));
    EXPECT_FALSE(g.HasNode(&other.cells[0]));
    EXPECT_EQ(g.GetSourceCount(), 0u);
    EXPECT_TRUE(g.End());
  }
}

TEST_F(Graph, ACellKeepsReadingForItsOwnerUntilItsLastLinkGoes) {
  Owner c;
  graph.Register(&a.cells[0], &a, &b.cells[0], &b);
  graph.Register(&c.cells[0], &c, &b.cells[0], &b);
  graph.RemoveOwner(&c, false, nullptr);  // b0's link to c0 goes with c
  ASSERT_TRUE(a.cells[0].IsSource());
  graph.RemoveOwner(&b, false, nullptr);
  EXPECT_FALSE(a.cells[0].IsSource()) << "b0 still read a0 for b";
  EXPECT_EQ(graph.GetSourceCount(), 0u);

  // b1 reads a1 for b and c1 for c.
  graph.Register(&a.cells[1], &a, &b.cells[1], &b);
  graph.Register(&c.cells[1], &c, &b.cells[1], &c);
  graph.RemoveOwner(&c, false, nullptr);
  const auto left = graph.GetDependents(&a.cells[1]);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].second, &b);
  graph.RemoveOwner(&b, false, nullptr);
  EXPECT_EQ(graph.GetSourceCount(), 0u);
  EXPECT_FALSE(a.cells[1].IsSource());
}

// A formula cell reading cells of several owners, some of them for another
// owner than its own: the cells of one owner leave from the front, the
// middle or the end of what the cell reads, and the cell goes on reading
// the others, each for the owner it read it for.
TEST(GraphReads, ACellKeepsItsOtherReadsWhereverTheRemovedOnesStood) {
  struct Read {
    int owner;  // of the cell read: 0 a, 1 c, 2 d
    int cell;
    int readFor;  // 0 the reader's own owner b, 1 c, 2 d
  };
  struct Case {
    const char* name;
    std::vector<Read> reads;  // in the order of registration
    int removed;              // the owner whose cells and reads go
  };
  const Case cases[] = {
      {"first and last go", {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 1},
      {"the middle goes", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1},
      {"beside a read for another owner", {{0, 0, 0}, {2, 0, 1}, {1, 0, 0}, {0, 1, 1}, {1, 1, 0}}, 1},
      {"the reads for another owner go", {{0, 0, 1}, {0, 1, 0}, {2, 0, 1}, {0, 2, 1}}, 1},
      {"all but a read for another owner go", {{0, 0, 0}, {0, 1, 2}, {0, 2, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVDependencyGraph graph;
    Owner owners[3], b;
    Owner* readFor[3] = {&b, &owners[1], &owners[2]};
    b.cells[0].EnsureLinkState();
    for (const Read& r : c.reads) {
      graph.Register(&owners[r.owner].cells[r.cell], &owners[r.owner], &b.cells[0], readFor[r.readFor]);
    }
    graph.RemoveOwner(&owners[c.removed], false, nullptr);
    std::size_t left = 0;
    for (const Read& r : c.reads) {
      const CMVProperty* cell = &owners[r.owner].cells[r.cell];
      const bool kept = r.owner != c.removed && r.readFor != c.removed;
      const std::vector<CMVDependencyGraph::Entry> expected =
          kept ? std::vector<CMVDependencyGraph::Entry>{{&b.cells[0], readFor[r.readFor]}}
               : std::vector<CMVDependencyGraph::Entry>{};
      EXPECT_EQ(graph.GetDependents(cell), expected) << "owner " << r.owner << " cell " << r.cell;
      left += kept ? 1 : 0;
    }
    EXPECT_EQ(graph.GetSourceCount(), left);
    graph.Unlink(&b.cells[0], false);
    EXPECT_EQ(graph.GetSourceCount(), 0u);
    EXPECT_FALSE(graph.HasNode(&b.cells[0]));
  }
}

// An owner that queues more work when told of a change starts a second walk
// inside the first: both finish, in the order a recursive walk takes.
class Hooked final : public CMVSIOwner {
 public:
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  bool NoteChanged(CMVProperty* cell) override {
    const bool noted = CMVSIOwner::NoteChanged(cell);
    if (cell == &cells[0] && onFirst) onFirst();
    return noted;
  }
  CMVDoubleProp cells[3];
  std::function<void()> onFirst;
};

TEST_F(Graph, AWalkStartedInsideAnotherFinishesBoth) {
  Hooked h;
  Owner c;
  for (auto* owner : {&h.cells[0], &h.cells[1], &h.cells[2], &c.cells[1], &c.cells[2]}) owner->EnsureLinkState();
  graph.Register(&a.cells[0], &a, &h.cells[0], &h);
  graph.Register(&a.cells[0], &a, &h.cells[1], &h);
  graph.Register(&h.cells[0], &h, &h.cells[2], &h);
  graph.Register(&c.cells[0], &c, &c.cells[1], &c);
  graph.Register(&c.cells[0], &c, &c.cells[2], &c);
  h.onFirst = [this, &c] { graph.QueueRecalc(&c.cells[0], &c); };
  graph.Begin();
  graph.QueueRecalc(&a.cells[0], &a);
  std::vector<CMVProperty*> order;
  for (const auto& entry : graph.GetQueue()) order.push_back(entry.first);
  EXPECT_EQ(order, (std::vector<CMVProperty*>{&h.cells[0], &c.cells[1], &c.cells[2], &h.cells[2], &h.cells[1]}));
  EXPECT_TRUE(graph.End());
}

// An owner that counts the notices of its cells, and may act on the first
// notice of one of them.
class CountingOwner final : public CMVSIOwner {
 public:
  CountingOwner() {
    for (CMVDoubleProp& cell : cells) cell.EnsureLinkState();
  }
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  bool NoteChanged(CMVProperty* cell) override {
    const bool noted = CMVSIOwner::NoteChanged(cell);
    const auto at = std::find_if(cells.begin(), cells.end(), [cell](const CMVDoubleProp& c) { return &c == cell; });
    const int notices = ++told[static_cast<std::size_t>(at - cells.begin())];
    if (cell == hooked && notices == 1 && onFirst) onFirst();
    return noted;
  }
  std::array<CMVDoubleProp, 4> cells;
  std::array<int, 4> told{};
  CMVProperty* hooked = nullptr;
  std::function<void()> onFirst;
};

std::vector<CMVProperty*> QueuedCells(const CMVDependencyGraph& graph) {
  std::vector<CMVProperty*> queued;
  for (const auto& entry : graph.GetQueue()) queued.push_back(entry.first);
  return queued;
}

// Readers of several cells changed by one, as a connector's four end cells
// are read by its size and place: one walk meets each reader once for
// every end it reads, fewer and more of them than the walk keeps track of.
// Each is queued and told once, and its own readers are walked once.
TEST(GraphWalk, AReaderOfManyChangedCellsIsQueuedAndToldOnce) {
  for (const int readerCount : {2, 40}) {
    SCOPED_TRACE(readerCount);
    Owner source;
    CountingOwner ends;
    std::vector<std::unique_ptr<CountingOwner>> readers;
    for (int i = 0; i < readerCount; ++i) readers.push_back(std::make_unique<CountingOwner>());
    std::sort(readers.begin(), readers.end(), [](const auto& x, const auto& y) {
      return std::less<const CMVProperty*>()(&x->cells[0], &y->cells[0]);
    });
    CMVDependencyGraph graph;
    for (CMVDoubleProp& end : ends.cells) {
      graph.Register(&source.cells[0], &source, &end, &ends);
      for (auto& r : readers) graph.Register(&end, &ends, &r->cells[0], r.get());
    }
    // The first reader is read in turn.
    graph.Register(&readers[0]->cells[0], readers[0].get(), &readers[0]->cells[1], readers[0].get());

    graph.Begin();
    graph.QueueRecalc(&source.cells[0], &source);
    std::vector<CMVProperty*> expected{&ends.cells[0]};
    for (auto& r : readers) {
      expected.push_back(&r->cells[0]);
      if (r == readers[0]) expected.push_back(&r->cells[1]);
    }
    for (int k = 1; k < 4; ++k) expected.push_back(&ends.cells[k]);
    EXPECT_EQ(QueuedCells(graph), expected);
    EXPECT_EQ(ends.told, (std::array<int, 4>{1, 1, 1, 1}));
    for (auto& r : readers) EXPECT_EQ(r->told, (std::array<int, 4>{1, r == readers[0] ? 1 : 0, 0, 0}));
    EXPECT_TRUE(graph.End());
  }
}

// A reader that leaves the queue while the walk goes on is queued again
// where the walk meets it next: the walk's memory of the readers it met no
// longer holds.
TEST(GraphWalk, AReaderDequeuedDuringTheWalkIsQueuedWhereMetAgain) {
  Owner source;
  CountingOwner owner;  // cells[0] reads the source; cells[1] reads the source and cells[0]
  CMVDependencyGraph graph;
  CMVProperty* first = &owner.cells[0];
  CMVProperty* second = &owner.cells[1];
  graph.Register(&source.cells[0], &source, first, &owner);
  graph.Register(&source.cells[0], &source, second, &owner);
  graph.Register(first, &owner, second, &owner);
  // Told first (from the first cell), the second cell drops its links and
  // leaves the queue, and so does the first, no longer read; the source's
  // list, taken before, still holds the second.
  owner.hooked = second;
  owner.onFirst = [&] { graph.Unlink(second, true); };
  graph.Begin();
  graph.QueueRecalc(&source.cells[0], &source);
  EXPECT_EQ(QueuedCells(graph), (std::vector<CMVProperty*>{second}));
  EXPECT_EQ(owner.told[1], 2);
  EXPECT_TRUE(graph.End());
}

// A reader an earlier walk queued is left out of a later walk's copies
// while it stays queued. One that leaves the queue during the later walk,
// before the walk reaches it, is queued again where the walk meets it,
// wherever the removal comes from, as a walk visiting every reader does.
TEST(GraphWalk, AQueuedReaderRemovedDuringALaterWalkIsQueuedWhereMet) {
  struct Case {
    const char* name;
    std::vector<int> sourceReaders;  // the cells reading the second source
    int remover;                     // the cell whose notice removes the reader, or -1
    std::vector<int> queued;         // the queue after the second walk
  };
  // Cell 1 is the reader; cell 3 reads cell 0.
  const Case kCases[] = {
      {"stays queued", {0, 1, 2}, -1, {1, 0, 3, 2}},
      {"removed by the entry before it, its list's last", {0, 1}, 0, {0, 3, 1}},
      {"removed by the entry before it, others after", {0, 1, 2}, 0, {0, 3, 1, 2}},
      {"removed below the entry before it", {0, 1, 2}, 3, {0, 3, 1, 2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Owner sources;
    CountingOwner owner;
    CMVDependencyGraph graph;
    CMVProperty* reader = &owner.cells[1];
    graph.Register(&sources.cells[0], &sources, reader, &owner);
    for (const int k : c.sourceReaders) graph.Register(&sources.cells[1], &sources, &owner.cells[k], &owner);
    graph.Register(&owner.cells[0], &owner, &owner.cells[3], &owner);
    if (c.remover >= 0) {
      owner.hooked = &owner.cells[c.remover];
      owner.onFirst = [&] { graph.Unlink(reader, true); };
    }
    graph.Begin();
    graph.QueueRecalc(&sources.cells[0], &sources);
    graph.QueueRecalc(&sources.cells[1], &sources);
    std::vector<CMVProperty*> expected;
    for (const int k : c.queued) expected.push_back(&owner.cells[k]);
    EXPECT_EQ(QueuedCells(graph), expected);
    EXPECT_EQ(owner.told[1], c.remover >= 0 ? 2 : 1);
    EXPECT_TRUE(graph.End());
  }
}

// A walk remembers the readers it queued for the later walks of the same
// edit, only while nothing leaves the queue and only for the cell it
// queued: a reader dequeued since, or a new cell given the node of a queued
// one that stopped reading, is queued when its source changes.
TEST(GraphWalk, ALaterWalkQueuesWhatLeftTheQueueOrTookAQueuedCellsNode) {
  {
    SCOPED_TRACE("dequeued between the walks");
    Owner sources;
    CountingOwner owner;  // cells[0] reads sources 0 and 1
    CMVDependencyGraph graph;
    const CMVDependencyGraph::Entry reads[] = {{&sources.cells[0], &sources}, {&sources.cells[1], &sources}};
    graph.Register(reads, &owner.cells[0], &owner);
    graph.Begin();
    graph.QueueRecalc(&sources.cells[0], &sources);
    ASSERT_TRUE(graph.Relink(reads, &owner.cells[0], &owner));  // keeps the links, leaves the queue
    EXPECT_FALSE(graph.IsQueued(&owner.cells[0]));
    graph.QueueRecalc(&sources.cells[1], &sources);
    EXPECT_TRUE(graph.IsQueued(&owner.cells[0]));
    EXPECT_EQ(owner.told[0], 2);
    EXPECT_TRUE(graph.End());
  }
  {
    SCOPED_TRACE("a new cell in a queued cell's node");
    Owner first, second;
    CountingOwner readers;
    CMVDependencyGraph graph;
    graph.Register(&first.cells[0], &first, &readers.cells[0], &readers);
    graph.Begin();
    graph.QueueRecalc(&first.cells[0], &first);
    // Stays queued; its node and its source's are freed and made again for
    // the next formula.
    graph.Unlink(&readers.cells[0], false);
    graph.Register(&second.cells[0], &second, &readers.cells[1], &readers);
    graph.QueueRecalc(&second.cells[0], &second);
    EXPECT_EQ(QueuedCells(graph), (std::vector<CMVProperty*>{&readers.cells[0], &readers.cells[1]}));
    EXPECT_EQ(readers.told, (std::array<int, 4>{1, 1, 0, 0}));
    EXPECT_TRUE(graph.End());
  }
}

// A reader a walk queued and that then left the queue unevaluated, with the
// whole queue or with its owner's entries, is queued and evaluated when its
// source changes again: the walk's memory of queued readers must not
// outlive their place in the queue.
TEST(GraphWalk, AReaderDroppedFromTheQueueUnevaluatedIsQueuedAgain) {
  struct World {
    Owner source;
    CountingOwner text, heir;
    CMVDependencyGraph graph;
  };
  struct Case {
    const char* name;
    void (*drop)(World&);  // queues the reader once and drops it unevaluated
  };
  const Case kCases[] = {
      {"queued outside an edit, dropped as one begins",
       [](World& w) {
         w.graph.QueueRecalc(&w.source.cells[0], &w.source);
         w.graph.Begin();
       }},
      {"queued outside an edit, its room released",
       [](World& w) {
         w.graph.QueueRecalc(&w.source.cells[0], &w.source);
         w.graph.ReleaseQueueRoom();
       }},
      {"its owner handed over within the edit",
       [](World& w) {
         w.graph.Begin();
         w.graph.QueueRecalc(&w.source.cells[0], &w.source);
         w.graph.HandOverOwner(&w.text, &w.heir);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    World w;
    CMVProperty* reader = &w.text.cells[0];
    w.graph.Register(&w.source.cells[0], &w.source, reader, &w.text);
    c.drop(w);
    ASSERT_FALSE(w.graph.IsQueued(reader));
    w.graph.QueueRecalc(&w.source.cells[0], &w.source);
    EXPECT_EQ(QueuedCells(w.graph), (std::vector<CMVProperty*>{reader}));
    if (w.graph.GetDepth() > 0) {
      EXPECT_TRUE(w.graph.End());
    } else {
      w.graph.RecalcNow(false, false);
    }
    EXPECT_EQ(w.graph.GetLastEvaluationCount(), 1u);
  }
}

// Owners spread as a program's are: on the heap, in a block of its own
// (a large one is mapped apart), in static storage and on the stack.
Owner gStaticOwners[8];

TEST(GraphOrder, QueuingEveryDependentFollowsTheAddressOrderOfTheSources) {
  std::vector<std::unique_ptr<Owner>> heap;
  for (int i = 0; i < 700; ++i) heap.push_back(std::make_unique<Owner>());
  std::vector<Owner> block(3000);
  Owner stack[8];
  struct Case {
    const char* name;
    int heap, block, statics, stack;  // how many owners of each place
  };
  const Case kCases[] = {
      {"heap: the radix sort", 700, 0, 0, 0},
      {"all over memory: the radix sort", 300, 300, 8, 8},
      {"few, all over memory: the comparison sort", 20, 20, 4, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Owner*> owners;
    for (int i = 0; i < c.heap; ++i) owners.push_back(heap[i].get());
    for (int i = 0; i < c.block; ++i) owners.push_back(&block[static_cast<std::size_t>(i) * 10]);
    for (int i = 0; i < c.statics; ++i) owners.push_back(&gStaticOwners[i]);
    for (int i = 0; i < c.stack; ++i) owners.push_back(&stack[i]);
    for (Owner* o : owners) {
      o->cells[1].EnsureLinkState();
      o->cells[2].EnsureLinkState();
    }
    // Registered in a shuffled order; every third source has a second reader.
    CMVDependencyGraph graph;
    std::vector<int> shuffled(owners.size());
    std::iota(shuffled.begin(), shuffled.end(), 0);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    for (const int i : shuffled) {
      Owner& o = *owners[static_cast<std::size_t>(i)];
      if (i % 3 == 0) graph.Register(&o.cells[0], &o, &o.cells[2], &o);
      graph.Register(&o.cells[0], &o, &o.cells[1], &o);
    }
    std::vector<Owner*> bySource = owners;
    std::sort(bySource.begin(), bySource.end(),
              [](const Owner* x, const Owner* y) { return std::less<const CMVProperty*>()(&x->cells[0], &y->cells[0]); });
    std::vector<CMVProperty*> expected;
    for (Owner* o : bySource) {
      expected.push_back(&o->cells[1]);
      if (graph.GetDependents(&o->cells[0]).size() == 2) expected.push_back(&o->cells[2]);
    }

    graph.Begin();
    graph.QueueAllDependents();
    std::vector<CMVProperty*> queued;
    for (const auto& entry : graph.GetQueue()) queued.push_back(entry.first);
    EXPECT_EQ(queued, expected);
    EXPECT_TRUE(graph.End());
    for (Owner* o : owners) graph.RemoveOwner(o, false, nullptr);
  }
}

// A source's readers, entered in a shuffled order, are queued in their
// address order, in short lists (sorted by insertion) and long ones alike.
TEST(GraphOrder, TheReadersOfOneSourceAreQueuedInAddressOrder) {
  for (const int readers : {3, 16, 17, 40}) {
    SCOPED_TRACE(readers);
    std::vector<std::unique_ptr<Owner>> owners;
    for (int i = 0; i < readers; ++i) owners.push_back(std::make_unique<Owner>());
    Owner source;
    CMVDependencyGraph graph;
    std::vector<int> shuffled(static_cast<std::size_t>(readers));
    std::iota(shuffled.begin(), shuffled.end(), 0);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
    std::vector<CMVProperty*> expected;
    for (const int i : shuffled) {
      Owner& o = *owners[static_cast<std::size_t>(i)];
      o.cells[1].EnsureLinkState();
      graph.Register(&source.cells[0], &source, &o.cells[1], &o);
      expected.push_back(&o.cells[1]);
    }
    std::sort(expected.begin(), expected.end(), std::less<const CMVProperty*>());
    graph.Begin();
    graph.QueueRecalc(&source.cells[0], &source);
    std::vector<CMVProperty*> queued;
    for (const auto& entry : graph.GetQueue()) queued.push_back(entry.first);
    EXPECT_EQ(queued, expected);
    EXPECT_TRUE(graph.End());
  }
}

// The graph remembers the nodes it made last by the cell's address, and a
// node freed is handed to the next cell entered: cells of one object, far
// more than it remembers and many sharing an entry, entered, read and let
// go in a random order give the answers a plain record of the links gives.
TEST(GraphNodes, CellsEnteredAndLetGoAnswerAsTheirLinks) {
  class Row final : public CMVSIOwner {
   public:
    mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
    CMVDoubleProp cells[96];
  };
  Row row;
  constexpr int kCells = 96;
  for (CMVDoubleProp& cell : row.cells) cell.EnsureLinkState();
  CMVDependencyGraph graph;
  std::vector<std::vector<int>> reads(kCells);  // the cells each cell reads
  std::mt19937 random(57);
  const auto pick = [&random] { return static_cast<int>(random() % kCells); };
  for (int step = 0; step < 4000; ++step) {
    const int dependent = pick();
    if (random() % 3 == 0) {
      graph.Unlink(&row.cells[dependent], false);
      reads[dependent].clear();
    } else {
      std::vector<CMVDependencyGraph::Entry> sources;
      for (int k = static_cast<int>(random() % 3); k >= 0; --k) {
        const int source = pick();
        if (source == dependent) continue;
        sources.emplace_back(&row.cells[source], &row);
        if (std::find(reads[dependent].begin(), reads[dependent].end(), source) == reads[dependent].end())
          reads[dependent].push_back(source);
      }
      graph.Register(sources, &row.cells[dependent], &row);
    }
    if (step % 100 != 99) continue;
    SCOPED_TRACE(step);
    std::size_t sourceCount = 0;
    for (int c = 0; c < kCells; ++c) {
      std::vector<const CMVProperty*> readers;
      for (int d = 0; d < kCells; ++d)
        if (std::find(reads[d].begin(), reads[d].end(), c) != reads[d].end()) readers.push_back(&row.cells[d]);
      std::sort(readers.begin(), readers.end(), std::less<const CMVProperty*>());
      std::vector<const CMVProperty*> found;
      for (const auto& [cell, owner] : graph.GetDependents(&row.cells[c])) {
        found.push_back(cell);
        EXPECT_EQ(owner, &row);
      }
      EXPECT_EQ(found, readers) << "cell " << c;
      EXPECT_EQ(row.cells[c].IsSource(), !readers.empty()) << "cell " << c;
      EXPECT_EQ(graph.HasNode(&row.cells[c]), !readers.empty() || !reads[c].empty()) << "cell " << c;
      sourceCount += readers.empty() ? 0 : 1;
    }
    EXPECT_EQ(graph.GetSourceCount(), sourceCount);
  }
}

// Owners whose cells read each other's, entered, let go and removed in a
// random order, owners coming back after their removal: every cell answers
// the readers a plain record of the links gives, each with the owner it
// reads for, and a cell keeps a node exactly while it is linked.
TEST(GraphNodes, OwnersEnteredAndRemovedAnswerAsTheirLinks) {
  constexpr int kOwners = 6, kCells = 3;
  std::array<Owner, kOwners> owners;
  for (Owner& owner : owners)
    for (CMVDoubleProp& cell : owner.cells) cell.EnsureLinkState();
  const auto cellAt = [&owners](int i) { return &owners[static_cast<std::size_t>(i / kCells)].cells[i % kCells]; };
  constexpr int kAll = kOwners * kCells;
  CMVDependencyGraph graph;
  // reads[d]: the cells cell d reads, all for d's own owner.
  std::vector<std::vector<int>> reads(kAll);
  std::mt19937 random(11);
  for (int step = 0; step < 3000; ++step) {
    const int choice = static_cast<int>(random() % 8);
    if (choice == 0) {
      const int owner = static_cast<int>(random() % kOwners);
      graph.RemoveOwner(&owners[static_cast<std::size_t>(owner)], false, nullptr);
      for (int d = 0; d < kAll; ++d) {
        if (d / kCells == owner) reads[d].clear();
        std::erase_if(reads[d], [owner](int s) { return s / kCells == owner; });
      }
    } else if (choice == 1) {
      const int dependent = static_cast<int>(random() % kAll);
      graph.Unlink(cellAt(dependent), false);
      reads[dependent].clear();
    } else {
      const int dependent = static_cast<int>(random() % kAll);
      const int source = static_cast<int>(random() % kAll);
      if (source == dependent) continue;
      graph.Register(cellAt(source), &owners[static_cast<std::size_t>(source / kCells)], cellAt(dependent),
                     &owners[static_cast<std::size_t>(dependent / kCells)]);
      if (std::find(reads[dependent].begin(), reads[dependent].end(), source) == reads[dependent].end())
        reads[dependent].push_back(source);
    }
    if (step % 50 != 49) continue;
    SCOPED_TRACE(step);
    std::size_t sourceCount = 0;
    for (int c = 0; c < kAll; ++c) {
      std::vector<CMVDependencyGraph::Entry> readers;
      for (int d = 0; d < kAll; ++d)
        if (std::find(reads[d].begin(), reads[d].end(), c) != reads[d].end())
          readers.emplace_back(cellAt(d), &owners[static_cast<std::size_t>(d / kCells)]);
      std::sort(readers.begin(), readers.end(), [](const auto& x, const auto& y) {
        return std::less<const CMVProperty*>()(x.first, y.first);
      });
      EXPECT_EQ(graph.GetDependents(cellAt(c)), readers) << "cell " << c;
      EXPECT_EQ(graph.HasNode(cellAt(c)), !readers.empty() || !reads[c].empty()) << "cell " << c;
      sourceCount += readers.empty() ? 0 : 1;
    }
    EXPECT_EQ(graph.GetSourceCount(), sourceCount);
  }
}

}  // namespace

TEST_F(Graph, NestedTransactionKeepsTheOuterOnesQueue) {
  graph.Register(&a.cells[0], &a, &b.cells[0], &b);
  graph.Begin();
  graph.QueueRecalc(&a.cells[0], &a);
  ASSERT_TRUE(graph.IsQueued(&b.cells[0]));

  graph.Begin();
  EXPECT_EQ(graph.GetDepth(), 2);
  EXPECT_TRUE(graph.IsQueued(&b.cells[0])) << "a nested transaction must not drop queued work";
  EXPECT_FALSE(graph.GetPending().empty());
  EXPECT_TRUE(graph.End());
  EXPECT_EQ(graph.GetDepth(), 1);
  EXPECT_TRUE(graph.End());
  EXPECT_EQ(graph.GetDepth(), 0);
}

namespace {

// Two owners of three formula cells each, numbered 0-5, built alike in two
// graphs: what Relink leaves is compared with what unlinking and
// registering again leave.
struct World {
  World() {
    for (Owner& owner : owners)
      for (CMVDoubleProp& cell : owner.cells) cell.EnsureLinkState();
  }
  CMVProperty* Cell(int number) { return &owners[number / 3].cells[number % 3]; }
  CMVSIOwner* OwnerOf(int number) { return &owners[number / 3]; }
  int Number(const CMVProperty* cell) {
    for (int k = 0; k < 6; ++k)
      if (Cell(k) == cell) return k;
    return -1;
  }
  std::vector<CMVDependencyGraph::Entry> Reads(const std::vector<int>& cells, int owner = -1) {
    std::vector<CMVDependencyGraph::Entry> reads;
    for (const int k : cells) reads.emplace_back(Cell(k), OwnerOf(owner >= 0 ? owner * 3 : k));
    return reads;
  }
  // Each cell's source flag and dependents (in the graph's order), the
  // queue and the pending owners, by number.
  std::string State() {
    std::string state;
    for (int k = 0; k < 6; ++k) {
      state += std::to_string(k) + (Cell(k)->IsSource() ? "s:" : ":");
      for (const auto& [cell, owner] : graph.GetDependents(Cell(k)))
        state += std::to_string(Number(cell)) + (owner == OwnerOf(Number(cell)) ? " " : "* ");
    }
    state += "| queue";
    for (const auto& entry : graph.GetQueue()) state += " " + std::to_string(Number(entry.first));
    state += " | pending";
    for (const CMVSIOwner* owner : graph.GetPending()) state += owner == &owners[0] ? " a" : " b";
    return state + " | sources " + std::to_string(graph.GetSourceCount());
  }
  CMVDependencyGraph graph;
  Owner owners[2];
};

struct Formula {
  int cell;
  std::vector<int> reads;
  int readFor = -1;     // the owner it reads for, -1 for the cell's own
  int sourcesFor = -1;  // the owner its reads are entered for, -1 for each cell's own
};

struct RelinkCase {
  const char* name;
  std::vector<Formula> formulas;
  std::vector<int> queued;  // changed in the open transaction
  int cell;                 // the formula replaced
  std::vector<int> reads;   // what the new one reads
  bool kept;
  int unflagged = -1;  // a cell read whose source flag went before the replacement
};

TEST(GraphRelink, LeavesWhatUnlinkingAndRegisteringLeave) {
  const RelinkCase cases[] = {
      {"own cells", {{2, {0, 1}}, {1, {0}}}, {0}, 2, {1, 0}, true},
      {"a source read only by the cell, queued", {{2, {0, 1}}, {1, {4}}}, {4}, 2, {0, 1}, true},
      {"own and another object's cells", {{2, {0, 3}}, {5, {3}}}, {3, 0}, 2, {3, 0}, true},
      {"itself among its reads", {{2, {2, 0}}, {1, {2}}}, {0}, 2, {0, 2}, true},
      {"a cycle", {{0, {1}}, {1, {0}}}, {1}, 0, {1}, true},
      {"fewer cells", {{2, {0, 1}}}, {0}, 2, {0}, false},
      {"more cells", {{2, {0}}}, {0}, 2, {0, 1}, false},
      {"a cell twice for one it does not read", {{2, {0, 1}}}, {0}, 2, {0, 0}, false},
      {"no reads yet", {{1, {0}}}, {0}, 2, {0}, false},
      {"reading for another owner", {{2, {0, 1}, 1}}, {0}, 2, {0, 1}, false},
      {"reading for its owner and another", {{2, {0}}, {2, {1}, 1}}, {0}, 2, {0, 1}, false},
      {"its cells entered for another owner", {{2, {0, 1}, -1, 1}}, {0}, 2, {0, 1}, false},
      {"a cell read that lost its source flag", {{2, {0, 1}}}, {}, 2, {0, 1}, true, 1},
  };
  for (const RelinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    World relinked, unlinked;
    for (World* world : {&relinked, &unlinked}) {
      for (const Formula& f : c.formulas) {
        CMVSIOwner* owner = world->OwnerOf(f.readFor >= 0 ? f.readFor * 3 : f.cell);
        world->graph.Register(world->Reads(f.reads, f.sourcesFor), world->Cell(f.cell), owner);
      }
      if (c.unflagged >= 0) world->Cell(c.unflagged)->ClearSource();
      world->graph.Begin();
      for (const int k : c.queued) world->graph.QueueRecalc(world->Cell(k), world->OwnerOf(k));
    }
    ASSERT_EQ(relinked.State(), unlinked.State());
    const std::string before = relinked.State();
    const auto reads = relinked.Reads(c.reads);
    const bool kept = relinked.graph.Relink(reads, relinked.Cell(c.cell), relinked.OwnerOf(c.cell));
    EXPECT_EQ(kept, c.kept);
    if (!kept) {
      EXPECT_EQ(relinked.State(), before) << "a refused relink changes nothing";
      continue;
    }
    unlinked.graph.Unlink(unlinked.Cell(c.cell), true);
    unlinked.graph.Register(unlinked.Reads(c.reads), unlinked.Cell(c.cell), unlinked.OwnerOf(c.cell));
    EXPECT_EQ(relinked.State(), unlinked.State());
    // Changes pass on alike afterwards, and the owner goes alike.
    for (World* world : {&relinked, &unlinked}) world->graph.QueueRecalc(world->Cell(0), world->OwnerOf(0));
    EXPECT_EQ(relinked.State(), unlinked.State());
    for (World* world : {&relinked, &unlinked}) EXPECT_TRUE(world->graph.End());
    for (World* world : {&relinked, &unlinked}) world->graph.RemoveOwner(world->OwnerOf(c.cell), true, nullptr);
    EXPECT_EQ(relinked.State(), unlinked.State());
  }
}

}  // namespace
