// The MVBasic engine behind script contexts, and formulas calling its
// procedures through _CALLTHIS.
#include "script/script_engine_adapter.h"

#include <gtest/gtest.h>

#include <string>

#include "core/mv_value.h"
#include "core/script_context.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "formula/tests/formula_fixture.h"
#include "script/basic_program.h"
#include "script/basic_stack.h"
#include "script/tests/basic_test_support.h"

namespace mv {
namespace {

class ApplicationLevel : public CMVScriptLevel {
 public:
  ApplicationLevel() : CMVScriptLevel(kApplication) {}
  std::u16string GetCaption() const override { return u"Application"; }
};

class DocumentLevel : public CMVScriptLevel {
 public:
  DocumentLevel() : CMVScriptLevel(kDocument) {}
  std::u16string GetCaption() const override { return u"Document - plan"; }
  void RegisterNames() override { DefineObjectVariable("thisDoc", this, "DOCUMENT", true); }
};

constexpr const char16_t* kDocumentScript =
    u"Dim counter As Long\n"
    u"Function Twice(shp, x As Double) As Double\n"
    u"  counter = counter + 1\n"
    u"  Twice = x * 2 + mvbSaturday\n"
    u"End Function\n"
    u"Function Calls(shp) As Long\n"
    u"  Calls = counter\n"
    u"End Function\n"
    u"Sub Touch(shp)\n"
    u"  counter = counter + 100\n"
    u"End Sub\n"
    u"Function Plain() As String\n"
    u"  Plain = \"plain\"\n"
    u"End Function\n"
    u"Function Echo(shp, n As Integer) As Integer\n"
    u"  Echo = n\n"
    u"End Function\n"
    u"Function Join(shp, a As String, b) As String\n"
    u"  Join = a & \"|\" & b\n"
    u"End Function\n"
    u"Function Fails(shp) As Long\n"
    u"  Fails = 1 / (counter * 0)\n"
    u"End Function\n";

class ScriptEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::PinLocale();
    CBScriptHost::Install(&host);
    InstallFormulaEngine();
    InstallScriptEngine();
    ASSERT_TRUE(app.CreateProgram(nullptr, 16, 32));
    ASSERT_TRUE(document.CreateProgram(app.GetProgram(), 16, 32));
    fx.first->scriptLevel = &document;
    fx.document.scriptsAllowed = true;
  }
  void TearDown() override {
    CBScriptHost::Install(nullptr);
    SetScriptEngine(nullptr);
  }

  MVValue Eval(const std::u16string& text, int& error) {
    CMVFormula formula;
    EXPECT_TRUE(compiler.CompileInto(text, formula, fx.first)) << std::string(text.begin(), text.end());
    SetValueError(0);
    MVValue result;
    EvaluateFormula(formula, result);
    error = GetValueError();
    return result;
  }

  test::CaptureHost host;
  ApplicationLevel app;
  DocumentLevel document;
  testing::Fixture fx;
  CMVTableCompiler compiler;
};

TEST_F(ScriptEngineTest, LevelsPublishTheirNamesInTheBasicPrograms) {
  EXPECT_FALSE(document.DefineLongConstant("mvbSunday", 1, true)) << "visible from the application";
  EXPECT_FALSE(document.DefineLongConstant("Print", 1, true)) << "an engine word";
  EXPECT_TRUE(document.DefineObjectVariable("THISDOC", nullptr, "", true)) << "known: accepted, not added";
  EXPECT_TRUE(document.DefineIntegerConstant("Limit", 9, true));
  document.GetProgram()->SetSourceText(
      u"Function Both() As Long\n Both = Limit * 10 + mvbDatabaseCompare\nEnd Function\n");
  ASSERT_TRUE(document.CompileAndRun(nullptr));
  int error = 0;
  EXPECT_EQ(Eval(u"_CALLTHIS(\"Both\")", error).GetInt(), 92);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(document.HasCode());
}

