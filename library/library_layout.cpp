#include "library/library_layout.h"

#include <algorithm>

namespace mv::library {

int ListHeight(int clientHeight, int libraries) {
  int height = std::clamp(kRowHeight * (clientHeight / (2 * kRowHeight)), kRowHeight, 10 * kRowHeight);
  height = std::min(height, kRowHeight * libraries);
  while (height / kRowHeight > 1 && clientHeight - height < kContentMinHeight) height -= kRowHeight;
  return height;
}

CellGrid CellGrid::For(int mode, int clientWidth) {
  CellGrid grid;
  switch (mode) {
    case kIconsAndNames:
      grid.cellWidth = 70;
      grid.cellHeight = 84;
      break;
    case kNames:
      grid.cellWidth = clientWidth >= 23 ? clientWidth - 5 : 18;
      grid.cellHeight = 18;
      break;
    default:
      grid.cellWidth = 38;
      grid.cellHeight = 38;
      break;
  }
  grid.columns = mode == kNames ? 1 : std::max(1, clientWidth / grid.cellWidth);
  return grid;
}

RECT CellGrid::CellRect(int clientWidth, int column, int row) const {
  const int spare = clientWidth - columns * cellWidth;
  const int gap = spare / (columns + 1);
  const int left = column * (gap + cellWidth) + gap + (spare % (columns + 1)) / 2;
  const int top = row * cellHeight;
  return RECT{left, top, left + cellWidth, top + cellHeight};
}

int CellGrid::IndexAt(int mode, int clientWidth, int scrollRows, POINT point, bool exact) const {
  const int y = scrollRows * cellHeight + point.y;
  const int x = point.x - (clientWidth - cellWidth * columns) / 2;
  if (x < 0 || y < 0) return -1;
  const int column = x / cellWidth;
  const int row = y / cellHeight;
  if (column >= columns) return -1;
  if (exact) {
    const int margin = mode == kNames ? 1 : 2;
    RECT cell = CellRect(clientWidth, column, row);
    const int top = cell.top - scrollRows * cellHeight;
    if (point.x < cell.left + margin || point.x >= cell.right - margin || point.y < top + margin ||
        point.y >= top + cellHeight - margin)
      return -1;
  }
  return column + columns * row;
}

}  // namespace mv::library
