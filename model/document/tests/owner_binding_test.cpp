#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "core/formula_engine.h"
#include "core/mv_opcodes.h"
#include "core/property_numbers.h"
#include "core/reference_memo.h"
#include "model/document/tests/fixture_document.h"

namespace {

using mv::testing::FixtureDocument;
using mv::testing::MakeFixtureDocument;

MVValue BoundRef(CMVProperty* cell, int number) {
  MVValue v;
  v.SetCellRef(cell, static_cast<std::int16_t>(MVValue::kCellRef + mv::GetPropertyInfo(number).valueTag), number);
  return v;
}

TEST(OwnerLookupTest, NumbersToCellsAndBack) {
  FixtureDocument f = MakeFixtureDocument();
  CMVSIOwner& shape = *f.first;
  EXPECT_EQ(shape.GetCell(14, 2, 1), &f.first->Row(1, 2).x) << "Geometry2.X3";
  EXPECT_EQ(shape.GetCell(21, 0, 1), &f.first->Section(1).filled);
  EXPECT_EQ(shape.GetCell(75, 2, 0), &f.first->Variable(2).y);
  EXPECT_EQ(shape.GetCell(75, 3, 0), nullptr) << "missing row";
  EXPECT_EQ(shape.GetCell(14, 0, 5), nullptr) << "missing section";
  EXPECT_EQ(shape.GetCell(0, 0, 0), nullptr);
  EXPECT_EQ(shape.GetCell(250, 0, 0), nullptr);
  EXPECT_EQ(shape.GetCell(166, 0, 0), nullptr) << "no object answers TextureID";
  EXPECT_EQ(shape.GetCell(180, 0, 0), nullptr);

  // Placed objects answer the document's cells and the page name by asking.
  EXPECT_EQ(shape.GetCell(114, 0, 0), f.document->GetCell(114, 0, 0));
  EXPECT_EQ(shape.GetStringByNumber(114).value_or(u"?"), u"Fixture");
  EXPECT_EQ(shape.GetStringByNumber(125).value_or(u"?"), u"Page-1");

  int first = -1, second = -1;
  EXPECT_EQ(shape.FindNumber(&f.first->lineColor, &first, &second), 45);
  EXPECT_EQ(shape.FindNumber(&f.first->Variable(2).y, &first, &second), 75);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(shape.FindNumber(&f.first->Row(1, 2).x, &first, &second), 14);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(shape.FindNumber(&f.second->width), 0) << "another object's cell";

  mv::SetCurrentStyleName(u"Accent");
  EXPECT_EQ(shape.GetCell(212, 0, 0), f.accent->GetCell(212));
  EXPECT_EQ(shape.GetCell(222, 0, 0), nullptr) << "Accent has no character group";
  EXPECT_EQ(shape.FindNumber(f.accent->GetCell(245)), 245);
  EXPECT_EQ(shape.GetCell(245, 0, 0), f.accent->GetCell(245));
  EXPECT_EQ(shape.GetCell(246, 0, 0), nullptr);
  mv::SetCurrentStyleName(u"Missing");
  EXPECT_EQ(shape.GetCell(212, 0, 0), nullptr);
  mv::SetCurrentStyleName(std::nullopt);
  EXPECT_EQ(shape.GetCell(212, 0, 0), nullptr);
}

TEST(OwnerLookupTest, AccessorsByNumber) {
  FixtureDocument f = MakeFixtureDocument();
  CMVSIOwner& shape = *f.first;
  EXPECT_DOUBLE_EQ(shape.GetDoubleByNumber(1), 400);
  EXPECT_EQ(shape.GetLongByNumber(14, 2, 1), 12);
  EXPECT_EQ(shape.GetByteByNumber(300), 0);
  EXPECT_FALSE(shape.GetBoolByNumber(-4));
  ASSERT_TRUE(shape.GetColorByNumber(45).has_value());
  EXPECT_EQ(shape.GetColorByNumber(45)->GetCode(), 0x100000FFu);
  EXPECT_FALSE(shape.GetColorByNumber(1).has_value());
  EXPECT_FALSE(shape.GetStringByNumber(1).has_value());
  EXPECT_TRUE(shape.SetDoubleByNumber(7.5, 74, 1));
  EXPECT_DOUBLE_EQ(f.first->Variable(1).x.GetDouble(), 7.5);
  EXPECT_FALSE(shape.SetDoubleByNumber(7.5, 74, 9));
  EXPECT_TRUE(shape.SetTextByNumber(u"hello", 42));
  EXPECT_EQ(f.first->text.GetText(), u"hello");
  EXPECT_TRUE(shape.HasNoFormulaByNumber(1));
  EXPECT_FALSE(shape.IsGuardedByNumber(1));
  EXPECT_EQ(shape.GetFormulaTextByNumber(1), nullptr);
}

// References of every kind, on the first shape: its geometry, size,
// variables and section cells, another shape's, a style's, the page, a
// reference to no cell and the parent group's.
void AddMixedReferences(FixtureDocument& f, MVFormulaItems& items) {
  items.emplace_back(mv::op::kOperand, BoundRef(&f.first->Row(1, 2).x, 14));   // Geometry2.X3
  items.emplace_back(mv::op::kOperand, BoundRef(&f.first->width, 1));          // Width
  items.emplace_back(mv::op::kOperand, BoundRef(&f.first->Variable(2).y, 75)); // Variables.Y3
  items.emplace_back(mv::op::kOperand, BoundRef(&f.first->Section(1).visible, 20));
  items.emplace_back(mv::op::kShapeId, MVValue::Int(2));
  items.emplace_back(mv::op::kOperand, BoundRef(&f.second->height, 2));        // ShapeID2.Height
  items.emplace_back(mv::op::kOperand, MVValue::Text(u"Accent"));
  items.emplace_back(127);
  items.emplace_back(mv::op::kOperand, BoundRef(f.accent->GetCell(212), 212)); // styled line colour
  MVValue pageRef;
  pageRef.SetObject(f.page);
  items.emplace_back(mv::op::kOperand, pageRef);
  items.emplace_back(mv::op::kOperand, BoundRef(nullptr, 166));               // reference to no cell
  items.emplace_back(mv::op::kParent);
  items.emplace_back(mv::op::kOperand, BoundRef(&f.group->width, 1));          // Parent.Width
}

TEST(OwnerBindingTest, UnbindAndBindRoundTrip) {
  FixtureDocument f = MakeFixtureDocument();
  CMVSIOwner& shape = *f.first;
  CMVFormula formula;
  auto& items = formula.Items();
  AddMixedReferences(f, items);
  const std::vector<MVFormulaItem> bound(items.begin(), items.end());

  ASSERT_TRUE(shape.UnbindReferences(&formula));
  EXPECT_TRUE(formula.HasFlag(CMVFormula::kUnbound));
  struct Want {
    std::size_t item;
    std::int16_t tag;
    std::int32_t first, second;
  };
  const Want kWant[] = {
      {0, 25, 2, 3}, {1, 25, 0, 0}, {2, 25, 0, 3}, {3, 21, 2, 0}, {5, 25, 0, 0},
      {8, 27, 0, 0}, {9, 28, 44, 1}, {10, 23, 0, 0}, {12, 25, 0, 0},
  };
  for (const Want& w : kWant) {
    SCOPED_TRACE(w.item);
    const MVValue& v = *items[w.item].operand;
    EXPECT_EQ(v.GetTag(), w.tag);
    EXPECT_EQ(v.GetFirstId(), w.first);
    EXPECT_EQ(v.GetSecondId(), w.second);
  }
  EXPECT_TRUE(shape.UnbindReferences(&formula)) << "already unbound: nothing changes";
  EXPECT_EQ(items[0].operand->GetTag(), 25);

  shape.BindReferences(&formula);
  EXPECT_FALSE(formula.HasFlag(CMVFormula::kUnbound));
  for (std::size_t i = 0; i < bound.size(); ++i) {
    SCOPED_TRACE(i);
    if (!bound[i].operand || bound[i].operand->GetTag() < MVValue::kObject) continue;
    EXPECT_EQ(items[i].operand->GetTag(), bound[i].operand->GetTag());
    EXPECT_EQ(items[i].operand->GetRaw(), bound[i].operand->GetRaw());
    EXPECT_EQ(items[i].operand->GetAux(), bound[i].operand->GetAux());
  }
  shape.BindReferences(&formula);  // already bound: nothing happens
  EXPECT_EQ(items[0].operand->GetCellRef(), &f.first->Row(1, 2).x);
}

TEST(OwnerBindingTest, FailedUnbindLeavesTheFormulaUntouched) {
  FixtureDocument f = MakeFixtureDocument();
  CMVFormula formula;
  formula.Items().emplace_back(mv::op::kOperand, BoundRef(&f.first->width, 1));
  formula.Items().emplace_back(mv::op::kOperand, BoundRef(&f.second->width, 1));  // not the first shape's cell
  EXPECT_FALSE(f.first->UnbindReferences(&formula));
  EXPECT_FALSE(formula.HasFlag(CMVFormula::kUnbound));
  EXPECT_EQ(formula.Items()[0].operand->GetTag(), 16) << "the first reference stays bound";
  EXPECT_EQ(formula.Items()[0].operand->GetCellRef(), &f.first->width);

  CMVFormula badChild;
  badChild.Items().emplace_back(mv::op::kChild, MVValue::Int(7));
  badChild.Items().emplace_back(mv::op::kOperand, BoundRef(&f.first->width, 1));
  EXPECT_FALSE(f.group->UnbindReferences(&badChild));
  EXPECT_EQ(badChild.Items()[1].operand->GetTag(), 16);
}

// A walk that keeps what it finds in a memo, and later walks that take it
// from there, find the operands the walk finds alone; what one object's
// walk kept is not taken for another's, whose walk over cells that are not
// its own still fails, and nothing is kept of a walk that failed.
TEST(OwnerBindingTest, AMemoGivesWhatTheWalkFindsAlone) {
  FixtureDocument f = MakeFixtureDocument();
  CMVFormula formula;
  AddMixedReferences(f, formula.Items());
  const auto found = [](const CMVSIOwner::UnboundOperands& operands) {
    std::vector<std::tuple<std::uint32_t, std::int16_t, std::int32_t, std::int32_t, std::int32_t>> list;
    for (const auto& o : operands) list.emplace_back(o.at, o.tag, o.aux, o.first, o.second);
    return list;
  };
  CMVSIOwner::UnboundOperands alone, memoed;
  ASSERT_TRUE(f.first->FindUnboundOperands(formula.Items(), alone));
  ASSERT_EQ(alone.size(), 9u);
  mv::ReferenceMemo memo;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_FALSE(f.second->FindUnboundOperands(formula.Items(), memoed, &memo)) << "not the second shape's cells";
    ASSERT_TRUE(f.first->FindUnboundOperands(formula.Items(), memoed, &memo));
    EXPECT_EQ(found(memoed), found(alone));
  }
  memo.Clear();
  EXPECT_FALSE(f.second->FindUnboundOperands(formula.Items(), memoed, &memo));
  ASSERT_TRUE(f.first->FindUnboundOperands(formula.Items(), memoed, &memo));
  EXPECT_EQ(found(memoed), found(alone));
}

