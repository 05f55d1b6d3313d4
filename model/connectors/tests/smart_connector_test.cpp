#include "model/connectors/smart_connector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dc/mv_tool.h"
#include "core/formula_compiler.h"
#include "core/object_factory.h"
#include "core/object_stream.h"
#include "core/undo_manager.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/tests/smart_fixture.h"

namespace {

using mv::testing::DescribeFormula;
using mv::testing::MakeRoute;
using mv::testing::RoutePoints;
using mv::testing::SmartScene;

void ExpectRoute(const CMVSmartConnector& c, const std::vector<MVDPoint>& want) {
  const std::vector<MVDPoint> got = RoutePoints(c);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << i;
  }
}

void ExpectOrthogonal(const CMVSmartConnector& c) {
  const std::vector<MVDPoint> p = RoutePoints(c);
  for (std::size_t i = 1; i < p.size(); ++i) {
    EXPECT_TRUE(std::fabs(p[i].x - p[i - 1].x) < 1e-9 || std::fabs(p[i].y - p[i - 1].y) < 1e-9)
        << "segment " << i << " is diagonal";
  }
}

bool CrossesInside(const CMVSmartConnector& c, const MVDRect& r) {
  const std::vector<MVDPoint> p = RoutePoints(c);
  for (std::size_t i = 1; i < p.size(); ++i) {
    const double x0 = std::min(p[i].x, p[i - 1].x), x1 = std::max(p[i].x, p[i - 1].x);
    const double y0 = std::min(p[i].y, p[i - 1].y), y1 = std::max(p[i].y, p[i - 1].y);
    if (x1 > r.left && x0 < r.right && y1 > r.top && y0 < r.bottom) return true;
  }
  return false;
}

std::vector<int> CommandTypes(const CMVUndoManager& undo) {
  std::vector<int> types;
  for (const auto& command : *undo.GetRecordingGroup()) types.push_back(command->GetType());
  return types;
}

// Drags go through the placed object's interface, as the view calls them.
CMVPlaceObject& Placed(CMVSmartConnector& c) { return c; }

void SetRoute(CMVSmartConnector& c, std::initializer_list<MVDPoint> points) {
  c.SetRoute(MakeRoute(points));
  c.RecomputeOrientation();
}

void MoveBegin(SmartScene& scene, CMVSmartConnector& c, double x, double y) {
  scene.Recalc([&] {
    CMVEndPointCells& e = *c.GetEndPointCells();
    e.beginX.SetDouble(x);
    c.NotifyCellSet(&e.beginX);
    e.beginY.SetDouble(y);
    c.NotifyCellSet(&e.beginY);
  });
}

TEST(SmartConnector, CreatedAsABoxBetweenItsEndsWithTheDocumentsRoutingDefault) {
  SmartScene scene;
  scene.document.routeAround = true;
  CMVSmartConnector& c = scene.AddSmart(5);
  EXPECT_EQ(c.GetTypeCode(), 63);
  for (int code : {0, 1, 2, 54, 55, 56, 57, 60, 63}) EXPECT_TRUE(c.IsKindOf(code)) << code;
  EXPECT_EQ(c.GetObjectKind(), CMVCommonObj::kKindSmartConnector);
  EXPECT_EQ(c.AsSmartConnector(), &c);
  EXPECT_EQ(static_cast<CMVObject&>(c).AsConnector(), &c) << "a smart connector is a connector too";
  EXPECT_EQ(c.GetRouteFlags(), CMVSmartConnector::kRouteAround);
  EXPECT_NE(c.GetCellFormulaText(c.WidthCell()).find(u"ABS(EndX-BeginX)"), std::u16string::npos);
  EXPECT_NE(c.GetCellFormulaText(c.HeightCell()).find(u"ABS(EndY-BeginY)"), std::u16string::npos);
  EXPECT_EQ(c.GetAngle(), 0);
  EXPECT_EQ(c.GetCellFormulaText(c.PinYCell()), u"(BeginY+EndY)*0.5");
  EXPECT_TRUE(c.IsOneDimensional());

  // A document without connector settings starts without route-around.
  mv::testing::ConnectorScene plain;
  auto other = CMVSmartConnector::Create(&plain.page, 6);
  EXPECT_EQ(other->GetRouteFlags(), 0);

  mv::RegisterConnectorClasses();
  std::unique_ptr<CMVObject> made = CreateObjectByTypeCode(63, &scene.page);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTypeCode(), 63);
}

