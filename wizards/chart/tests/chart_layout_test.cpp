// Building the node tree from a store, the layout styles and the drawing of
// a laid-out tree into a page.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "wizards/chart/chart_layout.h"
#include "wizards/chart/item_store.h"
#include "wizards/chart/memory_paper.h"
#include "wizards/chart/tests/chart_fixtures.h"
#include "wizards/chart/tree_walkers.h"

namespace mv::wizards {
namespace {

using test::AddNetChild;
using test::AddTagItems;

std::vector<std::int32_t> NumbersOf(const std::vector<TreeLayout*>& nodes) {
  std::vector<std::int32_t> numbers;
  for (const TreeLayout* node : nodes) numbers.push_back(node->Number());
  return numbers;
}

// Shape positions by item number, and lines as (begin, end) numbers.
struct Drawn {
  std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> at;
  std::vector<std::pair<std::int32_t, std::int32_t>> lines;
};

Drawn Draw(const Store& store, int layoutCode, MemoryPaper& paper) {
  TagNodeFactory nodes(kBaseNodeSize, kBaseNodeSize);
  TagChart chart(store, nodes, nullptr);
  MemoryShapeFactory shapes;
  ApplyWebLayout(chart, layoutCode, kAddToPage, paper, shapes);
  Drawn drawn;
  for (const auto& shape : paper.Shapes()) drawn.at[shape->Node().Number()] = {shape->x, shape->y};
  for (const auto& line : paper.Lines()) drawn.lines.emplace_back(line->Begin().Number(), line->End().Number());
  return drawn;
}

TEST(TagChartTest, NodeWithChildrenMovesToTheEndOfItsParentsBranchList) {
  ItemStore store;
  AddTagItems(store, {{-1, u"r", u"r", 1}, {0, u"a", u"a", 2}, {0, u"b", u"b", 2}, {0, u"c", u"c", 2},
                      {1, u"a1", u"a1", 2}, {3, u"c1", u"c1", 2}});
  TagNodeFactory factory(368, 368);
  TagChart chart(store, factory, nullptr);
  TreeLayout* root = chart.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(NumbersOf(root->LeafList()), std::vector<std::int32_t>{3});
  EXPECT_EQ(NumbersOf(root->BranchList()), (std::vector<std::int32_t>{2, 4}));
  EXPECT_FALSE(root->BranchList()[0]->IsLeaf());
}

TEST(TagChartTest, ParentListedAfterItsChildIsMadeAsBranchAndScaledByDepth) {
  // The child is presented before its parent: the parent is made on demand.
  ItemStore childFirst;
  auto& root = childFirst.Add(std::make_unique<TagItem>(1, nullptr, u"r", u"r", nullptr, 1));
  auto parent = std::make_unique<TagItem>(2, &root, u"a", u"a", nullptr, 2);
  childFirst.Add(std::make_unique<TagItem>(3, parent.get(), u"a1", u"a1", nullptr, 2));
  childFirst.Add(std::move(parent));
  TagNodeFactory factory(368, 368);
  VectorScale scale({1.0, 0.5, 0.25});
  TagChart chart(childFirst, factory, &scale);
  TreeLayout* r = chart.Root();
  ASSERT_EQ(r->BranchList().size(), 1u);
  EXPECT_TRUE(r->LeafList().empty());
  TreeLayout* made = r->BranchList()[0];
  EXPECT_EQ(made->Number(), 2);
  EXPECT_EQ(made->width, 184);
  ASSERT_EQ(made->LeafList().size(), 1u);
  EXPECT_EQ(made->LeafList()[0]->width, 92);
}

TEST(ChartLayoutTest, TreeStylePositionsOfASmallSite) {
  ItemStore store;
  test::SmallSite(store);
  MemoryPaper paper;
  const Drawn drawn = Draw(store, kTreeLayout, paper);
  // The branch "B" takes the first slot of the row under the centred root;
  // the leaf "A" the gap after it; "C" hangs below "B".
  const std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> expected = {
      {1, {184, 0}}, {3, {0, 368}}, {4, {0, 736}}, {2, {368, 368}}};
  EXPECT_EQ(drawn.at, expected);
  EXPECT_EQ(drawn.lines, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 4}, {1, 3}, {1, 2}}));
  // Elbows half-way between the parent's top and the child's top.
  const MemoryLine& toB = *paper.Lines()[1];
  EXPECT_EQ(toB.path, (std::vector<ChartPoint>{{0, 184}, {184, 184}}));
  EXPECT_EQ(toB.startX, 184);
  EXPECT_EQ(toB.endY, 368);
}

