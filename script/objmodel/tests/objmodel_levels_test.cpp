// Page and shape scripts: THISPAGE and THISSHAPE, names found outward
// through the shape, page, document and application levels, the order in
// which a document's start runs them, event cells calling them, and the
// refusal of scripts of documents that are not trusted.
#include <gtest/gtest.h>

#include "model/connectors/mv_group.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "script/objmodel/script_object_model.h"
#include "script/objmodel/tests/objmodel_test_support.h"

namespace mv {
namespace {

class ObjectScriptLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.app.outerForNewLevels = fx.level.GetProgram();
    doc = fx.app.CreateNewDocument();
  }

  // A named rectangle on page `page` (1-based), through the page's script class.
  CMVPaint& Rect(int page, const char* name) {
    const std::string out = fx.Run("Dim s As SHAPE\nSet s = thisApp.ACTIVEDOC.PAGE(" + std::to_string(page) +
                                   ").DRAWRECT(0, 0, 300, 100)\ns.NAME = \"" + name + "\"\n");
    EXPECT_EQ(out, "");
    CMVPage& on = *doc->GetPageAt(page - 1);
    return *on.GetPaintAt(on.GetPaintCount() - 1);
  }
  static void Script(CMVScriptLevel& level, const std::u16string& text) { level.SetScriptSource(text); }
  static std::u16string Append(const char16_t* mark) {
    return u"thisDoc.TITLE = thisDoc.TITLE & \"" + std::u16string(mark) + u";\"\n";
  }

  test::ObjectModelFixture fx;
  CMVDocument* doc = nullptr;
};

TEST_F(ObjectScriptLevelTest, AShapeScriptSeesItsShapeItsPageAndTheLevelsAroundThem) {
  CMVPage& page = *doc->GetPageAt(0);
  page.SetName(u"Ground");
  CMVPaint& gate = Rect(1, "Gate");
  doc->SetScriptSource(u"Dim Visits As Long\nFunction Seen() As String\n  Visits = Visits + 1\n"
                       u"  Seen = thisDoc.PAGESNUM & \"/\" & Visits\n"
                       u"  If Not (thisApp Is Nothing) Then\n    Seen = Seen & \" app\"\n  End If\nEnd Function\n");
  Script(page, u"Function Where() As String\n  Where = THISPAGE.NAME & \" \" & Seen()\nEnd Function\n");
  Script(gate, u"Function Mine() As Long\n  Mine = 1\nEnd Function\n"
               u"thisDoc.TITLE = THISSHAPE.NAME & \" \" & THISSHAPE.WIDTH & \" on \" & Where()\n");
  EXPECT_TRUE(RunDocumentScriptAtStart(fx.app, *doc));
  EXPECT_EQ(doc->GetTitle(), u"Gate 300 on Ground 1/1 app");

  // Names go outward only: the page does not see the shape's procedures.
  int errors = 0;
  Script(page, u"Print Mine()\n");
  EXPECT_NE(page.Compile([&](const std::u16string&, std::int32_t) { ++errors; }), kScriptCompiled);
  EXPECT_GT(errors, 0);

  // The document's level goes (its window closed): the page and the shape
  // lose the names it published and must compile again; nothing dangles.
  Script(page, u"Function Where() As String\n  Where = THISPAGE.NAME & \" \" & Seen()\nEnd Function\n");
  ASSERT_EQ(page.Compile({}), kScriptCompiled);
  ASSERT_EQ(gate.Compile({}), kScriptCompiled);
  fx.app.levels.erase(doc);
  EXPECT_FALSE(gate.GetProgram()->IsCompiled());
  EXPECT_EQ(gate.Run(), 0) << "stale code does not run";
  EXPECT_NE(page.Compile({}), kScriptCompiled) << "Seen() went with the document's level";
  // A new level of the document takes its text back, and the shape runs again.
  doc->SetTitle(u"");
  EXPECT_TRUE(RunDocumentScriptAtStart(fx.app, *doc));
  EXPECT_EQ(doc->GetTitle(), u"Gate 300 on Ground 1/1 app");
}

