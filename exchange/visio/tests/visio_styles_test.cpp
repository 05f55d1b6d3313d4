// Style sheets of Visio drawings and what shapes take from them: parents
// named before they are read, hidden styles, cycles of parents, cells the
// file marks as inherited, fill cells that leave the style, and the runs the
// text markers close or the file deletes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mv_color.h"
#include "core/mv_property.h"
#include "core/si_owner.h"
#include "exchange/visio/visio_import.h"
#include "exchange/visio/tests/visio_test_io.h"
#include "exchange/visio/visio_style_table.h"
#include "fileformat/binary/tests/reader_services.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_style.h"
#include "model/geometry/mv_segment.h"
#include "model/text/text_object.h"

namespace {

class VisioStyleSheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::test::InstallReaderServices(); }

  void Read(const char* name) {
    static_cast<void>(doc.AddPage(u"Page-1"));
    const auto result = mv::ImportVisioFile(std::string(MV_TEST_DATA_DIR) + "/" + name, doc);
    ASSERT_TRUE(result.ok()) << result.error().message;
  }
  CMVStyle& Style(const char16_t* name) {
    CMVStyle* style = doc.FindStyle(name);
    if (!style) ADD_FAILURE() << "no style named " << std::string(name, name + std::char_traits<char16_t>::length(name));
    static CMVStyle none(u"", nullptr);
    return style ? *style : none;
  }
  // A style's cell whatever its section flags say.
  static CMVProperty& StyleCell(CMVStyle& style, int number) {
    const std::uint8_t includes = style.GetIncludes();
    style.SetIncludes(0xFF);
    CMVProperty* cell = style.GetCell(number);
    style.SetIncludes(includes);
    return *cell;
  }
  static bool IsRgb(const MV_COLOR& color, int r, int g, int b) {
    return !color.IsIndex() && color.GetRed() == r && color.GetGreen() == g && color.GetBlue() == b;
  }
  CMVPaint& ShapeAt(int index) { return *doc.GetPageAt(0)->GetPaintAt(index); }
  static std::u16string FormulaOf(CMVSIOwner& owner, int number, int row = 0) {
    CMVProperty* cell = owner.GetCell(number, row, 0);
    return cell && cell->HasFormula() ? cell->GetFormulaText() : std::u16string();
  }

  CMVDocument doc;
};

TEST_F(VisioStyleSheetTest, ParentsReadLaterHiddenStylesCyclesAndSharedNames) {
  Read("style_sheets.vdx");
  // Late child takes from Late middle, which takes from Late root: both are
  // read after it. Its own weight stays.
  CMVStyle& child = Style(u"Late child");
  EXPECT_TRUE(IsRgb(StyleCell(child, 212).GetColor(), 0, 255, 0));
  EXPECT_EQ(StyleCell(child, 211).GetDouble(), 12);
  EXPECT_EQ(StyleCell(child, 214).GetInt(), 4);
  EXPECT_EQ(StyleCell(child, 223).GetInt(), 18);
  EXPECT_TRUE(IsRgb(StyleCell(Style(u"Late middle"), 212).GetColor(), 0, 255, 0));

  // The hidden style is offered like any other; its parent (a lower ID)
  // has settled its flags, so the fill it switched off is off here too.
  CMVStyle& hidden = Style(u"Hidden");
  EXPECT_TRUE(IsRgb(StyleCell(hidden, 212).GetColor(), 255, 0, 0));
  EXPECT_EQ(StyleCell(hidden, 211).GetDouble(), 2);
  EXPECT_EQ(Style(u"Late root").GetIncludes() & (CMVStyle::kFill | CMVStyle::kShadow), 0);
  EXPECT_EQ(hidden.GetIncludes() & (CMVStyle::kFill | CMVStyle::kShadow), 0);
  EXPECT_NE(hidden.GetIncludes() & CMVStyle::kLine, 0);
  // A shape naming it follows it.
  CMVPaint& shape = ShapeAt(0);
  EXPECT_NE(FormulaOf(shape, 45).find(u"_STYLED_LINECOLOR"), std::u16string::npos);
  EXPECT_TRUE(IsRgb(shape.GetCell(45, 0, 0)->GetColor(), 255, 0, 0));

  // A cycle of parents the start does not belong to ends; every cell that
  // one of them sets reaches the others.
  EXPECT_TRUE(IsRgb(StyleCell(Style(u"Cycle start"), 212).GetColor(), 0x11, 0x22, 0x33));
  EXPECT_EQ(StyleCell(Style(u"Cycle start"), 211).GetDouble(), 5);
  EXPECT_TRUE(IsRgb(StyleCell(Style(u"Cycle two"), 212).GetColor(), 0x11, 0x22, 0x33));
  EXPECT_EQ(StyleCell(Style(u"Cycle one"), 211).GetDouble(), 5);

  // A repeated ID adds no style and writes into the first one's.
  EXPECT_EQ(doc.FindStyle(u"Not added"), nullptr);
  EXPECT_EQ(StyleCell(Style(u"Late root"), 219).GetInt(), 1);
  // One name, one style: the later sheet's value wins where both set it.
  EXPECT_EQ(StyleCell(Style(u"Shared"), 211).GetDouble(), 7);
  EXPECT_TRUE(IsRgb(StyleCell(Style(u"Shared"), 212).GetColor(), 1, 2, 3));
  // Only the program's own names are renamed, letter case counting.
  EXPECT_NE(doc.FindStyle(u"normal"), nullptr);
  EXPECT_EQ(doc.FindStyle(u"normal (Visio)"), nullptr);
}

