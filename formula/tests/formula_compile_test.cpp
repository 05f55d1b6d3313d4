#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/mv_value.h"
#include "formula/formula_code_cache.h"
#include "formula/formula_compiler.h"
#include "formula/formula_text_cache.h"
#include "formula/formula_evaluator.h"
#include "formula/opcode_table.h"
#include "formula_fixture.h"

namespace mv {
namespace {

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// One item per word: opcode, then ":" and the operand (i int, s short,
// d double, b bool, t text, r<number> reference, o object).
std::string Dump(const CMVFormula& f) {
  std::string out;
  for (const MVFormulaItem& item : f.Items()) {
    if (!out.empty()) out += ' ';
    out += std::to_string(item.opcode);
    if (!item.operand) continue;
    const MVValue& v = *item.operand;
    char buf[64];
    switch (v.GetTag()) {
      case MVValue::kInt: std::snprintf(buf, sizeof buf, ":i%d", v.GetInt()); break;
      case MVValue::kShort: std::snprintf(buf, sizeof buf, ":s%d", v.GetShort()); break;
      case MVValue::kDouble: std::snprintf(buf, sizeof buf, ":d%.17g", v.GetDouble()); break;
      case MVValue::kBool: std::snprintf(buf, sizeof buf, ":b%d", v.GetBool() ? 1 : 0); break;
      case MVValue::kText: std::snprintf(buf, sizeof buf, ":t%s", Narrow(*v.GetTextPtr()).c_str()); break;
      case MVValue::kObject: std::snprintf(buf, sizeof buf, ":o"); break;
      default: std::snprintf(buf, sizeof buf, ":r%d", v.GetAux()); break;
    }
    out += buf;
  }
  return out;
}

struct CompileCase {
  const char* name;
  std::u16string text;
  bool ok;
  int error;       // compiler error code
  int flags;       // flag byte after compiling
  const char* dump;
  std::u16string printed;
};

const CompileCase kCases[] = {
    {"reference times constant", u"Width*2", true, 0, 0, "1:r1 1:i2 16", u"Width*2"},
    {"constant first takes the reversed opcode", u"2*Width", true, 0, 0, "1:r1 1:i2 37", u"2*Width"},
    {"folding with precedence", u"1+2*3", true, 0, 0, "1:i7", u"7"},
    {"left-associative power folds", u"2^3^2", true, 0, 0, "1:d64", u"64.0"},
    {"sign binds looser than power", u"-2^2", true, 0, 0, "1:d-4", u"-4.0"},
    {"leading equals sign", u"=5", true, 0, 0x04, "1:i5", u"=5"},
    {"parentheses around a computed operand", u"(Width+1)*Height", true, 0, 0, "1:r1 1:i1 14 12 1:r2 16",
     u"(Width+1)*Height"},
    {"parentheses around a constant vanish", u"(1)+Width", true, 0, 0, "1:r1 1:i1 35", u"1+Width"},
    {"conditional with branch indices", u"_IF(Width>1;2;3)", true, 0, 0,
     "1:r1 1:i1 30 3:i6 4:i5 1:i2 1:i3 4:i3", u"_IF(Width>1;2;3)"},
    {"nested conditional", u"_IF(Width;_IF(Height;1;2);3)", true, 0, 0,
     "1:r1 3:i9 4:i8 1:r2 3:i7 4:i6 1:i1 1:i2 4:i4 1:i3 4:i1", u"_IF(Width;_IF(Height;1;2);3)"},
    {"unit after a constant", u"3 ft", true, 0, 0, "1:d9144 5:s1", u"3 ft"},
    {"unit binds to the constant before it", u"2*3 in", true, 0, 0, "1:d762 5:s4 1:i2 37", u"2*3 in"},
    {"unit after a folded constant", u"(2*3) in", true, 0, 0, "1:d1524 5:s4", u"6 in"},
    {"degrees by function word", u"90 deg", true, 0, 0, "1:d1.5707963267945999 5:s14", u"90 deg."},
    {"measure keeps full precision", u"25.4 mm", true, 0, 0, "1:d254 5:s8", u"25.4 mm"},
    {"geometry cell", u"Geometry2.X3", true, 0, 0, "1:r14", u"Geometry2.X3"},
    {"blanks inside indexed names", u"Geometry 2 . X 3", true, 0, 0, "1:r14", u"Geometry2.X3"},
    {"variable row", u"Variables.Y2", true, 0, 0, "1:r75", u"Variables.Y2"},
    {"missing geometry row", u"Geometry0.X1", false, 4, 0x80, "", u""},
    {"parent path", u"Parent.Width", true, 0, 0, "11 1:r1", u"Parent.Width"},
    {"shape identifier path", u"ShapeID2.Width+1", true, 0, 0, "8:i2 1:r1 1:i1 14", u"ShapeID2.Width+1"},
    {"unknown shape", u"ShapeID9.Width", false, 8, 0x80, "8:i9", u""},
    {"child path from a parent", u"Parent.Child1.Width", true, 0, 0, "11 6:i1 1:r1", u"Parent.Child1.Width"},
    {"document cell", u"DocTitle&\"!\"", true, 0, 0, "1:r114 1:t! 21", u"DocTitle&\"!\""},
    {"page width product", u"PageWidth", true, 0, 0, "1:r120 1:r124 16", u"DocPageSizeX*DocScale"},
    {"dependency references", u"Width;Height", true, 0, 0, "1:r1 10:r2", u"Width;Height"},
    {"dependency list alone", u";Height", true, 0, 0, "10:r2", u";Height"},
    {"empty dependency list", u"Width;", true, 0, 0, "1:r1", u"Width"},
    {"two dependency references", u"Width*2;Height;Parent.Width", true, 0, 0, "1:r1 1:i2 16 10:r2 11 10:r1",
     u"Width*2;Height;Parent.Width"},
    {"trailing text after dependencies", u"Width;Height Foo", false, 0, 0x80, "1:r1 10:r2", u""},
    {"trailing text after expression", u"Width Height", false, 0, 0x80, "1:r1", u""},
    {"text after a line break", u"Width\nHeight", false, 0, 0x80, "1:r1", u""},
    {"styled function", u"_STYLED_LINECOLOR(\"Normal\")", true, 0, 0, "1:tNormal 127 1:r212",
     u"_STYLED_LINECOLOR(\"Normal\")"},
    {"unknown style", u"_STYLED_FILLCOLOR(\"Nope\")", false, 10, 0x80, "1:tNope", u""},
    {"style name not a text", u"_STYLED_FILLCOLOR(5)", false, 11, 0x80, "1:i5", u""},
    {"object function on own object", u"_CENTERX()", true, 0, 0, "13 1:o 90", u"_CENTERX()"},
    {"object function through a path", u"Parent._CENTERX()", true, 0, 0, "11 13 1:o 90", u"Parent._CENTERX()"},
    {"object function with arguments", u"_WORLDX(Width;0)", true, 0, 0, "13 1:r1 1:i0 1:o 79",
     u"_WORLDX(Width;0)"},
    {"text literal with doubled quotes", u"\"say \"\"hi\"\"\"", true, 0, 0, "1:tsay \"hi\"",
     u"\"say \"\"hi\"\"\""},
    {"integer beyond 32 bits reads as real", u"3000000000+Width", true, 0, 0, "1:r1 1:d3000000000 35",
     u"3000000000.0+Width"},
    {"decimal comma", u"_MAX(Width,1,5)", true, 0, 0, "1:r1 1:d1.5 68", u"_MAX(Width;1.5)"},
    {"shortest exact real", u"Width*0.1", true, 0, 0, "1:r1 1:d0.10000000000000001 16", u"Width*0.1"},
    {"third of one prints exactly", u"1/3.0*Width", true, 0, 0, "1:r1 1:d0.33333333333333331 37",
     u"0.3333333333333333*Width"},
    {"NOT binds looser than comparison", u"NOT Width=1", true, 0, 0, "1:r1 1:i1 33 26", u" NOT Width=1"},
    {"keywords in any case", u"width+HEIGHT", true, 0, 0, "1:r1 1:r2 14", u"Width+Height"},
    {"text size needs text properties", u"_TEXTWIDTH(\"a\")", true, 0, 0, "13 1:ta 1:o 87",
     u"_TEXTWIDTH(\"a\")"},
    {"pi constant", u"_PI()*Width", true, 0, 0, "1:r1 1:d3.1415926535000001 37", u"3.1415926535*Width"},
    {"qualified call with arguments", u"Parent._WORLDX(Width;0)", true, 0, 0, "11 13 1:r1 1:i0 1:o 79",
     u"Parent._WORLDX(Width;0)"},
    {"shape qualifier", u"ShapeID2._CENTERY()", true, 0, 0, "8:i2 13 1:o 91", u"ShapeID2._CENTERY()"},
    {"second form object function", u"_CONNECTBEGINX(1;2;Width)", true, 0, 0, "13 1:i1 1:i2 1:r1 1:o 119",
     u"_CONNECTBEGINX(1;2;Width)"},
    {"procedure call", u"_CALLTHIS(\"Proc\")", true, 0, 0, "13 1:tProc 1:o 124", u"_CALLTHIS(\"Proc\")"},
    {"glue with literal identifiers", u"_GLUETOSERVICE(4;1)", true, 0, 0, "13 1:i4 1:i1 1:o 123",
     u"_GLUETOSERVICE(4;1)"},
    {"set formula", u"_SETF(\"Width\";Height*2)", true, 0, 0, "13 1:tWidth 1:r2 1:i2 16 1:o 89",
     u"_SETF(\"Width\";Height*2)"},
    {"ellipse on the own object", u"_ELLIPSE_ASPECT(Width;2;1;1)", true, 0, 0, "1:r1 1:i2 1:i1 1:i1 1:o 85",
     u"_ELLIPSE_ASPECT(Width;2;1;1)"},
    {"date", u"_DATE()", true, 0, 0, "98", u"_DATE()"},
    {"random", u"_RAND()+Width", true, 0, 0, "72 1:r1 14", u"_RAND()+Width"},
    {"document title function", u"_TITLE()", true, 0, 0, "1:r114", u"DocTitle"},
    {"text height call by cell word", u"TextHeight(\"a\";Width)", true, 0, 0, "13 1:ta 1:r1 1:o 88",
     u"_TEXTHEIGHT(\"a\";Width)"},
    {"NOT inside a comparison", u"Width=NOT Height AND 1", true, 0, 0, "1:r1 1:r2 26 33 1:i1 22",
     u"Width= NOT Height AND 1"},
    {"power of a negated operand", u"2^-Width", true, 0, 0, "1:r1 20 1:i2 40", u"2^-Width"},
    {"negative measure", u"(-3) ft+Width", true, 0, 0, "1:d-9144 5:s1 1:r1 14", u"(-3) ft+Width"},
    {"missing character row", u"Char.Size1", false, 4, 0x80, "", u""},
    {"empty text", u"", false, 0, 0x80, "", u""},
    {"equals alone", u"=", false, 0, 0x84, "", u""},
    {"wrong argument count", u"_MAX(1;2;3)", false, 0, 0x80, "1:i1 1:i2", u""},
    {"unit after a reference", u"Width in", false, 0, 0x80, "1:r1", u""},
    {"unit after the pi call", u"_PI() cm", false, 0, 0x80, "", u""},
    {"unit after a folded pi", u"(_PI()*2) cm", false, 0, 0x80, "", u""},
};

class CompileTest : public ::testing::Test {
 protected:
  testing::Fixture fx;
  CMVTableCompiler compiler;
};

TEST_F(CompileTest, Corpus) {
  for (const CompileCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVFormula formula;
    const bool ok = compiler.CompileInto(c.text, formula, fx.first);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(compiler.GetError(), c.error);
    EXPECT_EQ(formula.GetFlags(), c.flags);
    if (ok) {
      EXPECT_EQ(Dump(formula), c.dump);
    }
    if (!ok) continue;
    const std::string dump = Dump(formula);
    ASSERT_TRUE(fx.first->UnbindReferences(&formula));
    const std::u16string printed = FormulaToText(formula);
    EXPECT_EQ(Narrow(printed), Narrow(c.printed));
    // The printed text compiles back to the same code.
    CMVFormula again;
    EXPECT_TRUE(compiler.CompileInto(printed, again, fx.first)) << Narrow(printed);
    EXPECT_EQ(Dump(again), dump);
  }
}

TEST_F(CompileTest, ReferencesAndPasteMap) {
  CMVFormula formula;
  ASSERT_TRUE(compiler.CompileInto(u"_LOCALX(1;2)", formula, fx.first));
  EXPECT_EQ(compiler.GetLastReferences().size(), 14u);  // the shape's placement and its group's
  ASSERT_TRUE(compiler.CompileInto(u"Parent.Width", formula, fx.first));
  EXPECT_EQ(compiler.GetPathTarget(), &fx.group);
  ASSERT_EQ(compiler.GetLastReferences().size(), 1u);
  EXPECT_EQ(compiler.GetLastReferences()[0].second, &fx.group);

  compiler.AddPastedId(7, 2);
  ASSERT_TRUE(compiler.CompileInto(u"ShapeID7.Width", formula, fx.first));
  EXPECT_EQ(Dump(formula), "8:i2 1:r1");
  EXPECT_EQ(formula.Items()[1].operand->GetCellRef(), &fx.second->width);
  compiler.ClearIdMap();
  EXPECT_FALSE(compiler.CompileInto(u"ShapeID7.Width", formula, fx.first));
  EXPECT_EQ(compiler.GetError(), CMVTableCompiler::kErrorNoShape);

  fx.first->hasText = false;
  EXPECT_FALSE(compiler.CompileInto(u"_TEXTWIDTH(\"a\")", formula, fx.first));
  EXPECT_EQ(compiler.GetError(), CMVTableCompiler::kErrorGeneral);
  EXPECT_FALSE(compiler.CompileInto(u"Parent.Width", formula, &fx.document));
  EXPECT_EQ(compiler.GetError(), CMVTableCompiler::kErrorNoParent);
}

TEST_F(CompileTest, CompileIntoCellFoldsConstants) {
  ASSERT_TRUE(compiler.Compile(u"2+3", &fx.first->height, fx.first, 2));
  EXPECT_FALSE(fx.first->height.HasFormula());
  EXPECT_EQ(fx.first->height.GetDouble(), 5);
  ASSERT_TRUE(compiler.Compile(u"Width*2", &fx.first->height, fx.first, 2));
  EXPECT_TRUE(fx.first->height.HasFormula());
}

// What a formula's code is bound to, item by item (null for items that
// name nothing).
std::vector<const void*> Targets(const CMVFormula& f) {
  std::vector<const void*> targets;
  for (const MVFormulaItem& item : f.Items()) {
    const MVValue* v = item.operand.get();
    targets.push_back(v == nullptr ? nullptr : v->GetObject() != nullptr ? static_cast<const void*>(v->GetObject())
                                                                          : static_cast<const void*>(v->GetCellRef()));
  }
  return targets;
}

// Code read in identifier form binds without its text exactly as its text
// compiles: the same items bound to the same cells and objects, and the
// same references noted for the graph, object functions' hidden ones too.
TEST_F(CompileTest, StoredCodeBindsAsItsTextCompiles) {
  std::vector<std::u16string> texts;
  for (const CompileCase& c : kCases) {
    if (c.ok) texts.push_back(c.text);
  }
  for (const char16_t* text : {u"Parent._LOCALX(ShapeID2._WORLDX(ShapeID2.Width;1);0);ShapeID2.Width",
                               u"_CONNECTENDX(1;2;3)+ShapeID2._CENTERX()", u"Parent.Child1.Height+Variables.X3",
                               u"_TIME()&DocTitle", u"Geometry2.X3*PageWidth;Parent.Width;ShapeID2.Height",
                               u"IF(ShapeID2.Width>1;_TEXTWIDTH(\"ab\");Parent._CENTERY())",
                               u"_IF(Width>1;_STYLED_LINECOLOR(\"Normal\");_STYLED_FILLCOLOR(\"Normal\"))"}) {
    texts.emplace_back(text);
  }
  int bound = 0;
  for (const std::u16string& text : texts) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    CMVFormula compiled;
    ASSERT_TRUE(compiler.CompileInto(text, compiled, fx.first));
    const std::vector<CMVTableCompiler::Reference> references = compiler.GetLastReferences();
    CMVFormula stored = compiled;
    ASSERT_TRUE(fx.first->UnbindReferences(&stored));
    const std::string unbound = Dump(stored);
    ASSERT_TRUE(compiler.BindStoredCode(stored, fx.first)) << unbound;
    ++bound;
    EXPECT_EQ(Dump(stored), Dump(compiled));
    EXPECT_EQ(Targets(stored), Targets(compiled));
    EXPECT_EQ(stored.GetFlags(), compiled.GetFlags());
    EXPECT_EQ(compiler.GetLastReferences(), references);
  }
  EXPECT_GT(bound, 40);
}

// Stored code differing from other code in opcodes the binder walks alike
// (an end's x and y glue functions) binds to the same cells and objects
// and notes the same references; function words that read other cells, or
// that the binder treats apart, are not alike.
TEST_F(CompileTest, OpcodesThatBindAlikeReadTheSameCells) {
  const struct {
    const char16_t* a;
    const char16_t* b;
    bool alike;
  } kCases[] = {
      {u"ShapeID2._WORLDX(1;2)", u"ShapeID2._LOCALY(1;2)", true},
      {u"Parent._CONNECTBEGINX(1;2;3)", u"Parent._CONNECTENDY(1;2;3)", true},
      {u"ShapeID2._CENTERX()+Width", u"ShapeID2._CENTERY()-Width", true},
      {u"ShapeID2._WORLDX(1;2)", u"ShapeID2._TEXTHEIGHT(1;2)", false},
      {u"Parent._CENTERX()", u"Parent._PAGENUMBER()", false},
      {u"_TIME()", u"_DATE()", false},
  };
  const auto stored = [&](const char16_t* text, std::vector<CMVTableCompiler::Reference>& references) {
    CMVFormula f;
    EXPECT_TRUE(compiler.CompileInto(text, f, fx.first));
    references = compiler.GetLastReferences();
    EXPECT_TRUE(fx.first->UnbindReferences(&f));
    return f;
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Narrow(c.a) + " / " + Narrow(c.b));
    std::vector<CMVTableCompiler::Reference> readA, readB;
    CMVFormula a = stored(c.a, readA), b = stored(c.b, readB);
    ASSERT_EQ(a.Size(), b.Size());
    bool alike = true;
    for (std::size_t i = 0; i < a.Size(); ++i) {
      const MVFormulaItem &x = a.Items()[i], &y = b.Items()[i];
      EXPECT_TRUE(CMVTableCompiler::OpcodesBindAlike(x.opcode, x.opcode));
      if (x.opcode == y.opcode) continue;
      ASSERT_FALSE(x.operand || y.operand) << i;
      EXPECT_EQ(CMVTableCompiler::OpcodesBindAlike(x.opcode, y.opcode), CMVTableCompiler::OpcodesBindAlike(y.opcode, x.opcode));
      alike = alike && CMVTableCompiler::OpcodesBindAlike(x.opcode, y.opcode);
    }
    EXPECT_EQ(alike, c.alike);
    if (!alike) continue;
    ASSERT_TRUE(compiler.BindStoredCode(a, fx.first));
    const std::vector<CMVTableCompiler::Reference> boundA = compiler.GetLastReferences();
    ASSERT_TRUE(compiler.BindStoredCode(b, fx.first));
    EXPECT_EQ(compiler.GetLastReferences(), boundA);
    EXPECT_EQ(boundA, readA);
    EXPECT_EQ(readB, readA);
    EXPECT_EQ(Targets(b), Targets(a));
  }
}

