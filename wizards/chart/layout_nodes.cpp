#include "wizards/chart/layout_nodes.h"

#include "wizards/chart/scan_items.h"

namespace mv::wizards {

void TreeLayout::CopyPlacementTo(TreeLayout& clone) const {
  clone.children.number = children.number;
  clone.children.leaf = children.leaf;
  clone.width = width;
  clone.height = height;
  clone.x = x;
  clone.y = y;
  clone.extentWidth = extentWidth;
  clone.extentHeight = extentHeight;
  clone.path = path;
}

std::unique_ptr<TreeLayout> TagNode::Clone() const {
  auto clone = std::make_unique<TagNode>();
  CopyPlacementTo(*clone);
  clone->name = name;
  clone->caption = caption;
  clone->type = type;
  clone->crossLink = crossLink;
  return clone;
}

std::unique_ptr<TreeLayout> NetNode::Clone() const {
  auto clone = std::make_unique<NetNode>();
  CopyPlacementTo(*clone);
  clone->name = name;
  clone->caption = caption;
  clone->type = type;
  clone->crossLink = crossLink;
  clone->ipList = ipList;
  clone->serverType = serverType;
  clone->serverVersion = serverVersion;
  clone->comment = comment;
  return clone;
}

std::unique_ptr<TreeLayout> PTreeNodeFactory::Create(std::int32_t number, const ShapePTree& item, double scale,
                                                     bool leaf) {
  std::unique_ptr<PTreeNode> node = MakeNode(item);
  node->children.number = number;
  node->children.leaf = leaf ? 1 : 0;
  node->width = static_cast<std::int32_t>(scale * m_baseWidth);
  node->height = static_cast<std::int32_t>(scale * m_baseHeight);
  return node;
}

std::unique_ptr<TreeLayout> PTreeNodeFactory::CreateLeaf(const ShapePTree& item) {
  return CreateLeafScaled(item.Number(), item, 1.0);
}

std::unique_ptr<TreeLayout> PTreeNodeFactory::CreateBranch(const ShapePTree& item) {
  return CreateBranchScaled(item.Number(), item, 1.0);
}

std::unique_ptr<TreeLayout> PTreeNodeFactory::CreateLeafScaled(std::int32_t number, const ShapePTree& item,
                                                               double scale) {
  return Create(number, item, scale, true);
}

std::unique_ptr<TreeLayout> PTreeNodeFactory::CreateBranchScaled(std::int32_t number, const ShapePTree& item,
                                                                 double scale) {
  return Create(number, item, scale, false);
}

std::unique_ptr<PTreeNode> TagNodeFactory::MakeNode(const ShapePTree& item) const {
  auto node = std::make_unique<TagNode>();
  node->name = item.Name();
  node->caption = item.Caption();
  node->type = item.Type();
  if (auto* tag = dynamic_cast<const TagItem*>(&item)) node->crossLink = tag->crossLink;
  return node;
}

std::unique_ptr<PTreeNode> NetNodeFactory::MakeNode(const ShapePTree& item) const {
  auto node = std::make_unique<NetNode>();
  node->name = item.Name();
  node->caption = item.Caption();
  node->type = item.Type();
  if (auto* net = dynamic_cast<const NetItem*>(&item)) {
    node->ipList = net->ipList;
    node->serverType = net->serverType;
    node->serverVersion = net->serverVersion;
    node->comment = net->comment;
  }
  return node;
}

double VectorScale::ScaleFor(std::int32_t depth) const {
  if (m_scales.empty()) return 1.0;
  if (depth < 1) return m_scales.front();
  if (static_cast<std::size_t>(depth) > m_scales.size()) return m_scales.back();
  return m_scales[static_cast<std::size_t>(depth) - 1];
}

}  // namespace mv::wizards
