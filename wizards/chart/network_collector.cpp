#include "wizards/chart/network_collector.h"

namespace mv::wizards {

namespace {

std::int32_t CountBelow(const Store* children) {
  if (!children) return 0;
  std::int32_t count = 0;
  auto it = children->CreateIterator();
  for (it->First(); it->IsValid(); it->Next()) {
    ++count;
    if (auto* item = dynamic_cast<NetItem*>(it->Current())) count += CountBelow(item->children.get());
  }
  return count;
}

}  // namespace

NetworkCollector::NetworkCollector(NetChildrenFactory& childrenFactory, NetFactory& itemFactory,
                                   const TypeSelector* selector, NetProgress* progress, std::int32_t maxDepth)
    : m_childrenFactory(childrenFactory),
      m_maxDepth(maxDepth),
      m_selector(selector),
      m_itemFactory(itemFactory),
      m_progress(progress) {
  if (m_progress) m_progress->SetCancelListener(this);
  m_store.Root().children = Expand(nullptr, 0);
  m_store.SetCount(CountBelow(m_store.Root().children.get()) + 1);
}

NetworkCollector::~NetworkCollector() {
  if (m_progress) m_progress->SetCancelListener(nullptr);
}

std::unique_ptr<Store> NetworkCollector::Expand(NetItem* parent, std::int32_t depth) {
  if (m_stop) return nullptr;
  std::unique_ptr<mv::wizards::Store> children = m_childrenFactory.CreateChildren(
      parent, m_nextNumber, m_store.Root(), m_itemFactory, m_selector, m_progress, m_stop);
  if (!children) return nullptr;
  m_nextNumber += children->Count();
  if (depth >= m_maxDepth) return children;
  auto it = children->CreateIterator();
  for (it->First(); it->IsValid() && !m_stop; it->Next()) {
    if (auto* child = dynamic_cast<NetItem*>(it->Current())) child->children = Expand(child, depth + 1);
  }
  return children;
}

ProgressRunner::ProgressRunner(JThreadManager& manager, NetChildrenFactory& childrenFactory,
                               const TypeSelector* selector, NetFactory& itemFactory, NetProgress* progress)
    : m_childrenFactory(childrenFactory),
      m_selector(selector),
      m_itemFactory(itemFactory),
      m_progress(progress),
      m_manager(manager) {
  SetKernel(m_manager.NewKernel(*this));
  m_handle = Start();
}

ProgressRunner::~ProgressRunner() { WaitForEnd(); }

void ProgressRunner::WaitForEnd() const {
  if (!m_handle) return;
  std::unique_lock lock(m_handle->mutex);
  m_handle->ended.wait(lock, [this] { return m_handle->done; });
}

void ProgressRunner::Run() {
  auto collector = std::make_unique<NetworkCollector>(m_childrenFactory, m_itemFactory, m_selector, m_progress,
                                                      NetworkCollector::kMaxDepth);
  m_collector = std::move(collector);
  if (m_progress) m_progress->EndWork();
}

}  // namespace mv::wizards