TEST_F(VisioStyleSheetTest, InheritedCellsFollowTheStyleAndOwnValuesStay) {
  Read("styled_text.vdx");
  CMVPaint& shape = ShapeAt(0);
  // Line: the colour marked Inh follows the style, the weight is the shape's.
  EXPECT_NE(FormulaOf(shape, 45).find(u"_STYLED_LINECOLOR"), std::u16string::npos);
  EXPECT_TRUE(IsRgb(shape.GetCell(45, 0, 0)->GetColor(), 0, 255, 0));
  EXPECT_EQ(shape.GetCell(44, 0, 0)->GetDouble(), 5);
  EXPECT_TRUE(FormulaOf(shape, 44).empty());
  // Solid fill of the style's colour.
  EXPECT_TRUE(IsRgb(shape.GetCell(51, 0, 0)->GetColor(), 0, 0, 255));

  CMVText* text = shape.GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->GetString() == u"Bold italic");
  // Text block: alignment from the style, margin the shape's own.
  EXPECT_EQ(text->GetCell(33, 0, 0)->GetByte(), 2);
  EXPECT_EQ(text->GetCell(36, 0, 0)->GetDouble(), 0);
  // Run 0: its own font and style, the size marked Inh is the style's.
  const int styleFont = StyleCell(Style(u"Base"), 222).GetInt();
  EXPECT_NE(text->GetCell(85, 0, 0)->GetInt(), styleFont);
  EXPECT_EQ(text->GetCell(86, 0, 0)->GetInt(), 18);
  EXPECT_EQ(text->GetCell(88, 0, 0)->GetByte(), 1);
  // Run 1 gives only its style: the rest is the style sheet's, not the
  // program's defaults.
  ASSERT_EQ(text->GetCharacterCount(), 2);
  EXPECT_EQ(text->GetCell(88, 1, 0)->GetByte(), 2);
  EXPECT_EQ(text->GetCell(86, 1, 0)->GetInt(), 18);
  EXPECT_EQ(text->GetCell(85, 1, 0)->GetInt(), styleFont);
  EXPECT_TRUE(IsRgb(text->GetCell(87, 1, 0)->GetColor(), 255, 0, 0));
  EXPECT_EQ(text->GetCell(97, 0, 0)->GetByte(), 2);

  // A pattern of the shape's own: its fill colours stop following the
  // style, Inh or not, while the shadow (still the style's pattern) follows.
  CMVPaint& patterned = ShapeAt(1);
  EXPECT_TRUE(FormulaOf(patterned, 50).empty());
  EXPECT_TRUE(FormulaOf(patterned, 51).empty());
  EXPECT_NE(FormulaOf(patterned, 53).find(u"_STYLED_SHADOWPATCOLOR"), std::u16string::npos);

  // The style's shadow pattern: a colour marked Inh that differs from the
  // style's keeps the shape's value; one that equals it follows.
  CMVPaint& shadowed = ShapeAt(2);
  EXPECT_TRUE(FormulaOf(shadowed, 53).empty());
  EXPECT_TRUE(IsRgb(shadowed.GetCell(53, 0, 0)->GetColor(), 0x12, 0x34, 0x56));
  EXPECT_NE(FormulaOf(shadowed, 54).find(u"_STYLED_SHADOWCOLOR"), std::u16string::npos);
  EXPECT_NE(FormulaOf(shadowed, 52).find(u"_STYLED_SHADOWPATTERN"), std::u16string::npos);
}