// Code that its text would not compile back to, or whose names no longer
// resolve, is declined untouched: the text path decides what becomes of it.
TEST_F(CompileTest, StoredCodeThatDoesNotResolveIsDeclined) {
  const auto unboundOf = [&](const char16_t* text) {
    CMVFormula f;
    EXPECT_TRUE(compiler.CompileInto(text, f, fx.first));
    EXPECT_TRUE(fx.first->UnbindReferences(&f));
    return f;
  };
  struct Case {
    const char* name;
    CMVFormula code;
  };
  std::vector<Case> cases;
  cases.push_back({"bound already", [&] {
                     CMVFormula f;
                     EXPECT_TRUE(compiler.CompileInto(u"Width*2", f, fx.first));
                     return f;
                   }()});
  {
    CMVFormula f = unboundOf(u"ShapeID2.Width");
    f.Items()[0].operand.emplace(MVValue::Int(9));  // a shape the drawing no longer has
    cases.push_back({"missing shape", std::move(f)});
  }
  {
    CMVFormula f = unboundOf(u"Geometry2.X3");
    f.Items()[0].operand->SetUnboundRef(7, 3, f.Items()[0].operand->GetTag(), 14);  // no seventh section
    cases.push_back({"missing cell", std::move(f)});
  }
  {
    CMVFormula f = unboundOf(u"ShapeID2._CENTERX()");
    MVValue& object = *f.Items()[2].operand;
    object.SetUnboundRef(object.GetFirstId(), 1, object.GetTag(), object.GetAux());  // not the path's object
    cases.push_back({"object other than its path's", std::move(f)});
  }
  {
    CMVFormula f = unboundOf(u"Width");
    f.Items().emplace_back(mv::op::kQualifier);
    cases.push_back({"qualifier without its function", std::move(f)});
  }
  {
    CMVFormula f = unboundOf(u"_CENTERX()");
    f.Items().erase(f.Items().begin() + 1);  // the object item
    cases.push_back({"object function without its object", std::move(f)});
  }
  {
    CMVFormula f = unboundOf(u"Width");
    f.SetFlag(CMVFormula::kSyntaxError);
    cases.push_back({"marked as failed", std::move(f)});
  }
  // Style functions: the name, the function and its reference to the
  // style's cell stand together, and the style is still there.
  {
    CMVFormula f = unboundOf(u"_STYLED_LINECOLOR(\"Normal\")");
    f.Items()[0].operand.emplace(MVValue::Text(u"Gone"));
    cases.push_back({"a style the document no longer has", std::move(f)});
  }
  {
    CMVFormula f = unboundOf(u"_STYLED_LINECOLOR(\"Normal\")");
    f.Items()[0].operand.emplace(MVValue::Int(3));
    cases.push_back({"a style name that is no text", std::move(f)});
  }
  {
    CMVFormula f = unboundOf(u"_STYLED_LINECOLOR(\"Normal\")");
    MVValue& reference = *f.Items()[2].operand;
    reference.SetUnboundRef(reference.GetFirstId(), reference.GetSecondId(), reference.GetTag(), 218);
    cases.push_back({"another style cell than the function reads", std::move(f)});
  }
  {
    CMVFormula f = unboundOf(u"_STYLED_LINECOLOR(\"Normal\")");
    f.Items().erase(f.Items().begin() + 1);  // the function
    cases.push_back({"a style reference without its function", std::move(f)});
  }
  {
    CMVFormula f = unboundOf(u"_STYLED_LINECOLOR(\"Normal\")");
    f.Items().pop_back();  // the reference
    cases.push_back({"a style function without its reference", std::move(f)});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = Dump(c.code);
    const std::uint8_t flags = c.code.GetFlags();
    EXPECT_FALSE(compiler.BindStoredCode(c.code, fx.first));
    EXPECT_EQ(Dump(c.code), before);
    EXPECT_EQ(c.code.GetFlags(), flags);
  }

  // Identifiers a paste maps are the text path's business.
  CMVFormula pasted = unboundOf(u"ShapeID2.Width");
  compiler.AddPastedId(2, 1);
  EXPECT_FALSE(compiler.BindStoredCode(pasted, fx.first));
  compiler.ClearIdMap();
  EXPECT_TRUE(compiler.BindStoredCode(pasted, fx.first));
  EXPECT_EQ(pasted.Items()[1].operand->GetCellRef(), &fx.second->width);
}

