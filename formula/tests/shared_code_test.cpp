#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/formula_engine.h"
#include "core/mv_formula.h"
#include "core/shared_formula.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "formula_fixture.h"

namespace mv {
namespace {

class SharedCodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = GetFormulaEngine();
    InstallFormulaEngine();
  }
  void TearDown() override { SetFormulaEngine(previous); }

  bool Compile(std::u16string_view text, CMVLinkProperty& cell, testing::TestShape& owner, int number) {
    return compiler.Compile(text, &cell, &owner, number);
  }
  static double Value(CMVDoubleProp& cell) {
    cell.Invalidate();
    cell.Evaluate();
    return cell.GetDouble();
  }

  IMVFormulaEngine* previous = nullptr;
  testing::Fixture fx;
  CMVTableCompiler compiler;
};

// Two objects compiling the same text that reads their own size hold one
// code; each evaluates on its own cells, and the graph links each real cell.
TEST_F(SharedCodeTest, SameTextOnTwoObjectsSharesOneCode) {
  const std::size_t before = CMVSharedCode::InternedCount();
  ASSERT_TRUE(Compile(u"Width*0.25+Height", fx.first->locPinX, *fx.first, 8));
  ASSERT_TRUE(Compile(u"Width*0.25+Height", fx.second->locPinX, *fx.second, 8));
  const CMVFormula* code = fx.first->locPinX.GetSharedCode();
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(fx.second->locPinX.GetSharedCode(), code);
  EXPECT_EQ(CMVSharedCode::InternedCount(), before + 1);
  EXPECT_TRUE(code->HasFlag(CMVFormula::kUnbound));

  fx.second->height.SetDouble(7);
  EXPECT_DOUBLE_EQ(Value(fx.first->locPinX), 400 * 0.25 + 200);
  EXPECT_DOUBLE_EQ(Value(fx.second->locPinX), 100 * 0.25 + 7);
  EXPECT_TRUE(fx.first->locPinX.IsValid());
  EXPECT_EQ(fx.first->locPinX.GetFormulaText(), u"Width*0.25+Height");
  EXPECT_EQ(fx.first->GetCellFormulaText(fx.first->locPinX), u"Width*0.25+Height");

  const auto dependents = fx.document.graph.GetDependents(&fx.second->width);
  ASSERT_EQ(dependents.size(), 1u);
  EXPECT_EQ(dependents[0].first, &fx.second->locPinX);
  EXPECT_EQ(dependents[0].second, fx.second);
  EXPECT_TRUE(fx.first->width.IsSource());

  // A change to the source, and the shared cell follows.
  fx.second->width.SetDouble(40);
  EXPECT_DOUBLE_EQ(Value(fx.second->locPinX), 40 * 0.25 + 7);
}

// Asking for the formula gives the cell code of its own, bound to its
// object's cells, flags kept; the other cell keeps sharing. The last user
// frees the code.
TEST_F(SharedCodeTest, GetFormulaUnsharesOneCell) {
  const std::size_t before = CMVSharedCode::InternedCount();
  ASSERT_TRUE(Compile(u"=Height*3", fx.first->locPinY, *fx.first, 9));
  ASSERT_TRUE(Compile(u"=Height*3", fx.second->locPinY, *fx.second, 9));
  ASSERT_NE(fx.first->locPinY.GetSharedCode(), nullptr);
  fx.first->locPinY.SetAuxiliary();
  EXPECT_TRUE(fx.first->locPinY.IsLocked());

  CMVFormula* own = fx.first->locPinY.GetFormula();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(fx.first->locPinY.GetSharedCode(), nullptr);
  EXPECT_EQ(own->Items()[0].operand->GetCellRef(), &fx.first->height);
  EXPECT_FALSE(own->HasFlag(CMVFormula::kUnbound));
  EXPECT_TRUE(own->HasFlag(CMVFormula::kLocked));
  EXPECT_TRUE(fx.first->locPinY.IsAuxiliary());
  EXPECT_DOUBLE_EQ(Value(fx.first->locPinY), 600);
  EXPECT_NE(fx.second->locPinY.GetSharedCode(), nullptr);
  EXPECT_EQ(CMVSharedCode::InternedCount(), before + 1);

  fx.second->locPinY.ReleaseLink();
  EXPECT_EQ(CMVSharedCode::InternedCount(), before);
}

