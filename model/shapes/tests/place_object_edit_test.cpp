#include <gtest/gtest.h>

#include <algorithm>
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

class PlaceEditTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::testing::InstallFormulas(); }

  // A box whose local origin sits on the page origin, with proportional
  // local-pin formulas.
  void MakeBox(TestPlaced& o, double w, double h) {
    Place(o, w / 2, h / 2, w, h, w / 2, h / 2);
    o.Init();
  }

  TestDocument document;
  TestPage page{&document};
};

TEST_F(PlaceEditTest, HandlePointsAndSides) {
  TestPlaced o(&page);
  Place(o, 0, 0, 10, 4, 0, 0);
  ExpectPoint(o.GetHandlePoint(3), 10, 2);
  ExpectPoint(o.GetHandlePoint(6), 0, 4);
  ExpectPoint(o.GetHandlePoint(8), 0, 0);
  EXPECT_EQ(CMVPlaceObject::HandleFromSides(10), 4);
  EXPECT_EQ(CMVPlaceObject::HandleFromSides(9), 6);
  EXPECT_EQ(CMVPlaceObject::HandleFromSides(3), 7);
}

TEST_F(PlaceEditTest, HandleHitsFollowSetsAndLocks) {
  TestPlaced o(&page);
  MakeBox(o, 10, 4);
  const MVDPoint tol{0.5, 0.5};
  mv::HandleHit hit;
  ASSERT_EQ(o.HitTestHandles(tol, MVDPoint{10.2, 2}, 0, hit), &o);
  EXPECT_EQ(hit.kind, 1);
  EXPECT_EQ(hit.index, 3);
  ASSERT_EQ(o.HitTestHandles(tol, MVDPoint{0.1, 3.9}, 0, hit), &o);
  EXPECT_EQ(hit.index, 6);
  EXPECT_EQ(o.HitTestHandles(tol, MVDPoint{5, 2}, 0, hit), nullptr);
  EXPECT_EQ(o.HitTestHandles(tol, MVDPoint{10, 2}, 19, hit), nullptr);  // corners only
  EXPECT_EQ(o.HitTestHandles(tol, MVDPoint{10, 2}, 7, hit), nullptr);   // not a handle set

  // In a tiny object the side box comes first and set 19 refuses it.
  TestPlaced tiny(&page);
  MakeBox(tiny, 0.4, 0.4);
  EXPECT_EQ(tiny.HitTestHandles(tol, MVDPoint{0.2, 0}, 19, hit), nullptr);

  // Rotation mode: the local pin, then the corners as rotation handles.
  ASSERT_EQ(o.HitTestHandles(tol, MVDPoint{5, 2}, 1, hit), &o);
  EXPECT_EQ(hit.kind, 8);
  EXPECT_EQ(hit.index, -1);
  ASSERT_EQ(o.HitTestHandles(tol, MVDPoint{10, 4}, 3, hit), &o);
  EXPECT_EQ(hit.kind, 256);
  EXPECT_EQ(hit.index, 6);

  o.locks[CMVPlaceObject::kLockAspect] = true;
  o.locks[CMVPlaceObject::kLockWidth] = true;
  for (int handle = 0; handle < 8; ++handle) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(o.HitTestHandles(tol, o.GetHandlePoint(handle), 0, hit), nullptr);
  }
}

TEST_F(PlaceEditTest, BorderAndRegionHits) {
  TestPlaced o(&page);
  MakeBox(o, 10, 4);
  EXPECT_EQ(o.HitTestBorder(MVDPoint{1, 1}, MVDPoint{0.5, 2}), &o);
  EXPECT_EQ(o.HitTestBorder(MVDPoint{1, 1}, MVDPoint{5, 2}), nullptr);     // deep inside
  EXPECT_EQ(o.HitTestBorder(MVDPoint{1, 1}, MVDPoint{12, 2}), nullptr);    // outside
  EXPECT_EQ(o.HitTestBorder(MVDPoint{6, 3}, MVDPoint{5, 2}), &o);          // over half the size: everything
  EXPECT_EQ(o.HitTestRegion(MVQuad(MVDRect(8, -1, 12, 1))), &o);          // holds a corner
  EXPECT_EQ(o.HitTestRegion(MVQuad(MVDRect(4, -1, 6, 5))), &o);           // crosses two edges
  EXPECT_EQ(o.HitTestRegion(MVQuad(MVDRect(4, 1, 6, 3))), nullptr);       // wholly inside
  EXPECT_TRUE(CMVPlaceObject::PointNearSegment({5, 0.5}, {0, 0}, {10, 0}, 1));
  EXPECT_FALSE(CMVPlaceObject::PointNearSegment({12, 0}, {0, 0}, {10, 0}, 1));
  EXPECT_TRUE(CMVPlaceObject::PointNearSegment({10.5, 0}, {0, 0}, {10, 0}, 1));
}

