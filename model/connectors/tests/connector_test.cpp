#include "model/connectors/connector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/dc/tests/dc_test_util.h"
#include "core/formula_compiler.h"
#include "core/object_factory.h"
#include "core/object_stream.h"
#include "core/undo_manager.h"
#include "model/connectors/connector_glue.h"
#include "model/connectors/tests/connector_fixture.h"
#include "platform/gdi/gdi.h"

namespace {

using mv::testing::ConnectorScene;
using mv::testing::DescribeFormula;

constexpr double kEps = 1e-9;

void ExpectPoint(const MVDPoint& got, double x, double y) {
  EXPECT_NEAR(got.x, x, kEps);
  EXPECT_NEAR(got.y, y, kEps);
}

std::u16string FormulaText(CMVPlaceObject& o, const CMVProperty& cell) { return o.GetCellFormulaText(cell); }

TEST(Connector, CreateGivesAnUngluedLineWithItsPlacementFormulas) {
  ConnectorScene scene;
  CMVConnector& c = scene.AddConnector(5);
  EXPECT_EQ(c.GetTypeCode(), 60);
  EXPECT_EQ(c.GetObjectKind(), CMVCommonObj::kKindConnector);
  for (int code : {0, 1, 2, 54, 55, 56, 57, 60}) EXPECT_TRUE(c.IsKindOf(code)) << code;
  EXPECT_FALSE(c.IsKindOf(59));
  CMVObject& object = c;
  EXPECT_EQ(object.AsConnector(), &c) << "the cast answers through the object base";
  EXPECT_EQ(object.AsSmartConnector(), nullptr);
  EXPECT_TRUE(c.IsOneDimensional());
  EXPECT_EQ(c.GetHeight(), 1);
  EXPECT_EQ(FormulaText(c, c.WidthCell()), u"_HYP(EndX-BeginX;EndY-BeginY)");
  EXPECT_NE(FormulaText(c, c.AngleCell()).find(u"_ATAN2(EndY-BeginY;EndX-BeginX)"), std::u16string::npos);
  EXPECT_EQ(FormulaText(c, c.PinXCell()), u"(BeginX+EndX)*0.5");
  EXPECT_TRUE(c.LocPinXCell().HasFormula());
  EXPECT_TRUE(c.LocPinYCell().HasFormula());
  ASSERT_NE(c.GetConnectCellsIfAny(), nullptr);
  EXPECT_EQ(c.GetConnectCellsIfAny()->objBegin.GetLong(), -1);
  EXPECT_EQ(c.GetConnectCellsIfAny()->typeEnd.GetByte(), 255);

  // Turning it into a box is refused: it keeps its formulas.
  c.MakeTwoDimensional(nullptr);
  EXPECT_TRUE(c.IsOneDimensional());

  mv::RegisterConnectorClasses();
  std::unique_ptr<CMVObject> made = CreateObjectByTypeCode(60, &scene.page);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTypeCode(), 60);
}

TEST(Connector, PlacedOnEmptySpaceHoldsItsValuesAndGluesNothing) {
  ConnectorScene scene;
  CMVConnector& c = scene.AddConnector(5);
  c.PlaceAndGlueBegin(10, 20, 40, 60, CMVGlueTarget{});
  EXPECT_DOUBLE_EQ(c.GetWidth(), 50);
  EXPECT_EQ(c.GetHeight(), 0);
  EXPECT_DOUBLE_EQ(c.GetPinX(), 25);
  EXPECT_DOUBLE_EQ(c.GetPinY(), 40);
  EXPECT_DOUBLE_EQ(c.GetLocPinX(), 25);
  EXPECT_NEAR(c.GetAngle(), std::atan2(40.0, 30.0), kEps);
  ExpectPoint(c.GetBeginPoint(), 10, 20);
  ExpectPoint(c.GetEndPoint(), 40, 60);
  EXPECT_EQ(scene.document.table.FindEntry(5), nullptr);
  EXPECT_EQ(c.GetConnectCellsIfAny()->objBegin.GetLong(), -1);

  std::vector<MVDPoint> outline;
  c.GetOutlinePoints(outline);
  ASSERT_EQ(outline.size(), 2u);
  ExpectPoint(outline[0], 40, 60);  // end first
  ExpectPoint(outline[1], 10, 20);

  // A kind that names no glue leaves the begin free as well.
  CMVShape& box = scene.AddBox(7, 0, 0, 10, 10);
  c.PlaceAndGlueBegin(10, 20, 40, 60, CMVGlueTarget{64, 0, &box});
  EXPECT_FALSE(c.GetEndPointCells()->beginX.HasFormula());
  EXPECT_EQ(scene.document.table.GetBeginTarget(5), -1);
}

