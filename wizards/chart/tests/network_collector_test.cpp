// Collecting a network through a children factory, in the caller's thread
// and in the runner's worker thread.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "wizards/chart/chart_layout.h"
#include "wizards/chart/memory_paper.h"
#include "wizards/chart/network_collector.h"

namespace mv::wizards {
namespace {

// A network given as names: each name's children by name; "" is the top.
struct FakeNetwork : NetChildrenFactory {
  std::map<std::u16string, std::vector<std::u16string>> children;
  int calls = 0;
  CancelListener* cancelAfterCall = nullptr;
  int cancelAt = -1;

  std::unique_ptr<Store> CreateChildren(NetItem* parent, std::int32_t firstNumber, RootNetItem& root, NetFactory&,
                                        const TypeSelector*, NetProgress*, const StopFlag& stop) override {
    ++calls;
    auto store = std::make_unique<ItemStore>();
    const std::u16string key = parent ? parent->Name() : u"";
    for (const std::u16string& name : children[key]) {
      if (stop) break;
      NetItem* under = parent ? parent : &root;
      store->Add(std::make_unique<NetItem>(firstNumber + store->Count(), under, name, name, nullptr, 31));
    }
    if (calls == cancelAt && cancelAfterCall) cancelAfterCall->Cancel();
    return store;
  }
};

struct NoItems : NetFactory {};

struct RecordingProgress : NetProgress {
  CancelListener* listener = nullptr;
  bool stopAtOnce = false;
  int ended = 0;
  void SetCancelListener(CancelListener* l) override {
    listener = l;
    if (l && stopAtOnce) l->Cancel();
  }
  void Count(std::int32_t) override {}
  void RunModal() override {}
  void EndWork() override { ++ended; }
};

std::vector<std::pair<std::u16string, std::int32_t>> Walk(const NetStore& store) {
  std::vector<std::pair<std::u16string, std::int32_t>> seen;
  auto it = store.CreateIterator();
  for (it->First(); it->IsValid(); it->Next()) seen.emplace_back(it->Current()->Name(), it->Current()->Number());
  return seen;
}

FakeNetwork TwoDomains() {
  FakeNetwork network;
  network.children = {{u"", {u"D1", u"D2"}}, {u"D1", {u"A", u"B"}}, {u"A", {u"A$"}}, {u"D2", {u"C"}}};
  return network;
}

TEST(NetworkCollectorTest, ChildrenOfOneParentTakeConsecutiveNumbersDepthFirst) {
  FakeNetwork network = TwoDomains();
  NoItems items;
  RecordingProgress progress;
  {
    NetworkCollector collector(network, items, nullptr, &progress, NetworkCollector::kMaxDepth);
    EXPECT_EQ(progress.listener, &collector);
    EXPECT_EQ(Walk(collector.Store()),
              (std::vector<std::pair<std::u16string, std::int32_t>>{
                  {u"root", 1}, {u"D1", 2}, {u"A", 4}, {u"A$", 6}, {u"B", 5}, {u"D2", 3}, {u"C", 7}}));
    EXPECT_EQ(collector.Store().Count(), 7);
    EXPECT_FALSE(collector.Stopped());
  }
  EXPECT_EQ(progress.listener, nullptr) << "a stop after the collector has gone must reach nothing";
}

TEST(NetworkCollectorTest, DepthLimitLeavesDeeperContainersUnexpanded) {
  FakeNetwork network = TwoDomains();
  NoItems items;
  NetworkCollector collector(network, items, nullptr, nullptr, 1);
  EXPECT_EQ(collector.Store().Count(), 6) << "A's share is past the limit";
}

TEST(NetworkCollectorTest, EmptyNetworkAndStopBeforeTheStartGiveTheRootAlone) {
  NoItems items;
  FakeNetwork empty;
  NetworkCollector nothing(empty, items, nullptr, nullptr, NetworkCollector::kMaxDepth);
  EXPECT_EQ(nothing.Store().Count(), 1);
  ASSERT_NE(nothing.Store().Root().children, nullptr);
  EXPECT_EQ(nothing.Store().Root().children->Count(), 0);

  FakeNetwork network = TwoDomains();
  RecordingProgress progress;
  progress.stopAtOnce = true;
  NetworkCollector stopped(network, items, nullptr, &progress, NetworkCollector::kMaxDepth);
  EXPECT_TRUE(stopped.Stopped());
  EXPECT_EQ(network.calls, 0);
  EXPECT_EQ(stopped.Store().Root().children, nullptr);
  EXPECT_EQ(stopped.Store().Count(), 1);
}

TEST(NetworkCollectorTest, StopDuringTheScanKeepsWhatWasCollected) {
  FakeNetwork network = TwoDomains();
  NoItems items;
  RecordingProgress progress;
  struct Forward : CancelListener {
    RecordingProgress* progress;
    void Cancel() override { progress->listener->Cancel(); }
  } forward;
  forward.progress = &progress;
  network.cancelAfterCall = &forward;
  network.cancelAt = 2;  // after D1's children
  NetworkCollector collector(network, items, nullptr, &progress, NetworkCollector::kMaxDepth);
  EXPECT_TRUE(collector.Stopped());
  EXPECT_EQ(Walk(collector.Store()),
            (std::vector<std::pair<std::u16string, std::int32_t>>{
                {u"root", 1}, {u"D1", 2}, {u"A", 4}, {u"B", 5}, {u"D2", 3}}));
}

TEST(ProgressRunnerTest, CollectsInItsThreadThenEndsTheProgress) {
  FakeNetwork network = TwoDomains();
  NoItems items;
  JThreadManager manager;
  struct SignallingProgress : RecordingProgress {
    JThreadManager* manager;
    JEventHandle done;
    void EndWork() override {
      RecordingProgress::EndWork();
      manager->SetEvent(done);
    }
  } progress;
  progress.manager = &manager;
  progress.done = manager.CreateEvent(nullptr);
  ProgressRunner runner(manager, network, nullptr, items, &progress);
  ASSERT_TRUE(runner.Started());
  ASSERT_TRUE(manager.Wait(progress.done, 10000));
  EXPECT_EQ(progress.ended, 1);
  ASSERT_NE(runner.Collector(), nullptr);
  EXPECT_EQ(runner.Collector()->Store().Count(), 7);
  manager.CloseEvent(progress.done);
}

// Stands for the modal dialog: returns when the worker says it has ended.
struct ModalProgress : NetProgress {
  explicit ModalProgress(JThreadManager& manager) : manager(manager), done(manager.CreateEvent(nullptr)) {}
  ~ModalProgress() override { manager.CloseEvent(done); }
  void SetCancelListener(CancelListener* l) override {
    if (l && stopAtOnce) l->Cancel();
  }
  void Count(std::int32_t) override {}
  void RunModal() override { manager.Wait(done, -1); }
  void EndWork() override { manager.SetEvent(done); }
  JThreadManager& manager;
  JEventHandle done;
  bool stopAtOnce = false;
};

TEST(ScanNetworkToPaperTest, DrawsTheAcceptedItemsRenumberedAndSaysWhetherItWasStopped) {
  JThreadManager manager;
  NoItems items;
  MemoryShapeFactory shapes;
  struct NotB : Filtr {
    bool Accept(const ShapePTree& item) const override { return item.Name() != u"B"; }
  } notB;
  {
    FakeNetwork network = TwoDomains();
    ModalProgress progress(manager);
    MemoryPaper paper;
    EXPECT_TRUE(ScanNetworkToPaper(shapes, kAddToPage, paper, network, nullptr, items, progress, manager, &notB));
    ASSERT_EQ(paper.Shapes().size(), 6u);
    EXPECT_EQ(paper.Lines().size(), 5u);
    std::set<std::int32_t> numbers;
    for (const auto& shape : paper.Shapes()) numbers.insert(shape->Node().Number());
    EXPECT_EQ(numbers, (std::set<std::int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(paper.Shapes().front()->Node().Number(), 1) << "the root is drawn first";
  }
  {
    FakeNetwork network = TwoDomains();
    ModalProgress progress(manager);
    progress.stopAtOnce = true;
    MemoryPaper paper;
    EXPECT_FALSE(ScanNetworkToPaper(shapes, kAddToPage, paper, network, nullptr, items, progress, manager, nullptr));
    EXPECT_EQ(paper.Shapes().size(), 1u) << "a stopped scan is still drawn";
  }
}

}  // namespace
}  // namespace mv::wizards