TEST_F(VisioStyleSheetTest, TextMarkersCloseRunsAndDeletedRowsGo) {
  Read("styled_text.vdx");
  CMVText* text = ShapeAt(3).GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  // The last line feed goes; a marker naming a run the shape lacks is
  // ignored, so " five" stays in run 2.
  EXPECT_TRUE(text->GetString() == u"one two\nthree four five");
  std::vector<int> runs, paragraphs;
  for (int i = 0; i < text->GetCharacterCount(); ++i) runs.push_back(text->GetCell(89, i, 0)->GetInt());
  for (int i = 0; i < text->GetParagraphCount(); ++i) paragraphs.push_back(text->GetCell(98, i, 0)->GetInt());
  EXPECT_EQ(runs, (std::vector<int>{4, 9, 10}));
  EXPECT_EQ(paragraphs, (std::vector<int>{8, 15}));
  EXPECT_EQ(text->GetCell(88, 1, 0)->GetByte(), 1);
  EXPECT_EQ(text->GetCell(97, 1, 0)->GetByte(), 2);

  // An instance deleting its master's second run and paragraph keeps the
  // text, all of it in the first ones.
  CMVText* master = ShapeAt(4).GetTextBlockIfAny();
  ASSERT_NE(master, nullptr);
  EXPECT_TRUE(master->GetString() == u"abcd\nef");
  ASSERT_EQ(master->GetCharacterCount(), 1);
  ASSERT_EQ(master->GetParagraphCount(), 1);
  EXPECT_EQ(master->GetCell(89, 0, 0)->GetInt(), 7);
  EXPECT_EQ(master->GetCell(98, 0, 0)->GetInt(), 7);
  EXPECT_EQ(master->GetCell(88, 0, 0)->GetByte(), 0);
}

// A text naming a style sheet takes each text cell's value as the style's
// formula gives it, set, evaluated and removed: the same value and no
// formula, for texts made one after another from the same style.
TEST_F(VisioStyleSheetTest, TextsTakeTheValuesTheirStyleFormulasGive) {
  const std::string xml =
      "<VisioDocument><StyleSheets><StyleSheet ID='5' NameU='Lettered'>"
      "<Char IX='0'><Font>0</Font><Color>#FF0000</Color><Style>3</Style><Size>0.25</Size><Pos>1</Pos>"
      "<Letterspace>0.01</Letterspace></Char>"
      "<Para IX='0'><IndFirst>0.1</IndFirst><IndLeft>0.2</IndLeft><IndRight>0.3</IndRight><SpLine>-1.5</SpLine>"
      "<SpBefore>0.05</SpBefore><SpAfter>0.06</SpAfter><HorzAlign>2</HorzAlign></Para>"
      "<TextBlock><LeftMargin>0.1</LeftMargin><RightMargin>0.11</RightMargin><TopMargin>0.12</TopMargin>"
      "<BottomMargin>0.13</BottomMargin><VerticalAlign>2</VerticalAlign><TextBkgnd>#00FF00</TextBkgnd>"
      "<DefaultTabStop>0.7</DefaultTabStop></TextBlock></StyleSheet></StyleSheets>"
      "<Pages><Page ID='0' NameU='P'><Shapes>"
      "<Shape ID='1' Type='Shape' LineStyle='5' FillStyle='5' TextStyle='5'><XForm><PinX>1</PinX><PinY>1</PinY>"
      "<Width>1</Width><Height>1</Height></XForm><Text>one</Text></Shape>"
      "<Shape ID='2' Type='Shape' LineStyle='5' FillStyle='5' TextStyle='5'><XForm><PinX>3</PinX><PinY>1</PinY>"
      "<Width>1</Width><Height>1</Height></XForm><Text>two</Text></Shape>"
      "<Shape ID='3' Type='Shape' TextStyle='5'><Text>three</Text></Shape>"
      "</Shapes></Page></Pages></VisioDocument>";
  mv::visio::test::ReadDrawing(xml, doc);
  ASSERT_EQ(doc.GetPageAt(0)->GetPaintCount(), 3);
  CMVPaint& first = ShapeAt(0);
  // The formula set into a text of its own, evaluated and removed again.
  auto general = CMVText::CreateForPaint(first);
  ASSERT_NE(general, nullptr);
  for (const mv::visio::StyleSectionEntry& entry : mv::visio::StyleSectionTable()) {
    if (entry.parent != mv::visio::StyleParent::kText) continue;
    SCOPED_TRACE(entry.shapeNumber);
    CMVProperty* expected = general->GetCell(entry.shapeNumber, 0, 0);
    ASSERT_NE(expected, nullptr);
    const std::u16string formula = entry.function + std::u16string(u"(\"Lettered\")");
    ASSERT_TRUE(general->SetFormula(nullptr, expected, entry.shapeNumber, formula, true, false));
    expected->Evaluate();
    ASSERT_TRUE(general->RemoveFormula(nullptr, expected, entry.shapeNumber));
    expected->SetValid();
    for (int shape = 0; shape < 3; ++shape) {
      CMVText* text = ShapeAt(shape).GetTextBlockIfAny();
      ASSERT_NE(text, nullptr);
      const CMVProperty* cell = text->GetCell(entry.shapeNumber, 0, 0);
      ASSERT_NE(cell, nullptr);
      EXPECT_FALSE(cell->HasFormula());
      EXPECT_TRUE(cell->GetExactText() == expected->GetExactText())
          << shape << ": " << std::string(cell->GetExactText().begin(), cell->GetExactText().end());
    }
  }
}