// Connectors made one after another share the code of their pin and size
// formulas, each holding its own end cells as the parameters, and
// evaluate, print and unshare as code of their own does.
TEST(SmartConnector, PinAndSizeFormulasShareTheirCodeWithTheEndsAsParameters) {
  SmartScene scene;
  CMVSmartConnector& first = scene.AddFree(5, 0, 0, 100, 300);
  CMVSmartConnector& second = scene.AddFree(6, 40, 20, 240, 120);
  // A free connector's pin is worked out at the next recalculation.
  MoveBegin(scene, first, 0, 0);
  MoveBegin(scene, second, 0, 0);
  struct Case {
    const char* name;
    CMVProperty& (*cell)(CMVSmartConnector&);
    const char16_t* text;
    double first, second;  // the values: ends (0,0)-(100,300) and (0,0)-(240,120)
  };
  const Case cases[] = {
      {"PinX", [](CMVSmartConnector& c) -> CMVProperty& { return c.PinXCell(); }, u"(BeginX+EndX)*0.5", 50, 120},
      {"PinY", [](CMVSmartConnector& c) -> CMVProperty& { return c.PinYCell(); }, u"(BeginY+EndY)*0.5", 150, 60},
      {"Width", [](CMVSmartConnector& c) -> CMVProperty& { return c.WidthCell(); }, u"ABS(EndX-BeginX)", 100, 240},
      {"Height", [](CMVSmartConnector& c) -> CMVProperty& { return c.HeightCell(); }, u"ABS(EndY-BeginY)", 300, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVProperty& a = c.cell(first);
    CMVProperty& b = c.cell(second);
    ASSERT_EQ(a.GetSharedCode(), nullptr);
    ASSERT_NE(a.CopySharedBoundCode(), nullptr);
    EXPECT_EQ(a.GetCodeLayout(), b.GetCodeLayout());
    EXPECT_NE(first.GetCellFormulaText(a).find(c.text), std::u16string::npos);
    EXPECT_EQ(first.GetCellFormulaText(a), second.GetCellFormulaText(b));
    EXPECT_DOUBLE_EQ(a.GetDouble(), c.first);
    EXPECT_DOUBLE_EQ(b.GetDouble(), c.second);
    // Its own code again reads the second connector's own ends.
    const CMVFormula* own = b.GetFormula();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(b.GetSharedCode(), nullptr);
    EXPECT_EQ(b.CopySharedBoundCode(), nullptr);
    CMVEndPointCells& ends = *second.GetEndPointCells();
    for (const MVFormulaItem& item : own->Items()) {
      if (!item.operand || item.operand->GetTag() < MVValue::kCellRef) continue;
      const CMVProperty* read = item.operand->GetCellRef();
      EXPECT_TRUE(read == &ends.beginX || read == &ends.beginY || read == &ends.endX || read == &ends.endY);
    }
    EXPECT_EQ(first.GetCellFormulaText(a), second.GetCellFormulaText(b));
  }
  MoveBegin(scene, second, 40, 20);
  EXPECT_DOUBLE_EQ(second.PinXCell().GetDouble(), 140);
  EXPECT_DOUBLE_EQ(second.HeightCell().GetDouble(), 100);
  MoveBegin(scene, first, 20, 100);
  EXPECT_DOUBLE_EQ(first.PinYCell().GetDouble(), 200);
  EXPECT_DOUBLE_EQ(first.WidthCell().GetDouble(), 80);
}

TEST(SmartConnector, FreeEndsRouteAsAStepAndFollowTheirEnds) {
  SmartScene scene;
  CMVSmartConnector& c = scene.AddFree(5, 0, 0, 100, 300);
  ExpectRoute(c, {{100, 300}, {50, 300}, {50, 0}, {0, 0}});
  const std::vector<CMVRoutePoint>& r = c.GetRoute();
  EXPECT_FALSE(r[0].IsVertical());
  EXPECT_FALSE(r[1].IsVertical());
  EXPECT_TRUE(r[2].IsVertical());
  EXPECT_FALSE(r[3].IsVertical());

  // An end cell changes: the next refresh routes once, then the route holds.
  MoveBegin(scene, c, 0, 400);
  ExpectRoute(c, {{100, 300}, {50, 300}, {50, 400}, {0, 400}});
  EXPECT_TRUE(c.IsRouteCurrent());
  EXPECT_FALSE(c.NeedsReroute());

  // The middle of the route and its scaling.
  const MVDPoint centre = c.GetRouteCentre();
  const MVDPoint want = c.ParentToLocal({50, 350});
  EXPECT_NEAR(centre.x, want.x, 1e-9);
  EXPECT_NEAR(centre.y, want.y, 1e-9);
  ASSERT_TRUE(c.ScaleBy(2, false));
  EXPECT_DOUBLE_EQ(c.GetRoute()[1].x, 100);
  EXPECT_DOUBLE_EQ(c.GetRoute()[1].y, 600);
}

TEST(SmartConnector, ItsOwnMoveEventReroutesItLikeAnEndChange) {
  SmartScene scene;
  CMVSmartConnector& c = scene.AddFree(5, 0, 0, 100, 300);
  CMVEndPointCells& e = *c.GetEndPointCells();
  e.endX.SetDouble(200);  // changed behind the graph's back
  scene.Recalc([&] { c.NotifyCellSet(&c.EventMoveCell()); });
  ExpectRoute(c, {{200, 300}, {100, 300}, {100, 0}, {0, 0}});
}

TEST(SmartConnector, GluedEndsSitOnTheirShapesAndFollowAMove) {
  SmartScene scene;
  CMVShape& a = scene.AddBox(1, 0, 0, 100, 100);
  CMVShape& b = scene.AddBox(2, 400, 300, 100, 100);
  CMVSmartConnector& c = scene.AddBetween(5, a, b);
  ASSERT_GE(c.GetRoute().size(), 2u);
  ExpectOrthogonal(c);
  const auto onFrame = [](const MVDPoint& p, double x0, double y0, double x1, double y1) {
    const bool inside = p.x >= x0 - 1e-9 && p.x <= x1 + 1e-9 && p.y >= y0 - 1e-9 && p.y <= y1 + 1e-9;
    const bool edge = std::fabs(p.x - x0) < 1e-9 || std::fabs(p.x - x1) < 1e-9 || std::fabs(p.y - y0) < 1e-9 ||
                      std::fabs(p.y - y1) < 1e-9;
    return inside && edge;
  };
  EXPECT_TRUE(onFrame(RoutePoints(c).front(), 400, 300, 500, 400)) << "the route starts at the end shape";
  EXPECT_TRUE(onFrame(RoutePoints(c).back(), 0, 0, 100, 100)) << "and ends at the begin shape";

  scene.MoveTo(b, 750, 450);  // box now spans (700, 400)-(800, 500)
  ExpectOrthogonal(c);
  EXPECT_TRUE(onFrame(RoutePoints(c).front(), 700, 400, 800, 500));
  EXPECT_TRUE(onFrame(RoutePoints(c).back(), 0, 0, 100, 100));
}

TEST(SmartConnector, RoutesAroundAShapeInTheWayOnlyWhenAskedTo) {
  for (bool around : {false, true}) {
    SCOPED_TRACE(around ? "route around" : "end shapes only");
    SmartScene scene;
    scene.document.routeAround = around;
    CMVShape& a = scene.AddBox(1, 0, 0, 100, 100);
    scene.AddBox(3, 300, -100, 100, 300);
    CMVShape& b = scene.AddBox(2, 600, 0, 100, 100);
    CMVSmartConnector& c = scene.AddBetween(5, a, b);
    ExpectOrthogonal(c);
    EXPECT_EQ(CrossesInside(c, MVDRect(300, -100, 400, 200)), !around);
  }
}

// A group in the way is an obstacle unless the document lets routes pass
// through groups.
TEST(SmartConnector, RoutesThroughAGroupOnlyWhenTheDocumentLetsIt) {
  for (bool through : {false, true}) {
    SCOPED_TRACE(through ? "through groups" : "around groups");
    SmartScene scene;
    scene.document.routeAround = true;
    scene.document.passThroughGroups = through;
    CMVShape& a = scene.AddBox(1, 0, 0, 100, 100);
    std::unique_ptr<CMVGroup> group = CMVGroup::CreateNew(&scene.page, 3, MVDPoint{350, 50}, 100, 300);
    ASSERT_NE(group, nullptr);
    group->RecalcBounds();
    scene.document.objects[3] = group.get();
    scene.page.members.push_back(group.get());
    CMVShape& b = scene.AddBox(2, 600, 0, 100, 100);
    CMVSmartConnector& c = scene.AddBetween(5, a, b);
    ExpectOrthogonal(c);
    EXPECT_EQ(CrossesInside(c, MVDRect(300, -100, 400, 200)), through);
  }
}

TEST(SmartConnector, StoredRouteReadsBackAsItWasAndCorruptCountsFail) {
  SmartScene scene;
  CMVSmartConnector& c = scene.AddFree(5, 0, 0, 100, 300);
  SetRoute(c, {{100, 300}, {100, 200}, {20, 200}, {20, 0}, {0, 0}});
  c.SetNoAutoRoute(nullptr, true);
  c.SetRouteAroundObjects(nullptr, true);
  mv::LeWriter out;
  mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
  ASSERT_TRUE(c.Serialize(writer).ok());
  const std::vector<std::uint8_t> bytes = out.Data();

  mv::RegisterConnectorClasses();
  std::unique_ptr<CMVObject> made = CreateObjectByTypeCode(63, &scene.page);
  auto* copy = dynamic_cast<CMVSmartConnector*>(made.get());
  ASSERT_NE(copy, nullptr);
  mv::LeReader in(bytes);
  mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
  ASSERT_TRUE(copy->Serialize(reader).ok());
  ExpectRoute(*copy, RoutePoints(c));
  EXPECT_TRUE(copy->IsRouteCurrent());
  EXPECT_FALSE(copy->NeedsReroute());
  EXPECT_EQ(copy->GetRouteFlags(), CMVSmartConnector::kNoAutoRoute | CMVSmartConnector::kRouteAround);
  copy->DetachFromGraph();

  // Cut inside the route points: the reader fails instead of inventing points.
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 30);
  std::unique_ptr<CMVObject> broken = CreateObjectByTypeCode(63, &scene.page);
  mv::LeReader shortIn(cut);
  mv::ObjectStream shortReader(shortIn, mv::kFormatVersionCurrent);
  EXPECT_FALSE(broken->Serialize(shortReader).ok());
  dynamic_cast<CMVSmartConnector*>(broken.get())->DetachFromGraph();
}

