// The grid step rule: how far apart grid lines lie for a zoom and a
// measurement unit, so that lines stay readable at every zoom; the same
// rule gives the snap step and the rulers' ticks. And the snapping of a
// coordinate to the nearest grid line.
#pragma once

namespace mv {

// The base grid step times the zoom: a length that becomes device pixels
// when multiplied by the mapper's pixels per document unit. `screenDpi` is
// the screen's horizontal resolution (units 11 and 12).
double ComputeGridStep(double zoom, int unit, int screenDpi = 96);
// Major lines come every this many base steps.
int MajorGridEvery(int unit);

// Snaps `value` in [lower, upper] to the grid line below or above it when
// within min(tolerance, 0.49 step) of it; `out` is written only on success.
bool SnapToGridLine(double lower, double step, double value, double tolerance, double& out, double upper);

// One axis of SnapToGridLines.
struct GridAxis {
  double lower = 0;
  double step = 0;
  double tolerance = 0;
  double upper = 0;
};
// Each axis that snaps moves the point onto its grid line and sets its
// flag; true when either did.
bool SnapToGridLines(const GridAxis& x, const GridAxis& y, double& px, double& py, bool& snappedX, bool& snappedY);

}  // namespace mv
