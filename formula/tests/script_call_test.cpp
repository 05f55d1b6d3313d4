// Formula functions that reach the script engine (_CALLTHIS and its
// variants) and the text block (_TEXTWIDTH, _TEXTHEIGHT), against the
// stand-in engine and a measuring double.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/mv_formula.h"
#include "core/mv_value.h"
#include "core/script_context.h"
#include "core/tests/script_engine_standin.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "formula_fixture.h"

namespace mv {
namespace {

class DocumentLevel : public CMVScriptLevel {
 public:
  DocumentLevel() : CMVScriptLevel(kDocument) {}
  void RegisterNames() override {}
};

class ScriptCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallFormulaEngine();
    ASSERT_TRUE(level.CreateProgram(nullptr, 16, 32));
    program().compiled = true;
    fx.first->scriptLevel = &level;
    fx.document.scriptsAllowed = true;
    auto& procedures = program().procedures;
    procedures["ANSWER"] = [](CMVSIOwner*, std::span<const MVValue>, MVValue& r) {
      r.SetInt(42);
      return ScriptCallOutcome::kValue;
    };
    procedures["TWICE"] = [this](CMVSIOwner* object, std::span<const MVValue> args, MVValue& r) {
      calledWith = object;
      MVValue v = args.empty() ? MVValue() : args[0];
      v.ChangeType(MVValue::kDouble);
      r.SetDouble(2 * v.GetDouble());
      return ScriptCallOutcome::kValue;
    };
    procedures["JOIN"] = [](CMVSIOwner*, std::span<const MVValue> args, MVValue& r) {
      std::u16string joined;
      for (MVValue v : args) {
        v.ChangeType(MVValue::kText);
        joined += *v.GetTextPtr() + u"|";
      }
      r.SetText(joined);
      return ScriptCallOutcome::kValue;
    };
    procedures["TOUCH"] = [this](CMVSIOwner*, std::span<const MVValue>, MVValue&) {
      ++touches;
      return ScriptCallOutcome::kSub;
    };
    procedures["BROKEN"] = [](CMVSIOwner*, std::span<const MVValue>, MVValue&) {
      return ScriptCallOutcome::kNoResult;
    };
  }

  testing::StandInProgram& program() { return testing::StandIn(level); }

  MVValue Eval(const std::u16string& text, int& error, CMVSIOwner* object = nullptr) {
    CMVFormula formula;
    EXPECT_TRUE(compiler.CompileInto(text, formula, object ? object : fx.first))
        << std::string(text.begin(), text.end());
    SetValueError(0);
    MVValue result;
    EvaluateFormula(formula, result);
    error = GetValueError();
    return result;
  }

  testing::ScopedStandInEngine standIn;
  DocumentLevel level;
  testing::Fixture fx;
  CMVTableCompiler compiler;
  CMVSIOwner* calledWith = nullptr;
  int touches = 0;
};

