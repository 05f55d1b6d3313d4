#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/connectors/flowchart_layout.h"
#include "model/connectors/layout_node.h"
#include "model/connectors/tests/layout_fixture.h"
#include "model/connectors/tree_layout.h"

namespace {

using mv::testing::CountingProgress;
using mv::testing::LayoutDocument;
using mv::testing::ShapePool;

enum class Kind { kTree, kChart };

// A root and its shapes in the order they were created.
struct Built {
  CMVLayoutNode root;
  std::vector<CMVPlaceObject*> shapes;
};

using Builder = std::function<void(Built&, ShapePool&)>;

CMVLayoutNode* Add(Built& b, ShapePool& pool, CMVLayoutNode& parent, double w, double h) {
  b.shapes.push_back(pool.Box(w, h));
  return parent.AddChild(b.shapes.back());
}

void Single(Built& b, ShapePool& pool) { Add(b, pool, b.root, 100, 50); }

void Chain(Built& b, ShapePool& pool) {
  CMVLayoutNode* a = Add(b, pool, b.root, 100, 50);
  CMVLayoutNode* c = Add(b, pool, *a, 100, 50);
  Add(b, pool, *c, 100, 50);
}

void FanOut(Built& b, ShapePool& pool) {
  CMVLayoutNode* p = Add(b, pool, b.root, 100, 50);
  for (int i = 0; i < 3; ++i) Add(b, pool, *p, 100, 50);
}

// A{B{D}, C}, E with C and E bigger than the first shapes of their levels,
// so later shapes push deeper levels on.
void Unbalanced(Built& b, ShapePool& pool) {
  CMVLayoutNode* a = Add(b, pool, b.root, 100, 50);
  CMVLayoutNode* bNode = Add(b, pool, *a, 100, 50);
  Add(b, pool, *bNode, 100, 50);  // D
  Add(b, pool, *a, 200, 100);     // C
  Add(b, pool, b.root, 300, 80);  // E
}

// P{Q}, R with P much wider (tree) or taller (chart) than its child.
void WideParent(Built& b, ShapePool& pool) {
  CMVLayoutNode* p = Add(b, pool, b.root, 600, 50);
  Add(b, pool, *p, 100, 50);
  Add(b, pool, b.root, 100, 50);
}

// T{P{Q}} with P wider than T and Q: P's left edge pulls T's span back.
void WideMiddle(Built& b, ShapePool& pool) {
  CMVLayoutNode* t = Add(b, pool, b.root, 100, 50);
  CMVLayoutNode* p = Add(b, pool, *t, 600, 50);
  Add(b, pool, *p, 100, 50);
}

void TallParent(Built& b, ShapePool& pool) {
  CMVLayoutNode* p = Add(b, pool, b.root, 50, 600);
  Add(b, pool, *p, 50, 100);
  Add(b, pool, b.root, 50, 100);
}

CMVLayoutParams Params(double vertical, double horizontal, double hMargin = 200, double vMargin = 200) {
  CMVLayoutParams params;
  params.SetVerticalSpacing(vertical);
  params.SetHorizontalSpacing(horizontal);
  params.SetHorizontalMargin(hMargin);
  params.SetVerticalMargin(vMargin);
  return params;
}

void RunLayout(Kind kind, const CMVLayoutParams& params, mv::ILayoutDocument* document, CMVLayoutNode& root,
               CMVProgressInterface* progress = nullptr) {
  if (kind == Kind::kTree) {
    CMVTreeLayout layout(params, document);
    layout.Run(root, progress);
  } else {
    CMVFlowChartTreeLayout layout(params, document);
    layout.Run(root, progress);
  }
}

void ExpectPin(const CMVPlaceObject& shape, MVDPoint want) {
  EXPECT_DOUBLE_EQ(shape.GetPinX(), want.x);
  EXPECT_DOUBLE_EQ(shape.GetPinY(), want.y);
}

struct Case {
  const char* name;
  Kind kind;
  CMVLayoutParams params;
  Builder build;
  std::vector<MVDPoint> pins;  // before centring, in creation order
  double width, height;        // of the drawing
};

const Case kCases[] = {
    {"tree single", Kind::kTree, {}, Single, {{150, 225}}, 300, 450},
    {"tree chain", Kind::kTree, {}, Chain, {{150, 225}, {150, 475}, {150, 725}}, 300, 950},
    // Leaves take their width and the spacing; the parent is centred over them.
    {"tree fan-out", Kind::kTree, {}, FanOut, {{450, 225}, {150, 475}, {450, 475}, {750, 475}}, 900, 700},
    // C (taller) moves row 2 down by 50, E (taller) rows 1 and 2 by 30 more.
    {"tree unbalanced",
     Kind::kTree,
     {},
     Unbalanced,
     {{350, 225}, {150, 505}, {150, 805}, {500, 530}, {950, 240}},
     1200,
     1030},
    // The parent's right edge (150 + 300) moves the cursor past its child.
    {"tree wide parent", Kind::kTree, {}, WideParent, {{150, 225}, {150, 475}, {600, 225}}, 750, 700},
    {"tree wide middle", Kind::kTree, {}, WideMiddle, {{150, 225}, {150, 475}, {150, 725}}, 450, 950},
    {"tree close spacing", Kind::kTree, Params(100, 50, 10, 20), FanOut,
     {{225, 125}, {75, 275}, {225, 275}, {375, 275}}, 450, 400},
    {"tree no spacing", Kind::kTree, Params(0, 0, 0, 0), FanOut, {{150, 25}, {50, 75}, {150, 75}, {250, 75}}, 300,
     100},
    {"chart single", Kind::kChart, {}, Single, {{250, 125}}, 300, 250},
    {"chart chain", Kind::kChart, {}, Chain, {{250, 125}, {550, 125}, {850, 125}}, 900, 250},
    {"chart fan-out", Kind::kChart, {}, FanOut, {{250, 375}, {550, 125}, {550, 375}, {550, 625}}, 600, 750},
    // C (wider) moves column 3 right by 100, E (wider) columns 2 and 3 by 200.
    {"chart unbalanced",
     Kind::kChart,
     {},
     Unbalanced,
     {{250, 275}, {750, 125}, {1150, 125}, {800, 400}, {350, 690}},
     1200,
     830},
    {"chart tall parent", Kind::kChart, {}, TallParent, {{225, 150}, {475, 150}, {225, 600}}, 500, 750},
    {"chart close spacing", Kind::kChart, Params(100, 50, 10, 20), FanOut,
     {{100, 225}, {250, 75}, {250, 225}, {250, 375}}, 300, 450},
    {"chart no spacing", Kind::kChart, Params(0, 0, 0, 0), FanOut, {{50, 75}, {150, 25}, {150, 75}, {150, 125}},
     200, 150},
};

// Without a document and an area the drawing stays where it was computed;
// on an empty page the page grows to the drawing plus its margins and the
// drawing lands in its middle.
TEST(TreeLayoutTest, SmallTreesInBothLayouts) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    {
      ShapePool pool;
      Built b;
      c.build(b, pool);
      RunLayout(c.kind, c.params, nullptr, b.root);
      ASSERT_EQ(b.shapes.size(), c.pins.size());
      for (std::size_t i = 0; i < c.pins.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectPin(*b.shapes[i], c.pins[i]);
      }
    }
    ShapePool pool;
    Built b;
    c.build(b, pool);
    LayoutDocument document;
    RunLayout(c.kind, c.params, &document, b.root);
    const double hMargin = c.params.GetHorizontalMargin();
    const double vMargin = c.params.GetVerticalMargin() * (c.kind == Kind::kTree ? 1 : 2);
    EXPECT_EQ(document.growCalls, 1);
    EXPECT_DOUBLE_EQ(document.asked.x, c.width + 2 * hMargin);
    EXPECT_DOUBLE_EQ(document.asked.y, c.height + vMargin);
    for (std::size_t i = 0; i < c.pins.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectPin(*b.shapes[i], {c.pins[i].x + hMargin, c.pins[i].y + vMargin / 2});
    }
  }
}

