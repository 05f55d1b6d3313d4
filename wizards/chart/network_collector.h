// Collection of the network into a NetStore, run in a worker thread while
// the caller shows progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "wizards/chart/item_store.h"
#include "wizards/chart/jthread.h"

namespace mv::wizards {

// Set from the progress side while the worker collects.
using StopFlag = std::atomic<std::uint8_t>;

class CancelListener {
 public:
  virtual ~CancelListener() = default;
  virtual void Cancel() = 0;
};

// Makes the items of one network resource; the network scanner's own.
class NetFactory {
 public:
  virtual ~NetFactory() = default;
};

// Counts what was found and lets the user stop the collection.
class NetProgress {
 public:
  virtual ~NetProgress() = default;
  // The collector to stop; null to forget it.
  virtual void SetCancelListener(CancelListener* listener) = 0;
  // One resource of the item type `typeCode` was found (worker thread).
  virtual void Count(std::int32_t typeCode) = 0;
  // Shows the progress until EndWork.
  virtual void RunModal() = 0;
  // The collection has ended: the progress closes.
  virtual void EndWork() = 0;
};

class NetChildrenFactory {
 public:
  virtual ~NetChildrenFactory() = default;
  // The children of `parent` (null: the top of the network), numbered from
  // `firstNumber`; null when `parent` cannot be expanded. An enumeration
  // stops before its next item once `stop` is set.
  virtual std::unique_ptr<Store> CreateChildren(NetItem* parent, std::int32_t firstNumber, RootNetItem& root,
                                                NetFactory& itemFactory, const TypeSelector* selector,
                                                NetProgress* progress, const StopFlag& stop) = 0;
};

class NetworkCollector : public CancelListener {
 public:
  static constexpr std::int32_t kMaxDepth = 128;

  // Collects at once, depth-first: the children of one parent take
  // consecutive numbers when the parent is expanded.
  NetworkCollector(NetChildrenFactory& childrenFactory, NetFactory& itemFactory, const TypeSelector* selector,
                   NetProgress* progress, std::int32_t maxDepth);
  ~NetworkCollector() override;

  void Cancel() override { m_stop = 1; }
  bool Stopped() const { return m_stop != 0; }
  NetStore& Store() { return m_store; }

 private:
  std::unique_ptr<mv::wizards::Store> Expand(NetItem* parent, std::int32_t depth);

  NetStore m_store;
  std::int32_t m_nextNumber = 2;
  NetChildrenFactory& m_childrenFactory;
  std::int32_t m_maxDepth;
  const TypeSelector* m_selector;
  NetFactory& m_itemFactory;
  NetProgress* m_progress;
  StopFlag m_stop{0};
};

// The worker thread of a network scan: starts at once, collects, then
// tells the progress that the work has ended.
class ProgressRunner : public JThread {
 public:
  ProgressRunner(JThreadManager& manager, NetChildrenFactory& childrenFactory, const TypeSelector* selector,
                 NetFactory& itemFactory, NetProgress* progress);
  // Waits for the thread (WaitForEnd): its body uses this object.
  ~ProgressRunner() override;

  void Run() override;
  // Until the thread's body has returned.
  void WaitForEnd() const;
  // Null until the collection has ended or when no thread could start.
  NetworkCollector* Collector() const { return m_collector.get(); }
  bool Started() const { return m_handle != nullptr; }

 private:
  NetChildrenFactory& m_childrenFactory;
  const TypeSelector* m_selector;
  NetFactory& m_itemFactory;
  NetProgress* m_progress;
  JThreadManager& m_manager;
  std::unique_ptr<NetworkCollector> m_collector;
  JThreadHandle m_handle;
};

}  // namespace mv::wizards