TEST(OwnerBindingTest, BindingUnresolvableReferencesGivesNoCell) {
  FixtureDocument f = MakeFixtureDocument();
  CMVFormula formula;
  MVValue missing;
  missing.SetUnboundRef(9, 9, 25, 14);  // Geometry9.X9
  formula.Items().emplace_back(mv::op::kOperand, missing);
  MVValue gone;
  gone.SetUnboundRef(0, 99, MVValue::kUnboundObject, 0);
  formula.Items().emplace_back(mv::op::kOperand, gone);
  formula.SetFlag(CMVFormula::kUnbound);
  f.first->BindReferences(&formula);
  EXPECT_EQ(formula.Items()[0].operand->GetTag(), 16);
  EXPECT_EQ(formula.Items()[0].operand->GetCellRef(), nullptr);
  EXPECT_EQ(formula.Items()[1].operand->GetTag(), MVValue::kObject);
  EXPECT_EQ(formula.Items()[1].operand->GetObject(), nullptr);
}

TEST(OwnerDefaultFormulaTest, RecognisesTheProgramsDefaults) {
  auto ref = [](int n) { MVFormulaItem i(mv::op::kOperand, MVValue()); i.operand->SetCellRef(nullptr, 16, n); return i; };
  auto plain = [] { return MVFormulaItem(mv::op::kOperand, MVValue::Double(0.5)); };
  auto op = [](std::int32_t o) { return MVFormulaItem(o); };
  struct Case {
    const char* name;
    std::vector<MVFormulaItem> items;
    int number;
    bool oneD, relative, want;
  };
  const std::vector<Case> cases = {
      {"LocPinX Width*k", {ref(1), plain(), op(16)}, 8, false, false, true},
      {"LocPinY Height*k", {ref(2), plain(), op(16)}, 9, false, false, true},
      {"LocPinX with Height", {ref(2), plain(), op(16)}, 8, false, false, false},
      {"TextGPinX", {ref(1), plain(), op(16)}, 31, false, false, true},
      {"TextPinX", {ref(26), plain(), op(16)}, 29, false, false, true},
      {"TextPinY", {ref(27), plain(), op(16)}, 30, false, false, true},
      {"TextWidth hyp", {ref(1), plain(), op(16), ref(2), plain(), op(16), op(83)}, 26, false, false, true},
      {"Width of 1-D", {ref(12), ref(10), op(15), ref(13), ref(11), op(15), op(83)}, 1, true, false, true},
      {"Width of 1-D with more", {ref(12), ref(10), op(15), ref(13), ref(11), op(15), op(83), op(12)}, 1, true, false, true},
      {"Width of 2-D relative", {ref(1), plain(), op(16), ref(2), plain(), op(16), op(83)}, 2, false, true, true},
      {"Width of plain 2-D is empty", {}, 1, false, false, true},
      {"Width of plain 2-D with code", {plain()}, 1, false, false, false},
      {"GPinX of 1-D", {ref(10), ref(12), op(14), op(12), plain(), op(16)}, 4, true, false, true},
      {"GPinY of 1-D", {ref(11), ref(13), op(14), op(12), plain(), op(16)}, 5, true, false, true},
      {"GPinY of relative", {op(11), ref(2), plain(), op(16)}, 5, false, true, true},
      {"other number", {ref(1), plain(), op(16)}, 45, false, false, false},
  };
  FixtureDocument f = MakeFixtureDocument();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.first->SetOneDimensional(c.oneD);
    f.first->SetRelativePlacement(c.relative);
    CMVFormula formula;
    formula.Items().assign(c.items.begin(), c.items.end());
    EXPECT_EQ(f.first->IsDefaultFormula(formula, c.number), c.want);
    formula.SetFlag(CMVFormula::kSyntaxError);
    EXPECT_FALSE(f.first->IsDefaultFormula(formula, c.number));
  }
  CMVFormula empty;
  EXPECT_FALSE(f.page->IsDefaultFormula(empty, 1)) << "no painted part";
}

