#include "core/event_cells.h"

bool mv::RareEventCells::IsDefault() const {
  for (const CMVEventProp* cell : {&resize, &dblClick}) {
    if (cell->HasFormula() || cell->IsSource() || cell->IsAuxiliary()) return false;
  }
  return true;
}

void ReleaseEventCells(mv::EventCells& cells, int keep) {
  if (cells.rare) cells.rare->dblClick.Release(keep);
  cells.move.Release(keep);
  if (cells.rare) cells.rare->resize.Release(keep);
}