// Bound into a cell, stored code joins the graph and folds as a compiled
// text does.
TEST_F(CompileTest, StoredFormulaJoinsTheGraphAndFolds) {
  CMVFormula& formula = fx.first->height.EnsureLinkState();
  ASSERT_TRUE(compiler.CompileFormula(u"ShapeID2.Width*2", &fx.first->height, formula, fx.first, 2, false, false));
  ASSERT_TRUE(fx.first->UnbindReferences(&formula));
  const int notices = fx.first->compiledNotices;
  ASSERT_TRUE(compiler.BindStoredFormula(&fx.first->height, formula, fx.first, 2, true));
  EXPECT_EQ(fx.first->compiledNotices, notices + 1);
  const auto dependents = fx.document.graph.GetDependents(&fx.second->width);
  ASSERT_EQ(dependents.size(), 1u);
  EXPECT_EQ(dependents[0].first, &fx.first->height);

  CMVFormula& constant = fx.first->locPinX.EnsureLinkState();
  constant.Items().emplace_back(1, MVValue::Int(7));
  constant.SetFlag(CMVFormula::kUnbound);
  ASSERT_TRUE(compiler.BindStoredFormula(&fx.first->locPinX, constant, fx.first, 8, true));
  EXPECT_FALSE(fx.first->locPinX.HasFormula());
  EXPECT_EQ(fx.first->locPinX.GetDouble(), 7);
}

