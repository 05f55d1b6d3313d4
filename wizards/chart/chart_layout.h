// Turns a store of scanned items into a tree of layout nodes, places the
// nodes by a layout style and draws the placed tree into a page.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wizards/chart/layout_nodes.h"

namespace mv::wizards {

class DepthScale;
class DrawNodeFactory;
class Filtr;
class ItemStore;
class JThreadManager;
class MemoryPaper;
class NetChildrenFactory;
class NetFactory;
class NetProgress;
class Store;
class TreeWalkerFactory;
class TypeSelector;

// Owns a node tree.
class TreeManager {
 public:
  virtual ~TreeManager() = default;
  TreeLayout* Root() const { return m_root; }

 protected:
  TreeLayout* m_root = nullptr;
  std::vector<std::unique_ptr<TreeLayout>> m_nodes;
};

class TreeFlowChart : public TreeManager {};

class TagChart : public TreeFlowChart {
 public:
  // One node per item; children in the store's order, a node that turns out
  // to have children moving to the end of its parent's branch list. Items
  // whose number lies outside 1..count are passed over.
  TagChart(const Store& store, PTreeNodeFactory& factory, const DepthScale* scale);

 private:
  TreeLayout* MakeNode(const ShapePTree& item, bool leaf);
  PTreeNodeFactory& m_factory;
  const DepthScale* m_scale;
  std::vector<TreeLayout*> m_byNumber;
  std::vector<TreeLayout*> m_parentOf;
};

class NetChart : public TagChart {
 public:
  using TagChart::TagChart;
};

class xParams {
 public:
  virtual ~xParams() = default;
  virtual int Kind() const = 0;
};

class MaxWidthParam : public xParams {
 public:
  explicit MaxWidthParam(std::int32_t width) : width(width) {}
  int Kind() const override { return 1; }
  std::int32_t width;
};

class MaxMinRatioParam : public xParams {
 public:
  MaxMinRatioParam(double first, double second) : first(first), second(second) {}
  int Kind() const override { return 3; }
  double first;
  double second;  // carried, not used
};

// One row of children.
class Layer {
 public:
  struct Item {
    std::int32_t width;
    std::int32_t height;
    TreeLayout* node;
  };
  void Append(Item item);
  Item TakeFront();
  const std::vector<Item>& Items() const { return m_items; }
  bool Empty() const { return m_items.empty(); }
  std::int32_t Width() const { return m_width; }
  std::int32_t TallestHeight() const;

 private:
  std::vector<Item> m_items;
  std::int32_t m_width = 0;
  mutable std::int32_t m_tallest = 0;
  mutable bool m_tallestValid = false;
};

using RowSplitter = std::vector<Layer> (*)(Layer, const xParams*);
std::vector<Layer> OneRow(Layer layer, const xParams*);
std::vector<Layer> OnePerRow(Layer layer, const xParams*);
// Kind 1: rows of widest-first items narrower than the limit; kind 3: the
// limit taken from the ratio.
std::vector<Layer> SplitByWidth(Layer layer, const xParams* param);

using NodeStep = void (*)(TreeLayout&);
void PlaceLeavesInRow(TreeLayout& node);
void PlaceLeavesInColumn(TreeLayout& node);
void PlaceLeavesInGaps(TreeLayout& node);
void PlaceLeavesWrapped(TreeLayout& node);
void CentreAbove(TreeLayout& node);
void PlaceCorner(TreeLayout& node);
void FinishCircle(TreeLayout& node);

using ConnectorStep = void (*)(TreeLayout& node, TreeLayout& child);
void AddTreePoints(TreeLayout& node, TreeLayout& child);
void AddBusPoints(TreeLayout& node, TreeLayout& child);

struct LayoutStyle {
  NodeStep placeLeaves;
  RowSplitter splitRows;
  const xParams* rowParam;
  NodeStep placeOffsets;
  NodeStep finish;                   // may be null
  ConnectorStep addConnectorPoints;  // may be null
  // Style of the branch children; null: each chooses its own (network).
  const LayoutStyle* childStyle;
};

// One layout pass over `node` and, first, its branch children.
void LayOut(TreeLayout& node, const LayoutStyle& style);
// The network: each branch node's style follows its first child's kind.
void ChooseNetStyle(TreeLayout& node);

// Layout codes of the web wizard.
enum WebLayoutCode : int { kTreeLayout = 0, kFlowchartLayout = 1, kCircularLayout = 2 };

class DrawLayout {
 public:
  DrawLayout(TreeLayout& node, DrawNodeFactory& factory) : m_node(node), m_factory(factory) {}
  void Draw(int mode, MemoryPaper& paper, std::int32_t x0, std::int32_t y0, bool centring);

 private:
  TreeLayout& m_node;
  DrawNodeFactory& m_factory;
};

// Lays the chart out by the layout code and draws it at the origin.
void ApplyWebLayout(TreeManager& chart, int layoutCode, int mode, MemoryPaper& paper, DrawNodeFactory& drawFactory);

// The chart of the store, or, with a walker factory, of the items the
// walker reaches first (renumbered 1, 2, 3 ... in store order into
// `reduced`, which must outlive the chart). The store's items keep their
// numbers.
std::unique_ptr<TagChart> BuildTagChart(const Store& store, PTreeNodeFactory& nodeFactory, const DepthScale* scale,
                                        TreeWalkerFactory* walkerFactory, ItemStore& reduced);

// Collects the network in a worker thread while the progress runs, then
// draws the items the filter accepts (all without one), renumbered 1, 2,
// 3 ... in pre-order. False when the user stopped the scan; what was
// collected is drawn all the same.
bool ScanNetworkToPaper(DrawNodeFactory& drawFactory, int mode, MemoryPaper& paper,
                        NetChildrenFactory& childrenFactory, const TypeSelector* selector, NetFactory& itemFactory,
                        NetProgress& progress, JThreadManager& threadManager, const Filtr* filter);

}  // namespace mv::wizards