// A copy of a sharing cell shares too and reads the source object's cells,
// as a copy of bound code does.
TEST_F(SharedCodeTest, CopyOfASharingCellReadsTheSourceObject) {
  ASSERT_TRUE(Compile(u"Width/8", fx.first->locPinX, *fx.first, 8));
  std::unique_ptr<CMVProperty> copy = fx.first->locPinX.Clone();
  ASSERT_EQ(copy->GetSharedCode(), fx.first->locPinX.GetSharedCode());
  fx.first->locPinX.ReleaseLink();
  copy->Invalidate();
  copy->Evaluate();
  EXPECT_DOUBLE_EQ(copy->GetDouble(), 50);
  EXPECT_EQ(copy->GetFormula()->Items()[0].operand->GetCellRef(), &fx.first->width);
}

// The cells a shared code reads on an object are those its references
// name, each once in the order met, resolved on that object: the very
// cells binding the text there notes and the graph links.
TEST_F(SharedCodeTest, SharedCodeReadsEachNamedCellOnceOnTheObjectAsked) {
  ASSERT_TRUE(Compile(u"Height*2+Width*Height+Height", fx.first->locPinX, *fx.first, 8));
  const CMVSharedCode* shared = fx.first->locPinX.GetSharedRecord();
  ASSERT_NE(shared, nullptr);
  std::vector<std::pair<CMVProperty*, CMVSIOwner*>> reads;
  for (testing::TestShape* owner : {fx.first, fx.second}) {
    ASSERT_TRUE(shared->ReadsOn(*owner, reads));
    const std::vector<std::pair<CMVProperty*, CMVSIOwner*>> expected{{&owner->height, owner}, {&owner->width, owner}};
    EXPECT_EQ(reads, expected);
  }
  ASSERT_TRUE(Compile(u"Height*2+Width*Height+Height", fx.second->locPinX, *fx.second, 8));
  ASSERT_EQ(fx.second->locPinX.GetSharedRecord(), shared);
  for (CMVProperty* source : {static_cast<CMVProperty*>(&fx.second->height), static_cast<CMVProperty*>(&fx.second->width)}) {
    const auto dependents = fx.document.graph.GetDependents(source);
    ASSERT_EQ(dependents.size(), 1u);
    EXPECT_EQ(dependents[0].first, &fx.second->locPinX);
  }
}

// Reads looked up through a memo of an object's cells are those asked of
// the object itself, for objects asked in turns; a number the object
// answers with a cell that is not a lifelong placement cell (its line
// colour), or with none, is not answered from the memo either.
TEST_F(SharedCodeTest, ReadsThroughTheCellMemoAreThoseOfTheObjectAsked) {
  ASSERT_TRUE(Compile(u"Height*2+Width", fx.first->locPinX, *fx.first, 8));
  const CMVSharedCode* shared = fx.first->locPinX.GetSharedRecord();
  ASSERT_NE(shared, nullptr);
  LifelongCells cells;
  std::vector<std::pair<CMVProperty*, CMVSIOwner*>> reads, alone;
  for (testing::TestShape* owner : {fx.first, fx.second, fx.second, fx.first, fx.second}) {
    ASSERT_TRUE(shared->ReadsOn(*owner, alone));
    ASSERT_TRUE(shared->ReadsOn(*owner, reads, &cells));
    EXPECT_EQ(reads, alone);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].first, &owner->height);
    EXPECT_EQ(cells.Find(*owner, 45), nullptr);
    EXPECT_EQ(cells.Find(*owner, 200), nullptr);
    EXPECT_EQ(cells.Find(*owner, 0), nullptr);
    EXPECT_EQ(cells.Find(*owner, 9), &owner->locPinY);
  }
}