// A text compiled twice keeps its code: another shape's cell then takes a
// copy bound there, exactly as compiling the text into that cell would make
// it (items, targets, flags, the graph's links). An object function without
// a path acts on each cell's own object; one whose path reaches the shape
// the code was kept from does not bind on another and leaves the cell as
// it was.
TEST_F(CompileTest, KeptCodeSetsAsItsTextCompiles) {
  struct Case {
    const char* name;
    std::u16string text;
    bool binds;  // on the second shape, from code kept on the first
  };
  const Case cases[] = {
      {"own cells", u"Width*2+Height", true},
      {"leading equals sign", u"=Height*0.5", true},
      {"paths by identifier and parent", u"ShapeID2.Width+Parent.Height", true},
      {"a style's cell", u"_STYLED_LINECOLOR(\"Normal\")", true},
      {"constant folds: nothing to keep", u"1+2", false},
      {"object function of its own object", u"_CENTERX()", true},
      {"its own object's and its parent's", u"_CONNECTENDX(1;2;3)+Parent._CENTERX()", true},
      {"the shape kept from, through a path", u"Parent.Child0._CENTERX()", false},
  };
  // What SetFormula does around the compiler: the cell's old links go.
  const auto compile = [&](const std::u16string& text, CMVLinkProperty* cell, CMVSIOwner* owner, int number) {
    fx.document.graph.Unlink(cell, true);
    return compiler.Compile(text, cell, owner, number, true);
  };
  CMVFormulaCodeCache cache(compiler);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string key(c.text.begin(), c.text.end());
    for (CMVLinkProperty* cell : {&fx.first->locPinX, &fx.first->locPinY}) {
      ASSERT_TRUE(compile(c.text, cell, fx.first, 8));
      cache.Compiled(key, *fx.first, *cell);
    }
    ASSERT_TRUE(compile(u"Width*3", &fx.second->height, fx.second, 2));
    const std::string before = Dump(*fx.second->height.GetFormula());
    EXPECT_EQ(cache.Set(key, *fx.second, &fx.second->height, 2), c.binds);
    // The links of the second shape's height, source by source.
    const auto links = [&] {
      std::vector<bool> out;
      for (const CMVProperty* source : {&fx.second->width, &fx.second->height, &fx.group.height}) {
        bool reads = false;
        for (const auto& e : fx.document.graph.GetDependents(source)) reads = reads || e.first == &fx.second->height;
        out.push_back(reads);
      }
      return out;
    };
    if (!c.binds) {
      EXPECT_EQ(Dump(*fx.second->height.GetFormula()), before);
      EXPECT_EQ(links(), (std::vector<bool>{true, false, false}));
      continue;
    }
    // Once more from the kept code, which the first binding may have shared:
    // the cell shares the code compiling shares, with the same flags and links.
    fx.second->height.SetFormulaFlags(static_cast<std::uint8_t>(fx.second->height.GetFormulaFlags() | CMVFormula::kGuarded));
    ASSERT_TRUE(cache.Set(key, *fx.second, &fx.second->height, 2));
    const CMVSharedCode* keptShared = fx.second->height.GetSharedRecord();
    const std::uint8_t keptFlags = fx.second->height.GetFormulaFlags();
    const CMVFormula kept = *fx.second->height.GetFormula();
    const std::vector<bool> keptLinks = links();
    ASSERT_TRUE(compile(c.text, &fx.second->height, fx.second, 2));
    EXPECT_EQ(keptShared, fx.second->height.GetSharedRecord());
    EXPECT_EQ(keptFlags, fx.second->height.GetFormulaFlags());
    const CMVFormula& compiled = *fx.second->height.GetFormula();
    EXPECT_EQ(Dump(kept), Dump(compiled));
    EXPECT_EQ(Targets(kept), Targets(compiled));
    EXPECT_EQ(kept.GetFlags(), compiled.GetFlags());
    EXPECT_EQ(keptLinks, links());
  }
}

