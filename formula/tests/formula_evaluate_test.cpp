#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>
#include <string>

#include "core/mv_color.h"
#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/mv_value.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "formula_fixture.h"
#include "platform/base/runtime_random.h"

namespace mv {
namespace {

class EvaluateTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallFormulaEngine(); }

  // Compiles `text` for the first shape and evaluates it as a cell would.
  MVValue Eval(const std::u16string& text, int* error = nullptr) {
    CMVFormula formula;
    EXPECT_TRUE(compiler.CompileInto(text, formula, fx.first)) << std::string(text.begin(), text.end());
    SetValueError(0);
    MVValue result;
    EvaluateFormula(formula, result);
    if (error) *error = GetValueError();
    return result;
  }

  testing::Fixture fx;
  CMVTableCompiler compiler;
};

struct NumberCase {
  const char* name;
  std::u16string text;
  int tag;
  double want;
  int error;
};

const NumberCase kNumbers[] = {
    {"integer division", u"Width\\120", MVValue::kInt, 3, 0},
    {"negative integer division", u"-Width\\120", MVValue::kInt, -3, 0},
    {"integer division past the 32-bit range", u"Width*1e300\\1", MVValue::kInt, 2147483647, 0},
    {"negative integer division past the range", u"-Width*1e300\\1", MVValue::kInt, -2147483648.0, 0},
    {"fabs of zero", u"_FABS(Width*0)", MVValue::kDouble, 1, 0},
    {"abs of zero", u"_ABS(Width*0)", MVValue::kDouble, 0, 0},
    {"sign of zero", u"_SIGN(Width*0)", MVValue::kDouble, 0, 0},
    {"sign of negative", u"_SIGN(-Width)", MVValue::kShort, -1, 0},
    {"floor near the next integer", u"_FLOOR(Width*0+2.9999999995)", MVValue::kDouble, 3, 0},
    {"floor of negative", u"_FLOOR(Width*0-2.9999999995)", MVValue::kDouble, -3, 0},
    {"round half up", u"_ROUND(Width*0+2.5;0)", MVValue::kDouble, 3, 0},
    {"round half down", u"_ROUND(Width*0-2.5;0)", MVValue::kDouble, -3, 0},
    {"round to hundreds", u"_ROUND(Width*0+1234.5;-2)", MVValue::kDouble, 1200, 0},
    {"cut to tenths", u"_CUT(Width*0+1.99;1)", MVValue::kDouble, 1.9, 0},
    {"cut beyond 32 bits", u"_CUT(Width*1e9;0)", MVValue::kDouble, 0, 1},
    {"round beyond 32 bits", u"_ROUND(Width*1e7;2)", MVValue::kDouble, 0, 1},
    {"max of two texts", u"_MAX(\"abc\"&TheText;\"abcde\")", MVValue::kInt, 5, 0},
    {"max of text and number", u"_MAX(\"abc\";Width*0+4)", MVValue::kDouble, 4, 0},
    {"atan2", u"_ATAN2(Width/Width;0)", MVValue::kDouble, 1.5707963267948966, 0},
    {"degrees of pi", u"_DEG(Width*0+3.1415926535)", MVValue::kDouble, 180, 0},
    {"ang360 above 2 pi", u"_ANG360(Width*0+7)", MVValue::kDouble, 7 - 6.283185307, 0},
    {"ang360 near minus pi", u"_ANG360(Width*0-3.1415926)", MVValue::kDouble, -3.1415926535, 0},
    {"gravity inside", u"_GRAVITY(Width*0+3;1.5707963;4.712389)", MVValue::kDouble, 3.1415926535, 0},
    {"gravity outside", u"_GRAVITY(Width*0+1;1.5707963;4.712389)", MVValue::kDouble, 0, 0},
    {"sqrt of negative", u"_SQRT(-Width)", MVValue::kDouble, -400, 1},
    {"ln of zero", u"_LN(Width*0)", MVValue::kDouble, 0, 1},
    {"acos out of range", u"_ACOS(Width)", MVValue::kDouble, 400, 1},
    {"division by zero", u"1+Width/(Width-Width)", MVValue::kDouble, 0, 2},
    {"negative base to a fraction", u"(-Width)^0.5", MVValue::kDouble, 0, 3},
    {"geometry cell", u"Geometry2.X3*2", MVValue::kDouble, 25, 0},
    {"through a path", u"Parent.Width+ShapeID2.Width", MVValue::kDouble, 600, 0},
    {"page size product", u"PageWidth", MVValue::kDouble, 4200, 0},
    {"unit", u"Width+1 in", MVValue::kDouble, 654, 0},
    {"conditional takes one branch", u"_IF(Width>1;2;_SQRT(-1))", MVValue::kInt, 2, 0},
    {"conditional other branch", u"_IF(Width<1;_SQRT(-1);Height)", MVValue::kDouble, 200, 0},
    {"text condition", u"_IF(\"1\"&TheText;Width;Height)", MVValue::kDouble, 400, 0},
    {"text length of a number", u"_TEXTLENGTH(Width*0+12.5)", MVValue::kInt, 4, 0},
    {"evaltext millimetres", u"_EVALTEXT(\"10 mm\"&TheText)", MVValue::kDouble, 100, 0},
    {"evaltext plain", u"_EVALTEXT(\"25\"&TheText)", MVValue::kDouble, 25, 0},
    {"centre of a shape", u"_CENTERX()", MVValue::kDouble, 200, 0},
    {"centre of the group", u"Parent._CENTERX()", MVValue::kDouble, 250, 0},
    {"circle third point x", u"_CIRCLES3RD_X(Width*0;0;10;0;5)", MVValue::kDouble, 5, 0},
    {"circle third point y", u"_CIRCLES3RD_Y(Width*0;0;10;0;5)", MVValue::kDouble, -5, 0},
    {"world through the group", u"_WORLDX(Width*0;0)", MVValue::kDouble, 850, 0},
    {"local back from world", u"_LOCALX(_WORLDX(Width*0+7;3);_WORLDY(Width*0+7;3))", MVValue::kDouble, 7, 0},
    {"text width without a text block", u"_TEXTWIDTH(\"abc\")", MVValue::kDouble, 0, 0},
    {"styled value", u"_STYLED_LINECOLOR(\"Normal\")", MVValue::kColor, 0, 0},
};

