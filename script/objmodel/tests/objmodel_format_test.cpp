// Scripts that edit a shape's rows, format ranges of its text, and set and
// read styles and colours.
#include <gtest/gtest.h>

#include <memory>

#include "core/mv_color.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "core/undo_manager.h"
#include "model/shapes/paint.h"
#include "model/text/char_format_set.h"
#include "model/text/text_object.h"
#include "script/objmodel/tests/objmodel_test_support.h"

namespace mv {
namespace {

class FormatScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { doc = fx.app.CreateNewDocument(); }
  CMVPaint* FirstShape() { return doc->GetPageAt(0)->GetPaintAt(0); }
  // The script as one user action: the undo group a command opens around it.
  std::string RunInOneGroup(const std::string& source) {
    doc->GetUndoManager().Begin();
    std::string out = fx.Run(source);
    doc->GetUndoManager().End();
    return out;
  }

  test::ObjectModelFixture fx;
  CMVDocument* doc = nullptr;
};

constexpr const char* kRect = "Dim s As SHAPE\nSet s = thisApp.DOC(1).PAGE(1).DRAWRECT(0, 0, 100, 50)\n";

TEST_F(FormatScriptTest, RowsAddedReadAndRemoved) {
  EXPECT_EQ(fx.Run(std::string(kRect) +
                   "Dim c As CONNECTDOT, a As ACTION, p As CUSTOMPROP, k As CONTROLDOT, v As VARIABLE\n"
                   "Set c = s.ADDCONNECTDOT\nc.X = 10\nc.Y = 20\n"
                   // The value reached the shape's own cell.
                   "Print s.CONNECTDOTSNUM; c.X; s.CONNECTDOT(1).Y; s.GETDOUBLEPROPERTY(83, 1)\n"
                   "Print s.CONNECTDOT(0) Is Nothing; s.CONNECTDOT(2) Is Nothing; s.REMOVECONNECTDOT(0); s.REMOVECONNECTDOT(2)\n"
                   "Set a = s.ADDACTION\na.MENU = \"Go\"\na.CHECKED = True\na.ACTION = 3\n"
                   "Print s.ACTIONSNUM; s.ACTION(1).MENU; s.ACTION(1).CHECKED; a.DISABLED; a.ACTION; s.GETSTRINGPROPERTY(103, 1)\n"
                   "Set p = s.ADDCUSTOMPROP\np.LABEL = \"Cost\"\np.TYPE = mvNumberCustomProp\np.VALUE = \"12\"\n"
                   "Set p = s.ADDCUSTOMPROP\np.LABEL = \"Owner\"\n"
                   "Print s.CUSTOMPROPSNUM; s.CUSTOMPROPBYLABEL(\"Cost\").VALUE; s.CUSTOMPROPBYLABEL(\"Cost\").TYPE; "
                   "s.CUSTOMPROPBYLABEL(\"cost\") Is Nothing\n"
                   "Set k = s.ADDCONTROLDOT\nk.XBEHAVIOUR = mvCtlLocked\nk.COMMENT = \"tip\"\n"
                   "Set v = s.ADDVARIABLE\nv.Y = 7\n"
                   "Print s.CONTROLDOTSNUM; k.XBEHAVIOUR; k.COMMENT; s.VARIABLESNUM; s.VARIABLE(1).Y\n"
                   // A removed row still reads; its setter changes the row alone.
                   "Print s.REMOVECONNECTDOT(1); c.X\n"
                   "c.X = 99\nPrint c.X; s.CONNECTDOTSNUM; s.REMOVECUSTOMPROP(1); p.LABEL; s.CUSTOMPROP(1).LABEL\n"),
            "1102010\nTRUETRUE11\n1GoTRUEFALSE3Go\n2121TRUE\n11tip17\n010\n9901OwnerOwner\n");
}

TEST_F(FormatScriptTest, AddingARowIsOneUndoStep) {
  ASSERT_EQ(fx.Run(kRect), "");
  ASSERT_EQ(RunInOneGroup("Dim s As SHAPE\nSet s = thisApp.DOC(1).PAGE(1).SHAPE(1)\nPrint s.ADDACTION Is Nothing; s.ACTIONSNUM\n"),
            "FALSE1\n");
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(FirstShape()->GetActionCount(), 0);
}

TEST_F(FormatScriptTest, GeometrySections) {
  EXPECT_EQ(fx.Run(std::string(kRect) +
                   "Dim g As GEOMETRY\nSet g = s.GEOMETRY(1)\n"
                   "Print s.GEOMETRIESNUM; g.SEGMENTSNUM; g.VISIBLE; g.FILLED; s.GEOMETRY(0) Is Nothing; s.GEOMETRY(2) Is Nothing\n"
                   "g.FILLED = 0\ng.VISIBLE = False\nPrint g.FILLED; g.VISIBLE; s.GETBOOLEANPROPERTY(21)\n"),
            "15TRUETRUETRUETRUE\nFALSEFALSEFALSE\n");
}

TEST_F(FormatScriptTest, TextRangesFormatted) {
  EXPECT_EQ(fx.Run(std::string(kRect) +
                   "s.TEXT = \"Hello world\"\n"
                   "Print s.PARAGRAPHSNUM; s.CHARACTERSNUM; s.GETCHARACTERINDEX(0); s.REMOVEPARAGRAPH(1)\n"
                   // Characters 1-5 bold and red: the run splits at the range ends.
                   "s.SETCHARSTYLE(1, 5, mvFSBold)\ns.SETCHARCOLOR(1, 5, 255, 0, 0)\n"
                   "Print s.CHARACTERSNUM; s.CHARACTER(1).COUNT; s.CHARACTER(1).STYLE; s.CHARACTER(2).STYLE; "
                   "s.GETCHARACTERINDEX(5); s.GETCHARACTERINDEX(6)\n"
                   "Print s.CHARACTER(1).COLOR.ISRGB; s.CHARACTER(1).COLOR.RED; s.CHARACTER(2).COLOR.ISRGB\n"
                   // A count of 0 reaches the end of the text.
                   "s.SETCHARSIZE(1, 0, 20)\nPrint s.CHARACTER(1).SIZE; s.CHARACTER(2).SIZE\n"
                   "s.SETCHARCOLOR(7, 1, 3)\nPrint s.CHARACTER(3).COLOR.ISINDEX; s.CHARACTER(3).COLOR.INDEX\n"
                   "s.SETCHARCOLOR(1, 1, 0, 100, 100, 0)\nPrint s.CHARACTER(1).COLOR.ISCMYK; s.CHARACTER(1).COLOR.MAGENTA\n"
                   // Positions outside the text change nothing.
                   "s.SETCHARSTYLE(0, 3, mvFSItalic)\ns.SETCHARSTYLE(12, 3, mvFSItalic)\nPrint s.CHARACTER(1).STYLE\n"
                   "s.SETCHARHYPERLINK(1, 2, 77)\nPrint s.CHARACTER(1).HYPERLINK\n"
                   "s.SETPARAHALIGN(1, 0, mvHorizCenter)\ns.SETPARALEFTIND(1, 0, 2.5)\n"
                   "Print s.PARAGRAPH(1).HALIGN; s.PARAGRAPH(1).LEFTIND; s.PARAGRAPH(1).COUNT; s.PARAGRAPH(2) Is Nothing\n"
                   "Dim n As Long\nn = s.CHARACTERSNUM\n"
                   "Print s.REMOVECHARACTER(1); s.CHARACTERSNUM = n - 1; s.CHARACTER(1).COUNT\n"),
            "1100\n251012\nTRUE255FALSE\n2020\nTRUE3\nTRUE100\n1\n0\n"
            "12.511TRUE\n4TRUE5\n");
  CMVText* text = FirstShape()->GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetCharacter(0)->GetSize(), 20);
}