// Texts that differ only in the shapes they name by identifier (glue
// formulas, one per connector end) share one kept code: a text of the
// pattern met later sets exactly what compiling it would (items, targets,
// flags, links), and one the pattern does not fit is left to the compiler
// with the cell untouched.
TEST_F(CompileTest, TextsNamingOtherShapesShareTheirPatternsCode) {
  struct Case {
    const char* name;
    const char16_t* first;   // compiled on shape 2's height
    const char16_t* second;  // compiled on shape 1's height: the pattern's code is kept
    const char16_t* later;   // set from the kept code on shape 2's local pin
    bool binds;
  };
  const Case cases[] = {
      {"one shape named twice", u"ShapeID1.Width+ShapeID1.Height", u"ShapeID2.Width+ShapeID2.Height",
       u"ShapeID3.Width+ShapeID3.Height", true},
      {"two shapes", u"ShapeID1.Width-ShapeID2.Height", u"ShapeID2.Width-ShapeID1.Height",
       u"ShapeID3.Width-ShapeID1.Height", true},
      {"two shapes named alike later", u"ShapeID1.Width-ShapeID2.Height", u"ShapeID2.Width-ShapeID1.Height",
       u"ShapeID1.Width-ShapeID1.Height", false},
      {"leading constant and dependency", u"1;ShapeID1.Width", u"2;ShapeID2.Width", u"3;ShapeID3.Width", true},
      {"leading constant alone", u"1;Width", u"2;Width", u"70;Width", true},
      {"object function through the path", u"ShapeID1._WORLDX(ShapeID1.Width;0)",
       u"ShapeID2._WORLDX(ShapeID2.Width;0)", u"ShapeID3._WORLDX(ShapeID3.Width;0)", true},
      {"parent's object function", u"Parent._CENTERX()+ShapeID1.Width", u"Parent._CENTERX()+ShapeID2.Width",
       u"Parent._CENTERX()+ShapeID3.Width", true},
      {"unknown shape", u"ShapeID1.Width*2", u"ShapeID2.Width*2", u"ShapeID9.Width*2", false},
      {"a step named otherwise", u"PaintID1.Width+ShapeID1.Height", u"PaintID1.Width+ShapeID2.Height",
       u"PaintID1.Width+ShapeID3.Height", false},
      {"digits in quoted text", u"ShapeID1.Width&\"ShapeID1.x\"", u"ShapeID2.Width&\"ShapeID2.x\"",
       u"ShapeID3.Width&\"ShapeID3.x\"", false},
  };
  const auto compile = [&](std::u16string_view text, CMVLinkProperty* cell, CMVSIOwner* owner, int number) {
    fx.document.graph.Unlink(cell, true);
    return compiler.Compile(text, cell, owner, number, true);
  };
  const auto key = [](std::u16string_view text) { return std::string(text.begin(), text.end()); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVFormulaCodeCache cache(compiler);
    const std::string first = key(c.first), second = key(c.second), later = key(c.later);
    EXPECT_FALSE(cache.Set(first, *fx.second, &fx.second->height, 2));
    ASSERT_TRUE(compile(c.first, &fx.second->height, fx.second, 2));
    cache.Compiled(first, *fx.second, fx.second->height);
    ASSERT_TRUE(compile(c.second, &fx.first->height, fx.first, 2));
    cache.Compiled(second, *fx.first, fx.first->height);

    ASSERT_TRUE(compile(u"Width*3", &fx.second->locPinX, fx.second, 8));
    const std::string before = Dump(*fx.second->locPinX.GetFormula());
    const auto sources = [&] {
      std::vector<const CMVProperty*> out;
      for (const CMVProperty* source : {&fx.first->width, &fx.first->height, &fx.second->width, &fx.second->height,
                                        &fx.group.width, &fx.group.height}) {
        for (const auto& e : fx.document.graph.GetDependents(source))
          if (e.first == &fx.second->locPinX) out.push_back(source);
      }
      return out;
    };
    ASSERT_EQ(cache.Set(later, *fx.second, &fx.second->locPinX, 8), c.binds);
    if (!c.binds) {
      EXPECT_EQ(Dump(*fx.second->locPinX.GetFormula()), before);
      EXPECT_EQ(sources(), (std::vector<const CMVProperty*>{&fx.second->width}));
      continue;
    }
    const CMVFormula kept = *fx.second->locPinX.GetFormula();
    const auto keptSources = sources();
    ASSERT_TRUE(compile(c.later, &fx.second->locPinX, fx.second, 8));
    const CMVFormula& compiled = *fx.second->locPinX.GetFormula();
    EXPECT_EQ(Dump(kept), Dump(compiled));
    EXPECT_EQ(Targets(kept), Targets(compiled));
    EXPECT_EQ(kept.GetFlags(), compiled.GetFlags());
    EXPECT_EQ(keptSources, sources());
  }
}

