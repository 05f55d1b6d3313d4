// Rounded corners: the fillet constructions, the rounding of a section's
// flattened polylines and of a connector's route, and CMVCornerRounding, the
// fillet arc a straight row keeps for the corner at its end. All
// coordinates are document units (a shape's local space).
#pragma once

#include <vector>

#include "core/geometry.h"

// The circle of radius `radius` touching the lines p1-p0 and p1-p2 inside the
// corner at p1: touching points t1 (on p1-p0) and t2 (on p1-p2) and the
// circle's point m nearest the corner. False for collinear points, for a
// neighbour within 0.001 of the corner (its touching point is undefined),
// and when t1, m and t2 come out collinear.
bool FilletCorner(double radius, MVDPoint p0, MVDPoint p1, MVDPoint p2, MVDPoint& t1, MVDPoint& t2, MVDPoint& m);

// The circular arc from s through m to e: centre, radius, start angle in
// 0..2pi and signed sweep (positive when the turn s -> m -> e is positive).
// False when s and e are less than 1 unit apart; collinear points answer
// true with everything 0.
bool ArcThroughThreePoints(MVDPoint s, MVDPoint m, MVDPoint e, MVDPoint& centre, double& radius, double& start,
                           double& sweep);

// The fillet arc of one corner between two straight rows.
class CMVCornerRounding {
 public:
  // From the corner point, the midpoints of the rows before and after it
  // and the radius. A radius that does not fit the half rows is reduced to
  // what fits; parallel rows (within 1e-11) and failed fillets hold no arc.
  CMVCornerRounding(MVDPoint corner, MVDPoint midBefore, MVDPoint midAfter, double radius);

  bool HasArc() const { return m_hasArc; }
  MVDPoint GetCentre() const { return m_centre; }
  double GetRadius() const { return m_radius; }
  double GetStartAngle() const { return m_start; }
  double GetSweep() const { return m_sweep; }
  // The arc's begin (on the row before the corner) and end (on the row after).
  MVDPoint GetArcBegin() const { return PointAt(m_start); }
  MVDPoint GetArcEnd() const { return PointAt(m_start + m_sweep); }

 private:
  MVDPoint PointAt(double angle) const;

  bool m_hasArc = false;
  MVDPoint m_centre;
  double m_radius = 0;
  double m_start = 0;  // radians
  double m_sweep = 0;  // radians, signed
};

namespace mv {

// The polylines of one section: entry 0 the start point, entry k the
// flattened points of the k-th drawn row (without its begin point). The
// entries are owned elsewhere (the rows' point caches) and changed in place.
using SectionPolylines = std::vector<std::vector<MVDPoint>*>;

// The interior points of an arc: 60 steps per half turn, at least 10, of
// which the first, the last and the last but one are left out.
std::vector<MVDPoint> ArcInteriorPoints(MVDPoint centre, double radius, double start, double sweep);

// Replaces the corners between consecutive entries (and, when `closed`, the
// corner between the last entry and entry 1) by arcs of `radius`, smaller
// where it does not fit. Nothing for a radius <= 0 or fewer than 2 entries.
void RoundSectionCorners(const SectionPolylines& polylines, bool closed, double radius);

// Rounds every interior vertex of a route; a vertex whose fillet fails stays
// sharp. Nothing for a radius <= 0.
void RoundPolylineCorners(std::vector<MVDPoint>& points, double radius);

}  // namespace mv