TEST_F(EvaluateTest, Numbers) {
  for (const NumberCase& c : kNumbers) {
    SCOPED_TRACE(c.name);
    int error = 0;
    MVValue v = Eval(c.text, &error);
    EXPECT_EQ(error, c.error);
    if (c.error != 0) continue;
    EXPECT_EQ(v.GetTag(), c.tag);
    if (c.tag == MVValue::kColor) continue;
    MVValue d = v;
    d.ChangeType(MVValue::kDouble);
    EXPECT_NEAR(d.GetDouble(), c.want, 1e-9);
  }
}

TEST_F(EvaluateTest, RandomDrawsFromTheSharedGenerator) {
  mv::SeedRuntimeRandom(1);
  EXPECT_EQ(Eval(u"_RAND()").GetInt(), 41);
  EXPECT_EQ(Eval(u"_RAND()").GetInt(), 18467);
}

struct TextCase {
  const char* name;
  std::u16string text;
  std::u16string want;
};

TEST_F(EvaluateTest, Texts) {
  fx.first->text.SetText(u"hello");
  const TextCase cases[] = {
      {"left", u"_TEXTLEFT(TheText;2)", u"he"},
      {"left negative", u"_TEXTLEFT(TheText;-1)", u""},
      {"left beyond", u"_TEXTLEFT(TheText;10)", u"hello"},
      {"right", u"_TEXTRIGHT(TheText;2)", u"lo"},
      {"chr", u"_CHR(Width*0+65)", u"A"},
      {"chr beyond latin", u"_CHR(Width*0+1025)", std::u16string(1, char16_t{1025})},
      {"join", u"TheText&\"!\"", u"hello!"},
      {"value to text", u"_VALTOTEXT(Width)", u"400"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    MVValue v = Eval(c.text);
    ASSERT_NE(v.GetTextPtr(), nullptr);
    EXPECT_EQ(*v.GetTextPtr(), c.want);
  }
}

TEST_F(EvaluateTest, Colours) {
  struct Case {
    const char* name;
    std::u16string text;
    std::uint32_t code;
    int error;
  } cases[] = {
      {"rgb", u"_RGB(Width*0+255;0;0)", 0x100000FFu, 0},
      {"rgb wraps to a byte", u"_RGB(Width*0+300;0;0)", 0x1000002Cu, 0},
      {"html", u"_HTML2RGB(\"#FF0000\"&TheText)", 0x100000FFu, 0},
      {"html padded", u"_HTML2RGB(\"#F\"&TheText)", 0x100000F0u, 0},
      {"html lower case", u"_HTML2RGB(\"#ff0000\"&TheText)", 0, 3},
      {"html name", u"_HTML2RGB(\"red\"&TheText)", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int error = 0;
    MVValue v = Eval(c.text, &error);
    EXPECT_EQ(error, c.error);
    if (c.error) continue;
    ASSERT_NE(v.GetColorPtr(), nullptr);
    EXPECT_EQ(v.GetColorPtr()->GetCode(), c.code);
  }
}

TEST_F(EvaluateTest, TrigAndLogAgainstTheCLibrary) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> any(-20, 20), positive(1e-6, 1e6);
  struct Fn {
    const char* name;
    double (*f)(double);
    bool positiveOnly;
  } fns[] = {
      {"_SIN", [](double x) { return std::sin(x); }, false},   {"_COS", [](double x) { return std::cos(x); }, false},
      {"_TAN", [](double x) { return std::tan(x); }, false},   {"_ATAN", [](double x) { return std::atan(x); }, false},
      {"_SINH", [](double x) { return std::sinh(x); }, false}, {"_COSH", [](double x) { return std::cosh(x); }, false},
      {"_TANH", [](double x) { return std::tanh(x); }, false}, {"_LN", [](double x) { return std::log(x); }, true},
      {"_LG10", [](double x) { return std::log10(x); }, true}, {"_SQRT", [](double x) { return std::sqrt(x); }, true},
  };
  for (const Fn& fn : fns) {
    for (int i = 0; i < 50; ++i) {
      const double x = fn.positiveOnly ? positive(random) : any(random);
      fx.first->variables[0]->x.SetDouble(x);
      const std::string text = std::string(fn.name) + "(Variables.X1)";
      int error = 0;
      MVValue v = Eval(std::u16string(text.begin(), text.end()), &error);
      SCOPED_TRACE(text + " at " + std::to_string(x));
      EXPECT_EQ(error, 0);
      EXPECT_EQ(v.GetDouble(), fn.f(x));
    }
  }
  fx.first->variables[0]->x.SetDouble(1000);
  int error = 0;
  Eval(u"_COSH(Variables.X1)", &error);
  EXPECT_EQ(error, 1);  // overflow reported by the library
}

// Sums, differences and products in both operand layouts (the reversed
// opcodes take their left operand last) give what the value operators give
// the same operands, to the bit, with the same tag.
TEST_F(EvaluateTest, ArithmeticMatchesTheValueOperators) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  const MVValue operands[] = {MVValue::Double(0.1), MVValue::Double(-0.0), MVValue::Double(1e308),
                              MVValue::Double(inf),  MVValue::Double(nan),  MVValue::Double(-3.75),
                              MVValue::Short(3),     MVValue::Int(-70000),  MVValue::Float(0.3f),
                              MVValue::Bool(true)};
  struct Op {
    std::int32_t opcode;
    void (MVValue::*apply)(MVValue&);
  } ops[] = {{14, &MVValue::Add}, {15, &MVValue::Subtract}, {16, &MVValue::Multiply}};
  for (const Op& op : ops) {
    for (const MVValue& a : operands) {
      for (const MVValue& b : operands) {
        MVValue want = a, right = b;
        (want.*op.apply)(right);
        for (const bool reversed : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "opcode " << op.opcode << (reversed ? " reversed" : "") << ", tags "
                                            << a.GetTag() << " and " << b.GetTag());
          CMVFormula f;
          f.Items().emplace_back(op::kOperand, reversed ? b : a);
          f.Items().emplace_back(op::kOperand, reversed ? a : b);
          f.Items().emplace_back(reversed ? op.opcode + 21 : op.opcode);
          MVValue got;
          EvaluateFormula(f, got);
          EXPECT_EQ(got.GetTag(), want.GetTag());
          EXPECT_EQ(got.GetAux(), want.GetAux());
          switch (want.GetTag()) {
            case MVValue::kDouble: EXPECT_EQ(got.GetRaw(), want.GetRaw()); break;
            case MVValue::kInt: EXPECT_EQ(got.GetInt(), want.GetInt()); break;
            case MVValue::kShort: EXPECT_EQ(got.GetShort(), want.GetShort()); break;
            default: EXPECT_EQ(got.GetByte(), want.GetByte()); break;
          }
        }
      }
    }
  }
}