// Cells set from kept code turn after turn, as a file's cells are, each
// share what compiling their own text shares: the code the text's last
// binding took is tried first, and is taken only with the cell's own
// parameters. A text not set from the cache is compiled and noted.
TEST_F(CompileTest, KeptCodeSharesWhatItsTextShares) {
  struct Step {
    int shape;  // its identifier
    int number;
    const char16_t* text;
    bool fromCache;
  };
  constexpr int s1 = 1, s2 = 2;
  const Step steps[] = {
      {s1, 4, u"ShapeID2.Width-ShapeID3.Height", false},
      {s2, 4, u"ShapeID1.Width-ShapeID3.Height", false},
      {s1, 5, u"ShapeID3.Width-ShapeID2.Height", true},
      {s2, 5, u"ShapeID3.Width-ShapeID1.Height", true},
      {s1, 8, u"ShapeID2.Width-ShapeID1.Height", true},
      {s2, 8, u"ShapeID2.Width-ShapeID1.Height", true},
      {s1, 45, u"_STYLED_LINECOLOR(\"Normal\")", false},
      {s2, 45, u"_STYLED_LINECOLOR(\"Normal\")", false},
      {s1, 45, u"_STYLED_LINECOLOR(\"Normal\")", true},
      {s2, 45, u"_STYLED_LINECOLOR(\"Normal\")", true},
      {s1, 9, u"Parent.Height*0.5+Width", false},
      {s2, 9, u"Parent.Height*0.5+Width", false},
      {s1, 9, u"Parent.Height*0.5+Width", true},
      {s2, 9, u"Parent.Height*0.5+Width", true},
      {s2, 4, u"ShapeID3.Width-ShapeID2.Height", true},
      {s1, 4, u"ShapeID1.Width-ShapeID2.Height", true},
  };
  const auto compile = [&](std::u16string_view text, CMVLinkProperty* cell, CMVSIOwner* owner, int number) {
    fx.document.graph.Unlink(cell, true);
    return compiler.Compile(text, cell, owner, number, true);
  };
  const auto sources = [&](const CMVProperty* cell) {
    std::vector<const CMVProperty*> out;
    const CMVProperty* const all[] = {&fx.first->width,  &fx.first->height, &fx.second->width,
                                      &fx.second->height, &fx.group.height,  &fx.document.normalLine};
    for (const CMVProperty* source : all) {
      for (const auto& e : fx.document.graph.GetDependents(source))
        if (e.first == cell) out.push_back(source);
    }
    return out;
  };
  CMVFormulaCodeCache cache(compiler);
  for (const Step& step : steps) {
    const std::u16string_view text = step.text;
    SCOPED_TRACE(Narrow(std::u16string(text)) + " on " + std::to_string(step.number));
    testing::TestShape& shape = step.shape == s1 ? *fx.first : *fx.second;
    CMVLinkProperty* cell = step.number == 4   ? static_cast<CMVLinkProperty*>(&shape.pinX)
                            : step.number == 5 ? &shape.pinY
                            : step.number == 8 ? &shape.locPinX
                            : step.number == 9 ? &shape.locPinY
                                               : static_cast<CMVLinkProperty*>(&shape.lineColor);
    const std::string key(text.begin(), text.end());
    const bool set = cache.Set(key, shape, cell, step.number);
    ASSERT_EQ(set, step.fromCache);
    if (!set) {
      ASSERT_TRUE(compile(text, cell, &shape, step.number));
      cache.Compiled(key, shape, *cell);
      continue;
    }
    const CMVSharedCode* keptShared = cell->GetSharedRecord();
    const std::uint8_t keptFlags = cell->GetFormulaFlags();
    const CMVFormula kept = *cell->GetFormula();
    const auto keptSources = sources(cell);
    ASSERT_NE(keptShared, nullptr);
    ASSERT_TRUE(compile(text, cell, &shape, step.number));
    EXPECT_EQ(keptShared, cell->GetSharedRecord());
    EXPECT_EQ(keptFlags, cell->GetFormulaFlags());
    const CMVFormula& compiled = *cell->GetFormula();
    EXPECT_EQ(Dump(kept), Dump(compiled));
    EXPECT_EQ(Targets(kept), Targets(compiled));
    EXPECT_EQ(keptSources, sources(cell));
  }
}

// Kept texts are handed out only for the same code with the same flags: a
// formula printed again reads as its owner prints it, whether its code was
// met before on another shape, differs only in a constant or a text, in
// the objects it names by number (in the order of its code or not), or
// only in its leading equals sign.
TEST_F(CompileTest, KeptTextsPrintAsTheOwnerPrints) {
  InstallFormulaEngine();
  const char16_t* texts[] = {u"Width*2+Height",
                             u"=Width*2+Height",
                             u"Width*3+Height",
                             u"ShapeID2.Width&\"a\"",
                             u"ShapeID2.Width&\"b\"",
                             u"ShapeID1.Width&\"b\"",
                             u"Parent.Height*0.5",
                             u"ShapeID1.Width-ShapeID2.Width*ShapeID1.Width",
                             u"ShapeID2.Width-ShapeID1.Width*ShapeID2.Width",
                             u"ShapeID3.Width-ShapeID3.Width*ShapeID1.Width",
                             u"=ShapeID3.Width-ShapeID3.Width*ShapeID1.Width",
                             u"ShapeID3.Width-ShapeID3.Width*ShapeID1.Width+1",
                             u"ShapeID1.Width&\"ShapeID1.x\"",
                             u"ShapeID2.Width&\"ShapeID1.x\"",
                             u"ShapeID1.Width+1900000000",
                             u"ShapeID2.Width+1900000000",
                             u"ShapeID1._WORLDX(ShapeID1.Width;0)",
                             u"ShapeID2._WORLDX(ShapeID2.Width;0)",
                             u"ShapeID3._WORLDX(ShapeID1.Width;0)",
                             u"1;ShapeID1.Width",
                             u"2;ShapeID2.Width",
                             u"1;ShapeID2.Width",
                             u"3;ShapeID3.Width",
                             u"0;ShapeID2.Width",
                             u"_CENTERY()+1",
                             u"Width*_CENTERY()"};
  CMVFormulaTextCache cache;
  for (int pass = 0; pass < 2; ++pass) {
    for (const char16_t* text : texts) {
      for (testing::TestShape* shape : {fx.first, fx.second}) {
        SCOPED_TRACE(Narrow(text));
        ASSERT_TRUE(compiler.Compile(text, &shape->height, shape, 2, false));
        const std::string bound = Dump(*shape->height.GetFormula());
        EXPECT_EQ(cache.TextOf(*shape, shape->height), shape->GetCellFormulaText(shape->height));
        EXPECT_EQ(cache.TextOf(*shape, shape->height), text);
        // Printed in identifier form, the code is bound again after.
        EXPECT_EQ(Dump(*shape->height.GetFormula()), bound);
        EXPECT_FALSE(shape->height.GetFormula()->HasFlag(CMVFormula::kUnbound));
      }
    }
  }
}

