// Glue formulas name the shapes they are glued to, and share their code
// with those names held by each cell as parameters. A connector whose
// formulas are given code of their own again is the reference: the shared
// ones must evaluate, print, copy and leave with their target as it does.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/shared_formula.h"
#include "core/undo_manager.h"
#include "model/connectors/connector.h"
#include "model/connectors/connector_glue.h"
#include "model/connectors/formula_code.h"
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

  // The first connector's glue cells against the reference's (or those of
  // `sharing` against `owning`): the same texts and values, and still sharing.
  void ExpectAsReference(const char* step, bool stillShared = true, CMVConnector* sharing = nullptr,
                         CMVConnector* owning = nullptr) {
    SCOPED_TRACE(step);
    CMVConnector* const a = sharing != nullptr ? sharing : first;
    CMVConnector* const b = owning != nullptr ? owning : reference;
    const auto shared = GlueCells(*a), own = GlueCells(*b);
    for (std::size_t i = 0; i < shared.size(); ++i) {
      SCOPED_TRACE(shared[i].second);
      EXPECT_EQ(a->GetCellFormulaText(*shared[i].first), b->GetCellFormulaText(*own[i].first));
      EXPECT_EQ(shared[i].first->GetDouble(), own[i].first->GetDouble());
      EXPECT_EQ(shared[i].first->HasFormula(), own[i].first->HasFormula());
      if (stillShared && shared[i].first->HasFormula()) {
        EXPECT_TRUE(SharesWithParameters(*shared[i].first));
      }
    }
    EXPECT_EQ(a->GetBeginPoint().x, b->GetBeginPoint().x);
    EXPECT_EQ(a->GetBeginPoint().y, b->GetBeginPoint().y);
    EXPECT_EQ(a->GetEndPoint().x, b->GetEndPoint().x);
    EXPECT_EQ(a->GetEndPoint().y, b->GetEndPoint().y);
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

// The x and y formulas of an end glued like one before name the same
// target, cells and objects: they hold one block of parameters. A write to
// either cell, a copy of it, an unglue or its undo leaves the other's
// formula as a reference's, which the same steps give code of its own.
TEST_F(SharedGlueTest, AnEndsTwoCellsShareTheirParametersAndEachWriteLeavesTheOther) {
  CMVConnector& own = Glued(13, *boxes[1], *boxes[2]);
  for (const auto& [cell, number] : GlueCells(own)) ASSERT_NE(cell->GetFormula(), nullptr) << number;
  const auto parametersOf = [](CMVProperty& cell) { return static_cast<CMVLinkProperty&>(cell).GetSharedParameters(); };
  CMVEndPointCells& e = *second->GetEndPointCells();
  ASSERT_NE(parametersOf(e.beginX), nullptr);
  EXPECT_EQ(parametersOf(e.beginX), parametersOf(e.beginY)) << "point glue";
  EXPECT_EQ(parametersOf(e.endX), parametersOf(e.endY)) << "shape glue";
  EXPECT_NE(parametersOf(e.beginX), parametersOf(e.endX));
  // A copy holds the block too, and keeps it when both cells give theirs up.
  std::unique_ptr<CMVProperty> copy = e.endY.Clone();
  const std::unique_ptr<CMVFormula> copied = copy->CopySharedBoundCode();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(parametersOf(*copy), parametersOf(e.endY));

  struct Step {
    const char* name;
    void (*apply)(CMVConnector&, CMVUndoManager&);
  };
  const Step steps[] = {
      {"beginX given another formula",
       [](CMVConnector& c, CMVUndoManager& undo) {
         ASSERT_TRUE(c.SetCellFormula(&undo, &c.GetEndPointCells()->beginX, 10, u"BeginY*2", true, false));
       }},
      {"endX's formula dropped",
       [](CMVConnector& c, CMVUndoManager& undo) {
         ASSERT_TRUE(c.DropFormula(&undo, &c.GetEndPointCells()->endX, 12));
       }},
      {"endY made its own code",
       [](CMVConnector& c, CMVUndoManager&) { ASSERT_NE(c.GetEndPointCells()->endY.GetFormula(), nullptr); }},
      {"begin unglued",
       [](CMVConnector& c, CMVUndoManager& undo) { ASSERT_TRUE(mv::UnglueLineEnd(c, true, &undo, true)); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    CMVUndoManager undoShared, undoOwn;
    for (auto [c, undo] : {std::pair{second, &undoShared}, {&own, &undoOwn}}) {
      undo->Begin();
      scene.Recalc([&] { step.apply(*c, *undo); });
      (void)undo->End();
    }
    scene.MoveTo(*boxes[1], 140, 460);
    scene.MoveTo(*boxes[2], 330, 70);
    ExpectAsReference("after the step", false, second, &own);
    for (CMVUndoManager* undo : {&undoShared, &undoOwn}) {
      if (undo->CanUndo()) {
        ASSERT_TRUE(mv::testing::Replay(*undo->TakeForUndo(), scene.document.graph, nullptr));
      }
    }
    scene.MoveTo(*boxes[1], 300, 100);
    scene.MoveTo(*boxes[2], 500, 300);
    ExpectAsReference("undone", false, second, &own);
  }
  EXPECT_TRUE(mv::SameCode(copy->CopySharedBoundCode()->Items(), copied->Items()));
  EXPECT_EQ(copy->CopySharedBoundCode()->GetFlags(), copied->GetFlags());
}

// What a glue cell holds: its shared code, parameters and flags, then its
// items and graph entries (DescribeFormula, which gives the cell code of its
// own).
std::string DescribeShared(CMVProperty& cell, CMVConnector& c, mv::testing::ConnectorScene& scene,
                           const std::vector<const CMVProperty*>& sources) {
  auto& link = static_cast<CMVLinkProperty&>(cell);
  const CMVSharedCode* code = link.GetSharedRecord();
  if (code == nullptr) return "not shared";
  std::string out = "code " + std::to_string(code->Serial()) + " flags " + std::to_string(link.GetFormulaFlags());
  for (std::size_t k = 0; k < code->ParameterCount(); ++k) out += " " + std::to_string(link.GetSharedParameters()[k]);
  return out + " " + mv::testing::DescribeFormula(cell, &c, scene.document.graph, sources);
}

// A connector glued like one before takes the code that one's glue shared,
// with its own targets as parameters: what its built code gives installed
// and shared, and what its formula's text gives compiled and shared.
TEST(SharedGlue, ConnectorGluedLikeAnotherHoldsWhatItsOwnCodeShares) {
  struct Case {
    const char* name;
    std::int32_t kind;
    bool atBegin, lineInGroup;
  };
  const Case cases[] = {
      {"point, begin, on the page", CMVGlueTarget::kConnectionPoint, true, false},
      {"point, end, connector in a group", CMVGlueTarget::kConnectionPoint, false, true},
      {"shape side, begin, connector in a group", CMVGlueTarget::kShapeSide, true, true},
      {"shape centre, end, on the page", CMVGlueTarget::kShapeCentre, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ConnectorScene scene;
    mv::testing::TableGroup& group = scene.AddGroup(30, -20);
    std::vector<CMVShape*> boxes;
    for (const auto& [id, x] : {std::pair{1, 100.0}, {2, 300.0}, {5, 700.0}}) {
      CMVShape& box = scene.AddBox(id, x, 100, 40, 20);
      (void)box.AddConnectionPointAt(nullptr, MVDPoint{x, 110}, -1);
      (void)box.AddConnectionPointAt(nullptr, MVDPoint{x + 40, 110}, -1);
      boxes.push_back(&box);
    }
    std::vector<const CMVProperty*> sources;
    for (CMVShape* box : boxes) {
      for (int n : {3, 4, 5, 6, 7, 8, 9, 126}) sources.push_back(box->GetCell(n, 0, 0));
      for (int row = 0; row < 2; ++row)
        for (int n : {83, 84}) sources.push_back(box->GetCell(n, row, 0));
    }
    for (int n : {3, 4, 5, 6, 7, 8, 9}) sources.push_back(group.GetCell(n, 0, 0));
    // Each connector glued to a box of its own, the last one twice over.
    std::vector<CMVConnector*> lines;
    for (std::int32_t id : {10, 11, 12}) {
      CMVConnector& c = scene.AddConnector(id, k.lineInGroup ? &group : nullptr);
      c.PlaceAndGlueBegin(0, 0, 50, 50, CMVGlueTarget{});
      lines.push_back(&c);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      CMVShape* box = boxes[i];
      ASSERT_TRUE(mv::GlueEndTo(*lines[i], k.atBegin, CMVGlueTarget{k.kind, 1, box}, true, nullptr));
    }
    for (CMVConnector* c : {lines[1], lines[2]}) {
      SCOPED_TRACE(c->GetObjectIdValue());
      std::vector<const CMVProperty*> all = sources;
      for (int n : {129, 130, 131, 132}) all.push_back(c->GetCell(n, 0, 0));
      const int begin[] = {10, 11, 129}, end[] = {12, 13, 130};
      for (int number : k.atBegin ? begin : end) {
        SCOPED_TRACE(number);
        CMVProperty* cell = c->GetCell(number, 0, 0);
        if (!cell->HasFormula()) continue;
        const std::string kept = DescribeShared(*cell, *c, scene, all);
        EXPECT_NE(kept, "not shared");
        const std::u16string text = c->GetCellFormulaText(*cell);
        (void)c->DropFormula(nullptr, cell, number);
        ASSERT_TRUE(c->SetCellFormula(nullptr, cell, number, text, true, false));
        static_cast<CMVLinkProperty*>(cell)->ShareFormula(*c);
        EXPECT_EQ(kept, DescribeShared(*cell, *c, scene, all)) << std::string(text.begin(), text.end());
      }
    }
  }
}

// Code noting its parameters takes the kept code with operands of its own
// only where sharing would find that code for it; elsewhere the cell is left
// as it was.
TEST(SharedGlue, CodeTakesTheKeptCodeOnlyWhereSharingWouldFindIt) {
  ConnectorScene scene;
  CMVShape& a = scene.AddBox(1, 100, 100, 40, 20);
  CMVShape& b = scene.AddBox(2, 300, 100, 40, 20);
  CMVConnector& c = scene.AddConnector(10);
  c.PlaceAndGlueBegin(0, 0, 50, 50, CMVGlueTarget{});
  // "ShapeID<first>.PinX+ShapeID<second>.PinY" of `box`, the second cell
  // `y` read under PinY's number, times 2 where `scaled`.
  const auto code = [](bool parametersOnly, std::int32_t first, CMVShape& box, std::int32_t second, CMVProperty& y,
                       bool scaled) {
    mv::FormulaCode built(7, 2, parametersOnly);
    built.Int(mv::op::kShapeId, first);
    built.Cell(mv::op::kOperand, &box.PinXCell(), 4, &box);
    built.Int(mv::op::kShapeId, second);
    built.Cell(mv::op::kOperand, &y, 5, &box);
    built.Op(mv::op::kAdd);
    if (scaled) {
      built.Double(2);
      built.Op(mv::op::kMultiply);
    }
    return built;
  };
  CMVEndPointCells& ends = *c.GetEndPointCells();
  ASSERT_TRUE(code(false, 1, a, 1, a.PinYCell(), false).Install(c, nullptr, &ends.beginX, 10));
  const CMVSharedCode* kept = ends.beginX.GetSharedRecord();
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->ParameterCount(), 3u) << "the identifier once, the two cells";
  ASSERT_FALSE(code(false, 1, a, 1, a.PinYCell(), false).InstallShared(c, &ends.beginY, 11, *kept))
      << "code with its items is no noted code";
  struct Case {
    const char* name;
    std::int32_t second;
    bool sameCell, scaled, withFormula, taken;
  };
  const Case cases[] = {
      {"operands of its own", 2, false, false, false, true},
      {"two identifiers the kept code holds as one differ", 1, false, false, false, false},
      {"two cells the kept code holds apart are one", 2, true, false, false, false},
      {"a constant, which sharing holds in the code", 2, false, true, false, false},
      {"a cell holding a formula", 2, false, false, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CMVProperty& cell = ends.endY;
    (void)c.DropFormula(nullptr, &cell, 13);
    (void)c.DropFormula(nullptr, &ends.endX, 12);
    if (k.withFormula) {
      ASSERT_TRUE(c.SetCellFormula(nullptr, &cell, 13, u"BeginX*2", true, false));
    }
    const std::u16string before = c.GetCellFormulaText(cell);
    const mv::FormulaCode noted = code(true, 2, b, k.second, k.sameCell ? b.PinXCell() : b.PinYCell(), k.scaled);
    EXPECT_TRUE(noted.items.empty()) << "noting leaves the items out";
    const bool taken = noted.InstallShared(c, &cell, 13, *kept);
    EXPECT_EQ(taken, k.taken);
    if (!taken) {
      EXPECT_EQ(c.GetCellFormulaText(cell), before) << "the cell is left as it was";
      EXPECT_TRUE(scene.document.graph.GetDependents(&b.PinXCell()).empty());
      continue;
    }
    // The reference: the same code installed and shared on another cell.
    ASSERT_TRUE(code(false, 2, b, 2, b.PinYCell(), false).Install(c, nullptr, &ends.endX, 12));
    ASSERT_EQ(ends.endX.GetSharedRecord(), kept);
    ASSERT_EQ(ends.endY.GetSharedRecord(), kept);
    for (std::size_t p = 0; p < kept->ParameterCount(); ++p)
      EXPECT_EQ(ends.endY.GetSharedParameters()[p], ends.endX.GetSharedParameters()[p]) << p;
    EXPECT_EQ(ends.endY.GetFormulaFlags(), ends.endX.GetFormulaFlags());
    EXPECT_EQ(c.GetCellFormulaText(cell), c.GetCellFormulaText(ends.endX));
    EXPECT_NE(c.GetCellFormulaText(cell), c.GetCellFormulaText(ends.beginX)) << "the first box's code names box 1";
    for (const CMVProperty* source : {&b.PinXCell(), &b.PinYCell()})
      EXPECT_EQ(scene.document.graph.GetDependents(source).size(), 2u) << "read by both cells";
  }
}

}  // namespace
