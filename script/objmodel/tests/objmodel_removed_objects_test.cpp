// Script variables that name objects the model removed: using one is an
// invalid object reference, never a read of the removed object.
#include <gtest/gtest.h>

#include <memory>

#include "model/document/mv_library.h"
#include "model/document/mv_style.h"
#include "script/objmodel/tests/objmodel_test_support.h"

namespace mv {
namespace {

class RemovedObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CMVLibList::GetOpenLibraries().Add(&library);
    library.SetPathName(u"/libs/Blocks.mvl");
  }
  void TearDown() override { CMVLibList::GetOpenLibraries().Remove(&library); }
  CMVLibrary library{true};
};

constexpr const char* kPrologue =
    "Dim d As DOCUMENT, p As PAGE, s As SHAPE, g As SHAPE, l As LAYER, st As STYLE, c As COLOR\n"
    "Dim m As MENU, i As MENUITEM, sm As MENU, ms As MASTER, ch As CHARACTER, pa As PARAGRAPH, o As SERVOBJ\n"
    "Set d = thisApp.DOC(1)\nSet p = d.PAGE(1)\n";
constexpr const char* kInvalid = "Runtime error 45: Invalid object reference";

TEST_F(RemovedObjectTest, UsingARemovedObjectIsAnInvalidReference) {
  struct Case {
    const char* name;
    const char* removal;  // ends by printing what the removal answered
    const char* use;
    const char* printed;  // before the error
  };
  const Case cases[] = {
      {"a shape by index", "Set s = p.DRAWRECT(0, 0, 200, 100)\nPrint p.REMOVESHAPE(1)\n", "s.WIDTH = 5\n", "0\n"},
      {"a shape by id", "Set s = p.DRAWRECT(0, 0, 200, 100)\nPrint p.REMOVESHAPEBYID(s.ID)\n", "Print s.NAME\n",
       "0\n"},
      {"a member of a removed group",
       "Set g = p.DRAWGROUP(0, 0, 500, 500)\nSet s = g.DRAWRECT(10, 10, 100, 100)\nPrint p.REMOVESHAPE(1)\n",
       "Print s.WIDTH\n", "0\n"},
      {"every shape", "Set s = p.DRAWRECT(0, 0, 200, 100)\np.REMOVEALLSHAPES\nPrint p.SHAPESNUM\n", "Print s.GPINX\n",
       "0\n"},
      {"a guide", "Set o = p.DRAWGUIDE(100, 0, 90)\nPrint p.REMOVESERVOBJ(1)\n", "Print o.GPINX\n", "0\n"},
      {"a page", "Set p = d.ADDPAGE\nPrint d.REMOVEPAGE(2)\n", "Print p.NAME\n", "1\n"},
      {"a shape on a removed page", "Set p = d.ADDPAGE\nSet s = p.DRAWRECT(0, 0, 200, 100)\nPrint d.REMOVEPAGE(2)\n",
       "Print s.WIDTH\n", "1\n"},
      {"a layer", "Set l = d.ADDLAYER\nPrint d.REMOVELAYERBYID(l.ID)\n", "Print l.NAME\n", "1\n"},
      {"a style", "Set st = d.STYLEBYNAME(\"Mine\")\nPrint d.REMOVESTYLE(d.FINDSTYLE(st)) < d.STYLESNUM + 1\n",
       "Print st.NAME\n", "TRUE\n"},
      {"the colour of a removed style",
       "Set st = d.STYLEBYNAME(\"Mine\")\nSet c = st.PENCOLOR\nPrint d.REMOVESTYLEBYNAME(st.NAME)\n", "c.RED = 9\n",
       "0\n"},
      {"the character format of a removed style",
       "Set st = d.STYLEBYNAME(\"Mine\")\nSet ch = st.CHARACTER\nPrint d.REMOVESTYLEBYNAME(st.NAME)\n",
       "ch.SIZE = 30\n", "0\n"},
      {"a menu item", "Set m = thisApp.CUSTOMMENU\nSet i = m.ADDMENUITEM(mvNORMAL)\nPrint m.REMOVEMENUITEM(1)\n",
       "Print i.CAPTION\n", "0\n"},
      {"the sub-menu of a removed popup",
       "Set m = thisApp.CUSTOMMENU\nSet sm = m.ADDMENUITEM(mvPOPUP).SUBMENU\nm.REMOVEALL\nPrint m.MENUITEMSNUM\n",
       "Print sm.ADDMENUITEM(mvNORMAL) Is Nothing\n", "0\n"},
      {"a menu item by command id",
       "Set m = thisApp.CUSTOMMENU\nSet i = m.ADDMENUITEM(mvNORMAL)\nPrint m.REMOVEMENUITEMBYCMDID(i.CMDID)\n",
       "i.CHECKED = True\n", "0\n"},
      {"a master", "Set ms = thisApp.LIB(1).ADDMASTER(p.DRAWRECT(0, 0, 200, 100))\nPrint thisApp.LIB(1).REMOVEMASTER(1)\n",
       "Print ms.NAME\n", "0\n"},
      {"the shape of a replaced master",
       "Set ms = thisApp.LIB(1).ADDMASTER(p.DRAWRECT(0, 0, 200, 100))\nSet s = ms.SHAPE\n"
       "Call ms.SETSHAPE(p.DRAWOVAL(0, 0, 50, 50))\nPrint ms.SHAPE.WIDTH\n",
       "Print s.WIDTH\n", "50\n"},
      {"a character run",
       "Set s = p.DRAWRECT(0, 0, 200, 100)\ns.TEXT = \"abcdef\"\nCall s.SETCHARSIZE(4, 3, 20)\nSet ch = s.CHARACTER(2)\n"
       "Print s.REMOVECHARACTER(2)\n",
       "Print ch.SIZE\n", "1\n"},
      {"the colour of a removed run",
       "Set s = p.DRAWRECT(0, 0, 200, 100)\ns.TEXT = \"abcdef\"\nCall s.SETCHARSIZE(4, 3, 20)\n"
       "Set c = s.CHARACTER(2).COLOR\nPrint s.REMOVECHARACTER(2)\n",
       "Print c.RED\n", "1\n"},
      {"a paragraph",
       "Set s = p.DRAWRECT(0, 0, 200, 100)\ns.TEXT = \"ab\" & Chr(10) & \"cd\"\nCall s.SETPARALEFTIND(4, 2, 2)\nSet pa = s.PARAGRAPH(2)\n"
       "Print s.REMOVEPARAGRAPH(2)\n",
       "pa.LEFTIND = 3\n", "1\n"},
      {"the character run of a removed shape",
       "Set s = p.DRAWRECT(0, 0, 200, 100)\ns.TEXT = \"abc\"\nSet ch = s.CHARACTER(1)\nPrint p.REMOVESHAPE(1)\n",
       "Print ch.COUNT\n", "0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ObjectModelFixture fx;
    CMVDocument* doc = fx.app.CreateNewDocument();
    doc->AddStyle(std::make_unique<CMVStyle>(u"Mine", doc), nullptr);
    const std::string source = std::string(kPrologue) + c.removal + c.use;
    const std::string out = fx.Run(source);
    const std::string expected = std::string(c.printed) + kInvalid;
    EXPECT_EQ(out.substr(0, expected.size()), expected) << out;
  }
}

// What stays: references to objects that remain, and to objects made again
// after an earlier one of theirs went.
TEST_F(RemovedObjectTest, ReferencesToObjectsThatRemainStillWork) {
  test::ObjectModelFixture fx;
  fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run(std::string(kPrologue) +
                   "Set s = p.DRAWRECT(0, 0, 200, 100)\nSet g = p.DRAWRECT(0, 0, 300, 100)\n"
                   "Print p.REMOVESHAPE(1); g.WIDTH; p.SHAPE(1) Is g\n"
                   "Set s = p.DRAWRECT(0, 0, 50, 50)\nPrint s.WIDTH; p.SHAPE(2) Is s; s Is g\n"
                   "Set m = thisApp.CUSTOMMENU\nSet i = m.ADDMENUITEM(mvNORMAL)\nm.ADDMENUITEM(mvNORMAL).CAPTION = \"kept\"\n"
                   "Print m.REMOVEMENUITEM(1); m.MENUITEM(1).CAPTION\n"),
            "1300TRUE\n50TRUEFALSE\n1kept\n");
}

}  // namespace
}  // namespace mv