class TextEngine : public IMVFormulaEngine {
 public:
  void Evaluate(CMVFormula&, CMVProperty&, MVValue&) override {}
  void EvaluateShared(const CMVFormula&, CMVSIOwner&, MVValue&) override {}
  void EvaluateItem(const CMVFormula&, std::uint32_t&, MVValue&) override {}
  std::u16string ToText(const CMVFormula& formula) override {
    sawUnbound = formula.HasFlag(CMVFormula::kUnbound);
    return u"=text";
  }
  bool sawUnbound = false;
};

TEST(OwnerLookupTest, FormulaTextByNumberUnbindsAndRebinds) {
  FixtureDocument f = MakeFixtureDocument();
  TextEngine engine;
  mv::SetFormulaEngine(&engine);
  CMVFormula& formula = f.first->height.EnsureLinkState();
  formula.Items().emplace_back(mv::op::kOperand, BoundRef(&f.first->width, 1));
  const std::u16string* text = f.first->GetFormulaTextByNumber(2);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, u"=text");
  EXPECT_TRUE(engine.sawUnbound);
  EXPECT_FALSE(formula.HasFlag(CMVFormula::kUnbound));
  EXPECT_EQ(formula.Items()[0].operand->GetCellRef(), &f.first->width);
  EXPECT_EQ(f.first->GetFormulaTextByNumber(1), nullptr);
  EXPECT_EQ(*text, u"=text") << "the buffer keeps the last text";
  mv::SetFormulaEngine(nullptr);
}

}  // namespace
