// Page and shape scripts: THISPAGE and THISSHAPE, names found outward
// through the shape, page, document and application levels, the order in
// which a document's start runs them, event cells calling them, and the
// refusal of scripts of documents that are not trusted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "model/connectors/mv_group.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/base/utf16.h"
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
  EXPECT_NE(page.Compile([&](const std::u16string&, std::int32_t, const std::u16string&) { ++errors; }), kScriptCompiled);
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

  EXPECT_FALSE(RunObjectScript(&fx.app, shape)) << "as the view runs a copy's script";
  EXPECT_EQ(doc->GetTitle(), u"");

  doc->SetTrusted(true);
  EXPECT_TRUE(shape.CompileAndRun({}));
  EXPECT_EQ(doc->GetTitle(), u"page;shape;") << "the page's main code runs first, as the outer level's";
  EXPECT_TRUE(RunObjectScript(&fx.app, shape));
  EXPECT_EQ(doc->GetTitle(), u"page;shape;shape;") << "the page ran once already";
  CMVPaint& plain = Rect(1, "Plain");
  EXPECT_FALSE(RunObjectScript(&fx.app, plain)) << "nothing to run, nothing made";
  EXPECT_EQ(plain.GetProgram(), nullptr);
}

// A page's or a shape's script finds the files it names as its document's
// script does: in the document's folder or below it, never above it unless
// it names the place in full; the program's engine asks the same way.
TEST_F(ObjectScriptLevelTest, FilesAScriptNamesAreFoundInItsDocumentsFolderAndNotAboveIt) {
  namespace fs = std::filesystem;
  const fs::path folder = fx.tempDir / "drawings";
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "notes.txt") << "inside\n";
  std::ofstream(folder / "sub" / "deep.txt") << "deeper\n";
  std::ofstream(fx.tempDir / "secret.txt") << "outside\n";
  doc->SetPathName(Utf8ToUtf16((folder / "plan.mvd").string()));
  CMVPage& page = *doc->GetPageAt(0);
  CMVPaint& shape = Rect(1, "Reader");
  const std::u16string secret = Utf8ToUtf16((fx.tempDir / "secret.txt").string());
  struct Case {
    std::u16string name;
    std::string found;  // below the folder; "" when refused or missing
  };
  const Case cases[] = {
      {u"notes.txt", "notes.txt"},          {u"sub/deep.txt", "sub/deep.txt"},
      {u"sub\\deep.txt", "sub/deep.txt"},   {u"sub/../notes.txt", "notes.txt"},
      {u"../secret.txt", ""},               {u"sub/../../secret.txt", ""},
      {u"missing.txt", ""},                 {u"", ""},
  };
  // Before the document has a script level, and through it once it has one.
  for (const bool withLevel : {false, true}) {
    if (withLevel) {
      ASSERT_NE(fx.app.DocumentScriptLevelOf(*doc), nullptr);
    }
    for (CMVScriptLevel* level : {static_cast<CMVScriptLevel*>(&page), static_cast<CMVScriptLevel*>(&shape)}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name) + (withLevel ? " (document level)" : ""));
        std::u16string path;
        EXPECT_EQ(level->ResolvePath(c.name, path, nullptr, false), !c.found.empty());
        if (!c.found.empty()) {
          EXPECT_EQ(fs::path(Utf16ToUtf8(path)), folder / c.found);
        }
      }
      std::u16string path;
      EXPECT_TRUE(level->ResolvePath(secret, path, nullptr, false)) << "a full path stands as named";
      EXPECT_TRUE(level->ResolvePath(u"sub", path, nullptr, true)) << "folders when asked for";
      EXPECT_FALSE(level->ResolvePath(u"sub", path, nullptr, false));
    }
  }

  // The engine's own file statements ask the shape's level.
  shape.SetScriptSource(u"Dim a As String\nOpen \"notes.txt\" For Input As #1\nLine Input #1, a\nClose #1\n"
                        u"thisDoc.TITLE = a\nOn Error Resume Next\nOpen \"../secret.txt\" For Input As #2\n"
                        u"thisDoc.TITLE = thisDoc.TITLE & \" \" & Err\n");
  ASSERT_TRUE(RunObjectScript(&fx.app, shape));
  EXPECT_EQ(doc->GetTitle(), u"inside 53") << "file not found: the name climbs out of the folder";
}

// Notifications of the levels inside the application reach the
// application's level, each once and in the order they were sent.
TEST_F(ObjectScriptLevelTest, NotificationsReachTheApplicationLevelInTheOrderSent) {
  class Recording : public ApplicationScriptLevel {
   public:
    using ApplicationScriptLevel::ApplicationScriptLevel;
    void Notify(std::int32_t code) override { seen.push_back(code); }
    std::vector<std::int32_t> seen;
  };
  CMVPaint& a = Rect(1, "A");
  CMVPaint& b = Rect(1, "B");
  CMVGroup* group = doc->GroupObjects({&a, &b}, nullptr);
  ASSERT_NE(group, nullptr);
  CMVScriptLevel& member = *group->GetChild(0)->AsPaint();
  CMVScriptLevel& page = *doc->GetPageAt(0);
  CMVScriptLevel& document = *fx.app.DocumentScriptLevelOf(*doc);
  ASSERT_EQ(CMVScriptLevel::GetApplicationLevel(), &fx.level);
  page.Notify(1);  // the program's application level hears it and does nothing
  {
    Recording application(fx.app);
    ASSERT_EQ(CMVScriptLevel::GetApplicationLevel(), &application);
    member.Notify(10);
    page.Notify(20);
    group->Notify(30);
    document.Notify(40);
    member.Notify(50);
    EXPECT_EQ(application.seen, (std::vector<std::int32_t>{10, 20, 30, 40, 50}));
  }
  EXPECT_EQ(CMVScriptLevel::GetApplicationLevel(), nullptr) << "the level that went let go";
  member.Notify(60);  // none to hear it: nothing happens
}

}  // namespace
}  // namespace mv