// Each way of gluing the end to shape B: where the end sits (on the page)
// before and after B moves from (120, 310) to (420, 510) (B is 40 x 20, pin at
// its centre). The connector lies in a group whose frame is shifted from the
// page's, so every glue point is mapped into the connector's parent.
TEST(Connector, GluedEndFollowsItsShapeAfterRecalculation) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::int32_t index;
    MVDPoint before;
    MVDPoint after;
    int routeType;  // ConnectTypeEnd afterwards
  };
  const Case kCases[] = {
      // One connector from A to B below it: the nearest sides, kept once chosen.
      {"shape, automatic", CMVGlueTarget::kShapeSide, 5, {120, 300}, {420, 500}, 5},
      {"shape, right side", CMVGlueTarget::kShapeSide, 3, {140, 310}, {440, 510}, 3},
      {"shape, top side", CMVGlueTarget::kShapeCentre, 2, {120, 300}, {420, 500}, 2},
      // Connection point 0 sits at B's local (40, 10): its right middle.
      {"connection point", CMVGlueTarget::kConnectionPoint, 0, {140, 310}, {440, 510}, 255},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    ConnectorScene scene;
    CMVShape& a = scene.AddBox(1, 100, 100, 40, 20);
    CMVShape& b = scene.AddBox(2, 100, 300, 40, 20);
    (void)b.AddConnectionPointAt(nullptr, MVDPoint{140, 310}, -1);
    CMVConnector& c = scene.AddConnector(3, &scene.AddGroup(-100, 30));
    scene.Recalc([&] {
      c.PlaceAndGlueBegin(220, 90, 220, 170, CMVGlueTarget{CMVGlueTarget::kShapeSide, 5, &a});
      ASSERT_TRUE(c.GlueEnd(CMVGlueTarget{k.kind, k.index, &b}, nullptr));
    });
    ExpectPoint(c.GetBeginPoint(), 120, 120);  // A's bottom middle
    ExpectPoint(c.GetEndPoint(), k.before.x, k.before.y);
    EXPECT_EQ(scene.document.table.GetBeginTarget(3), 1);
    EXPECT_EQ(scene.document.table.GetEndTarget(3), 2);
    EXPECT_EQ(c.GetConnectCellsIfAny()->objEnd.GetLong(), 2);
    EXPECT_EQ(c.GetConnectCellsIfAny()->typeEnd.GetByte(), k.routeType);

    scene.MoveTo(b, 420, 510);
    ExpectPoint(c.GetEndPoint(), k.after.x, k.after.y);
    ExpectPoint(c.GetBeginPoint(), 120, 120);
    EXPECT_EQ(c.GetConnectCellsIfAny()->objEnd.GetLong(), 2) << "the glued-id formula keeps the id";
    // Width, angle and pin follow the ends.
    EXPECT_NEAR(c.GetWidth(), std::hypot(k.after.x - 120, k.after.y - 120), 1e-6);
    EXPECT_NEAR(c.GetPinWorld().x, (120 + k.after.x) / 2, 1e-6);
  }
}

