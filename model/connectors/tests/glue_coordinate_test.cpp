// The coordinates of a glued end: evaluating one gives the end's other
// coordinate its value in line when that cell holds the same call for it.
// The reference connector holds the same formulas in a form that is never
// given its value so (a sum with 0, whose call is not the root): both must
// end with the same values, whichever cell is evaluated first.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/connector_glue.h"
#include "model/connectors/tests/connector_fixture.h"

namespace {

using mv::testing::ConnectorScene;

constexpr int kEndCellNumbers[] = {10, 11, 12, 13};

std::array<CMVDoubleProp*, 4> EndCells(CMVConnector& c) {
  CMVEndPointCells& e = *c.GetEndPointCells();
  return {&e.beginX, &e.beginY, &e.endX, &e.endY};
}

std::u16string GlueText(int which) { return mv::ShapeGlueFormula(which % 2 == 0, which < 2, true); }

struct GlueCase {
  const char* name;
  // Per end cell (begin x, begin y, end x, end y) its formula; null for the
  // glue's own.
  const char16_t* formulas[4];
};

const GlueCase kGlueCases[] = {
    {"every end as glued", {nullptr, nullptr, nullptr, nullptr}},
    {"begin y reads the ends the other way round",
     {nullptr, u"ConnectBeginY(ConnectObjEnd;ConnectObjBegin;ConnectTypeBegin)", nullptr, nullptr}},
    {"begin y on a fixed side", {nullptr, u"ConnectBeginY(ConnectObjBegin;ConnectObjEnd;2)", nullptr, nullptr}},
    {"begin x in a sum", {u"ConnectBeginX(ConnectObjBegin;ConnectObjEnd;ConnectTypeBegin)+2", nullptr, nullptr, nullptr}},
    {"end y asks for the begin's y",
     {nullptr, nullptr, nullptr, u"ConnectBeginY(ConnectObjBegin;ConnectObjEnd;ConnectTypeBegin)"}},
    {"end x on a fixed side, end y glued", {nullptr, nullptr, u"ConnectEndX(ConnectObjBegin;ConnectObjEnd;4)", nullptr}},
};

class GlueCoordinateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    begin = &scene.AddBox(1, 100, 100, 40, 20);
    end = &scene.AddBox(2, 300, 200, 40, 20);
  }

  // A connector glued from the begin box to the end box, its end cells then
  // given `c`'s formulas, each followed by `tail` (with a tail, the glue's
  // own too); with `ownCode` each cell's code is then its own, not shared.
  CMVConnector& Glued(std::int32_t id, const GlueCase& c, const std::u16string& tail, bool ownCode = false) {
    CMVConnector& line = scene.AddConnector(id);
    scene.Recalc([&] {
      line.PlaceAndGlueBegin(0, 0, 50, 50, CMVGlueTarget{});
      EXPECT_TRUE(mv::GlueEndToShape(line, true, *begin, nullptr));
      EXPECT_TRUE(mv::GlueEndToShape(line, false, *end, nullptr));
      const auto cells = EndCells(line);
      for (int i = 0; i < 4; ++i) {
        // The glue's own formulas are left as it wrote them: shared code.
        if (c.formulas[i] == nullptr && tail.empty()) continue;
        const std::u16string text = c.formulas[i] ? std::u16string(c.formulas[i]) : GlueText(i);
        EXPECT_TRUE(line.SetCellFormula(nullptr, cells[i], kEndCellNumbers[i], text + tail, true, false));
        line.PropagateCellChange(cells[i]);
      }
    });
    if (ownCode) {
      for (CMVDoubleProp* cell : EndCells(line)) EXPECT_NE(cell->GetFormula(), nullptr);
    }
    return line;
  }

  void ExpectAsReference(CMVConnector& tested, CMVConnector& reference, const char* step) {
    SCOPED_TRACE(step);
    const auto got = EndCells(tested), want = EndCells(reference);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(kEndCellNumbers[i]);
      EXPECT_TRUE(got[i]->IsValid());
      EXPECT_EQ(got[i]->GetDouble(), want[i]->GetDouble());
    }
  }

  // Every case, the tested connector's code shared as the glue leaves it
  // and then its own, against a reference; ids from `firstId` on.
  template <typename Check>
  void ForEachCase(std::int32_t firstId, Check check) {
    std::int32_t id = firstId;
    for (const bool ownCode : {false, true}) {
      for (const GlueCase& c : kGlueCases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(ownCode ? "own code" : "shared code");
        CMVConnector& tested = Glued(id++, c, u"", ownCode);
        check(tested, Glued(id++, c, u"+0"));
      }
    }
  }

  ConnectorScene scene;
  CMVShape* begin = nullptr;
  CMVShape* end = nullptr;
};

