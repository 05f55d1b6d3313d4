#include "model/shapes/custom_property.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/si_owner.h"
#include "formula/formula_evaluator.h"
#include "model/shapes/tests/formula_engine_scope.h"

namespace {

using mv::testing::RealFormulaEngine;
using mv::testing::Recalc;

// An object with a custom-property list, answering the row cells 107-113.
class RowOwner : public CMVSIOwner {
 public:
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  CMVCustomProp& Add() {
    rows.push_back(std::make_unique<CMVCustomProp>());
    return *rows.back();
  }
  std::vector<std::unique_ptr<CMVCustomProp>> rows;

 protected:
  CMVProperty* GetRowCell(int number, int row) override {
    if (row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
    return rows[static_cast<std::size_t>(row)]->GetCell(number);
  }
  int GetRowCount(int number) const override {
    return number >= 107 && number <= 113 ? static_cast<int>(rows.size()) : 0;
  }
};

int LabelNumber(const CMVCustomProp& row) {
  const std::u16string label = row.GetLabel();
  return std::stoi(std::string(label.begin() + 8, label.end()));
}

TEST(CustomPropTest, NewRowsCountTheirLabelsAndCopiesDoNot) {
  const CMVCustomProp first;
  const CMVCustomProp second;
  ASSERT_EQ(first.GetLabel().substr(0, 8), u"Property");
  EXPECT_EQ(LabelNumber(second), LabelNumber(first) + 1);
  EXPECT_EQ(second.GetType(), CMVCustomProp::kString);
  EXPECT_EQ(second.GetValue(), u"");
  EXPECT_EQ(second.GetFormat(), u"");
  EXPECT_EQ(second.GetPrompt(), u"");
  EXPECT_FALSE(second.GetInvisible());
  EXPECT_FALSE(second.GetVerify());

  const CMVCustomProp copy(second);
  EXPECT_EQ(copy.GetLabel(), second.GetLabel());
  const CMVCustomProp third;
  EXPECT_EQ(LabelNumber(third), LabelNumber(second) + 1);
}

// Each cell answers its formula name, read through the real compiler.
TEST(CustomPropTest, CellsAnswerTheirFormulaNames) {
  RealFormulaEngine engine;
  RowOwner owner;
  owner.Add();
  CMVCustomProp& row = owner.Add();
  row.SetLabel(u"Cost");
  row.SetPrompt(u"Unit cost");
  row.SetType(CMVCustomProp::kNumber);
  row.SetFormat(u"0.00");
  row.SetValue(u"12.5");
  row.SetInvisible(1);
  row.SetVerify(0);
  CMVCustomProp& reader = owner.Add();

  const struct {
    const char16_t* formula;
    const char16_t* want;
  } kCases[] = {
      {u"CustomProp.Label2", u"Cost"},        {u"CustomProp.Prompt2", u"Unit cost"},
      {u"CustomProp.Type2", u"1"},            {u"CustomProp.Format2", u"0.00"},
      {u"CustomProp.Value2", u"12.5"},        {u"CustomProp.Invisible2", u"TRUE"},
      {u"CustomProp.Verify2", u"FALSE"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.formula, c.formula + std::char_traits<char16_t>::length(c.formula)));
    ASSERT_TRUE(owner.SetFormula(nullptr, &reader.value, 111, c.formula, false, false));
    Recalc(reader.value);
    EXPECT_EQ(reader.GetValue(), c.want);
  }
}

TEST(CustomPropTest, CopyKeepsFormulasAndEquality) {
  RealFormulaEngine engine;
  RowOwner owner;
  CMVCustomProp& source = owner.Add();
  CMVCustomProp& row = owner.Add();
  source.SetValue(u"Blue");
  ASSERT_TRUE(owner.SetFormula(nullptr, &row.value, 111, u"CustomProp.Value1", false, false));
  row.value.Evaluate();
  row.SetType(CMVCustomProp::kFixedList);
  row.SetFormat(u"Red;Blue");
  row.SetVerify(1);

  owner.rows.push_back(std::make_unique<CMVCustomProp>(row));
  CMVCustomProp& copy = *owner.rows.back();
  EXPECT_TRUE(copy.IsEqual(row));
  EXPECT_TRUE(row.IsEqual(copy));
  ASSERT_TRUE(copy.value.HasFormula());
  EXPECT_EQ(owner.GetCellFormulaText(copy.value), u"CustomProp.Value1");
  source.SetValue(u"Red");
  Recalc(copy.value);
  EXPECT_EQ(copy.GetValue(), u"Red");

  // Every value counts, and texts compare with their case.
  const struct {
    const char* name;
    std::function<void(CMVCustomProp&)> change;
  } kChanges[] = {
      {"label case", [](CMVCustomProp& r) { r.SetLabel(r.GetLabel() == u"a" ? u"A" : u"a"); }},
      {"prompt", [](CMVCustomProp& r) { r.SetPrompt(u"?"); }},
      {"type", [](CMVCustomProp& r) { r.SetType(CMVCustomProp::kColor); }},
      {"format", [](CMVCustomProp& r) { r.SetFormat(u"red;blue"); }},
      {"value", [](CMVCustomProp& r) { r.SetValue(u"red"); }},
      {"invisible", [](CMVCustomProp& r) { r.SetInvisible(1); }},
      {"verify", [](CMVCustomProp& r) { r.SetVerify(0); }},
  };
  for (const auto& c : kChanges) {
    SCOPED_TRACE(c.name);
    CMVCustomProp changed(copy);
    ASSERT_TRUE(changed.IsEqual(copy));
    c.change(changed);
    EXPECT_FALSE(changed.IsEqual(copy));
  }
}

// Script writes store the value only: a formula stays in the cell.
TEST(CustomPropTest, ScriptWritesStoreTheValueOnly) {
  RealFormulaEngine engine;
  RowOwner owner;
  owner.Add().SetValue(u"x");
  CMVCustomProp& row = owner.Add();
  ASSERT_TRUE(owner.SetFormula(nullptr, &row.value, 111, u"CustomProp.Value1", false, false));
  row.SetValue(u"typed");
  EXPECT_EQ(row.GetValue(), u"typed");
  EXPECT_TRUE(row.value.HasFormula());

  row.SetVerify(2);
  EXPECT_TRUE(row.GetVerify());
  row.SetInvisible(-0.5);
  EXPECT_TRUE(row.GetInvisible());
  row.SetInvisible(0);
  EXPECT_FALSE(row.GetInvisible());
  row.SetType(200);
  EXPECT_EQ(row.GetType(), 200);
}

TEST(CustomPropTest, TypeNames) {
  const struct {
    int type;
    const char16_t* name;
  } kCases[] = {{0, u"String"}, {1, u"Number"}, {2, u"Fixed List"}, {3, u"Variable List"},
                {4, u"Boolean"}, {5, u"Color"},  {6, u""},           {-1, u""}};
  for (const auto& c : kCases) EXPECT_EQ(CMVCustomProp::GetTypeName(c.type), c.name) << c.type;
}

}  // namespace