TEST(FormulaPrinter, HandBuiltCode) {
  CMVFormula f;
  f.SetFlag(CMVFormula::kLocked);
  EXPECT_EQ(FormulaToText(f), u"=");
  f.SetFlags(0);
  f.Items().emplace_back(999);
  EXPECT_EQ(FormulaToText(f), u"");  // out-of-range opcode
  f.Items().clear();
  f.Items().emplace_back(1, MVValue::Double(1));
  f.Items().emplace_back(4);  // _IF without its branch items
  EXPECT_EQ(FormulaToText(f), u"");
  // Long texts print whole.
  std::u16string longText(5000, u'x');
  f.Items().clear();
  f.Items().emplace_back(1, MVValue::Text(longText));
  EXPECT_EQ(FormulaToText(f).size(), 5002u);
}

// Code read from a file may lack the operands its last item takes; it
// prints as nothing rather than reading before the first item.
TEST(FormulaPrinter, CodeMissingOperandsPrintsAsNothing) {
  int checked = 0;
  for (std::int32_t op = 54; op < kOpcodeCount; ++op) {
    const OpcodeInfo* info = GetOpcodeInfo(op);
    if (!info || !info->takesObject) continue;
    SCOPED_TRACE(op);
    CMVFormula f;
    f.Items().emplace_back(op);
    EXPECT_EQ(FormulaToText(f), u"");
    ++checked;
  }
  EXPECT_GT(checked, 0);

  // A unit item whose number is missing: evaluating the number leaves the
  // position past the items, and the function around it is not printed.
  CMVFormula f;
  for (std::int32_t op : {116, 105, 111}) f.Items().emplace_back(op);
  f.Items().emplace_back(5, MVValue::Short(0));
  for (std::int32_t op : {66, 57, 121, 102}) f.Items().emplace_back(op);
  EXPECT_EQ(FormulaToText(f), u"");
}

}  // namespace
}  // namespace mv

namespace mv {
namespace {

TEST(FormulaCompiler, DeepNestingFailsCleanly) {
  testing::Fixture fx;
  CMVTableCompiler compiler;
  CMVFormula formula;
  const std::u16string deep = std::u16string(100000, u'(') + u"Width" + std::u16string(100000, u')');
  EXPECT_FALSE(compiler.CompileInto(deep, formula, fx.first));
  EXPECT_TRUE(formula.HasFlag(CMVFormula::kSyntaxError));
  const std::u16string nested = std::u16string(500, u'(') + u"Width" + std::u16string(500, u')');
  EXPECT_TRUE(compiler.CompileInto(nested, formula, fx.first));
}

TEST(FormulaScanner, Tokens) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<TokenKind> kinds;
  } cases[] = {
      {"keyword runs", "WidthHeight", {TokenKind::kCell, TokenKind::kCell, TokenKind::kEol}},
      {"unknown letter", "Widths", {TokenKind::kCell, TokenKind::kChar, TokenKind::kEol}},
      {"index mode", "ShapeID(12", {TokenKind::kPath, TokenKind::kInteger, TokenKind::kEol}},
      {"reals", "3. 3,x .5", {TokenKind::kReal, TokenKind::kReal, TokenKind::kField, TokenKind::kReal, TokenKind::kEol}},
      {"lone punctuation", ". ,", {TokenKind::kDot, TokenKind::kSemicolon, TokenKind::kEol}},
      {"exponent needs digits", "1e", {TokenKind::kInteger, TokenKind::kChar, TokenKind::kEol}},
      {"unterminated literal", "\"abc", {TokenKind::kEol}},
      {"quote kept with a letter", "\"a\"b\" c", {TokenKind::kString, TokenKind::kField, TokenKind::kEol}},
      {"non-ASCII letter", "W\xc3\xaf", {TokenKind::kChar, TokenKind::kChar, TokenKind::kEol}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormulaScanner scanner;
    scanner.SetInput(c.text);
    std::vector<TokenKind> got;
    FormulaToken token;
    do {
      scanner.Next(token);
      got.push_back(token.kind);
    } while (token.kind != TokenKind::kEol && got.size() < 20);
    EXPECT_EQ(got, c.kinds);
  }
  FormulaScanner scanner;
  FormulaToken token;
  scanner.SetInput("\"a\"b\" c");
  scanner.Next(token);
  EXPECT_EQ(token.text, u"a\"b");
  scanner.SetInput("3000000000");
  scanner.Next(token);
  EXPECT_EQ(token.kind, TokenKind::kReal);
  EXPECT_EQ(token.real, 3000000000.0);
}

}  // namespace
}  // namespace mv

namespace mv {
namespace {

// Unbound references print under the names the scanner reads back.
// UTF-16 text and its UTF-8 form give the same tokens, AtEnd answers and
// the calls past the end included, however often a text comes again.
TEST(FormulaScanner, SameTokensFromEitherForm) {
  std::u16string longSum = u"1";
  for (int i = 0; i < 300; ++i) longSum += u"+1";
  const std::u16string texts[] = {u"Width*2+Height", u"ShapeID12.Connect.X3", u"\"a\"\"b\" & \"c",
                                  u"1\n+2",          u"3,5 + .25",            u"  ",
                                  u"W\u00ef",         u"\"open",               u"_HYP(Parent.Width*0.5;2 in)",
                                  longSum};
  struct Step {
    FormulaToken token;
    bool atEnd;
  };
  const auto read = [](FormulaScanner& scanner) {
    std::vector<Step> steps{{FormulaToken{}, scanner.AtEnd()}};
    FormulaToken token;
    for (int i = 0; i < 620; ++i) {
      scanner.Next(token);
      steps.push_back({token, scanner.AtEnd()});
    }
    return steps;
  };
  FormulaScanner reused;
  for (const std::u16string& text : texts) {
    SCOPED_TRACE(Narrow(text));
    FormulaScanner live;
    live.SetInput(ToUtf8(text));
    const std::vector<Step> expected = read(live);
    for (int pass = 0; pass < 3; ++pass) {
      reused.SetText(text);
      const std::vector<Step> got = read(reused);
      for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].atEnd, expected[i].atEnd);
        EXPECT_EQ(got[i].token.kind, expected[i].token.kind);
        EXPECT_EQ(got[i].token.number, expected[i].token.number);
        EXPECT_EQ(got[i].token.integer, expected[i].token.integer);
        EXPECT_EQ(got[i].token.real, expected[i].token.real);
        EXPECT_EQ(got[i].token.text, expected[i].token.text);
      }
    }
  }
}

// A replayed text is bound afresh: each owner gets its own cells.
TEST_F(CompileTest, RepeatedTextBindsEachOwner) {
  CMVFormula first, second;
  ASSERT_TRUE(compiler.CompileInto(u"Width*2", first, fx.first));
  ASSERT_TRUE(compiler.CompileInto(u"Width*2", second, fx.second));
  EXPECT_EQ(first.Items()[0].operand->GetCellRef(), &fx.first->width);
  EXPECT_EQ(second.Items()[0].operand->GetCellRef(), &fx.second->width);
  EXPECT_EQ(Dump(first), Dump(second));
}

