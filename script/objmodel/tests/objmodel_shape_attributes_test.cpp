// The attribute properties of SHAPE: what each reads, what a script's value
// changes (or why it is refused), that every change is one undoable step,
// and the members that reach a cell by number beyond its value: its colour,
// its recalculation, its change notice and its default formula.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/property_numbers.h"
#include "core/undo_manager.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"
#include "script/objmodel/tests/objmodel_test_support.h"

namespace mv {
namespace {

// A rectangle s, a line l (arrow-ended, one-dimensional) and a group g.
constexpr const char* kAttributeShapes =
    "Dim p As PAGE, s As SHAPE, l As SHAPE, g As SHAPE\nSet p = thisApp.DOC(1).PAGE(1)\n"
    "Set s = p.DRAWRECT(0, 0, 200, 100)\nSet l = p.DRAWLINE(0, 0, 300, 0)\nSet g = p.DRAWGROUP(500, 500, 600, 600)\n";

struct AttributeCase {
  const char* name;
  const char* script;    // runs after kAttributeShapes
  const char* expected;  // its output
};

TEST(ShapeAttributeTest, EachPropertyReadsAndTakesAValue) {
  const AttributeCase cases[] = {
      {"a lock", "Print s.LOCKWIDTH\ns.LOCKWIDTH = True\nPrint s.LOCKWIDTH\ns.WIDTH = 50\nPrint s.WIDTH\n",
       "FALSE\nTRUE\n200\n"},
      {"every lock by its own cell",
       "s.LOCKHEIGHT = 1\ns.LOCKMOVEX = 1\ns.LOCKMOVEY = 1\ns.LOCKASPECT = 1\ns.LOCKCALCWH = 1\ns.LOCKROTATE = 1\n"
       "s.LOCKDELETE = 1\ns.LOCKBEGIN = 1\ns.LOCKEND = 1\ns.LOCKVERTEX = 1\ns.LOCKFLIPX = 1\ns.LOCKFLIPY = 1\n"
       "Print s.GETBOOLEANPROPERTY(MVPT_LOCKHEIGHT); s.GETBOOLEANPROPERTY(MVPT_LOCKVERTDOT); "
       "s.GETBOOLEANPROPERTY(MVPT_LOCKFLIPY); s.LOCKWIDTH\nPrint p.REMOVESHAPE(1); p.SHAPESNUM\n",
       "TRUETRUETRUEFALSE\n33\n"},
      {"behaviour flags",
       "Print s.SHOWSHAPEHANDLES; s.NONPRINTING\ns.SHOWSHAPEHANDLES = False\ns.NONPRINTING = 5\n"
       "s.SHOWCONTROLHANDLES = False\ns.SHOWALIGNBOX = True\ns.SHOWTEXT = False\n"
       "Print s.SHOWSHAPEHANDLES; s.NONPRINTING; s.SHOWCONTROLHANDLES; s.SHOWALIGNBOX; s.SHOWTEXT\n",
       "TRUEFALSE\nFALSETRUEFALSETRUEFALSE\n"},
      {"resize behaviour", "Print s.RESIZEBEHAVIOUR\ns.RESIZEBEHAVIOUR = 1\nPrint s.RESIZEBEHAVIOUR\n", "0\n1\n"},
      {"hyperlink", "Print s.HYPERLINK\ns.HYPERLINK = 3\nPrint s.HYPERLINK; s.GETLONGPROPERTY(MVPT_HYPERLINK)\n",
       "0\n33\n"},
      {"double click without actions", "s.DBLCLICK = 9\ns.DBLCLICKACTION = 1\nPrint s.DBLCLICK; s.DBLCLICKACTION\n",
       "1255\n"},
      {"double click on an action",
       "Call s.ADDACTION\ns.DBLCLICKACTION = 1\ns.DBLCLICK = 9\nPrint s.DBLCLICK; s.DBLCLICKACTION\n", "91\n"},
      {"pen, fill and shadow patterns",
       "s.PENPATTERN = 3\ns.PENWEIGHT = 4\ns.FILLPATTERN = 0\ns.SHADOWPATTERN = 2\n"
       "Print s.PENPATTERN; s.PENWEIGHT; s.FILLPATTERN; s.SHADOWPATTERN; s.GETLONGPROPERTY(MVPT_LINEPATTERN)\n",
       "34023\n"},
      {"line ends", "l.LINEBEGIN = 2\nl.LINEEND = 5\nl.LINEENDSIZE = 3\nPrint l.LINEBEGIN; l.LINEEND; l.LINEENDSIZE\n",
       "253\n"},
      {"line ends of an object without them", "g.LINEBEGIN = 2\nPrint g.LINEBEGIN; g.LINEENDSIZE; g.ROUNDCORNERS\n",
       "-2-2-2\n"},
      {"rounded corners", "s.ROUNDCORNERS = -5\nPrint s.ROUNDCORNERS\ns.ROUNDCORNERS = 7\nPrint s.ROUNDCORNERS\n",
       "0\n7\n"},
      {"colours change the cell",
       "Dim c As COLOR\nSet c = s.FILLCOLOR\nCall c.SETRGB(10, 20, 30)\n"
       "Print s.FILLCOLOR.GREEN; s.COLORPROPERTY(MVPT_FILLCOLOR).BLUE; s.PENCOLOR.ISRGB; g.PENCOLOR Is Nothing\n",
       "2030FALSETRUE\n"},
      // Neither shape has a shadow group of its own: the first one's change
      // must not reach the second.
      {"colours of groups not made yet",
       "Set l = p.DRAWRECT(0, 200, 100, 300)\nCall s.SHADOWCOLOR.SETRGB(10, 20, 30)\n"
       "Call s.FILLPATCOLOR.SETRGB(40, 50, 60)\n"
       "Print s.SHADOWCOLOR.GREEN; s.FILLPATCOLOR.BLUE; l.SHADOWCOLOR.ISRGB; l.FILLPATCOLOR.ISRGB\n",
       "2060FALSEFALSE\n"},
      {"text block placement",
       "Print s.TEXTWIDTH\ns.TEXTWIDTH = 80\ns.TEXTGPINX = 30\ns.TEXTLPINY = 10\ns.TEXTFLIPY = True\n"
       "Print s.TEXTWIDTH; s.TEXTHEIGHT; s.TEXTGPINX; s.TEXTGPINY; s.TEXTLPINX; s.TEXTLPINY; s.TEXTFLIPX; s.TEXTFLIPY\n",
       "0\n8010030104010FALSETRUE\n"},
      {"text turned", "s.TEXTANGLE = 1\nPrint s.TEXTANGLE; s.ANGLE\n", "10\n"},
      {"flips toggle once", "s.FLIPX = True\ns.FLIPX = True\nPrint s.FLIPX; s.FLIPY\ns.FLIPY = 1\nPrint s.FLIPY\n",
       "TRUEFALSE\nTRUE\n"},
      {"local pin keeps the shape in place", "s.LPINX = 0\nPrint s.LPINX; s.GPINX; s.WIDTH\n", "00200\n"},
      {"a box becomes a line and back",
       "Print s.IS1D; l.IS1D\ns.IS1D = True\nl.IS1D = False\nPrint s.IS1D; l.IS1D\n", "FALSETRUE\nTRUEFALSE\n"},
      {"glue of a shape without ends", "s.CONNECTOBJBEGIN = l.ID\nPrint s.CONNECTOBJBEGIN; s.CONNECTTYPEBEGIN\n", "00\n"},
      {"glue to itself or to nothing",
       "l.CONNECTOBJBEGIN = l.ID\nl.CONNECTOBJEND = 999\nPrint l.CONNECTOBJBEGIN; l.CONNECTOBJEND\n", "00\n"},
      // The glued end follows the shape's side the type names, and the shape.
      {"glue to a shape",
       "l.CONNECTOBJEND = s.ID\nl.CONNECTTYPEEND = 1\nPrint l.CONNECTOBJEND = s.ID; l.CONNECTTYPEEND; l.ENDX; l.ENDY\n"
       "s.GPINX = 1000\nPrint l.ENDX; l.ENDY\nl.CONNECTTYPEEND = 3\nPrint l.ENDX; l.ENDY\n",
       "TRUE1050\n90050\n110050\n"},
  };
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::ObjectModelFixture fx;
    fx.app.CreateNewDocument();
    EXPECT_EQ(fx.Run(std::string(kAttributeShapes) + c.script), c.expected);
  }
}

// A turn moves what the turn moves: the ends of a line rotate about its
// pin, where a new Angle value alone would leave them.
TEST(ShapeAttributeTest, AngleTurnsTheShapeAndItsEnds) {
  test::ObjectModelFixture fx;
  fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run(std::string(kAttributeShapes) +
                   "l.ANGLE = 3.14159265358979 / 2\n"
                   "Print Round(l.BEGINX); Round(l.BEGINY); Round(l.ENDX); Round(l.ENDY); Round(l.WIDTH)\n"
                   "s.ANGLE = 1\nPrint s.ANGLE; s.GPINX; s.GPINY\n"),
            "150-150150150300\n110050\n");
}