TEST(SmartConnector, CopyKeepsTheRouteWithoutJumpsAndRoutesAutomatically) {
  SmartScene scene;
  CMVSmartConnector& c = scene.AddFree(5, 0, 0, 100, 300);
  std::vector<CMVRoutePoint> route = MakeRoute({{100, 300}, {50, 300}, {50, 0}, {0, 0}});
  route[2].EditJumps().push_back({50, 100, 9});
  route[2].flags |= CMVRoutePoint::kHasJumps;
  c.SetRoute(route);
  c.SetNoAutoRoute(nullptr, true);
  auto copy = c.DuplicateSmart(&scene.page, 6);
  ExpectRoute(*copy, RoutePoints(c));
  EXPECT_FALSE(copy->HasCrossings());
  EXPECT_TRUE(copy->GetRoute()[2].Jumps().empty());
  EXPECT_FALSE(copy->IsNoAutoRoute());
  copy->DetachFromGraph();
}

TEST(SmartConnector, CrossingsJumpOnTheSegmentTheDocumentChoosesAndGoWithTheConnector) {
  for (int direction : {1, 2}) {
    SCOPED_TRACE(direction == 1 ? "vertical segments jump" : "horizontal segments jump");
    SmartScene scene;
    scene.document.jumpDirection = direction;
    CMVSmartConnector& h = scene.AddFree(5, 0, 100, 400, 100);
    CMVSmartConnector& v = scene.AddFree(6, 200, 0, 200, 300);
    h.RecalcBounds();
    v.RecalcBounds();
    v.UpdateLineJumps();
    CMVSmartConnector& jumping = direction == 1 ? v : h;
    CMVSmartConnector& crossed = direction == 1 ? h : v;
    ASSERT_TRUE(jumping.HasCrossings());
    EXPECT_FALSE(crossed.HasCrossings());
    const CMVRoutePoint& p = jumping.GetRoute()[1];
    ASSERT_EQ(p.Jumps().size(), 1u);
    EXPECT_EQ(p.Jumps()[0].id, static_cast<std::int32_t>(crossed.GetObjectIdValue()));
    EXPECT_DOUBLE_EQ(p.Jumps()[0].x, 200);
    EXPECT_DOUBLE_EQ(p.Jumps()[0].y, 100);
    ASSERT_EQ(p.JumpShapes().size(), 1u);
    EXPECT_EQ(p.JumpShapes()[0].points.size(), 3u) << "two-sided jump by default";

    // The same crossing found again is not recorded twice.
    h.UpdateLineJumps();
    EXPECT_EQ(jumping.GetRoute()[1].Jumps().size(), 1u);

    // The polyline runs through the jump.
    std::vector<MVDPoint> outline;
    jumping.GetRoutePolyline(outline);
    EXPECT_EQ(outline.size(), 5u);

    // The crossed connector leaves: its jumps go too.
    crossed.RemoveFromGraph(nullptr);
    EXPECT_FALSE(jumping.HasCrossings());
  }
}