TEST_F(ObjectScriptLevelTest, ADocumentsStartRunsItsScriptThenPagesThenObjectsOutsideIn) {
  doc->AddPage(u"Second");
  CMVPaint& first = Rect(1, "First");
  CMVPaint& a = Rect(1, "A");
  CMVPaint& b = Rect(1, "B");
  CMVPaint& later = Rect(2, "Later");
  CMVGroup* group = doc->GroupObjects({&a, &b}, nullptr);
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->GetChild(1), nullptr);
  CMVPaint& member = *group->GetChild(1)->AsPaint();
  doc->SetScriptSource(Append(u"doc"));
  Script(*doc->GetPageAt(1), Append(u"page 2"));
  Script(*doc->GetPageAt(0), Append(u"page 1"));
  Script(later, Append(u"later"));
  Script(member, u"thisDoc.TITLE = thisDoc.TITLE & THISSHAPE.NAME & \";\"\n");
  Script(*group, Append(u"group"));
  Script(first, Append(u"first"));
  doc->SetTitle(u"");
  EXPECT_TRUE(RunDocumentScriptAtStart(fx.app, *doc));
  EXPECT_EQ(doc->GetTitle(), u"doc;page 1;page 2;first;group;B;later;");
  // A member of a scripted group sees the group's procedures.
  Script(*group, u"Function Tag() As String\n  Tag = \"in \" & THISSHAPE.OBJTYPE\nEnd Function\n");
  Script(member, u"thisDoc.TITLE = Tag()\n");
  ASSERT_TRUE(member.CompileAndRun({}));
  EXPECT_EQ(doc->GetTitle(), u"in 2");
}

TEST_F(ObjectScriptLevelTest, AnEventCellCallsTheProcedureOfTheLevelAroundItsShape) {
  CMVPage& page = *doc->GetPageAt(0);
  (void)Rect(1, "Plain");
  Script(page, u"Function Wide(s As SHAPE) As Double\n  Wide = s.HEIGHT * 2 + Len(s.NAME)\nEnd Function\n");
  ASSERT_TRUE(PreparePageScript(&fx.app, page));
  ASSERT_TRUE(page.CompileAndRun({}));
  EXPECT_EQ(fx.Run("Dim s As SHAPE\nSet s = thisApp.ACTIVEDOC.PAGE(1).SHAPE(1)\n"
                   "Print s.SETPROPERTYFORMULA(\"_CALLTHIS(\"\"Wide\"\")\", MVPT_WIDTH)\nPrint s.WIDTH\n"),
            "TRUE\n205\n");
  // The document's script compiled again leaves the page's code stale: the
  // next call compiles it again rather than use what went.
  ASSERT_EQ(doc->GetScriptLevel()->Compile({}), kScriptNoSource);
  EXPECT_FALSE(page.GetProgram()->IsCompiled());
  EXPECT_EQ(fx.Run("Dim s As SHAPE\nSet s = thisApp.ACTIVEDOC.PAGE(1).SHAPE(1)\ns.NAME = \"Plainer\"\n"
                   "Print s.SETPROPERTYFORMULA(\"_CALLTHIS(\"\"Wide\"\")\", MVPT_WIDTH)\nPrint s.WIDTH\n"),
            "TRUE\n207\n");
}

TEST_F(ObjectScriptLevelTest, PageAndShapeScriptsOfADocumentThatIsNotTrustedDoNotRun) {
  CMVPage& page = *doc->GetPageAt(0);
  CMVPaint& shape = Rect(1, "Held");
  Script(page, Append(u"page"));
  Script(shape, Append(u"shape"));
  doc->SetTitle(u"");
  doc->SetTrusted(false);
  EXPECT_FALSE(RunDocumentScriptAtStart(fx.app, *doc));
  EXPECT_EQ(page.GetProgram(), nullptr) << "nothing is made for scripts that may not run";
  EXPECT_EQ(shape.GetProgram(), nullptr);
  // Made by hand (an editor open on them), they still refuse to run.
  ASSERT_TRUE(PrepareShapeScript(&fx.app, shape));
  EXPECT_FALSE(shape.CompileAndRun({}));
  EXPECT_FALSE(page.CompileAndRun({}));
  EXPECT_EQ(doc->GetTitle(), u"");
  EXPECT_EQ(shape.GetScriptSource(), Append(u"shape")) << "the program took the text the shape kept";

  doc->SetTrusted(true);
  EXPECT_TRUE(shape.CompileAndRun({}));
  EXPECT_EQ(doc->GetTitle(), u"page;shape;") << "the page's main code runs first, as the outer level's";
}

}  // namespace
}  // namespace mv