TEST(ChartLayoutTest, TreeStyleLeavesOnlyRowWithRootCentredAbove) {
  ItemStore store;
  AddTagItems(store, {{-1, u"r", u"r", 1}, {0, u"a", u"a", 2}, {0, u"b", u"b", 2}, {0, u"c", u"c", 2}});
  MemoryPaper paper;
  const Drawn drawn = Draw(store, kTreeLayout, paper);
  const std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> expected = {
      {1, {368, 0}}, {2, {0, 368}}, {3, {368, 368}}, {4, {736, 368}}};
  EXPECT_EQ(drawn.at, expected);
}

TEST(ChartLayoutTest, OneItemGivesOneShapeAndNoLine) {
  ItemStore store;
  AddTagItems(store, {{-1, u"r", u"r", 1}});
  for (int code : {kTreeLayout, kFlowchartLayout, kCircularLayout}) {
    MemoryPaper paper;
    Draw(store, code, paper);
    EXPECT_EQ(paper.Shapes().size(), 1u) << code;
    EXPECT_TRUE(paper.Lines().empty()) << code;
  }
}

std::vector<std::vector<std::int32_t>> RowWidths(const std::vector<std::int32_t>& widths, const xParams& param,
                                                 std::int32_t height = 10) {
  Layer layer;
  for (std::int32_t width : widths) layer.Append({width, height, nullptr});
  std::vector<std::vector<std::int32_t>> rows;
  for (const Layer& row : SplitByWidth(std::move(layer), &param)) {
    rows.emplace_back();
    for (const Layer::Item& item : row.Items()) rows.back().push_back(item.width);
  }
  return rows;
}

