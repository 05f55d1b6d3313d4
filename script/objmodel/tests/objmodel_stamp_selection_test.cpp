// Scripts that stamp what the user picked: the master selected in the
// library window, else the selection of the document's drawing view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "script/objmodel/tests/objmodel_test_support.h"

namespace mv {
namespace {


class StampSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CMVLibList::GetOpenLibraries().Add(&library);
    doc = fx.app.CreateNewDocument();
    ShowNewView();
  }
  void ShowNewView() {
    view = std::make_unique<test::SelectionView>(*doc);
    fx.app.views = {view.get()};
  }

  // Runs the script as one action of the user's, as the program's commands
  // bracket theirs.
  std::string RunAsOneStep(const std::string& source) {
    doc->BeginChange(true);
    std::string out = fx.Run(source);
    (void)doc->EndChange(false);
    return out;
  }
  std::size_t PageObjects() { return doc->GetPageAt(0)->GetObjectCount(); }

  void TearDown() override { CMVLibList::GetOpenLibraries().Remove(&library); }

  test::ObjectModelFixture fx;
  CMVLibrary library{true};
  CMVDocument* doc = nullptr;
  std::unique_ptr<test::SelectionView> view;
};

TEST_F(StampSelectionTest, SeveralSelectedShapesBecomeOneGroupOfCopiesUndoneInOneStep) {
  ASSERT_EQ(fx.Run("Dim p As PAGE\nSet p = thisApp.DOC(1).PAGE(1)\n"
                   "p.DRAWRECT(0, 0, 100, 100).NAME = \"a\"\np.DRAWOVAL(200, 0, 300, 50).NAME = \"b\"\n"
                   "p.DRAWRECT(0, 200, 50, 300).NAME = \"c\"\n"),
            "");
  CMVPage& page = *doc->GetPageAt(0);
  for (int i = 0; i < 3; ++i) view->Select(*page.GetPaintAt(i));
  const std::size_t before = PageObjects();
  EXPECT_EQ(RunAsOneStep("Dim g As SHAPE\nSet g = thisApp.DOC(1).PAGE(1).DRAWSTAMPSELECTION(1000, 1000, 1600, 1300)\n"
                         "Print g.OBJTYPE; g.SHAPESNUM; g.WIDTH; g.HEIGHT; g.SHAPE(1).NAME; g.SHAPE(3).NAME\n"
                         "Print thisApp.DOC(1).PAGE(1).SHAPESNUM\n"),
            std::to_string(CMVCommonObj::kKindGroup) + "3600300ac\n4\n");
  EXPECT_GT(PageObjects(), before);
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(PageObjects(), before) << "the copies and their group go in one step";
  EXPECT_EQ(page.GetPaintCount(), 3);

  // One selected shape is dropped as a copy of its own, pin at the point.
  ShowNewView();
  view->Select(*page.GetPaintAt(1));
  EXPECT_EQ(RunAsOneStep("Dim s As SHAPE\nSet s = thisApp.DOC(1).PAGE(1).DROPSTAMPSELECTION(700, 800)\n"
                         "Print s.OBJTYPE; s.NAME; s.GPINX; s.GPINY; s.WIDTH; thisApp.DOC(1).PAGE(1).SHAPESNUM\n"),
            std::to_string(CMVCommonObj::kKindPaint) + "b7008001004\n");
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(page.GetPaintCount(), 3);
}

TEST_F(StampSelectionTest, TheLibrarysSelectedMasterComesFirstAndRunsItsScript) {
  // The stamp's script runs inside its page's and document's, as in the program.
  fx.app.outerForNewLevels = fx.level.GetProgram();
  ASSERT_EQ(fx.Run("Dim p As PAGE\nSet p = thisApp.DOC(1).PAGE(1)\n"
                   "p.DRAWRECT(0, 0, 100, 100).NAME = \"picked\"\n"
                   "thisApp.LIB(1).ADDMASTER(p.DRAWRECT(0, 0, 200, 40)).NAME = \"Bar\"\n"
                   "p.REMOVESHAPE(2)\n"),
            "");
  view->Select(*doc->GetPageAt(0)->GetPaintAt(0));
  fx.app.selectedMaster = library.GetMasterAt(0);
  CMVPaint* master = fx.app.selectedMaster->GetShape();
  ASSERT_TRUE(master->CreateProgram(fx.level.GetProgram(), 16, 32));
  master->GetProgram()->SetSourceText(u"Dim p As PAGE\nSet p = thisApp.DOC(1).PAGE(1)\np.SHAPE(p.SHAPESNUM).NAME = \"from master\"\n");

  EXPECT_EQ(RunAsOneStep("Dim s As SHAPE\nSet s = thisApp.DOC(1).PAGE(1).DRAWSTAMPSELECTION(0, 500, 400, 580)\n"
                         "Print s.NAME; s.WIDTH; s.HEIGHT; thisApp.DOC(1).PAGE(1).SHAPESNUM\n"),
            "from master400802\n");
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(PageObjects(), 1u);
}

TEST_F(StampSelectionTest, InsideAGroupAndWithNothingPicked) {
  ASSERT_EQ(fx.Run("Dim p As PAGE\nSet p = thisApp.DOC(1).PAGE(1)\np.DRAWRECT(0, 0, 100, 100)\n"
                   "p.DRAWGROUP(0, 0, 1000, 1000)\n"),
            "");
  // Nothing selected, no view at all: none, and nothing is added.
  EXPECT_EQ(fx.Run("Print thisApp.DOC(1).PAGE(1).DROPSTAMPSELECTION(10, 10) Is Nothing\n"), "TRUE\n");
  fx.app.views.clear();
  EXPECT_EQ(fx.Run("Print thisApp.DOC(1).PAGE(1).DRAWSTAMPSELECTION(0, 0, 10, 10) Is Nothing\n"), "TRUE\n");
  EXPECT_EQ(PageObjects(), 2u);

  // Into a group: the copy joins the group's members.
  fx.app.views = {view.get()};
  view->Select(*doc->GetPageAt(0)->GetPaintAt(0));
  EXPECT_EQ(fx.Run("Dim g As SHAPE, s As SHAPE\nSet g = thisApp.DOC(1).PAGE(1).SHAPE(2)\n"
                   "Set s = g.DROPSTAMPSELECTION(500, 500)\n"
                   "Print g.SHAPESNUM; s.PARENT Is g; thisApp.DOC(1).PAGE(1).SHAPESNUM\n"),
            "1TRUE2\n");
}

}  // namespace
}  // namespace mv