TEST(TreeLayoutTest, EmptyTreeLeavesPageAlone) {
  for (Kind kind : {Kind::kTree, Kind::kChart}) {
    CMVLayoutNode root;
    LayoutDocument document;
    document.page = {50, 60};
    CountingProgress progress;
    RunLayout(kind, {}, &document, root, &progress);
    EXPECT_EQ(document.growCalls, 0);
    EXPECT_EQ(progress.GetPos(), 0);
  }
}

// Single 100 x 50 shape: the tree drawing is 300 x 450 with the pin at
// (150, 225).
TEST(TreeLayoutTest, CentringArea) {
  struct AreaCase {
    const char* name;
    double areaWidth, areaHeight;
    bool withDocument;
    MVDPoint page;
    MVDPoint want;
  };
  const AreaCase kAreas[] = {
      {"no document, no area", 0, 0, false, {}, {150, 225}},
      {"no document, area height only", 0, 1000, false, {}, {150, 225}},
      {"no document, area width only", 1000, 0, false, {}, {500, 225}},
      {"no document, both", 1000, 1000, false, {}, {500, 500}},
      // The page is larger than the drawing: it keeps its size and centres it.
      {"current page", 0, 0, true, {10000, 10000}, {5000, 5000}},
      {"area overrides page", 1000, 0, true, {10000, 10000}, {500, 5000}},
  };
  for (const AreaCase& c : kAreas) {
    SCOPED_TRACE(c.name);
    ShapePool pool;
    Built b;
    Single(b, pool);
    CMVLayoutParams params;
    params.SetAreaWidth(c.areaWidth);
    params.SetAreaHeight(c.areaHeight);
    LayoutDocument document;
    document.page = c.page;
    RunLayout(Kind::kTree, params, c.withDocument ? &document : nullptr, b.root);
    ExpectPin(*b.shapes[0], c.want);
    if (c.withDocument) {
      EXPECT_DOUBLE_EQ(document.page.x, c.page.x);
      EXPECT_DOUBLE_EQ(document.page.y, c.page.y);
    }
  }
}