TEST_F(FormatScriptTest, TextFormatIsOneUndoStep) {
  ASSERT_EQ(fx.Run(std::string(kRect) + "s.TEXT = \"abcdef\"\n"), "");
  ASSERT_EQ(RunInOneGroup("Dim s As SHAPE\nSet s = thisApp.DOC(1).PAGE(1).SHAPE(1)\ns.SETCHARSTYLE(2, 2, mvFSItalic)\nPrint s.CHARACTERSNUM\n"),
            "3\n");
  ASSERT_TRUE(doc->Undo());
  CMVText* text = FirstShape()->GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetCharacterCount(), 1);
  EXPECT_EQ(text->GetCharacter(0)->GetStyle(), 0);
}

TEST_F(FormatScriptTest, TextBlockAndTabStops) {
  EXPECT_EQ(fx.Run(std::string(kRect) +
                   "s.TEXT = \"x\"\nDim t As TEXTBLOCK\nSet t = s.TEXTBLOCK\n"
                   "t.VALIGN = mvVertBottom\nt.LEFTMARGIN = 3\nt.DEFTABSTOP = 50\n"
                   "Print t.VALIGN; t.LEFTMARGIN; t.TABSTOPSNUM; t.TABSTOP(1) Is Nothing\n"
                   "Print t.ADDTABSTOP.POS; t.ADDTABSTOP.POS; t.TABSTOPSNUM\n"
                   "t.TABSTOP(2).ALIGN = mvTabStopDecimal\nPrint t.TABSTOP(2).ALIGN; t.REMOVETABSTOP(3); t.REMOVETABSTOP(1)\n"),
            "230TRUE\n501002\n321\n");
}