TEST(ShapeAttributeTest, EachChangeIsOneUndoableStep) {
  const AttributeCase cases[] = {
      {"lock", "s.LOCKHEIGHT = True\n", "Print s.LOCKHEIGHT\n"},
      {"behaviour flag", "s.SHOWALIGNBOX = False\n", "Print s.SHOWALIGNBOX\n"},
      {"hyperlink", "s.HYPERLINK = 7\n", "Print s.HYPERLINK\n"},
      {"resize behaviour", "s.RESIZEBEHAVIOUR = 1\n", "Print s.RESIZEBEHAVIOUR\n"},
      {"pen pattern", "s.PENPATTERN = 4\n", "Print s.PENPATTERN\n"},
      {"line end", "l.LINEEND = 4\n", "Print l.LINEEND\n"},
      {"corners", "s.ROUNDCORNERS = 9\n", "Print s.ROUNDCORNERS\n"},
      {"text width", "s.TEXTWIDTH = 33\n", "Print s.TEXTWIDTH\n"},
      {"text pin", "s.TEXTGPINX = 12\n", "Print s.TEXTGPINX\n"},
      {"angle of a line", "l.ANGLE = 1\n", "Print Round(l.ENDY)\n"},
      {"flip", "s.FLIPY = True\n", "Print s.FLIPY\n"},
      {"local pin", "s.LPINY = 0\n", "Print s.LPINY; s.GPINY\n"},
      {"dimension", "s.IS1D = True\n", "Print s.IS1D\n"},
      {"glue", "l.CONNECTOBJEND = s.ID\n", "Print l.CONNECTOBJEND\n"},
  };
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::ObjectModelFixture fx;
    CMVDocument& doc = *fx.app.CreateNewDocument();
    // The text block exists before: its first use makes it without undo.
    ASSERT_EQ(fx.Run(std::string(kAttributeShapes) + "s.TEXT = \"abc\"\n"), "");
    CMVUndoManager& undo = doc.GetUndoManager();
    const int earlier = undo.GetGroupCount();
    const std::string shapes =
        "Dim p As PAGE, s As SHAPE, l As SHAPE\nSet p = thisApp.DOC(1).PAGE(1)\nSet s = p.SHAPE(1)\nSet l = p.SHAPE(2)\n";
    const std::string before = fx.Run(shapes + c.expected);
    EXPECT_EQ(fx.Run(shapes + c.script), "");
    const std::string after = fx.Run(shapes + c.expected);
    EXPECT_NE(after, before);
    EXPECT_EQ(undo.GetGroupCount(), earlier + 1);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(fx.Run(shapes + c.expected), before);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(fx.Run(shapes + c.expected), after);
  }
}

