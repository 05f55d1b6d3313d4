// Scripts on shape libraries: masters made from shapes, found, removed and
// stamped into pages.
#include <gtest/gtest.h>

#include "model/document/mv_library.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "script/objmodel/tests/objmodel_test_support.h"

namespace mv {
namespace {

class LibraryScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { CMVLibList::GetOpenLibraries().Add(&library); }
  void TearDown() override {
    CMVLibList::GetOpenLibraries().Remove(&library);
    CMVLibList::GetOpenLibraries().Remove(&other);
  }
  test::ObjectModelFixture fx;
  CMVLibrary library{true};
  CMVLibrary other{true};
};

TEST_F(LibraryScriptTest, MastersMadeFoundRemovedAndStamped) {
  CMVDocument* doc = fx.app.CreateNewDocument();
  library.SetPathName(u"/libs/Blocks.mvl");
  EXPECT_EQ(fx.Run("Dim l As LIBRARY, m As MASTER, p As PAGE, s As SHAPE, t As SHAPE\n"
                   "Set p = thisApp.DOC(1).PAGE(1)\n"
                   "Set s = p.DRAWRECT(0, 0, 200, 100)\n"
                   "Set l = thisApp.LIBBYNAME(\"Blocks.mvl\")\n"
                   "Print thisApp.LIBSNUM; thisApp.FINDLIB(l); l.NAME; \" \"; l.PATH\n"
                   "Set m = l.ADDMASTER(s)\n"
                   "m.NAME = \"Box\": m.PROMPT = \"A box\"\n"
                   "Print l.MASTERSNUM; p.SHAPESNUM; m.SHAPE Is s; m.SHAPE.WIDTH\n"
                   "Print l.FINDMASTER(l.MASTER(1)); l.MASTER(0) Is Nothing; l.MASTER(2) Is Nothing; "
                   "l.MASTERBYNAME(\"Box\") Is m; l.MASTERBYNAME(\"box\") Is Nothing\n"
                   "Set t = p.DROPSTAMP(m, 1000, 500)\n"
                   "Print p.SHAPESNUM; t.GPINX; t.GPINY; t.WIDTH; t Is s\n"
                   "Set t = p.DRAWSTAMP(m, 0, 0, 50, 40)\n"
                   "Print p.SHAPESNUM; t.WIDTH; t.HEIGHT\n"
                   "Print m.EQUAL(m); l.REMOVEMASTER(0); l.REMOVEMASTERBYNAME(\"nope\"); l.REMOVEMASTER(1)\n"),
            "11Blocks.mvl /libs/\n11FALSE200\n0TRUETRUETRUETRUE\n21000500200FALSE\n35040\nFALSE110\n");
  EXPECT_EQ(doc->GetPageAt(0)->GetObjectCount(), 3u);
  EXPECT_TRUE(library.IsModified());
}

TEST_F(LibraryScriptTest, ALibraryThatIsNotOpenIsAnInvalidObject) {
  fx.app.CreateNewDocument();
  CMVLibList::GetOpenLibraries().Add(&other);
  other.SetPathName(u"/libs/Other.mvl");
  EXPECT_EQ(fx.Run("Dim l As LIBRARY\nSet l = thisApp.LIB(2)\n"
                   "Print thisApp.FINDLIB(l); thisApp.LIB(0) Is Nothing; thisApp.LIB(3) Is Nothing\n"),
            "2TRUETRUE\n");
  EXPECT_EQ(fx.Run("Dim l As LIBRARY\nSet l = thisApp.LIB(1)\n"
                   "Dim m As MASTER\nSet m = l.ADDMASTER(Nothing)\nPrint m Is Nothing; l.MASTERSNUM\n"
                   "Print thisApp.FINDLIB(thisApp.LIB(3))\n"),
            "TRUE0\nRuntime error 42: Invalid object type 'lib' , line 6\nModule : Test\n");
}


TEST_F(LibraryScriptTest, AStampRunsItsOwnScript) {
  // The stamp's script runs inside its page's and document's, as in the program.
  fx.app.outerForNewLevels = fx.level.GetProgram();
  CMVDocument* doc = fx.app.CreateNewDocument();
  library.SetPathName(u"/libs/Blocks.mvl");
  ASSERT_EQ(fx.Run("Dim l As LIBRARY\nSet l = thisApp.LIBBYNAME(\"Blocks.mvl\")\n"
                   "l.ADDMASTER(thisApp.DOC(1).PAGE(1).DRAWRECT(0, 0, 200, 100)).NAME = \"Box\"\n"),
            "");
  // The master's script names the newest shape of the page it lands on.
  CMVPaint* master = library.GetMasterAt(0)->GetShape();
  ASSERT_TRUE(master->CreateProgram(fx.level.GetProgram(), 16, 32));
  master->GetProgram()->SetSourceText(u"Dim p As PAGE\nSet p = thisApp.DOC(1).PAGE(1)\np.SHAPE(p.SHAPESNUM).NAME = \"stamped\"\n");
  EXPECT_EQ(fx.Run("Dim m As MASTER\nSet m = thisApp.LIBBYNAME(\"Blocks.mvl\").MASTERBYNAME(\"Box\")\n"
                   "Print thisApp.DOC(1).PAGE(1).DROPSTAMP(m, 500, 500).NAME\n"),
            "stamped\n");
  EXPECT_EQ(doc->GetPageAt(0)->GetObjectCount(), 2u);
  // Into a document that may not run scripts, the stamp's script stays idle.
  doc->SetTrusted(false);
  EXPECT_EQ(fx.Run("Dim m As MASTER\nSet m = thisApp.LIBBYNAME(\"Blocks.mvl\").MASTERBYNAME(\"Box\")\n"
                   "Print thisApp.DOC(1).PAGE(1).DROPSTAMP(m, 900, 500).NAME = \"\"\n"),
            "TRUE\n");
}

}  // namespace
}  // namespace mv
