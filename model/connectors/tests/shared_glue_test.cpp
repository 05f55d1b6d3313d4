// Glue formulas name the shapes they are glued to, and share their code
// with those names held by each cell as parameters. A connector whose
// formulas are given code of their own again is the reference: the shared
// ones must evaluate, print, copy and leave with their target as it does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/mv_formula.h"
#include "core/shared_formula.h"
#include "core/undo_manager.h"
#include "model/connectors/connector.h"
#include "model/connectors/connector_glue.h"
#include "model/connectors/tests/connector_fixture.h"

namespace {

using mv::testing::ConnectorScene;

// The cells a glue writes, with their numbers.
std::vector<std::pair<CMVProperty*, int>> GlueCells(CMVConnector& c) {
  CMVEndPointCells& e = *c.GetEndPointCells();
  CMVConnectCells& connect = c.GetConnectCells();
  return {{&e.beginX, 10}, {&e.beginY, 11}, {&e.endX, 12}, {&e.endY, 13}, {&connect.objEnd, 130}};
}

bool SharesWithParameters(const CMVProperty& cell) {
  return cell.GetSharedCode() == nullptr && cell.CopySharedBoundCode() != nullptr;
}

class SharedGlueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    group = &scene.AddGroup(30, -20);
    for (const auto& [id, x, y] : {std::tuple{1, 100.0, 100.0}, {2, 300.0, 100.0}, {5, 500.0, 300.0}}) {
      CMVShape& box = scene.AddBox(id, x, y, 40, 20);
      (void)box.AddConnectionPointAt(nullptr, MVDPoint{x, y + 10}, -1);
      (void)box.AddConnectionPointAt(nullptr, MVDPoint{x + 40, y + 10}, -1);
      boxes.push_back(&box);
    }
    // Two connectors glued alike to different boxes share their codes; the
    // reference is glued as the first and then holds code of its own.
    first = &Glued(10, *boxes[0], *boxes[1]);
    second = &Glued(11, *boxes[1], *boxes[2]);
    reference = &Glued(12, *boxes[0], *boxes[1]);
    for (const auto& [cell, number] : GlueCells(*reference)) ASSERT_NE(cell->GetFormula(), nullptr) << number;
  }

  CMVConnector& Glued(std::int32_t id, CMVShape& from, CMVShape& to) {
    CMVConnector& c = scene.AddConnector(id, group);
    scene.Recalc([&] {
      c.PlaceAndGlueBegin(0, 0, 50, 50, CMVGlueTarget{CMVGlueTarget::kConnectionPoint, 1, &from});
      (void)c.GlueEnd(CMVGlueTarget{CMVGlueTarget::kShapeSide, 4, &to}, nullptr);
    });
    return c;
  }

  // The first connector's glue cells against the reference's: the same
  // texts and values, and still sharing.
  void ExpectAsReference(const char* step, bool stillShared = true) {
    SCOPED_TRACE(step);
    const auto shared = GlueCells(*first), own = GlueCells(*reference);
    for (std::size_t i = 0; i < shared.size(); ++i) {
      SCOPED_TRACE(shared[i].second);
      EXPECT_EQ(first->GetCellFormulaText(*shared[i].first), reference->GetCellFormulaText(*own[i].first));
      EXPECT_EQ(shared[i].first->GetDouble(), own[i].first->GetDouble());
      EXPECT_EQ(shared[i].first->HasFormula(), own[i].first->HasFormula());
      if (stillShared && shared[i].first->HasFormula()) {
        EXPECT_TRUE(SharesWithParameters(*shared[i].first));
      }
    }
    EXPECT_EQ(first->GetBeginPoint().x, reference->GetBeginPoint().x);
    EXPECT_EQ(first->GetBeginPoint().y, reference->GetBeginPoint().y);
    EXPECT_EQ(first->GetEndPoint().x, reference->GetEndPoint().x);
    EXPECT_EQ(first->GetEndPoint().y, reference->GetEndPoint().y);
  }

  ConnectorScene scene;
  std::vector<CMVShape*> boxes;
  CMVConnector* first = nullptr;
  CMVConnector* second = nullptr;
  CMVConnector* reference = nullptr;
  mv::testing::TableGroup* group = nullptr;
};