TEST(ShapeAttributeTest, DefaultFormulaOnlyWhereACellTakesOne) {
  test::ObjectModelFixture fx;
  fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run(std::string(kAttributeShapes) +
                   "Call s.SETNULLFORMULA(MVPT_LPINX)\nPrint s.ISDEFAULTFORMULA(MVPT_LPINX); s.ISNULLFORMULA(MVPT_LPINX)\n"
                   "Call s.SETDEFAULTFORMULA(MVPT_LPINX)\nPrint s.ISDEFAULTFORMULA(MVPT_LPINX); s.LPINX\n"
                   // The hyperlink cell holds no formula; the call leaves it.
                   "s.HYPERLINK = 4\nCall s.SETDEFAULTFORMULA(MVPT_HYPERLINK)\nPrint s.HYPERLINK\n"
                   "Call s.SETDEFAULTFORMULA(250)\nCall s.SETDEFAULTFORMULA(MVPT_VARIABLE_X, 9)\n"),
            "FALSETRUE\nTRUE100\n4\n");
}

// A value written behind the graph's back: RECALCPROPERTY puts the cell's
// own formula back in charge, PROPERTYCHANGED makes its readers follow.
TEST(ShapeAttributeTest, RecalcAndChangeNoticeReachTheGraph) {
  test::ObjectModelFixture fx;
  CMVDocument& doc = *fx.app.CreateNewDocument();
  ASSERT_EQ(fx.Run(std::string(kAttributeShapes) + "Print s.SETPROPERTYFORMULA(\"Width*2\", MVPT_HEIGHT)\n"), "TRUE\n");
  CMVPaint& s = *doc.GetPageAt(0)->GetPaintAt(0);
  s.HeightCell().SetDouble(5);  // stale: the formula says 400
  EXPECT_EQ(fx.Run("Dim s As SHAPE\nSet s = thisApp.DOC(1).PAGE(1).SHAPE(1)\nPrint s.HEIGHT\n"
                   "Call s.RECALCPROPERTY(MVPT_HEIGHT)\nPrint s.HEIGHT\n"),
            "5\n400\n");
  s.WidthCell().SetDouble(50);  // the height formula has not heard of it
  EXPECT_EQ(fx.Run("Dim s As SHAPE\nSet s = thisApp.DOC(1).PAGE(1).SHAPE(1)\nPrint s.HEIGHT\n"
                   "Call s.PROPERTYCHANGED(MVPT_WIDTH)\nPrint s.WIDTH; s.HEIGHT\n"
                   "Call s.PROPERTYCHANGED(250)\nCall s.RECALCPROPERTY(MVPT_VARIABLE_X, 3)\n"),
            "400\n50100\n");
}