// The end drag of the view: the end dropped on a connection point or on a
// side of B glues there, follows B, and one undo puts the free end back.
TEST(Connector, EndDroppedOnATargetGluesAndUndoFreesIt) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::int32_t index;
    bool lockedRoute;  // ConnectTypeEnd locked at 0: no glue at that end
  };
  const Case kCases[] = {
      {"connection point", CMVGlueTarget::kConnectionPoint, 0, false},
      {"right side", CMVGlueTarget::kShapeSide, 3, false},
      {"route locked at 0", CMVGlueTarget::kConnectionPoint, 0, true},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    ConnectorScene scene;
    CMVShape& b = scene.AddBox(2, 100, 300, 40, 20);
    (void)b.AddConnectionPointAt(nullptr, MVDPoint{140, 310}, -1);  // B's right middle
    CMVConnector& c = scene.AddConnector(3, &scene.AddGroup(-100, 30));
    scene.Recalc([&] { c.PlaceAndGlueBegin(220, 90, 220, 170, CMVGlueTarget{}); });
    if (k.lockedRoute) {
      ASSERT_TRUE(c.SetCellFormula(nullptr, &c.GetConnectCells().typeEnd, 132, u"=0", true, false));
      c.GetConnectCells().typeEnd.Evaluate();
      ASSERT_EQ(c.GetConnectCells().typeEnd.GetByte(), 0);
    }
    const MVDPoint start = c.GetEndPoint();
    CMVPlaceObject& placed = c;

    CMVUndoManager undo;
    undo.Begin();
    scene.Recalc([&] {
      mv::DragStepData data;
      ASSERT_EQ(placed.BeginDrag(&undo, 0, 3, data), 1);
      data.offset = MVDPoint{140 - start.x, 310 - start.y};
      (void)placed.Drag(0, data);
      const CMVGlueTarget drop{k.kind, k.index, &b};
      EXPECT_EQ(placed.EndDrag(&undo, nullptr, &drop), 1);
    });
    ASSERT_TRUE(undo.End());
    EXPECT_EQ(placed.GetDragKind(), -1);
    ExpectPoint(c.GetEndPoint(), 140, 310);
    const CMVEndPointCells& ends = *c.GetEndPointCells();
    if (k.lockedRoute) {
      EXPECT_FALSE(ends.endX.HasFormula());
      EXPECT_EQ(scene.document.table.FindEntry(3), nullptr);
      continue;
    }
    const std::u16string endX = FormulaText(c, ends.endX);
    if (k.kind == CMVGlueTarget::kConnectionPoint) {
      EXPECT_NE(endX.find(u"ShapeID2.Connect.X1"), std::u16string::npos);
    } else {
      EXPECT_EQ(endX, u"_CONNECTENDX(ConnectObjBegin;ConnectObjEnd;ConnectTypeEnd)");
      EXPECT_EQ(c.GetConnectCellsIfAny()->typeEnd.GetByte(), 3);
    }
    EXPECT_EQ(c.GetConnectCellsIfAny()->objEnd.GetLong(), 2);
    EXPECT_EQ(scene.document.table.GetEndTarget(3), 2);

    scene.MoveTo(b, 420, 510);
    ExpectPoint(c.GetEndPoint(), 440, 510);

    scene.Recalc([&] { ASSERT_TRUE(mv::testing::Replay(*undo.TakeForUndo(), scene.document.graph, nullptr)); });
    EXPECT_FALSE(ends.endX.HasFormula());
    EXPECT_FALSE(ends.endY.HasFormula());
    EXPECT_EQ(c.GetConnectCellsIfAny()->objEnd.GetLong(), -1);
    EXPECT_EQ(c.GetConnectCellsIfAny()->typeEnd.GetByte(), 255);
    EXPECT_EQ(scene.document.table.FindEntry(3), nullptr);
    ExpectPoint(c.GetEndPoint(), start.x, start.y);
  }
}