TEST_F(PlaceEditTest, Resize2DFollowsHandlesProportionsAndLocks) {
  struct Case {
    const char* name;
    int handle;
    std::uint32_t modifiers;
    bool lockAspect;
    double w0, h0, dx, dy;
    double wantW, wantH;
    double wantLeft, wantTop;  // page position of the local origin afterwards
  };
  const Case cases[] = {
      {"left side keeps the right edge", 7, 0, false, 10, 4, 4, 0, 6, 4, 4, 0},
      {"right side past the left edge stops at 0", 3, 0, false, 10, 4, -15, 0, 0, 4, 0, 0},
      {"corner: the larger factor wins", 4, 0, false, 10, 5, 10, 0, 20, 10, 0, 0},
      {"corner with Shift resizes freely", 4, 0x01, false, 10, 5, 10, 0, 20, 5, 0, 0},
      // The other axis grows about its local pin: no pin shift there.
      {"side with LockAspect keeps proportions", 3, 0, true, 10, 4, 5, 0, 15, 6, 0, -1},
      {"side with Shift keeps proportions", 3, 0x02, false, 10, 4, 5, 0, 15, 6, 0, -1},
      {"top-left corner moves the origin", 0, 0x01, false, 10, 4, 2, 1, 8, 3, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPlaced o(&page);
    MakeBox(o, c.w0, c.h0);
    o.locks[CMVPlaceObject::kLockAspect] = c.lockAspect;
    const mv::ResizeRecord record{c.handle, c.modifiers, c.w0, c.h0};
    ASSERT_EQ(o.Resize2D(record, MVDPoint{c.dx, c.dy}), 1);
    EXPECT_NEAR(o.GetWidth(), c.wantW, 1e-9);
    EXPECT_NEAR(o.GetHeight(), c.wantH, 1e-9);
    ExpectPoint(o.LocalToWorld(MVDPoint{0, 0}), c.wantLeft, c.wantTop);
  }
}

TEST_F(PlaceEditTest, Resize2DGrowsAgainFromZeroWithTheLocalPinReevaluated) {
  TestPlaced o(&page);
  MakeBox(o, 10, 4);
  const mv::ResizeRecord record{3, 0, 10, 4};
  (void)o.Resize2D(record, MVDPoint{-15, 0});
  EXPECT_EQ(o.GetWidth(), 0);
  (void)o.Resize2D(record, MVDPoint{-5, 0});
  EXPECT_NEAR(o.GetWidth(), 5, 1e-9);
  EXPECT_NEAR(o.GetLocPinX(), 2.5, 1e-9);
  ExpectPoint(o.LocalToWorld(MVDPoint{0, 0}), 0, 0);  // the left edge never moved
}

TEST_F(PlaceEditTest, LockedHeightFormulaStopsAProportionalCorner) {
  TestPlaced o(&page);
  MakeBox(o, 10, 4);
  ASSERT_TRUE(o.SetCellFormula(nullptr, &o.HeightCell(), 2, u"Width*0.4", true, false));
  o.HeightCell().GetFormula()->SetFlag(CMVFormula::kLocked);
  (void)o.Resize2D(mv::ResizeRecord{4, 0, 10, 4}, MVDPoint{5, 5});
  EXPECT_DOUBLE_EQ(o.GetWidth(), 10);
  EXPECT_DOUBLE_EQ(o.GetHeight(), 4);
}

// A whole-object move stores the pin on the axes not locked; its undo
// record puts it back.
TEST_F(PlaceEditTest, MoveByTakesTheFreeAxesAndUndoPutsThePinBack) {
  struct Case {
    int lock;  // -1 for none
    MVDPoint moved;
  };
  for (const Case& c : {Case{-1, {8, 3}}, Case{CMVPlaceObject::kLockMoveX, {5, 3}},
                        Case{CMVPlaceObject::kLockMoveY, {8, 2}}}) {
    SCOPED_TRACE(c.lock);
    TestPlaced o(&page);
    MakeBox(o, 10, 4);
    if (c.lock >= 0) o.locks[c.lock] = true;
    CMVUndoManager undo;
    undo.Begin();
    document.graph.Begin();
    o.MoveBy(MVDPoint{3, 1}, &undo);
    ASSERT_TRUE(document.graph.End());
    ASSERT_TRUE(undo.End());
    ExpectPoint(o.GetPinWorld(), c.moved.x, c.moved.y);

    document.graph.Begin();
    ASSERT_TRUE(mv::testing::Replay(*undo.TakeForUndo(), document.graph, nullptr));
    ASSERT_TRUE(document.graph.End());
    ExpectPoint(o.GetPinWorld(), 5, 2);
  }
}

// A move passes its event cell on only where a formula is the cell's or
// reads it: those are queued with the move, a plain box is pending alone.
TEST_F(PlaceEditTest, AMoveQueuesItsEventCellWhereAFormulaUsesIt) {
  enum class Use { kNone, kOwnFormula, kRead };
  for (const Use use : {Use::kNone, Use::kOwnFormula, Use::kRead}) {
    SCOPED_TRACE(static_cast<int>(use));
    TestPlaced o(&page);
    MakeBox(o, 10, 4);
    if (use == Use::kOwnFormula) {
      ASSERT_TRUE(o.SetCellFormula(nullptr, &o.EventMoveCell(), 126, u"Width*0", true, false));
    } else if (use == Use::kRead) {
      ASSERT_TRUE(o.SetCellFormula(nullptr, &o.HeightCell(), 2, u"Width*0.4+EventMove*0", true, false));
    }
    document.graph.Begin();
    o.MoveBy(MVDPoint{3, 1}, nullptr);
    const std::vector<CMVSIOwner*>& pending = document.graph.GetPending();
    EXPECT_EQ(std::count(pending.begin(), pending.end(), static_cast<CMVSIOwner*>(&o)), 1);
    EXPECT_EQ(document.graph.IsQueued(&o.EventMoveCell()), use == Use::kOwnFormula);
    EXPECT_EQ(document.graph.IsQueued(&o.HeightCell()), use == Use::kRead);
    ASSERT_TRUE(document.graph.End());
    ExpectPoint(o.GetPinWorld(), 8, 3);
    EXPECT_DOUBLE_EQ(o.GetHeight(), 4);
    o.RemoveFromGraph(nullptr);
  }
}

TEST_F(PlaceEditTest, MovesHonourLocksAndLetGlueFormulasDecide) {
  TestPlaced o(&page);
  MakeBox(o, 10, 4);
  o.locks[CMVPlaceObject::kLockMoveX] = true;
  (void)o.MoveBy2D(MVDPoint{3, 3}, false);
  ExpectPoint(o.GetPinWorld(), 5, 5);
  (void)o.MoveBy2D(MVDPoint{3, 0}, true);
  ExpectPoint(o.GetPinWorld(), 8, 5);
  EXPECT_EQ(o.BeginMove2D(nullptr), 1);
  o.locks[CMVPlaceObject::kLockMoveY] = true;
  EXPECT_EQ(o.BeginMove2D(nullptr), 0);

  TestPlaced line(&page);
  document.graph.Begin();
  line.SetLine(0, 0, 10, 0);
  ASSERT_TRUE(line.SetCellFormula(nullptr, &line.GetEndPointCells()->endX, 12, u"BeginX*2+20", true, false));
  (void)line.MoveBy1D(MVDPoint{5, 1});
  ASSERT_TRUE(document.graph.End());
  EXPECT_DOUBLE_EQ(line.GetEndPointCells()->beginX.GetDouble(), 5);
  EXPECT_DOUBLE_EQ(line.GetEndPointCells()->endX.GetDouble(), 30);  // the formula, not the moved value 15
  EXPECT_DOUBLE_EQ(line.GetEndPointCells()->endY.GetDouble(), 1);
}

TEST_F(PlaceEditTest, MovingThePinKeepsTheFrameOnThePage) {
  TestPlaced o(&page);
  Place(o, 20, 10, 8, 4, 4, 2, 0.7, true, false);
  o.Init();
  const MVDPoint corner = o.LocalToWorld(MVDPoint{8, 4});
  (void)o.MovePinKeepPlace(MVDPoint{1.5, -2});
  ExpectPoint(o.GetPinWorld(), 21.5, 8);
  ExpectPoint(o.LocalToWorld(MVDPoint{8, 4}), corner.x, corner.y);
}

TEST_F(PlaceEditTest, RotationNormalisesAndUndoRestores) {
  TestPlaced o(&page);
  MakeBox(o, 10, 4);
  o.AngleCell().SetDouble(3.0);
  (void)o.Rotate2D(0.5, nullptr);
  EXPECT_NEAR(o.GetAngle(), 3.5 - 2 * kMVPi, 1e-9);

  const MVDPoint centre{0, 0};
  CMVUndoManager undo;
  undo.Begin();
  document.graph.Begin();
  ASSERT_TRUE(o.RotateAround(&undo, kMVHalfPi, centre));
  ASSERT_TRUE(document.graph.End());
  ASSERT_TRUE(undo.End());
  ExpectPoint(o.GetPinWorld(), -2, 5, 1e-6);
  document.graph.Begin();
  ASSERT_TRUE(mv::testing::Replay(*undo.TakeForUndo(), document.graph, nullptr));
  ASSERT_TRUE(document.graph.End());
  ExpectPoint(o.GetPinWorld(), 5, 2);
  EXPECT_NEAR(o.GetAngle(), 3.5 - 2 * kMVPi, 1e-12);

  o.locks[CMVPlaceObject::kLockRotate] = true;
  EXPECT_FALSE(o.RotateBy(nullptr, 1));
}

TEST_F(PlaceEditTest, FlipTwiceAndUndoOfAFlip) {
  TestPlaced o(&page);
  MakeBox(o, 10, 4);
  o.AngleCell().SetDouble(0.3);
  o.FlipHorizontal(nullptr, true);
  EXPECT_TRUE(o.GetFlipX());
  EXPECT_DOUBLE_EQ(o.GetAngle(), -0.3);
  o.FlipHorizontal(nullptr, true);
  EXPECT_FALSE(o.GetFlipX());
  EXPECT_DOUBLE_EQ(o.GetAngle(), 0.3);

  CMVUndoManager undo;
  undo.Begin();
  o.FlipVertical(&undo, true);
  ASSERT_TRUE(undo.End());
  EXPECT_TRUE(o.GetFlipY());
  ASSERT_TRUE(mv::testing::Replay(*undo.TakeForUndo(), document.graph, nullptr));
  EXPECT_FALSE(o.GetFlipY());
  EXPECT_DOUBLE_EQ(o.GetAngle(), 0.3);

  o.locks[CMVPlaceObject::kLockFlipX] = true;
  o.FlipHorizontal(nullptr, false);
  EXPECT_FALSE(o.GetFlipX());
}

TEST_F(PlaceEditTest, LineThicknessFollowsItsHandles) {
  TestPlaced line(&page);
  line.SetLine(0, 0, 10, 0);
  line.HeightCell().SetDouble(4);
  line.LocPinYCell().SetDouble(2);
  (void)line.Resize1D(mv::ResizeRecord{5, 0, 10, 4}, MVDPoint{0, 1});
  EXPECT_DOUBLE_EQ(line.GetHeight(), 6);  // 4 + 1 / (1 - 0.5)
  (void)line.Resize1D(mv::ResizeRecord{1, 0, 10, 4}, MVDPoint{0, 3});
  EXPECT_DOUBLE_EQ(line.GetHeight(), 0);  // 4 - 3 / 0.5 stops at 0
  line.locks[CMVPlaceObject::kLockHeight] = true;
  EXPECT_EQ(line.BeginResize1D(nullptr), 0);
}

}  // namespace

