// What a text field shows: its value through its format picture, or the
// text the file shows when the picture is one the reader does not know.
#include <gtest/gtest.h>

#include <string>

#include "exchange/visio/tests/visio_drawing_test.h"
#include "exchange/visio/visio_field_format.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/text/text_object.h"

namespace {

using mv::visio::FieldValue;
using mv::visio::FormatFieldValue;

TEST(VisioFieldFormat, ValuesThroughTheirPictures) {
  struct Case {
    FieldValue field;
    const char16_t* shown;  // null: not formatted
  };
  const Case cases[] = {
      // Dates as the file writes them and as day counts from 1899-12-30.
      {{u"2015-04-07T00:00:00", u"DATE", u"c", 0}, u"4/7/2015"},
      {{u"2015-04-07T15:04:05", u"DATE", u"c", 0}, u"4/7/2015 3:04:05 PM"},
      {{u"42125", u"", u"{{M/d/yyyy}}", 5}, u"5/1/2015"},
      {{u"42125.5", u"", u"{{dddd, MMMM dd, yy}} {{HH:mm}}", 5}, u"Friday, May 01, 15 12:00"},
      {{u"2015-10-06T00:00:00", u"DATE", u"", 0}, u"10/6/2015"},
      {{u"2015-10-06T00:00:00", u"DATE", u"esc(0)", 0}, u"10/6/2015"},
      {{u"42005", u"", u"{{MMM d 'at' h tt}}", 0}, u"Jan 1 at 12 AM"},
      // Numbers: the numbered pictures without units, and written pictures.
      {{u"0.17892857142857", u"DL", u"esc(8)", 2}, u"0.179"},
      {{u"2.375", u"DL", u"esc(2)", 2}, u"2"},
      {{u"-0.25", u"", u"esc(6)", 2}, u"-0.25"},
      {{u"1234567.891", u"", u"$###,###.00", 2}, u"$1,234,567.89"},
      {{u"-5", u"", u"0.0", 2}, u"-5.0"},
      {{u"0.126", u"", u"0%", 2}, u"13%"},
      {{u"1.5", u"", u"0.##", 2}, u"1.5"},
      // Texts stand as they are.
      {{u"Milestone Description", u"STR", u"esc(0)", 0}, u"Milestone Description"},
      {{u"Tasks", u"STR", u"", 0}, u"Tasks"},
      // Pictures and values the reader does not know.
      {{u"0.5", u"DL", u"esc(9)", 2}, nullptr},
      {{u"0.5", u"", u"0.00 u", 2}, nullptr},
      {{u"abc", u"", u"0.00", 2}, nullptr},
      {{u"abc", u"DATE", u"c", 0}, nullptr},
      {{u"42125", u"", u"{{M/q}}", 5}, nullptr},
      {{u"1e308", u"", u"{{M/d/yyyy}}", 5}, nullptr},
      {{u"42125", u"", u"{{M/d", 5}, nullptr},
      {{u"1", u"", u"esc(99999999999)", 2}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field.value.begin(), c.field.value.end()) + " / " +
                 std::string(c.field.format.begin(), c.field.format.end()));
    const auto shown = FormatFieldValue(c.field);
    if (!c.shown) {
      EXPECT_FALSE(shown.has_value());
    } else {
      ASSERT_TRUE(shown.has_value());
      EXPECT_EQ(*shown, std::u16string(c.shown));
    }
  }
}

TEST(VisioFieldFormat, HugeNumbersStayBounded) {
  const auto shown = FormatFieldValue({u"-1e308", u"", u"#,##0.000", 2});
  ASSERT_TRUE(shown.has_value());
  EXPECT_LT(shown->size(), 500u);
  EXPECT_EQ(shown->front(), u'-');
}

class VisioFieldTextTest : public VisioDrawingTest {};

TEST_F(VisioFieldTextTest, ShapeTextShowsTheFormattedField) {
  struct Case {
    const char* name;
    std::string field;
    std::u16string text;
  };
  const Case cases[] = {
      {"date picture over a day count",
       "<Field IX='0'><Value>42125</Value><Format>{{M/d/yyyy}}</Format><Type>5</Type></Field>", u"On 5/1/2015."},
      {"number picture", "<Field IX='0'><Value Unit='DL'>0.17892857</Value><Format>esc(8)</Format><Type>2</Type></Field>",
       u"On 0.179."},
      // A picture with units: the text the file shows for the field.
      {"unknown picture keeps the file's text",
       "<Field IX='0'><Value Unit='DL'>0.5</Value><Format>esc(9)</Format><Type>2</Type></Field>", u"On shown."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVDocument doc;
    Read("<VisioDocument><Pages><Page ID='0'><Shapes><Shape ID='1' Type='Shape'><XForm><PinX>1</PinX><PinY>1</PinY>"
         "<Width>2</Width><Height>1</Height></XForm>" +
             c.field + "<Text>On <fld IX='0'>shown</fld>.</Text></Shape></Shapes></Page></Pages></VisioDocument>",
         doc);
    ASSERT_GT(doc.GetPageAt(0)->GetPaintCount(), 0);
    CMVText* text = doc.GetPageAt(0)->GetPaintAt(0)->GetTextBlockIfAny();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetString(), c.text);
  }
}

}  // namespace