// A horizontal connector (5) and a vertical one (6) crossing at (200, 100),
// the crossing recorded: the horizontal one holds the jump.
std::pair<CMVSmartConnector&, CMVSmartConnector&> AddCrossingPair(SmartScene& scene) {
  CMVSmartConnector& h = scene.AddFree(5, 0, 100, 400, 100);
  CMVSmartConnector& v = scene.AddFree(6, 200, 0, 200, 300);
  h.RecalcBounds();
  v.RecalcBounds();
  v.UpdateLineJumps();
  return {h, v};
}

// However the holder came by its jump, the crossed connector's moving end
// takes it away.
TEST(SmartConnector, AJumpRecordedPutBackOrReadGoesWhenTheCrossedEndMoves) {
  enum class Source { kRecorded, kUndoSnapshot, kStorage };
  for (Source source : {Source::kRecorded, Source::kUndoSnapshot, Source::kStorage}) {
    SCOPED_TRACE(static_cast<int>(source));
    SmartScene scene;
    auto [h, v] = AddCrossingPair(scene);
    ASSERT_TRUE(h.HasCrossings());
    const std::vector<CMVRoutePoint> withJump = h.GetRoute();
    CMVSmartConnector* holder = &h;
    if (source == Source::kUndoSnapshot) {
      h.ClearLineJumps();
      ASSERT_FALSE(h.HasCrossings());
      h.SetRoutePoints(withJump);
    } else if (source == Source::kStorage) {
      mv::LeWriter out;
      mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
      ASSERT_TRUE(h.Serialize(writer).ok());
      mv::RegisterConnectorClasses();
      auto read = std::unique_ptr<CMVSmartConnector>(
          dynamic_cast<CMVSmartConnector*>(CreateObjectByTypeCode(63, &scene.page).release()));
      ASSERT_NE(read, nullptr);
      const std::vector<std::uint8_t> bytes = out.Data();
      mv::LeReader in(bytes);
      mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
      ASSERT_TRUE(read->Serialize(reader).ok());
      holder = &scene.Keep(7, std::move(read));
    }
    ASSERT_TRUE(holder->HasCrossings());
    ASSERT_TRUE(v.OnCellChanged(&v.GetEndPointCells()->beginX));
    EXPECT_FALSE(holder->HasCrossings());
  }
}

TEST(SmartConnector, AMovingEndLeavesTheJumpsOfOtherDocumentsAlone) {
  SmartScene first, second;
  std::vector<CMVSmartConnector*> holders;
  for (SmartScene* scene : {&first, &second}) {
    CMVSmartConnector& h = AddCrossingPair(*scene).first;
    ASSERT_TRUE(h.HasCrossings());
    holders.push_back(&h);
  }
  // The same connector id, another document.
  auto* moved = dynamic_cast<CMVSmartConnector*>(second.document.objects[6]);
  ASSERT_NE(moved, nullptr);
  (void)moved->OnCellChanged(&moved->GetEndPointCells()->beginX);
  EXPECT_TRUE(holders[0]->HasCrossings());
  EXPECT_FALSE(holders[1]->HasCrossings());
}

