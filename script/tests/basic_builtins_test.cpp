// Built-in functions, numeric formats, Like, external procedures and the
// host's dialogs, driven through small scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/runtime_random.h"
#include "script/basic_format.h"
#include "script/basic_like.h"
#include "script/tests/basic_test_support.h"

namespace {

using mv::test::ScriptFixture;

// The printed value of one expression, or "error N" when it raised one.
std::string Eval(const std::string& expr) {
  ScriptFixture fixture;
  const std::string out = fixture.Run("On Error GoTo failed\nx = " + expr + "\nPrint x\nEnd\nfailed:\nPrint \"error \"; Err\n");
  return out.empty() ? out : out.substr(0, out.size() - 1);
}

struct ExprCase {
  const char* expr;
  const char* want;
};

[[maybe_unused]] void CheckTable(std::initializer_list<ExprCase> cases) {
  for (const ExprCase& c : cases) {
    SCOPED_TRACE(c.expr);
    EXPECT_EQ(Eval(c.expr), c.want);
  }
}

TEST(StringBuiltins, Table) {
  CheckTable({
      {"Chr(65) & Chr$(97)", "Aa"},
      {"Len(Chr(0))", "1"},
      {"Asc(Chr(65535))", "-1"},
      {"Chr(65536)", "error 5"},
      {"Chr(-1)", "error 5"},
      {"Asc(\"\")", "0"},
      {"Asc(\"Az\")", "65"},
      {"Hex(255) & \"/\" & Hex$(-1)", "FF/FFFFFFFF"},
      {"Oct(8)", "10"},
      {"Bin(5) & \"/\" & Bin$(0)", "101/0"},
      {"\"[\" & Str(5) & \"]\"", "[ 5]"},
      {"Str$(-5)", "-5"},
      {"\"[\" & Str(1.5) & \"]\"", "[ 1.5]"},
      {"CStr(12) & \"x\"", "12x"},
      {"LCase(\"AbC\") & UCase$(\"dEf\")", "abcDEF"},
      {"\"[\" & Space(3) & \"]\"", "[   ]"},
      {"String(3, \"xy\")", "xxx"},
      {"String$(3, 65)", "AAA"},
      {"Len(CSng(3.5))", "4"},
      {"Len(CInt(2))", "2"},
      {"Len(CDbl(2))", "8"},
      {"Len(\"abc\")", "3"},
      {"InStr(\"abcabc\", \"c\")", "3"},
      {"InStr(4, \"abcabc\", \"c\")", "6"},
      {"InStr(1, \"ABC\", \"b\", 1)", "2"},
      {"InStr(1, \"ABC\", \"b\", 0)", "0"},
      {"InStr(\"\", \"x\")", "0"},
      {"InStr(2, \"abc\", \"\")", "2"},
      {"InStr(9, \"abc\", \"a\")", "error 5"},
      {"Mid(\"hello\", 2)", "ello"},
      {"Mid$(\"hello\", 0, 2)", "he"},
      {"\"[\" & Mid(\"hello\", 9, 2) & \"]\"", "[]"},
      {"\"[\" & Mid(\"hello\", 2, 0) & \"]\"", "[]"},
      {"\"[\" & Left(\"abc\", -1) & \"]\"", "[]"},
      {"Left$(\"abc\", 2)", "ab"},
      {"Right(\"abc\", 5)", "abc"},
      {"\"[\" & Right(\"abc\", 0) & \"]\"", "[]"},
      {"\"[\" & Trim(\" a b \" & Chr(9) & Chr(10)) & \"]\"", "[a b]"},
      {"\"[\" & LTrim(\"  a \") & \"|\" & RTrim$(\" a  \") & \"]\"", "[a | a]"},
      {"Len(Trim(Chr(13) & \"a\"))", "2"},
      {"StrComp(\"a\", \"B\")", "1"},
      {"StrComp(\"a\", \"B\", 1)", "-1"},
      {"StrComp(\"a\", \"a\")", "0"},
      {"Len(Spc(0)) & Len(Tab(2)) & Asc(Tab(1)) & \"[\" & Spc(2) & \"]\"", "129[  ]"},
  });
}

TEST(NumberBuiltins, Table) {
  CheckTable({
      {"Val(\" 1 2 \")", "12"},
      {"VarType(Val(\"12\")) & VarType(Val(\"3.5\"))", "35"},
      {"Val(\"3.5\")", "3.5"},
      {"Val(\"&hff\")", "-1"},
      {"Val(\"&HFFFF\")", "-1"},
      {"Val(\"&H100\")", "256"},
      {"Val(\"&O17\")", "15"},
      {"Val(\"\")", "0"},
      {"Fix(-2.5)", "-2"},
      {"Int(-2.5)", "-3"},
      {"Int(\"2.7\") & \"|\" & VarType(Int(\"2.7\"))", "2|8"},
      {"Int(\"x\")", "error 13"},
      {"Round(2.5, 0)", "3"},
      {"Round(-2.5, 0)", "-3"},
      {"Round(1.25, 1)", "1.3"},
      {"Round(\"1.25\", 1) & \"|\" & VarType(Round(\"1.25\", 1))", "1.3|8"},
      {"Round(\"a\", 1)", "error 13"},
      {"Round(7, 3)", "7"},
      {"Abs(-3)", "3"},
      {"Abs(\"-2.5\")", "2.5"},
      {"Abs(\"x\")", "error 13"},
      {"Sgn(-4) & Sgn(0) & Sgn(9)", "-101"},
      {"Sqr(16)", "4"},
      {"Sqrt(-1)", "error 5"},
      {"Log(0)", "error 5"},
      {"Round(Log(Exp(2)), 6)", "2"},
      {"Exp(1000)", "error 5"},
      {"Round(Atn(1) * 4, 5)", "3.14159"},
      {"Cos(0) + Sin(0) + Tan(0)", "1"},
      {"CInt(2.4)", "2"},
      {"CLng(\"12\") + 1", "13"},
      {"CBool(5)", "TRUE"},
      {"CByte(300)", "error 6"},
      {"CDbl(\"1.5\") * 2", "3"},
      {"CSng(1.5)", "1.5"},
      {"VarType(CVar(1)) & VarType(CVar(\"a\"))", "38"},
      {"VarType(CDate(\"1/5/2024\"))", "7"},
      {"CVDate(\"1/5/2024\")", "1/5/2024"},
      {"VarType(Null)", "1"},
      {"VarType(CByte(1)) & VarType(True) & VarType(CSng(1.5)) & VarType(\"s\")", "171148"},
      {"IsNull(Null)", "TRUE"},
      {"IsNumeric(\"12\") & IsNumeric(\" 1.5 \") & IsNumeric(\"1x\") & IsNumeric(\"  \") & IsNumeric(\"x1\")",
       "TRUETRUETRUEFALSEFALSE"},
      {"IsNumeric(Empty) & IsNumeric(Null) & IsNumeric(True) & IsNumeric(Now)", "TRUETRUETRUEFALSE"},
      {"IsDate(\"1/5/2024\") & IsDate(\"soon\")", "TRUEFALSE"},
      {"Format(0.5, \"0.00\")", "0,50"},
      {"Format(7, \"\")", "7"},
      {"Format$(\"abc\", \">\")", "ABC"},
      {"Format(CDate(\"1/5/2024\"), \"yyyy-mm-dd\")", "2024-01-05"},
      {"Format(1, \"0\", 9)", "error 5"},
      {"Format(1, \"0\", 1, 4)", "error 5"},
      {"FormatNumber(1234.5, 2)", "1,234.50"},
      {"FormatNumber(-1234.25, 0, 0, -1, 0)", "(1234)"},
      {"FormatNumber(1, 2, 5)", "error 5"},
      {"FormatDateTime(CDate(\"1/5/2024\"), 2)", "1/5/2024"},
      {"FormatDateTime(CDate(\"1/5/2024\"), 7)", "error 5"},
      {"Error$(53)", "File not found"},
      {"Timer > 0", "TRUE"},
      {"Now > CDate(\"1/1/2020\")", "TRUE"},
      {"Len(Date$) & Len(Time$)", "108"},
      {"Date = Int(Now)", "TRUE"},
  });
}

// The digit-pattern formats; the output always uses ',' for the decimals.
// Randomize seeds the run-time library's generator that formulas share.
TEST(NumberBuiltins, RandomizeSeedsTheSharedGenerator) {
  ScriptFixture first, second, seeding;
  EXPECT_EQ(first.Run("Randomize 1\nPrint Rnd(1)\n"), second.Run("Randomize 1\nPrint Rnd(1)\n"));
  (void)seeding.Run("Randomize 1\n");
  EXPECT_EQ(mv::RuntimeRandom(), 41);  // the first number of the sequence from seed 1
}

TEST(NumberFormat, PatternTable) {
  struct Row {
    const char16_t* format;
    double value;
    const char16_t* want;
  };
  const Row rows[] = {
      {u"0.00", 12.5, u"12,50"},
      {u"0.00", 12, u"12,00"},
      {u"0.00", -0.001, u"0,00"},
      {u"0.00", -1.5, u"-1,50"},
      {u"#.##", 0.5, u",5"},
      {u"#.##", 3, u"3,"},
      {u"000", 7, u"007"},
      {u"000", 7.6, u"008"},
      {u"000", -7.5, u"-008"},
      {u"0.00", 9.999, u"10,00"},
      {u"Total: 0.0 EUR", 3.25, u"Total: 3,3 EUR"},
      {u"\\#0", 5, u"5"},
      {u"0 \\#", 5, u"5 #"},
      {u"abc", 5, u"abc"},
      {u"0,00", 5, u"5,"},
      {u"0.0#", 12.1, u"12,1"},
      {u"0.0#", 12.125, u"12,13"},
      {u"#", 0, u""},
      {u"0.0", 1e20, u"100000000000000000000,0"},
      {u"0.0", 123456789012345678.0, u"123456789012345000,0"},
  };
  for (const Row& r : rows) {
    const std::u16string format = r.format;
    SCOPED_TRACE(mv::Utf16ToUtf8(format) + " " + std::to_string(r.value));
    EXPECT_EQ(mv::Utf16ToUtf8(FormatNumber(r.value, &format)), mv::Utf16ToUtf8(r.want));
  }
  const std::u16string scientific = u"sCIentific";
  EXPECT_EQ(FormatNumber(1234.5, &scientific), u"1.234500e+03");
  EXPECT_EQ(FormatNumber(2.5, nullptr), u"2.500000");
}

TEST(NumberFormat, RoundToPlaces) {
  EXPECT_DOUBLE_EQ(RoundToPlaces(2.5, 0), 3);
  EXPECT_DOUBLE_EQ(RoundToPlaces(-2.5, 0), -3);
  EXPECT_DOUBLE_EQ(RoundToPlaces(-2.4, 0), -2);
  EXPECT_DOUBLE_EQ(RoundToPlaces(0.125, 2), 0.13);
  EXPECT_DOUBLE_EQ(RoundToPlaces(1.23456, 15), 1.23456) << "places above 14 leave the value";
  EXPECT_DOUBLE_EQ(RoundToPlaces(1.5, -1), 1.5);
}

TEST(LikeOperator, PatternTable) {
  struct Row {
    const char16_t* text;
    const char16_t* pattern;
    bool match;
  };
  const Row rows[] = {
      {u"abc", u"a?c", true},     {u"ac", u"a?c", false},       {u"a", u"a?", false},
      {u"a1", u"a#", true},       {u"ab", u"a#", false},        {u"Hello", u"H*o", true},
      {u"Hello", u"h*", false},   {u"b", u"[a-c]", true},       {u"b", u"[c-a]", true},
      {u"b", u"[!a-c]", false},   {u"d", u"[!a-c]", true},      {u"[", u"[", true},
      {u"a", u"[a", false},       {u"x", u"x[]", true},         {u"", u"*", true},
      {u"", u"", true},           {u"a", u"", false},           {u"abc", u"a*c", true},
      {u"abcbc", u"a*bc", true},  {u"abcbd", u"a*bc", false},   {u"aXbYc", u"a*b*c", true},
      {u"a-", u"a[-x]", true},    {u"~", u"[!0-z]", true},      {u"Z", u"[a-z]", false},
      {u"file.txt", u"*.txt", true}, {u"abc", u"*", true},      {u"12", u"##", true},
      {u"x*", u"x[*]", true},     {u"xy", u"x[*]", false},      {u"ab", u"a*?", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(mv::Utf16ToUtf8(r.text) + " Like " + mv::Utf16ToUtf8(r.pattern));
    EXPECT_EQ(MatchLike(r.text, r.pattern), r.match);
  }
  EXPECT_EQ(Eval("(\"Hello\" Like \"H*o\") & (\"b\" Like \"[!a-c]\")"), "TRUEFALSE");
}

// Declared procedures of a small library built beside the tests.
TEST(ExternalProcedures, CallsIntoATestLibrary) {
  const std::string lib = MV_SCRIPT_TESTLIB_PATH;
  ScriptFixture fixture;
  const std::string out = fixture.Run(
      "Declare Function AddInts Lib \"" + lib + "\" (ByVal a As Long, ByVal b As Long) As Long\n"
      "Declare Function Scale Lib \"" + lib + "\" Alias \"ScaleBy\" (ByVal x As Double, ByVal k As Integer) As Double\n"
      "Declare Function HalfOf Lib \"" + lib + "\" (ByVal x As Single) As Single\n"
      "Declare Function TextLength Lib \"" + lib + "\" (ByVal s As String) As Long\n"
      "Declare Function Greeting Lib \"" + lib + "\" () As String\n"
      "Declare Sub Triple Lib \"" + lib + "\" (ByRef n As Long)\n"
      "Declare Sub AddHalf Lib \"" + lib + "\" (ByRef d As Double)\n"
      "Declare Sub CutAfterTwo Lib \"" + lib + "\" (ByRef s As String)\n"
      "Declare Function NegativeOne Lib \"" + lib + "\" () As Byte\n"
      "Print AddInts(40, -2)\n"
      "Print Scale(1.25, 4)\n"
      "Print HalfOf(5)\n"
      "Print TextLength(\"héllo\")\n"
      "Print Greeting() & \"!\"\n"
      "Dim n As Long, d As Double, s As String\n"
      "n = -7\n"
      "Triple(n)\n"
      "d = 1\n"
      "AddHalf(d)\n"
      "s = \"abcdef\"\n"
      "CutAfterTwo(s)\n"
      "Print n; \" \"; d; \" \"; s; \" \"; Len(s)\n"
      "Print NegativeOne()\n");
  EXPECT_EQ(out, "38\n5\n2.5\n5\nhello!\n-21 1.5 ab 2\n255\n");
}

TEST(ExternalProcedures, Failures) {
  const std::string lib = MV_SCRIPT_TESTLIB_PATH;
  struct Row {
    const char* name;
    std::string source;
    std::string want;
  };
  const Row rows[] = {
      {"missing library",
       "Declare Function F Lib \"no_such_library_here\" () As Long\nOn Error Resume Next\nx = F()\nPrint Err; \" \"; Error$\n",
       "48 Error in loading external library 'no_such_library_here'\n"},
      {"missing entry",
       "Declare Function F Lib \"" + lib + "\" Alias \"NoSuchEntry\" () As Long\nOn Error Resume Next\nx = F()\nPrint Err\n",
       "50\n"},
      {"entry names keep their case",
       "Declare Function addints Lib \"" + lib + "\" (ByVal a As Long, ByVal b As Long) As Long\nOn Error Resume Next\nx = addints(1, 2)\nPrint Err\n",
       "50\n"},
      {"load and free",
       "Print LoadLibrary(\"" + lib + "\"); LoadLibrary(\"" + lib + "\"); LoadLibrary(\"no_such_library_here\")\n"
       "FreeLibrary(\"" + lib + "\")\nFreeLibrary(\"" + lib + "\")\nFreeLibrary(\"never loaded\")\nPrint \"ok\"\n",
       "TRUETRUEFALSE\nok\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ScriptFixture fixture;
    EXPECT_EQ(fixture.Run(r.source), r.want);
  }
}

// Answers the dialogs from a script of its own and records what was asked.
class ScriptedHost : public mv::test::CaptureHost {
 public:
  int MessageBox(const std::u16string& prompt, const std::u16string& title, int style) override {
    asked += "msgbox " + mv::Utf16ToUtf8(prompt) + "|" + mv::Utf16ToUtf8(title) + "|" + std::to_string(style) + "\n";
    return style == 4 ? 7 : 1;
  }
  std::optional<std::u16string> InputBox(const CBInputBoxRequest& r) override {
    asked += "inputbox " + mv::Utf16ToUtf8(r.prompt) + "|" + mv::Utf16ToUtf8(r.title) + "|" +
             mv::Utf16ToUtf8(r.defaultText) + "|" + (r.hasPosition ? std::to_string(r.x) + "," + std::to_string(r.y) : "-") + "\n";
    if (!answerInput) return std::nullopt;
    return r.defaultText + u"!";
  }
  std::vector<std::u16string> FileDialog(const CBFileDialogRequest& r) override {
    asked += std::string(r.save ? "save" : "open");
    for (const auto& [pattern, description] : r.filters) asked += " " + mv::Utf16ToUtf8(pattern) + "=" + mv::Utf16ToUtf8(description);
    asked += " [" + mv::Utf16ToUtf8(r.initialName) + "] " + (r.multiple ? "multi" : "single") + "\n";
    return files;
  }
  bool RunProgram(const std::vector<std::string>& argv, int style) override {
    asked += "run";
    for (const std::string& a : argv) asked += " <" + a + ">";
    asked += " " + std::to_string(style) + "\n";
    return true;
  }
  bool ExternalFilesEnabled() const override { return externalFiles; }

  std::string asked;
  bool answerInput = true;
  bool externalFiles = true;
  std::vector<std::u16string> files;
};

struct DialogFixture : ScriptFixture {
  DialogFixture() { CBScriptHost::Install(&scripted); }
  ~DialogFixture() { CBScriptHost::Install(&host); }
  std::string RunScripted(const std::string& source) {
    const std::string out = Run(source);
    return out + scripted.errors;
  }
  ScriptedHost scripted;
};

TEST(DialogBuiltins, MessageAndInputBoxes) {
  DialogFixture f;
  const std::string out = f.RunScripted(
      "Print MsgBox(\"Hi\", 4); MsgBox(\"Hi\", 0, \"T\")\n"
      "Print InputBox(\"Name?\", , \"Bob\")\n"
      "Print InputBox$(\"Where?\", \"Title\", \"here\", 10, 20)\n"
      "On Error Resume Next\n"
      "Print MsgBox(\"x\", 0, \"t\", \"help.chm\")\n"
      "Print Err\n");
  EXPECT_EQ(out, "71\nBob!\nhere!\n5\n");
  EXPECT_EQ(f.scripted.asked,
            "msgbox Hi|Mavelin|4\nmsgbox Hi|T|0\ninputbox Name?|Mavelin|Bob|-\ninputbox Where?|Title|here|10,20\n");
}

TEST(DialogBuiltins, InputBoxWithoutAnAnswerGivesThePrompt) {
  DialogFixture f;
  f.scripted.answerInput = false;
  EXPECT_EQ(f.RunScripted("Print InputBox(\"Name?\")\n"), "Name?\n");
}

TEST(DialogBuiltins, FileDialogs) {
  DialogFixture f;
  f.scripted.files = {u"/tmp/a.txt", u"/tmp/b c.txt"};
  const std::string out = f.RunScripted(
      "s = GetOpenFileName(\"*.txt|*.*\", \"Text|All\", \"a.txt\", True)\n"
      "p = InStr(s, Chr(0))\n"
      "Print Left(s, p - 1); \"+\"; Mid(s, p + 1)\n"
      "Print GetOpenFileName(\"*.txt\", \"Text\", \"\")\n");
  EXPECT_EQ(out, "/tmp/a.txt+/tmp/b c.txt\n/tmp/a.txt\n");
  EXPECT_EQ(f.scripted.asked, "open *.txt=Text *.*=All [a.txt] multi\nopen *.txt=Text [] single\n");

  DialogFixture save;
  save.scripted.files = {u"/tmp/out.*"};
  EXPECT_EQ(save.RunScripted("Print GetSaveFileName(\"*.txt\", \"Text\", \"out\", \"/tmp\")\n"), "/tmp/out\n");
  DialogFixture cancelled;
  EXPECT_EQ(cancelled.RunScripted("Print \"[\" & GetSaveFileName(\"*.txt\", \"Text\", \"\", \"\") & \"]\"\n"), "[]\n");
}

// Shell runs a program from an argument vector: no shell sees the text.
TEST(DialogBuiltins, ShellSplitsIntoAnArgumentVector) {
  DialogFixture f;
  EXPECT_EQ(f.RunScripted("Print Shell(\"prog \"\"a b\"\" c;rm -rf x $HOME\", 3)\n"), "TRUE\n");
  EXPECT_EQ(f.scripted.asked, "run <prog> <a b> <c;rm> <-rf> <x> <$HOME> 3\n");
}

TEST(DialogBuiltins, DefaultHostStartsPrograms) {
  CBScriptHost host;
  EXPECT_TRUE(host.RunProgram({"true"}, 1));
  EXPECT_FALSE(host.RunProgram({"mvbasic-no-such-program-here"}, 1));
  EXPECT_EQ(host.MessageBox(u"x", u"y", 0), 0) << "no user interface: no button";
}

// With the external-files preference off, scripts reach no file by name, no
// program and no library.
TEST(DialogBuiltins, ExternalFilesSwitchedOff) {
  const std::string lib = MV_SCRIPT_TESTLIB_PATH;
  const std::string calls[] = {"FileLen(\"x\")", "FileDateTime(\"x\")", "GetAttr(\"x\")", "Dir(\"*\")",
                               "PathExist(\"/\")", "Shell(\"true\")", "LoadLibrary(\"" + lib + "\")", "AddInts(1, 2)"};
  for (const std::string& call : calls) {
    SCOPED_TRACE(call);
    DialogFixture f;
    f.scripted.externalFiles = false;
    EXPECT_EQ(f.RunScripted("Declare Function AddInts Lib \"" + lib + "\" (ByVal a As Long, ByVal b As Long) As Long\n"
                            "On Error Resume Next\nx = " + call + "\nPrint Err\n"),
              "70\n");
    EXPECT_EQ(f.scripted.asked, "");
  }
}

// The wizards library is declared by its Windows file name and comes from
// the program's folder (a stand-in lies beside the test program); no other
// name or folder is taken for it.
TEST(ExternalProcedures, TheWizardsLibraryComesFromTheProgramsFolder) {
  struct Row {
    const char* lib;
    const char* want;
  };
  const Row rows[] = {
      {"MVWizards.dll", "7\n"},           {"mvwizards.DLL", "7\n"},      {"MVWizards", "7\n"},
      {"./MVWizards.dll", "48\n"},        {"sub/MVWizards.dll", "48\n"}, {"MVWizards.so", "48\n"},
      {"/tmp/MVWizards.dll", "48\n"},     {"MVWizards.dll.dll", "48\n"}, {"libMVWizards.so.dll", "48\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.lib);
    ScriptFixture fixture;
    EXPECT_EQ(fixture.Run(std::string("Declare Function DBGetMultiPageSupport Lib \"") + r.lib +
                          "\" () As Long\nOn Error Resume Next\nx = DBGetMultiPageSupport()\n"
                          "If Err Then\n  Print Err\nElse\n  Print x\nEnd If\n"),
              r.want);
  }
  // Loaded into the cache by name, it answers the same.
  ScriptFixture fixture;
  EXPECT_EQ(fixture.Run("Print LoadLibrary(\"MVWizards.dll\")\n"
                        "Declare Function DBGetMultiPageSupport Lib \"MVWizards.dll\" () As Long\n"
                        "Print DBGetMultiPageSupport()\nFreeLibrary(\"MVWizards.dll\")\n"),
            "TRUE\n7\n");
  // With external libraries switched off the script reaches none, this one included.
  DialogFixture off;
  off.scripted.externalFiles = false;
  EXPECT_EQ(off.RunScripted("Declare Function DBGetMultiPageSupport Lib \"MVWizards.dll\" () As Long\n"
                            "On Error Resume Next\nx = DBGetMultiPageSupport()\nPrint Err\n"),
            "70\n");
}

// The wizards library's exports write a result into their first string
// argument without knowing its size; a script's string is only as long as
// its text, so the call gives them the room they write into. What they
// wrote becomes the variable's value.
TEST(ExternalProcedures, TheWizardsLibraryWritesIntoRoomItIsGiven) {
  struct Row {
    const char* name;
    const char* params;
    const char* args;  // after s
    const char* want;  // the result and the length of s, after "" and after "ab"
  };
  const Row rows[] = {
      {"RunSiteMapperWizard", "(ByRef s As String, ByVal n As Long)", ", 0", "1,255"},
      {"RunSiteScannerWizard", "(ByRef s As String)", "", "1,255"},
      {"RunSiteBuilderWizard", "(ByRef s As String)", "", "1,255"},
      {"PPCalendarPropDlg", "(ByRef s As String)", "", "0,127"},
      {"SelectTmpFile", "(ByRef s As String, ByVal n As Long)", ", 260", "1,40"},
      // The size the script gives is taken only as far as a path reaches.
      {"SelectTmpFile", "(ByRef s As String, ByVal n As Long)", ", 1000000", "1,40"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + r.args);
    ScriptFixture fixture;
    EXPECT_EQ(fixture.Run(std::string("Declare Function ") + r.name + " Lib \"MVWizards.dll\" " + r.params +
                          " As Long\nDim s As String, x As Long\n"
                          "x = " + r.name + "(s" + r.args + ")\nPrint x & \",\" & Len(s)\n"
                          "s = \"ab\"\nx = " + r.name + "(s" + r.args + ")\nPrint x & \",\" & Len(s)\n"),
              std::string(r.want) + "\n" + r.want + "\n");
  }
  // Passed by value, the text is the callee's copy: the variable keeps its own.
  ScriptFixture fixture;
  EXPECT_EQ(fixture.Run("Declare Function RunSiteScannerWizard Lib \"MVWizards.dll\" (ByVal s As String) As Long\n"
                        "Dim s As String\ns = \"ab\"\nPrint RunSiteScannerWizard(s) & \",\" & s\n"),
            "1,ab\n");
}

// A text the wizards library hands over becomes the script's; the
// library's copy is released (the sanitizer run sees a leak otherwise).
TEST(ExternalProcedures, TheWizardsLibrarysHandedOverTextIsReleased) {
  ScriptFixture fixture;
  EXPECT_EQ(fixture.Run("Declare Function CalculateCablesLen Lib \"MVWizards.dll\" (ByVal a As String, ByVal b As "
                        "String, ByVal c As String, ByVal d As String, ByVal e As String, ByVal f As Long, ByVal u As "
                        "Long) As String\n"
                        "Print CalculateCablesLen(\"1;2;\", \"0;0;\", \"2;-1;\", \"-1;-1;\", \"1;1;\", 0, 2)\n"),
            "1;1.800000;\n");
}

// The file statements obey the same switch as the file functions: nothing
// on disk is read, made, changed or removed.
TEST(DialogBuiltins, FileStatementsRefusedWithExternalFilesOff) {
  DialogFixture f;
  const std::filesystem::path dir = f.tempDir;
  {
    std::ofstream(dir / "keep.txt") << "data";
  }
  std::filesystem::create_directory(dir / "folder");
  const std::string d = dir.string() + "/";
  const std::string statements[] = {
      "Open \"" + d + "keep.txt\" For Input As #1",  "Open \"" + d + "new.txt\" For Output As #1",
      "Kill \"" + d + "keep.txt\"",                  "Name \"" + d + "keep.txt\" As \"" + d + "moved.txt\"",
      "FileCopy \"" + d + "keep.txt\", \"" + d + "copy.txt\"", "MkDir \"" + d + "made\"",
      "RmDir \"" + d + "folder\"",                    "ChDir \"" + d + "folder\"",
      "SetAttr \"" + d + "keep.txt\", 1"};
  const std::filesystem::path before = std::filesystem::current_path();
  for (const std::string& statement : statements) {
    SCOPED_TRACE(statement);
    f.scripted.externalFiles = false;
    f.owner.output.clear();
    EXPECT_EQ(f.RunScripted("On Error Resume Next\n" + statement + "\nPrint Err\nClose\n"), "70\n");
  }
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_TRUE(std::filesystem::exists(dir / "keep.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
  for (const char* made : {"new.txt", "moved.txt", "copy.txt", "made"}) EXPECT_FALSE(std::filesystem::exists(dir / made)) << made;
  const auto perms = std::filesystem::status(dir / "keep.txt").permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
}

}  // namespace