// Colour objects die with what holds their cell.
TEST(ShapeAttributeTest, ColourOfARemovedHolderIsAnError) {
  const AttributeCase cases[] = {
      {"a removed shape", "Set c = s.PENCOLOR\nCall p.REMOVESHAPE(1)\nPrint c.RED\n", "Invalid object reference"},
      {"a merged run",
       "s.TEXT = \"abcdef\"\nCall s.SETCHARSIZE(1, 3, 30)\nSet c = s.COLORPROPERTY(MVPT_CHAR_COLOR, 2)\n"
       "Print c Is Nothing\nPrint s.REMOVECHARACTER(2)\nPrint c.RED\n",
       "Invalid object reference"},
  };
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::ObjectModelFixture fx;
    fx.app.CreateNewDocument();
    const std::string out = fx.Run(std::string(kAttributeShapes) + "Dim c As COLOR\n" + c.script);
    EXPECT_NE(out.find(c.expected), std::string::npos) << out;
  }
}

// The text numbers (26-32 the text block's placement, then its margins, text
// and runs) read and set the text block's cells; a shape without text
// answers nothing for them.
TEST(ShapeAttributeTest, TextNumbersReachTheTextBlock) {
  test::ObjectModelFixture fx;
  CMVDocument& doc = *fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run(std::string(kAttributeShapes) +
                   "Print s.GETDOUBLEPROPERTY(MVPT_TEXTWIDTH); s.GETDOUBLEPROPERTY(MVPT_TEXTGPINX); "
                   "s.GETSTRINGPROPERTY(MVPT_TEXT); s.ISNULLFORMULA(MVPT_TEXTWIDTH)\n"
                   "s.TEXT = \"Hi\"\ns.TEXTWIDTH = 100\ns.TEXTHEIGHT = 50\ns.TEXTLPINX = 20\ns.TEXTLPINY = 10\n"
                   "s.TEXTGPINX = 60\ns.TEXTGPINY = 30\ns.TEXTANGLE = 0.25\n"
                   "Print Round(s.GETDOUBLEPROPERTY(MVPT_TEXTWIDTH)); Round(s.GETDOUBLEPROPERTY(MVPT_TEXTHEIGHT)); "
                   "s.GETDOUBLEPROPERTY(MVPT_TEXTANGLE); Round(s.GETDOUBLEPROPERTY(MVPT_TEXTPINX)); "
                   "Round(s.GETDOUBLEPROPERTY(MVPT_TEXTPINY)); Round(s.GETDOUBLEPROPERTY(MVPT_TEXTGPINX)); "
                   "Round(s.GETDOUBLEPROPERTY(MVPT_TEXTGPINY))\n"
                   "Print s.GETSINGLEPROPERTY(27); s.GETLONGPROPERTY(26); s.GETSTRINGPROPERTY(MVPT_TEXT)\n"
                   "Call s.SETDOUBLEPROPERTY(140, MVPT_TEXTWIDTH)\nCall s.SETDOUBLEPROPERTY(7, MVPT_TOPMARGIN)\n"
                   "Print Round(s.TEXTWIDTH); s.TEXTBLOCK.TOPMARGIN; s.GETDOUBLEPROPERTY(MVPT_TOPMARGIN)\n"
                   "Print s.SETPROPERTYFORMULA(\"=Width/4\", MVPT_TEXTHEIGHT); s.GETPROPERTYFORMULA(MVPT_TEXTHEIGHT); "
                   "s.GETDOUBLEPROPERTY(MVPT_TEXTHEIGHT)\n"
                   "Print s.COLORPROPERTY(MVPT_TEXTBKGND) Is Nothing; s.COLORPROPERTY(MVPT_CHAR_COLOR, 1) Is Nothing\n"),
            "00FALSE\n"
            "100500.252010"
            "6030\n"
            "50100Hi\n"
            "14077\n"
            "TRUE=Width/450\n"
            "FALSEFALSE\n");
  CMVPaint& shape = *doc.GetPageAt(0)->GetPaintAt(0);
  ASSERT_NE(shape.GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(shape.GetTextBlockIfAny()->GetWidth(), 140);
  // Each setter call was one step: undo takes the margin back alone.
  const double margin = shape.GetTextBlockIfAny()->GetDoubleByNumber(MVPT_TOPMARGIN);
  EXPECT_EQ(margin, 7);
  ASSERT_TRUE(doc.Undo());  // the formula
  ASSERT_TRUE(doc.Undo());  // the margin
  EXPECT_NE(shape.GetTextBlockIfAny()->GetDoubleByNumber(MVPT_TOPMARGIN), 7);
  EXPECT_EQ(shape.GetTextBlockIfAny()->GetWidth(), 140);
}

