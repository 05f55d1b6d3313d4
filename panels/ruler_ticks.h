// Where a ruler's ticks fall and what their labels read: the grid step of
// the view's zoom and length unit gives the spacing, counted from the
// document's ruler origin; fractional units (feet with fractional inches,
// fractional inches, miles) mark every eighth tick, the others every tenth.
#pragma once

#include <string>
#include <vector>

namespace mv::rulers {

enum class TickKind { kShort, kHalf, kFifth, kLong };

struct RulerTick {
  int position = 0;       // along the ruler, its client pixels
  TickKind kind = TickKind::kShort;
  std::u16string label;   // long ticks only
};

// The mapping of one ruler axis.
struct RulerScale {
  double zoom = 1.0;
  int unit = 8;                // row of the unit table
  double pixelsPerUnit = 0;    // device pixels per document unit at zoom 1 on this axis
  double drawingScale = 1.0;
  double origin = 0;           // the ruler origin's position, ruler client pixels
  int screenDpi = 96;
};

// The tick lengths for a ruler of that client size.
struct TickLengths {
  int longTick = 0;
  int fifth = 0;
  int half = 0;
  int shortTick = 0;
};
TickLengths ComputeTickLengths(int width, int height, bool horizontal);

bool IsFractionalUnit(int unit);
// A label: the length in the unit without its name; decimal units lose
// the zeros after the decimal point and a final point.
std::u16string FormatRulerLabel(double documentLength, int unit);
// The ticks from `start` up to (not including) `end`; none when the scale
// gives no spacing.
std::vector<RulerTick> ComputeRulerTicks(const RulerScale& scale, int start, int end);

}  // namespace mv::rulers