// A shape's line and fill formulas wait for its Line and Fill sections and
// go only to the cells the sections leave to the style; a group's inner
// shape takes them when it is made and its sections then replace them. The
// shape and the group of each case read the same sections and end with the
// same formulas and values in every line and fill cell.
TEST_F(VisioStyleSheetTest, ShapesEndAsIfTheirStyleFormulasCameFirst) {
  const std::string style =
      "<StyleSheets><StyleSheet ID='4' NameU='Lined'><Line><LinePattern>2</LinePattern><LineWeight>0.03</LineWeight>"
      "<LineColor>#00FF00</LineColor><BeginArrow>1</BeginArrow><EndArrow>4</EndArrow><EndArrowSize>3</EndArrowSize>"
      "</Line><Fill><FillPattern>1</FillPattern><FillForegnd>#0000FF</FillForegnd><FillBkgnd>#FF00FF</FillBkgnd>"
      "<ShdwPattern>1</ShdwPattern><ShdwForegnd>#101010</ShdwForegnd><ShdwBkgnd>#808080</ShdwBkgnd></Fill>"
      "</StyleSheet></StyleSheets>";
  const char* const sections[] = {
      // Own values, values marked inherited, the style's pattern.
      "<Line><LineWeight>0.05</LineWeight><LineColor F='Inh'>#FFFF00</LineColor></Line>"
      "<Fill><FillPattern>1</FillPattern><FillForegnd>#123456</FillForegnd><FillBkgnd F='Inh'>#FF00FF</FillBkgnd>"
      "</Fill>",
      // No Line or Fill section.
      "",
      // A fill pattern of its own: the fill cells take the style's values.
      "<Fill><FillPattern>2</FillPattern><ShdwForegnd>#202020</ShdwForegnd></Fill>",
      // A shadow pattern of its own, a shadow colour marked inherited that
      // is not the style's, and a Line section after the text.
      "<Fill><ShdwPattern>0</ShdwPattern><ShdwBkgnd F='Inh'>#121212</ShdwBkgnd></Fill>"
      "<Text>late</Text><Line><LinePattern>3</LinePattern><EndArrowSize>2</EndArrowSize><EndArrow>2</EndArrow>"
      "</Line>",
  };
  const char* const styles[] = {"LineStyle='4' FillStyle='4'", "LineStyle='4' FillStyle='9'",
                                "LineStyle='9' FillStyle='4'"};
  constexpr const char* kGeometry =
      "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>1</X><Y>0</Y></LineTo>"
      "<LineTo IX='3'><X>1</X><Y>1</Y></LineTo><LineTo IX='4'><X>0</X><Y>0</Y></LineTo></Geom>";
  std::string shapes;
  int id = 0, cases = 0;
  for (const char* names : styles) {
    for (const char* own : sections) {
      for (const char* type : {"Shape", "Group"}) {
        shapes += "<Shape ID='" + std::to_string(++id) + "' Type='" + type + "' " + names +
                  "><XForm><PinX>1</PinX><PinY>1</PinY><Width>1</Width><Height>1</Height></XForm>" + own + kGeometry +
                  "</Shape>";
      }
      ++cases;
    }
  }
  mv::visio::test::ReadDrawing(
      "<VisioDocument>" + style + "<Pages><Page ID='0' NameU='P'><Shapes>" + shapes + "</Shapes></Page></Pages>" +
          "</VisioDocument>",
      doc);
  ASSERT_EQ(doc.GetPageAt(0)->GetPaintCount(), 2 * cases);
  int followed = 0, own = 0;
  for (int c = 0; c < cases; ++c) {
    SCOPED_TRACE(c);
    CMVPaint& shape = ShapeAt(2 * c);
    CMVGroup* group = ShapeAt(2 * c + 1).AsGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetPaintCount(), 1);
    CMVPaint& inner = *group->GetPaintAt(0);
    for (int number : {43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 160, 161, 162, 163}) {
      SCOPED_TRACE(number);
      const CMVProperty* cell = shape.GetCell(number, 0, 0);
      const CMVProperty* expected = inner.GetCell(number, 0, 0);
      ASSERT_NE(cell, nullptr);
      ASSERT_NE(expected, nullptr);
      EXPECT_TRUE(FormulaOf(shape, number) == FormulaOf(inner, number))
          << std::string(FormulaOf(shape, number).begin(), FormulaOf(shape, number).end());
      EXPECT_TRUE(cell->GetExactText() == expected->GetExactText())
          << std::string(cell->GetExactText().begin(), cell->GetExactText().end());
      (FormulaOf(shape, number).empty() ? own : followed) += 1;
    }
  }
  // The cases have cells of both kinds.
  EXPECT_GT(followed, 0);
  EXPECT_GT(own, 0);
}


