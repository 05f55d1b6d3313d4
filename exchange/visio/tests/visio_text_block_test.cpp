// Where a shape's text block lands when the file leaves its placement to the
// defaults: the block covers the shape and is centred on it, whatever moment
// the reader made the block at.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/mv_property.h"
#include "exchange/visio/tests/visio_drawing_test.h"
#include "exchange/visio/visio_import.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/text/text_object.h"

namespace {

class VisioTextBlockTest : public VisioDrawingTest {};

double TextCell(CMVText& text, int number) {
  CMVProperty* cell = text.GetCell(number, 0, 0);
  return cell ? cell->GetDouble() : NAN;
}

TEST_F(VisioTextBlockTest, DefaultBlockCoversAndCentresTheShape) {
  // A 2 x 1 in shape; its text block is made before, with or after the
  // placement, by a text style sheet, a text row or the text itself.
  const std::string style =
      "<StyleSheets><StyleSheet ID='0' NameU='No Style'><TextBlock><LeftMargin>0</LeftMargin></TextBlock>"
      "</StyleSheet></StyleSheets>";
  const std::string xform =
      "<XForm><PinX>3</PinX><PinY>4</PinY><Width>2</Width><Height>1</Height><LocPinX>1</LocPinX>"
      "<LocPinY>0.5</LocPinY></XForm>";
  struct Case {
    const char* name;
    std::string attributes;
    std::string body;
  };
  const Case cases[] = {
      {"text style, no text transform", " TextStyle='0'", xform + "<Text>Hello</Text>"},
      {"character row before the placement", "", "<Char IX='0'><Size>0.2</Size></Char>" + xform + "<Text>Hi</Text>"},
      {"text only", "", xform + "<Text>Hello</Text>"},
      {"text transform without pins", " TextStyle='0'", xform + "<TextXForm><TxtAngle>0</TxtAngle></TextXForm>"
                                                             "<Text>Hello</Text>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVDocument doc;
    Read("<VisioDocument>" + style + "<Pages><Page ID='0'><Shapes><Shape ID='1' Type='Shape'" + c.attributes + ">" +
             c.body + "</Shape></Shapes></Page></Pages></VisioDocument>",
         doc);
    ASSERT_GT(doc.GetPageAt(0)->GetPaintCount(), 0);
    CMVText* text = doc.GetPageAt(0)->GetPaintAt(0)->GetTextBlockIfAny();
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(TextCell(*text, 26), 508, 1e-6) << "width";
    EXPECT_NEAR(TextCell(*text, 27), 254, 1e-6) << "height";
    EXPECT_NEAR(TextCell(*text, 29), 254, 1e-6) << "local pin x";
    EXPECT_NEAR(TextCell(*text, 30), 127, 1e-6) << "local pin y";
    EXPECT_NEAR(TextCell(*text, 31), 254, 1e-6) << "pin x";
    EXPECT_NEAR(TextCell(*text, 32), 127, 1e-6) << "pin y";
  }
}

// A block made for the shape's placement is left as made only while that
// placement stays: after a later placement of another size the frame
// follows the size the shape ends with, and a width below zero gives a
// frame as wide as the shape around its pin.
TEST_F(VisioTextBlockTest, BlockFollowsTheSizeTheShapeEndsWith) {
  const auto xform = [](const char* width, const char* height) {
    return std::string("<XForm><PinX>3</PinX><PinY>4</PinY><Width>") + width + "</Width><Height>" + height +
           "</Height></XForm>";
  };
  struct Case {
    const char* name;
    std::string body;
    double width, height, pinX, pinY;
  };
  const Case cases[] = {
      {"placed again after the character row", xform("2", "1") + "<Char IX='0'><Size>0.2</Size></Char>" +
                                                    xform("4", "2") + "<Text>Hi</Text>",
       1016, 508, 508, 254},
      {"placed again after the text", xform("2", "1") + "<Text>Hi</Text>" + xform("1", "3"), 254, 762, 127, 381},
      {"width turned inside out", xform("-2", "1") + "<Text>Hi</Text>", 508, 254, -254, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVDocument doc;
    Read("<VisioDocument><Pages><Page ID='0'><Shapes><Shape ID='1' Type='Shape'>" + c.body +
             "</Shape></Shapes></Page></Pages></VisioDocument>",
         doc);
    ASSERT_GT(doc.GetPageAt(0)->GetPaintCount(), 0);
    CMVText* text = doc.GetPageAt(0)->GetPaintAt(0)->GetTextBlockIfAny();
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(TextCell(*text, 26), c.width, 1e-6) << "width";
    EXPECT_NEAR(TextCell(*text, 27), c.height, 1e-6) << "height";
    EXPECT_NEAR(TextCell(*text, 29), c.width / 2, 1e-6) << "local pin x";
    EXPECT_NEAR(TextCell(*text, 30), c.height / 2, 1e-6) << "local pin y";
    EXPECT_NEAR(TextCell(*text, 31), c.pinX, 1e-6) << "pin x";
    EXPECT_NEAR(TextCell(*text, 32), c.pinY, 1e-6) << "pin y";
  }
}

// Texts whose rows hold equal values read alike whatever order the rows
// and the text come in, and each keeps rows of its own: a write to one
// shape's character row reaches no other shape.
TEST_F(VisioTextBlockTest, EqualTextRowsStayEachShapesOwn) {
  const std::string xform = "<XForm><PinX>1</PinX><PinY>1</PinY><Width>1</Width><Height>1</Height></XForm>";
  const std::string rows = "<Char IX='0'><Size>0.1111</Size></Char><Para IX='0'><HorzAlign>0</HorzAlign></Para>";
  const std::string bodies[] = {
      xform + rows + "<Text>Box 1</Text>",
      xform + "<Text>Box 2</Text>" + rows,
      xform + rows + "<Text>Box 3</Text>",
      xform + "<Char IX='0'><Size>0.2</Size></Char><Text>Box 4</Text>",
  };
  std::string shapes;
  for (int i = 0; i < 4; ++i) {
    shapes += "<Shape ID='" + std::to_string(i + 1) + "' Type='Shape'>" + bodies[i] + "</Shape>";
  }
  CMVDocument doc;
  Read("<VisioDocument><Pages><Page ID='0'><Shapes>" + shapes + "</Shapes></Page></Pages></VisioDocument>", doc);
  ASSERT_EQ(doc.GetPageAt(0)->GetPaintCount(), 4);
  CMVText* texts[4];
  for (int i = 0; i < 4; ++i) {
    texts[i] = doc.GetPageAt(0)->GetPaintAt(i)->GetTextBlockIfAny();
    ASSERT_NE(texts[i], nullptr);
  }
  const double size = TextCell(*texts[0], 86);
  EXPECT_EQ(TextCell(*texts[1], 86), size);
  EXPECT_EQ(TextCell(*texts[2], 86), size);
  EXPECT_GT(TextCell(*texts[3], 86), size);
  EXPECT_EQ(TextCell(*texts[1], 97), TextCell(*texts[0], 97));

  texts[0]->GetCell(86, 0, 0)->SetDouble(size * 2);
  texts[1]->GetCell(97, 0, 0)->SetByte(2);
  EXPECT_EQ(TextCell(*texts[0], 86), size * 2);
  EXPECT_EQ(TextCell(*texts[1], 86), size);
  EXPECT_EQ(TextCell(*texts[2], 86), size);
  EXPECT_EQ(TextCell(*texts[1], 97), 2);
  EXPECT_EQ(TextCell(*texts[0], 97), TextCell(*texts[2], 97));
  EXPECT_NE(TextCell(*texts[2], 97), 2);
}

TEST_F(VisioTextBlockTest, ShadowFollowsTheFillStyleOrTheShape) {
  // A style with no shadow: shapes that take their shadow from it cast none.
  const std::string styles =
      "<StyleSheets><StyleSheet ID='0' NameU='No Style'><Fill><FillPattern>1</FillPattern>"
      "<ShdwPattern>0</ShdwPattern></Fill></StyleSheet><StyleSheet ID='1' NameU='Flow' FillStyle='0'>"
      "<Fill><ShdwPattern F='Inh'>0</ShdwPattern></Fill></StyleSheet></StyleSheets>";
  const std::string xform = "<XForm><PinX>2</PinX><PinY>2</PinY><Width>1</Width><Height>1</Height></XForm>";
  struct Case {
    const char* name;
    std::string shape;
    long pattern;
  };
  const Case cases[] = {
      {"no fill section", "<Shape ID='1' Type='Shape' FillStyle='1'>" + xform + "</Shape>", 0},
      {"inherited cell", "<Shape ID='1' Type='Shape' FillStyle='1'>" + xform +
                             "<Fill><ShdwPattern F='Inh'>0</ShdwPattern></Fill></Shape>", 0},
      {"own shadow", "<Shape ID='1' Type='Shape' FillStyle='1'>" + xform +
                         "<Fill><ShdwPattern>1</ShdwPattern></Fill></Shape>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVDocument doc;
    Read("<VisioDocument>" + styles + "<Pages><Page ID='0'><Shapes>" + c.shape +
             "</Shapes></Page></Pages></VisioDocument>",
         doc);
    ASSERT_GT(doc.GetPageAt(0)->GetPaintCount(), 0);
    CMVProperty* pattern = doc.GetPageAt(0)->GetPaintAt(0)->GetCell(52, 0, 0);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->GetLong(), c.pattern);
  }
}

TEST_F(VisioTextBlockTest, ActionRowsWithInvisibleCellsReadWithoutMessages) {
  // Drawings saved by the format's own program mark action rows this way.
  const std::string xml =
      "<VisioDocument><Pages><Page ID='0'><Shapes><Shape ID='1' Type='Shape'><XForm><Width>1</Width>"
      "<Height>1</Height></XForm><Act IX='0'><Menu>Go</Menu><Action>0</Action><Invisible>0</Invisible></Act>"
      "<Prop ID='0'><Label>Cost</Label><Invisible>1</Invisible></Prop><Text>A</Text></Shape></Shapes></Page>"
      "</Pages></VisioDocument>";
  CMVDocument doc;
  static_cast<void>(doc.AddPage(u"Page-1"));
  const auto result = mv::ImportVisioMemory(xml.data(), xml.size(), doc);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value().messages, "");
  ASSERT_GT(doc.GetPageAt(0)->GetPaintCount(), 0);
  CMVProperty* invisible = doc.GetPageAt(0)->GetPaintAt(0)->GetCell(112, 0, 0);
  ASSERT_NE(invisible, nullptr);
  EXPECT_TRUE(invisible->GetBool()) << "the custom property's own cell is still read";
}

}  // namespace
