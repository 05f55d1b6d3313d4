// The geometry of a library bar's windows, kept apart from the windows so
// that it can be checked on its own: the height the bar gives its list of
// libraries, and the grid of master cells in each view mode of the content
// window.
#pragma once

#include "platform/user/user_types.h"

namespace mv::library {

inline constexpr int kRowHeight = 20;          // one library in the list
inline constexpr int kSearchRowHeight = 30;    // search box and button above the list
inline constexpr int kContentMinHeight = 84;   // what the content window keeps at least
inline constexpr int kCaptionHeight = 14;      // names under icons (mode 1)

// The list's height for a bar `clientHeight` pixels high that shows
// `libraries` libraries: a row per library, at most 200 pixels and as much
// as leaves the content window its minimum, at least one row (none without
// libraries).
int ListHeight(int clientHeight, int libraries);

enum ViewMode : int { kIcons = 0, kIconsAndNames = 1, kNames = 2 };

struct CellGrid {
  int cellWidth = 0;
  int cellHeight = 0;
  int columns = 1;

  // The grid of `mode` over a window `clientWidth` pixels wide.
  static CellGrid For(int mode, int clientWidth);
  // Cell (column, row) of a window `clientWidth` wide: the columns share
  // the spare width as gaps, the odd pixels split on both sides.
  RECT CellRect(int clientWidth, int column, int row) const;
  // The cell index under a client point of a window scrolled by
  // `scrollRows`; -1 left of the first column. With `exact` the point must
  // lie inside the cell less its margin (2 pixels in modes 0 and 1, else
  // 1), else -1.
  int IndexAt(int mode, int clientWidth, int scrollRows, POINT point, bool exact) const;
};

}  // namespace mv::library
