#include "core/property_numbers.h"

#include <gtest/gtest.h>

#include "core/mv_value.h"

namespace {

TEST(PropertyNumbersTest, FormatCellNameForEveryIndexKind) {
  struct Case {
    int number, section, row;
    std::u16string want;
  };
  const Case kCases[] = {
      {1, 0, 0, u"Width"},
      {14, 2, 3, u"Geometry2.X3"},
      {19, 1, 12, u"Geometry1.D12"},
      {20, 2, 0, u"Geometry2.Visible"},
      {21, 4, 9, u"Geometry4.Filled"},
      {74, 0, 5, u"Variables.X5"},
      {41, 0, 4, u"Tab.Pos4"},
      {165, 0, 2, u"Char.Alpha2"},
      {125, 0, 0, u"PageName"},
      {166, 0, 0, u"TextureID"},
      {0, 0, 0, u"0"},
      {167, 0, 0, u""},
      {212, 0, 0, u""},
      {-1, 0, 0, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(FormatCellName(c.number, c.section, c.row), c.want);
  }
}

TEST(PropertyNumbersTest, EveryNameReadsBackExceptTheThreeKnownOnes) {
  for (int n = 1; n <= mv::kLastCellNameNumber; ++n) {
    SCOPED_TRACE(n);
    const mv::PropertyInfo& info = mv::GetPropertyInfo(n);
    if (n == 167) {
      EXPECT_EQ(info.name, nullptr);
      continue;
    }
    ASSERT_NE(info.name, nullptr);
    const int section = info.index == mv::CellIndex::kSection || info.index == mv::CellIndex::kSectionRow ? 3 : 0;
    const int row = info.index == mv::CellIndex::kRow || info.index == mv::CellIndex::kSectionRow ? 7 : 0;
    const auto parsed = ParseCellName(FormatCellName(n, section, row));
    if (n == 89 || n == 98 || n == 166) {
      EXPECT_TRUE(!parsed || parsed->number != n) << "printed form must not read back as this cell";
      continue;
    }
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->number, n);
    EXPECT_EQ(parsed->section, section);
    EXPECT_EQ(parsed->row, row);
  }
  const auto charCount = ParseCellName(u"char.charcount1");
  ASSERT_TRUE(charCount);
  EXPECT_EQ(charCount->number, 89);
  EXPECT_EQ(ParseCellName(u"FillTexture")->number, 166);
  EXPECT_FALSE(ParseCellName(u"Geometry.X1"));
  EXPECT_FALSE(ParseCellName(u"Widthx"));
  EXPECT_FALSE(ParseCellName(u""));
}

TEST(PropertyNumbersTest, TablesHoldTheFixedFacts) {
  int constants = 0;
  for (int n = 0; n <= mv::kLastCellNameNumber; ++n) constants += mv::GetPropertyInfo(n).scriptConstant != nullptr;
  EXPECT_EQ(constants, 118);
  EXPECT_EQ(MVPT_LINECOLOR, 45);
  EXPECT_EQ(MVPT_CUSTOM_VERIFY, 113);
  EXPECT_EQ(mv::GetPropertyInfo(89).scriptConstant, nullptr);
  EXPECT_EQ(mv::GetPropertyInfo(22).scriptConstant, nullptr);
  EXPECT_EQ(mv::GetPropertyInfo(45).valueTag, MVValue::kColor);
  EXPECT_EQ(mv::GetPropertyInfo(126).valueTag, MVValue::kEmpty) << "event cells";
  EXPECT_EQ(mv::GetPropertyInfo(114).owner, mv::CellOwner::kDocument);
  EXPECT_EQ(mv::GetPropertyInfo(212).valueTag, MVValue::kColor);
  EXPECT_EQ(mv::GetPropertyInfo(212).owner, mv::CellOwner::kStyle);
  EXPECT_EQ(mv::GetPropertyInfo(180).owner, mv::CellOwner::kNobody);
  EXPECT_EQ(mv::GetPropertyInfo(249).owner, mv::CellOwner::kNobody);

  EXPECT_EQ(mv::TextNumberToOwnerNumber(1), 26);
  EXPECT_EQ(mv::TextNumberToOwnerNumber(9), 30);
  EXPECT_EQ(mv::TextNumberToOwnerNumber(13), 25);
  EXPECT_EQ(mv::TextNumberToOwnerNumber(128), 137);
  EXPECT_EQ(mv::TextNumberToOwnerNumber(132), 141);
  EXPECT_EQ(mv::TextNumberToOwnerNumber(166), 167);
  EXPECT_EQ(mv::TextNumberToOwnerNumber(45), 45);
}

}  // namespace
