// Saved state of the placed object's undo commands (private to this library).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/mv_command.h"
#include "model/shapes/place_object.h"

namespace mv {

// Up to four doubles: a point (pin, begin, end, local pin), an angle, or a
// placement (pin and size).
struct PlacementValuesRecord final : MVCommandRecord {
  double values[4] = {0, 0, 0, 0};
};

// Command 86 of moves made one after another: each moved object's pin
// before its move (page coordinates), in the order moved, put back last to
// first. A step of many objects records one command, not one per object.
struct PinsRecord final : MVCommandRecord {
  struct Entry {
    CMVPlaceObject* object;  // not owned
    MVDPoint pin;
  };
  std::vector<Entry> entries;
};

// A block of cells taken away from its object (commands 80 and 115).
template <typename Block>
struct PlacementBlockRecord final : MVCommandRecord {
  explicit PlacementBlockRecord(std::unique_ptr<Block> b) : block(std::move(b)) {}
  void Detach() override { (void)block.release(); }
  std::unique_ptr<Block> block;
};

// Commands 270 and 271: an end's previous glued id and route type.
struct GlueChangeRecord final : MVCommandRecord {
  std::int32_t id = -1;
  std::uint8_t type = 255;
};

std::unique_ptr<MVCommandRecord> MakeEndPointsRecord(std::unique_ptr<CMVEndPointCells> block);
std::unique_ptr<MVCommandRecord> MakeGlueCellsRecord(std::unique_ptr<CMVConnectCells> block);

}  // namespace mv
