// The three event cells a placed object keeps together, released as one
// when the object releases its resources.
#pragma once

#include "core/property_cells.h"

namespace mv {

struct EventCellTriple {
  CMVEventProp first;
  CMVEventProp second;
  CMVEventProp third;
};

}  // namespace mv

// Releases the formula links of the three cells with `keep`, third cell
// first, then the first and the second.
void ReleaseEventCells(mv::EventCellTriple& cells, int keep);
