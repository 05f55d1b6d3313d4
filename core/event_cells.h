// The three event cells of a placed object, released as one when the object
// releases its resources. EventMove stays in place: glue formulas read it on
// every glued shape. EventResize and EventDblClick, which nearly no object
// sets, live in a block made on first use.
#pragma once

#include <memory>

#include "core/property_cells.h"

namespace mv {

struct RareEventCells {
  // No formula and no reader: what a block not made yet holds.
  bool IsDefault() const;

  CMVEventProp resize;
  CMVEventProp dblClick;
};

struct EventCells {
  RareEventCells& EditRare() {
    if (!rare) rare = std::make_unique<RareEventCells>();
    return *rare;
  }

  CMVEventProp move;
  std::unique_ptr<RareEventCells> rare;  // null until either cell is asked for
};

}  // namespace mv

// Releases the formula links of the three cells with `keep`, EventDblClick
// first, then EventMove and EventResize.
void ReleaseEventCells(mv::EventCells& cells, int keep);