TEST(Connector, GlueFormulaTextsNameTargetAndRow) {
  ConnectorScene scene;
  CMVShape& box = scene.AddBox(12, 0, 0, 40, 20);
  for (int i = 0; i < 4; ++i) (void)box.AddConnectionPointAt(nullptr, MVDPoint{10.0 * i, 0}, -1);
  CMVConnector& c = scene.AddConnector(3);
  c.PlaceAndGlueBegin(0, 0, 50, 50, CMVGlueTarget{CMVGlueTarget::kConnectionPoint, 3, &box});
  const std::u16string text = FormulaText(c, c.GetEndPointCells()->beginX);
  EXPECT_EQ(text.rfind(u"Parent._LOCALX(", 0), 0u) << std::string(text.begin(), text.end());
  std::size_t count = 0;
  for (std::size_t at = text.find(u"ShapeID12."); at != std::u16string::npos; at = text.find(u"ShapeID12.", at + 1))
    ++count;
  EXPECT_EQ(count, 7u);
  EXPECT_NE(text.find(u"Connect.X4"), std::u16string::npos);
  EXPECT_EQ(text.find(u"Connect.X3"), std::u16string::npos);
  EXPECT_FALSE(c.GetConnectCellsIfAny()->objBegin.HasFormula()) << "a point glue has no glued-id formula";
  EXPECT_EQ(scene.document.table.GetBeginTarget(3), 12);

  CMVConnector& d = scene.AddConnector(4);
  d.GlueBetween(nullptr, &box);
  EXPECT_FALSE(d.GetEndPointCells()->beginX.HasFormula());
  EXPECT_EQ(FormulaText(d, d.GetEndPointCells()->endX), u"_CONNECTENDX(ConnectObjBegin;ConnectObjEnd;ConnectTypeEnd)");
  EXPECT_EQ(FormulaText(d, d.GetConnectCellsIfAny()->objEnd), u"12;ShapeID12.EventMove");
  EXPECT_EQ(d.GetConnectCellsIfAny()->typeEnd.GetByte(), 5);
  EXPECT_EQ(scene.document.table.GetEndTarget(4), 12);
  EXPECT_EQ(scene.document.table.GetBeginTarget(4), -1);

  // Nothing to glue: nothing changes.
  CMVConnector& e = scene.AddConnector(6);
  e.GlueBetween(nullptr, nullptr);
  EXPECT_EQ(scene.document.table.FindEntry(6), nullptr);
}

TEST(Connector, RotatedTargetKeepsThePointGlueOnTheRotatedPoint) {
  ConnectorScene scene;
  CMVShape& box = scene.AddBox(2, 100, 100, 40, 20);  // pin (120, 110)
  (void)box.AddConnectionPointAt(nullptr, MVDPoint{140, 110}, -1);
  CMVConnector& c = scene.AddConnector(3, &scene.AddGroup(0, 0));
  scene.Recalc([&] {
    c.PlaceAndGlueBegin(0, 0, 50, 50, CMVGlueTarget{CMVGlueTarget::kConnectionPoint, 0, &box});
  });
  ExpectPoint(c.GetBeginPoint(), 140, 110);
  scene.Recalc([&] {
    box.AngleCell().SetDouble(kMVHalfPi);
    box.NotifyCellSet(&box.AngleCell());
  });
  const MVDPoint want = box.LocalToWorld(MVDPoint{40, 10});
  EXPECT_GT(PointDistance(want, MVDPoint{140, 110}), 1) << "the rotation moved the point";
  const MVDPoint begin = c.GetBeginPoint();
  EXPECT_NEAR(begin.x, want.x, 1e-6);
  EXPECT_NEAR(begin.y, want.y, 1e-6);
}

TEST(Connector, UndoOfAGlueChangeRestoresCellsAndRecord) {
  ConnectorScene scene;
  CMVShape& a = scene.AddBox(1, 100, 100, 40, 20);
  CMVShape& b = scene.AddBox(2, 100, 300, 40, 20);
  CMVConnector& c = scene.AddConnector(3);
  scene.Recalc([&] { c.GlueBetween(&a, nullptr); });
  CMVConnectionTable& table = scene.document.table;

  // Glue the end with undo, then undo it.
  CMVUndoManager undo;
  undo.Begin();
  ASSERT_TRUE(c.GlueEnd(CMVGlueTarget{CMVGlueTarget::kShapeSide, 4, &b}, &undo));
  ASSERT_TRUE(undo.End());
  EXPECT_EQ(table.GetEndTarget(3), 2);
  ASSERT_TRUE(mv::testing::Replay(*undo.TakeForUndo(), scene.document.graph, nullptr));
  EXPECT_EQ(table.GetEndTarget(3), -1);
  EXPECT_EQ(table.GetBeginTarget(3), 1);
  EXPECT_EQ(c.GetConnectCellsIfAny()->objEnd.GetLong(), -1);
  EXPECT_EQ(c.GetConnectCellsIfAny()->typeEnd.GetByte(), 255);
  EXPECT_FALSE(c.GetEndPointCells()->endX.HasFormula());

  // Release the begin with undo, then undo that: the record comes back.
  CMVUndoManager unglue;
  unglue.Begin();
  ASSERT_TRUE(c.Unglue(true, &unglue));
  ASSERT_TRUE(unglue.End());
  EXPECT_EQ(table.FindEntry(3), nullptr);
  EXPECT_FALSE(c.GetEndPointCells()->beginX.HasFormula());
  ASSERT_TRUE(mv::testing::Replay(*unglue.TakeForUndo(), scene.document.graph, nullptr));
  EXPECT_EQ(table.GetBeginTarget(3), 1);
  EXPECT_EQ(c.GetConnectCellsIfAny()->objBegin.GetLong(), 1);
  EXPECT_EQ(c.GetConnectCellsIfAny()->typeBegin.GetByte(), 5);
  EXPECT_TRUE(c.GetEndPointCells()->beginX.HasFormula());

  // A protected begin is not released.
  ASSERT_TRUE(c.SetLockBegin(nullptr, true));
  EXPECT_FALSE(c.Unglue(true, nullptr));
  EXPECT_EQ(table.GetBeginTarget(3), 1);
}

