#include "wizards/chart/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "wizards/chart/item_store.h"
#include "wizards/chart/memory_paper.h"
#include "wizards/chart/network_collector.h"
#include "wizards/chart/tree_walkers.h"

namespace mv::wizards {

namespace {

// Halving that rounds down for negative values too.
std::int32_t FloorHalf(std::int32_t value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

}  // namespace

TagChart::TagChart(const Store& store, PTreeNodeFactory& factory, const DepthScale* scale)
    : m_factory(factory), m_scale(scale) {
  const std::int32_t count = std::max(store.Count(), 0);
  m_byNumber.assign(static_cast<std::size_t>(count) + 1, nullptr);
  m_parentOf.assign(static_cast<std::size_t>(count) + 1, nullptr);
  auto it = store.CreateIterator();
  for (it->First(); it->IsValid(); it->Next()) {
    const ShapePTree* item = it->Current();
    const std::int32_t number = item->Number();
    if (number >= 1 && number <= count && !m_byNumber[number]) MakeNode(*item, true);
  }
  m_byNumber.clear();
  m_parentOf.clear();
}

TreeLayout* TagChart::MakeNode(const ShapePTree& item, bool leaf) {
  const std::int32_t number = item.Number();
  const double scale = m_scale ? m_scale->ScaleFor(item.Depth()) : 1.0;
  m_nodes.push_back(leaf ? m_factory.CreateLeafScaled(number, item, scale)
                         : m_factory.CreateBranchScaled(number, item, scale));
  TreeLayout* node = m_nodes.back().get();
  m_byNumber[number] = node;

  const ShapePTree* parentItem = item.Parent();
  const std::int32_t parentNumber = parentItem ? parentItem->Number() : 0;
  if (!parentItem || parentNumber < 1 || parentNumber >= static_cast<std::int32_t>(m_byNumber.size()) ||
      parentNumber == number) {
    // The first node without a parent is the root; a second one has no place.
    if (!m_root) m_root = node;
    return node;
  }
  TreeLayout* parent = m_byNumber[parentNumber];
  if (!parent) parent = MakeNode(*parentItem, false);
  m_parentOf[number] = parent;

  if (parent->IsLeaf()) {
    if (TreeLayout* grand = m_parentOf[parentNumber]) {
      auto& leaves = grand->LeafList();
      leaves.erase(std::remove(leaves.begin(), leaves.end(), parent), leaves.end());
      grand->BranchList().push_back(parent);
    }
    parent->MakeBranch();
  }
  (leaf ? parent->LeafList() : parent->BranchList()).push_back(node);
  return node;
}

void Layer::Append(Item item) {
  m_items.push_back(item);
  m_width += item.width;
  m_tallestValid = false;
}

Layer::Item Layer::TakeFront() {
  Item item = m_items.front();
  m_items.erase(m_items.begin());
  m_width -= item.width;
  m_tallestValid = false;
  return item;
}

std::int32_t Layer::TallestHeight() const {
  if (!m_tallestValid) {
    m_tallest = 0;
    for (const Item& item : m_items) m_tallest = std::max(m_tallest, item.height);
    m_tallestValid = true;
  }
  return m_tallest;
}

std::vector<Layer> OneRow(Layer layer, const xParams*) { return {std::move(layer)}; }

std::vector<Layer> OnePerRow(Layer layer, const xParams*) {
  std::vector<Layer> rows;
  while (!layer.Empty()) {
    rows.emplace_back();
    rows.back().Append(layer.TakeFront());
  }
  return rows;
}

namespace {

std::vector<Layer> SplitByLimit(const Layer& layer, std::int32_t limit) {
  std::vector<Layer::Item> remaining = layer.Items();
  std::stable_sort(remaining.begin(), remaining.end(),
                   [](const Layer::Item& a, const Layer::Item& b) { return a.width > b.width; });
  std::vector<Layer> rows;
  while (!remaining.empty()) {
    Layer row;
    std::vector<Layer::Item> left;
    for (const Layer::Item& item : remaining) {
      if (row.Width() + item.width < limit)
        row.Append(item);
      else
        left.push_back(item);
    }
    if (row.Empty()) break;  // an empty row takes no space
    rows.push_back(std::move(row));
    remaining = std::move(left);
  }
  for (const Layer::Item& item : remaining) {
    rows.emplace_back();
    rows.back().Append(item);
  }
  return rows;
}

}  // namespace

std::vector<Layer> SplitByWidth(Layer layer, const xParams* param) {
  if (!param) return OneRow(std::move(layer), param);
  if (param->Kind() == 1) return SplitByLimit(layer, static_cast<const MaxWidthParam*>(param)->width);
  if (param->Kind() != 3 || layer.Empty()) return {};
  const double ratio = static_cast<const MaxMinRatioParam*>(param)->first;
  std::int32_t narrowest = layer.Items().front().width;
  for (const Layer::Item& item : layer.Items()) narrowest = std::min(narrowest, item.width);
  const double area = static_cast<double>(layer.TallestHeight()) * layer.Width();
  const auto limit = static_cast<std::int32_t>(std::sqrt(area / ratio));
  return SplitByLimit(layer, std::max(limit, narrowest));
}

void PlaceLeavesInRow(TreeLayout& node) {
  std::int32_t x = node.areaWidth;
  for (TreeLayout* leaf : node.LeafList()) {
    leaf->x = x;
    leaf->y = 0;
    x += node.width;
  }
  node.areaWidth = x;
  node.areaHeight = std::max(node.areaHeight, node.height);
}

void PlaceLeavesInColumn(TreeLayout& node) {
  std::int32_t y = node.areaHeight;
  for (TreeLayout* leaf : node.LeafList()) {
    leaf->x = 0;
    leaf->y = y;
    y += node.height;
  }
  node.areaHeight = y;
  node.areaWidth = std::max(node.areaWidth, node.width);
}

void PlaceLeavesInGaps(TreeLayout& node) {
  const std::int32_t a = node.width;
  auto leaf = node.LeafList().begin();
  const auto end = node.LeafList().end();
  std::int32_t x = 0;
  for (TreeLayout* branch : node.BranchList()) {
    const std::int32_t c = branch->x + branch->shapeX;
    for (; leaf != end && x + a < c; ++leaf, x += a) {
      (*leaf)->x = x;
      (*leaf)->y = 0;
    }
    x = c + a;
  }
  for (; leaf != end; ++leaf, x += a) {
    (*leaf)->x = x;
    (*leaf)->y = 0;
  }
  node.areaWidth = std::max(node.areaWidth, x);
  if (node.areaHeight == 0) node.areaHeight = node.height;
}

void PlaceLeavesWrapped(TreeLayout& node) {
  const std::int32_t a = node.width;
  const std::int32_t b = node.height;
  std::int32_t y = node.areaHeight;
  std::int32_t x = 0;
  const auto& leaves = node.LeafList();
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    leaves[i]->x = x;
    leaves[i]->y = y;
    const bool last = i + 1 == leaves.size();
    if (x + 2 * a > node.areaWidth && !last) {
      y += b;
      x = 0;
    } else {
      x += a;
    }
  }
  if (!leaves.empty()) y += b;
  node.areaHeight = y;
  node.areaWidth = std::max(node.areaWidth, a);
}

void CentreAbove(TreeLayout& node) {
  node.shapeX = FloorHalf(node.areaWidth - node.width);
  node.shapeY = 0;
  node.areaX = 0;
  node.areaY = node.height;
}

void PlaceCorner(TreeLayout& node) {
  node.shapeX = 0;
  node.shapeY = 0;
  node.areaX = node.width;
  node.areaY = node.height;
}

void AddTreePoints(TreeLayout& node, TreeLayout& child) {
  const std::int32_t y = (child.shapeY + node.areaY + child.y + node.shapeY) / 2;
  child.path.push_back({child.shapeX + node.areaX + child.x, y});
  child.path.push_back({node.shapeX, y});
}

void AddBusPoints(TreeLayout& node, TreeLayout& child) {
  const std::int32_t y = node.areaY + child.shapeY + child.y - child.height / 2;
  child.path.push_back({child.shapeX + node.areaX + child.x, y});
  child.path.push_back({node.shapeX, y});
}

void FinishCircle(TreeLayout& node) {
  constexpr double kCircleFactor = 150.79644720000002;
  auto& branches = node.BranchList();
  auto& leaves = node.LeafList();
  const double x = node.areaWidth / 2;
  const std::int32_t leafWidth = leaves.empty() ? 0 : leaves.front()->width;
  double s = 0;
  for (TreeLayout* branch : branches) s += std::pow(static_cast<double>(branch->extentWidth), 3);
  s += static_cast<double>(leaves.size()) * std::pow(static_cast<double>(leafWidth), 3);
  const double q0 = 2 * kCircleFactor * std::pow(x, 4) / (kCircleFactor * std::pow(x, 3) - s);
  // An empty or degenerate children area would divide by zero below.
  const std::int64_t q = std::isfinite(q0) && q0 >= 1 ? static_cast<std::int64_t>(q0) : 1;

  std::int64_t arc = 0;
  for (TreeLayout* branch : branches) {
    const double g = branch->extentWidth;
    const double h = g * g * g / static_cast<double>(q) / static_cast<double>(q);
    branch->x = static_cast<std::int32_t>(static_cast<double>(arc) + h / 2);
    arc += static_cast<std::int64_t>(g + h);
  }
  double circumference = static_cast<double>(q);
  if (!leaves.empty()) {
    const std::int64_t g = leafWidth;
    const std::int64_t h = g * g * g / q / q;
    for (TreeLayout* leaf : leaves) {
      leaf->x = static_cast<std::int32_t>(arc + h / 2);
      arc += g + h;
    }
    circumference = static_cast<double>(arc);
  }
  if (circumference <= 0) circumference = 1;
  std::int32_t radius = static_cast<std::int32_t>(circumference * 0.15915494327375637 + 0.5);
  radius = std::max(radius, node.width / 2 + node.areaHeight / 2);

  std::int32_t minX = 1000000, minY = 1000000, maxX = -1000000, maxY = -1000000;
  auto onCircle = [&](std::int32_t along, std::int32_t& u, std::int32_t& v) {
    const double theta = along * 6.2831853 / circumference;
    u = static_cast<std::int32_t>(radius * std::cos(theta) + 0.5);
    v = static_cast<std::int32_t>(radius * std::sin(theta) + 0.5);
  };
  for (TreeLayout* branch : branches) {
    const std::int32_t t = branch->areaWidth / 2 + 1;
    std::int32_t u, v;
    onCircle(branch->x + t, u, v);
    branch->x = u - t;
    branch->y = v - t;
    minX = std::min(minX, u - 2 * t);
    maxX = std::max(maxX, u);
    minY = std::min(minY, v - 2 * t);
    maxY = std::max(maxY, v);
  }
  for (TreeLayout* leaf : leaves) {
    const std::int32_t t = leaf->width / 2 + 1;
    std::int32_t u, v;
    onCircle(leaf->x + t, u, v);
    leaf->x = u;
    leaf->y = v;
    minX = std::min(minX, u - t);
    maxX = std::max(maxX, u + t);
    minY = std::min(minY, v - t);
    maxY = std::max(maxY, v + t);
  }

  // The smallest circle found by growing one over every corner.
  std::int64_t cx = 0, cy = 0;
  const std::int64_t half = std::max<std::int64_t>(std::int64_t{maxY} - minY, std::int64_t{maxX} - minX) / 2;
  std::int64_t r2 = half * half;
  auto grow = [&](std::int64_t px, std::int64_t py) {
    const double r = std::sqrt(static_cast<double>(r2));
    const double d = std::hypot(static_cast<double>(px - cx), static_cast<double>(py - cy));
    if (d <= r) return;
    const double g = r + d;
    r2 = static_cast<std::int64_t>(g * g * 0.5);
    cx = (px + static_cast<std::int64_t>((g * cx - r * px) / d)) / 2;
    cy = (py + static_cast<std::int64_t>((g * cy - r * py) / d)) / 2;
  };
  for (TreeLayout* leaf : leaves)
    for (int corner = 0; corner < 4; ++corner)
      grow(leaf->x + (corner & 1 ? leafWidth : -leafWidth), leaf->y + (corner & 2 ? leafWidth : -leafWidth));
  for (TreeLayout* branch : branches) {
    const std::int32_t e = branch->extentWidth / 2;
    for (int corner = 0; corner < 4; ++corner)
      grow(branch->x + (corner & 1 ? e : -e), branch->y + (corner & 2 ? e : -e));
  }
  const auto finalRadius = static_cast<std::int32_t>(std::sqrt(static_cast<double>(r2)));

  const auto ox = static_cast<std::int32_t>(finalRadius - cx);
  const auto oy = static_cast<std::int32_t>(finalRadius - cy);
  for (TreeLayout* branch : branches) {
    branch->x += ox;
    branch->y += oy;
  }
  for (TreeLayout* leaf : leaves) {
    leaf->x += ox;
    leaf->y += oy;
  }
  node.shapeX = ox;
  node.shapeY = oy;
  node.areaX = 0;
  node.areaY = 0;
  node.areaWidth = 2 * finalRadius;
  node.areaHeight = 2 * finalRadius;
}

namespace {

void PlaceRows(TreeLayout& node, const std::vector<Layer>& rows) {
  node.rowHeightSum = 0;
  node.widestRow = 0;
  for (const Layer& row : rows) {
    node.widestRow = std::max(node.widestRow, row.Width());
    std::int32_t x = 0;
    for (const Layer::Item& item : row.Items()) {
      item.node->x = x;
      item.node->y = node.rowHeightSum;
      x += item.node->extentWidth;
    }
    node.rowHeightSum += row.TallestHeight();
  }
}

}  // namespace

void LayOut(TreeLayout& node, const LayoutStyle& style) {
  if (node.IsLeaf()) return;
  for (TreeLayout* branch : node.BranchList()) {
    if (style.childStyle)
      LayOut(*branch, *style.childStyle);
    else
      ChooseNetStyle(*branch);
  }
  Layer layer;
  for (TreeLayout* branch : node.BranchList()) layer.Append({branch->extentWidth, branch->extentHeight, branch});
  PlaceRows(node, style.splitRows(std::move(layer), style.rowParam));
  node.areaWidth = node.widestRow;
  node.areaHeight = node.rowHeightSum;
  style.placeLeaves(node);
  style.placeOffsets(node);
  if (style.finish) style.finish(node);
  if (style.addConnectorPoints) {
    for (TreeLayout* leaf : node.LeafList()) style.addConnectorPoints(node, *leaf);
    for (TreeLayout* branch : node.BranchList()) style.addConnectorPoints(node, *branch);
  }
  node.extentWidth = std::max(node.extentWidth, node.areaX + node.areaWidth);
  node.extentHeight = std::max(node.extentHeight, node.areaY + node.areaHeight);
}

namespace {

constexpr std::int32_t kServerType = 31;

const LayoutStyle kServerRowStyle{&PlaceLeavesInGaps, &OneRow, nullptr, &PlaceCorner, nullptr, &AddTreePoints, nullptr};
const LayoutStyle kBusColumnStyle{&PlaceLeavesInColumn, &OnePerRow, nullptr, &PlaceCorner,
                                  nullptr,              &AddBusPoints, nullptr};

const MaxMinRatioParam kFlowchartRatio{0.2, 1.0};
const LayoutStyle kTreeStyle{&PlaceLeavesInGaps, &OneRow, nullptr, &CentreAbove, nullptr, &AddTreePoints, &kTreeStyle};
const LayoutStyle kFlowchartStyle{&PlaceLeavesWrapped, &SplitByWidth, &kFlowchartRatio, &PlaceCorner,
                                  nullptr,             &AddBusPoints, &kTreeStyle};
const LayoutStyle kCircularStyle{&PlaceLeavesInRow, &OneRow, nullptr, &PlaceCorner, &FinishCircle, nullptr,
                                 &kCircularStyle};

}  // namespace

void ChooseNetStyle(TreeLayout& node) {
  if (node.IsLeaf()) return;
  TreeLayout* first = nullptr;
  if (!node.LeafList().empty())
    first = node.LeafList().front();
  else if (!node.BranchList().empty())
    first = node.BranchList().front();
  const auto* typed = dynamic_cast<const PTreeNode*>(first);
  LayOut(node, typed && typed->type == kServerType ? kServerRowStyle : kBusColumnStyle);
}

void DrawLayout::Draw(int mode, MemoryPaper& paper, std::int32_t x0, std::int32_t y0, bool centring) {
  TreeLayout& n = m_node;
  const std::int32_t shapeX = x0 + n.shapeX;
  const std::int32_t shapeY = y0 + n.shapeY;
  m_factory.CreateShape(n, shapeX, shapeY, n.width, n.height)->AddTo(mode, paper);
  if (n.IsLeaf()) return;
  const std::int32_t areaX = x0 + n.areaX;
  const std::int32_t areaY = y0 + n.areaY;
  const std::int32_t startX = shapeX + (centring ? n.width / 2 : 0);
  const std::int32_t startY = shapeY + (centring ? n.height / 2 : 0);
  auto translated = [&](const std::vector<ChartPoint>& path) {
    std::vector<ChartPoint> out = path;
    for (ChartPoint& p : out) {
      p.x += x0;
      p.y += y0;
    }
    return out;
  };
  for (TreeLayout* branch : n.BranchList()) {
    DrawLayout(*branch, m_factory).Draw(mode, paper, areaX + branch->x, areaY + branch->y, centring);
    const std::int32_t endX = areaX + branch->x + branch->shapeX + (centring ? branch->width / 2 : 0);
    const std::int32_t endY = areaY + branch->y + branch->shapeY + (centring ? branch->height / 2 : 0);
    m_factory.CreateLine(n, *branch, startX, startY, endX, endY, translated(branch->path))->AddTo(mode, paper);
  }
  for (TreeLayout* leaf : n.LeafList()) {
    const std::int32_t x = areaX + leaf->x;
    const std::int32_t y = areaY + leaf->y;
    m_factory.CreateShape(*leaf, x, y, n.width, n.height)->AddTo(mode, paper);
    const std::int32_t endX = x + (centring ? n.width / 2 : 0);
    const std::int32_t endY = y + (centring ? n.height / 2 : 0);
    m_factory.CreateLine(n, *leaf, startX, startY, endX, endY, translated(leaf->path))->AddTo(mode, paper);
  }
}

void ApplyWebLayout(TreeManager& chart, int layoutCode, int mode, MemoryPaper& paper, DrawNodeFactory& drawFactory) {
  TreeLayout* root = chart.Root();
  if (!root) return;
  const LayoutStyle* style = &kTreeStyle;
  if (layoutCode == kFlowchartLayout) style = &kFlowchartStyle;
  if (layoutCode == kCircularLayout) style = &kCircularStyle;
  LayOut(*root, *style);
  DrawLayout(*root, drawFactory).Draw(mode, paper, 0, 0, false);
}

namespace {

std::unique_ptr<ShapePTree> CopyItem(const ShapePTree& item, ShapePTree* parent) {
  if (const auto* tag = dynamic_cast<const TagItem*>(&item)) {
    auto copy = std::make_unique<TagItem>(item.Number(), parent, item.Name(), item.Caption(), nullptr, item.Type());
    copy->user = tag->user;
    copy->password = tag->password;
    copy->crossLink = tag->crossLink;
    return copy;
  }
  if (const auto* net = dynamic_cast<const NetItem*>(&item)) {
    auto copy = std::make_unique<NetItem>(item.Number(), parent, item.Name(), item.Caption(), nullptr, item.Type());
    copy->ipList = net->ipList;
    copy->serverType = net->serverType;
    copy->serverVersion = net->serverVersion;
    copy->comment = net->comment;
    return copy;
  }
  return std::make_unique<ShapePTree>(item.Number(), parent, item.Name(), item.Caption(), nullptr, item.Type());
}

}  // namespace

std::unique_ptr<TagChart> BuildTagChart(const Store& store, PTreeNodeFactory& nodeFactory, const DepthScale* scale,
                                        TreeWalkerFactory* walkerFactory, ItemStore& reduced) {
  if (!walkerFactory) return std::make_unique<TagChart>(store, nodeFactory, scale);

  NodeMarker marker;
  {
    TagChart full(store, nodeFactory, scale);
    walkerFactory->CreateWalker(full.Root(), marker);
  }
  // Copies of the marked items, parents before children whatever the store's
  // order, then added in store order with new numbers.
  std::map<const ShapePTree*, std::unique_ptr<ShapePTree>> copies;
  std::map<const ShapePTree*, ShapePTree*> copyOf;
  auto copyWithParents = [&](auto& self, const ShapePTree& item) -> ShapePTree* {
    if (auto found = copyOf.find(&item); found != copyOf.end()) return found->second;
    ShapePTree* parent = nullptr;
    if (item.Parent() && marker.IsMarked(item.Parent()->Number())) parent = self(self, *item.Parent());
    auto copy = CopyItem(item, parent);
    ShapePTree* raw = copy.get();
    copyOf[&item] = raw;
    copies[&item] = std::move(copy);
    return raw;
  };
  std::vector<const ShapePTree*> order;
  auto it = store.CreateIterator();
  for (it->First(); it->IsValid(); it->Next())
    if (marker.IsMarked(it->Current()->Number())) order.push_back(it->Current());
  for (const ShapePTree* item : order) copyWithParents(copyWithParents, *item);
  std::int32_t number = 1;
  for (const ShapePTree* item : order) {
    auto& copy = copies[item];
    if (!copy) continue;  // the store listed the item twice
    copy->SetNumber(number++);
    reduced.Add(std::move(copy));
  }
  return std::make_unique<TagChart>(reduced, nodeFactory, scale);
}

bool ScanNetworkToPaper(DrawNodeFactory& drawFactory, int mode, MemoryPaper& paper,
                        NetChildrenFactory& childrenFactory, const TypeSelector* selector, NetFactory& itemFactory,
                        NetProgress& progress, JThreadManager& threadManager, const Filtr* filter) {
  ProgressRunner runner(threadManager, childrenFactory, selector, itemFactory, &progress);
  if (!runner.Started()) return false;
  progress.RunModal();
  runner.WaitForEnd();
  NetworkCollector* collector = runner.Collector();
  if (!collector) return false;
  const TrueFiltr acceptAll;
  NetItemRenumerator renumerator;
  FiltredStore store(collector->Store(), filter ? *filter : acceptAll, &renumerator);
  NetNodeFactory nodes(kBaseNodeSize, kBaseNodeSize);
  const VectorScale scale({1.0});
  NetChart chart(store, nodes, &scale);
  if (chart.Root()) {
    ChooseNetStyle(*chart.Root());
    DrawLayout(*chart.Root(), drawFactory).Draw(mode, paper, 0, 0, false);
  }
  return !collector->Stopped();
}

}  // namespace mv::wizards