TEST_F(EvaluateTest, OnDemandEvaluationOfReferencedCells) {
  ASSERT_TRUE(compiler.Compile(u"Width*2", &fx.first->height, fx.first, 2));
  ASSERT_TRUE(compiler.Compile(u"Height+1", &fx.first->angle, fx.first, 3));
  fx.first->angle.Evaluate();
  EXPECT_EQ(fx.first->angle.GetDouble(), 801);
  EXPECT_TRUE(fx.first->height.IsValid());

  // A cell that reads itself sees its stored value.
  ASSERT_TRUE(compiler.Compile(u"LocPinX+1", &fx.first->locPinX, fx.first, 8));
  fx.first->locPinX.Evaluate();
  EXPECT_EQ(fx.first->locPinX.GetDouble(), 201);

  // A failure inside the formula keeps the cell's value.
  ASSERT_TRUE(compiler.Compile(u"Width/(Width-Width)+1", &fx.first->pinY, fx.first, 5));
  fx.first->pinY.Evaluate();
  EXPECT_EQ(fx.first->pinY.GetDouble(), 100);
}

TEST_F(EvaluateTest, ChainsAndCyclesEvaluateOnDemand) {
  auto& rows = fx.first->variables;
  rows[0]->x.SetDouble(10);
  ASSERT_TRUE(compiler.Compile(u"Variables.X1+1", &rows[1]->x, fx.first, 74));
  ASSERT_TRUE(compiler.Compile(u"Variables.X2+1", &rows[2]->x, fx.first, 74));
  rows[2]->x.Evaluate();
  EXPECT_EQ(rows[2]->x.GetDouble(), 12);
  EXPECT_TRUE(rows[1]->x.IsValid());

  // A two-cell cycle reads the values the cells hold and reports nothing.
  ASSERT_TRUE(compiler.Compile(u"Variables.Y2*2", &rows[0]->y, fx.first, 75));
  ASSERT_TRUE(compiler.Compile(u"Variables.Y1+1", &rows[1]->y, fx.first, 75));
  rows[0]->y.Evaluate();
  EXPECT_EQ(GetValueError(), 0);
  EXPECT_EQ(rows[1]->y.GetDouble(), 1);  // read Y1 while it still held 0
  EXPECT_EQ(rows[0]->y.GetDouble(), 2);
}