TEST_F(ScriptCallTest, CallsReturnTheProcedureValue) {
  struct Case {
    const char* name;
    std::u16string text;
    int tag;
    double number;       // numeric results
    std::u16string want;  // text results
    int error;
  };
  const Case kCases[] = {
      {"no argument", u"_CALLTHIS(\"Answer\")", MVValue::kInt, 42, u"", 0},
      {"names are case-insensitive", u"_CALLTHIS(\"answer\")", MVValue::kInt, 42, u"", 0},
      {"one argument", u"_CALLTHIS_1ARG(\"Twice\";Width)", MVValue::kDouble, 800, u"", 0},
      {"two arguments in written order", u"_CALLTHIS_2ARGS(\"Join\";\"a\";Height)", MVValue::kText, 0, u"a|200|", 0},
      {"a Sub gives no value", u"_CALLTHIS(\"Touch\")", MVValue::kEmpty, 0, u"", 1},
      {"a failed run gives no value", u"_CALLTHIS(\"Broken\")", MVValue::kEmpty, 0, u"", 1},
      {"missing procedure", u"_CALLTHIS(\"Nowhere\")", MVValue::kEmpty, 0, u"", 1},
      {"empty name", u"_CALLTHIS(\"\")", MVValue::kEmpty, 0, u"", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int error = -1;
    const MVValue v = Eval(c.text, error);
    EXPECT_EQ(error, c.error);
    ASSERT_EQ(v.GetTag(), c.tag);
    if (c.tag == MVValue::kInt) {
      EXPECT_EQ(v.GetInt(), c.number);
    } else if (c.tag == MVValue::kDouble) {
      EXPECT_EQ(v.GetDouble(), c.number);
    } else if (c.tag == MVValue::kText) {
      EXPECT_EQ(*v.GetTextPtr(), c.want);
    }
  }
  EXPECT_EQ(touches, 1) << "the Sub ran all the same";
  EXPECT_EQ(calledWith, fx.first) << "the formula's object is the procedure's first argument";
}

TEST_F(ScriptCallTest, NothingRunsWhereScriptsMayNotRun) {
  int error = 0;
  fx.document.scriptsAllowed = false;  // a document from elsewhere
  Eval(u"_CALLTHIS(\"Touch\")", error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(touches, 0);

  fx.document.scriptsAllowed = true;
  program().compiled = false;  // the program's source changed since it compiled
  Eval(u"_CALLTHIS(\"Touch\")", error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(touches, 0);
  program().compiled = true;

  Eval(u"_CALLTHIS(\"Touch\")", error, fx.second);
  EXPECT_EQ(error, 1) << "an object without a script context";
  fx.document.scriptLevel = &level;
  Eval(u"_CALLTHIS(\"Touch\")", error, &fx.document);
  EXPECT_EQ(error, 1) << "the document is not a common object";
  EXPECT_EQ(touches, 0);
}

TEST_F(ScriptCallTest, ScriptResultReachesTheCell) {
  CMVDoubleProp& cell = fx.first->variables[0]->x;
  cell.SetDouble(5);
  ASSERT_TRUE(compiler.Compile(u"_CALLTHIS_1ARG(\"Twice\";Width)", &cell, fx.first, 74));
  cell.Evaluate();
  EXPECT_EQ(cell.GetDouble(), 800);

  // The script changes its answer; the cell follows on its next evaluation.
  program().procedures["TWICE"] = [](CMVSIOwner*, std::span<const MVValue>, MVValue& r) {
    r.SetDouble(-1);
    return ScriptCallOutcome::kValue;
  };
  fx.document.graph.InvalidateDependents(&fx.first->width);
  cell.Invalidate();
  cell.Evaluate();
  EXPECT_EQ(cell.GetDouble(), -1);

  // Untrusted: the call fails and the cell keeps what it had.
  fx.document.scriptsAllowed = false;
  cell.Invalidate();
  cell.Evaluate();
  EXPECT_EQ(cell.GetDouble(), -1);
  EXPECT_EQ(GetValueError(), 1);
}

TEST_F(ScriptCallTest, ErrorCodeBelongsToTheCallingFormula) {
  // The procedure's own work (evaluating other cells) clears the error code;
  // the square root's error must still stop the result from being stored.
  program().procedures["ANSWER"] = [](CMVSIOwner*, std::span<const MVValue>, MVValue& r) {
    SetValueError(0);
    r.SetInt(42);
    return ScriptCallOutcome::kValue;
  };
  int error = 0;
  Eval(u"_CALLTHIS_1ARG(\"Answer\";_SQRT(-Width))", error);
  EXPECT_EQ(error, 1);

  // A cell the procedure changed failing on its own is not this formula's error.
  program().procedures["ANSWER"] = [](CMVSIOwner*, std::span<const MVValue>, MVValue& r) {
    SetValueError(2);
    r.SetInt(42);
    return ScriptCallOutcome::kValue;
  };
  EXPECT_EQ(Eval(u"_CALLTHIS(\"Answer\")", error).GetInt(), 42);
  EXPECT_EQ(error, 0);
}

// Measures every character as 10 units wide and every line as 20 high, with
// 5 units of margin above and below; wraps at the width.
class FixedPitchBlock : public ITextBlockMeasure {
 public:
  double GetTextWidth(std::u16string_view text) override {
    lastText = std::u16string(text);
    return 10.0 * static_cast<double>(text.size());
  }
  double GetTextHeight(std::u16string_view text, double width) override {
    lastText = std::u16string(text);
    const double perLine = std::max(1.0, std::floor(width / 10));
    return std::ceil(static_cast<double>(text.size()) / perLine) * 20 + heightBias;
  }
  std::u16string lastText;
  double heightBias = 10;
};

TEST_F(ScriptCallTest, TextFunctionsMeasureWithTheObjectsTextBlock) {
  FixedPitchBlock block;
  fx.first->textBlock = &block;
  struct Case {
    const char* name;
    std::u16string text;
    double want;
  };
  const Case kCases[] = {
      {"natural width", u"_TEXTWIDTH(\"abcd\")", 40},
      {"a number is measured as its text", u"_TEXTWIDTH(Height)", 30},
      {"height wrapped at a width", u"_TEXTHEIGHT(\"abcdefg\";30)", 3 * 20 + 10},
      {"height of one line", u"_TEXTHEIGHT(\"ab\";Width)", 30},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int error = -1;
    const MVValue v = Eval(c.text, error);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(v.GetTag(), MVValue::kDouble);
    EXPECT_EQ(v.GetDouble(), c.want);
  }
  EXPECT_EQ(block.lastText, u"ab");

  int error = -1;
  block.heightBias = -100;
  EXPECT_EQ(Eval(u"_TEXTHEIGHT(\"ab\";Width)", error).GetDouble(), 0) << "never below 0";

  // Objects without a text block, and placed objects that are neither
  // painted nor text objects, measure 0 without error.
  EXPECT_EQ(Eval(u"_TEXTWIDTH(\"abcd\")", error, fx.second).GetDouble(), 0);
  EXPECT_EQ(error, 0);
  testing::TestShape placed(54, 7, &fx.group);
  placed.textBlock = &block;
  EXPECT_EQ(Eval(u"_TEXTHEIGHT(\"abcd\";10)", error, &placed).GetDouble(), 0);
  EXPECT_EQ(error, 0);
}

}  // namespace
}  // namespace mv
