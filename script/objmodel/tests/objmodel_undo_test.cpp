// Script changes and the document's undo history: each member call that
// changes the drawing is one undoable step, recorded beside the steps the
// user made before it.
#include <gtest/gtest.h>

#include <string>

#include "core/undo_manager.h"
#include "model/document/mv_document.h"
#include "script/objmodel/tests/objmodel_test_support.h"

namespace mv {
namespace {

constexpr const char* kPage = "Dim p As PAGE\nSet p = thisApp.DOC(1).PAGE(1)\n";

TEST(ScriptUndoTest, EachCallIsOneStepBesideTheEarlierOnes) {
  struct Case {
    const char* name;
    const char* change;
    const char* probe;  // prints the state the change affects
  };
  const Case cases[] = {
      {"width", "p.SHAPE(1).WIDTH = 500\n", "Print p.SHAPE(1).WIDTH\n"},
      {"pin", "p.SHAPE(1).GPINX = 1234\n", "Print p.SHAPE(1).GPINX\n"},
      {"cell by number", "Call p.SHAPE(1).SETDOUBLEPROPERTY(777, MVPT_HEIGHT)\n", "Print p.SHAPE(1).HEIGHT\n"},
      {"a removed shape", "Print p.REMOVESHAPE(1)\n", "Print p.SHAPESNUM\n"},
      {"a drawn shape", "Dim o As SHAPE\nSet o = p.DRAWOVAL(0, 0, 10, 10)\n", "Print p.SHAPESNUM\n"},
      {"page name", "p.NAME = \"Renamed\"\n", "Print p.NAME\n"},
      {"an added row", "Call p.SHAPE(1).ADDACTION\n", "Print p.SHAPE(1).ACTIONSNUM\n"},
      {"a character range", "Call p.SHAPE(1).SETCHARSIZE(1, 0, 30)\n", "Print p.SHAPE(1).CHARACTER(1).SIZE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ObjectModelFixture fx;
    CMVDocument& doc = *fx.app.CreateNewDocument();
    // The user's earlier steps: a drawn rectangle, then its text.
    ASSERT_EQ(fx.Run(std::string(kPage) + "Dim s As SHAPE\nSet s = p.DRAWRECT(0, 0, 200, 100)\ns.TEXT = \"abc\"\n"), "");
    CMVUndoManager& undo = doc.GetUndoManager();
    const int earlier = undo.GetGroupCount();
    ASSERT_GE(earlier, 1);
    const std::string before = fx.Run(std::string(kPage) + c.probe);

    (void)fx.Run(std::string(kPage) + c.change);
    const std::string after = fx.Run(std::string(kPage) + c.probe);
    EXPECT_NE(after, before);
    EXPECT_EQ(undo.GetGroupCount(), earlier + 1) << "one step, the earlier ones kept";

    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(fx.Run(std::string(kPage) + c.probe), before);
    EXPECT_TRUE(undo.CanUndo()) << "the user's steps remain below";
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(fx.Run(std::string(kPage) + c.probe), after);
  }
}

// A call that changes nothing records nothing and keeps the history.
TEST(ScriptUndoTest, AReadOrARefusedChangeLeavesTheHistory) {
  test::ObjectModelFixture fx;
  CMVDocument& doc = *fx.app.CreateNewDocument();
  ASSERT_EQ(fx.Run(std::string(kPage) + "Dim s As SHAPE\nSet s = p.DRAWRECT(0, 0, 200, 100)\n"), "");
  CMVUndoManager& undo = doc.GetUndoManager();
  const int earlier = undo.GetGroupCount();
  EXPECT_EQ(fx.Run(std::string(kPage) + "Print p.SHAPE(1).WIDTH; p.REMOVESHAPE(5); p.SHAPE(1).REMOVEACTION(3)\n"), "20010\n");
  EXPECT_EQ(undo.GetGroupCount(), earlier);
  EXPECT_TRUE(undo.CanUndo());
}

}  // namespace
}  // namespace mv
