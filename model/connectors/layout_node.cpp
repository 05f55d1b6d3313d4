#include "model/connectors/layout_node.h"

#include <utility>

#include "model/shapes/place_object.h"

CMVLayoutNode::~CMVLayoutNode() {
  // Move every descendant into one flat list before any is destroyed; each
  // then dies with no children left.
  std::vector<std::unique_ptr<CMVLayoutNode>> pending = std::move(m_children);
  while (!pending.empty()) {
    std::unique_ptr<CMVLayoutNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->m_children) pending.push_back(std::move(child));
    node->m_children.clear();
  }
}

CMVLayoutNode* CMVLayoutNode::GetLastChild() { return m_children.empty() ? this : m_children.back().get(); }

CMVLayoutNode* CMVLayoutNode::AddChild(CMVPlaceObject* shape) {
  m_children.push_back(std::make_unique<CMVLayoutNode>(shape, this));
  return m_children.back().get();
}

bool CMVLayoutNode::ContainsX(double x) const {
  if (m_shape == nullptr) return false;
  const double half = m_shape->GetWidth() / 2;
  return m_shape->GetPinX() - half < x && x < m_shape->GetPinX() + half;
}

bool CMVLayoutNode::ContainsY(double y) const {
  if (m_shape == nullptr) return false;
  const double half = m_shape->GetHeight() / 2;
  return m_shape->GetPinY() - half < y && y < m_shape->GetPinY() + half;
}
