// The bar's share for its list of libraries, and the grid of master cells:
// sizes per view mode, the gaps between cells, and which cell a point hits.
#include <gtest/gtest.h>

#include "library/library_layout.h"

namespace mv::library {
namespace {

TEST(LibraryLayout, ListHeightLeavesTheContentItsMinimum) {
  struct Case {
    int clientHeight, libraries, expected;
  };
  const Case cases[] = {
      {120, 10, 20},   // 60 shrinks to 40, then 20: the content keeps less than 84
      {150, 10, 60},   // 60 leaves 90
      {400, 50, 200},  // at most ten rows
      {400, 4, 80},    // a row per library
      {400, 0, 0},     // an empty bar has no list
      {30, 3, 20},     // one row at least, whatever the content keeps
  };
  for (const Case& c : cases)
    EXPECT_EQ(ListHeight(c.clientHeight, c.libraries), c.expected) << c.clientHeight << " high, " << c.libraries;
}

TEST(LibraryLayout, CellsPerViewMode) {
  struct Case {
    int mode, width, cellWidth, cellHeight, columns;
  };
  const Case cases[] = {
      {kIcons, 200, 38, 38, 5},
      {kIcons, 37, 38, 38, 1},  // narrower than a cell: still one column
      {kIconsAndNames, 200, 70, 84, 2},
      {kNames, 200, 195, 18, 1},
      {kNames, 22, 18, 18, 1},
  };
  for (const Case& c : cases) {
    const CellGrid grid = CellGrid::For(c.mode, c.width);
    EXPECT_EQ(grid.cellWidth, c.cellWidth) << c.mode << " at " << c.width;
    EXPECT_EQ(grid.cellHeight, c.cellHeight) << c.mode << " at " << c.width;
    EXPECT_EQ(grid.columns, c.columns) << c.mode << " at " << c.width;
  }
}

TEST(LibraryLayout, SpareWidthGoesToEqualGapsAndPointsFindTheirCells) {
  // 200 wide, five icons of 38: 10 spare, gaps of 1, the 4 odd pixels split.
  const CellGrid grid = CellGrid::For(kIcons, 200);
  EXPECT_EQ(grid.CellRect(200, 0, 0).left, 3);
  EXPECT_EQ(grid.CellRect(200, 1, 0).left, 42);
  EXPECT_EQ(grid.CellRect(200, 4, 2).left, 159);
  EXPECT_EQ(grid.CellRect(200, 4, 2).top, 76);

  EXPECT_EQ(grid.IndexAt(kIcons, 200, 0, POINT{60, 50}, true), 6);  // column 1, row 1
  EXPECT_EQ(grid.IndexAt(kIcons, 200, 2, POINT{60, 50}, true), 16) << "two rows scrolled away";
  EXPECT_EQ(grid.IndexAt(kIcons, 200, 0, POINT{43, 50}, true), -1) << "on the cell's margin";
  EXPECT_EQ(grid.IndexAt(kIcons, 200, 0, POINT{43, 50}, false), 6) << "a loose hit takes the margin";
  EXPECT_EQ(grid.IndexAt(kIcons, 200, 0, POINT{2, 5}, false), -1) << "left of the first column";
}

}  // namespace
}  // namespace mv::library
