// The geometry of the predefined hatch patterns a HATCH entity names: a
// reader draws a pattern from the definition lines written with it.
#pragma once

#include <cstdint>
#include <span>

namespace dxflib {

// One family of parallel lines of a pattern, in millimetres at scale 1 and
// angle 0.
struct HatchPatternLine {
  double angle;             // degrees
  double baseX, baseY;      // a point of one line of the family
  double offsetX, offsetY;  // from one line to the next
  std::int32_t dashCount;   // 0 for a continuous line
  double dashes[6];         // dashes positive, gaps negative, 0 a dot
};

// The lines of the predefined pattern of that name (case ignored); empty
// for a name not in the table.
std::span<const HatchPatternLine> PredefinedPattern(const char* name);

}  // namespace dxflib
