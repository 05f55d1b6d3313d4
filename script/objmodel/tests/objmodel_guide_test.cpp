// SERVOBJ: a guide moved, turned and made equal to another by a script, one
// undoable step each, and the members its own list names.
#include <gtest/gtest.h>

#include <string>

#include "core/undo_manager.h"
#include "model/document/mv_document.h"
#include "script/objmodel/tests/objmodel_test_support.h"

namespace mv {
namespace {

constexpr const char* kGuides =
    "Dim p As PAGE, g As SERVOBJ, h As SERVOBJ\nSet p = thisApp.DOC(1).PAGE(1)\n"
    "Set g = p.DRAWGUIDE(100, 200, 0)\nSet h = p.DRAWGUIDE(300, 400, 1)\n";

TEST(GuideScriptTest, PlaceAndAngleChangeAndComeBackWithUndo) {
  struct Case {
    const char* name;
    const char* change;
    const char* after;  // g.GPINX; g.GPINY; g.ANGLE
  };
  const Case cases[] = {
      {"pin x", "g.GPINX = 150\n", "1502000\n"},
      {"pin y", "g.GPINY = 250\n", "1002500\n"},
      {"angle", "g.ANGLE = 0.5\n", "1002000.5\n"},
      {"equal", "Call g.EQUAL(h)\n", "3004001\n"},
      {"equal to itself", "Call g.EQUAL(g)\nCall g.EQUAL(Nothing)\n", "1002000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ObjectModelFixture fx;
    CMVDocument& doc = *fx.app.CreateNewDocument();
    ASSERT_EQ(fx.Run(kGuides), "");
    const std::string probe =
        "Dim g As SERVOBJ, h As SERVOBJ\nSet g = thisApp.DOC(1).PAGE(1).SERVOBJ(1)\nSet h = thisApp.DOC(1).PAGE(1).SERVOBJ(2)\n";
    CMVUndoManager& undo = doc.GetUndoManager();
    const int earlier = undo.GetGroupCount();
    EXPECT_EQ(fx.Run(probe + c.change + "Print g.GPINX; g.GPINY; g.ANGLE\n"), c.after);
    if (std::string(c.after) == "1002000\n") {
      EXPECT_EQ(undo.GetGroupCount(), earlier);
      continue;
    }
    EXPECT_EQ(undo.GetGroupCount(), earlier + 1);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(fx.Run(probe + "Print g.GPINX; g.GPINY; g.ANGLE\n"), "1002000\n");
  }
}

TEST(GuideScriptTest, ItsChangeNoticeHasItsOwnName) {
  test::ObjectModelFixture fx;
  fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run(std::string(kGuides) + "Call g.ROPERTYCHANGED(MVPT_GPINX)\nCall g.RECALCPROPERTY(MVPT_ANGLE)\n"
                                          "Print g.GPINX\n"),
            "100\n");
  const std::string wrong = fx.Run(std::string(kGuides) + "Call g.PROPERTYCHANGED(MVPT_GPINX)\n");
  EXPECT_NE(wrong.find("Compile error"), std::string::npos) << wrong;
}

}  // namespace
}  // namespace mv
