#include "core/mv_formula.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/mv_opcodes.h"

namespace {

MVValue Ref(std::int32_t number) {
  MVValue v;
  v.SetCellRef(nullptr, MVValue::kCellRef + MVValue::kDouble, number);
  return v;
}

CMVFormula Code(std::vector<MVFormulaItem> items) {
  CMVFormula f;
  f.Items().assign(items.begin(), items.end());
  return f;
}

TEST(MVFormulaTest, FindOpcodeAndStyledFormulas) {
  EXPECT_EQ(CMVFormula().FindOpcode(14), -1);
  const CMVFormula f = Code({MVFormulaItem(1, MVValue::Int(1)), MVFormulaItem(14), MVFormulaItem(14)});
  EXPECT_EQ(f.FindOpcode(14), 1);
  EXPECT_EQ(f.FindOpcode(15), -1);

  struct Case {
    std::size_t count;
    std::int32_t middle;
    bool want;
  };
  const Case kCases[] = {{3, 126, false}, {3, 127, true}, {3, 159, true}, {3, 160, false}, {2, 127, false}, {4, 127, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.middle);
    CMVFormula s;
    s.Items().emplace_back(1, MVValue::Text(u"Normal"));
    s.Items().emplace_back(c.middle);
    for (std::size_t i = 2; i < c.count; ++i) s.Items().emplace_back(1, Ref(212));
    EXPECT_EQ(IsStyledFormula(&s), c.want);
  }
  EXPECT_FALSE(IsStyledFormula(nullptr));
}

TEST(MVFormulaTest, ScaledDefaults) {
  struct Case {
    const char* name;
    CMVFormula code;
    std::int32_t number;
    bool want;
  };
  std::vector<Case> cases;
  cases.push_back({"Width*0.5", Code({MVFormulaItem(1, Ref(1)), MVFormulaItem(1, MVValue::Double(0.5)), MVFormulaItem(16)}), 31, true});
  cases.push_back({"0.5*Width", Code({MVFormulaItem(1, Ref(1)), MVFormulaItem(1, MVValue::Double(0.5)), MVFormulaItem(37)}), 31, true});
  cases.push_back({"Height*k for TextGPinY", Code({MVFormulaItem(1, Ref(2)), MVFormulaItem(1, MVValue::Double(0.5)), MVFormulaItem(16)}), 32, true});
  cases.push_back({"Height first", Code({MVFormulaItem(1, Ref(2)), MVFormulaItem(1, MVValue::Double(0.5)), MVFormulaItem(16)}), 31, false});
  cases.push_back({"Width*Height", Code({MVFormulaItem(1, Ref(1)), MVFormulaItem(1, Ref(2)), MVFormulaItem(16)}), 31, false});
  cases.push_back({"constant first", Code({MVFormulaItem(1, MVValue::Double(0.5)), MVFormulaItem(1, Ref(1)), MVFormulaItem(16)}), 31, false});
  cases.push_back({"four items", Code({MVFormulaItem(1, Ref(1)), MVFormulaItem(1, MVValue::Double(0.5)), MVFormulaItem(16), MVFormulaItem(12)}), 31, false});
  cases.push_back({"other number", Code({MVFormulaItem(1, Ref(1)), MVFormulaItem(1, MVValue::Double(0.5)), MVFormulaItem(16)}), 8, false});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.code.IsScaledDefault(c.number), c.want);
    EXPECT_EQ(c.code.HasFlag(CMVFormula::kGuarded), c.want);
    if (c.want) {
      EXPECT_TRUE(c.code.IsScaledDefault(99)) << "guarded answers true for any number";
    }
  }
  EXPECT_TRUE(cases[0].code.IsScaledSizeCell(0));
  EXPECT_FALSE(cases[0].code.IsScaledSizeCell(1));
}

TEST(MVFormulaTest, SetScaledDefault) {
  CMVFormula f;
  f.SetFlag(CMVFormula::kLocked);
  f.SetScaledDefault(nullptr, 0.25, 1);
  ASSERT_EQ(f.Size(), 3u);
  EXPECT_TRUE(f.HasFlag(CMVFormula::kGuarded));
  EXPECT_FALSE(f.HasFlag(CMVFormula::kLocked));
  EXPECT_EQ(f.Items()[0].operand->GetTag(), 16);
  EXPECT_EQ(f.Items()[0].operand->GetAux(), 1);
  EXPECT_EQ(f.Items()[2].opcode, 16);
  f.SetScaledDefault(nullptr, 0.75, 1);
  ASSERT_EQ(f.Size(), 3u);
  EXPECT_DOUBLE_EQ(f.Items()[1].operand->GetDouble(), 0.75);
}

TEST(MVFormulaTest, ItemsCopyTheirOperands) {
  CMVFormula a = Code({MVFormulaItem(1, MVValue::Text(u"t")), MVFormulaItem(14)});
  CMVFormula b = a;
  a.Items()[0].operand->SetText(u"changed");
  EXPECT_EQ(*b.Items()[0].operand->GetTextPtr(), u"t");
  // A copy takes an operand only where the opcode has one.
  MVFormulaItem reference(2, MVValue::Int(7));
  reference.operand->SetAux(5);
  const MVFormulaItem referenceCopy(reference);
  ASSERT_TRUE(referenceCopy.operand);
  EXPECT_EQ(referenceCopy.operand->GetInt(), 7);
  EXPECT_EQ(referenceCopy.operand->GetAux(), 5);
  MVFormulaItem function(14);
  function.operand.emplace(MVValue::Int(9));
  EXPECT_EQ(MVFormulaItem(function).operand, nullptr);
  const MVFormulaItem none(1);
  EXPECT_EQ(MVFormulaItem(none).operand, nullptr);
  MVFormulaItem target(1, MVValue::Int(3));
  target = MVFormulaItem(20);
  EXPECT_EQ(target.operand, nullptr);
  MVFormulaItem item(2, MVValue::Int(4));
  item.FreeOperand(false);
  EXPECT_EQ(item.opcode, 2);
  EXPECT_EQ(item.operand, nullptr);
  MVFormulaItem reset(1, MVValue::Int(4));
  reset.FreeOperand(true);
  EXPECT_EQ(reset.opcode, 0);
}

// Operands live inside their items: moving an item takes its operand along
// and leaves none behind, and a list that grows keeps every operand.
TEST(MVFormulaTest, MovedItemsTakeTheirOperands) {
  MVFormulaItem from(1, MVValue::Text(u"moved"));
  MVFormulaItem to(std::move(from));
  EXPECT_EQ(from.operand, nullptr);  // NOLINT(bugprone-use-after-move): the source is left without one
  ASSERT_TRUE(to.operand);
  EXPECT_EQ(*to.operand->GetTextPtr(), u"moved");
  MVFormulaItem assigned(14);
  assigned = std::move(to);
  EXPECT_EQ(to.operand, nullptr);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(*assigned.operand->GetTextPtr(), u"moved");

  std::vector<MVFormulaItem> items;
  for (int i = 0; i < 100; ++i) items.emplace_back(1, MVValue::Text(std::u16string(1, static_cast<char16_t>(u'a' + i % 26))));
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(items[static_cast<std::size_t>(i)].operand);
    EXPECT_EQ(*items[static_cast<std::size_t>(i)].operand->GetTextPtr(),
              std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
  }
}

}  // namespace