// A: 100 x 50 with a text block 80 high, then B: 100 x 50. A's row is 80
// high and A is centred in its span grown by the text height (280 + 80).
TEST(TreeLayoutTest, ChartRowTakesTextBlockHeight) {
  ShapePool pool;
  Built b;
  Add(b, pool, b.root, 100, 50);
  Add(b, pool, b.root, 100, 50);
  LayoutDocument document;
  document.textHeights[b.shapes[0]] = 80;
  document.textHeights[b.shapes[1]] = 30;  // lower than the shape: no effect
  RunLayout(Kind::kChart, {}, &document, b.root);
  EXPECT_DOUBLE_EQ(document.asked.x, 300 + 400);
  EXPECT_DOUBLE_EQ(document.asked.y, 530 + 400);
  ExpectPin(*b.shapes[0], {250 + 200, 180 + 200});
  ExpectPin(*b.shapes[1], {250 + 200, 405 + 200});
}

// Placements join the open undo group, the centring shift does not: undoing
// the group puts every shape back where it started.
TEST(TreeLayoutTest, PlacementsAreRecordedAndUndone) {
  for (Kind kind : {Kind::kTree, Kind::kChart}) {
    SCOPED_TRACE(kind == Kind::kTree ? "tree" : "chart");
    ShapePool pool;
    Built b;
    Unbalanced(b, pool);
    for (std::size_t i = 0; i < b.shapes.size(); ++i) {
      b.shapes[i]->PinXCell().SetDouble(kind == Kind::kTree ? 7.0 * i : 0);
      b.shapes[i]->PinYCell().SetDouble(3.0 * i);
    }
    CMVUndoManager undo;
    undo.Begin();
    LayoutDocument document;
    document.undo = &undo;
    CountingProgress progress;
    progress.BeginRange(1 << 20);
    RunLayout(kind, {}, &document, b.root, &progress);
    // One step per node in the tree's row assignment and in both layouts'
    // span placement.
    EXPECT_EQ(progress.GetPos(), static_cast<int>(b.shapes.size()) * (kind == Kind::kTree ? 2 : 1));
    MVUndoGroup* group = undo.GetRecordingGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_FALSE(group->empty());
    for (auto it = group->rbegin(); it != group->rend(); ++it) ASSERT_TRUE(mv::ApplyPlacementCommand(**it, nullptr));
    for (std::size_t i = 0; i < b.shapes.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectPin(*b.shapes[i], {kind == Kind::kTree ? 7.0 * i : 0, 3.0 * i});
    }
  }
}