TEST(SmartConnector, JumpsReachConnectorsInsideGroups) {
  SmartScene scene;
  auto group = CMVGroup::CreateNew(&scene.page, 50, {500, 500}, 1000, 1000);
  scene.page.members.push_back(group.get());
  CMVPaint& inner = group->AddPaint(CMVSmartConnector::Create(group.get(), 6), nullptr);
  CMVSmartConnector& v = *inner.AsSmartConnector();
  scene.document.objects[6] = &v;
  v.PlaceAndGlueBegin(200, 0, 200, 300, CMVGlueTarget{});
  std::vector<MVDPoint> ignored;
  v.GetRoutePolyline(ignored);
  v.RecalcBounds();
  CMVSmartConnector& h = scene.AddFree(5, 0, 100, 400, 100);
  h.RecalcBounds();
  h.UpdateLineJumps();
  ASSERT_TRUE(h.HasCrossings()) << "the grouped vertical line is found";
  v.RemoveFromGraph(nullptr);
  EXPECT_FALSE(h.HasCrossings());
  group->RemoveFromGraph(nullptr);
  scene.page.members.erase(std::find(scene.page.members.begin(), scene.page.members.end(), group.get()));
}

// The page bounds are those of the four extent corners mapped to the page,
// value for value, however the connector and its owner are placed.
TEST(SmartConnector, PageBoundsAreTheMappedCornersOfTheExtent) {
  struct Placement {
    const char* name;
    bool inGroup;
    double groupAngle;
    bool flipX, flipY;
    double angle;
  };
  const Placement placements[] = {
      {"on the page", false, 0, false, false, 0},
      {"flipped across on the page", false, 0, true, false, 0},
      {"flipped both ways on the page", false, 0, true, true, 0},
      {"turned on the page", false, 0, false, false, 0.3},
      {"in a group", true, 0, false, false, 0},
      {"in a turned group", true, 0.5, false, true, 0},
  };
  for (const Placement& row : placements) {
    SCOPED_TRACE(row.name);
    SmartScene scene;
    auto group = CMVGroup::CreateNew(&scene.page, 50, {500, 500}, 1000, 1000);
    group->AngleCell().SetDouble(row.groupAngle);
    scene.page.members.push_back(group.get());
    CMVSmartConnector* c = nullptr;
    if (row.inGroup) {
      c = group->AddPaint(CMVSmartConnector::Create(group.get(), 6), nullptr).AsSmartConnector();
      scene.document.objects[6] = c;
      c->PlaceAndGlueBegin(200.1, 0.3, 700.7, 300.9, CMVGlueTarget{});
    } else {
      c = &scene.AddFree(6, 200.1, 0.3, 700.7, 300.9);
    }
    std::vector<MVDPoint> ignored;
    c->GetRoutePolyline(ignored);
    c->RecalcBounds();
    c->FlipXCell().SetBool(row.flipX);
    c->FlipYCell().SetBool(row.flipY);
    c->AngleCell().SetDouble(row.angle);
    const MVDRect expected = c->GetExtentBoundsIn(nullptr);
    const MVDRect r = c->GetPageBounds();
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.top, expected.top);
    EXPECT_EQ(r.right, expected.right);
    EXPECT_EQ(r.bottom, expected.bottom);
    EXPECT_LT(r.left, r.right) << "the extent is not empty";
    c->RemoveFromGraph(nullptr);
    group->RemoveFromGraph(nullptr);
    scene.page.members.erase(std::find(scene.page.members.begin(), scene.page.members.end(), group.get()));
  }
}

TEST(SmartConnector, CrossingsNearASegmentEndGetNoJump) {
  SmartScene scene;
  CMVSmartConnector& h = scene.AddFree(5, 0, 100, 400, 100);
  // The vertical line crosses 15 units from the horizontal one's end: less
  // than the jump size.
  CMVSmartConnector& v = scene.AddFree(6, 385, 0, 385, 300);
  h.RecalcBounds();
  v.RecalcBounds();
  v.UpdateLineJumps();
  EXPECT_FALSE(h.HasCrossings());
}

TEST(SmartConnector, DuplicatePointsGoWithTheirTurnInsideAndAloneAtTheEnds) {
  SmartScene scene;
  CMVSmartConnector& c = scene.AddFree(5, 0, 0, 100, 80);
  SetRoute(c, {{0, 0}, {50, 0}, {50, 0}, {100, 0}, {100, 80}});
  CMVUndoManager undo;
  undo.Begin();
  c.RemoveDuplicatePoints(&undo);
  ExpectRoute(c, {{0, 0}, {100, 0}, {100, 80}});
  EXPECT_EQ(CommandTypes(undo), std::vector<int>{CMVSmartConnector::kCmdRouteSnapshot});
  undo.End();

  SetRoute(c, {{0, 0}, {0, 50}, {80, 50}, {80, 50}});
  c.RemoveDuplicatePoints(nullptr);
  ExpectRoute(c, {{0, 0}, {0, 50}, {80, 50}});
}

TEST(SmartConnector, AKeptTwoPointRouteBecomesAStepWhenItsEndsLeaveTheLine) {
  SmartScene scene;
  CMVSmartConnector& c = scene.AddFree(5, 0, 0, 100, 0);
  ExpectRoute(c, {{100, 0}, {0, 0}});
  c.SetNoAutoRoute(nullptr, true);
  MoveBegin(scene, c, 0, 80);
  ExpectRoute(c, {{100, 0}, {50, 0}, {50, 80}, {0, 80}});
  ExpectOrthogonal(c);
}