TEST_F(FormatScriptTest, ColourWords) {
  // The text background of a shape holds the colour word the members change.
  EXPECT_EQ(fx.Run(std::string(kRect) +
                   "s.TEXT = \"x\"\nDim c As COLOR\nSet c = s.TEXTBLOCK.TEXTBKGND\n"
                   "c.SETRGB(300, -5, 128)\nPrint c.ISRGB; c.RED; c.GREEN; c.BLUE; c.ISTRANSPARENT\n"
                   // Cyan of an RGB red converts to CMYK first.
                   "c.SETRGB(255, 0, 0)\nc.CYAN = 10\nPrint c.ISCMYK; c.CYAN; c.MAGENTA; c.YELLOW; c.BLACK\n"
                   "c.INDEX = -3\nPrint c.ISINDEX; c.INDEX And 255; c.ISTRANSPARENT\n"
                   "c.SETCMYK(150, 50, -1, 0)\nPrint c.CYAN; c.MAGENTA; c.YELLOW\n"
                   // A palette colour resolved through the document's palette.
                   "Dim e As COLORENTRY\nSet e = thisApp.DOC(1).COLORENTRY(5)\ne.SETRGB(1, 2, 3)\n"
                   "c.INDEX = 5\nPrint c.GETBLUE(thisApp.DOC(1).COLORENTRY(0)); thisApp.DOC(1).COLORSNUM; "
                   "thisApp.DOC(1).COLORENTRY(256) Is Nothing\n"),
            "TRUE2550128FALSE\nTRUE101001000\nTRUE3TRUE\n100500\n3256TRUE\n");
  const MV_COLOR& bk = FirstShape()->GetTextBlockIfAny()->TextBlock().background.GetValue();
  EXPECT_EQ(bk.GetIndex(), 5);
}

TEST_F(FormatScriptTest, StyleSetAndReadBack) {
  doc->AddStyle(std::make_unique<CMVStyle>(u"Plain", doc));
  EXPECT_EQ(fx.Run("Dim d As DOCUMENT, st As STYLE\nSet d = thisApp.DOC(1)\nSet st = d.STYLEBYNAME(\"Plain\")\n"
                   "Print st.NAME; d.FINDSTYLE(st); d.STYLE(1) Is st; d.STYLE(0) Is Nothing; d.STYLEBYNAME(\"none\") Is Nothing\n"
                   "st.HASPENATTR = True\nst.PENWEIGHT = 7\nst.SETPENCOLOR(10, 20, 30)\n"
                   "Print st.HASPENATTR; st.PENWEIGHT; st.PENCOLOR.ISRGB; st.PENCOLOR.GREEN\n"
                   "st.HASPENATTR = 2\nPrint st.HASPENATTR\n"
                   "st.PARAGRAPH.HALIGN = mvHorizRight\nst.CHARACTER.SIZE = 14\nst.TEXTBLOCK.VALIGN = mvVertMiddle\n"
                   "Print st.PARAGRAPH.HALIGN; st.CHARACTER.SIZE; st.CHARACTER.COUNT; st.TEXTBLOCK.VALIGN\n"),
            "Plain1TRUETRUETRUE\nTRUE7TRUE20\nFALSE\n21401\n");
  CMVStyle* style = doc->GetStyleAt(0);
  EXPECT_EQ(style->line.lineWeight.GetLong(), 7);
  EXPECT_EQ(style->character.size.GetShort(), 14);
}

}  // namespace
}  // namespace mv
