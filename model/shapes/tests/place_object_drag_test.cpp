#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/dc/mv_tool.h"
#include "core/undo_manager.h"
#include "model/shapes/place_object.h"
#include "model/shapes/tests/placement_fixture.h"

namespace {

using mv::testing::Place;
using mv::testing::TestDocument;
using mv::testing::TestPage;
using mv::testing::ExpectPoint;
using mv::testing::TestPlaced;

// Every placement value, ends included, for comparing before and after undo.
std::vector<double> Snapshot(CMVPlaceObject& o) {
  std::vector<double> v{o.GetPinX(),  o.GetPinY(),  o.GetWidth(),   o.GetHeight(), o.GetAngle(),
                        o.GetFlipX() ? 1.0 : 0.0, o.GetFlipY() ? 1.0 : 0.0, o.GetLocPinX(), o.GetLocPinY()};
  if (const CMVEndPointCells* e = o.GetEndPointCells()) {
    for (const CMVDoubleProp* c : {&e->beginX, &e->beginY, &e->endX, &e->endY}) v.push_back(c->GetDouble());
  }
  return v;
}

void ExpectSame(const std::vector<double>& a, const std::vector<double>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << "value " << i;
}

// A placed object that shows its handles, as a paint object does.
class HandleObject : public TestPlaced {
 public:
  using TestPlaced::TestPlaced;
  bool ShowsObjHandles() const override { return true; }
};

class PlaceDragTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::testing::InstallFormulas(); }

  // A 4 x 2 box with its pin (10, 10) at the centre.
  void MakeBox(CMVPlaceObject& o, double angle = 0, bool flipX = false) {
    Place(o, 10, 10, 4, 2, 2, 1, angle, flipX);
    o.Init();
  }

  // Runs `edit` inside an undo group and a recalculation, then undoes the
  // group and expects the values from before.
  template <typename Edit, typename Check>
  void EditAndUndo(CMVPlaceObject& o, Edit edit, Check check) {
    const std::vector<double> before = Snapshot(o);
    CMVUndoManager undo;
    undo.Begin();
    document.graph.Begin();
    edit(&undo);
    ASSERT_TRUE(document.graph.End());
    ASSERT_TRUE(undo.End());
    check();
    document.graph.Begin();
    ASSERT_TRUE(mv::testing::Replay(*undo.TakeForUndo(), document.graph, nullptr));
    ASSERT_TRUE(document.graph.End());
    ExpectSame(Snapshot(o), before);
  }

  // A line with its Width, Angle and pin formulas evaluated.
  void MakeLine(CMVPlaceObject& o, double bx, double by, double ex, double ey) {
    document.graph.Begin();
    o.SetLine(bx, by, ex, ey);
    ASSERT_TRUE(document.graph.End());
  }

  TestDocument document;
  TestPage page{&document};
};