TEST(SmartConnector, DraggingTheFirstInnerPointKeepsTheEndAndSwitchesRoutingOff) {
  SmartScene scene;
  CMVSmartConnector& c = scene.AddFree(5, 0, 80, 100, 0);
  SetRoute(c, {{100, 0}, {50, 0}, {50, 80}, {0, 80}});
  CMVUndoManager undo;
  undo.Begin();
  c.SetDraggedHandles({{CMVSmartConnector::kHandleRoutePoint | CMVSmartConnector::kHandleFirstInner, 1}});
  ASSERT_EQ(Placed(c).BeginDrag(&undo, 0, CMVSmartConnector::kDragRoutePoint, mv::DragStepData{}), 1);
  ExpectRoute(c, {{100, 0}, {75, 0}, {75, 0}, {50, 0}, {50, 80}, {0, 80}});
  // The grabbed corner is point 3 now: dragging it moves both its segments.
  mv::DragStepData to;
  to.offset = {60, 30};
  EXPECT_EQ(Placed(c).Drag(0, to), 1);
  ExpectRoute(c, {{100, 0}, {75, 0}, {75, 30}, {60, 30}, {60, 80}, {0, 80}});
  ExpectOrthogonal(c);
  EXPECT_EQ(Placed(c).EndDrag(&undo, nullptr), 1);
  EXPECT_TRUE(c.IsNoAutoRoute());
  const std::vector<int> types = CommandTypes(undo);
  EXPECT_EQ(types.front(), CMVSmartConnector::kCmdRouteSnapshot);
  EXPECT_EQ(types.back(), CMVSmartConnector::kCmdNoAutoRoute);
  EXPECT_EQ(c.GetRoute().front().x, 100) << "the end stays where it is";
  undo.End();
}

TEST(SmartConnector, SegmentDragsMoveAlongTheirNormalOnly) {
  SmartScene scene;
  CMVSmartConnector& c = scene.AddFree(5, 0, 80, 100, 0);
  SetRoute(c, {{100, 0}, {50, 0}, {50, 80}, {0, 80}});
  c.SetDraggedHandles({{CMVSmartConnector::kHandleVerticalSegment, 1}});
  ASSERT_EQ(Placed(c).BeginDrag(nullptr, 0, CMVSmartConnector::kDragSegments, mv::DragStepData{}), 1);
  mv::DragStepData step;
  step.offset = {5, 7};
  EXPECT_EQ(Placed(c).Drag(0, step), 1);
  ExpectRoute(c, {{100, 0}, {55, 0}, {55, 80}, {0, 80}});
  EXPECT_TRUE(c.GetRoute()[2].flags & CMVRoutePoint::kUserPlaced);
  EXPECT_EQ(Placed(c).EndDrag(nullptr, nullptr), 1);
  EXPECT_TRUE(c.IsNoAutoRoute());

  // Undo of a placed segment puts the midpoint back.
  CMVUndoManager undo;
  undo.Begin();
  c.PlaceSegment(70, 0, 1, true, &undo);
  ExpectRoute(c, {{100, 0}, {70, 0}, {70, 80}, {0, 80}});
  std::unique_ptr<CMVCommand> command = std::move(undo.GetRecordingGroup()->front());
  undo.End();
  ASSERT_TRUE(c.ApplySmartCommand(*command, nullptr));
  ExpectRoute(c, {{100, 0}, {55, 0}, {55, 80}, {0, 80}});
}

TEST(SmartConnector, RoutingFlagSettersRecordOnlyRealChanges) {
  SmartScene scene;
  CMVSmartConnector& c = scene.AddSmart(5);
  CMVUndoManager undo;
  undo.Begin();
  c.SetRouteAroundObjects(&undo, false);
  EXPECT_TRUE(undo.GetRecordingGroup()->empty());
  c.SetRouteAroundObjects(&undo, true);
  c.SetNoAutoRoute(&undo, true);
  EXPECT_EQ(CommandTypes(undo),
            (std::vector<int>{CMVSmartConnector::kCmdRouteAround, CMVSmartConnector::kCmdNoAutoRoute}));
  for (auto& command : *undo.GetRecordingGroup()) ASSERT_TRUE(c.ApplySmartCommand(*command, nullptr));
  EXPECT_EQ(c.GetRouteFlags(), 0);
  undo.End();
}