TEST(Connector, RemovingAShapeDropsItsRecordsAndUndoBringsThemBack) {
  ConnectorScene scene;
  CMVShape& a = scene.AddBox(1, 100, 100, 40, 20);
  CMVShape& b = scene.AddBox(2, 100, 300, 40, 20);
  CMVConnector& c = scene.AddConnector(3);
  CMVConnector& d = scene.AddConnector(4);
  scene.Recalc([&] {
    c.GlueBetween(&a, &b);
    d.GlueBetween(&b, nullptr);
  });
  CMVConnectionTable& table = scene.document.table;
  ASSERT_TRUE(table.IsGlued(2));

  CMVUndoManager undo;
  undo.Begin();
  scene.Remove(b, &undo);
  ASSERT_TRUE(undo.End());
  EXPECT_FALSE(table.IsGlued(2));
  EXPECT_EQ(table.GetBeginTarget(3), 1) << "the other end stays glued";
  EXPECT_EQ(table.GetEndTarget(3), -1);
  EXPECT_EQ(table.FindEntry(4), nullptr) << "an entry with both ends free goes";
  EXPECT_EQ(c.GetConnectCellsIfAny()->objEnd.GetLong(), -1);
  EXPECT_FALSE(c.GetEndPointCells()->endX.HasFormula());
  const MVDPoint endBefore = c.GetEndPoint();

  // Moving the remaining shape no longer drags the released end along.
  scene.MoveTo(a, 220, 110);
  ExpectPoint(c.GetEndPoint(), endBefore.x, endBefore.y);

  // Undo of the removal: the document puts B back and replays the group.
  scene.document.objects[2] = &b;
  ASSERT_TRUE(mv::testing::Replay(*undo.TakeForUndo(), scene.document.graph, nullptr));
  EXPECT_EQ(table.GetEndTarget(3), 2);
  EXPECT_EQ(table.GetBeginTarget(4), 2);
  EXPECT_EQ(c.GetConnectCellsIfAny()->objEnd.GetLong(), 2);

  // A connector that goes takes its own entry with it.
  scene.Remove(d, nullptr);
  EXPECT_EQ(table.FindEntry(4), nullptr);
  EXPECT_EQ(table.GetEndTarget(3), 2);
}

TEST(Connector, ReadBackThroughTheFactoryItRegistersItsGlueAgain) {
  ConnectorScene scene;
  CMVShape& a = scene.AddBox(1, 100, 100, 40, 20);
  CMVShape& b = scene.AddBox(2, 100, 300, 40, 20);
  CMVConnector& c = scene.AddConnector(3);
  scene.Recalc([&] { c.GlueBetween(&a, &b); });
  mv::LeWriter out;
  mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
  ASSERT_TRUE(c.Serialize(writer).ok());

  // The table is never stored: a reading document starts with an empty one.
  scene.document.table.RemoveEntry(3);
  mv::RegisterConnectorClasses();
  std::unique_ptr<CMVObject> made = CreateObjectByTypeCode(CMVConnector::kTypeCode, &scene.page);
  auto* copy = dynamic_cast<CMVConnector*>(made.get());
  ASSERT_NE(copy, nullptr);
  const std::vector<std::uint8_t> bytes = out.Data();
  mv::LeReader in(bytes);
  mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
  ASSERT_TRUE(copy->Serialize(reader).ok());
  EXPECT_TRUE(copy->IsOneDimensional());
  EXPECT_EQ(copy->GetObjectIdValue(), 3u);
  copy->AttachIds(0, nullptr);
  EXPECT_EQ(scene.document.table.GetBeginTarget(3), 1);
  EXPECT_EQ(scene.document.table.GetEndTarget(3), 2);
  ExpectPoint(copy->GetEndPoint(), c.GetEndPoint().x, c.GetEndPoint().y);
  copy->DetachFromGraph();
}

