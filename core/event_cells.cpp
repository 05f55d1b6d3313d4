#include "core/event_cells.h"

void ReleaseEventCells(mv::EventCellTriple& cells, int keep) {
  cells.third.Release(keep);
  cells.first.Release(keep);
  cells.second.Release(keep);
}