TEST(SmartConnector, RouteHandlesByToolModeAndLock) {
  SmartScene scene;
  CMVSmartConnector& c = scene.AddFree(5, 0, 80, 100, 0);
  const MVDPoint tol{3, 3};
  mv::HandleHit hit;

  SetRoute(c, {{100, 0}, {50, 0}, {50, 80}});
  ASSERT_NE(c.HitTestHandles(tol, {50, 0}, 12, hit), nullptr);
  EXPECT_EQ(hit.kind, CMVSmartConnector::kHandleRoutePoint | CMVSmartConnector::kHandleFirstInner);
  EXPECT_EQ(hit.index, 1);

  SetRoute(c, {{100, 0}, {50, 0}, {50, 80}, {0, 80}});
  struct Case {
    const char* name;
    MVDPoint at;
    int mode;
    std::int32_t kind;  // 0: no handle
    std::int32_t index;
  };
  const Case cases[] = {
      {"first inner point", {50, 0}, 12, CMVSmartConnector::kHandleRoutePoint | CMVSmartConnector::kHandleFirstInner, 1},
      {"last inner point", {50, 80}, 18, CMVSmartConnector::kHandleRoutePoint | CMVSmartConnector::kHandleLastInner, 2},
      {"segment middle", {50, 40}, 12, CMVSmartConnector::kHandleVerticalSegment, 1},
      {"segment middle in select mode", {50, 40}, 0, CMVSmartConnector::kHandleVerticalSegment, 1},
      {"no route points in select mode", {50, 0}, 0, 0, 0},
      {"begin point", {0, 80}, 0, CMVConnector::kHandleBegin, 0},
      {"end point", {100, 0}, 12, CMVConnector::kHandleEnd, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    hit = {};
    CMVPlaceObject* got = c.HitTestHandles(tol, k.at, k.mode, hit);
    if (k.kind == 0) {
      EXPECT_EQ(got, nullptr);
      continue;
    }
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(hit.kind, k.kind);
    EXPECT_EQ(hit.index, k.index);
  }
  MVDPoint at;
  ASSERT_TRUE(c.GetRouteHandlePosition({CMVSmartConnector::kHandleVerticalSegment, 1}, at));
  EXPECT_DOUBLE_EQ(at.y, 40);

  c.EditProtection().lockVertex.SetBool(true);
  hit = {};
  EXPECT_EQ(c.HitTestHandles(tol, {50, 40}, 12, hit), nullptr);
  EXPECT_EQ(c.HitTestHandles(tol, {50, 0}, 12, hit), nullptr);
}

TEST(SmartConnector, PointHitsOfAStraightRouteUseAFixedDistance) {
  SmartScene scene;
  CMVSmartConnector& c = scene.AddFree(5, 0, 0, 300, 400);
  SetRoute(c, {{300, 400}, {0, 0}});
  c.RecalcBounds();
  CMVTool tool(254, 254, nullptr);
  // The normal of the line from (0, 0) to (300, 400) is (0.8, -0.6).
  EXPECT_NE(c.HitTestPoint(tool, {150 + 24 * 0.8, 200 - 24 * 0.6}), nullptr);
  EXPECT_EQ(c.HitTestPoint(tool, {150 + 25.5 * 0.8, 200 - 25.5 * 0.6}), nullptr);

  SetRoute(c, {{300, 400}, {300, 0}, {0, 0}});
  EXPECT_NE(c.HitTestPoint(tool, {300, 200}), nullptr);
  EXPECT_EQ(c.HitTestPoint(tool, {150, 200}), nullptr);

  MVDPoint nearest{-1, -1};
  ASSERT_TRUE(c.NearestPoint({150, 3}, 10, 10, nearest));
  EXPECT_DOUBLE_EQ(nearest.x, 150);
  EXPECT_DOUBLE_EQ(nearest.y, 0);
}

TEST(SmartConnector, ABlockedSideMakesTheSideChoiceRouteTheOthers) {
  SmartScene scene;
  scene.document.routeAround = true;
  CMVShape& a = scene.AddBox(1, 0, 0, 100, 100);
  CMVShape& b = scene.AddBox(2, 600, 0, 100, 100);
  CMVSmartConnector& c = scene.AddBetween(5, a, b);
  EXPECT_EQ(c.ChooseBeginSide(), CMVConnectionTable::kSideRight) << "nothing in the way: the heuristic side";

  // A shape over the right side's attachment point (with clearance).
  scene.AddBox(3, 120, 20, 60, 60);
  const int side = c.ChooseBeginSide();
  EXPECT_NE(side, CMVConnectionTable::kSideRight);
  EXPECT_GE(side, 0);
  EXPECT_LE(side, 2);
}

// The begin end's choice from each stored side (bottom, top, left, right):
// the stored side stands unless a shape the route keeps clear of covers its
// attachment point (clearance included) or the end shapes come within each
// other's clearance; then the sides are routed. Box a spans (0, 0)-(100,
// 100); a third box over its right side's point is in the way only when
// shapes are routed around, with more than three legs, and when it is not
// on the connector's routed-through list.
TEST(SmartConnector, TheStoredSideStandsUnlessSomethingBlocksItOrTheEndsCrowd) {
  struct Rect {
    double x, y, w, h;
  };
  struct Case {
    const char* name;
    bool around;
    std::int32_t legs;
    Rect end;  // the end shape, or with w 0 the free end point
    bool third;
    bool thirdRoutedThrough;
    std::array<int, 4> want;
  };
  const Rect far{600, 0, 100, 100}, farPoint{600, 50, 0, 0};
  const Case cases[] = {
      {"apart, nothing in the way", false, 0, far, false, false, {0, 1, 2, 3}},
      {"apart, routed around, nothing in the way", true, 0, far, false, false, {0, 1, 2, 3}},
      {"a third shape not routed around", false, 0, far, true, false, {0, 1, 2, 3}},
      {"a third shape routed around", true, 0, far, true, false, {0, 1, 2, 1}},
      {"a third shape with three legs", true, 3, far, true, false, {0, 1, 2, 3}},
      {"a third shape routed through", true, 0, far, true, true, {0, 1, 2, 3}},
      {"free end, a third shape not routed around", false, 0, farPoint, true, false, {0, 1, 2, 3}},
      {"free end, a third shape routed around", true, 0, farPoint, true, false, {0, 1, 2, 1}},
      {"ends just out of each other's clearance", false, 0, {181, 0, 100, 100}, false, false, {0, 1, 2, 3}},
      {"an end's clearance a hair past the side's point", false, 0, {180.000000005, 0, 100, 100}, false, false,
       {0, 1, 2, 0}},
      {"ends within each other's clearance", false, 0, {150, 0, 100, 100}, false, false, {0, 0, 0, 0}},
      {"ends within clearance, routed around", true, 0, {150, 0, 100, 100}, false, false, {0, 0, 0, 0}},
      {"a tall end beside the right side", false, 0, {150, -200, 100, 500}, false, false, {0, 0, 0, 0}},
      {"overlapping ends", false, 0, {50, 50, 100, 100}, false, false, {1, 1, 1, 1}},
      {"both ends on one shape", false, 0, {0, 0, -1, 0}, false, false, {2, 2, 2, 2}},
  };
  // A choice that says it holds gives the same side again and leaves the
  // table as it was; both kinds of choice occur among the cases.
  bool someHeld = false, someRouted = false;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SmartScene scene;
    scene.document.routeAround = k.around;
    scene.document.maxLegs = k.legs;
    CMVShape& a = scene.AddBox(1, 0, 0, 100, 100);
    CMVSmartConnector* c = nullptr;
    if (k.end.w == 0) {
      c = &scene.AddSmart(5);
      scene.Recalc([&] {
        CMVEndPointCells& e = *c->GetEndPointCells();
        e.endX.SetDouble(k.end.x);
        c->NotifyCellSet(&e.endX);
        e.endY.SetDouble(k.end.y);
        c->NotifyCellSet(&e.endY);
        c->GlueBetween(&a, nullptr);
      });
    } else if (k.end.w < 0) {
      c = &scene.AddBetween(5, a, a);
    } else {
      c = &scene.AddBetween(5, a, scene.AddBox(2, k.end.x, k.end.y, k.end.w, k.end.h));
    }
    (void)c->ChooseBeginSide();
    if (k.third) scene.AddBox(3, 120, 20, 60, 60);
    CMVConnectionTable& table = scene.document.table;
    if (k.thirdRoutedThrough) table.AddObstacle(5, 3);
    for (int stored = 0; stored < 4; ++stored) {
      table.SetBeginSide(5, stored);
      EXPECT_EQ(c->ChooseBeginSide(), k.want[stored]) << "stored side " << stored;
      EXPECT_EQ(table.GetBeginSide(5), k.want[stored]) << "stored side " << stored;
      if (!c->AutoSideHolds(true)) {
        someRouted = true;
        continue;
      }
      someHeld = true;
      const std::vector<std::int32_t> through = *table.GetObstacleList(5);
      EXPECT_EQ(c->ChooseBeginSide(), k.want[stored]) << "asked again, stored side " << stored;
      EXPECT_EQ(table.GetBeginSide(5), k.want[stored]) << "asked again, stored side " << stored;
      EXPECT_EQ(*table.GetObstacleList(5), through) << "asked again, stored side " << stored;
    }
    const std::vector<std::int32_t>* through = table.GetObstacleList(5);
    ASSERT_NE(through, nullptr);
    EXPECT_EQ(*through, k.thirdRoutedThrough ? std::vector<std::int32_t>{3} : std::vector<std::int32_t>{});
  }
  EXPECT_TRUE(someHeld);
  EXPECT_TRUE(someRouted);
}

}  // namespace

