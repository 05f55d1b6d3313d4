#include "model/pictures/older_cell_names.h"

#include <gtest/gtest.h>

namespace {

TEST(OlderCellNames, RewritesCurrentNamesRowByRow) {
  struct Case {
    const char* name;
    std::u16string in;
    std::u16string want;
  };
  const Case kCases[] = {
      {"ends size before end", u"LineEndsSize+LineEnd", u"ArrowSize+EndArrow"},
      {"text pin through the pin row", u"TextGPinX*2", u"TextOriginX*2"},
      {"shape reference keeps its digits", u"ShapeID12.Width+ServiceID3.PinX", u"ObjID12.Width+ObjID3.PinX"},
      {"page height inside an expression", u"(DocPageSizeY*DocScale)/2+1", u"(_PAGEHEIGHT())/2+1"},
      {"blanks around the asterisk are not recognised", u"DocPageSizeX * DocScale", u"DocPageSizeX * DocScale"},
      {"case matters", u"linepattern+LinePattern", u"linepattern+LineStyle"},
      {"functions for document fields", u"DocTitle&PageName", u"_TITLE()&_PAGENAME()"},
      {"colours", u"FillPatColor+FillColor+ShadowPatColor", u"FillForegnd+FillBackgnd+ShadowForegnd"},
      {"empty", u"", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::u16string text = c.in;
    TranslateToOlderCellNames(text);
    EXPECT_EQ(text, c.want);
  }
}

}  // namespace