// Code is found in the table from the cell's bound items: codes that differ
// in an operator, a constant, the cell read or the leading "=" are kept
// apart, and each is found again from another object's cells.
TEST_F(SharedCodeTest, CodesDifferingInAnItemOrTheLockAreKeptApart) {
  struct Case {
    std::u16string text;
    double onFirst;  // width 400, height 200
  };
  const Case kCases[] = {
      {u"Width*0.5", 200},          {u"Width*0.25", 100},          {u"Height*0.5", 100},
      {u"=Width*0.5", 200},         {u"_MAX(Width;Height)", 400}, {u"_MIN(Width;Height)", 200},
      {u"Width*0.5+Height", 400},   {u"Width+Height*0.5", 500},
      {u"Width*_TEXTLENGTH(\"ab\")", 800}, {u"Width*_TEXTLENGTH(\"abc\")", 1200},
  };
  const std::size_t before = CMVSharedCode::InternedCount();
  std::vector<std::unique_ptr<CMVProperty>> kept;  // copies hold each code
  std::set<const CMVFormula*> codes;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    ASSERT_TRUE(Compile(c.text, fx.first->pinX, *fx.first, 4));
    ASSERT_TRUE(Compile(c.text, fx.second->pinX, *fx.second, 4));
    const CMVFormula* code = fx.first->pinX.GetSharedCode();
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(fx.second->pinX.GetSharedCode(), code);
    EXPECT_TRUE(codes.insert(code).second);
    kept.push_back(fx.first->pinX.Clone());
    auto& copy = static_cast<CMVDoubleProp&>(*kept.back());
    EXPECT_DOUBLE_EQ(Value(copy), c.onFirst);
    EXPECT_EQ(fx.first->GetCellFormulaText(fx.first->pinX), c.text);
  }
  fx.first->pinX.ReleaseLink();
  fx.second->pinX.ReleaseLink();
  EXPECT_EQ(CMVSharedCode::InternedCount(), before + std::size(kCases));
  kept.clear();
  EXPECT_EQ(CMVSharedCode::InternedCount(), before);
}

// Uses taken and given up on two threads at once (the library index builder
// reads on a thread of its own): a code is freed only with its last use,
// never while one is held, and every use given back frees it in the end.
TEST_F(SharedCodeTest, UsesOnTwoThreadsFreeTheCodeWithTheLastOnly) {
  const std::size_t before = CMVSharedCode::InternedCount();
  ASSERT_TRUE(Compile(u"Width*3+Height", fx.first->pinX, *fx.first, 4));
  ASSERT_TRUE(Compile(u"Width*3+Height", fx.second->pinX, *fx.second, 4));
  // Bound code of each cell's own, as Share is given it.
  const CMVFormula& onFirst = *fx.first->pinX.GetFormula();
  const CMVFormula& onSecond = *fx.second->pinX.GetFormula();
  ASSERT_EQ(CMVSharedCode::InternedCount(), before);

  const auto churn = [](const CMVFormula* formula, CMVSIOwner* owner, const CMVSharedCode* held) {
    for (int i = 0; i < 20000; ++i) {
      const CMVSharedCode* code = CMVSharedCode::Share(*formula, *owner);
      if (code == nullptr || (held != nullptr && code != held)) {
        ADD_FAILURE() << "the code was not found again";
        return;
      }
      CMVSharedCode::AddUse(*code);  // as an evaluation takes one
      CMVSharedCode::DropUse(code);
      CMVSharedCode::DropUse(code);
    }
  };
  for (const bool holdOne : {false, true}) {
    SCOPED_TRACE(holdOne ? "a use held throughout" : "no use held");
    const CMVSharedCode* held = holdOne ? CMVSharedCode::Share(onFirst, *fx.first) : nullptr;
    std::thread other(churn, &onSecond, fx.second, held);
    churn(&onFirst, fx.first, held);
    other.join();
    EXPECT_EQ(CMVSharedCode::InternedCount(), before + (holdOne ? 1 : 0));
    CMVSharedCode::DropUse(held);
    EXPECT_EQ(CMVSharedCode::InternedCount(), before);
  }
}