TEST_F(EvaluateTest, PendingErrorSurvivesNestedEvaluation) {
  // The square root fails first; reading Height then evaluates Height's own
  // formula, which starts from a clean error code and succeeds.
  ASSERT_TRUE(compiler.Compile(u"Width*2", &fx.first->height, fx.first, 2));
  ASSERT_TRUE(compiler.Compile(u"Height+_SQRT(-Width)", &fx.first->angle, fx.first, 3));
  fx.first->angle.SetDouble(5);
  fx.first->angle.Evaluate();
  EXPECT_EQ(fx.first->angle.GetDouble(), 5);
  EXPECT_EQ(GetValueError(), 1);
}

TEST_F(EvaluateTest, MeasureTextInTheDocumentUnit) {
  fx.document.measurementUnit = 7;  // centimetres
  EXPECT_EQ(*Eval(u"_VALTOTEXTMES(Width*0+2540)").GetTextPtr(), u"25.40");
  EXPECT_EQ(*Eval(u"_VALTOTEXTMES(Width*0+2500)").GetTextPtr(), u"25");
  fx.document.measurementUnit = 4;  // inches
  EXPECT_EQ(*Eval(u"_VALTOTEXTMES(Width*0+254)").GetTextPtr(), u"1");
}

TEST_F(EvaluateTest, CompiledCellsJoinTheDependencyGraph) {
  const int before = fx.first->compiledNotices;
  ASSERT_TRUE(compiler.Compile(u"Width*2", &fx.first->height, fx.first, 2));
  EXPECT_EQ(fx.first->compiledNotices, before + 1);
  fx.first->height.Evaluate();
  EXPECT_EQ(fx.first->height.GetDouble(), 800);
  fx.document.graph.InvalidateDependents(&fx.first->width);
  EXPECT_FALSE(fx.first->height.IsValid());

  // Through the property core: the typed set operation compiles with the
  // installed compiler and a failure leaves the cell as it was.
  ASSERT_TRUE(fx.first->SetFormula(nullptr, &fx.first->angle, 3, u"Height+1", true, false));
  fx.first->angle.Evaluate();
  EXPECT_EQ(fx.first->angle.GetDouble(), 801);
  EXPECT_FALSE(fx.first->SetFormula(nullptr, &fx.first->angle, 3, u"Height+", true, false));
  ASSERT_TRUE(fx.first->angle.HasFormula());
  EXPECT_EQ(FormulaToText(*fx.first->angle.GetFormula()), u"Height+1");
}

