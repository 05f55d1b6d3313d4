#include "wizards/chart/tree_walkers.h"

#include <deque>

#include "wizards/chart/element_writer.h"
#include "wizards/chart/layout_nodes.h"

namespace mv::wizards {

HTreeWalker::HTreeWalker(TreeLayout* root, Entity4WalkerFactory& factory, std::int32_t limit) {
  struct Entry {
    TreeLayout* node;
    TreeLayout* parent;
    std::int32_t depth;
  };
  std::deque<Entry> queue;
  if (root) queue.push_back({root, nullptr, 0});
  for (std::int32_t count = 0; count < limit && !queue.empty(); ++count) {
    Entry entry = queue.front();
    queue.pop_front();
    factory.CreateEntity(*entry.node, entry.depth, entry.parent);
    for (TreeLayout* child : entry.node->BranchList()) queue.push_back({child, entry.node, entry.depth + 1});
    for (TreeLayout* child : entry.node->LeafList()) queue.push_back({child, entry.node, entry.depth + 1});
  }
}

VTreeWalker::VTreeWalker(TreeLayout* root, Entity4WalkerFactory& factory, std::int32_t depthLimit)
    : m_factory(factory), m_depthLimit(depthLimit) {
  if (root) Visit(*root, 0, nullptr);
}

void VTreeWalker::Visit(TreeLayout& node, std::int32_t depth, TreeLayout* parent) {
  if (m_depthLimit > 0 && m_depthLimit < depth) return;
  std::unique_ptr<Entity> writer = m_factory.CreateEntity(node, depth, parent);
  for (TreeLayout* child : node.LeafList()) Visit(*child, depth + 1, &node);
  for (TreeLayout* child : node.BranchList()) Visit(*child, depth + 1, &node);
}

std::unique_ptr<TreeWalker> HTreeWalkerFactory::CreateWalker(TreeLayout* root, Entity4WalkerFactory& factory) {
  return std::make_unique<HTreeWalker>(root, factory, m_limit);
}

std::unique_ptr<Entity> NodeMarker::CreateEntity(TreeLayout& node, std::int32_t, TreeLayout*) {
  m_numbers.insert(node.Number());
  return nullptr;
}

}  // namespace mv::wizards
