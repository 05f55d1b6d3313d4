// CMVLayoutNode: one item of a hierarchy that a reader builds while it
// creates the item shapes, so that a layout can arrange them afterwards.
// The reader keeps the root (which has no shape and is never placed); the
// root's children are the top-level items.
#pragma once

#include <memory>
#include <vector>

class CMVPlaceObject;

class CMVLayoutNode {
 public:
  using Children = std::vector<std::unique_ptr<CMVLayoutNode>>;

  // A root: no shape, no parent.
  CMVLayoutNode() = default;
  CMVLayoutNode(CMVPlaceObject* shape, CMVLayoutNode* parent) : m_shape(shape), m_parent(parent) {}
  CMVLayoutNode(const CMVLayoutNode&) = delete;
  CMVLayoutNode& operator=(const CMVLayoutNode&) = delete;
  // Frees the subtree without recursion, so that very deep item trees
  // cannot exhaust the stack.
  virtual ~CMVLayoutNode();

  virtual const Children& GetChildren() const { return m_children; }
  virtual CMVLayoutNode* GetParent() const { return m_parent; }
  // The last child, or this node when it has none.
  virtual CMVLayoutNode* GetLastChild();
  // Appends a node for `shape` (not owned; it must outlive the layout run)
  // and returns it.
  virtual CMVLayoutNode* AddChild(CMVPlaceObject* shape);
  // The shape placed for the item; null for the root.
  virtual CMVPlaceObject* GetShape() const { return m_shape; }
  // Whether x (y) lies strictly inside the shape's horizontal (vertical)
  // extent around its pin; false without a shape.
  virtual bool ContainsX(double x) const;
  virtual bool ContainsY(double y) const;

 private:
  CMVPlaceObject* m_shape = nullptr;  // not owned
  CMVLayoutNode* m_parent = nullptr;  // not owned; null for the root
  Children m_children;                // in the order the reader added them
};