// A page maps points unchanged (a connector on a page reads Parent.LocalX
// in its glue formulas); a document has no coordinates.
TEST_F(EvaluateTest, PointMappingOnPagesAndDocuments) {
  testing::TestObject page(44, 0, &fx.document);
  struct Case {
    const char16_t* text;
    CMVSIOwner* object;
    int error;
    double want;
  } cases[] = {
      {u"_WORLDX(1;2)", &page, 0, 1}, {u"_WORLDY(1;2)", &page, 0, 2},       {u"_LOCALX(1;2)", &page, 0, 1},
      {u"_LOCALY(1;2)", &page, 0, 2}, {u"_WORLDX(1;2)", &fx.document, 1, 0}, {u"_LOCALY(1;2)", &fx.document, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    CMVFormula formula;
    ASSERT_TRUE(compiler.CompileInto(c.text, formula, c.object));
    SetValueError(0);
    MVValue v;
    EvaluateFormula(formula, v);
    EXPECT_EQ(GetValueError(), c.error);
    if (c.error == 0) {
      EXPECT_EQ(v.GetDouble(), c.want);
    }
  }
}


// Appends `code` to `into`, moving its branch and jump targets along.
void AppendCode(CMVFormula& into, const CMVFormula& code) {
  const auto base = static_cast<std::int32_t>(into.Size());
  for (const MVFormulaItem& item : code.Items()) {
    MVFormulaItem copy(item);
    if (copy.opcode >= op::kBranchTrue && copy.opcode <= op::kIf) copy.operand->SetInt(copy.operand->GetInt() + base);
    into.Items().push_back(std::move(copy));
  }
}

// Depth of evaluation must not follow the length of the code: a stored
// formula may be far longer than anything typed.
TEST_F(EvaluateTest, LongFormulasEvaluateWithoutDeepRecursion) {
  CMVFormula taken, other;
  ASSERT_TRUE(compiler.CompileInto(u"_IF(Width>1;2;_SQRT(-1))", taken, fx.first));
  ASSERT_TRUE(compiler.CompileInto(u"_IF(Width<1;_SQRT(-1);Height)", other, fx.first));
  constexpr int kTerms = 300000;
  CMVFormula formula;
  AppendCode(formula, taken);
  for (int i = 0; i < kTerms; ++i) {
    formula.Items().emplace_back(op::kOperand, MVValue::Int(1));
    formula.Items().emplace_back(op::kAdd);
    if (i == kTerms / 2) {
      AppendCode(formula, other);
      formula.Items().emplace_back(op::kAdd);
    }
  }
  SetValueError(0);
  MVValue result;
  EvaluateFormula(formula, result);
  EXPECT_EQ(GetValueError(), 0) << "the branches not taken stay unevaluated";
  result.ChangeType(MVValue::kDouble);
  EXPECT_DOUBLE_EQ(result.GetDouble(), 2 + kTerms + 200);
}

// Code that never came from the compiler: a target that leads back into the
// item's own evaluation ends it with an error instead of looping.
TEST_F(EvaluateTest, TargetsLeadingBackEndWithAnError) {
  using Items = std::vector<MVFormulaItem>;
  auto value = [](MVValue v) { return MVFormulaItem(op::kOperand, v); };
  auto target = [](std::int32_t opcode, std::int32_t to) { return MVFormulaItem(opcode, MVValue::Int(to)); };
  struct Case {
    const char* name;
    Items items;
  };
  std::vector<Case> cases;
  cases.push_back({"jump to itself", {}});
  cases.back().items.push_back(target(op::kIf, 0));
  cases.push_back({"branch to itself", {}});
  cases.back().items.push_back(value(MVValue::Bool(false)));
  cases.back().items.push_back(target(op::kBranchFalse, 1));
  cases.push_back({"first value runs into the inner jump", {}});
  cases.back().items.push_back(value(MVValue::Bool(true)));
  cases.back().items.push_back(target(op::kBranchFalse, 4));
  cases.back().items.push_back(target(op::kIf, 3));
  cases.back().items.emplace_back(26);  // NOT, whose operand is the inner jump
  cases.back().items.push_back(value(MVValue::Int(1)));
  cases.back().items.push_back(target(op::kIf, 1));
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVFormula formula;
    formula.Items().assign(c.items.begin(), c.items.end());
    SetValueError(0);
    MVValue result;
    EvaluateFormula(formula, result);
    EXPECT_NE(GetValueError(), 0);
  }
}

}  // namespace
}  // namespace mv
