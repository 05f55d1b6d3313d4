// Programs as the host uses them: chained levels, procedures run for the
// host, published symbols, includes, host classes and the built-in table.
#include <gtest/gtest.h>

#include <fstream>

#include "script/basic_program.h"
#include "script/basic_stack.h"
#include "script/tests/basic_test_support.h"

using namespace mv;

namespace {

// A host class with a method, a read-write property, a read-only property
// and a method that fails with a database error.
struct Counter {
  std::int32_t value = 0;
};

int g_liveCounters = 0;

CClassItem& CounterClass() {
  static CClassItem* cls = [] {
    auto item = std::make_unique<CClassItem>(
        "Counter", [] { ++g_liveCounters; return static_cast<void*>(new Counter); },
        [](void* p) { --g_liveCounters; delete static_cast<Counter*>(p); });
    CBValue longParam;
    longParam.type = kTypeLong;
    CBValue optional = CBValue::Long(1);
    optional.type = kTypeLong;
    item->AddMethod("Add", kTypeLong, {longParam, optional}, [](void* self, std::span<CBValue> args, CBValue& result) {
      auto* c = static_cast<Counter*>(self);
      c->value += static_cast<std::int32_t>(args[0].AsInt64() * args[1].AsInt64());
      result.StoreLong(c->value);
    });
    CBValue byRefText;
    byRefText.type = kTypeByRefBase + kTypeStringObject;
    item->AddMethod("Shorten", kTypeNoResult, {byRefText}, [](void*, std::span<CBValue> args, CBValue&) {
      args[0].StoreText(u"ab");
    });
    item->AddMethod("Fail", kTypeNoResult, {}, [](void*, std::span<CBValue>, CBValue&) {
      throw CBException(90, u"table locked");
    });
    item->AddProperty("Value", kTypeLong,
                      [](void* self, std::span<CBValue>, CBValue& result) { result.StoreLong(static_cast<Counter*>(self)->value); },
                      [](void* self, std::span<CBValue> args, CBValue&) {
                        static_cast<Counter*>(self)->value = static_cast<std::int32_t>(args[0].AsInt64());
                      });
    item->AddProperty("Twice", kTypeLong,
                      [](void* self, std::span<CBValue>, CBValue& result) { result.StoreLong(2 * static_cast<Counter*>(self)->value); },
                      nullptr);
    return &CClassTable::Global().Register(std::move(item));
  }();
  return *cls;
}

class OtherThing {};

CClassItem& OtherClass() {
  static CClassItem* cls = &CClassTable::Global().Register(std::make_unique<CClassItem>(
      "OtherThing", [] { return static_cast<void*>(new OtherThing); }, [](void* p) { delete static_cast<OtherThing*>(p); }));
  return *cls;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CounterClass();
    OtherClass();
  }
  test::ScriptFixture fixture;
};

TEST_F(ProgramTest, HostObjectsMethodsAndProperties) {
  const std::string out = fixture.Run(
      "Dim c As Counter\n"
      "Set c = New Counter\n"
      "Print c.Add(5)\n"
      "Print c.Add(2, 10)\n"
      "c.Value = 7\n"
      "Print c.Value; c.Twice\n"
      "Dim s As String\n"
      "s = \"abcdef\"\n"
      "c.Shorten(s)\n"
      "Print s; Len(s) = 2\n");
  EXPECT_EQ(out, "5\n25\n714\nabTRUE\n");
}

