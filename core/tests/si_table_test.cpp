#include "core/si_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/property_cells.h"

namespace {

constexpr int kMillimetres = 8;
constexpr int kDegrees = 14;
constexpr int kRadians = 13;

// Title "Transform"; row 1: caption, length, angle; row 2: caption, quoted
// string; row 3: two captions only (no property cell).
class SITableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    width.SetDouble(12);  // 1.2 mm
    angle.SetDouble(0.5);
    name.SetText(u"Box");
    table.SetTitle(u"Transform");
    table.GetCaptionRow().AddCaptionCell(u"Value");
    auto row1 = std::make_unique<CMVTableRow>();
    row1->AddCaptionCell(u"Width");
    row1->AddPropertyCell(&width, 1, CMVTablePropertyCell::kLength);
    row1->AddPropertyCell(&angle, 3, CMVTablePropertyCell::kAngle);
    table.AddRow(std::move(row1));
    auto row2 = std::make_unique<CMVTableRow>();
    row2->AddCaptionCell(u"Name");
    row2->AddPropertyCell(&name, 146, CMVTablePropertyCell::kQuoted);
    table.AddRow(std::move(row2));
    auto row3 = std::make_unique<CMVTableRow>();
    row3->AddCaptionCell(u"A");
    row3->AddCaptionCell(u"B");
    table.AddRow(std::move(row3));
  }

  CMVDoubleProp width, angle;
  CMVStringProp name;
  CMVSITable table{1};
};