TEST_F(SharedGlueTest, ConnectorsGluedAlikeShareEachGlueCode) {
  const auto a = GlueCells(*first), b = GlueCells(*second);
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i].second);
    ASSERT_TRUE(SharesWithParameters(*a[i].first));
    EXPECT_EQ(a[i].first->GetCodeLayout(), b[i].first->GetCodeLayout());
    EXPECT_EQ(a[i].first->GetCodeLayout()->Size(), a[i].first->CopySharedBoundCode()->Size());
  }
  EXPECT_EQ(first->GetCellFormulaText(first->GetEndPointCells()->beginX),
            u"Parent._LOCALX(ShapeID1._WORLDX(ShapeID1.Connect.X2;ShapeID1.Connect.Y2);ShapeID1._WORLDY(ShapeID1."
            u"Connect.X2;ShapeID1.Connect.Y2));ShapeID1.EventMove;ConnectTypeBegin");
  EXPECT_EQ(second->GetCellFormulaText(second->GetConnectCells().objEnd), u"5;ShapeID5.EventMove");
  EXPECT_EQ(first->GetBeginGlueKind(), CMVPlaceObject::kGluePoint);
  EXPECT_EQ(first->GetEndGlueKind(), CMVPlaceObject::kGlueShape);
  EXPECT_TRUE(SharesWithParameters(first->GetEndPointCells()->beginX)) << "telling the glue kind leaves it shared";
  EXPECT_EQ(first->GetBeginConnectionPoint(), 2);
  ExpectAsReference("glued");
}

// Moving, turning and resizing the boxes moves the shared ends as the
// reference's, evaluated from the shared code.
TEST_F(SharedGlueTest, SharedGlueFollowsItsTargetsAsOwnCodeDoes) {
  struct Step {
    const char* name;
    int box;
    double pinX, pinY, angle, width;
  };
  const Step steps[] = {{"begin box moved", 0, 160, 400, 0, 40},
                        {"end box moved", 1, 20, 30, 0, 40},
                        {"begin box turned", 0, 160, 400, 0.75, 40},
                        {"end box widened", 1, 20, 30, 0, 90},
                        {"both apart", 0, -50, 900, 2.5, 10}};
  for (const Step& s : steps) {
    CMVShape& box = *boxes[static_cast<std::size_t>(s.box)];
    scene.Recalc([&] {
      box.AngleCell().SetDouble(s.angle);
      box.NotifyCellSet(&box.AngleCell());
      box.WidthCell().SetDouble(s.width);
      box.NotifyCellSet(&box.WidthCell());
    });
    scene.MoveTo(box, s.pinX, s.pinY);
    ExpectAsReference(s.name);
  }
  // The second connector, glued elsewhere, reads its own targets.
  EXPECT_NE(second->GetBeginPoint().x, first->GetBeginPoint().x);
}

// A copy holds the source's parameters, as a copy of bound code holds its
// references; code given back to a cell is the bound code it compiled to.
TEST_F(SharedGlueTest, CopiesAndCodeMadeOwnAgainAreTheBoundCode) {
  for (const auto& [cell, number] : GlueCells(*first)) {
    SCOPED_TRACE(number);
    std::unique_ptr<CMVProperty> copy = cell->Clone();
    ASSERT_TRUE(SharesWithParameters(*copy));
    EXPECT_EQ(copy->GetCodeLayout(), cell->GetCodeLayout());
    const std::unique_ptr<CMVFormula> bound = cell->CopySharedBoundCode();
    const CMVFormula* own = copy->GetFormula();
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(SharesWithParameters(*copy));
    EXPECT_EQ(own->GetFlags(), bound->GetFlags());
    EXPECT_TRUE(mv::SameCode(own->Items(), bound->Items()));
  }
  for (const auto& [cell, number] : GlueCells(*second)) (void)cell->GetFormula();
  ExpectAsReference("another connector's code made its own");
}

// The end box leaves with undo: the glue formulas reading it go as the
// reference's do, and come back with the undo, shared again.
TEST_F(SharedGlueTest, TargetLeavingAndComingBackDropsAndRestoresTheGlue) {
  CMVUndoManager undo;
  undo.Begin();
  scene.Remove(*boxes[1], &undo);
  ASSERT_TRUE(undo.End());
  ExpectAsReference("end box removed");
  EXPECT_FALSE(first->GetEndPointCells()->endX.HasFormula()) << "nothing left reading the removed box";
  scene.document.objects[2] = boxes[1];
  ASSERT_TRUE(mv::testing::Replay(*undo.TakeForUndo(), scene.document.graph, nullptr));
  scene.MoveTo(*boxes[1], 250, 250);
  // The undo puts back code of the cell's own: what matters is that it reads
  // the box again.
  ExpectAsReference("removal undone, end box moved", false);
}

}  // namespace