TEST(RowSplitterTest, WidthLimitAndRatio) {
  using Rows = std::vector<std::vector<std::int32_t>>;
  struct Case {
    const char* label;
    std::vector<std::int32_t> widths;
    std::int32_t limit;
    Rows rows;
  } cases[] = {
      {"sum equal to the limit does not fit", {60, 50, 40, 30}, 100, {{60, 30}, {50, 40}}},
      {"too wide comes last on its own", {30, 150, 60}, 100, {{60, 30}, {150}}},
      {"everything fits", {10, 20}, 100, {{20, 10}}},
      {"nothing fits", {120, 110}, 100, {{120}, {110}}},
      {"empty", {}, 100, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(RowWidths(c.widths, MaxWidthParam(c.limit)), c.rows) << c.label;

  // Ratio 0.2: the limit is sqrt(tallest x total / 0.2): 447 for 4 x 100
  // wide and 100 high, 670 for 3 x 300.
  const MaxMinRatioParam ratio(0.2, 1.0);
  EXPECT_EQ(RowWidths({100, 100, 100, 100}, ratio, 100), (Rows{{100, 100, 100, 100}}));
  EXPECT_EQ(RowWidths({300, 300, 300}, ratio, 100), (Rows{{300, 300}, {300}}));
  // The limit never falls below the narrowest item: sqrt(1 x 100 / 0.2) is
  // 22, the limit 50, which two items of 50 together do not stay below.
  EXPECT_EQ(RowWidths({50, 50}, ratio, 1), (Rows{{50}, {50}}));
  EXPECT_EQ(RowWidths({}, ratio), Rows{});
}

TEST(ChartLayoutTest, NetworkStyleFollowsTheFirstChildsKind) {
  NetStore net;
  NetItem& domain = AddNetChild(net.Root(), u"DOMAIN", 35);
  AddNetChild(domain, u"\\\\A", 31);
  AddNetChild(domain, u"\\\\B", 31);
  NetItem& server = AddNetChild(net.Root(), u"\\\\S", 31);
  AddNetChild(server, u"\\\\S\\one", 32);
  AddNetChild(server, u"\\\\S\\two", 32);
  AddNetChild(server, u"\\\\S\\three", 32);
  TrueFiltr all;
  NetItemRenumerator renumerator;
  FiltredStore store(net, all, &renumerator);
  ASSERT_EQ(store.Count(), 8);

  NetNodeFactory nodes(kBaseNodeSize, kBaseNodeSize);
  NetChart chart(store, nodes, nullptr);
  ChooseNetStyle(*chart.Root());
  TreeLayout* domainNode = chart.Root()->BranchList()[0];
  TreeLayout* serverNode = chart.Root()->BranchList()[1];
  // Servers in one row.
  EXPECT_EQ(domainNode->LeafList()[0]->x, 0);
  EXPECT_EQ(domainNode->LeafList()[1]->x, 368);
  EXPECT_EQ(domainNode->LeafList()[1]->y, 0);
  // Shares in a column, their connectors on a bus beside it.
  for (int i = 0; i < 3; ++i) {
    TreeLayout* share = serverNode->LeafList()[i];
    EXPECT_EQ(share->x, 0);
    EXPECT_EQ(share->y, 368 * i);
    ASSERT_EQ(share->path.size(), 2u);
    EXPECT_EQ(share->path[0], (ChartPoint{368, 368 + 368 * i - 184}));
    EXPECT_EQ(share->path[1], (ChartPoint{0, 368 + 368 * i - 184}));
  }
  // The root's first child is a domain: its branches stack in a column.
  EXPECT_EQ(domainNode->x, 0);
  EXPECT_EQ(serverNode->x, 0);
  EXPECT_EQ(serverNode->y, domainNode->extentHeight);
}

TEST(ChartLayoutTest, CircularStyleKeepsChildrenApartAndInsideItsArea) {
  ItemStore store;
  std::vector<test::ItemRow> rows = {{-1, u"r", u"r", 1}};
  for (int i = 0; i < 6; ++i) rows.push_back({0, u"leaf", u"leaf", 2});
  rows.push_back({0, u"b", u"b", 2});
  rows.push_back({7, u"b1", u"b1", 2});
  rows.push_back({7, u"b2", u"b2", 2});
  AddTagItems(store, rows);
  MemoryPaper paper;
  Draw(store, kCircularLayout, paper);
  ASSERT_EQ(paper.Shapes().size(), 10u);
  for (const auto& line : paper.Lines()) EXPECT_TRUE(line->path.empty());
  std::set<std::pair<std::int32_t, std::int32_t>> places;
  for (const auto& shape : paper.Shapes()) {
    EXPECT_TRUE(places.insert({shape->x, shape->y}).second) << "two shapes on one spot";
    EXPECT_GE(shape->x, 0);
    EXPECT_GE(shape->y, 0);
  }
}

TEST(BuildTagChartTest, WalkerLimitKeepsTheFirstNodesBreadthFirstRenumbered) {
  ItemStore store;
  // r -> a (-> a1, a2), b; breadth-first with branches first: r, a, b, a1.
  AddTagItems(store, {{-1, u"r", u"r", 1}, {0, u"a", u"a", 2}, {1, u"a1", u"a1", 2}, {1, u"a2", u"a2", 2},
                      {0, u"b", u"b", 2}});
  TagNodeFactory nodes(kBaseNodeSize, kBaseNodeSize);
  HTreeWalkerFactory walkers(4);
  ItemStore reduced;
  auto chart = BuildTagChart(store, nodes, nullptr, &walkers, reduced);
  ASSERT_EQ(reduced.Count(), 4);
  std::vector<std::u16string> names;
  std::vector<std::int32_t> numbers;
  auto it = reduced.CreateIterator();
  for (it->First(); it->IsValid(); it->Next()) {
    names.push_back(it->Current()->Name());
    numbers.push_back(it->Current()->Number());
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"r", u"a", u"a1", u"b"}));
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(chart->Root()->LeafList().size(), 1u);
  EXPECT_EQ(chart->Root()->BranchList().size(), 1u);
  // The crawl's own items keep their numbers for the next output.
  auto original = store.CreateIterator();
  std::int32_t expected = 1;
  for (original->First(); original->IsValid(); original->Next())
    EXPECT_EQ(original->Current()->Number(), expected++);

  ItemStore unused;
  EXPECT_EQ(NumbersOf(BuildTagChart(store, nodes, nullptr, nullptr, unused)->Root()->BranchList()),
            std::vector<std::int32_t>{2});
}

}  // namespace
}  // namespace mv::wizards