TEST(Connector, HitTestsAndHandles) {
  ConnectorScene scene;
  CMVConnector& c = scene.AddConnector(3);
  scene.Recalc([&] {
    CMVEndPointCells& e = *c.GetEndPointCells();
    for (auto [cell, v] : {std::pair<CMVDoubleProp*, double>{&e.beginX, 0}, {&e.beginY, 0}, {&e.endX, 100}, {&e.endY, 0}}) {
      cell->SetDouble(v);
      c.NotifyCellSet(cell);
    }
  });
  const MVDPoint tol{2, 2};
  struct Case {
    const char* name;
    int mode;
    MVDPoint at;
    bool hit;
    std::int32_t kind;
    std::int32_t index;
  };
  const Case kCases[] = {
      {"begin handle", 0, {1, 1}, true, 2, 0},
      {"end handle", 18, {99, -1}, true, 4, 1},
      {"middle has no handle", 0, {50, 0}, false, 0, 0},
      {"rotation at the end", 1, {100, 0}, true, 256, 1},
      {"unknown mode", 7, {0, 0}, false, 0, 0},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    mv::HandleHit hit;
    CMVPlaceObject* found = c.HitTestHandles(tol, k.at, k.mode, hit);
    EXPECT_EQ(found != nullptr, k.hit);
    if (k.hit) {
      EXPECT_EQ(hit.kind, k.kind);
      EXPECT_EQ(hit.index, k.index);
    }
  }
  mv::HandleHit hit;
  ASSERT_TRUE(c.SetLockBegin(nullptr, true));
  EXPECT_EQ(c.HitTestHandles(tol, {0, 0}, 0, hit), nullptr) << "a protected begin offers no handle";
  ASSERT_TRUE(c.SetLockRotate(nullptr, true));
  EXPECT_EQ(c.HitTestHandles(tol, {100, 0}, 1, hit), nullptr);

  EXPECT_NE(c.CrossesSegment({50, -10}, {50, 10}), nullptr);
  EXPECT_NE(c.CrossesSegment({100, 0}, {120, 0}), nullptr) << "collinear touch";
  EXPECT_EQ(c.CrossesSegment({50, 1}, {60, 10}), nullptr);
  EXPECT_NE(c.HitTestRegion(MVQuad(MVDRect(40, -5, 60, 5))), nullptr) << "the line crosses the region";
  EXPECT_EQ(c.HitTestRegion(MVQuad(MVDRect(40, 5, 60, 15))), nullptr);
  CMVTool tool(254, 254, nullptr);
  EXPECT_NE(c.HitTestPoint(tool, {50, 0.5}), nullptr);
  EXPECT_EQ(c.HitTestPoint(tool, {50, 20}), nullptr);
}

TEST(Connector, BoundsGrowByHeadsAndLine) {
  ConnectorScene scene;
  CMVConnector& c = scene.AddConnector(3);
  scene.Recalc([&] { c.PlaceAndGlueBegin(0, 0, 100, 0, CMVGlueTarget{}); });
  c.SetLineWeight(nullptr, 0);
  c.SetLinePattern(nullptr, 0);
  c.SetShadowPattern(nullptr, 0);
  c.RecalcBounds();
  const MVDRect plain = c.GetExtentRect();
  EXPECT_DOUBLE_EQ(plain.left, -2);
  EXPECT_DOUBLE_EQ(plain.right, 100);
  EXPECT_DOUBLE_EQ(plain.top, -2);
  EXPECT_DOUBLE_EQ(plain.bottom, 2);

  c.SetLineEnd(nullptr, 4);
  c.SetLineEndsSize(nullptr, 2);
  c.RecalcBounds();
  EXPECT_GT(c.GetExtentRect().right, 100) << "the head at the end widens the bounds";
  EXPECT_DOUBLE_EQ(c.GetExtentRect().left, -2) << "no head at the begin";
}