// More codes alive than cells can name in their link word: the cells past
// those keep a record, and either kind evaluates, prints, keeps its flags,
// copies and unshares alike. Numbers freed with their codes serve again.
TEST_F(SharedCodeTest, CodesPastTheLinkIndicesShareThroughRecords) {
  const std::size_t before = CMVSharedCode::InternedCount();
  const int count = static_cast<int>(CMVSharedCode::kLinkIndices) + 40;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::unique_ptr<CMVProperty>> cells;
    for (int k = 1; k <= count; ++k) {
      const std::string digits = std::to_string(k);
      const std::u16string text = (k % 2 ? u"=Width*" : u"Width*") + std::u16string(digits.begin(), digits.end());
      ASSERT_TRUE(Compile(text, fx.first->pinX, *fx.first, 4));
      ASSERT_NE(fx.first->pinX.GetSharedCode(), nullptr) << k;
      cells.push_back(fx.first->pinX.Clone());
    }
    fx.first->pinX.ReleaseLink();
    ASSERT_EQ(CMVSharedCode::InternedCount(), before + static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) {
      SCOPED_TRACE(k);
      auto& cell = static_cast<CMVDoubleProp&>(*cells[static_cast<std::size_t>(k - 1)]);
      ASSERT_NE(cell.GetSharedCode(), nullptr);
      EXPECT_EQ(cell.IsLocked(), k % 2 == 1);
      EXPECT_DOUBLE_EQ(Value(cell), 400.0 * k);
      cell.SetSource();
      cell.SetAuxiliary();
      std::unique_ptr<CMVProperty> copy = cell.Clone();
      EXPECT_EQ(copy->GetSharedCode(), cell.GetSharedCode());
      EXPECT_TRUE(copy->IsSource() && copy->IsAuxiliary());
      EXPECT_EQ(copy->GetFormulaText(), cell.GetFormulaText());
      cell.ClearSource();
      EXPECT_FALSE(cell.IsSource());
      EXPECT_TRUE(copy->IsSource());
      const CMVFormula* own = copy->GetFormula();
      ASSERT_NE(own, nullptr);
      EXPECT_EQ(own->Items()[0].operand->GetCellRef(), &fx.first->width);
      EXPECT_EQ(own->HasFlag(CMVFormula::kLocked), k % 2 == 1);
      EXPECT_TRUE(own->HasFlag(CMVFormula::kSource) && own->HasFlag(CMVFormula::kAuxiliary));
      EXPECT_DOUBLE_EQ(Value(static_cast<CMVDoubleProp&>(*copy)), 400.0 * k);
    }
    cells.clear();
    EXPECT_EQ(CMVSharedCode::InternedCount(), before);
  }
}

// A formula about to be set over shared code (a file's formula read into a
// shape's default one) starts empty with the cell's flags, and the cell's
// use of the code is given back.
TEST_F(SharedCodeTest, FormulaSetOverSharedCodeKeepsTheCellsFlags) {
  const std::size_t before = CMVSharedCode::InternedCount();
  ASSERT_TRUE(Compile(u"=Height*3", fx.first->locPinY, *fx.first, 9));
  fx.first->locPinY.SetAuxiliary();
  fx.first->locPinY.SetSource();
  ASSERT_NE(fx.first->locPinY.GetSharedCode(), nullptr);
  ASSERT_EQ(CMVSharedCode::InternedCount(), before + 1);

  CMVFormula& formula = fx.first->locPinY.EnsureLinkState(5);
  EXPECT_EQ(fx.first->locPinY.GetSharedCode(), nullptr);
  EXPECT_EQ(CMVSharedCode::InternedCount(), before);
  EXPECT_EQ(formula.Size(), 0u);
  EXPECT_GE(formula.Items().capacity(), 5u);
  EXPECT_TRUE(formula.HasFlag(CMVFormula::kLocked));
  EXPECT_FALSE(formula.HasFlag(CMVFormula::kUnbound));
  EXPECT_TRUE(fx.first->locPinY.IsAuxiliary());
  EXPECT_TRUE(fx.first->locPinY.IsSource());
  EXPECT_EQ(fx.first->locPinY.GetFormula(), &formula);
}