TEST_F(SITableTest, LayoutAndHitCodes) {
  EXPECT_EQ(table.GetRowCount(), 4);
  EXPECT_EQ(table.GetWidth(), 300);  // widest row after the caption: 3 cells
  EXPECT_EQ(table.GetHeight(), 64);
  struct Case {
    int x, y, code, row, column;
  };
  const Case kCases[] = {
      {5, 3, CMVSITable::kHitTitle, 0, -1},           // caption row, first 100 pixels
      {150, 3, CMVSITable::kHitCell, 0, 0},           // column caption "Value"
      {250, 3, CMVSITable::kHitNothing, -9, -9},      // past the caption row's cells
      {99, 16, CMVSITable::kHitCell, 1, 0},           // caption cell "Width"
      {100, 31, CMVSITable::kHitPropertyCell, 1, 1},  // the length
      {299, 20, CMVSITable::kHitPropertyCell, 1, 2},  // the angle
      {300, 20, CMVSITable::kHitNothing, -9, -9},     // past the last cell
      {150, 40, CMVSITable::kHitPropertyCell, 2, 1},  // the name
      {250, 40, CMVSITable::kHitNothing, -9, -9},     // row 2 holds two cells
      {150, 63, CMVSITable::kHitCell, 3, 1},          // caption "B"
      {10, 64, CMVSITable::kHitNothing, -9, -9},      // below the last row
      {-1, 5, CMVSITable::kHitNothing, -9, -9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    int row = -9, column = -9;
    const int code = table.HitTest(c.x, c.y, &row, &column);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(column, c.column);
  }

  table.SetCollapsed(true);
  EXPECT_EQ(table.GetHeight(), 16);
  EXPECT_EQ(table.HitTest(150, 20), CMVSITable::kHitNothing);
  EXPECT_EQ(table.HitTest(5, 5), CMVSITable::kHitTitle);
}

TEST_F(SITableTest, NavigationSkipsCaptionsInBothOrders) {
  // Property cells: (1,1) (1,2) (2,1).
  int row = -1, column = -1;
  ASSERT_TRUE(table.FirstCell(false, row, column));
  EXPECT_EQ(std::make_pair(row, column), std::make_pair(1, 1));
  ASSERT_TRUE(table.NextCell(false, row, column));
  EXPECT_EQ(std::make_pair(row, column), std::make_pair(1, 2));
  ASSERT_TRUE(table.NextCell(false, row, column));
  EXPECT_EQ(std::make_pair(row, column), std::make_pair(2, 1));
  EXPECT_FALSE(table.NextCell(false, row, column));
  EXPECT_EQ(std::make_pair(row, column), std::make_pair(2, 1)) << "untouched at the end";

  // Column order runs down column 1 before column 2.
  row = 1, column = 1;
  ASSERT_TRUE(table.NextCell(true, row, column));
  EXPECT_EQ(std::make_pair(row, column), std::make_pair(2, 1));
  ASSERT_TRUE(table.NextCell(true, row, column));
  EXPECT_EQ(std::make_pair(row, column), std::make_pair(1, 2));
  ASSERT_TRUE(table.PrevCell(true, row, column));
  EXPECT_EQ(std::make_pair(row, column), std::make_pair(2, 1));
  ASSERT_TRUE(table.LastCell(true, row, column));
  EXPECT_EQ(std::make_pair(row, column), std::make_pair(1, 2));
  ASSERT_TRUE(table.LastCell(false, row, column));
  EXPECT_EQ(std::make_pair(row, column), std::make_pair(2, 1));

  // From a caption cell the neighbours are the property cells around it.
  row = 2, column = 0;
  ASSERT_TRUE(table.PrevCell(false, row, column));
  EXPECT_EQ(std::make_pair(row, column), std::make_pair(1, 2));

  EXPECT_EQ(table.GetCellAt(1, 2)->GetText(false, false, 0, 0), angle.GetText());
  EXPECT_EQ(table.GetCellAt(4, 0), nullptr);
  EXPECT_EQ(table.GetCellAt(1, 3), nullptr);

  table.SetVisible(false);
  EXPECT_FALSE(table.FirstCell(false, row, column));
  EXPECT_FALSE(table.NextCell(true, row, column));
  CMVSITable empty(8);
  EXPECT_FALSE(empty.FirstCell(false, row, column));
}

TEST_F(SITableTest, PropertyCellTexts) {
  auto cell = [&](int r, int c) { return table.GetCellAt(r, c); };
  EXPECT_EQ(cell(1, 1)->GetText(false, true, kMillimetres, kDegrees), u"1.2 mm");
  EXPECT_EQ(cell(1, 2)->GetText(false, true, kMillimetres, kDegrees), u"29 deg");
  EXPECT_EQ(cell(1, 2)->GetText(false, true, kMillimetres, kRadians), u"0.5 rad");
  EXPECT_EQ(cell(2, 1)->GetText(false, true, kMillimetres, kDegrees), u"\"Box\"");
  EXPECT_EQ(cell(2, 1)->GetText(false, false, kMillimetres, kDegrees), u"\"Box\"");
  // Without units a length is its plain value; formula mode without a
  // formula falls back to the value.
  EXPECT_EQ(cell(1, 1)->GetText(false, false, kMillimetres, kDegrees), width.GetText());
  EXPECT_EQ(cell(1, 1)->GetText(true, true, kMillimetres, kDegrees), u"1.2 mm");
  EXPECT_TRUE(CMVTablePropertyCell::KindCarriesUnits(1));
  EXPECT_TRUE(CMVTablePropertyCell::KindCarriesUnits(3));
  EXPECT_TRUE(CMVTablePropertyCell::KindCarriesUnits(7));
  EXPECT_FALSE(CMVTablePropertyCell::KindCarriesUnits(4));
  EXPECT_FALSE(CMVTablePropertyCell::KindCarriesUnits(6));
}

TEST_F(SITableTest, WriteAsTextPadsEachCellInMillimetresAndDegrees) {
  auto pad = [](std::string s) { return s + std::string(s.size() < 20 ? 20 - s.size() : 0, ' ') + "  "; };
  const std::string expected = "\nTransform\n" + pad("Width") + pad("1.2 mm") + pad("29 deg") + "\n" + pad("Name") +
                               pad("\"Box\"") + "\n" + pad("A") + pad("B") + "\n";
  std::string text;
  table.WriteAsText(text, kMillimetres, kDegrees);
  EXPECT_EQ(text, expected);

  // Longer texts are not cut; non-ASCII text goes out in the 8-bit code page.
  name.SetText(u"Gr\u00FC\u00DFe an alle im Vorstand");
  auto row = std::make_unique<CMVTableRow>();
  row->AddPropertyCell(&name, 146, CMVTablePropertyCell::kQuoted);
  table.AddRow(std::move(row));
  text.clear();
  table.WriteAsText(text, kMillimetres, kDegrees);
  EXPECT_NE(text.find("\"Gr\xFC\xDF" "e an alle im Vorstand\"  \n"), std::string::npos);

  // The file form writes the same bytes.
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(table.WriteAsText(file, kMillimetres, kDegrees));
  std::rewind(file);
  std::string read(text.size() + 8, '\0');
  read.resize(std::fread(read.data(), 1, read.size(), file));
  std::fclose(file);
  EXPECT_EQ(read, text);
  EXPECT_FALSE(table.WriteAsText(static_cast<std::FILE*>(nullptr), kMillimetres, kDegrees));
}

}  // namespace