TEST_F(ScriptEngineTest, CompileErrorsReachTheCallbackWithTheirLines) {
  std::vector<std::int32_t> lines;
  std::u16string message;
  document.GetProgram()->SetSourceText(u"x = 1\ny = (\n");
  EXPECT_FALSE(document.CompileAndRun([&](const std::u16string& text, std::int32_t line, const std::u16string&) {
    message = text;
    lines.push_back(line);
  }));
  EXPECT_EQ(lines, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(message.rfind(u"Document - plan : ", 0), 0u) << "the level's caption names the module";

  // Empty source compiles to "no source" and still counts as run.
  document.GetProgram()->SetSourceText(u"");
  EXPECT_TRUE(document.CompileAndRun(nullptr));
  EXPECT_EQ(document.Run(), 1) << "running until stopped";
  document.Stop();
  EXPECT_FALSE(document.GetProgram()->IsRunning());
}

TEST_F(ScriptEngineTest, FormulasCallTheDocumentsProcedures) {
  document.GetProgram()->SetSourceText(kDocumentScript);
  ASSERT_TRUE(document.CompileAndRun(nullptr)) << host.errors;
  const std::size_t depth = CBStack::Global().Count();

  struct Case {
    const char* name;
    std::u16string text;
    int tag;
    double number;
    std::u16string want;
    int error;
  };
  const Case kCases[] = {
      {"function with the object and a double", u"_CALLTHIS_1ARG(\"Twice\";Width)", MVValue::kDouble, 807, u"", 0},
      {"module state kept between calls", u"_CALLTHIS(\"Calls\")", MVValue::kInt, 1, u"", 0},
      {"a Sub runs but gives no value", u"_CALLTHIS(\"Touch\")", MVValue::kEmpty, 0, u"", 1},
      {"the Sub's work is seen", u"_CALLTHIS(\"Calls\")", MVValue::kInt, 101, u"", 0},
      {"no parameter: called without the object", u"_CALLTHIS(\"Plain\")", MVValue::kText, 0, u"plain", 0},
      {"16-bit parameter rounds", u"_CALLTHIS_1ARG(\"Echo\";Width*0+3.7)", MVValue::kShort, 4, u"", 0},
      {"string and untyped parameters", u"_CALLTHIS_2ARGS(\"Join\";\"a\";Height)", MVValue::kText, 0, u"a|200", 0},
      {"extra arguments are dropped", u"_CALLTHIS_2ARGS(\"Calls\";1;2)", MVValue::kInt, 101, u"", 0},
      {"run-time error leaves no value", u"_CALLTHIS(\"Fails\")", MVValue::kEmpty, 0, u"", 1},
      {"built-in functions are not procedures", u"_CALLTHIS(\"Abs\")", MVValue::kEmpty, 0, u"", 1},
      {"missing procedure", u"_CALLTHIS(\"Nowhere\")", MVValue::kEmpty, 0, u"", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int error = -1;
    const MVValue v = Eval(c.text, error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(CBStack::Global().Count(), depth) << "the evaluation stack is left as it was";
    ASSERT_EQ(v.GetTag(), c.tag);
    if (c.tag == MVValue::kText) {
      EXPECT_EQ(*v.GetTextPtr(), c.want);
    } else if (c.tag == MVValue::kDouble) {
      EXPECT_EQ(v.GetDouble(), c.number);
    } else if (c.tag == MVValue::kInt) {
      EXPECT_EQ(v.GetInt(), c.number);
    } else if (c.tag == MVValue::kShort) {
      EXPECT_EQ(v.GetShort(), c.number);
    }
  }
  EXPECT_NE(host.errors.find("Module : Document - plan"), std::string::npos) << host.errors;
}

TEST_F(ScriptEngineTest, ScriptChangesTheCellAndUntrustedDocumentsRefuse) {
  document.GetProgram()->SetSourceText(kDocumentScript);
  ASSERT_TRUE(document.CompileAndRun(nullptr)) << host.errors;
  CMVDoubleProp& cell = fx.first->variables[0]->x;
  cell.SetDouble(-5);
  ASSERT_TRUE(compiler.Compile(u"_CALLTHIS_1ARG(\"Twice\";Width)", &cell, fx.first, 74));
  cell.Evaluate();
  EXPECT_EQ(cell.GetDouble(), 807);

  fx.first->width.SetDouble(100);
  cell.Invalidate();
  cell.Evaluate();
  EXPECT_EQ(cell.GetDouble(), 207);

  // A document from elsewhere: the procedure never runs, the cell keeps its value.
  fx.document.scriptsAllowed = false;
  fx.first->width.SetDouble(1000);
  cell.Invalidate();
  cell.Evaluate();
  EXPECT_EQ(cell.GetDouble(), 207);
  fx.document.scriptsAllowed = true;
  int error = 0;
  EXPECT_EQ(Eval(u"_CALLTHIS(\"Calls\")", error).GetInt(), 2) << "two runs, none while untrusted";
}

TEST_F(ScriptEngineTest, CopiedLevelCompilesAndRunsOnItsOwn) {
  document.GetProgram()->SetSourceText(kDocumentScript);
  std::u16string errors;
  ASSERT_EQ(document.Compile([&](const std::u16string& m, std::int32_t, const std::u16string&) { errors += m + u"\n"; }), kScriptCompiled)
      << Utf16ToUtf8(errors);
  DocumentLevel copy;
  copy.CopyFrom(document);
  ASSERT_NE(copy.GetProgram(), nullptr);
  EXPECT_EQ(copy.GetOuterProgram(), app.GetProgram());
  EXPECT_FALSE(copy.GetProgram()->IsCompiled());
  EXPECT_EQ(copy.GetProgram()->GetSourceText(), kDocumentScript);
  ASSERT_TRUE(copy.CompileAndRun(nullptr)) << host.errors;
  fx.first->scriptLevel = &copy;
  int error = 0;
  EXPECT_EQ(Eval(u"_CALLTHIS_1ARG(\"Twice\";1)", error).GetDouble(), 9);
  EXPECT_EQ(GetBasicProgram(copy.GetProgram())->Outer(), GetBasicProgram(app.GetProgram()));
}

}  // namespace
}  // namespace mv
