// Walks over a page's node tree that hand each node to an element-writer
// factory: breadth-first with a node limit, depth-first with a depth limit.
#pragma once

#include <cstdint>
#include <memory>
#include <set>

namespace mv::wizards {

class Entity;
class TreeLayout;

class Entity4WalkerFactory {
 public:
  virtual ~Entity4WalkerFactory() = default;
  // The writer for `node`, or null; the walker deletes it.
  virtual std::unique_ptr<Entity> CreateEntity(TreeLayout& node, std::int32_t depth, TreeLayout* parent) = 0;
};

class TreeWalker {
 public:
  virtual ~TreeWalker() = default;
};

// Breadth-first; each node's branch children before its leaves; stops after
// `limit` nodes. Writers are deleted at once.
class HTreeWalker : public TreeWalker {
 public:
  HTreeWalker(TreeLayout* root, Entity4WalkerFactory& factory, std::int32_t limit);
};

// Depth-first; leaves before branches; a writer lives until its node's
// children are done. `depthLimit` 0: no limit.
class VTreeWalker : public TreeWalker {
 public:
  VTreeWalker(TreeLayout* root, Entity4WalkerFactory& factory, std::int32_t depthLimit);

 private:
  void Visit(TreeLayout& node, std::int32_t depth, TreeLayout* parent);
  Entity4WalkerFactory& m_factory;
  std::int32_t m_depthLimit;
};

class TreeWalkerFactory {
 public:
  virtual ~TreeWalkerFactory() = default;
  virtual std::unique_ptr<TreeWalker> CreateWalker(TreeLayout* root, Entity4WalkerFactory& factory) = 0;
};

class HTreeWalkerFactory : public TreeWalkerFactory {
 public:
  explicit HTreeWalkerFactory(std::int32_t limit) : m_limit(limit) {}
  std::unique_ptr<TreeWalker> CreateWalker(TreeLayout* root, Entity4WalkerFactory& factory) override;

 private:
  std::int32_t m_limit;
};

// Records the number of every node walked.
class NodeMarker : public Entity4WalkerFactory {
 public:
  std::unique_ptr<Entity> CreateEntity(TreeLayout& node, std::int32_t depth, TreeLayout* parent) override;
  bool IsMarked(std::int32_t number) const { return m_numbers.count(number) != 0; }
  const std::set<std::int32_t>& Numbers() const { return m_numbers; }

 private:
  std::set<std::int32_t> m_numbers;
};

}  // namespace mv::wizards
