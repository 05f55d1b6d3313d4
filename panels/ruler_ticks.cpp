#include "panels/ruler_ticks.h"

#include <algorithm>
#include <cmath>

#include "core/util/units.h"
#include "view/core/grid_step.h"

namespace mv::rulers {
namespace {

// Halves away from zero; the small excess keeps x.5 from falling back on
// values a hair below it.
double RoundTickValue(double v) { return std::trunc(v + (v < 0 ? -0.5000001 : 0.5000001)); }

}  // namespace

TickLengths ComputeTickLengths(int width, int height, bool horizontal) {
  TickLengths t;
  if (horizontal) {
    const int o = height > 25 ? height / 2 : 12;
    t.longTick = o;
    t.fifth = o / 2 + o / 4;
    t.half = o / 2 + o / 8;
    t.shortTick = o / 2;
  } else {
    const int v = width >= 26 ? width / 2 : 12;
    const int half = std::max(v / 2, 4), quarter = std::max(v / 4, 2), eighth = std::max(v / 8, 1);
    t.longTick = v;
    t.fifth = half + quarter;
    t.half = half + eighth;
    t.shortTick = v / 2;
  }
  return t;
}

bool IsFractionalUnit(int unit) { return unit == 3 || unit == 5 || unit == 10; }

std::u16string FormatRulerLabel(double documentLength, int unit) {
  std::u16string text = FormatMeasure(documentLength, unit, false);
  // Whole fractional values come with a space where a fraction would go.
  while (!text.empty() && text.back() == u' ') text.pop_back();
  if (!IsFractionalUnit(unit) && text.find(u'.') != std::u16string::npos) {
    while (!text.empty() && text.back() == u'0') text.pop_back();
    if (!text.empty() && text.back() == u'.') text.pop_back();
  }
  return text;
}

std::vector<RulerTick> ComputeRulerTicks(const RulerScale& scale, int start, int end) {
  std::vector<RulerTick> ticks;
  const double step = ComputeGridStep(scale.zoom, scale.unit, scale.screenDpi);
  const double spacing = step * scale.pixelsPerUnit;
  // Under a pixel apart the ticks would be a solid band (and countless).
  if (!(spacing >= 1) || !(scale.zoom > 0) || end <= start) return ticks;
  // The document length of one tick, drawing scale included.
  const double tickLength = scale.drawingScale * step / scale.zoom;
  const int every = MajorGridEvery(scale.unit);
  const bool fractional = IsFractionalUnit(scale.unit);
  const double n = std::trunc((scale.origin - start) / spacing);
  for (double x = scale.origin - spacing * n; x < end; x += spacing) {
    RulerTick tick;
    const auto k = static_cast<long long>(RoundTickValue((x - scale.origin) / spacing));
    tick.position = static_cast<int>(RoundTickValue(x));
    if (k % every == 0) {
      tick.kind = TickKind::kLong;
      tick.label = FormatRulerLabel(static_cast<double>(k) * tickLength, scale.unit);
    } else if (k % (every / 2) == 0) {
      tick.kind = TickKind::kFifth;
    } else if (fractional && k % 2 == 0) {
      tick.kind = TickKind::kHalf;
    }
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

}  // namespace mv::rulers
