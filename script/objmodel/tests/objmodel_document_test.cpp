// Scripts that build documents: pages, layers, hyperlinks, shapes and their
// cells, saved and opened again; and what scripts are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "script/objmodel/tests/objmodel_test_support.h"

namespace mv {
namespace {

class DocumentScriptTest : public ::testing::Test {
 protected:
  // A script from the test data folder.
  static std::string Fixture(const char* name) {
    std::ifstream in(std::string(MV_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  test::ObjectModelFixture fx;
};

TEST_F(DocumentScriptTest, BuildsSavesAndReopensADocument) {
  const std::string out = fx.Run(Fixture("build_and_reopen.mvb"));
  EXPECT_EQ(out,
            "pages3layers2\n"
            "box8008001650550\n"
            "formula Width*21600\n"
            "saved TRUE\n"
            "reopened3 Plan Details2 Annotations\n"
            "box80080016501600 Box\n"
            "formula Width*2\n"
            "links22 http://example.org/3TRUE\n");
  ASSERT_EQ(fx.app.DocumentCount(), 2);
  // The script's document and the one read back hold the same pages.
  CMVDocument* made = fx.app.DocumentAt(0);
  CMVDocument* read = fx.app.DocumentAt(1);
  ASSERT_EQ(made->GetPageCount(), read->GetPageCount());
  for (int i = 0; i < made->GetPageCount(); ++i) {
    EXPECT_EQ(made->GetPageAt(i)->GetName(), read->GetPageAt(i)->GetName());
    EXPECT_EQ(made->GetPageAt(i)->GetObjectCount(), read->GetPageAt(i)->GetObjectCount());
  }
  EXPECT_FALSE(read->IsTrusted()) << "a document opened by a script is untrusted like any other file";
}

TEST_F(DocumentScriptTest, IndexesOutsideTheirRangeGiveNothing) {
  fx.app.CreateNewDocument()->GetIndexDecoder().AddFont(u"Liberation Serif");
  EXPECT_EQ(fx.Run("Dim d As DOCUMENT\nSet d = thisApp.DOC(1)\n"
                   "Print d.PAGE(0) Is Nothing; d.PAGE(d.PAGESNUM + 1) Is Nothing; d.REMOVEPAGE(0)\n"
                   "Print d.REMOVEPAGE(1); d.PAGESNUM\n"
                   "Print thisApp.DOC(0) Is Nothing; thisApp.DOC(2) Is Nothing; thisApp.DOC(1) Is thisApp.FIRSTDOC\n"
                   "Print d.LAYER(0) Is Nothing; d.LAYERBYID(99) Is Nothing; d.HYPERLINK(1) Is Nothing\n"
                   "Print d.REORDERPAGE(1, 2); d.FINDPAGE(d.PAGE(1))\n"
                   "Print d.FONTNAME(0) = \"\"; d.FONTNAME(d.FONTSNUM + 1) = \"\"; d.FINDFONTBYNAME(\"No Such Face\"); "
                   "d.FONTNAME(d.FINDFONTBYNAME(\"Liberation Serif\"))\n"),
            "TRUETRUE1\n11\nTRUETRUETRUE\nTRUETRUETRUE\nFALSE1\nTRUETRUE0Liberation Serif\n");
}

// FIRSTVIEW and NEXTVIEW walk the document's views; where the walk stands
// belongs to the document and goes with it: a document made where a closed
// one lay starts at its first view.
TEST_F(DocumentScriptTest, ViewEnumerationBelongsToItsDocument) {
  CMVDocument* doc = fx.app.CreateNewDocument();
  test::SelectionView first(*doc), second(*doc);
  fx.app.views = {&first, &second};
  const char* walk = "Dim d As DOCUMENT\nSet d = thisApp.DOC(1)\n"
                     "Print d.NEXTVIEW Is Nothing; d.NEXTVIEW Is Nothing; d.NEXTVIEW Is Nothing; d.FIRSTVIEW Is Nothing; "
                     "d.NEXTVIEW Is Nothing; d.NEXTVIEW Is Nothing\n";
  EXPECT_EQ(fx.Run(walk), "FALSEFALSETRUEFALSEFALSETRUE\n");
  // The document closes and a new one takes its place in memory.
  std::destroy_at(doc);
  std::construct_at(doc);
  doc->AddPage(u"Page-1");
  EXPECT_EQ(fx.Run(walk), "FALSEFALSETRUEFALSEFALSETRUE\n");
}

TEST_F(DocumentScriptTest, PageDrawingRefusesDegenerateInput) {
  fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run("Dim p As PAGE\nSet p = thisApp.DOC(1).PAGE(1)\n"
                   "Print p.DRAWRECT(10, 10, 10, 10) Is Nothing; p.SHAPESNUM\n"
                   "Print p.LINETO(5, 5) Is Nothing; p.ENDSHAPE Is Nothing\n"
                   "Print p.SHAPE(0) Is Nothing; p.SHAPE(1) Is Nothing\n"
                   "Dim s As SHAPE\n"
                   "Set s = p.BEGINSHAPE\n"
                   "s.Name = \"path\"\n"
                   "Print p.MOVETO(0, 0) Is s; p.LINETO(100, 0) Is s; p.LINETO(100, 50) Is s\n"
                   "Print p.ENDSHAPE Is s; p.LINETO(1, 1) Is Nothing; p.SHAPESNUM; p.SHAPE(1).NAME\n"
                   "Dim g As SERVOBJ\nSet g = p.DRAWGUIDE(100, 0, 90)\n"
                   "Print p.SERVOBJSNUM; g.OBJTYPE; g.PAGE Is p; g.PARENT Is Nothing; p.REMOVESERVOBJ(1)\n"),
            "TRUE0\nTRUETRUE\nTRUETRUE\nTRUETRUETRUE\nTRUETRUE1path\n110TRUETRUE0\n");
}

TEST_F(DocumentScriptTest, LayersAndHyperlinks) {
  CMVDocument* doc = fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run("Dim d As DOCUMENT, l As LAYER, a As LAYER\nSet d = thisApp.DOC(1)\n"
                   "Set a = d.LAYER(1)\n"
                   "Print a.ID = d.ACTIVELAYER\n"
                   "a.VISIBLE = False\n"
                   "a.LOCKED = True\n"
                   "Print a.VISIBLE; a.LOCKED\n"
                   "Set l = d.ADDLAYER\n"
                   "l.NAME = \"Notes\"\n"
                   "l.VISIBLE = False\n"
                   "l.COLORED = True\n"
                   "Print d.LAYERSNUM; d.LAYERBYNAME(\"Notes\") Is l; l.VISIBLE; l.COLORED; l.PRINTABLE\n"
                   "Print d.REMOVELAYERBYID(l.ID); d.REMOVELAYERBYID(a.ID)\n"
                   "Dim u As Long, p As Long\n"
                   "u = d.ADDHYPERLINKTOURL(\"https://example.org/a\")\n"
                   "p = d.ADDHYPERLINKTOPAGESHAPE(d.PAGE(1).ID, 7)\n"
                   "Print d.ADDHYPERLINKTOURL(\"https://example.org/a\") = u; d.ADDHYPERLINKTOURL(\"\"); "
                   "d.ADDHYPERLINKTOPAGESHAPE(999, 1)\n"
                   "Print d.HYPERLINKBYID(u).LINKTYPE; d.HYPERLINKBYID(u).PAGEID; d.HYPERLINKBYID(u).ADDRESS\n"
                   "Print d.HYPERLINKBYID(p).LINKTYPE; d.HYPERLINKBYID(p).SHAPEID; "
                   "d.HYPERLINKBYID(p).ADDRESS = \"\"; d.HYPERLINKSNUM\n"),
            "TRUE\nTRUEFALSE\n2TRUEFALSETRUETRUE\n11\nTRUE00\n20https://example.org/a\n37TRUE2\n");
  EXPECT_EQ(doc->GetLayerCount(), 1);
}

TEST_F(DocumentScriptTest, CellsByPropertyNumber) {
  fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run("Dim s As SHAPE\nSet s = thisApp.DOC(1).PAGE(1).DRAWRECT(0, 0, 100, 50)\n"
                   // Numbers outside 1-249 and the address of no cell change nothing.
                   "s.SETDOUBLEPROPERTY(10, 250)\ns.SETDOUBLEPROPERTY(10, 0)\n"
                   "Print s.GETDOUBLEPROPERTY(MVPT_WIDTH); s.ISNULLFORMULA(250); s.ISNULLFORMULA(MVPT_WIDTH)\n"
                   // A value replaces a formula.
                   "Print s.SETPROPERTYFORMULA(\"Height*3\", MVPT_WIDTH); s.WIDTH; s.GETPROPERTYFORMULA(MVPT_WIDTH)\n"
                   "s.SETDOUBLEPROPERTY(20, MVPT_WIDTH)\n"
                   "Print s.WIDTH; s.ISNULLFORMULA(MVPT_WIDTH); s.HEIGHT\n"
                   "Print s.SETPROPERTYFORMULA(\"Width+\", MVPT_HEIGHT); s.HEIGHT\n"
                   // Integers are sign-extended.
                   "s.SETINTEGERPROPERTY(-1, MVPT_LINEPATTERN)\nPrint s.GETLONGPROPERTY(MVPT_LINEPATTERN)\n"
                   // A negative row reads the first row everywhere but in the Boolean getter.
                   "Print s.GETBOOLEANPROPERTY(MVPT_GEOMETRY_VISIBLE, -1, -1); s.GETBYTEPROPERTY(MVPT_GEOMETRY_VISIBLE, -1, -1)\n"
                   // Rows and sections count from 1; 0 and below name the first.
                   "Print s.GETDOUBLEPROPERTY(MVPT_GEOMETRY_X, 3) = s.GETDOUBLEPROPERTY(MVPT_GEOMETRY_X, 3, 0); "
                   "s.GETDOUBLEPROPERTY(MVPT_GEOMETRY_X, 3) = s.GETDOUBLEPROPERTY(MVPT_GEOMETRY_X, 1); "
                   "s.GETDOUBLEPROPERTY(MVPT_GEOMETRY_X, -2) = s.GETDOUBLEPROPERTY(MVPT_GEOMETRY_X, 1, 1)\n"),
            "100FALSETRUE\nTRUE150Height*3\n20TRUE50\nFALSE50\n-1\nFALSE1\nTRUEFALSETRUE\n");
}

TEST_F(DocumentScriptTest, ClosingDocuments) {
  CMVDocument* doc = fx.app.CreateNewDocument();
  fx.app.CreateNewDocument();
  doc->SetPathName(u"/plans/Site Plan.mvd");
  EXPECT_EQ(fx.Run("Dim d As DOCUMENT\nSet d = thisApp.DOCBYNAME(\"site PLAN.MVD\")\n"
                   "Print d.NAME; d.PATH\n"
                   "Print thisApp.CLOSEDOC(d); thisApp.DOCSNUM\n"
                   "Print thisApp.CLOSEDOC(d)\n"),
            "Site Plan.mvd/plans/\nTRUE1\nRuntime error 42: Invalid object type 'doc' , line 5\nModule : Test\n");
}

TEST_F(DocumentScriptTest, FilesAreRefusedWhileExternalFilesAreOff) {
  struct OffHost : test::CaptureHost {
    bool ExternalFilesEnabled() const override { return false; }
  };
  fx.app.CreateNewDocument();
  const char* kCalls[] = {
      "Print thisApp.OPENDOC(TEMPDIR & \"x.mvd\") Is Nothing\n",
      "Print thisApp.DOC(1).SAVEAS(TEMPDIR & \"x.mvd\", 0)\n",
      "Print thisApp.DOC(1).SAVE(0)\n",
      "Print thisApp.DOC(1).EXPORT(TEMPDIR & \"x.mvd\", 0, False, False)\n",
      "Print thisApp.DOC(1).PAGE(1).INSERTPICTURE(TEMPDIR & \"x.png\", 0, 0) Is Nothing\n",
  };
  for (const char* call : kCalls) {
    SCOPED_TRACE(call);
    OffHost off;
    CBScriptHost::Install(&off);
    fx.host.errors.clear();
    fx.Run(call);
    EXPECT_EQ(off.errors, "Runtime error 70: Permission denied , line 1\nModule : Test\n");
    CBScriptHost::Install(&fx.host);
  }
  EXPECT_FALSE(std::filesystem::exists(fx.tempDir / "x.mvd"));
}

TEST_F(DocumentScriptTest, AnOpenedDocumentsScriptDoesNotRunUntilTrusted) {
  CMVDocument* fresh = fx.app.CreateNewDocument();
  ASSERT_TRUE(fx.Run("Print thisApp.DOC(1).SAVEAS(TEMPDIR & \"trust.mvd\", 0)\n") == "TRUE\n");
  fx.Run("Call thisApp.OPENDOC(TEMPDIR & \"trust.mvd\")\n");
  ASSERT_EQ(fx.app.DocumentCount(), 2);
  CMVDocument* opened = fx.app.DocumentAt(1);

  auto runDocumentScript = [&](CMVDocument& document) {
    auto level = std::make_unique<DocumentScriptLevel>(document);
    EXPECT_TRUE(level->CreateProgram(fx.level.GetProgram(), 16, 32));
    level->GetProgram()->SetSourceText(u"thisDoc.TITLE = \"ran\"\n");
    const bool ran = level->CompileAndRun(nullptr);
    fx.app.levels[&document] = std::move(level);
    return ran;
  };
  EXPECT_TRUE(runDocumentScript(*fresh));
  EXPECT_EQ(fresh->GetTitle(), u"ran");
  EXPECT_FALSE(runDocumentScript(*opened));
  EXPECT_EQ(opened->GetTitle(), u"");
  opened->SetTrusted(true);
  EXPECT_TRUE(fx.app.levels[opened]->CompileAndRun(nullptr));
  EXPECT_EQ(opened->GetTitle(), u"ran");
}

// The document's own script, as the editor hands it to the level, is
// saved with the document; opened again it runs as the document starts,
// only once the document may run scripts.
TEST_F(DocumentScriptTest, TheDocumentsScriptIsSavedAndRunsAtStartWhereAllowed) {
  fx.app.outerForNewLevels = fx.level.GetProgram();
  CMVDocument* made = fx.app.CreateNewDocument();
  CMVScriptLevel* level = fx.app.DocumentScriptLevelOf(*made);
  ASSERT_NE(level, nullptr);
  const std::u16string script = u"thisDoc.TITLE = \"ran on \" & thisDoc.PAGESNUM & \" page\"\r\n";
  level->GetProgram()->SetSourceText(script);
  ASSERT_EQ(fx.Run("Print thisApp.DOC(1).SAVEAS(TEMPDIR & \"scripted.mvd\", 0)\n"), "TRUE\n");
  ASSERT_EQ(fx.Run("Print thisApp.OPENDOC(TEMPDIR & \"scripted.mvd\").TITLE = \"\"\n"), "TRUE\n");
  CMVDocument* opened = fx.app.DocumentAt(1);
  EXPECT_EQ(opened->GetScriptSource(), script);

  EXPECT_FALSE(RunDocumentScriptAtStart(fx.app, *opened)) << "a document from a file is not trusted";
  EXPECT_EQ(opened->GetTitle(), u"");
  EXPECT_EQ(fx.app.levels.count(opened), 0u) << "nothing is made for a script that may not run";
  opened->SetTrusted(true);
  EXPECT_TRUE(RunDocumentScriptAtStart(fx.app, *opened));
  EXPECT_EQ(opened->GetTitle(), u"ran on 1 page");

  // The level's text is what the document keeps when the level goes.
  fx.app.levels.at(opened)->GetProgram()->SetSourceText(u"' edited\n");
  fx.app.levels.erase(opened);
  EXPECT_EQ(opened->GetScriptSource(), u"' edited\n");
  // Without a script nothing runs and no level is made.
  CMVDocument* plain = fx.app.CreateNewDocument();
  EXPECT_FALSE(RunDocumentScriptAtStart(fx.app, *plain));
  EXPECT_EQ(fx.app.levels.count(plain), 0u);
}

}  // namespace
}  // namespace mv