// Only code reading the object's lifelong placement and size cells is
// shared in identifier form; code that names another object (a path step,
// an object function or a style function's style sheet) is shared with its
// operands as the cell's parameters; a row or the document alone keep code
// of their own.
TEST_F(SharedCodeTest, OnlyCodeReadingOwnPlacementCellsIsShared) {
  struct Case {
    const char* name;
    std::u16string text;
    bool shared;
    bool withParameters;
  };
  const Case kCases[] = {
      {"own size", u"Width+Height*2", true, false},
      {"own placement and a function", u"_MAX(Width;LocPinY)+Angle", true, false},
      {"another shape", u"ShapeID2.Width*2", false, true},
      {"the parent", u"Parent.Width/2", false, true},
      {"a geometry row", u"Geometry2.X3*2", false, false},
      {"a document cell", u"DocPageSizeX/2", false, false},
      {"a style", u"_STYLED_LINECOLOR(\"Normal\")", false, true},
      {"an object function", u"_CENTERX()+Width", false, true},
      {"a dependency list", u"Width*2;Height", false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fx.first->pinX.ReleaseLink();
    ASSERT_TRUE(Compile(c.text, fx.first->pinX, *fx.first, 4));
    ASSERT_TRUE(fx.first->pinX.HasFormula());
    EXPECT_EQ(fx.first->pinX.GetSharedCode() != nullptr, c.shared);
    EXPECT_EQ(fx.first->pinX.CopySharedBoundCode() != nullptr, c.withParameters);
    EXPECT_EQ(fx.first->GetCellFormulaText(fx.first->pinX), c.text);
  }
}

// Texts alike but for the shapes they name share one code; each cell reads
// its own shapes. Operands that repeat one value and operands of two values
// are different code, as are different constants other than integers
// (integers are parameters too).
TEST_F(SharedCodeTest, CodeNamingOtherShapesSharesWithItsOperandsAsParameters) {
  struct Case {
    const char* name;
    CMVDoubleProp testing::TestShape::*cell;
    testing::TestShape* owner;
    std::u16string text;
  };
  fx.second->height.SetDouble(30);
  fx.first->height.SetDouble(70);
  const Case kCases[] = {
      {"names the second", &testing::TestShape::pinX, fx.first, u"ShapeID2.Width+ShapeID2.Height*1.5"},
      {"names the first", &testing::TestShape::pinX, fx.second, u"ShapeID1.Width+ShapeID1.Height*1.5"},
      {"names both", &testing::TestShape::pinY, fx.first, u"ShapeID2.Width+ShapeID1.Height*1.5"},
      {"another constant", &testing::TestShape::pinY, fx.second, u"ShapeID1.Width+ShapeID1.Height*2.5"},
  };
  const double want[] = {100 + 30 * 1.5, 400 + 70 * 1.5, 100 + 70 * 1.5, 400 + 70 * 2.5};
  const std::size_t before = CMVSharedCode::InternedCount();
  std::vector<const CMVFormula*> codes;
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.name);
    CMVDoubleProp& cell = c.owner->*c.cell;
    ASSERT_TRUE(Compile(c.text, cell, *c.owner, c.cell == &testing::TestShape::pinX ? 4 : 5));
    ASSERT_NE(cell.CopySharedBoundCode(), nullptr);
    codes.push_back(cell.GetCodeLayout());
    EXPECT_DOUBLE_EQ(Value(cell), want[i]);
    EXPECT_NE(cell.CopySharedBoundCode(), nullptr) << "evaluated without unsharing";
    EXPECT_EQ(c.owner->GetCellFormulaText(cell), c.text);
  }
  EXPECT_EQ(codes[0], codes[1]);
  EXPECT_NE(codes[0], codes[2]);
  EXPECT_NE(codes[1], codes[3]);
  EXPECT_EQ(CMVSharedCode::InternedCount(), before + 3);

  // Made its own again, the cell holds the code it compiled to.
  CMVDoubleProp& cell = fx.first->pinX;
  const std::unique_ptr<CMVFormula> bound = cell.CopySharedBoundCode();
  fx.second->width.SetDouble(11);
  EXPECT_DOUBLE_EQ(Value(cell), 11 + 30 * 1.5);
  ASSERT_NE(cell.GetFormula(), nullptr);
  EXPECT_EQ(cell.CopySharedBoundCode(), nullptr);
  EXPECT_TRUE(SameCode(cell.GetFormula()->Items(), bound->Items()));
  EXPECT_DOUBLE_EQ(Value(cell), 11 + 30 * 1.5);
  EXPECT_DOUBLE_EQ(Value(fx.second->pinX), 400 + 70 * 1.5);
}