TEST_F(PlaceDragTest, EachDragKindOfABoxAndItsUndo) {
  struct Case {
    const char* name;
    int kind;
    mv::DragStepData data;
    MVDPoint pin;
    double width, angle;
    MVDPoint locPin;
  };
  mv::DragStepData move, pin, rotate, resize;
  move.offset = {3, -1};
  pin.offset = {1, 0.5};
  rotate.angle = 0.5;
  resize.offset = {2, 0};
  resize.resize.handle = 3;
  resize.resize.startWidth = 4;
  resize.resize.startHeight = 2;
  const Case cases[] = {
      {"move", 0, move, {13, 9}, 4, 0, {2, 1}},
      {"text move", 1, move, {13, 9}, 4, 0, {2, 1}},
      {"pin", 4, pin, {11, 10.5}, 4, 0, {3, 1.5}},
      {"rotate", 6, rotate, {10, 10}, 4, 0.5, {2, 1}},
      {"resize", 8, resize, {11, 10}, 6, 0, {3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPlaced o(&page);
    MakeBox(o);
    const MVDPoint corner = o.LocalToWorld(MVDPoint{0, 0});
    EditAndUndo(
        o,
        [&](CMVUndoManager* undo) {
          // A fresh object holds no drag state: its offset reads zero.
          ExpectPoint(o.GetDragOffset(), 0, 0);
          ASSERT_NE(o.BeginDrag(undo, 0, c.kind, c.data), 0);
          EXPECT_EQ(o.GetDragKind(), c.kind);
          (void)o.Drag(0, c.data);
          if (c.kind <= 1) ExpectPoint(o.GetDragOffset(), c.data.offset.x, c.data.offset.y);
          EXPECT_NE(o.EndDrag(undo, nullptr), 0);
        },
        [&] {
          EXPECT_EQ(o.GetDragKind(), -1);
          ExpectPoint(o.GetPinWorld(), c.pin.x, c.pin.y);
          EXPECT_NEAR(o.GetWidth(), c.width, 1e-9);
          EXPECT_NEAR(o.GetAngle(), c.angle, 1e-9);
          ExpectPoint(MVDPoint{o.GetLocPinX(), o.GetLocPinY()}, c.locPin.x, c.locPin.y);
          // Moving the pin leaves the frame where it was.
          if (c.kind == 4) ExpectPoint(o.LocalToWorld(MVDPoint{0, 0}), corner.x, corner.y);
        });
  }
}

// A local pin held as a plain number is rescaled with the size: the
// undo puts it back with the size, or the frame would come back shifted.
TEST_F(PlaceDragTest, ResizeOfABoxWithAPlainLocalPinAndItsUndo) {
  for (const int handle : {3, 4, 0}) {
    SCOPED_TRACE(handle);
    TestPlaced o(&page);
    Place(o, 10, 10, 4, 2, 2, 1);
    ASSERT_FALSE(o.LocPinXCell().HasFormula());
    mv::DragStepData data;
    data.offset = {2, -1};
    data.resize.handle = handle;
    data.resize.startWidth = 4;
    data.resize.startHeight = 2;
    const MVDPoint corner = o.LocalToWorld(MVDPoint{0, 0});
    EditAndUndo(
        o,
        [&](CMVUndoManager* undo) {
          ASSERT_EQ(o.BeginDrag(undo, 0, 8, data), 1);
          (void)o.Drag(0, data);
          EXPECT_EQ(o.EndDrag(undo, nullptr), 1);
        },
        [&] { EXPECT_NE(o.GetWidth(), 4); });
    ExpectPoint(o.LocalToWorld(MVDPoint{0, 0}), corner.x, corner.y);
  }
}

TEST_F(PlaceDragTest, ResizeDragRecordsThePlacementBefore) {
  TestPlaced o(&page);
  MakeBox(o);
  mv::DragStepData data;
  data.resize.handle = 4;
  data.resize.startWidth = 4;
  data.resize.startHeight = 2;
  CMVUndoManager undo;
  undo.Begin();
  ASSERT_EQ(o.BeginDrag(&undo, 0, 8, data), 1);
  ASSERT_TRUE(undo.End());
  MVUndoGroup* group = undo.TakeForUndo();
  ASSERT_NE(group, nullptr);
  const CMVCommand* placement = nullptr;
  for (const auto& command : *group) {
    if (command->GetType() == CMVPlaceObject::kCmdPlacement) placement = command.get();
  }
  ASSERT_NE(placement, nullptr);
  // Applying it to a moved object brings back pin and size of the start.
  Place(o, 1, 2, 3, 4, 1.5, 2);
  ASSERT_TRUE(o.ApplyPlacementCommand(const_cast<CMVCommand&>(*placement), nullptr));
  ExpectSame(std::vector<double>{o.GetPinX(), o.GetPinY(), o.GetWidth(), o.GetHeight()},
             std::vector<double>{10, 10, 4, 2});
}

TEST_F(PlaceDragTest, DragKindsOfALineAndEndDragWithoutDrag) {
  struct Case {
    const char* name;
    int kind;
    MVDPoint begin, end;
  };
  const Case cases[] = {
      {"move", 0, {2, 3}, {12, 3}},
      {"begin", 2, {2, 3}, {10, 0}},
      {"end", 3, {0, 0}, {12, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPlaced line(&page);
    MakeLine(line, 0, 0, 10, 0);
    mv::DragStepData data;
    data.offset = {2, 3};
    EditAndUndo(
        line,
        [&](CMVUndoManager* undo) {
          ASSERT_EQ(line.BeginDrag(undo, 0, c.kind, data), 1);
          (void)line.Drag(0, data);
          EXPECT_EQ(line.EndDrag(undo, nullptr), 1);
        },
        [&] {
          EXPECT_EQ(line.GetDragKind(), -1);
          ExpectPoint(line.GetBeginPoint(), c.begin.x, c.begin.y);
          ExpectPoint(line.GetEndPoint(), c.end.x, c.end.y);
          if (c.kind == 2) {
            EXPECT_EQ(line.GetConnectCells().objBegin.GetLong(), -1);
          }
        });
  }
  TestPlaced line(&page);
  MakeLine(line, 0, 0, 10, 0);
  EXPECT_EQ(line.EndDrag(nullptr, nullptr), 1);  // no drag under way
  line.locks[CMVPlaceObject::kLockBegin] = true;
  EXPECT_EQ(line.BeginDrag(nullptr, 0, 2, mv::DragStepData{}), 0);
  line.SetBeginPoint(5, 5, nullptr);
  ExpectPoint(line.GetBeginPoint(), 0, 0);
  line.locks[CMVPlaceObject::kLockBegin] = false;
  line.SetBeginPoint(5, 5, nullptr);
  ExpectPoint(line.GetBeginPoint(), 5, 5);
  line.SetEndPoint(-1, 7, nullptr);
  ExpectPoint(line.GetEndPoint(), -1, 7);
}

TEST_F(PlaceDragTest, ResizeToAnchorsOnARotatedFlippedBox) {
  // The page point of the local point that the anchors keep fixed.
  struct Case {
    int xAnchor, yAnchor;
    MVDPoint fixedLocalBefore, fixedLocalAfter;
  };
  const Case cases[] = {
      {0, 0, {2, 1}, {3, 2}},   // the centre
      {1, 1, {0, 0}, {0, 0}},   // grows towards Width and Height
      {2, 2, {4, 2}, {6, 4}},   // grows the other way
      {0, 2, {2, 2}, {3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.xAnchor << "," << c.yAnchor);
    TestPlaced o(&page);
    MakeBox(o, 0.4, true);
    const MVDPoint fixed = o.LocalToWorld(c.fixedLocalBefore);
    EditAndUndo(
        o, [&](CMVUndoManager* undo) { EXPECT_TRUE(o.ResizeTo(MVDPoint{6, 4}, c.xAnchor, c.yAnchor, undo)); },
        [&] {
          EXPECT_NEAR(o.GetWidth(), 6, 1e-9);
          EXPECT_NEAR(o.GetHeight(), 4, 1e-9);
          const MVDPoint now = o.LocalToWorld(c.fixedLocalAfter);
          ExpectPoint(now, fixed.x, fixed.y, 1e-9);
        });
  }
  TestPlaced o(&page);
  MakeBox(o);
  CMVUndoManager undo;
  undo.Begin();
  EXPECT_FALSE(o.ResizeTo(MVDPoint{4, 2}, 0, 0, &undo));
  EXPECT_FALSE(o.ResizeWidth(&undo, 4));
  EXPECT_FALSE(undo.End());  // nothing recorded
}

// A local pin held as a plain number (an object read without its pin
// formulas) keeps its place relative to the size, so the anchored corner
// stays where it was.
TEST_F(PlaceDragTest, ResizeToKeepsAPlainLocalPinInProportion) {
  TestPlaced o(&page);
  MakeBox(o, 0.3);
  ASSERT_TRUE(o.DropFormula(nullptr, &o.LocPinXCell(), 8));
  ASSERT_TRUE(o.DropFormula(nullptr, &o.LocPinYCell(), 9));
  ASSERT_FALSE(o.LocPinXCell().HasFormula());
  const MVDPoint corner = o.LocalToWorld(MVDPoint{0, 0});
  document.graph.Begin();
  EXPECT_TRUE(o.ResizeTo(MVDPoint{6, 4}, 1, 1, nullptr));
  ASSERT_TRUE(document.graph.End());
  EXPECT_NEAR(o.GetWidth(), 6, 1e-9);
  EXPECT_NEAR(o.GetLocPinX(), 3, 1e-9);
  EXPECT_NEAR(o.GetLocPinY(), 2, 1e-9);
  const MVDPoint now = o.LocalToWorld(MVDPoint{0, 0});
  ExpectPoint(now, corner.x, corner.y, 1e-9);
}

TEST_F(PlaceDragTest, ResizeWidthAndHeight) {
  TestPlaced o(&page);
  MakeBox(o, 0.3);
  const MVDPoint left = o.LocalToWorld(MVDPoint{0, 1});
  EditAndUndo(
      o, [&](CMVUndoManager* undo) { EXPECT_TRUE(o.ResizeWidth(undo, 7)); },
      [&] {
        EXPECT_NEAR(o.GetWidth(), 7, 1e-9);
        const MVDPoint now = o.LocalToWorld(MVDPoint{0, 1});
        ExpectPoint(now, left.x, left.y);
      });
  // A line grows on both sides of its pin.
  TestPlaced line(&page);
  MakeLine(line, 0, 0, 10, 0);
  line.HeightCell().SetDouble(2);
  line.LocPinYCell().SetDouble(1);
  EditAndUndo(
      line, [&](CMVUndoManager* undo) { EXPECT_TRUE(line.ResizeHeight(undo, 4)); },
      [&] { EXPECT_NEAR(line.GetHeight(), 4, 1e-9); });
}

TEST_F(PlaceDragTest, MoveLocPinKeepsTheFrame) {
  TestPlaced o(&page);
  MakeBox(o, 0.7, true);
  const MVDPoint corner = o.LocalToWorld(MVDPoint{4, 2});
  const MVDPoint origin = o.LocalToWorld(MVDPoint{0, 0});
  EditAndUndo(
      o, [&](CMVUndoManager* undo) { o.MoveLocPin(0, 0, undo); },
      [&] {
        ExpectPoint(MVDPoint{o.GetLocPinX(), o.GetLocPinY()}, 0, 0);
        ExpectPoint(o.GetPinWorld(), origin.x, origin.y);
        ExpectPoint(o.LocalToWorld(MVDPoint{4, 2}), corner.x, corner.y);
      });
  o.locks[CMVPlaceObject::kLockRotate] = true;
  o.MoveLocPin(1, 1, nullptr);
  ExpectPoint(MVDPoint{o.GetLocPinX(), o.GetLocPinY()}, 2, 1);
}

TEST_F(PlaceDragTest, FlipAboutAnAxis) {
  TestPlaced o(&page);
  Place(o, 3, 10, 4, 2, 2, 1, 0.25);
  o.Init();
  EditAndUndo(
      o, [&](CMVUndoManager* undo) { o.FlipHorizontalAbout(5, undo); },
      [&] {
        EXPECT_DOUBLE_EQ(o.GetPinX(), 7);
        EXPECT_DOUBLE_EQ(o.GetAngle(), -0.25);
        EXPECT_TRUE(o.GetFlipX());
      });
  EditAndUndo(
      o, [&](CMVUndoManager* undo) { o.FlipVerticalAbout(0, undo); },
      [&] {
        EXPECT_DOUBLE_EQ(o.GetPinY(), -10);
        EXPECT_DOUBLE_EQ(o.GetAngle(), -0.25);
        EXPECT_TRUE(o.GetFlipY());
      });
  o.locks[CMVPlaceObject::kLockFlipX] = true;
  o.FlipHorizontalAbout(5, nullptr);
  EXPECT_DOUBLE_EQ(o.GetPinX(), 3);

  // A line mirrors its ends; the end formulas come back.
  TestPlaced line(&page);
  MakeLine(line, 1, 1, 3, 2);
  CMVEndPointCells& e = *line.GetEndPointCells();
  ASSERT_TRUE(line.SetCellFormula(nullptr, &e.endY, 13, u"BeginY+1", true, false));
  EditAndUndo(
      line, [&](CMVUndoManager* undo) { line.FlipHorizontalAbout(0, undo); },
      [&] {
        ExpectPoint(line.GetBeginPoint(), -1, 1);
        ExpectPoint(line.GetEndPoint(), -3, 2);
        EXPECT_TRUE(line.GetFlipX());
        EXPECT_TRUE(e.endY.HasFormula());
      });
  EXPECT_TRUE(e.endY.HasFormula());
}

// ---------------------------------------------------------------------------
// Handles

std::vector<MVDPoint> Positions(const std::vector<mv::HandleGlyph>& glyphs) {
  std::vector<MVDPoint> out;
  for (const auto& g : glyphs) out.push_back(g.at);
  return out;
}

std::vector<int> Styles(const std::vector<mv::HandleGlyph>& glyphs) {
  std::vector<int> out;
  for (const auto& g : glyphs) out.push_back(g.style);
  return out;
}

TEST_F(PlaceDragTest, FrameHandlesOfARotatedFlippedBoxAndTheirHits) {
  HandleObject o(&page);
  MakeBox(o, kMVHalfPi, true);
  std::vector<mv::HandleGlyph> glyphs;
  o.CollectHandles(nullptr, 0, 0, nullptr, glyphs);
  // Order 0, 6, 4, 2, 7, 5, 3, 1; worked out by hand for a quarter turn with FlipX.
  const MVDPoint expected[] = {{11, 12}, {9, 12}, {9, 8}, {11, 8}, {10, 12}, {9, 10}, {10, 8}, {11, 10}};
  const int indexes[] = {0, 6, 4, 2, 7, 5, 3, 1};
  ASSERT_EQ(glyphs.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(indexes[i]);
    EXPECT_EQ(glyphs[i].type, 1);
    ExpectPoint(glyphs[i].at, expected[i].x, expected[i].y, 1e-9);
    // The hit test finds the handle where it is drawn.
    mv::HandleHit hit;
    ASSERT_EQ(o.HitTestHandles(MVDPoint{0.2, 0.2}, glyphs[i].at, 0, hit), &o);
    EXPECT_EQ(hit.kind, 1);
    EXPECT_EQ(hit.index, indexes[i]);
  }
  glyphs.clear();
  o.CollectHandles(nullptr, 0, 19, nullptr, glyphs);
  EXPECT_EQ(glyphs.size(), 4u);

  // Rotation set: four corners, the pin, four sides.
  glyphs.clear();
  o.CollectHandles(nullptr, 0, 1, nullptr, glyphs);
  ASSERT_EQ(glyphs.size(), 9u);
  EXPECT_EQ(glyphs[0].type, 256);
  ExpectPoint(glyphs[0].at, 11, 12, 1e-9);
  EXPECT_EQ(glyphs[4].type, 8);
  ExpectPoint(glyphs[4].at, 10, 10, 1e-9);
  ExpectPoint(glyphs[5].at, 10, 12, 1e-9);  // (0, Height/2)
}

TEST_F(PlaceDragTest, HandleStylesFollowLocksGlueAndHighlights) {
  HandleObject o(&page);
  MakeBox(o);
  std::vector<mv::HandleGlyph> glyphs;
  const std::vector<mv::HandleHit> hot{{1, 1}, {1, 3}};
  o.CollectHandles(nullptr, 2, 0, &hot, glyphs);
  EXPECT_EQ(Styles(glyphs), (std::vector<int>{2, 2, 2, 2, 2, 2, 5, 5}));  // 0 6 4 2 7 5 3 1

  o.locks[CMVPlaceObject::kLockWidth] = true;
  glyphs.clear();
  o.CollectHandles(nullptr, 2, 0, &hot, glyphs);
  EXPECT_EQ(Styles(glyphs), (std::vector<int>{6, 6, 6, 6, 6, 2, 6, 5}));

  // Rotation set with LockRotate: corners and pin protected; a width lock
  // protects the x sides.
  o.locks[CMVPlaceObject::kLockRotate] = true;
  glyphs.clear();
  o.CollectHandles(nullptr, 2, 3, nullptr, glyphs);
  EXPECT_EQ(Styles(glyphs), (std::vector<int>{6, 6, 6, 6, 6, 6, 6, 2, 2}));

  // Corner set: handle 4 locked by LockHeight.
  o.locks[CMVPlaceObject::kLockHeight] = true;
  glyphs.clear();
  o.CollectHandles(nullptr, 2, 12, nullptr, glyphs);
  ASSERT_EQ(glyphs.size(), 8u);
  EXPECT_EQ(glyphs[4].style, 6);
  ExpectPoint(glyphs[4].at, 12, 11);

  // A bare placed object shows only the rotation set 3.
  TestPlaced bare(&page);
  MakeBox(bare);
  for (int set : {0, 8, 10, 19, 1, 7}) {
    glyphs.clear();
    bare.CollectHandles(nullptr, 0, set, nullptr, glyphs);
    EXPECT_TRUE(glyphs.empty()) << set;
  }
  glyphs.clear();
  bare.CollectHandles(nullptr, 0, 3, nullptr, glyphs);
  EXPECT_EQ(glyphs.size(), 9u);
  CMVTool tool;
  EXPECT_EQ(bare.DrawHandles(tool, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(bare.DrawHandles(tool, 0, 0, 10, nullptr), 10);
  EXPECT_EQ(bare.DrawHandles(tool, 0, 0, 3, nullptr), 1);
}

TEST_F(PlaceDragTest, LineEndStyles) {
  struct Case {
    const char* name;
    std::int32_t glued;
    int route;
    bool lockBegin;
    int beginStyle;
  };
  const Case cases[] = {
      {"free", -1, 255, false, 0},
      {"automatic route", 7, 5, false, 9},
      {"right side", 7, 3, false, 4},
      {"locked", 7, 5, true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandleObject line(&page);
    MakeLine(line, 0, 0, 10, 0);
    line.GetConnectCells().objBegin.SetLong(c.glued);
    line.GetConnectCells().typeBegin.SetByte(static_cast<std::uint8_t>(c.route));
    line.locks[CMVPlaceObject::kLockBegin] = c.lockBegin;
    std::vector<mv::HandleGlyph> glyphs;
    line.CollectHandles(nullptr, 0, 0, nullptr, glyphs);
    ASSERT_EQ(glyphs.size(), 4u);  // two side handles, begin, end
    EXPECT_EQ(glyphs[2].type, 2);
    ExpectPoint(glyphs[2].at, 0, 0);
    EXPECT_EQ(glyphs[2].style, c.beginStyle);
    EXPECT_EQ(glyphs[3].style, 0);
    ExpectPoint(glyphs[3].at, 10, 0);
  }
  // Rotation set of a line without thickness: the side handles sit on the
  // pin and are left out.
  HandleObject line(&page);
  MakeLine(line, 0, 0, 10, 0);
  std::vector<mv::HandleGlyph> glyphs;
  line.CollectHandles(nullptr, 0, 1, nullptr, glyphs);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(Positions(glyphs).back().x, 5);
  EXPECT_EQ(glyphs.back().type, 8);
}

TEST_F(PlaceDragTest, VisibilityInATool) {
  TestPlaced o(&page);
  MakeBox(o);
  CMVTool tool;
  tool.SetScale(1, 1);
  const std::vector<const void*> excluded{static_cast<const void*>(&o)};
  EXPECT_FALSE(o.IsVisibleInTool(tool, 0));  // no visible area
  EXPECT_TRUE(o.IsVisibleInTool(tool, 1));
  const MVDPoint far = tool.DocToDeviceSize(MVDPoint{100, 100});
  const LONG fx = static_cast<LONG>(far.x), fy = static_cast<LONG>(far.y);
  tool.SetVisibleRect(RECT{-fx, -fy, fx, fy}, false);
  tool.InvalidateVisibleArea();
  EXPECT_TRUE(o.IsVisibleInTool(tool, 0));
  tool.m_exclusions = &excluded;
  EXPECT_FALSE(o.IsVisibleInTool(tool, 0));
  EXPECT_FALSE(o.IsVisibleInTool(tool, 1));
  tool.m_exclusions = nullptr;
  Place(o, 500, 500, 4, 2, 2, 1);  // off the visible area
  o.RecalcBounds();
  EXPECT_FALSE(o.IsVisibleInTool(tool, 0));
}

}  // namespace

TEST_F(PlaceDragTest, FlagsAndDragKindBesideTheFlipCellsStayApart) {
  // The flag byte and the drag kind lie in the padding after the last flip
  // cell: writing either must leave the other as it was.
  TestPlaced line(&page);
  MakeLine(line, 0, 0, 10, 0);
  ASSERT_TRUE(line.IsOneDimensional());
  ASSERT_EQ(line.BeginDrag(nullptr, 0, 3, mv::DragStepData{}), 1);
  TestPlaced other(&page);
  other.FlipYCell().SetBool(true);
  other.FlipXCell().SetBool(true);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    line.FlipYCell().SetBool(round == 0);
    line.FlipXCell().SetBool(round == 0);
    line.FlipYCell().CopyFrom(other.FlipYCell());
    EXPECT_TRUE(line.IsOneDimensional());
    EXPECT_EQ(line.GetDragKind(), 3);
    EXPECT_TRUE(line.GetFlipY());
    EXPECT_EQ(line.GetFlipX(), round == 0);
  }
  EXPECT_EQ(line.EndDrag(nullptr, nullptr), 1);
  EXPECT_EQ(line.GetDragKind(), -1);
  EXPECT_TRUE(line.GetFlipY());
  EXPECT_FALSE(line.GetFlipX());
  EXPECT_TRUE(line.IsOneDimensional());
}
