// The grid's mouse states: hovering over cells or over a divider, dragging
// a divider, dragging out a selection. The grid keeps one object per state
// and forwards every mouse message to the current one.
#pragma once

#include <memory>

#include "wizards/planning/grid_cross.h"

namespace mv::wizards {

inline constexpr int kStateNothing = 0, kStateRowDivide = 1, kStateRowSizing = 2, kStateColDivide = 3,
                     kStateColSizing = 4, kStateSelectCell = 5;

class CPPGridCrossState {
 public:
  explicit CPPGridCrossState(CPPGridCross& grid) : m_grid(grid) {}
  virtual ~CPPGridCrossState() = default;
  // Each answers 1 when it took the message, 0 when it was outside the grid
  // or hit nothing.
  virtual int OnMouseMove(int flags, int x, int y) = 0;
  virtual int OnButtonUp(int flags, int x, int y) = 0;
  virtual int OnButtonDown(int flags, int x, int y) = 0;
  virtual int OnDoubleClick(int, int, int) { return 0; }
  virtual int GetCursorKind() const = 0;

  static std::unique_ptr<CPPGridCrossState> Create(int id, CPPGridCross& grid);

 protected:
  CPPGridCross& m_grid;
};

// The pointer records the states share (one set for the whole library).
struct GridPointerRecords {
  POINT last{}, down{};
  int hitRow = -1, hitColumn = -1;
};
GridPointerRecords& PointerRecords();

}  // namespace mv::wizards
