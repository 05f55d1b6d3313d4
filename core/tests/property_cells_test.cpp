#include "core/property_cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "core/formula_engine.h"
#include "core/mv_opcodes.h"
#include "core/object_stream.h"

namespace {

using Maker = std::function<std::unique_ptr<CMVProperty>()>;
template <typename T>
Maker Make() {
  return [] { return std::make_unique<T>(); };
}

struct GetterCase {
  const char* name;
  Maker make;
  std::function<void(CMVProperty&)> setup;
  bool b;
  int byte, shrt, in;
  double dbl;
  std::u16string text, exact;
  std::uint32_t color;
};

TEST(PropertyCellsTest, GetterMatrix) {
  const GetterCase kCases[] = {
      {"double -2.7 truncates", Make<CMVDoubleProp>(), [](CMVProperty& c) { c.SetDouble(-2.7); }, true, 254, -2, -2, -2.7, u"-2.7", u"-2.700000000000000", 0x80000002},
      {"float 300.5", Make<CMVFloatProp>(), [](CMVProperty& c) { c.SetFloat(300.5f); }, true, 44, 300, 300, 300.5, u"300.5", u"300.500000000000000", 0x1000012C},
      {"bool TRUE", Make<CMVBoolProp>(), [](CMVProperty& c) { c.SetBool(true); }, true, 1, 1, 1, 1.0, u"TRUE", u"TRUE", 1},
      {"byte 200", Make<CMVByteProp>(), [](CMVProperty& c) { c.SetByte(200); }, true, 200, 200, 200, 200, u"200", u"200", 200},
      {"short -300", Make<CMVShortProp>(), [](CMVProperty& c) { c.SetShort(-300); }, true, 212, -300, -300, -300, u"-300", u"-300", 0x8000002C},
      {"int 70000", Make<CMVIntProp>(), [](CMVProperty& c) { c.SetInt(70000); }, true, 112, 4464, 70000, 70000, u"70000", u"70000", 0x10011170},
      {"long 0", Make<CMVLongProp>(), [](CMVProperty&) {}, false, 0, 0, 0, 0, u"0", u"0", 0},
      {"event answers zero", Make<CMVEventProp>(), [](CMVProperty& c) { c.SetInt(5); }, false, 0, 0, 0, 0, u"", u"", 0},
      {"colour rgb", Make<CMVColorProp>(), [](CMVProperty& c) { c.SetColor(MV_COLOR(0x10000102)); }, true, 2, 0x102, 0x102, 0x102, u"_RGB(2;1;0)", u"_RGB(2;1;0)", 0x10000102},
      {"colour off index", Make<CMVColorProp>(), [](CMVProperty& c) { c.SetColor(MV_COLOR(0x80000000)); }, false, 0, 0, 0, 0, u"-0", u"-0", 0x80000000},
      {"string true", Make<CMVStringProp>(), [](CMVProperty& c) { c.SetText(u"true"); }, true, 0, 0, 0, 0, u"true", u"true", 0x80000000},
      {"string 1 is not TRUE", Make<CMVStringProp>(), [](CMVProperty& c) { c.SetText(u" 300.75x"); }, false, 44, 300, 300, 300.75, u" 300.75x", u" 300.75x", 0x1000012C},
      {"quick string rgb", Make<CMVQuickStringProp>(), [](CMVProperty& c) { c.SetText(u"RGB(1;2;3)"); }, false, 0, 0, 0, 0, u"RGB(1;2;3)", u"RGB(1;2;3)", 0x10030201},
      {"ref short -300", Make<CMVRefShortProp>(), [](CMVProperty& c) { c.SetShort(-300); }, true, 212, -300, -300, -300, u"-300", u"-300", 0x8000002C},
      {"ref double", Make<CMVRefDoubleProp>(), [](CMVProperty& c) { c.SetDouble(0.5); }, true, 0, 0, 0, 0.5, u"0.5", u"0.500000000000000", 0},
      {"ref bool", Make<CMVRefBoolProp>(), [](CMVProperty& c) { c.SetInt(7); }, true, 1, 1, 1, 1, u"TRUE", u"TRUE", 1},
      {"ref long", Make<CMVRefLongProp>(), [](CMVProperty& c) { c.SetDouble(-3.9); }, true, 253, -3, -3, -3, u"-3", u"-3", 0x80000003},
      {"ref string", Make<CMVRefStringProp>(), [](CMVProperty& c) { c.SetText(u"12"); }, false, 12, 12, 12, 12, u"12", u"12", 12},
  };
  for (const GetterCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto cell = c.make();
    c.setup(*cell);
    EXPECT_EQ(cell->GetBool(), c.b);
    EXPECT_EQ(cell->GetByte(), c.byte);
    EXPECT_EQ(cell->GetShort(), c.shrt);
    EXPECT_EQ(cell->GetInt(), c.in);
    EXPECT_EQ(cell->GetLong(), c.in);
    EXPECT_DOUBLE_EQ(cell->GetDouble(), c.dbl);
    EXPECT_FLOAT_EQ(cell->GetFloat(), static_cast<float>(c.dbl));
    EXPECT_EQ(cell->GetText(), c.text);
    EXPECT_EQ(cell->GetExactText(), c.exact);
    EXPECT_EQ(cell->GetColor().GetCode(), c.color);
  }
}

struct SetterCase {
  const char* name;
  Maker make;
  std::function<void(CMVProperty&)> set;
  std::u16string wantText;
};

TEST(PropertyCellsTest, SetterMatrix) {
  const SetterCase kCases[] = {
      {"double from text", Make<CMVDoubleProp>(), [](CMVProperty& c) { c.SetText(u"2.5e1abc"); }, u"25"},
      {"double from byte zero-extends", Make<CMVDoubleProp>(), [](CMVProperty& c) { c.SetByte(255); }, u"255"},
      {"double from colour number", Make<CMVDoubleProp>(), [](CMVProperty& c) { c.SetColor(MV_COLOR(0x10000001)); }, u"1"},
      {"float from double nearest", Make<CMVFloatProp>(), [](CMVProperty& c) { c.SetDouble(0.1); }, u"0.1"},
      {"bool from text 1", Make<CMVBoolProp>(), [](CMVProperty& c) { c.SetText(u"1"); }, u"TRUE"},
      {"bool from text true", Make<CMVBoolProp>(), [](CMVProperty& c) { c.SetText(u"tRuE"); }, u"TRUE"},
      {"bool from text other", Make<CMVBoolProp>(), [](CMVProperty& c) { c.SetText(u"yes"); }, u"FALSE"},
      {"bool from 0.0", Make<CMVBoolProp>(), [](CMVProperty& c) { c.SetDouble(0.0); }, u"FALSE"},
      {"bool from colour", Make<CMVBoolProp>(), [](CMVProperty& c) { c.SetColor(MV_COLOR(3)); }, u"TRUE"},
      {"byte from short low bits", Make<CMVByteProp>(), [](CMVProperty& c) { c.SetShort(-300); }, u"212"},
      {"byte from double truncates", Make<CMVByteProp>(), [](CMVProperty& c) { c.SetDouble(300.9); }, u"44"},
      {"byte from text", Make<CMVByteProp>(), [](CMVProperty& c) { c.SetText(u"257"); }, u"1"},
      {"short from int low bits", Make<CMVShortProp>(), [](CMVProperty& c) { c.SetInt(70000); }, u"4464"},
      {"short from byte zero-extends", Make<CMVShortProp>(), [](CMVProperty& c) { c.SetByte(200); }, u"200"},
      {"int from short sign-extends", Make<CMVIntProp>(), [](CMVProperty& c) { c.SetShort(-2); }, u"-2"},
      {"int from nan", Make<CMVIntProp>(), [](CMVProperty& c) { c.SetDouble(NAN); }, u"0"},
      {"long from text", Make<CMVLongProp>(), [](CMVProperty& c) { c.SetText(u" -12abc"); }, u"-12"},
      {"colour from TRUE", Make<CMVColorProp>(), [](CMVProperty& c) { c.SetBool(true); }, u"_RGB(255;255;255)"},
      {"colour from FALSE", Make<CMVColorProp>(), [](CMVProperty& c) { c.SetBool(false); }, u"_RGB(0;0;0)"},
      {"colour from byte", Make<CMVColorProp>(), [](CMVProperty& c) { c.SetByte(200); }, u"200"},
      {"colour from int 300", Make<CMVColorProp>(), [](CMVProperty& c) { c.SetInt(300); }, u"_RGB(44;1;0)"},
      {"colour from 255.0", Make<CMVColorProp>(), [](CMVProperty& c) { c.SetDouble(255.0); }, u"255"},
      {"colour from 255.9", Make<CMVColorProp>(), [](CMVProperty& c) { c.SetDouble(255.9); }, u"_RGB(255;0;0)"},
      {"colour from -3.7", Make<CMVColorProp>(), [](CMVProperty& c) { c.SetDouble(-3.7); }, u"-3"},
      {"colour from text", Make<CMVColorProp>(), [](CMVProperty& c) { c.SetText(u"_CMYK(1;2;3;4)"); }, u"_CMYK(1;2;3;4)"},
      {"colour from bad text", Make<CMVColorProp>(), [](CMVProperty& c) { c.SetText(u"red"); }, u"-0"},
      {"string from byte 65", Make<CMVStringProp>(), [](CMVProperty& c) { c.SetByte(65); }, u"A"},
      {"string from byte 0x80 reads code page 1252", Make<CMVStringProp>(), [](CMVProperty& c) { c.SetByte(0x80); }, u"\u20ac"},
      {"string from byte 0", Make<CMVStringProp>(), [](CMVProperty& c) { c.SetByte(0); }, u""},
      {"string from double", Make<CMVStringProp>(), [](CMVProperty& c) { c.SetDouble(0.5); }, u"0.500000"},
      {"string from bool", Make<CMVStringProp>(), [](CMVProperty& c) { c.SetBool(false); }, u"FALSE"},
      {"string from colour", Make<CMVQuickStringProp>(), [](CMVProperty& c) { c.SetColor(MV_COLOR(0x80000004)); }, u"-4"},
      {"event ignores", Make<CMVEventProp>(), [](CMVProperty& c) { c.SetText(u"x"); }, u""},
      {"ref bool from text 1 is FALSE", Make<CMVRefBoolProp>(), [](CMVProperty& c) { c.SetText(u"1"); }, u"FALSE"},
      {"ref bool from TRUE", Make<CMVRefBoolProp>(), [](CMVProperty& c) { c.SetText(u"true"); }, u"TRUE"},
      {"ref int from colour", Make<CMVRefIntProp>(), [](CMVProperty& c) { c.SetColor(MV_COLOR(0x10000005)); }, u"5"},
      {"ref string from colour", Make<CMVRefStringProp>(), [](CMVProperty& c) { c.SetColor(MV_COLOR(0x10000005)); }, u"_RGB(5;0;0)"},
  };
  for (const SetterCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto cell = c.make();
    c.set(*cell);
    EXPECT_EQ(cell->GetText(), c.wantText);
  }
}

TEST(PropertyCellsTest, AssignValueConvertsWithTheCellsTag) {
  struct Case {
    const char* name;
    Maker make;
    MVValue value;
    std::u16string wantText;
    std::int16_t wantTagAfter;
  };
  const Case kCases[] = {
      {"double from text", Make<CMVDoubleProp>(), MVValue::Text(u"7.5"), u"7.5", MVValue::kDouble},
      {"int rounds like values", Make<CMVIntProp>(), MVValue::Double(-2.5), u"-3", MVValue::kInt},
      {"byte", Make<CMVByteProp>(), MVValue::Int(300), u"44", MVValue::kByte},
      {"bool", Make<CMVBoolProp>(), MVValue::Text(u"x"), u"TRUE", MVValue::kBool},
      {"string", Make<CMVStringProp>(), MVValue::Double(0.25), u"0.25", MVValue::kText},
      {"string from empty", Make<CMVStringProp>(), MVValue(), u"", MVValue::kText},
      {"colour", Make<CMVColorProp>(), MVValue::Int(300), u"_RGB(44;1;0)", MVValue::kColor},
      {"event ignores", Make<CMVEventProp>(), MVValue::Int(3), u"", MVValue::kInt},
      {"ref cell drops", Make<CMVRefIntProp>(), MVValue::Int(5), u"0", MVValue::kInt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto cell = c.make();
    MVValue v = c.value;
    cell->AssignValue(v);
    EXPECT_EQ(cell->GetText(), c.wantText);
    EXPECT_EQ(v.GetTag(), c.wantTagAfter) << "the caller sees the converted value";
  }
  CMVColorProp color;
  color.SetColor(MV_COLOR(0x10000010));
  MVValue empty;
  color.AssignValue(empty);
  EXPECT_EQ(color.GetColor().GetCode(), 0x90000010u) << "no colour object: keep the code, switch off";
}

CMVFormula& AttachConstant(CMVLinkProperty& cell, const MVValue& constant) {
  CMVFormula& f = cell.EnsureLinkState();
  f.Items().emplace_back(mv::op::kOperand, constant);
  return f;
}

TEST(PropertyCellsTest, FormulaLinkFlagsAndFolding) {
  CMVDoubleProp cell;
  EXPECT_FALSE(cell.HasFormula());
  EXPECT_TRUE(cell.IsValid());
  cell.Invalidate();
  EXPECT_TRUE(cell.IsValid());
  EXPECT_EQ(cell.GetFormulaText(), u"No Formula");

  cell.SetSource();
  cell.SetAuxiliary();
  CMVFormula& f = AttachConstant(cell, MVValue::Int(12));
  EXPECT_EQ(f.GetFlags(), CMVFormula::kSource | CMVFormula::kAuxiliary) << "small flags move into the formula";
  EXPECT_TRUE(cell.FoldConstantFormula());
  EXPECT_FALSE(cell.HasFormula());
  EXPECT_DOUBLE_EQ(cell.GetDouble(), 12);
  EXPECT_EQ(cell.GetLinkFlags(), 3) << "releasing folds 0x01 and 0x20 back";

  CMVDoubleProp locked;
  AttachConstant(locked, MVValue::Int(12)).SetFlag(CMVFormula::kLocked);
  EXPECT_FALSE(locked.FoldConstantFormula());
  EXPECT_TRUE(locked.HasFormula());
  EXPECT_TRUE(locked.IsLocked());

  CMVDoubleProp guarded;
  AttachConstant(guarded, MVValue::Int(1)).SetFlag(CMVFormula::kGuarded);
  EXPECT_TRUE(guarded.IsGuarded());
  EXPECT_FALSE(guarded.HasActiveFormula());
  CMVFormula* kept = &guarded.NewFormulaState();
  EXPECT_EQ(kept->Size(), 1u) << "a guarded formula survives NewFormulaState";
  guarded.EnsureLinkState();
  EXPECT_FALSE(guarded.IsGuarded());
  EXPECT_EQ(guarded.NewFormulaState().Size(), 0u);
  EXPECT_TRUE(guarded.FormulaUses(mv::op::kOperand) == false);
}

class FakeEngine : public IMVFormulaEngine {
 public:
  void Evaluate(CMVFormula& formula, CMVProperty& cell, MVValue& result) override {
    sawEvaluationBit = cell.IsInEvaluation();
    result = *formula.Items()[0].operand;
    if (formula.Items()[0].operand->GetTag() == MVValue::kEmpty) mv::SetValueError(2);
  }
  void EvaluateShared(const CMVFormula& code, CMVSIOwner&, MVValue& result) override { result = *code.Items()[0].operand; }
  void EvaluateItem(const CMVFormula& formula, std::uint32_t& position, MVValue& result) override {
    result = *formula.Items()[position].operand;
  }
  std::u16string ToText(const CMVFormula& formula) override { return u"items:" + mv::FormatInt(formula.Size()); }
  bool sawEvaluationBit = false;
};

// A quiet store in the cell's own type: the formula stays, the cell is not
// marked valid or invalid.
TEST(PropertyCellsTest, AssignDoubleStoresInTheCellsTypeAndNothingElse) {
  CMVDoubleProp real;
  AttachConstant(real, MVValue::Int(3));
  real.Invalidate();
  EXPECT_EQ(&real.AssignDouble(12.5), &real);
  EXPECT_DOUBLE_EQ(real.GetDouble(), 12.5);
  EXPECT_TRUE(real.HasFormula());
  EXPECT_FALSE(real.IsValid());

  CMVIntProp whole;
  whole.AssignDouble(2.9);
  EXPECT_EQ(whole.GetInt(), 2);
  whole.AssignDouble(-2.9);
  EXPECT_EQ(whole.GetInt(), -2);
  CMVFloatProp single;
  single.AssignDouble(0.1);
  EXPECT_EQ(single.GetFloat(), 0.1f);
}

TEST(PropertyCellsTest, EvaluateStoresOnlyWithoutError) {
  FakeEngine engine;
  mv::SetFormulaEngine(&engine);
  CMVIntProp cell;
  AttachConstant(cell, MVValue::Double(4.6));
  EXPECT_FALSE(cell.IsValid());
  cell.Evaluate();
  EXPECT_TRUE(engine.sawEvaluationBit);
  EXPECT_FALSE(cell.IsInEvaluation());
  EXPECT_EQ(cell.GetInt(), 5);
  EXPECT_TRUE(cell.IsValid());
  EXPECT_EQ(cell.GetFormulaText(), u"items:1");

  CMVIntProp failing;
  failing.SetInt(9);
  AttachConstant(failing, MVValue());
  failing.Evaluate();
  EXPECT_EQ(failing.GetInt(), 9) << "an error keeps the previous value";
  EXPECT_TRUE(failing.IsValid());
  mv::SetFormulaEngine(nullptr);
  mv::SetValueError(0);
}

// The evaluation mark and the small flags share a word with the formula's
// address: replacing the formula from inside its own evaluation must keep
// the mark, and the flags must come back without touching the mark.
class ReplacingEngine : public FakeEngine {
 public:
  void Evaluate(CMVFormula&, CMVProperty& cell, MVValue& result) override {
    auto& link = static_cast<CMVLinkProperty&>(cell);
    link.ReleaseLink();
    link.SetSource();
    markAfterRelease = link.IsInEvaluation();
    AttachConstant(link, MVValue::Int(5));
    markAfterReplace = link.IsInEvaluation();
    result = MVValue::Int(8);
  }
  bool markAfterRelease = false;
  bool markAfterReplace = false;
};

TEST(PropertyCellsTest, EvaluationMarkSurvivesAFormulaReplacingItself) {
  ReplacingEngine engine;
  mv::SetFormulaEngine(&engine);
  CMVIntProp cell;
  cell.SetAuxiliary();
  AttachConstant(cell, MVValue::Int(1));
  cell.Evaluate();
  EXPECT_TRUE(engine.markAfterRelease);
  EXPECT_TRUE(engine.markAfterReplace);
  EXPECT_FALSE(cell.IsInEvaluation());
  EXPECT_EQ(cell.GetInt(), 8);
  ASSERT_TRUE(cell.HasFormula());
  EXPECT_EQ(cell.GetFormula()->GetFlags() & ~CMVFormula::kValid, CMVFormula::kSource | CMVFormula::kAuxiliary)
      << "the flags set between went into the new formula";
  cell.SetInEvaluation();
  cell.ReleaseLink();
  EXPECT_TRUE(cell.IsInEvaluation());
  EXPECT_EQ(cell.GetLinkFlags(), 3);
  cell.ClearInEvaluation();
  cell.ClearSource();
  EXPECT_EQ(cell.GetLinkFlags(), 2);
  EXPECT_TRUE(cell.IsAuxiliary());
  EXPECT_FALSE(cell.IsInEvaluation());
  EXPECT_FALSE(cell.HasFormula());
  mv::SetFormulaEngine(nullptr);
}

TEST(PropertyCellsTest, FormulaEvaluatesAndPrintsThroughTheEngine) {
  CMVFormula formula;
  formula.Items().emplace_back(mv::op::kOperand, MVValue::Int(1));
  formula.Items().emplace_back(mv::op::kOperand, MVValue::Double(7.5));
  MVValue result = MVValue::Int(3);
  formula.Evaluate(result);
  EXPECT_EQ(result.GetTag(), MVValue::kEmpty) << "no engine, no value";
  EXPECT_EQ(formula.ToText(), u"");

  FakeEngine engine;
  mv::SetFormulaEngine(&engine);
  formula.Evaluate(result);
  EXPECT_TRUE(formula.HasFlag(CMVFormula::kValid));
  EXPECT_DOUBLE_EQ(result.GetDouble(), 7.5) << "the root is the last item";
  std::uint32_t position = 0;
  formula.Items()[0].Evaluate(result, formula, position);
  EXPECT_EQ(result.GetInt(), 1);
  EXPECT_EQ(formula.ToText(), u"items:2");
  mv::SetFormulaEngine(nullptr);
}

TEST(PropertyCellsTest, CopyAndClone) {
  CMVDoubleProp source;
  source.SetDouble(3.5);
  AttachConstant(source, MVValue::Text(u"shared")).SetFlag(CMVFormula::kLocked);
  auto clone = source.Clone();
  ASSERT_TRUE(clone->HasFormula());
  EXPECT_EQ(clone->GetDouble(), 3.5);
  EXPECT_EQ(clone->GetFormula()->GetFlags(), source.GetFormula()->GetFlags());
  source.ReleaseLink();
  EXPECT_EQ(*clone->GetFormula()->Items()[0].operand->GetTextPtr(), u"shared") << "deep copy";

  CMVDoubleProp target;
  CMVIntProp other;
  other.SetInt(4);
  AttachConstant(other, MVValue::Int(1));
  target.CopyFrom(other);
  EXPECT_FALSE(target.HasFormula());
  EXPECT_EQ(target.GetDouble(), 0.0) << "another class changes nothing";

  CMVEventProp event;
  AttachConstant(event, MVValue::Text(u"RunMacro"));
  auto eventClone = event.Clone();
  ASSERT_TRUE(eventClone->HasFormula());
  EXPECT_EQ(eventClone->GetInt(), 0);

  CMVRefIntProp ref;
  ref.SetInt(3);
  ref.SetSource();
  auto refClone = ref.Clone();
  EXPECT_EQ(refClone->GetInt(), 3);
  EXPECT_FALSE(refClone->IsSource());
  EXPECT_TRUE(refClone->IsKindOf(21));
  EXPECT_TRUE(refClone->IsKindOf(4));
  EXPECT_FALSE(refClone->IsKindOf(5));
  CMVRefShortProp refShort;
  EXPECT_TRUE(refShort.IsKindOf(20));
  EXPECT_FALSE(refShort.IsKindOf(22));
  refShort.Evaluate();
  EXPECT_FALSE(refShort.HasFormula());
  EXPECT_EQ(refShort.GetFormulaText(), u"No Formula");
}

// A cell's formula is fitted into one block with its items once its code
// is complete, and clones are made so: the code, flags and the cell's own
// marks as they were. A formula under evaluation stays where it is.
TEST(PropertyCellsTest, FittedFormulaHoldsItsItemsInItsOwnBlock) {
  CMVDoubleProp cell;
  cell.SetAuxiliary();
  CMVFormula& grown = cell.EnsureLinkState();
  for (int i = 0; i < 5; ++i) grown.Items().emplace_back(mv::op::kOperand, MVValue::Text(u"item " + mv::FormatInt(i)));
  grown.SetFlag(CMVFormula::kLocked);
  ASSERT_FALSE(grown.Items().IsLent());

  cell.SetInEvaluation();
  cell.FitFormula();
  EXPECT_EQ(cell.GetFormula(), &grown) << "held by the evaluation";
  cell.ClearInEvaluation();
  cell.FitFormula();
  const CMVFormula* fitted = cell.GetFormula();
  ASSERT_NE(fitted, nullptr);
  EXPECT_TRUE(fitted->Items().IsLent());
  EXPECT_EQ(reinterpret_cast<const void*>(fitted->Items().data()), reinterpret_cast<const void*>(fitted + 1));
  EXPECT_EQ(fitted->GetFlags(), CMVFormula::kAuxiliary | CMVFormula::kLocked);
  EXPECT_TRUE(cell.IsAuxiliary());
  ASSERT_EQ(fitted->Size(), 5u);
  EXPECT_EQ(*fitted->Items()[4].operand->GetTextPtr(), u"item 4");

  auto clone = cell.Clone();
  const CMVFormula* copied = clone->GetFormula();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->Items().IsLent());
  EXPECT_EQ(copied->GetFlags(), fitted->GetFlags());
  EXPECT_EQ(*copied->Items()[0].operand->GetTextPtr(), u"item 0");

  // Code that outgrows its room moves out and keeps every item.
  cell.GetFormula()->Items().emplace_back(mv::op::kAdd);
  EXPECT_FALSE(cell.GetFormula()->Items().IsLent());
  EXPECT_EQ(*cell.GetFormula()->Items()[3].operand->GetTextPtr(), u"item 3");
  EXPECT_EQ(cell.GetFormula()->Items()[5].opcode, mv::op::kAdd);

  // A formula asked for room is made in one block with it, the flags kept
  // but the guarded one; one with the room already is kept as it is.
  cell.GetFormula()->SetFlag(CMVFormula::kGuarded);
  CMVFormula& roomy = cell.EnsureLinkState(3);
  EXPECT_TRUE(roomy.Items().IsLent());
  EXPECT_EQ(roomy.Items().capacity(), 3u);
  EXPECT_EQ(roomy.Size(), 0u);
  EXPECT_EQ(roomy.GetFlags(), CMVFormula::kAuxiliary | CMVFormula::kLocked);
  EXPECT_EQ(&cell.EnsureLinkState(2), &roomy);
  CMVDoubleProp fresh;
  fresh.SetSource();
  EXPECT_TRUE(fresh.EnsureLinkState(2).Items().IsLent());
  EXPECT_EQ(fresh.GetFormula()->GetFlags(), CMVFormula::kSource);
}

TEST(PropertyCellsTest, TypeCodes) {
  struct Case {
    Maker make;
    int code;
    int family;
  };
  const Case kCases[] = {
      {Make<CMVBoolProp>(), 6, 5},        {Make<CMVByteProp>(), 7, 5},        {Make<CMVShortProp>(), 8, 5},
      {Make<CMVIntProp>(), 9, 5},         {Make<CMVLongProp>(), 10, 5},       {Make<CMVFloatProp>(), 11, 5},
      {Make<CMVDoubleProp>(), 12, 5},     {Make<CMVStringProp>(), 13, 5},     {Make<CMVQuickStringProp>(), 14, 5},
      {Make<CMVEventProp>(), 15, 5},      {Make<CMVColorProp>(), 17, 5},      {Make<CMVRefBoolProp>(), 18, 4},
      {Make<CMVRefShortProp>(), 20, 4},   {Make<CMVRefIntProp>(), 21, 4},     {Make<CMVRefLongProp>(), 22, 4},
      {Make<CMVRefDoubleProp>(), 24, 4},  {Make<CMVRefStringProp>(), 25, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    auto cell = c.make();
    EXPECT_EQ(cell->GetTypeCode(), c.code);
    EXPECT_TRUE(cell->IsKindOf(c.code));
    EXPECT_TRUE(cell->IsKindOf(c.family));
    EXPECT_TRUE(cell->IsKindOf(3));
    EXPECT_TRUE(cell->IsKindOf(0));
    EXPECT_FALSE(cell->IsKindOf(c.family == 5 ? 4 : 5));
  }
}

TEST(PropertyCellsTest, StoredFormRoundTripsAndRejectsTruncation) {
  CMVColorProp color;
  color.SetColor(MV_COLOR(0x10203040));
  color.SetAuxiliary();
  AttachConstant(color, MVValue::Int(7)).SetFlag(CMVFormula::kUnbound);
  CMVStringProp text;
  text.SetText(u"h\u00e9llo");
  CMVRefDoubleProp refDouble;
  refDouble.SetDouble(-1.25);
  CMVEventProp event;
  AttachConstant(event, MVValue::Text(u"go"));

  for (std::int32_t version : {mv::kFormatVersionCurrent, 999, 37}) {
    SCOPED_TRACE(version);
    mv::LeWriter out;
    mv::ObjectStream writer(out, version);
    ASSERT_TRUE(color.Serialize(writer).ok());
    ASSERT_TRUE(text.Serialize(writer).ok());
    ASSERT_TRUE(refDouble.Serialize(writer).ok());
    ASSERT_TRUE(event.Serialize(writer).ok());
    const std::vector<std::uint8_t> bytes = out.Take();

    mv::LeReader in(bytes);
    mv::ObjectStream reader(in, version);
    CMVColorProp color2;
    CMVStringProp text2;
    CMVRefDoubleProp refDouble2;
    CMVEventProp event2;
    ASSERT_TRUE(color2.Serialize(reader).ok());
    ASSERT_TRUE(text2.Serialize(reader).ok());
    ASSERT_TRUE(refDouble2.Serialize(reader).ok());
    ASSERT_TRUE(event2.Serialize(reader).ok());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(color2.GetColor().GetCode(), 0x10203040u);
    ASSERT_TRUE(color2.HasFormula());
    EXPECT_TRUE(color2.IsAuxiliary());
    EXPECT_EQ(color2.GetFormula()->Items()[0].operand->GetInt(), 7);
    EXPECT_EQ(text2.GetText(), u"h\u00e9llo");
    EXPECT_EQ(refDouble2.GetDouble(), -1.25);
    ASSERT_TRUE(event2.HasFormula());

    // Every cut short of the end is an error, never a crash.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      mv::LeReader part(std::span<const std::uint8_t>(bytes.data(), cut));
      mv::ObjectStream partReader(part, version);
      CMVColorProp c;
      CMVStringProp s;
      CMVRefDoubleProp d;
      CMVEventProp e;
      const bool ok = c.Serialize(partReader).ok() && s.Serialize(partReader).ok() &&
                      d.Serialize(partReader).ok() && e.Serialize(partReader).ok();
      EXPECT_FALSE(ok) << "cut at " << cut;
    }
  }
}

// A cell without formula stores its presence byte 0 and its value: each
// value type reads its bytes exactly, and a value cut short fails as a
// truncation at the value, the presence byte passed.
TEST(PropertyCellsTest, CellsWithoutFormulaReadTheirStoredValues) {
  struct Case {
    const char* name;
    Maker make;
    std::vector<std::uint8_t> value;  // as stored after the presence byte
    std::function<void(CMVProperty&)> check;
  };
  const Case kCases[] = {
      {"bool, any byte but 0 true", Make<CMVBoolProp>(), {2},
       [](CMVProperty& c) { EXPECT_EQ(static_cast<CMVBoolProp&>(c).GetValue(), 1); }},
      {"byte", Make<CMVByteProp>(), {0xFE}, [](CMVProperty& c) { EXPECT_EQ(c.GetByte(), 0xFE); }},
      {"short, negative", Make<CMVShortProp>(), {0xFE, 0xFF}, [](CMVProperty& c) { EXPECT_EQ(c.GetShort(), -2); }},
      {"int", Make<CMVIntProp>(), {0x78, 0x56, 0x34, 0x12}, [](CMVProperty& c) { EXPECT_EQ(c.GetInt(), 0x12345678); }},
      {"long, the least", Make<CMVLongProp>(), {0, 0, 0, 0x80},
       [](CMVProperty& c) { EXPECT_EQ(c.GetLong(), std::numeric_limits<std::int32_t>::min()); }},
      {"float", Make<CMVFloatProp>(), {0, 0, 0xC0, 0xBF}, [](CMVProperty& c) { EXPECT_EQ(c.GetFloat(), -1.5f); }},
      {"double, low word first", Make<CMVDoubleProp>(), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
       [](CMVProperty& c) { EXPECT_EQ(c.GetDouble(), 1.0); }},
      {"double, negative zero", Make<CMVDoubleProp>(), {0, 0, 0, 0, 0, 0, 0, 0x80},
       [](CMVProperty& c) { EXPECT_TRUE(std::signbit(c.GetDouble())); }},
      {"color", Make<CMVColorProp>(), {0x40, 0x30, 0x20, 0x10},
       [](CMVProperty& c) { EXPECT_EQ(c.GetColor().GetCode(), 0x10203040u); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes{0};
    bytes.insert(bytes.end(), c.value.begin(), c.value.end());
    bytes.push_back(0x77);  // what follows the cell is not read
    mv::LeReader in(bytes);
    mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
    std::unique_ptr<CMVProperty> cell = c.make();
    ASSERT_TRUE(cell->Serialize(reader).ok());
    EXPECT_FALSE(cell->HasFormula());
    c.check(*cell);
    EXPECT_EQ(in.Offset(), bytes.size() - 1);

    mv::LeReader cut(std::span<const std::uint8_t>(bytes.data(), bytes.size() - 2));
    mv::ObjectStream cutReader(cut, mv::kFormatVersionCurrent);
    const mv::Status status = c.make()->Serialize(cutReader);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message.rfind("truncated at offset ", 0), 0u) << status.error().message;
    // The presence byte was read; the value's first part, for values read
    // in parts, too.
    EXPECT_GE(cut.Offset(), 1u);
  }
}

// A run of fixed-size cells read at once (SerializeEach) reads what the
// cells read one by one read: values, the formula of a cell storing one,
// the offset reached, and a failure where the bytes are cut short.
TEST(PropertyCellsTest, ARunOfCellsReadsAsTheCellsOneByOne) {
  struct Run {
    CMVBoolProp flag;
    CMVDoubleProp width;
    CMVRefIntProp link;  // a reference cell: no presence byte
    CMVColorProp color;
    CMVByteProp alpha;
  };
  // Which cell stores a formula: none, or each formula-capable one.
  for (const int withFormula : {-1, 0, 1, 3, 4}) {
    SCOPED_TRACE(withFormula);
    Run written;
    written.flag.SetBool(true);
    written.width.SetDouble(-2.5);
    written.link.SetInt(0x01020304);
    written.color.SetColor(MV_COLOR(0x10203040));
    written.alpha.SetByte(0xFE);
    CMVLinkProperty* cells[] = {&written.flag, &written.width, nullptr, &written.color, &written.alpha};
    if (withFormula >= 0) AttachConstant(*cells[withFormula], MVValue::Int(7));
    mv::LeWriter out;
    mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
    ASSERT_TRUE(mv::cell::SerializeEach(writer, written.flag, written.width, written.link, written.color,
                                        written.alpha)
                    .ok());
    const std::vector<std::uint8_t> bytes = out.Take();

    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      SCOPED_TRACE(cut);
      const std::span<const std::uint8_t> part(bytes.data(), cut);
      mv::LeReader runIn(part);
      mv::ObjectStream runReader(runIn, mv::kFormatVersionCurrent);
      Run run;
      const mv::Status runStatus =
          mv::cell::SerializeEach(runReader, run.flag, run.width, run.link, run.color, run.alpha);
      mv::LeReader oneIn(part);
      mv::ObjectStream oneReader(oneIn, mv::kFormatVersionCurrent);
      Run one;
      mv::Status oneStatus = mv::Status::Ok();
      for (CMVProperty* cell : std::initializer_list<CMVProperty*>{&one.flag, &one.width, &one.link, &one.color,
                                                                    &one.alpha}) {
        if (oneStatus = cell->Serialize(oneReader); !oneStatus.ok()) break;
      }
      ASSERT_EQ(runStatus.ok(), oneStatus.ok());
      EXPECT_EQ(runStatus.ok(), cut == bytes.size());
      if (!runStatus.ok()) {
        EXPECT_EQ(runStatus.error().message, oneStatus.error().message);
      }
      EXPECT_EQ(runIn.Offset(), oneIn.Offset());
      EXPECT_EQ(run.flag.GetValue(), one.flag.GetValue());
      EXPECT_EQ(run.width.GetDouble(), one.width.GetDouble());
      EXPECT_EQ(run.link.GetInt(), one.link.GetInt());
      EXPECT_EQ(run.color.GetColor().GetCode(), one.color.GetColor().GetCode());
      EXPECT_EQ(run.alpha.GetByte(), one.alpha.GetByte());
      const CMVLinkProperty* runCells[] = {&run.flag, &run.width, nullptr, &run.color, &run.alpha};
      const CMVLinkProperty* oneCells[] = {&one.flag, &one.width, nullptr, &one.color, &one.alpha};
      for (std::size_t i = 0; i < 5; ++i) {
        if (runCells[i] != nullptr) {
          EXPECT_EQ(runCells[i]->HasFormula(), oneCells[i]->HasFormula()) << i;
        }
      }
      if (cut == bytes.size()) {
        EXPECT_EQ(run.width.GetDouble(), -2.5);
        EXPECT_EQ(run.link.GetInt(), 0x01020304);
        EXPECT_EQ(run.color.GetColor().GetCode(), 0x10203040u);
        EXPECT_EQ(run.alpha.GetByte(), 0xFE);
        if (withFormula >= 0) {
          EXPECT_TRUE(runCells[withFormula]->HasFormula());
        }
      }
    }
  }
}

}  // namespace