TEST(TreeLayoutTest, NodeQueries) {
  ShapePool pool;
  CMVLayoutNode root;
  EXPECT_EQ(root.GetLastChild(), &root);
  EXPECT_EQ(root.GetShape(), nullptr);
  EXPECT_FALSE(root.ContainsX(0));
  CMVPlaceObject* shape = pool.Box(100, 40);
  shape->PinXCell().SetDouble(500);
  shape->PinYCell().SetDouble(300);
  CMVLayoutNode* first = root.AddChild(shape);
  CMVLayoutNode* second = root.AddChild(nullptr);
  EXPECT_EQ(first->GetParent(), &root);
  EXPECT_EQ(first->GetShape(), shape);
  EXPECT_EQ(root.GetLastChild(), second);
  ASSERT_EQ(root.GetChildren().size(), 2u);
  // Open intervals around the pin.
  EXPECT_TRUE(first->ContainsX(451));
  EXPECT_FALSE(first->ContainsX(450));
  EXPECT_FALSE(first->ContainsX(550));
  EXPECT_TRUE(first->ContainsY(319));
  EXPECT_FALSE(first->ContainsY(320));
  EXPECT_FALSE(first->ContainsY(280));
}

// Deep trees are walked without recursion: a chain of thousands of levels,
// and a chain ending in a wide fan, in both layouts.
TEST(TreeLayoutTest, DeepTrees) {
  constexpr int kDepth = 5000;
  for (Kind kind : {Kind::kTree, Kind::kChart}) {
    SCOPED_TRACE(kind == Kind::kTree ? "tree" : "chart");
    ShapePool pool;
    Built b;
    CMVLayoutNode* tip = &b.root;
    for (int i = 0; i < kDepth; ++i) tip = Add(b, pool, *tip, 100, 50);
    for (int i = 0; i < 1000; ++i) Add(b, pool, *tip, 100, 50);
    RunLayout(kind, {}, nullptr, b.root);
    // Every chain node is centred over the fan below (1000 leaves of 300).
    if (kind == Kind::kTree) {
      ExpectPin(*b.shapes[0], {150000, 225});
      ExpectPin(*b.shapes[kDepth - 1], {150000, 225 + 250.0 * (kDepth - 1)});
      ExpectPin(*b.shapes.back(), {299850, 225 + 250.0 * kDepth});
    } else {
      ExpectPin(*b.shapes[0], {250, 125000});
      ExpectPin(*b.shapes[kDepth - 1], {250 + 300.0 * (kDepth - 1), 125000});
      ExpectPin(*b.shapes.back(), {250 + 300.0 * kDepth, 249875});
    }
  }
}

TEST(TreeLayoutTest, DeepNodeChainIsFreed) {
  auto root = std::make_unique<CMVLayoutNode>();
  CMVLayoutNode* tip = root.get();
  for (int i = 0; i < 200000; ++i) tip = tip->AddChild(nullptr);
  EXPECT_EQ(tip->GetLastChild(), tip);
  root.reset();
}

}  // namespace