// Code is built in the compiler's own list and handed over whole: the
// formula holds exactly its code, the jumps of a conditional point into it,
// and compiling again into the same formula replaces the code.
TEST_F(CompileTest, CodeIsCopiedIntoItsFormulaWhole) {
  CMVFormula formula;
  ASSERT_TRUE(compiler.CompileInto(u"IF(Width>1;Height*2;3)", formula, fx.first));
  EXPECT_EQ(formula.Items().capacity(), formula.Items().size());
  fx.first->width.SetDouble(2);
  fx.first->height.SetDouble(5);
  const auto value = [&formula] {
    MVValue result;
    EvaluateFormula(formula, result);
    return result.GetTag() == MVValue::kDouble ? result.GetDouble() : result.GetInt();
  };
  EXPECT_DOUBLE_EQ(value(), 10);
  fx.first->width.SetDouble(0.5);
  EXPECT_DOUBLE_EQ(value(), 3);

  ASSERT_TRUE(compiler.CompileInto(u"Width*2", formula, fx.first));
  EXPECT_EQ(Dump(formula), "1:r1 1:i2 16");
  EXPECT_FALSE(compiler.CompileInto(u"Width*", formula, fx.first));
  EXPECT_TRUE(formula.HasFlag(CMVFormula::kSyntaxError));
  ASSERT_TRUE(compiler.CompileInto(u"\"text\"&\"s\"", formula, fx.second));
  EXPECT_EQ(Dump(formula), "1:ttexts");
}

// A glue formula: the shape it names by identifier, several object functions
// on one object, and a dependency list. Printed, it reads back into the same
// code; each cell it reads is referenced and registered once.
TEST_F(CompileTest, GlueFormulaReadsBackAndLinksEachCellOnce) {
  const std::u16string text =
      u"Parent._LOCALX(ShapeID2._WORLDX(ShapeID2.Width;ShapeID2.Height);"
      u"ShapeID2._WORLDY(ShapeID2.Width;ShapeID2.Height));ShapeID2.Width;Height";
  ASSERT_TRUE(compiler.Compile(text, &fx.first->angle, fx.first, 3));
  // The second shape's and its group's placement, its width and height, and
  // the first shape's height.
  const auto& refs = compiler.GetLastReferences();
  EXPECT_EQ(refs.size(), 17u);
  for (std::size_t i = 0; i < refs.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(refs[i].first, refs[j].first) << i << " " << j;
  EXPECT_EQ(refs.front().first, &fx.second->width);
  EXPECT_EQ(fx.document.graph.GetDependents(&fx.second->width).size(), 1u);
  EXPECT_EQ(fx.document.graph.GetDependents(&fx.group.pinX).size(), 1u);
  EXPECT_EQ(fx.document.graph.GetDependents(&fx.first->height).size(), 1u);

  CMVFormula stored = *fx.first->angle.GetFormula();
  const std::string dump = Dump(stored);
  ASSERT_TRUE(fx.first->UnbindReferences(&stored));
  EXPECT_EQ(Narrow(FormulaToText(stored)), Narrow(text));
  CMVFormula again;
  ASSERT_TRUE(compiler.CompileInto(FormulaToText(stored), again, fx.first));
  EXPECT_EQ(Dump(again), dump);

  // Unlinking the cell leaves no link behind.
  fx.document.graph.Unlink(&fx.first->angle, true);
  EXPECT_TRUE(fx.document.graph.GetDependents(&fx.second->width).empty());
  EXPECT_TRUE(fx.document.graph.GetDependents(&fx.group.pinX).empty());
}

// Paths by identifier within one formula each reach their own object, a
// shape and an object of the same identifier included.
TEST_F(CompileTest, EachPathStepFindsItsObject) {
  CMVFormula formula;
  ASSERT_TRUE(compiler.CompileInto(u"ShapeID1.Width+ShapeID2.Width+ObjID2.Height+ShapeID1.Height", formula, fx.first));
  std::vector<const CMVProperty*> cells;
  for (const MVFormulaItem& item : formula.Items())
    if (item.operand && item.operand->GetCellRef()) cells.push_back(item.operand->GetCellRef());
  const std::vector<const CMVProperty*> want = {&fx.first->width, &fx.second->width, &fx.second->height,
                                                &fx.first->height};
  EXPECT_EQ(cells, want);
  EXPECT_FALSE(compiler.CompileInto(u"ShapeID2.Width+ShapeID9.Width", formula, fx.first));
  EXPECT_EQ(compiler.GetError(), CMVTableCompiler::kErrorNoShape);
}

// Reals print in their shortest exact form: with an exponent only where no
// exact form without one exists within 17 digits.
TEST_F(CompileTest, RealsPrintShortestAndReadBack) {
  const struct {
    const char16_t* text;
    const char* printed;
  } cases[] = {
      {u"Width*1e21", "Width*1e+21"},
      {u"Width*0.00000015", "Width*1.5e-07"},
      {u"Width*123456789012345678.0", "Width*1.2345678901234568e+17"},
      {u"Width*100.0", "Width*100.0"},
      {u"Width*0.001", "Width*0.001"},
      {u"Width*1234567.25", "Width*1234567.25"},
      {u"Width*1e16", "Width*10000000000000000.0"},
      {u"Width*2.5e-5", "Width*2.5e-05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printed);
    CMVFormula formula;
    ASSERT_TRUE(compiler.CompileInto(c.text, formula, fx.first));
    const std::string dump = Dump(formula);
    ASSERT_TRUE(fx.first->UnbindReferences(&formula));
    const std::u16string printed = FormulaToText(formula);
    EXPECT_EQ(Narrow(printed), c.printed);
    CMVFormula again;
    ASSERT_TRUE(compiler.CompileInto(printed, again, fx.first));
    EXPECT_EQ(Dump(again), dump);
  }
}

TEST(FormulaPrinter, CellNamesReadBack) {
  struct Case {
    int number, first, second;
    const char* want;
  } cases[] = {
      {14, 2, 3, "Geometry2.X3"}, {41, 0, 4, "Tab.Pos4"},     {1, 0, 0, "Width"},
      {89, 0, 2, "Char.CharCount2"}, {98, 0, 5, "Para.CharCount5"}, {166, 0, 0, "FillTexture"},
      {80, 0, 1, "Controls.XBehaviour1"}, {91, 0, 3, "Char.Language3"}, {21, 2, 0, "Geometry2.Filled"},
  };
  testing::Fixture fx;
  CMVTableCompiler compiler;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    CMVFormula f;
    MVValue ref;
    ref.SetUnboundRef(c.first, c.second, MVValue::kUnboundCellRef + MVValue::kDouble, c.number);
    f.Items().emplace_back(1, ref);
    const std::u16string text = FormulaToText(f);
    EXPECT_EQ(Narrow(text), c.want);
    // The name parses: at most the fixture lacks the cell (error 4).
    CMVFormula again;
    compiler.CompileInto(text, again, fx.first);
    EXPECT_FALSE(compiler.GetError() == 0 && again.HasFlag(CMVFormula::kSyntaxError));
    EXPECT_TRUE(compiler.GetError() == 0 || compiler.GetError() == CMVTableCompiler::kErrorNoCell);
  }
}

}  // namespace
}  // namespace mv
