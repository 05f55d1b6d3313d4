// Putting a head on a polyline: placement by the crossing of the head's
// attach circle with the line, cutting the line back, and the crossing
// searches the model's bounds and hit tests use.
#include "core/dc/arrowhead.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTolerance = 1e-6;

bool SamePoint(MVDPoint a, MVDPoint b) {
  return std::fabs(a.x - b.x) <= kTolerance && std::fabs(a.y - b.y) <= kTolerance;
}

// Crossing of the piece S -> E (walking away from the tip T) with the circle
// of squared radius r2 around T: the larger root first, since walking
// outwards the piece leaves the circle there. F keeps its value when the
// piece misses the circle; false for a piece too short to have a direction.
bool PieceCrossing(MVDPoint t, double r2, MVDPoint s, MVDPoint e, double& f) {
  if (SamePoint(s, e)) return false;
  const double sx = s.x - t.x, sy = s.y - t.y;
  const double dx = e.x - s.x, dy = e.y - s.y;
  const double a = dx * dx + dy * dy;
  const double b = 2 * (sx * dx + sy * dy);
  const double c = sx * sx + sy * sy - r2;
  const double disc = b * b - 4 * a * c;
  if (disc > 0) {
    const double q = std::sqrt(disc);
    f = (-b + q) / (2 * a);
    if (f < 0 || f > 1) f = (-b - q) / (2 * a);
  } else if (disc == 0) {
    f = -b / (2 * a);
  }
  return true;
}

bool InUnit(double f) { return f >= 0 && f <= 1; }

// The end walk also takes a crossing just outside the piece's ends.
bool NearUnit(double f) { return std::fabs(f) <= kTolerance || std::fabs(f - 1) <= kTolerance || InUnit(f); }

MVDPoint Lerp(MVDPoint s, MVDPoint e, double f) { return {s.x + f * (e.x - s.x), s.y + f * (e.y - s.y)}; }

double AngleFrom(MVDPoint from, MVDPoint to) { return std::atan2(to.y - from.y, to.x - from.x); }

}  // namespace

double CMVArrow::AttachRadiusSq(double factor) const {
  const double ax = m_attachX * factor, ay = m_attachY * factor;
  return ax * ax + ay * ay;
}

void CMVArrow::PlaceOnPolyline(double unitScale, MVDPoint* points, int& count, bool atBegin, int sizeIndex,
                     ArrowPlacement& out) const {
  const int n = count;
  if (n < 1 || points == nullptr) {
    // Nothing to sit on; the parameter stays outside 0..1 so nothing is cut.
    out.cut = out.farEnd = out.tip = {};
    out.angle = out.scale = 0;
    out.param = -1.0;
    out.index = 0;
    return;
  }
  const double scale = ArrowSizeFactor(sizeIndex) * unitScale;
  const double r2 = AttachRadiusSq(scale);
  const MVDPoint tip = atBegin ? points[0] : points[n - 1];
  double f = -1.0;
  bool found = false;
  int i = 0;
  MVDPoint s = tip, e = tip;
  if (atBegin) {
    for (i = 0; i <= n - 2; ++i) {
      s = points[i];
      e = points[i + 1];
      if (PieceCrossing(tip, r2, s, e, f) && InUnit(f)) {
        found = true;
        break;
      }
    }
    if (!found) i = std::max(n - 1, 0);
  } else {
    for (i = n - 1; i >= 1; --i) {
      s = points[i];
      e = points[i - 1];
      if (PieceCrossing(tip, r2, s, e, f) && NearUnit(f)) {
        f = std::clamp(f, 0.0, 1.0);
        found = true;
        break;
      }
    }
    if (!found) i = 0;
  }

  MVDPoint cut = tip;
  double angle = out.defaultAngle;
  if (found) {
    cut = Lerp(s, e, f);
    angle = AngleFrom(tip, cut);
    out.farEnd = {e.x - tip.x, e.y - tip.y};
  } else {
    // The whole line lies inside the circle: the head points along the
    // line's first piece seen from the tip.
    out.farEnd = e;
    if (n > 1) {
      const MVDPoint from = atBegin ? points[0] : points[n - 1];
      const MVDPoint to = atBegin ? points[1] : points[n - 2];
      const double dx = to.x - from.x, dy = to.y - from.y;
      if (!SamePoint(from, to) && std::fabs(dx * dx + dy * dy) > kTolerance) angle = std::atan2(dy, dx);
    }
  }
  out.cut = cut;
  out.tip = tip;
  out.angle = angle;
  out.scale = scale;
  out.param = f;
  out.index = i;
  if (found && out.cutNow) CutPolyline(points, count, atBegin, f, i, cut);
}