// An evaluation reads a code's parameters in place, from the cell it runs
// for: cells of two such codes, evaluated in turns, one nesting the other,
// and a code interned after the first ones were freed, each give their own
// values.
TEST_F(SharedCodeTest, CellsSharingCodeWithParametersEvaluateInTurnsAndNested) {
  fx.first->width.SetDouble(10);
  fx.second->width.SetDouble(20);
  CMVDoubleProp* const cells[] = {&fx.first->locPinX, &fx.second->locPinX, &fx.first->pinY, &fx.second->pinY};
  ASSERT_TRUE(Compile(u"ShapeID2.Width*2.5", fx.first->locPinX, *fx.first, 8));
  ASSERT_TRUE(Compile(u"ShapeID1.Width*2.5", fx.second->locPinX, *fx.second, 8));
  ASSERT_TRUE(Compile(u"ShapeID2.LocPinX+1.5", fx.first->pinY, *fx.first, 5));
  ASSERT_TRUE(Compile(u"ShapeID1.LocPinX+1.5", fx.second->pinY, *fx.second, 5));
  for (CMVDoubleProp* cell : cells) ASSERT_NE(cell->CopySharedBoundCode(), nullptr);
  ASSERT_EQ(fx.first->locPinX.GetCodeLayout(), fx.second->locPinX.GetCodeLayout());
  ASSERT_EQ(fx.first->pinY.GetCodeLayout(), fx.second->pinY.GetCodeLayout());

  // Each pin y evaluates with the other shape's local pin x invalid, which is
  // evaluated inside it, a level further.
  const double want[] = {50, 25, 26.5, 51.5};
  const int orders[][6] = {{2, 3, 0, 1, 2, 1}, {0, 1, 1, 0, 3, 2}, {3, 0, 2, 1, 3, 3}};
  for (const auto& order : orders) {
    for (CMVDoubleProp* cell : cells) cell->Invalidate();
    for (const int k : order) {
      SCOPED_TRACE(k);
      cells[k]->Evaluate();
      EXPECT_DOUBLE_EQ(cells[k]->GetDouble(), want[k]);
    }
  }

  const std::size_t before = CMVSharedCode::InternedCount();
  for (CMVDoubleProp* cell : cells) cell->ReleaseLink();
  EXPECT_EQ(CMVSharedCode::InternedCount(), before - 2);
  ASSERT_TRUE(Compile(u"ShapeID2.Width*3.5", fx.first->pinX, *fx.first, 4));
  EXPECT_DOUBLE_EQ(Value(fx.first->pinX), 70);
  ASSERT_TRUE(Compile(u"ShapeID1.Width*3.5+ShapeID1.Width", fx.second->pinX, *fx.second, 4));
  EXPECT_DOUBLE_EQ(Value(fx.second->pinX), 45);
  EXPECT_DOUBLE_EQ(Value(fx.first->pinX), 70);
}

// A code with parameters nested in its own evaluation for another cell
// (the first shape's local pin y reads the second's, which reads a
// third's)
// reads each cell's parameters, branch targets among them, in short code
// and in code long enough to be evaluated front to back; each value is the
// one the cell's own bound code gives.
TEST_F(SharedCodeTest, CodeWithParametersNestedInItselfReadsEachCellsParameters) {
  testing::TestShape& third = fx.group.AddMember(59, 4);
  fx.document.shapes.emplace_back(4, &third);
  third.locPinY.SetDouble(100);
  third.width.SetDouble(700);
  std::u16string padding;
  for (int i = 0; i < 24; ++i) padding += u"+ShapeID@.Width*0";
  struct Case {
    const char* name;
    std::u16string tail;
  };
  const Case kCases[] = {{"short", u""}, {"long", padding}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto text = [&c](char16_t id) {
      std::u16string t = u"ShapeID@.LocPinY*2.5+_IF(ShapeID@.Width>600.5;1.5;3.5)" + c.tail;
      std::replace(t.begin(), t.end(), u'@', id);
      return t;
    };
    ASSERT_TRUE(Compile(text(u'2'), fx.first->locPinY, *fx.first, 9));
    ASSERT_TRUE(Compile(text(u'4'), fx.second->locPinY, *fx.second, 9));
    ASSERT_NE(fx.first->locPinY.CopySharedBoundCode(), nullptr);
    ASSERT_EQ(fx.first->locPinY.GetCodeLayout(), fx.second->locPinY.GetCodeLayout());
    if (!c.tail.empty()) {
      ASSERT_GT(fx.first->locPinY.GetCodeLayout()->Size(), 64u);
    }

    fx.second->locPinY.Invalidate();
    EXPECT_DOUBLE_EQ(Value(fx.first->locPinY), (100 * 2.5 + 1.5) * 2.5 + 3.5);
    EXPECT_DOUBLE_EQ(fx.second->locPinY.GetDouble(), 100 * 2.5 + 1.5);
    const double shared[] = {fx.first->locPinY.GetDouble(), fx.second->locPinY.GetDouble()};
    ASSERT_NE(fx.first->locPinY.GetFormula(), nullptr);
    ASSERT_NE(fx.second->locPinY.GetFormula(), nullptr);
    fx.second->locPinY.Invalidate();
    EXPECT_EQ(Value(fx.first->locPinY), shared[0]);
    EXPECT_EQ(fx.second->locPinY.GetDouble(), shared[1]);
    fx.first->locPinY.ReleaseLink();
    fx.second->locPinY.ReleaseLink();
  }
}

