#include "app/app_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AppTexts, NumbersFromBothTables) {
  struct Case {
    int number;
    std::u16string want;
  };
  const Case kCases[] = {
      {0, u""},           {-1, u""},
      {172, u""},         {173, u""},
      {976, u""},         {1, u"Samples"},
      {7, u"Blank Drawing.mvt"},
      {171, u"Mavelin Prime Keyboard Shortcuts Mac OS X.pdf"},
      {174, u"Page"},     {330, u"Document \"%s\" wasn't saved.\nSave it?"},
      {466, u""},         {975, u"Version: "},
      {187, u" Group "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(std::u16string(GetAppString(c.number)), c.want);
  }
}

}  // namespace