// A new connector's size and pin formulas are built without the compiler;
// they must be what compiling their texts gives: items, flags and graph
// entries.
TEST(SmartConnector, BuiltSizeAndPinFormulasAreWhatTheirTextsCompileTo) {
  SmartScene scene;
  IMVFormulaCompiler* compiler = mv::GetFormulaCompiler();
  mv::SetFormulaCompiler(nullptr);
  CMVSmartConnector& c = scene.AddSmart(5);
  mv::SetFormulaCompiler(compiler);
  CMVEndPointCells& ends = *c.GetEndPointCells();
  const std::vector<const CMVProperty*> sources = {&ends.beginX, &ends.beginY, &ends.endX, &ends.endY};
  const auto describe = [&](const CMVProperty& cell) {
    return DescribeFormula(cell, &c, scene.document.graph, sources);
  };
  const std::pair<CMVProperty*, int> cells[] = {
      {&c.WidthCell(), 1}, {&c.HeightCell(), 2}, {&c.PinXCell(), 4}, {&c.PinYCell(), 5}};
  for (const auto& [cell, number] : cells) {
    SCOPED_TRACE(number);
    ASSERT_TRUE(cell->HasFormula());
    const std::string built = describe(*cell);
    const std::u16string text = c.GetCellFormulaText(*cell);
    (void)c.DropFormula(nullptr, cell, number);
    ASSERT_TRUE(c.SetCellFormula(nullptr, cell, number, text, true, false));
    EXPECT_EQ(built, describe(*cell)) << std::string(text.begin(), text.end());
    EXPECT_NE(built.find("reads "), std::string::npos);
  }
  // The angle's "0" leaves a value and no formula, as its compiled text does.
  CMVProperty& angle = c.AngleCell();
  EXPECT_FALSE(angle.HasFormula());
  const double builtAngle = angle.GetDouble();
  ASSERT_TRUE(c.SetCellFormula(nullptr, &angle, 3, u"0", true, false));
  EXPECT_FALSE(angle.HasFormula());
  EXPECT_EQ(builtAngle, angle.GetDouble());
}