// Object operands held as parameters (the object a glue call asks, the
// object a point maps through) read as the object itself: each cell's value
// is the one its own bound code gives, and the one of the formula compiled
// apart.
TEST_F(SharedCodeTest, ObjectOperandsReadAsParametersGiveTheBoundCodesValue) {
  struct Case {
    const char* name;
    std::u16string text;
  };
  const Case kCases[] = {
      {"the glue call's own object", u"_CONNECTBEGINX(1;2;3)+ShapeID2.Width"},
      {"another end's call", u"ShapeID2.Height*2-_CONNECTENDY(2;1;4)"},
      {"a point mapped through another object", u"ShapeID2._WORLDX(1;2)+ShapeID2.Width"},
      {"two objects mapped", u"ShapeID2._WORLDY(3;4)*2-ShapeID3._WORLDX(1.5;ShapeID2.Height)"},
  };
  fx.second->height.SetDouble(30);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVFormula apart;
    ASSERT_TRUE(compiler.CompileInto(c.text, apart, fx.first));
    MVValue want;
    SetValueError(0);
    EvaluateFormula(apart, want);
    ASSERT_EQ(GetValueError(), 0);
    ASSERT_EQ(want.GetTag(), MVValue::kDouble);

    CMVDoubleProp& cell = fx.first->pinX;
    ASSERT_TRUE(Compile(c.text, cell, *fx.first, 4));
    ASSERT_NE(cell.CopySharedBoundCode(), nullptr);
    EXPECT_EQ(Value(cell), want.GetDouble());
    ASSERT_NE(cell.GetFormula(), nullptr);
    EXPECT_EQ(Value(cell), want.GetDouble()) << "its own code again";
    cell.ReleaseLink();
  }
}

// Cells following a style hold one code per function and style name, the
// style sheet's cell as their parameter: each evaluates to and follows the
// style's value, prints its text, stays in the graph under the style's cell
// and, made its own again, holds the code it compiled to.
TEST_F(SharedCodeTest, StyleFormulasShareTheirCodeWithTheStyleCellAsParameter) {
  const std::u16string line = u"_STYLED_LINECOLOR(\"Normal\")";
  const std::u16string fill = u"_STYLED_FILLCOLOR(\"Normal\")";
  const std::size_t before = CMVSharedCode::InternedCount();
  ASSERT_TRUE(Compile(line, fx.first->lineColor, *fx.first, 45));
  ASSERT_TRUE(Compile(line, fx.second->lineColor, *fx.second, 45));
  ASSERT_TRUE(Compile(fill, fx.first->text, *fx.first, 42));
  const std::initializer_list<const CMVProperty*> cells = {&fx.first->lineColor, &fx.second->lineColor, &fx.first->text};
  for (const CMVProperty* cell : cells) {
    ASSERT_NE(cell->CopySharedBoundCode(), nullptr);
  }
  EXPECT_EQ(fx.first->lineColor.GetCodeLayout(), fx.second->lineColor.GetCodeLayout());
  EXPECT_NE(fx.first->lineColor.GetCodeLayout(), fx.first->text.GetCodeLayout());
  EXPECT_EQ(CMVSharedCode::InternedCount(), before + 2);

  const auto color = [](CMVColorProp& cell) {
    cell.Invalidate();
    cell.Evaluate();
    return cell.GetColor().GetNumber();
  };
  EXPECT_EQ(color(fx.first->lineColor), fx.document.normalLine.GetColor().GetNumber());
  EXPECT_EQ(fx.first->GetCellFormulaText(fx.first->lineColor), line);
  EXPECT_EQ(fx.first->GetCellFormulaText(fx.first->text), fill);
  std::vector<CMVProperty*> dependents;
  for (const auto& [cell, owner] : fx.document.graph.GetDependents(&fx.document.normalLine)) dependents.push_back(cell);
  EXPECT_EQ(dependents.size(), 2u);
  EXPECT_NE(std::find(dependents.begin(), dependents.end(), &fx.second->lineColor), dependents.end());

  fx.document.normalLine.SetColor(MV_COLOR(0x10FF0000));
  EXPECT_EQ(color(fx.second->lineColor), MV_COLOR(0x10FF0000).GetNumber());
  EXPECT_NE(fx.second->lineColor.CopySharedBoundCode(), nullptr) << "evaluated without unsharing";

  const std::unique_ptr<CMVFormula> bound = fx.first->lineColor.CopySharedBoundCode();
  ASSERT_NE(fx.first->lineColor.GetFormula(), nullptr);
  EXPECT_EQ(fx.first->lineColor.CopySharedBoundCode(), nullptr);
  EXPECT_TRUE(SameCode(fx.first->lineColor.GetFormula()->Items(), bound->Items()));
  EXPECT_EQ(fx.first->lineColor.GetFormula()->Items()[2].operand->GetCellRef(), &fx.document.normalLine);
  EXPECT_EQ(color(fx.first->lineColor), MV_COLOR(0x10FF0000).GetNumber());
}

