// Glue on a document's page, the way the drawing view asks for it: the
// search for the target under a dragged end, the handle hit test by handle
// set, gluing a line's ends to what lies under them (and the end following
// its target afterwards), what the glue formulas say, and the clearance
// connectors keep around shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/dc/mv_tool.h"
#include "core/number_text.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/shapes/draw_paint.h"

namespace {

// A document whose view options the tests switch.
class GlueOptionsDocument : public CMVDocument {
 public:
  bool OffersGroupConnectionPoints() const override { return groupPoints; }
  bool ShowsConnectionPoints() const override { return showPoints; }
  bool groupPoints = false;
  bool showPoints = false;
};

class GlueTargetDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    page = &doc.AddPage(u"Page-1");
    // The box spans (160, 80)-(240, 120); its connection points lie on the
    // middle of its right side (row 0) and of its top side (row 1).
    box = &Box(200, 100, 80, 40);
    Change([&] {
      (void)box->AddConnectionPointAt(nullptr, {240, 100}, -1);
      (void)box->AddConnectionPointAt(nullptr, {200, 80}, -1);
    });
  }

  template <typename F>
  void Change(F&& f) {
    doc.BeginChange(false);
    f();
    (void)doc.EndChange(false);
  }

  CMVDrawPaint& Box(double x, double y, double w, double h, CMVMasterGroup* container = nullptr) {
    CMVMasterGroup& into = container ? *container : *page;
    auto paint = std::make_unique<CMVDrawPaint>(&into, static_cast<std::uint32_t>(doc.NewObjectId()), MVDPoint{x, y},
                                                w, h);
    paint->Init();
    return static_cast<CMVDrawPaint&>(doc.AddObject(std::move(paint), into, -1, nullptr));
  }

  CMVDrawPaint& Line(MVDPoint begin, MVDPoint end) {
    auto paint = std::make_unique<CMVDrawPaint>(page, static_cast<std::uint32_t>(doc.NewObjectId()));
    paint->Init();
    paint->SetLine(begin.x, begin.y, end.x, end.y);
    // Width, Angle and the pin follow the ends once the formulas run.
    doc.BeginChange(false);
    auto& line = static_cast<CMVDrawPaint&>(doc.AddObject(std::move(paint), *page, -1, nullptr));
    line.PropagateAllCells();
    (void)doc.EndChange(false);
    EXPECT_NEAR(line.GetWidth(), std::hypot(end.x - begin.x, end.y - begin.y), 1e-9);
    return line;
  }

  CMVGroup& Group(const std::vector<CMVPaint*>& objects) {
    doc.BeginChange(true);
    CMVGroup* group = doc.GroupObjects(objects, doc.GetRecordingUndo());
    (void)doc.EndChange(false);
    EXPECT_NE(group, nullptr);
    return *group;
  }

  const MVDPoint tolerance{3, 3};
  GlueOptionsDocument doc;
  CMVPage* page = nullptr;
  CMVDrawPaint* box = nullptr;
};