// The recalculation after the glued boxes move, turn and grow evaluates the
// ends in its own order.
TEST_F(GlueCoordinateTest, EndsFollowTheirBoxesAsTheirFormulasSay) {
  ForEachCase(10, [&](CMVConnector& tested, CMVConnector& reference) {
    ExpectAsReference(tested, reference, "glued");
    scene.MoveTo(*begin, 150, 400);
    ExpectAsReference(tested, reference, "begin box below");
    scene.MoveTo(*end, 90, 30);
    ExpectAsReference(tested, reference, "end box above and left");
    scene.Recalc([&] {
      begin->AngleCell().SetDouble(0.6);
      begin->NotifyCellSet(&begin->AngleCell());
      end->WidthCell().SetDouble(120);
      end->NotifyCellSet(&end->WidthCell());
    });
    ExpectAsReference(tested, reference, "begin box turned, end box widened");
  });
}

// Each end cell evaluated first, the other three out of date: the twin is
// then met inside the nested evaluations of the others.
TEST_F(GlueCoordinateTest, AnyEndCellEvaluatedFirstGivesTheSameEnds) {
  ForEachCase(100, [&](CMVConnector& tested, CMVConnector& reference) {
    for (int first = 0; first < 4; ++first) {
      SCOPED_TRACE(first);
      scene.MoveTo(*begin, 120.0 + 40 * first, 300.0 - 60 * first);
      for (CMVConnector* line : {&tested, &reference}) {
        const auto cells = EndCells(*line);
        for (CMVDoubleProp* cell : cells) cell->Invalidate();
        cells[static_cast<std::size_t>(first)]->Evaluate();
        for (CMVDoubleProp* cell : cells) mv::BringCellUpToDate(cell);
      }
      ExpectAsReference(tested, reference, "evaluated by hand");
    }
  });
}

// Two end cells holding the x and y calls in one shared code pair, but
// naming the ends of different connectors: the y must read its own ends,
// not take the point found for the x's.
TEST_F(GlueCoordinateTest, TwinNamingOtherEndsIsEvaluatedAgain) {
  CMVShape& low = scene.AddBox(3, 500, 400, 40, 20);
  CMVShape& far = scene.AddBox(4, 700, 450, 40, 20);
  const auto glueTopSides = [&](std::int32_t id, CMVShape& from, CMVShape& to) {
    CMVConnector& line = scene.AddConnector(id);
    scene.Recalc([&] {
      line.PlaceAndGlueBegin(0, 0, 50, 50, CMVGlueTarget{});
      EXPECT_TRUE(mv::GlueEndTo(line, true, CMVGlueTarget{CMVGlueTarget::kShapeSide, 2, &from}, true, nullptr));
      EXPECT_TRUE(mv::GlueEndTo(line, false, CMVGlueTarget{CMVGlueTarget::kShapeSide, 2, &to}, true, nullptr));
    });
  };
  glueTopSides(20, *begin, *end);
  glueTopSides(21, low, far);
  CMVConnector& line = scene.AddConnector(22);
  const auto cells = EndCells(line);
  scene.Recalc([&] {
    line.PlaceAndGlueBegin(0, 0, 50, 50, CMVGlueTarget{});
    const std::u16string x =
        u"ConnectBeginX(ShapeID20.ConnectObjBegin;ShapeID20.ConnectObjEnd;ShapeID20.ConnectTypeBegin)";
    const std::u16string y =
        u"ConnectBeginY(ShapeID21.ConnectObjBegin;ShapeID21.ConnectObjEnd;ShapeID21.ConnectTypeBegin)";
    EXPECT_TRUE(line.SetFormula(nullptr, cells[0], kEndCellNumbers[0], x, true, true));
    EXPECT_TRUE(line.SetFormula(nullptr, cells[1], kEndCellNumbers[1], y, true, true));
    line.PropagateCellChange(cells[0]);
    line.PropagateCellChange(cells[1]);
  });
  for (int i = 0; i < 2; ++i) {
    const CMVSharedCode* shared = cells[i]->GetSharedRecord();
    ASSERT_NE(shared, nullptr) << kEndCellNumbers[i];
    EXPECT_GT(shared->ParameterCount(), 0u);
  }
  for (CMVDoubleProp* cell : cells) cell->Invalidate();
  cells[0]->Evaluate();
  mv::BringCellUpToDate(cells[1]);
  // The x from the top side of connector 20's begin box, the y from that of
  // connector 21's, not from the point found for the x.
  EXPECT_DOUBLE_EQ(cells[0]->GetDouble(), 120);
  EXPECT_DOUBLE_EQ(cells[1]->GetDouble(), 400);
}

}  // namespace