// Held against the code another cell took, a formula of the same form but
// for the shapes it names takes that code with its own parameters, exactly
// as the table would give them; one whose operands repeat where the code's
// differ (or repeat another one), with another constant, another length or
// the leading "=" is not taken for it.
TEST_F(SharedCodeTest, ShareLikeTakesTheCodeOnlyForItsVeryForm) {
  struct Case {
    const char* name;
    std::u16string like;  // compiled on the first shape
    std::u16string text;  // compiled on the second
    bool taken;
  };
  const std::u16string two = u"ShapeID2.Width+ShapeID1.Height*1.5";
  const Case kCases[] = {
      {"other shapes named", two, u"ShapeID1.Width+ShapeID2.Height*1.5", true},
      {"the same shapes", two, u"ShapeID2.Width+ShapeID1.Height*1.5", true},
      {"one shape where the code names two", two, u"ShapeID2.Width+ShapeID2.Height*1.5", false},
      {"two shapes where the code names one", u"ShapeID1.Width+ShapeID1.Height*1.5", two, false},
      {"a repeat of another operand", u"ShapeID2.Width+ShapeID1.Width+Width", u"ShapeID2.Width+ShapeID1.Width+Width",
       false},
      {"own cells", u"ShapeID1.Width+Width+Height+Width", u"ShapeID2.Width+Width+Height+Width", true},
      {"another constant", two, u"ShapeID1.Width+ShapeID2.Height*2.5", false},
      {"an item more", two, u"ShapeID1.Width+ShapeID2.Height*1.5+1", false},
      {"locked", two, u"=ShapeID1.Width+ShapeID2.Height*1.5", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Compile(c.like, fx.first->pinY, *fx.first, 5));
    const CMVSharedCode* like = fx.first->pinY.GetSharedRecord();
    ASSERT_NE(like, nullptr);
    ASSERT_GT(like->ParameterCount(), 0u);
    CMVFormula bound;
    ASSERT_TRUE(compiler.CompileInto(c.text, bound, fx.second));
    std::uint64_t fromTable[CMVSharedCode::kMaxParameters] = {};
    std::uint64_t fromLike[CMVSharedCode::kMaxParameters] = {};
    const CMVSharedCode* interned = CMVSharedCode::ShareWithParameters(bound, fromTable);
    ASSERT_NE(interned, nullptr);
    EXPECT_EQ(interned == like, c.taken);
    const CMVSharedCode* taken = CMVSharedCode::ShareLike(*like, bound, fromLike);
    EXPECT_EQ(taken, c.taken ? like : nullptr);
    if (taken != nullptr) {
      EXPECT_TRUE(std::equal(fromLike, fromLike + like->ParameterCount(), fromTable));
    }
    CMVSharedCode::DropUse(taken);
    CMVSharedCode::DropUse(interned);
  }
}

}  // namespace
}  // namespace mv
