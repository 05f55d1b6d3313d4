#include "model/shapes/place_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/object_stream.h"
#include "model/shapes/tests/placement_fixture.h"

namespace {

using mv::testing::Place;
using mv::testing::TestDocument;
using mv::testing::TestGroup;
using mv::testing::TestPage;
using mv::testing::TestPlaced;

constexpr double kEps = 1e-9;

void ExpectPlacedPoint(const MVDPoint& got, double x, double y, double eps = kEps) {
  EXPECT_NEAR(got.x, x, eps);
  EXPECT_NEAR(got.y, y, eps);
}

class PlaceObjectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::testing::InstallFormulas(); }

  TestDocument document;
  TestPage page{&document};
};

// ---------------------------------------------------------------------------
// Mapping

TEST_F(PlaceObjectTest, LocalToParentFollowsPinLocalPinFlipsAndAngle) {
  TestPlaced o(&page);
  struct Case {
    const char* name;
    double angle;
    bool flipX, flipY;
    MVDPoint local, parent;
  };
  // Pin (10, 20), local pin (2, 1), size 4 x 2.
  const Case cases[] = {
      {"plain: the local pin lands on the pin", 0, false, false, {2, 1}, {10, 20}},
      {"plain: the origin", 0, false, false, {0, 0}, {8, 19}},
      {"flipX mirrors about the local pin", 0, true, false, {0, 0}, {12, 19}},
      {"flipX: x = LocPinX stays on the pin", 0, true, false, {2, 0}, {10, 19}},
      {"flipY mirrors y", 0, false, true, {0, 0}, {8, 21}},
      {"both flips", 0, true, true, {4, 2}, {8, 19}},
      {"quarter turn", kMVHalfPi, false, false, {3, 1}, {10, 21}},
      {"quarter turn with flipX", kMVHalfPi, true, false, {3, 1}, {10, 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(o, 10, 20, 4, 2, 2, 1, c.angle, c.flipX, c.flipY);
    ExpectPlacedPoint(o.LocalToParent(c.local), c.parent.x, c.parent.y, 1e-8);
    ExpectPlacedPoint(o.ParentToLocal(c.parent), c.local.x, c.local.y, 1e-8);
  }
}

TEST_F(PlaceObjectTest, RoundTripsThroughNestedRotatedAndFlippedOwners) {
  TestGroup group(&page);
  Place(group, 500, 300, 200, 100, 50, 25, 0.7, true, false);
  TestPlaced child(&group);
  Place(child, 40, 60, 30, 10, 15, 5, -1.1, false, true);

  const MVDPoint locals[] = {{0, 0}, {30, 10}, {7.5, -3}, {1e4, 2e3}};
  for (const MVDPoint& local : locals) {
    // The world point is the group's mapping of the child's parent point.
    const MVDPoint world = child.LocalToWorld(local);
    const MVDPoint viaGroup = group.LocalToWorld(child.LocalToParent(local));
    ExpectPlacedPoint(world, viaGroup.x, viaGroup.y);
    ExpectPlacedPoint(child.WorldToLocal(world), local.x, local.y, 1e-8);
    MVDPoint inPlace = local;
    child.LocalToWorldPt(inPlace);
    child.WorldToLocalPt(inPlace);
    ExpectPlacedPoint(inPlace, local.x, local.y, 1e-8);
  }
  // The drawing contexts reach the same mapping through their interface.
  const mv::PointTransformer& forDrawing = child;
  const MVDPoint drawn = forDrawing.LocalToWorld(MVDPoint{30, 10});
  ExpectPlacedPoint(drawn, child.LocalToWorld(MVDPoint{30, 10}).x, child.LocalToWorld(MVDPoint{30, 10}).y);
  EXPECT_DOUBLE_EQ(forDrawing.AngleToWorld(0.25), child.AngleToWorld(0.25));

  // Angles: the child flips y (negate), adds its angle; the group flips x
  // (negate) and adds its angle. AngleToLocal undoes it.
  const double a = 0.3;
  EXPECT_NEAR(child.AngleToWorld(a), -((-a) + -1.1) + 0.7, kEps);
  EXPECT_NEAR(child.AngleToLocal(child.AngleToWorld(a)), a, kEps);
  bool fx = false, fy = false;
  child.FlipsToWorld(fx, fy);
  EXPECT_TRUE(fx);  // from the group
  EXPECT_TRUE(fy);  // from the child
}

TEST_F(PlaceObjectTest, BothFlipsCancelInAnglesAndShowOnThePage) {
  TestPlaced o(&page);
  Place(o, 0, 0, 10, 10, 5, 5, 0.5, true, true);
  EXPECT_NEAR(o.AngleToWorld(0.2), 0.7, kEps);
  bool fx = false, fy = false;
  o.FlipsToWorld(fx, fy);
  EXPECT_TRUE(fx);
  EXPECT_TRUE(fy);
}

// ---------------------------------------------------------------------------
// Bounds

TEST_F(PlaceObjectTest, BoundsFollowTheRotatedFrame) {
  TestPlaced o(&page);
  Place(o, 10, 10, 4, 2, 2, 1, kMVHalfPi);
  o.RecalcBounds();
  const MVDRect b = o.GetBoundsIn(nullptr);
  EXPECT_NEAR(b.left, 9, 1e-8);
  EXPECT_NEAR(b.top, 8, 1e-8);
  EXPECT_NEAR(b.right, 11, 1e-8);
  EXPECT_NEAR(b.bottom, 12, 1e-8);
  const MVDRect f = o.GetFrameBoundsInParent(nullptr);
  EXPECT_NEAR(f.left, 9, 1e-8);
  EXPECT_NEAR(f.bottom, 12, 1e-8);

  // The quad keeps the corner order (x1,y1) (x2,y1) (x2,y2) (x1,y2).
  const MVQuad q = o.RectToWorldQuad(MVDRect(0, 0, 4, 2));
  ExpectPlacedPoint(q[0], 11, 8, 1e-8);
  ExpectPlacedPoint(q[1], 11, 12, 1e-8);
  ExpectPlacedPoint(q[2], 9, 12, 1e-8);
  ExpectPlacedPoint(q[3], 9, 8, 1e-8);

  // A quick extent maps only two corners, so the result of a rotated
  // object is the span of those two points.
  MVDRect quick(0, 0, 0, 0);
  o.AddExtentToRectQuick(quick, nullptr, nullptr);
  EXPECT_NEAR(quick.left, 9, 1e-8);
  EXPECT_NEAR(quick.right, 11, 1e-8);
  EXPECT_NEAR(quick.top, 8, 1e-8);
  EXPECT_NEAR(quick.bottom, 12, 1e-8);
}

TEST_F(PlaceObjectTest, FrameOfASmallObjectGrowsByOne) {
  TestPlaced o(&page);
  Place(o, 0, 0, 0.5, 0, 0, 0);
  MVDRect r(0, 0, 0, 0);
  o.AddFrameToRect(nullptr, r);
  EXPECT_DOUBLE_EQ(r.right, 1.5);
  EXPECT_DOUBLE_EQ(r.bottom, 1);
}

// ---------------------------------------------------------------------------
// Default formulas, evaluated through the real compiler

class DefaultFormulaTest : public PlaceObjectTest {
 protected:
  std::u16string Text(CMVPlaceObject& o, const CMVProperty& cell) { return o.GetCellFormulaText(cell); }
  void Recalc(CMVPlaceObject& o, CMVDoubleProp& cell) {
    document.graph.Begin();
    o.NotifyCellSet(&cell);
    (void)document.graph.End();
  }
};

TEST_F(DefaultFormulaTest, SetLineWritesFormulasThatEvaluate) {
  TestPlaced o(&page);
  document.graph.Begin();
  o.SetLine(0, 0, 3, 4);
  ASSERT_TRUE(document.graph.End());
  EXPECT_TRUE(o.IsOneDimensional());
  EXPECT_EQ(Text(o, o.WidthCell()), u"_HYP(EndX-BeginX;EndY-BeginY)");
  EXPECT_DOUBLE_EQ(o.GetWidth(), 5);
  EXPECT_NEAR(o.GetAngle(), std::atan2(4.0, 3.0), 1e-9);
  EXPECT_DOUBLE_EQ(o.GetPinX(), 1.5);
  EXPECT_DOUBLE_EQ(o.GetPinY(), 2);
  EXPECT_DOUBLE_EQ(o.GetLocPinX(), 2.5);
  EXPECT_TRUE(o.LocPinXCell().IsGuarded());
  ASSERT_NE(o.GetConnectCellsIfAny(), nullptr);
  EXPECT_EQ(o.GetConnectCellsIfAny()->objBegin.GetLong(), -1);
  EXPECT_EQ(o.GetConnectCellsIfAny()->typeEnd.GetByte(), 255);

  // Moving the end moves everything that follows it.
  document.graph.Begin();
  o.GetEndPointCells()->endX.SetDouble(6);
  o.NotifyCellSet(&o.GetEndPointCells()->endX);
  o.GetEndPointCells()->endY.SetDouble(8);
  o.NotifyCellSet(&o.GetEndPointCells()->endY);
  ASSERT_TRUE(document.graph.End());
  EXPECT_DOUBLE_EQ(o.GetWidth(), 10);
  EXPECT_DOUBLE_EQ(o.GetPinX(), 3);
  EXPECT_DOUBLE_EQ(o.GetLocPinX(), 5);
  // The bounds were rebuilt after the recalculation.
  EXPECT_DOUBLE_EQ(o.GetFrameRect().right, 10);
}

TEST_F(DefaultFormulaTest, PinOfALineAfterAnEditKeepsTheLocalPinFraction) {
  TestPlaced o(&page);
  o.SetLine(0, 0, 10, 0);
  o.WidthCell().SetDouble(10);
  struct Case {
    const char* name;
    double locPinX;
    std::u16string pinX, pinY;
    double evaluatedPinX;
  };
  const Case cases[] = {
      {"a quarter of the way", 2.5, u"(BeginX+0.333333*EndX)/1.333333", u"(BeginY+0.333333*EndY)/1.333333",
       0.333333 * 10 / 1.333333},
      {"at the end", 10, u"EndX", u"EndY", 10},
      {"at the begin", 0, u"BeginX", u"BeginY", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    o.LocPinXCell().ReleaseLink();
    o.LocPinXCell().SetDouble(c.locPinX);
    o.SetDefaultFormula(&o.PinXCell(), 4, true, nullptr);
    o.SetDefaultFormula(&o.PinYCell(), 5, true, nullptr);
    EXPECT_EQ(Text(o, o.PinXCell()), c.pinX);
    EXPECT_EQ(Text(o, o.PinYCell()), c.pinY);
    o.PinXCell().Invalidate();
    o.PinXCell().Evaluate();
    EXPECT_NEAR(o.GetPinX(), c.evaluatedPinX, 1e-9);
  }
  // Without an edit the pin is the middle.
  o.SetDefaultFormula(&o.PinXCell(), 4, false, nullptr);
  EXPECT_EQ(Text(o, o.PinXCell()), u"(BeginX+EndX)*0.5");
}

TEST_F(DefaultFormulaTest, LocalPinFormulaIsProportionalOrDroppedForZeroSize) {
  TestPlaced o(&page);
  Place(o, 0, 0, 8, 0, 2, 0);
  o.SetDefaultFormula(&o.LocPinXCell(), 8, true, nullptr);
  EXPECT_EQ(Text(o, o.LocPinXCell()), u"Width*0.25");
  EXPECT_TRUE(o.LocPinXCell().IsGuarded());
  o.WidthCell().SetDouble(20);
  o.LocPinXCell().Invalidate();
  o.LocPinXCell().Evaluate();
  EXPECT_DOUBLE_EQ(o.GetLocPinX(), 5);

  // Height is exactly 0: the formula goes and the value stays.
  o.LocPinYCell().SetDouble(3);
  o.SetDefaultFormula(&o.LocPinYCell(), 9, false, nullptr);
  EXPECT_TRUE(o.LocPinYCell().HasFormula());  // 0.5 by default before an edit
  o.SetDefaultFormula(&o.LocPinYCell(), 9, true, nullptr);
  EXPECT_FALSE(o.LocPinYCell().HasFormula());
  EXPECT_DOUBLE_EQ(o.GetLocPinY(), 3);
}

// ---------------------------------------------------------------------------
// Box and line forms with undo

// Everything the forms change, as text, so that a failed comparison shows
// which cell differs.
std::u16string PlacementText(CMVPlaceObject& o) {
  std::u16string s = o.IsOneDimensional() ? u"1D" : u"2D";
  const auto add = [&](const char16_t* name, CMVProperty& cell) {
    s += u"|";
    s += name;
    s += u"=" + cell.GetExactText();
    if (cell.HasFormula()) {
      s += u" f:" + o.GetCellFormulaText(cell);
      if (cell.IsGuarded()) s += u" guarded";
      if (cell.IsLocked()) s += u" locked";
    }
  };
  add(u"W", o.WidthCell());
  add(u"H", o.HeightCell());
  add(u"A", o.AngleCell());
  add(u"PX", o.PinXCell());
  add(u"PY", o.PinYCell());
  add(u"LX", o.LocPinXCell());
  add(u"LY", o.LocPinYCell());
  if (CMVEndPointCells* e = o.GetEndPointCells()) {
    add(u"BX", e->beginX);
    add(u"BY", e->beginY);
    add(u"EX", e->endX);
    add(u"EY", e->endY);
  }
  if (CMVConnectCells* c = o.GetConnectCellsIfAny()) {
    add(u"CB", c->objBegin);
    add(u"TB", c->typeBegin);
  }
  return s;
}

class FormSwitchTest : public DefaultFormulaTest {
 protected:
  // Runs `change` recorded in one undo group inside a transaction, checks
  // that undoing it restores `before` exactly and redoing it `after`.
  template <typename Change>
  void ExpectUndoRestores(CMVPlaceObject& o, Change change) {
    const std::u16string before = PlacementText(o);
    CMVUndoManager undo;
    undo.Begin();
    document.graph.Begin();
    change(&undo);
    ASSERT_TRUE(document.graph.End());
    ASSERT_TRUE(undo.End());
    const std::u16string after = PlacementText(o);
    ASSERT_NE(before, after);

    CMVUndoManager redo;
    redo.Begin();
    document.graph.Begin();
    ASSERT_TRUE(mv::testing::Replay(*undo.TakeForUndo(), document.graph, &redo));
    ASSERT_TRUE(document.graph.End());
    ASSERT_TRUE(redo.End());
    EXPECT_EQ(PlacementText(o), before);

    document.graph.Begin();
    ASSERT_TRUE(mv::testing::Replay(*redo.TakeForUndo(), document.graph, nullptr));
    ASSERT_TRUE(document.graph.End());
    EXPECT_EQ(PlacementText(o), after);
  }
};

TEST_F(FormSwitchTest, BoxBecomesALineThroughItsLocalPinAndBack) {
  TestPlaced o(&page);
  Place(o, 5, 5, 4, 2, 2, 1);
  o.Init();
  document.graph.Begin();
  o.MakeOneDimensional(nullptr);
  ASSERT_TRUE(document.graph.End());
  ExpectPlacedPoint(o.GetBeginPoint(), 3, 5);
  ExpectPlacedPoint(o.GetEndPoint(), 7, 5);
  // Written as "(BeginX+1.000000*EndX)/2.000000"; the printer shortens numbers.
  EXPECT_EQ(o.GetCellFormulaText(o.PinXCell()), u"(BeginX+1.0*EndX)/2.0");
  for (CMVDoubleProp* cell : {&o.WidthCell(), &o.AngleCell(), &o.PinXCell()}) {
    cell->Invalidate();
    cell->Evaluate();
  }
  EXPECT_DOUBLE_EQ(o.GetWidth(), 4);
  EXPECT_DOUBLE_EQ(o.GetAngle(), 0);
  EXPECT_DOUBLE_EQ(o.GetPinX(), 5);

  document.graph.Begin();
  o.MakeTwoDimensional(nullptr);
  ASSERT_TRUE(document.graph.End());
  EXPECT_FALSE(o.IsOneDimensional());
  EXPECT_EQ(o.GetEndPointCells(), nullptr);
  EXPECT_EQ(o.GetConnectCellsIfAny(), nullptr);
  EXPECT_FALSE(o.WidthCell().HasFormula());
  EXPECT_FALSE(o.AngleCell().HasFormula());
  EXPECT_DOUBLE_EQ(o.GetWidth(), 4);
  ExpectPlacedPoint(o.LocalToParent(MVDPoint{2, 1}), 5, 5);
}

TEST_F(FormSwitchTest, UndoOfEachSwitchRestoresExactly) {
  TestPlaced o(&page);
  Place(o, 50, 40, 30, 10, 10, 5, 0.4);
  o.Init();
  ExpectUndoRestores(o, [&](CMVUndoManager* undo) { o.MakeOneDimensional(undo); });
  ASSERT_TRUE(o.IsOneDimensional());
  ExpectUndoRestores(o, [&](CMVUndoManager* undo) { o.MakeTwoDimensional(undo); });
  EXPECT_FALSE(o.IsOneDimensional());
}

// ---------------------------------------------------------------------------
// Locks and refusals

TEST_F(PlaceObjectTest, SettersRefuseLocksAndActiveFormulas) {
  TestPlaced o(&page);
  Place(o, 0, 0, 10, 10, 5, 5);
  o.Init();

  // A guarded formula does not count as active.
  ASSERT_TRUE(o.SetCellFormula(nullptr, &o.WidthCell(), 1, u"Height*2", true, true));
  EXPECT_TRUE(o.SetWidth(nullptr, 12));
  EXPECT_DOUBLE_EQ(o.GetWidth(), 12);
  ASSERT_TRUE(o.SetCellFormula(nullptr, &o.WidthCell(), 1, u"Height*2", true, false));
  EXPECT_FALSE(o.SetWidth(nullptr, 14));
  EXPECT_DOUBLE_EQ(o.GetWidth(), 12);

  o.locks[CMVPlaceObject::kLockHeight] = true;
  EXPECT_FALSE(o.SetHeight(nullptr, 3));
  o.locks[CMVPlaceObject::kLockMoveX] = true;
  EXPECT_FALSE(o.SetPinX(nullptr, 3));
  EXPECT_DOUBLE_EQ(o.GetPinX(), 0);
  EXPECT_TRUE(o.SetPinY(nullptr, 3));
  EXPECT_DOUBLE_EQ(o.GetPinY(), 3);

  // A locked formula refuses the pin too, and records nothing.
  ASSERT_TRUE(o.SetCellFormula(nullptr, &o.PinYCell(), 5, u"Width", true, false));
  o.PinYCell().GetFormula()->SetFlag(CMVFormula::kLocked);
  CMVUndoManager undo;
  undo.Begin();
  EXPECT_FALSE(o.SetPinY(&undo, 9));
  EXPECT_FALSE(undo.End());

  o.locks[CMVPlaceObject::kLockRotate] = true;
  EXPECT_FALSE(o.CanRotate());
}

TEST_F(PlaceObjectTest, ScaleByMultipliesPlacementAndLeavesAngleAndFlips) {
  TestPlaced o(&page);
  Place(o, 1, 2, 3, 4, 1.5, 2, 0.3, true, false);
  EXPECT_FALSE(o.ScaleBy(1));
  EXPECT_TRUE(o.ScaleBy(2));
  EXPECT_DOUBLE_EQ(o.GetPinX(), 2);
  EXPECT_DOUBLE_EQ(o.GetPinY(), 4);
  EXPECT_DOUBLE_EQ(o.GetWidth(), 6);
  EXPECT_DOUBLE_EQ(o.GetHeight(), 8);
  EXPECT_DOUBLE_EQ(o.GetLocPinX(), 3);
  EXPECT_DOUBLE_EQ(o.GetAngle(), 0.3);
  EXPECT_TRUE(o.GetFlipX());
}

TEST_F(PlaceObjectTest, TwoDimensionalObjectHasNoEnds) {
  TestPlaced o(&page);
  ExpectPlacedPoint(o.GetBeginPoint(), 0, 0);
  EXPECT_EQ(o.GetCell(10, 0, 0), nullptr);
  EXPECT_EQ(o.GetDimensionCount(), 2);
}

// ---------------------------------------------------------------------------
// Glue points and guide sides

TEST_F(PlaceObjectTest, GluePointsOnATarget) {
  mv::testing::TestConnectionTable table;
  page.table = &table;
  TestPlaced target(&page);
  Place(target, 5, 2, 10, 4, 5, 2);
  TestPlaced line(&page);
  line.SetLine(0, 0, 1, 1);
  EXPECT_DOUBLE_EQ(line.GlueEndY(&target, 3), 2);
  EXPECT_DOUBLE_EQ(line.GlueEndX(&target, 3), 10);
  EXPECT_DOUBLE_EQ(line.GlueBeginX(nullptr, 3), 0);
  table.side = 0;
  EXPECT_DOUBLE_EQ(line.GlueBeginX(&target, 255), 5);
  EXPECT_DOUBLE_EQ(line.GlueBeginY(&target, 255), 4);
  table.side = 9;
  EXPECT_DOUBLE_EQ(line.GlueBeginY(&target, 5), 0);

  // What the formula functions ask: begin coordinates of the begin object,
  // end coordinates of the end object.
  double value = -1;
  ASSERT_TRUE(line.GetConnectionCoordinate(2, nullptr, &target, 3, nullptr, value));
  EXPECT_DOUBLE_EQ(value, 10);
  ASSERT_TRUE(line.GetConnectionCoordinate(3, &target, &target, 3, nullptr, value));
  EXPECT_DOUBLE_EQ(value, 2);
  ASSERT_TRUE(line.GetConnectionCoordinate(0, nullptr, &target, 3, nullptr, value));
  EXPECT_DOUBLE_EQ(value, 0);
}

// The formula functions leave the glued objects' placement to the object:
// both ends are brought up to date before the glue point is read, since the
// automatic side looks at where both lie.
TEST_F(PlaceObjectTest, ConnectionCoordinateBringsGluedPlacementsUpToDate) {
  mv::testing::TestConnectionTable table;
  page.table = &table;
  TestPlaced begin(&page), end(&page);
  Place(begin, 0, 0, 2, 2, 1, 1);
  Place(end, 5, 2, 10, 4, 5, 2);
  ASSERT_TRUE(begin.SetCellFormula(nullptr, &begin.PinYCell(), 5, u"Width*4", true, false));
  ASSERT_TRUE(end.SetCellFormula(nullptr, &end.PinXCell(), 4, u"Width*3", true, false));
  // Stale values behind out-of-date formulas.
  begin.PinYCell().SetDouble(0);
  begin.PinYCell().Invalidate();
  end.PinXCell().SetDouble(5);
  end.PinXCell().Invalidate();
  TestPlaced line(&page);
  line.SetLine(0, 0, 1, 1);

  double value = -1;
  ASSERT_TRUE(line.GetConnectionCoordinate(2, &begin, &end, 3, nullptr, value));
  EXPECT_DOUBLE_EQ(value, 35);  // pin 30, right side 5 past it
  EXPECT_TRUE(end.PinXCell().IsValid());
  EXPECT_TRUE(begin.PinYCell().IsValid());
  EXPECT_DOUBLE_EQ(begin.GetPinY(), 8);
}

// The glue formulas are the texts the stored form and the scripts read back.
TEST(GlueFormulaTexts, SpellEveryPart) {
  const struct {
    std::u16string text;
    const char16_t* expected;
  } kCases[] = {
      {mv::PointGlueFormula(7, 2, true, true),
       u"Parent.LocalX(ShapeID7.WorldX(ShapeID7.Connect.X2;ShapeID7.Connect.Y2);"
       u"ShapeID7.WorldY(ShapeID7.Connect.X2;ShapeID7.Connect.Y2));ShapeID7.EventMove;ConnectTypeBegin"},
      {mv::PointGlueFormula(-2147483647 - 1, 10, false, false),
       u"Parent.LocalY(ShapeID-2147483648.WorldX(ShapeID-2147483648.Connect.X10;ShapeID-2147483648.Connect.Y10);"
       u"ShapeID-2147483648.WorldY(ShapeID-2147483648.Connect.X10;ShapeID-2147483648.Connect.Y10));"
       u"ShapeID-2147483648.EventMove;ConnectTypeEnd"},
      {mv::ShapeGlueFormula(true, true, true), u"ConnectBeginX(ConnectObjBegin;ConnectObjEnd;ConnectTypeBegin)"},
      {mv::ShapeGlueFormula(false, false, false), u"ConnectEndY(ConnectObjBegin,ConnectObjEnd,ConnectTypeEnd)"},
      {mv::GluedIdFormula(2147483647), u"2147483647;ShapeID2147483647.EventMove"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.text, std::u16string(c.expected));
}

TEST(GuideSideMatches, SharedEdgesCountByAngle) {
  struct Case {
    bool gluedInY;
    double angle;
    int glued, asked;
    bool want;
  };
  const Case cases[] = {
      {false, 0, 0, 6, true},  {false, 0, 0, 2, false}, {false, 0, 3, 3, true},
      {true, 0, 0, 2, true},   {true, 0, 0, 6, false},  {false, kMVHalfPi, 0, 2, true},
      {true, kMVHalfPi, 3, 4, true}, {false, 0.5, 0, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gluedInY << " " << c.angle << " " << c.glued << "->" << c.asked);
    EXPECT_EQ(CMVPlaceObject::GuideSideMatches(c.gluedInY, c.angle, c.glued, c.asked), c.want);
  }
}

// ---------------------------------------------------------------------------
// Change of owner

TEST_F(PlaceObjectTest, MovingIntoAGroupKeepsThePlaceOnThePage) {
  TestGroup group(&page);
  Place(group, 100, 100, 50, 40, 25, 20, 0.6);
  TestPlaced o(&page);
  Place(o, 10, 20, 4, 2, 2, 1, 0.2);
  const MVDPoint corner = o.LocalToWorld(MVDPoint{4, 2});
  const double pageAngle = o.AngleToWorld(0);
  EXPECT_FALSE(o.SetOwner(&page));
  EXPECT_TRUE(o.SetOwner(&group));
  const MVDPoint moved = o.LocalToWorld(MVDPoint{4, 2});
  ExpectPlacedPoint(moved, corner.x, corner.y, 1e-8);
  EXPECT_NEAR(o.AngleToWorld(0), pageAngle, 1e-9);
  EXPECT_EQ(o.GetContainer(), static_cast<CMVSIOwner*>(&group));
  EXPECT_EQ(o.GetDocument(), &document);
}

}  // namespace

namespace {

// A line that counts as a paint object, so that it keeps table entries.
class TestConnector : public mv::testing::TestPlaced {
 public:
  using TestPlaced::TestPlaced;
  bool IsKindOf(int typeCode) const override { return typeCode == kPaintTypeCode || TestPlaced::IsKindOf(typeCode); }
  std::uint32_t GetObjectIdValue() const override { return 12; }
};

TEST_F(PlaceObjectTest, RoutesKeepTheConnectionTableInStepWithUndo) {
  mv::testing::TestConnectionTable table;
  page.table = &table;
  TestConnector line(&page);
  line.SetLine(0, 0, 10, 0);
  CMVConnectCells& cells = line.GetConnectCells();

  CMVUndoManager undo;
  undo.Begin();
  line.SetBeginRoute(7, 3, &undo);
  ASSERT_TRUE(undo.End());
  EXPECT_EQ(cells.objBegin.GetLong(), 7);
  EXPECT_EQ(cells.typeBegin.GetByte(), 3);
  EXPECT_EQ(table.begin, 7);
  ASSERT_TRUE(mv::testing::Replay(*undo.TakeForUndo(), document.graph, nullptr));
  EXPECT_EQ(cells.objBegin.GetLong(), -1);
  EXPECT_EQ(cells.typeBegin.GetByte(), 255);
  EXPECT_EQ(table.begin, -1);

  // Taking the id's formula away unglues the end and keeps its route.
  line.SetBeginRoute(7, 3, nullptr);
  line.SetDefaultFormula(&cells.objBegin, 129, false, nullptr);
  EXPECT_EQ(cells.objBegin.GetLong(), -1);
  EXPECT_EQ(cells.typeBegin.GetByte(), 3);
  EXPECT_EQ(table.begin, -1);

  // Leaving the graph clears what the table holds for the line.
  line.SetEndRoute(9, 5, nullptr);
  ASSERT_EQ(table.end, 9);
  line.RemoveFromGraph(nullptr);
  EXPECT_EQ(table.end, -1);
}

}  // namespace

namespace {

TEST_F(PlaceObjectTest, StoredFormReadsBackTheLineAndItsGlue) {
  TestPlaced line(&page);
  line.SetLine(1, 2, 4, 6);
  line.GetConnectCells().objEnd.SetLong(33);
  line.HeightCell().SetDouble(7);
  mv::LeWriter out;
  mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
  ASSERT_TRUE(line.Serialize(writer).ok());

  const std::vector<std::uint8_t> bytes = out.Data();
  mv::LeReader in(bytes);
  mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
  TestPlaced copy(&page);
  ASSERT_TRUE(copy.Serialize(reader).ok());
  EXPECT_TRUE(copy.IsOneDimensional());
  ASSERT_NE(copy.GetEndPointCells(), nullptr);
  EXPECT_DOUBLE_EQ(copy.GetEndPointCells()->endY.GetDouble(), 6);
  EXPECT_DOUBLE_EQ(copy.GetHeight(), 7);
  ASSERT_NE(copy.GetConnectCellsIfAny(), nullptr);
  EXPECT_EQ(copy.GetConnectCellsIfAny()->objEnd.GetLong(), 33);

  // Cut short, the record fails rather than reading past its end.
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
  mv::LeReader shortIn(cut);
  mv::ObjectStream shortReader(shortIn, mv::kFormatVersionCurrent);
  TestPlaced broken(&page);
  EXPECT_FALSE(broken.Serialize(shortReader).ok());
}

// EventResize and EventDblClick live in a block made on first use: asked for
// by number, a cell is made; its formula survives the stored form and a
// copy; a copy of an object without the block clears the cells; an object
// stored without formulas there reads back without the block, also after
// one read with it.
TEST_F(PlaceObjectTest, RareEventCellsAreMadeOnFirstUseAndKeptByTheStoredFormAndCopies) {
  const auto stored = [](TestPlaced& object) {
    mv::LeWriter out;
    mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
    EXPECT_TRUE(object.Serialize(writer).ok());
    return out.Data();
  };
  TestPlaced plain(&page);
  const std::vector<std::uint8_t> before = stored(plain);
  EXPECT_FALSE(plain.HasRareEventCells()) << "storing makes none";
  for (const auto& [cell, number] : plain.ListCells()) EXPECT_TRUE(number != 127 && number != 128) << number;
  EXPECT_FALSE(plain.HasRareEventCells()) << "listing makes none";
  ASSERT_NE(plain.UnmadeCell(128), nullptr);
  EXPECT_FALSE(plain.UnmadeCell(128)->HasFormula());

  TestPlaced evented(&page);
  CMVProperty* dblClick = evented.GetCell(128, 0, 0);
  ASSERT_EQ(dblClick, &evented.EventDblClickCell());
  EXPECT_TRUE(evented.HasRareEventCells());
  EXPECT_EQ(evented.UnmadeCell(128), nullptr);
  EXPECT_EQ(stored(evented), before) << "made cells at their defaults store as none";
  ASSERT_TRUE(evented.SetFormula(nullptr, dblClick, 128, u"Width*2", false, false));
  const std::vector<std::uint8_t> changed = stored(evented);
  EXPECT_NE(changed, before);

  for (const auto& [bytes, made] : {std::pair{before, false}, std::pair{changed, true}, std::pair{before, false},
                                    std::pair{changed, true}}) {
    TestPlaced back(&page);
    mv::LeReader in(bytes);
    mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
    ASSERT_TRUE(back.Serialize(reader).ok());
    EXPECT_EQ(back.HasRareEventCells(), made);
    EXPECT_EQ(stored(back), bytes) << "read back, the object stores the same";
    EXPECT_EQ(back.EventDblClickCell().HasFormula(), made);
    EXPECT_FALSE(back.EventResizeCell().HasFormula());
  }

  TestPlaced copy(&page);
  copy.CopyStateFrom(evented);
  EXPECT_EQ(copy.GetCellFormulaText(copy.EventDblClickCell()), u"Width*2");
  copy.CopyStateFrom(plain);
  EXPECT_FALSE(copy.EventDblClickCell().HasFormula()) << "a copy of an object without the cells clears them";
}

}  // namespace

namespace {

TEST_F(PlaceObjectTest, LineInsideARotatedGroupKeepsItsEndsInTheGroupsSpace) {
  TestGroup group(&page);
  Place(group, 100, 100, 50, 40, 25, 20, kMVHalfPi);
  TestPlaced o(&group);
  Place(o, 10, 10, 8, 4, 4, 2);
  o.Init();
  const MVDPoint begin = o.LocalToWorld(MVDPoint{0, 2});
  const MVDPoint end = o.LocalToWorld(MVDPoint{8, 2});
  o.MakeOneDimensional(nullptr);
  ExpectPlacedPoint(o.GetBeginPoint(), begin.x, begin.y, 1e-8);
  ExpectPlacedPoint(o.GetEndPoint(), end.x, end.y, 1e-8);
  // The cells themselves hold group coordinates.
  EXPECT_NEAR(o.GetEndPointCells()->beginX.GetDouble(), 6, 1e-9);
  EXPECT_NEAR(o.GetEndPointCells()->endX.GetDouble(), 14, 1e-9);
  EXPECT_EQ(o.GetDimensionCount(), 1);
}

}  // namespace

namespace {

// Undo commands keep removed objects after their page may be gone; the
// sanitizer build catches a destructor that reaches for the page.
TEST_F(PlaceObjectTest, AnObjectMayOutliveItsPage) {
  auto owner = std::make_unique<TestPage>(&document);
  auto line = std::make_unique<TestPlaced>(owner.get());
  line->SetLine(0, 0, 1, 1);
  line->RemoveFromGraph(nullptr);
  ASSERT_NE(line->GetConnectCellsIfAny(), nullptr);
  owner.reset();
  line.reset();
  EXPECT_EQ(document.graph.GetSourceCount(), 0u);
}

}  // namespace

namespace {

// A cell whose formula went without its links (a released link leaves
// them) is taken out of the graph when the object is set again in its owner.
TEST_F(PlaceObjectTest, SetAgainInItsOwnerACellLeftLinkedLeavesTheGraph) {
  TestConnector o(&page);  // a paint object: its size is reformed with its pin
  Place(o, 10, 20, 4, 2, 2, 1);
  CMVDependencyGraph& graph = document.graph;
  // Cell, its number (traced) and a formula that links it to a local pin.
  const std::tuple<CMVLinkProperty*, int, const char16_t*> cases[] = {
      {&o.PinXCell(), 4, u"LocPinX*2"},
      {&o.PinYCell(), 5, u"LocPinY*2"},
      {&o.WidthCell(), 1, u"LocPinX*3"},
      {&o.HeightCell(), 2, u"LocPinY*3"},
  };
  for (const auto& [cell, number, text] : cases) {
    SCOPED_TRACE(number);
    ASSERT_TRUE(o.SetCellFormula(nullptr, cell, number, text, true, false));
    ASSERT_TRUE(graph.HasNode(cell));
    cell->ReleaseLink();
    ASSERT_FALSE(cell->HasFormula());
    EXPECT_FALSE(o.SetOwner(&page));
    EXPECT_FALSE(graph.HasNode(cell));
    EXPECT_FALSE(graph.IsQueued(cell));
  }
  EXPECT_TRUE(graph.GetDependents(&o.LocPinXCell()).empty());
  EXPECT_TRUE(graph.GetDependents(&o.LocPinYCell()).empty());
}

}  // namespace
