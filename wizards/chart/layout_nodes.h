// The nodes the chart layout places: each knows its own shape size, the
// extent of itself with its laid-out children and its children's lists.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mv::wizards {

class ShapePTree;
class TreeLayout;

struct ChartPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const ChartPoint&) const = default;
};

class TreeNode {
 public:
  virtual ~TreeNode() = default;
};

class Block : public TreeNode {};

// A node's children; the lists do not own the nodes (the chart or the page
// that made them does).
class childTree : public TreeNode {
 public:
  std::vector<TreeLayout*> leaves;    // children without children
  std::vector<TreeLayout*> branches;  // children with children
  std::int32_t leaf = 1;              // 1 while the node has no children
  std::int32_t number = 0;
};

class TreeLayout : public Block {
 public:
  virtual std::vector<TreeLayout*>& LeafList() { return children.leaves; }
  virtual std::vector<TreeLayout*>& BranchList() { return children.branches; }
  // A copy of the node's own values and placement with no children.
  virtual std::unique_ptr<TreeLayout> Clone() const = 0;

  bool IsLeaf() const { return children.leaf != 0; }
  std::int32_t Number() const { return children.number; }
  // Turns a leaf into a node that has (still empty) child lists.
  void MakeBranch() { children.leaf = 0; }

  std::int32_t x = 0, y = 0;                   // extent within the parent's children area
  std::int32_t extentWidth = 0, extentHeight = 0;
  childTree children;
  std::int32_t shapeX = 0, shapeY = 0;         // own shape within the extent
  std::int32_t areaX = 0, areaY = 0;           // children area within the extent
  std::int32_t areaWidth = 0, areaHeight = 0;
  std::vector<ChartPoint> path;                // connector bends, parent's frame
  std::int32_t width = 0, height = 0;          // own shape size
  std::int32_t rowHeightSum = 0, widestRow = 0;

 protected:
  void CopyPlacementTo(TreeLayout& clone) const;
};

class PTreeNode : public TreeLayout {
 public:
  std::u16string name;
  std::u16string caption;
  std::int32_t type = 0;
  std::int32_t crossLink = 0;
};

class TagNode : public PTreeNode {
 public:
  std::unique_ptr<TreeLayout> Clone() const override;
};

class NetNode : public PTreeNode {
 public:
  std::unique_ptr<TreeLayout> Clone() const override;
  std::optional<std::u16string> ipList;
  std::optional<std::u16string> serverType;
  std::optional<std::u16string> serverVersion;
  std::optional<std::u16string> comment;
};

class TreeFactory {
 public:
  virtual ~TreeFactory() = default;
};
class TreeLayoutFactory : public TreeFactory {};

class PTreeNodeFactory : public TreeLayoutFactory {
 public:
  PTreeNodeFactory(std::int32_t baseWidth, std::int32_t baseHeight)
      : m_baseWidth(baseWidth), m_baseHeight(baseHeight) {}
  std::unique_ptr<TreeLayout> CreateLeaf(const ShapePTree& item);
  std::unique_ptr<TreeLayout> CreateBranch(const ShapePTree& item);
  std::unique_ptr<TreeLayout> CreateLeafScaled(std::int32_t number, const ShapePTree& item, double scale);
  std::unique_ptr<TreeLayout> CreateBranchScaled(std::int32_t number, const ShapePTree& item, double scale);

 protected:
  // The node of the scanner's kind with the item's texts.
  virtual std::unique_ptr<PTreeNode> MakeNode(const ShapePTree& item) const = 0;

 private:
  std::unique_ptr<TreeLayout> Create(std::int32_t number, const ShapePTree& item, double scale, bool leaf);
  std::int32_t m_baseWidth;
  std::int32_t m_baseHeight;
};

class TagNodeFactory : public PTreeNodeFactory {
 public:
  using PTreeNodeFactory::PTreeNodeFactory;

 protected:
  std::unique_ptr<PTreeNode> MakeNode(const ShapePTree& item) const override;
};

class NetNodeFactory : public PTreeNodeFactory {
 public:
  using PTreeNodeFactory::PTreeNodeFactory;

 protected:
  std::unique_ptr<PTreeNode> MakeNode(const ShapePTree& item) const override;
};

// Both scanners draw their nodes from this base size.
constexpr std::int32_t kBaseNodeSize = 368;

class DepthScale {
 public:
  virtual ~DepthScale() = default;
  virtual double ScaleFor(std::int32_t depth) const = 0;
};

class VectorScale : public DepthScale {
 public:
  explicit VectorScale(std::vector<double> scales) : m_scales(std::move(scales)) {}
  // Depth below 1: the first value; past the end: the last; none: 1.0.
  double ScaleFor(std::int32_t depth) const override;

 private:
  std::vector<double> m_scales;
};

}  // namespace mv::wizards