TEST_F(ProgramTest, HostObjectErrors) {
  struct Case {
    const char* name;
    const char* source;
    const char* want;
  };
  const Case kCases[] = {
      {"exception becomes its error", "Dim c As Counter\nSet c = New Counter\nc.Fail()\n",
       "Runtime error 90: Database error: table locked , line 3\nModule : Test\n"},
      {"object never set", "Dim c As Counter\nPrint c.Value\n",
       "Runtime error 45: Invalid object reference , line 2\nModule : Test\n"},
      {"objects of another class are not assigned",
       "Dim c As Counter\nDim o As OtherThing\nSet o = New OtherThing\nSet c = New Counter\nSet c = o\nPrint \"no\"\n",
       "Runtime error 13: Type mismatch , line 5\nModule : Test\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ScriptFixture f;
    EXPECT_EQ(f.Run(c.source), c.want);
  }
  EXPECT_EQ(g_liveCounters, 0) << "every instance is destroyed with its last reference";
}

TEST_F(ProgramTest, HostObjectCompileErrors) {
  EXPECT_EQ(fixture.Run("Dim c As Counter\nc.Twice = 3\n"), "Test : Compile error 39: Property 'Twice' is read-only , line 2\n");
  test::ScriptFixture f2;
  EXPECT_EQ(f2.Run("Dim c As Counter\nc.Nope()\n"), "Test : Compile error 37: Undefined method or property 'Nope' , line 2\n");
  test::ScriptFixture f3;
  EXPECT_EQ(f3.Run("Set c = New NoSuchClass\n"), "Test : Compile error 42: Invalid object type 'NoSuchClass' , line 1\n");
}

TEST_F(ProgramTest, MemberCallWithoutParenthesesIsAStatement) {
  // The method runs (its error proves the call) and a Function's result or
  // a property read is discarded; a bare name stays a reference, not a call.
  EXPECT_EQ(fixture.Run("Dim c As Counter\nSet c = New Counter\nc.Value = 4\nc.Twice\nCall c.Twice\nPrint c.Value\nc.Fail\n"),
            "4\nRuntime error 90: Database error: table locked , line 7\nModule : Test\n");
  test::ScriptFixture f2;
  EXPECT_EQ(f2.Run("Sub S()\nEnd Sub\nS\n"), "Test : Compile error 5: Illegal method or procedure 'S' call , line 3\n");
}

TEST_F(ProgramTest, CallsReachOnlyProceduresKnownAtTheCall) {
  struct Case {
    const char* name;
    const char* source;
    const char* want;
  };
  const Case kCases[] = {
      {"a function defined later is unknown at the call",
       "Print Twice(21); Twice(1)\nFunction Twice(n As Long) As Long\n  Twice = n * 2\nEnd Function\n",
       "Test : Compile error 35: Sub or Function not defined , line 1\n"},
      {"a sub defined later is unknown, with and without Call",
       "Call Greet(\"Ann\")\nGreet(\"Bo\")\nSub Greet(who As String)\n  Print who\nEnd Sub\n",
       "Test : Compile error 35: Sub or Function not defined , line 1\n"
       "Test : Compile error 35: Sub or Function not defined , line 2\n"},
      {"a function defined later, without parentheses, is an undefined symbol",
       "Print Later\nFunction Later()\n  Later = 1\nEnd Function\n",
       "Test : Compile error 25: Undefined symbol 'Later' , line 1\n"},
      {"a call inside a procedure to one defined after it",
       "Function IsEven(n As Long) As Boolean\n  IsEven = Not IsOdd(n)\nEnd Function\n"
       "Function IsOdd(n As Long) As Boolean\n  IsOdd = n Mod 2 = 1\nEnd Function\nPrint IsEven(2)\n",
       "Test : Compile error 35: Sub or Function not defined , line 2\n"},
      {"declared first, then defined", "Declare Function Half(n As Double) As Double\nPrint Half(3)\nFunction Half(n As Double) As Double\n"
       "  Half = n / 2\nEnd Function\n", "1.5\n"},
      {"a declared sub takes its defaults and by-reference arguments",
       "Declare Sub Greet(who As String, times As Integer = 2)\nDeclare Sub Bump(ByRef n As Long)\nDim x As Long\nx = 4\n"
       "Call Greet(\"Ann\")\nGreet(\"Bo\", 1)\nBump(x)\nPrint x\nSub Greet(who As String, times As Integer = 2)\n  Dim i\n"
       "  For i = 1 To times\n    Print who\n  Next\nEnd Sub\nSub Bump(ByRef n As Long)\n  n = n + 1\nEnd Sub\n",
       "Ann\nAnn\nBo\n5\n"},
      {"procedures calling each other through a declaration",
       "Declare Function IsOdd(n As Long) As Boolean\nFunction IsEven(n As Long) As Boolean\n  If n = 0 Then\n"
       "    IsEven = True\n  Else\n    IsEven = IsOdd(n - 1)\n  End If\nEnd Function\nFunction IsOdd(n As Long) As Boolean\n"
       "  If n = 0 Then\n    IsOdd = False\n  Else\n    IsOdd = IsEven(n - 1)\n  End If\nEnd Function\nPrint IsEven(7); IsEven(10)\n",
       "FALSETRUE\n"},
      {"too many arguments to a declared procedure, at the call's line",
       "Declare Function Twice(n)\nPrint 1\nPrint Twice(1, 2)\nFunction Twice(n)\n  Twice = n * 2\nEnd Function\n",
       "Test : Compile error 4: Too many parameters in method or procedure 'Twice' call , line 3\n"},
      {"an undefined name is an error at its line", "Print 1\nPrint Nowhere(1)\nSub Somewhere()\nEnd Sub\n",
       "Test : Compile error 35: Sub or Function not defined , line 2\n"},
      {"an undefined call statement is an error at its line", "Print 1\n\nCall Nowhere(1)\n",
       "Test : Compile error 35: Sub or Function not defined , line 3\n"},
      {"an undefined name with empty parentheses is no syntax error", "Print 1\nCall Nowhere()\nx = Nowhere()\n",
       "Test : Compile error 35: Sub or Function not defined , line 2\nTest : Compile error 35: Sub or Function not defined , line 3\n"},
      {"a second definition of a declared sub is a duplicate",
       "Declare Sub Twice(n)\nCall Twice(1)\nSub Twice(n)\nEnd Sub\nSub Twice(n)\nEnd Sub\n",
       "Test : Compile error 44: Can't define Sub 'Twice' , line 5\n"},
      {"a header error is reported by the definition", "Call F(1)\nSub F(n As Nothing)\nEnd Sub\n",
       "Test : Compile error 35: Sub or Function not defined , line 1\nTest : Compile error 1: Syntax error , line 2\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ScriptFixture f;
    EXPECT_EQ(f.Run(c.source), c.want);
  }
}

TEST_F(ProgramTest, RunProcedureForTheHost) {
  ASSERT_EQ(fixture.Run("Function Sum(a As Long, b As Long) As Long\n  Sum = a + b\nEnd Function\n"
                        "Sub Show(t)\n  Print \"[\"; t; \"]\"\nEnd Sub\n"),
            "");
  CBStack& stack = CBStack::Global();
  const std::size_t before = stack.Count();
  stack.Push().StoreLong(40);
  stack.Push().StoreLong(2);
  fixture.program->RunProcedure(fixture.program->FindSymbol("sum"));
  ASSERT_EQ(stack.Count(), before + 1) << "a Function leaves exactly its result";
  EXPECT_EQ(stack.Pop().AsInt64(), 42);
  stack.Pop().Clear();
  stack.Push().StoreText(u"x");
  fixture.program->RunProcedure(fixture.program->FindSymbol("SHOW"));
  EXPECT_EQ(stack.Count(), before);
  EXPECT_EQ(fixture.owner.output, "[x]\n");
}

TEST_F(ProgramTest, PublishedSymbols) {
  EXPECT_EQ(fixture.program->AddSymbol("Print", CBValue::Long(1), true), nullptr) << "engine words are refused";
  EXPECT_NE(fixture.program->AddSymbol("Limit", CBValue::Long(9), true), nullptr);
  EXPECT_EQ(fixture.program->AddSymbol("LIMIT", CBValue::Long(1), true), nullptr) << "names are case-insensitive";
  fixture.program->MainModule().SetText("Print Limit * 2\n");
  ASSERT_EQ(fixture.program->Compile(nullptr), 0);
  fixture.program->RunMain();
  EXPECT_EQ(fixture.owner.output, "18\n");
}

class Level : public test::CaptureOwner {
 public:
  explicit Level(CBProgram* outer, std::u16string name) : m_outer(outer), m_name(std::move(name)) {}
  CBProgram* OuterProgram() const override { return m_outer; }
  std::u16string DisplayName() const override { return m_name; }

 private:
  CBProgram* m_outer;
  std::u16string m_name;
};

TEST_F(ProgramTest, LevelsSeeTheirOuterPrograms) {
  Level appLevel(nullptr, u"App");
  CBProgram app(&appLevel, 61, 61);
  Level docLevel(&app, u"Doc");
  CBProgram doc(&docLevel, 31, 31);
  app.MainModule().SetText("Dim shared_\nshared_ = 5\nFunction Twice(x)\n  Twice = x * 2\nEnd Function\n");
  doc.MainModule().SetText("Print Twice(shared_)\n");
  std::string errors;
  ASSERT_EQ(doc.Compile([&](const std::u16string& m, const CBErrItem*) { errors += Utf16ToUtf8(m); }), 0) << errors;
  EXPECT_TRUE(app.IsCompiled()) << "compiling an inner level compiles the outer one first";
  EXPECT_EQ(doc.RunMain(), 0);
  EXPECT_EQ(docLevel.output, "10\n");
  EXPECT_TRUE(app.IsActive()) << "the outer main code ran first";

  // A document constant named like an application variable is a duplicate.
  doc.MainModule().SetText("Const shared_ = 1\n");
  ASSERT_EQ(doc.Compile([&](const std::u16string& m, const CBErrItem*) { errors = Utf16ToUtf8(m); }), 1);
  EXPECT_EQ(errors, "Doc : Compile error 10: Duplicate definition 'shared_' , line 1");

  // An outer program that fails makes the inner compile fail with -1.
  app.MainModule().SetText("Print (\n");
  app.SetCompiled(false);
  EXPECT_EQ(doc.Compile(nullptr), -1);
}

TEST_F(ProgramTest, RunningProgramIsNotRecompiledUnderItsFeet) {
  class Recompiler : public test::CaptureHost {
   public:
    void PumpMessages() override {
      if (program && compileResult < 0) {
        compileResult = program->Compile(nullptr);
        cleared = program->Clear();
        CBProgram::StopAllActivePrograms();
      }
    }
    CBProgram* program = nullptr;
    int compileResult = -1;
    bool cleared = true;
  } host;
  CBScriptHost::Install(&host);
  host.program = fixture.program.get();
  fixture.program->MainModule().SetText("Do\nLoop\n");
  ASSERT_EQ(fixture.program->Compile(nullptr), 0);
  fixture.program->RunMain();
  EXPECT_EQ(host.compileResult, 4);
  EXPECT_FALSE(host.cleared);
  EXPECT_TRUE(fixture.program->IsCompiled());
  CBScriptHost::Install(&fixture.host);
}

TEST_F(ProgramTest, Includes) {
  const std::string inc = (fixture.tempDir / "lib.bas").string();
  const std::string self = (fixture.tempDir / "self.bas").string();
  {
    std::ofstream(inc) << "Sub FromLib()\n  Print \"lib\"\nEnd Sub\nx = 1 +\n";
    std::ofstream(self) << "#INCLUDE \"" << self << "\"\n";
  }
  std::string errors;
  auto collect = [&](const std::u16string& m, const CBErrItem*) { errors += Utf16ToUtf8(m) + "\n"; };
  fixture.program->MainModule().SetText("#INCLUDE \"" + inc + "\"\nPrint 1\n");
  EXPECT_EQ(fixture.program->Compile(collect), 1);
  EXPECT_EQ(errors, "Test: " + inc + " : Compile error 1: Syntax error , line 4\n")
      << "errors of an include name its file and count its own lines";

  errors.clear();
  std::ofstream(inc, std::ios::trunc) << "Sub FromLib()\n  Print \"lib\"\nEnd Sub\n";
  fixture.program->MainModule().SetText("#INCLUDE \"" + inc + "\"\n#INCLUDE \"/no/such/file.bas\"\nFromLib()\nPrint y\n");
  EXPECT_EQ(fixture.program->Compile(collect), 1);
  EXPECT_EQ(errors,
            "Test : Compile error 41: Can't open include '/no/such/file.bas' or recycling include , line 2\n"
            "Test : Compile error 25: Undefined symbol 'y' , line 4\n");

  errors.clear();
  fixture.program->MainModule().SetText("#INCLUDE \"" + self + "\"\n");
  EXPECT_EQ(fixture.program->Compile(collect), 1);
  EXPECT_NE(errors.find("Compile error 41"), std::string::npos) << "an include on its own chain is refused";

  errors.clear();
  fixture.program->MainModule().SetText("#INCLUDE \"" + inc + "\"\nFromLib()\n");
  ASSERT_EQ(fixture.program->Compile(collect), 0) << errors;
  fixture.program->RunMain();
  EXPECT_EQ(fixture.owner.output, "lib\n");
}

TEST_F(ProgramTest, DeepNestingIsRefusedNotCrashed) {
  const std::string parens = "x = " + std::string(5000, '(') + "1" + std::string(5000, ')') + "\n";
  EXPECT_EQ(fixture.Run(parens), "Test : Compile error 1: parser stack overflow , line 1\n");
  std::string ifs;
  for (int i = 0; i < 5000; ++i) ifs += "If 1 Then\n";
  test::ScriptFixture f2;
  const std::string out = f2.Run(ifs);
  EXPECT_EQ(out.rfind("Test : Compile error 1: parser stack overflow , line ", 0), 0u) << out.substr(0, 200);
  EXPECT_NE(f2.compileResult, 0);
}

TEST_F(ProgramTest, ObjectsCreatedByDimAsNewAndReleasedBySetNothing) {
  const int before = g_liveCounters;
  EXPECT_EQ(fixture.Run("Dim c As New Counter\nPrint c.Add(3)\nSet c = Nothing\nPrint c.Value\n"),
            "3\nRuntime error 45: Invalid object reference , line 4\nModule : Test\n");
  EXPECT_EQ(g_liveCounters, before);
}

TEST_F(ProgramTest, BuiltinTable) {
  int count = 0;
  fixture.program->Functions()->ForEach([&](CFunctionItem& f) {
    if (f.Kind() == kFuncBuiltin) ++count;
  });
  EXPECT_EQ(count, 103);
  CFunctionItem* mid = fixture.program->FindSymbol("mid");
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(mid->ParamCount(), 3);
  EXPECT_EQ(mid->params[2].AsInt64(), -1);
  EXPECT_TRUE(mid->params[2].IsAssigned());
  EXPECT_EQ(fixture.program->FindSymbol("RND")->params[0].AsDouble(), 1.0);
  EXPECT_EQ(fixture.Run("x = Len(FreeLibrary(\"a\"))\n"),
            "Test : Compile error 5: Illegal method or procedure 'LEN' call , line 1\n");
  test::ScriptFixture again;
  EXPECT_EQ(again.Run("Function Mid(a)\nEnd Function\n"), "Test : Compile error 43: Can't define Function 'Mid' , line 1\n");
}

}  // namespace
