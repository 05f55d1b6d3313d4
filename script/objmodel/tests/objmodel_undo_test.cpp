// Script changes and the document's undo history: each member call that
// changes the drawing is one undoable step, recorded beside the steps the
// user made before it.
#include <gtest/gtest.h>

#include <string>

#include "core/undo_manager.h"
#include "model/document/mv_document.h"
#include "model/document/mv_style.h"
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
      {"a drawn guide", "Dim g As SERVOBJ\nSet g = p.DRAWGUIDE(100, 0, 90)\n", "Print p.SERVOBJSNUM\n"},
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

// Guides, styles and the document's drawing settings: each change is one
// step that Undo takes back and Redo repeats, the user's steps kept.
TEST(ScriptUndoTest, GuideStyleAndSettingChangesAreSteps) {
  constexpr const char* kNames =
      "Dim d As DOCUMENT, g As SERVOBJ, st As STYLE\nSet d = thisApp.DOC(1)\n"
      "Set g = d.PAGE(1).SERVOBJ(1)\nSet st = d.STYLEBYNAME(\"Plain\")\n";
  struct Case {
    const char* name;
    const char* change;
    const char* probe;
  };
  const Case cases[] = {
      {"guide angle", "g.ANGLE = 0.5\n", "Print g.ANGLE\n"},
      {"guide x", "g.GPINX = 700\n", "Print g.GPINX; g.GPINY\n"},
      {"guide y", "g.GPINY = 900\n", "Print g.GPINX; g.GPINY\n"},
      {"guide removed", "Call d.PAGE(1).REMOVESERVOBJ(1)\n", "Print d.PAGE(1).SERVOBJSNUM; d.PAGE(1).SERVOBJ(1).GPINX\n"},
      {"guide equal", "Call g.EQUAL(d.PAGE(1).SERVOBJ(2))\n", "Print g.GPINX; g.GPINY; g.ANGLE\n"},
      {"style pen weight", "st.PENWEIGHT = 9\n", "Print st.PENWEIGHT\n"},
      {"style fill pattern", "st.FILLPATTERN = 3\n", "Print st.FILLPATTERN\n"},
      {"style pen colour", "Call st.SETPENCOLOR(10, 20, 30)\n", "Print st.PENCOLOR.GREEN\n"},
      {"style shadow colour", "Call st.SETSHADOWCOLOR(1, 2, 3)\n", "Print st.SHADOWCOLOR.BLUE\n"},
      {"shadow offset x", "d.SHADOWOFFSETX = 55\n", "Print d.SHADOWOFFSETX; d.SHADOWOFFSETY\n"},
      {"shadow offset y", "d.SHADOWOFFSETY = -40\n", "Print d.SHADOWOFFSETX; d.SHADOWOFFSETY\n"},
      {"unit", "d.UNITINDEX = 3\n", "Print d.UNITINDEX\n"},
      {"default style", "d.DEFSTYLE = 1\n", "Print d.DEFSTYLE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ObjectModelFixture fx;
    CMVDocument& doc = *fx.app.CreateNewDocument();
    doc.AddStyle(std::make_unique<CMVStyle>(u"Other", &doc));
    CMVStyle& plain = doc.AddStyle(std::make_unique<CMVStyle>(u"Plain", &doc));
    plain.SetIncludes(CMVStyle::kAll);
    // Two guides, then the user's earlier step: a drawn rectangle.
    ASSERT_EQ(fx.Run("Dim g As SERVOBJ, s As SHAPE\nSet g = thisApp.DOC(1).PAGE(1).DRAWGUIDE(100, 200, 0)\n"
                     "Set g = thisApp.DOC(1).PAGE(1).DRAWGUIDE(300, 400, 1)\n"
                     "Set s = thisApp.DOC(1).PAGE(1).DRAWRECT(0, 0, 10, 10)\n"),
              "");
    CMVUndoManager& undo = doc.GetUndoManager();
    const int earlier = undo.GetGroupCount();
    ASSERT_GE(earlier, 1);
    const std::string before = fx.Run(std::string(kNames) + c.probe);

    EXPECT_EQ(fx.Run(std::string(kNames) + c.change), "");
    const std::string after = fx.Run(std::string(kNames) + c.probe);
    EXPECT_NE(after, before);
    EXPECT_EQ(undo.GetGroupCount(), earlier + 1) << "one step, the earlier ones kept";

    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(fx.Run(std::string(kNames) + c.probe), before);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(fx.Run(std::string(kNames) + c.probe), after);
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