// A program that walks every property of the class; what it prints, and
// what the model holds afterwards.
TEST(ShapeAttributeTest, ACorpusProgramWalksEveryProperty) {
  std::ifstream in(std::string(MV_TEST_DATA_DIR) + "/shape_members.mvb", std::ios::binary);
  const std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(program.empty());
  test::ObjectModelFixture fx;
  CMVDocument& doc = *fx.app.CreateNewDocument();
  EXPECT_EQ(fx.Run(program),
            "identity111121\n"
            "names Box A box2\n"
            "1dFALSETRUE\n"
            "size240120300200\n"
            "text HelloFALSE\n"
            "text block1005030152010TRUEFALSE\n"
            "text turned0.25\n"
            "local pin0\n"
            "turned0.5TRUETRUE\n"
            "ends0030000\n"
            "ends10030040\n"
            "glue0TRUE2551\n"
            "locksTRUETRUETRUETRUETRUETRUETRUE\n"
            "locksTRUETRUETRUETRUETRUETRUE\n"
            "locked2402000.533\n"
            "behaviourFALSEFALSETRUETRUEFALSE1\n"
            "corners and clicks1591\n"
            "line2301452-2\n"
            "colours2552552553050TRUE\n"
            "navigationTRUETRUETRUE\n");
  CMVPaint& s = *doc.GetPageAt(0)->GetPaintAt(0);
  EXPECT_EQ(s.GetWidth(), 240);
  EXPECT_DOUBLE_EQ(s.GetAngle(), 0.5);
  EXPECT_TRUE(s.GetFlipX());
  EXPECT_EQ(s.GetHyperlink(), 2);
  EXPECT_EQ(s.GetLineWeight(), 3);
  EXPECT_EQ(s.GetLineColor()->GetRed(), 255);
  EXPECT_EQ(s.GetShadowPatColor()->GetGreen(), 50);
  EXPECT_TRUE(s.IsLocked(CMVPlaceObject::kLockDelete));
  EXPECT_EQ(s.GetResizeBehaviour(), 1);
  EXPECT_EQ(s.GetCornersRounding(), 15);
  CMVPaint& l = *doc.GetPageAt(0)->GetPaintAt(1);
  EXPECT_EQ(l.GetLineEnd(), 5);
  EXPECT_EQ(l.GetConnectCellsIfAny()->objEnd.GetLong(), static_cast<std::int32_t>(s.GetObjectIdValue()));
}

}  // namespace
}  // namespace mv