namespace {

TEST_F(PlaceEditTest, MarkersStayBesideTheSameEdgeWhateverTheFlips) {
  CMVTool tool(254, 254, nullptr);  // one pixel per unit
  tool.SetScale(1, 1);
  TestPlaced o(&page);
  EXPECT_EQ(o.GetMarkerRect(1, nullptr).right, 0);
  for (const bool flipX : {false, true}) {
    for (const bool flipY : {false, true}) {
      SCOPED_TRACE(testing::Message() << flipX << flipY);
      Place(o, 50, 25, 100, 50, 50, 25, 0, flipX, flipY);
      const MVIRect r = o.GetMarkerRect(2, &tool);
      EXPECT_EQ(r.left, 108);
      EXPECT_EQ(r.right, 124);
      EXPECT_EQ(r.top, 16);
      EXPECT_EQ(r.bottom, r.top + 16);
    }
  }
}

TEST_F(PlaceEditTest, InvalidatedAreaCoversTheFrameWithAMargin) {
  CMVTool tool(254, 254, nullptr);
  tool.SetScale(1, 1);
  TestPlaced o(&page);
  MakeBox(o, 100, 50);
  ASSERT_TRUE(tool.IsInvalidEmpty());
  o.InvalidateArea(tool);
  const RECT r = tool.GetInvalidDeviceBounds();
  EXPECT_LE(r.left, -6);
  EXPECT_LE(r.top, -6);
  EXPECT_GE(r.right, 106);
  EXPECT_GE(r.bottom, 56);
  EXPECT_LE(r.right, 108);
}

}  // namespace