TEST(Connector, InvalidationCoversItsConnectionPointsOnlyWhileShown) {
  ConnectorScene scene;
  CMVConnector& c = scene.AddConnector(3);
  scene.Recalc([&] { c.PlaceAndGlueBegin(0, 0, 100, 0, CMVGlueTarget{}); });
  (void)c.AddConnectionPointAt(nullptr, MVDPoint{50, 80}, -1);
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    scene.document.showConnections = shown;
    CMVTool tool(254, 254, nullptr);  // one pixel per unit
    c.InvalidateArea(tool, 0, false);
    const RECT r = tool.GetInvalidDeviceBounds();
    EXPECT_LE(r.left, -2);
    EXPECT_GE(r.right, 102);
    EXPECT_EQ(r.bottom >= 82, shown);
  }
}

TEST(Connector, HandlesDrawnThroughThePlacedObjectAreTheConnectors) {
  // Glyphs from an all-black source: each one drawn is a black square.
  dctest::BitmapDevice glyphs(200, 200, RGB(0, 0, 0));
  CIndexDecoder tables;
  CMVPortDC glyphDC(&tables, glyphs.dc());
  ConnectorScene scene;
  CMVConnector& c = scene.AddConnector(3);
  scene.Recalc([&] { c.PlaceAndGlueBegin(10, 20, 110, 20, CMVGlueTarget{}); });
  CMVPlaceObject& placed = c;
  const auto draw = [&](int set, bool base, int& answer) {
    auto device = std::make_unique<dctest::BitmapDevice>(130, 40);
    CMVPortDC dc(&tables, device->dc());
    CMVTool tool(254, 254, &dc);  // one pixel per unit
    tool.m_handleDC = &glyphDC;
    answer = base ? c.CMVPlaceObject::DrawHandles(tool, 0, 0, set, nullptr) : placed.DrawHandles(tool, 0, 0, set, nullptr);
    return device;
  };
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  int answer = 0;
  // The placed object's own set 0 puts resize glyphs on the line's middle;
  // the connector shows only its two ends.
  EXPECT_EQ(draw(0, true, answer)->Pixel(60, 20), black);
  for (int set : {0, 1}) {
    SCOPED_TRACE(set);
    const auto device = draw(set, false, answer);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(device->Pixel(10, 20), black);
    EXPECT_EQ(device->Pixel(110, 20), black);
    EXPECT_EQ(device->Pixel(60, 20), white);
  }
  // Without a label the text-block sets draw nothing.
  for (int set : {2, 3, 13}) {
    const auto device = draw(set, false, answer);
    EXPECT_EQ(answer, set);
    EXPECT_EQ(device->Pixel(10, 20), white) << set;
  }
}