TEST_F(GlueTargetDocument, SearchOffersPointsBeforeSidesBeforeTheWholeFrame) {
  struct Case {
    const char* name;
    MVDPoint at;
    bool found;
    std::int32_t kind;
    std::int32_t index;
  };
  const Case kCases[] = {
      {"a connection point wins over the side it lies on", {201, 81}, true, 16, 1},
      {"connection point row 0", {239, 100}, true, 16, 0},
      {"middle of the left side", {161, 101}, true, 4096, 1},
      {"middle of the bottom side", {200, 118}, true, 4096, 4},
      {"the centre", {203, 102}, true, 8192, 5},
      {"elsewhere inside the frame", {170, 90}, true, 8192, 5},
      {"outside", {300, 300}, false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVGlueTarget hit;
    CMVPlaceObject* target = page->FindGlueTarget(tolerance, c.at, hit, false);
    ASSERT_EQ(target != nullptr, c.found);
    if (!c.found) continue;
    EXPECT_EQ(target, box);
    EXPECT_EQ(hit.target, box);
    EXPECT_EQ(hit.kind, c.kind);
    EXPECT_EQ(hit.index, c.index);
  }
}

TEST_F(GlueTargetDocument, SearchOrderAndLines) {
  CMVDrawPaint& top = Box(260, 100, 80, 40);  // overlaps the box on x 220-240
  CMVGlueTarget hit;
  EXPECT_EQ(page->FindGlueTarget(tolerance, {230, 110}, hit, false), &top) << "top to bottom";
  EXPECT_EQ(page->FindGlueTarget(tolerance, {230, 110}, hit, true), box) << "bottom to top";

  // A line lying over the box: the box under it is still the target, and
  // the line only where no box is.
  CMVDrawPaint& line = Line({100, 90}, {400, 90});
  EXPECT_EQ(page->FindGlueTarget(tolerance, {180, 90}, hit, false), box);
  EXPECT_EQ(page->FindGlueTarget(tolerance, {120, 90}, hit, false), &line);
  EXPECT_EQ(hit.target, &line);

  // An object being dragged offers nothing: a line never finds itself.
  ASSERT_NE(static_cast<CMVPlaceObject&>(line).BeginDrag(nullptr, 0, 2, mv::DragStepData{}), 0);
  EXPECT_EQ(page->FindGlueTarget(tolerance, {120, 90}, hit, false), nullptr);
}

TEST_F(GlueTargetDocument, GroupsOfferTheirMembersPointsOnlyWithTheDocumentOption) {
  CMVDrawPaint& member = Box(500, 100, 80, 40);
  CMVDrawPaint& other = Box(600, 100, 40, 40);
  Change([&] { (void)member.AddConnectionPointAt(nullptr, {460, 110}, -1); });
  CMVGroup& group = Group({&member, &other});
  const MVDPoint onMemberPoint{460, 110};

  CMVGlueTarget hit;
  CMVPlaceObject* target = page->FindGlueTarget(tolerance, onMemberPoint, hit, false);
  EXPECT_EQ(target, &group) << "the group's own frame answers";
  EXPECT_NE(hit.kind, 16);

  doc.groupPoints = true;
  target = page->FindGlueTarget(tolerance, onMemberPoint, hit, false);
  EXPECT_EQ(target, &member);
  EXPECT_EQ(hit.kind, 16);
  EXPECT_EQ(hit.index, 0);
}

TEST_F(GlueTargetDocument, HitTestKindFindsControlHandlesAndEntersGroupsWhenDeep) {
  Change([&] { (void)box->AddControlPointAt(nullptr, {175, 95}, -1); });
  mv::HandleHit hit;
  EXPECT_EQ(page->HitTestKind({175, 95}, tolerance, 0, hit, false), box);
  EXPECT_EQ(hit.kind, 32);
  EXPECT_EQ(hit.index, 0);

  // A resize handle at the bottom-right corner.
  EXPECT_EQ(page->HitTestKind({240, 120}, tolerance, 0, hit, false), box);
  EXPECT_EQ(hit.kind, 1);
  const MVDPoint corner = box->LocalToWorld(box->GetHandlePoint(hit.index));
  EXPECT_DOUBLE_EQ(corner.x, 240);
  EXPECT_DOUBLE_EQ(corner.y, 120);
  EXPECT_EQ(page->HitTestKind({300, 300}, tolerance, 0, hit, false), nullptr);

  // Connection points of a member show in set 13 only through a deep test
  // of a group that lets hit tests in.
  doc.showPoints = true;
  CMVDrawPaint& member = Box(500, 100, 80, 40);
  CMVDrawPaint& other = Box(600, 100, 40, 40);
  Change([&] { (void)member.AddConnectionPointAt(nullptr, {470, 110}, -1); });
  CMVGroup& group = Group({&member, &other});
  EXPECT_EQ(page->HitTestKind({470, 110}, tolerance, 13, hit, false), nullptr);
  EXPECT_EQ(page->HitTestKind({470, 110}, tolerance, 13, hit, true), &member);
  EXPECT_EQ(hit.kind, 16);
  group.SetSelectGroupOnly(true, nullptr);
  EXPECT_EQ(page->HitTestKind({470, 110}, tolerance, 13, hit, true), nullptr);
  EXPECT_EQ(page->HitTestKind({470, 110}, tolerance, 0, hit, true), &member) << "only set 13 stays out";
}

TEST_F(GlueTargetDocument, EndsGlueToWhatLiesUnderThemAndFollowIt) {
  // The begin lies on connection point 1 (row 2 in formulas), the end on
  // the left side of a second box.
  CMVDrawPaint& right = Box(500, 100, 80, 40);
  CMVDrawPaint& line = Line({201, 81}, {461, 99});
  CMVPlaceObject* beginTarget = nullptr;
  CMVPlaceObject* endTarget = nullptr;
  CMVGlueTarget beginHit, endHit;

  ASSERT_FALSE(line.GlueEndsToShapesUnder(tolerance, true, &beginTarget, &endTarget, beginHit, endHit));
  EXPECT_EQ(beginTarget, box);
  EXPECT_EQ(endTarget, &right);
  EXPECT_EQ(line.GetBeginGlueKind(), CMVPlaceObject::kGlueNone) << "only looked";
  EXPECT_EQ(line.GetDragKind(), -1);

  bool glued = false;
  Change([&] { glued = line.GlueEndsToShapesUnder(tolerance, false, &beginTarget, &endTarget, beginHit, endHit); });
  ASSERT_TRUE(glued);
  EXPECT_EQ(beginHit.kind, 16);
  EXPECT_EQ(endHit.kind, 4096);
  EXPECT_EQ(endHit.index, 1);

  EXPECT_EQ(line.GetBeginGlueKind(), CMVPlaceObject::kGluePoint);
  EXPECT_TRUE(line.IsBeginXPointGlued());
  EXPECT_TRUE(line.IsBeginYPointGlued());
  EXPECT_EQ(line.GetBeginConnectionPoint(), 2);
  EXPECT_EQ(line.GetEndGlueKind(), CMVPlaceObject::kGlueShape);
  EXPECT_FALSE(line.IsEndXPointGlued()) << "a shape glue is no point glue";
  EXPECT_EQ(line.GetEndConnectionPoint(), -1);
  EXPECT_EQ(line.GetConnectCellsIfAny()->objEnd.GetLong(), static_cast<std::int32_t>(right.GetObjectIdValue()));
  EXPECT_EQ(line.GetConnectCellsIfAny()->typeEnd.GetByte(), 1);

  // The ends snap onto their targets and follow them.
  EXPECT_NEAR(line.GetBeginPoint().x, 200, 1e-9);
  EXPECT_NEAR(line.GetBeginPoint().y, 80, 1e-9);
  EXPECT_NEAR(line.GetEndPoint().x, 460, 1e-9);
  Change([&] {
    box->MoveBy({30, 10}, nullptr);
    right.MoveBy({0, 50}, nullptr);
  });
  EXPECT_NEAR(line.GetBeginPoint().x, 230, 1e-9);
  EXPECT_NEAR(line.GetBeginPoint().y, 90, 1e-9);
  EXPECT_NEAR(line.GetEndPoint().x, 460, 1e-9);
  EXPECT_NEAR(line.GetEndPoint().y, 150, 1e-9);
}

TEST_F(GlueTargetDocument, ALineInsideABoxIsNotGluedToItsFrame) {
  CMVDrawPaint& line = Line({170, 90}, {230, 110});
  CMVPlaceObject* beginTarget = nullptr;
  CMVPlaceObject* endTarget = nullptr;
  CMVGlueTarget beginHit, endHit;
  bool glued = true;
  Change([&] { glued = line.GlueEndsToShapesUnder(tolerance, false, &beginTarget, &endTarget, beginHit, endHit); });
  EXPECT_FALSE(glued);
  EXPECT_EQ(beginTarget, nullptr);
  EXPECT_EQ(endTarget, nullptr);
  EXPECT_EQ(line.GetBeginGlueKind(), CMVPlaceObject::kGlueNone);

  // Its end on a connection point of the same box still glues there.
  CMVDrawPaint& toPoint = Line({170, 90}, {239, 100});
  Change([&] { glued = toPoint.GlueEndsToShapesUnder(tolerance, false, &beginTarget, &endTarget, beginHit, endHit); });
  EXPECT_TRUE(glued);
  EXPECT_EQ(beginTarget, nullptr);
  EXPECT_EQ(endTarget, box);
  EXPECT_EQ(toPoint.GetEndGlueKind(), CMVPlaceObject::kGluePoint);
  EXPECT_FALSE(box->GlueEndsToShapesUnder(tolerance, false, &beginTarget, &endTarget, beginHit, endHit))
      << "a box has no ends";
}

TEST_F(GlueTargetDocument, FormulaWritersBindTheCellsAndUndo) {
  CMVDrawPaint& line = Line({0, 0}, {50, 0});
  doc.BeginChange(true);
  box->SetPinXFormula(doc.GetRecordingUndo(),
                      mv::Widen("ShapeID" + std::to_string(line.GetObjectIdValue()) + ".EndX+100"));
  line.SetBeginYFormula(doc.GetRecordingUndo(), u"30");
  (void)doc.EndChange(false);
  EXPECT_DOUBLE_EQ(box->GetPinX(), 150);
  EXPECT_DOUBLE_EQ(line.GetBeginPoint().y, 30);

  Change([&] { line.SetEndPoint(80, 0, nullptr); });
  EXPECT_DOUBLE_EQ(box->GetPinX(), 180) << "the pin follows the cell its formula reads";

  ASSERT_TRUE(doc.Undo());
  EXPECT_FALSE(box->PinXCell().HasFormula());
  EXPECT_FALSE(line.GetEndPointCells()->beginY.HasFormula());
}

TEST_F(GlueTargetDocument, NearestPointOfTheFrameOutline) {
  struct Case {
    const char* name;
    MVDPoint at;
    bool near;
    MVDPoint want;
  };
  const Case kCases[] = {
      {"left of the left side", {150, 100}, true, {160, 100}},
      {"inside, nearest the top", {200, 95}, true, {200, 80}},
      {"beyond a corner", {150, 70}, true, {160, 80}},
      {"on the bottom side", {230, 120}, true, {230, 120}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MVDPoint nearest{-1, -1};
    ASSERT_EQ(box->IsNearOutline(c.at.x, c.at.y, nearest, 20, 20, 1), c.near);
    if (!c.near) continue;
    EXPECT_NEAR(nearest.x, c.want.x, 1e-9);
    EXPECT_NEAR(nearest.y, c.want.y, 1e-9);
  }
  // Only within the extent (line weight included) widened by the margins.
  const double left = box->LocalToWorld({box->GetExtentRect().left, 0}).x;
  MVDPoint nearest;
  EXPECT_TRUE(box->IsNearOutline(left - 19, 100, nearest, 20, 20, 1));
  EXPECT_FALSE(box->IsNearOutline(left - 21, 100, nearest, 20, 20, 1));
}

TEST_F(GlueTargetDocument, ClearanceAndGlueMargins) {
  MVDRect r = box->GetBoundsWithClearance(nullptr);
  EXPECT_DOUBLE_EQ(r.left, 120);
  EXPECT_DOUBLE_EQ(r.top, 40);
  EXPECT_DOUBLE_EQ(r.right, 280);
  EXPECT_DOUBLE_EQ(r.bottom, 160);
  doc.SetMinDistToShapes(5);
  r = box->GetBoundsWithClearance(nullptr);
  EXPECT_DOUBLE_EQ(r.left, 155);
  EXPECT_DOUBLE_EQ(r.bottom, 125);

  // At one pixel per unit the marks reach 1.5 x 16 pixels; at 1/4 pixel
  // per unit 64 units.
  for (const auto& [dpi, margin] : {std::pair{254.0, 24.0}, std::pair{63.5, 96.0}}) {
    CMVTool tool(dpi, dpi, nullptr);
    MVDRect local(0, 0, 80, 40);
    box->AddGlueMargins(tool, 0, local);
    EXPECT_DOUBLE_EQ(local.left, -margin) << dpi;
    EXPECT_DOUBLE_EQ(local.top, -margin);
    EXPECT_DOUBLE_EQ(local.right, 80 + margin);
    EXPECT_DOUBLE_EQ(local.bottom, 40 + margin);
  }
}

}  // namespace