void CMVArrow::CutPolyline(MVDPoint* points, int& count, bool atBegin, double param, int index, MVDPoint cut) const {
  if (!InUnit(param) || m_keepLine || points == nullptr) return;
  // A placement made on a longer line (or corrected for a begin cut) may
  // name a point this line no longer has.
  if (index < 0 || index >= count) return;
  if (atBegin) {
    points[0] = cut;
    std::copy(points + index + 1, points + count, points + 1);
    count -= index;
  } else {
    points[index] = cut;
    count = index + 1;
  }
}

double CMVArrow::HeadAngleOnPoints(const MVDPoint* points, int count, bool atBegin, int sizeIndex,
                                   double defaultAngle) const {
  if (points == nullptr || count < 1) return defaultAngle;
  const double r2 = AttachRadiusSq(ArrowSizeFactor(sizeIndex));
  const MVDPoint tip = atBegin ? points[0] : points[count - 1];
  const int step = atBegin ? 1 : -1;
  const int first = atBegin ? 0 : count - 1;
  double f = -1.0;
  for (int q = first; q + step >= 0 && q + step < count; q += step) {
    const MVDPoint s = points[q], e = points[q + step];
    if (PieceCrossing(tip, r2, s, e, f) && NearUnit(f)) {
      return AngleFrom(tip, Lerp(s, e, std::clamp(f, 0.0, 1.0)));
    }
  }
  for (int q = first; q + step >= 0 && q + step < count; q += step)
    if (!SamePoint(points[q], points[q + step])) return AngleFrom(points[q], points[q + step]);
  return defaultAngle;
}

int CMVArrow::FindCrossingForward(const std::vector<std::vector<MVDPoint>>& polylines, MVDPoint start,
                                  MVDPoint centre, MVDPoint& result, int sizeIndex) const {
  const double r2 = AttachRadiusSq(ArrowSizeFactor(sizeIndex));
  MVDPoint prev = start;
  for (std::size_t k = 0; k < polylines.size(); ++k) {
    for (const MVDPoint& p : polylines[k]) {
      double f = -1.0;
      if (PieceCrossing(centre, r2, prev, p, f) && InUnit(f)) {
        result = Lerp(prev, p, f);
        return static_cast<int>(k) + 1;
      }
      prev = p;
    }
  }
  return -1;
}

int CMVArrow::FindCrossingBackward(const std::vector<std::vector<MVDPoint>>& polylines, MVDPoint start,
                                   MVDPoint centre, MVDPoint& result, int sizeIndex) const {
  const double r2 = AttachRadiusSq(ArrowSizeFactor(sizeIndex));
  MVDPoint prev = start;
  // The polyline holding `prev`; the start point counts as the one after the last.
  std::size_t prevOwner = polylines.size();
  for (std::size_t k = polylines.size(); k-- > 0;) {
    const std::vector<MVDPoint>& line = polylines[k];
    for (std::size_t j = line.size(); j-- > 0;) {
      double f = -1.0;
      if (PieceCrossing(centre, r2, prev, line[j], f) && InUnit(f)) {
        result = Lerp(prev, line[j], f);
        return static_cast<int>(prevOwner) + 1;
      }
      prev = line[j];
      prevOwner = k;
    }
  }
  return -1;
}