namespace {

// An owner that is no shape (a page, a stand-in group) keeps no pin formula
// of a moved member, and a formula-less pin stays so; a locked one stays.
TEST_F(PlaceEditTest, AMoveDropsThePinFormulasOfAnOwnerThatIsNoShape) {
  mv::testing::TestGroup group(&page);
  Place(group, 100, 100, 50, 40, 25, 20, 0, false, false);
  for (const bool inGroup : {false, true}) {
    for (const bool withFormula : {false, true}) {
      SCOPED_TRACE(testing::Message() << "group " << inGroup << " formula " << withFormula);
      TestPlaced o(inGroup ? static_cast<CMVPaintOwner*>(&group) : &page);
      Place(o, 10, 10, 8, 4, 4, 2, 0);
      o.Init();
      if (withFormula) {
        ASSERT_TRUE(o.SetCellFormula(nullptr, &o.PinXCell(), 4, u"Width*0+10", true, false));
      }
      ASSERT_TRUE(o.SetCellFormula(nullptr, &o.PinYCell(), 5, u"Width*0+10", true, false));
      o.PinYCell().GetFormula()->SetFlag(CMVFormula::kLocked);
      const MVDPoint start = o.GetPinWorld();
      document.graph.Begin();
      o.MoveBy(MVDPoint{3, 1}, nullptr);
      ASSERT_TRUE(document.graph.End());
      ExpectPoint(o.GetPinWorld(), start.x + 3, start.y);
      EXPECT_FALSE(o.PinXCell().HasFormula());
      ASSERT_TRUE(o.PinYCell().HasFormula());
      EXPECT_TRUE(o.PinYCell().IsLocked());
    }
  }
}

TEST_F(PlaceEditTest, MoveToInsideAGroupAndUndo) {
  mv::testing::TestGroup group(&page);
  Place(group, 100, 100, 50, 40, 25, 20, 0.5, false, true);
  TestPlaced o(&group);
  Place(o, 10, 10, 8, 4, 4, 2, 0.2);
  o.Init();
  const MVDPoint start = o.GetPinWorld();
  CMVUndoManager undo;
  undo.Begin();
  o.MoveTo(20, 30, &undo);
  ASSERT_TRUE(undo.End());
  ExpectPoint(o.GetPinWorld(), 20, 30);
  ASSERT_TRUE(mv::testing::Replay(*undo.TakeForUndo(), document.graph, nullptr));
  ExpectPoint(o.GetPinWorld(), start.x, start.y);
}

}  // namespace