// Many shapes following one style sheet: each line and fill cell the shapes
// leave to the style holds the style's formula and value, and follows a
// later change of the style's cell; a shape's own value stays its own.
TEST_F(VisioStyleSheetTest, EveryShapeOfAStyleFollowsTheStyleAfterwards) {
  constexpr int kFollowers = 8;
  std::string shapes;
  for (int id = 1; id <= kFollowers + 1; ++id) {
    shapes += "<Shape ID='" + std::to_string(id) + "' Type='Shape' LineStyle='4' FillStyle='4'><XForm><PinX>" +
              std::to_string(id) + "</PinX><PinY>1</PinY><Width>1</Width><Height>1</Height></XForm>" +
              (id == 5 ? "<Line><LineWeight>0.05</LineWeight></Line>" : "") + "</Shape>";
  }
  mv::visio::test::ReadDrawing(
      "<VisioDocument><StyleSheets><StyleSheet ID='4' NameU='Lined'><Line><LinePattern>2</LinePattern>"
      "<LineWeight>0.03</LineWeight><LineColor>#00FF00</LineColor></Line><Fill><FillPattern>1</FillPattern>"
      "<FillForegnd>#0000FF</FillForegnd></Fill></StyleSheet></StyleSheets><Pages><Page ID='0' NameU='P'><Shapes>" +
          shapes + "</Shapes></Page></Pages></VisioDocument>",
      doc);
  ASSERT_EQ(doc.GetPageAt(0)->GetPaintCount(), kFollowers + 1);
  const auto text = [](const std::u16string& s) { return std::string(s.begin(), s.end()); };
  CMVPaint& own = ShapeAt(4);
  for (const mv::visio::StyleSectionEntry& entry : mv::visio::StyleSectionTable()) {
    if (entry.parent == mv::visio::StyleParent::kText) continue;
    SCOPED_TRACE(entry.shapeNumber);
    const std::u16string formula = entry.function + std::u16string(u"(\"Lined\")");
    const CMVProperty* first = ShapeAt(0).GetCell(entry.shapeNumber, 0, 0);
    ASSERT_NE(first, nullptr);
    for (int shape = 0; shape <= kFollowers; ++shape) {
      if (shape == 4 && entry.shapeNumber == 44) continue;
      SCOPED_TRACE(shape);
      EXPECT_EQ(text(FormulaOf(ShapeAt(shape), entry.shapeNumber)), text(formula));
      EXPECT_EQ(text(ShapeAt(shape).GetCell(entry.shapeNumber, 0, 0)->GetExactText()), text(first->GetExactText()));
    }
  }
  EXPECT_TRUE(FormulaOf(own, 44).empty());
  const std::u16string ownWeight = own.GetCell(44, 0, 0)->GetExactText();
  CMVStyle& style = Style(u"Lined");
  {
    CMVEditTransaction transaction(&doc, false);
    EXPECT_TRUE(doc.SetLong(&StyleCell(style, 211), 211, 9, nullptr, 266));
    EXPECT_TRUE(doc.SetColor(&StyleCell(style, 218), 218, MV_COLOR(7), nullptr, 269));
  }
  for (int shape = 0; shape <= kFollowers; ++shape) {
    SCOPED_TRACE(shape);
    const CMVProperty& weight = *ShapeAt(shape).GetCell(44, 0, 0);
    if (shape == 4) {
      EXPECT_EQ(text(weight.GetExactText()), text(ownWeight));
    } else {
      EXPECT_DOUBLE_EQ(weight.GetDouble(), 9);
    }
    EXPECT_EQ(ShapeAt(shape).GetCell(51, 0, 0)->GetColor().GetCode(), 7u);
  }
}

}  // namespace