TEST(Connector, PaintsItsLineWithArrowheads) {
  dctest::BitmapDevice device(120, 40);
  {
    CIndexDecoder tables;
    CMVPortDC dc(&tables, device.dc());
    CMVTool tool(254, 254, &dc);  // one pixel per unit
    ConnectorScene scene;
    CMVConnector& c = scene.AddConnector(3);
    scene.Recalc([&] { c.PlaceAndGlueBegin(10, 20, 110, 20, CMVGlueTarget{}); });
    c.SetLineRGB(nullptr, RGB(0, 0, 200));
    c.SetLineWeight(nullptr, 1);
    c.SetShadowPattern(nullptr, 0);
    c.SetLineEnd(nullptr, 4);
    c.SetLineEndsSize(nullptr, 1);
    EXPECT_TRUE(c.PaintText(tool, 0));
  }
  const auto isLine = [&](int x, int y) {
    const COLORREF p = device.Pixel(x, y);
    return GetBValue(p) > 100 && GetRValue(p) < 100;  // blue, little red
  };
  EXPECT_TRUE(isLine(40, 20)) << "on the line";
  EXPECT_EQ(device.Pixel(40, 5), RGB(255, 255, 255)) << "away from the line";
  int headRows = 0;
  for (int y = 10; y <= 30; ++y) {
    for (int x = 95; x <= 110; ++x) {
      if (y != 20 && isLine(x, y)) {
        ++headRows;
        break;
      }
    }
  }
  EXPECT_GE(headRows, 2) << "the head is wider than the line";
}

}  // namespace
// Glue formulas are built without the compiler; they must be exactly what
// compiling their texts gives: items, flags and graph entries, for a target
// and a connector on the page or inside a group.
TEST(Connector, BuiltGlueFormulasAreWhatTheirTextsCompileTo) {
  struct Case {
    const char* name;
    std::int32_t kind;
    bool boxInGroup, lineInGroup, atBegin;
  };
  const Case cases[] = {
      {"point, both on the page, begin", CMVGlueTarget::kConnectionPoint, false, false, true},
      {"point, both on the page, end", CMVGlueTarget::kConnectionPoint, false, false, false},
      {"point, target in a group", CMVGlueTarget::kConnectionPoint, true, false, false},
      {"point, connector in a group", CMVGlueTarget::kConnectionPoint, false, true, true},
      {"shape, both on the page", CMVGlueTarget::kShapeSide, false, false, true},
      {"shape, connector in a group, end", CMVGlueTarget::kShapeCentre, false, true, false},
      {"shape, target in a group", CMVGlueTarget::kShapeSide, true, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ConnectorScene scene;
    mv::testing::TableGroup& group = scene.AddGroup(30, 40);
    std::unique_ptr<CMVShape> inner;
    CMVShape* box = &scene.AddBox(12, 100, 100, 40, 20);
    if (k.boxInGroup) {
      inner = CMVShape::CreateInRect(&group, 14, 300, 300, 40, 20);
      scene.document.objects[14] = inner.get();
      box = inner.get();
    }
    for (int i = 0; i < 3; ++i) (void)box->AddConnectionPointAt(nullptr, MVDPoint{10.0 * i, 0}, -1);
    CMVConnector& c = scene.AddConnector(3, k.lineInGroup ? &group : nullptr);
    c.PlaceAndGlueBegin(0, 0, 50, 50, CMVGlueTarget{});
    CMVEndPointCells& ends = *c.GetEndPointCells();
    CMVConnectCells& connect = c.GetConnectCells();
    const std::pair<CMVProperty*, int> written[] = {
        {k.atBegin ? &ends.beginX : &ends.endX, k.atBegin ? 10 : 12},
        {k.atBegin ? &ends.beginY : &ends.endY, k.atBegin ? 11 : 13},
        {k.atBegin ? &connect.objBegin : &connect.objEnd, k.atBegin ? 129 : 130}};
    // Every cell a glue formula may read.
    std::vector<const CMVProperty*> sources;
    for (CMVSIOwner* owner : {static_cast<CMVSIOwner*>(box), static_cast<CMVSIOwner*>(&group)})
      for (int n : {3, 4, 5, 6, 7, 8, 9, 126}) sources.push_back(owner->GetCell(n, 0, 0));
    for (int row = 0; row < 3; ++row)
      for (int n : {83, 84}) sources.push_back(box->GetCell(n, row, 0));
    for (int n : {129, 130, 131, 132}) sources.push_back(c.GetCell(n, 0, 0));
    const auto describe = [&](const CMVProperty& cell) {
      return DescribeFormula(cell, &c, scene.document.graph, sources, {{box, "box"}, {&group, "group"}, {&c, "line"}});
    };
    // Without a compiler a formula that needed one would be missing.
    IMVFormulaCompiler* compiler = mv::GetFormulaCompiler();
    mv::SetFormulaCompiler(nullptr);
    const bool glued = mv::GlueEndTo(c, k.atBegin, CMVGlueTarget{k.kind, 2, box}, true, nullptr);
    mv::SetFormulaCompiler(compiler);
    ASSERT_TRUE(glued);
    for (const auto& [cell, number] : written) {
      SCOPED_TRACE(number);
      if (k.kind == CMVGlueTarget::kConnectionPoint && number >= 129) {
        EXPECT_FALSE(cell->HasFormula());
        continue;
      }
      ASSERT_TRUE(cell->HasFormula());
      const std::string built = describe(*cell);
      const std::u16string text = FormulaText(c, *cell);
      ASSERT_FALSE(text.empty());
      (void)c.DropFormula(nullptr, cell, number);
      ASSERT_TRUE(c.SetCellFormula(nullptr, cell, number, text, true, false));
      EXPECT_EQ(built, describe(*cell)) << std::string(text.begin(), text.end());
      EXPECT_NE(built.find("reads "), std::string::npos);
    }
  }
}
