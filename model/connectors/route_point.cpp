#include "model/connectors/route_point.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kArcStep = 0.31415926535;  // a tenth of the program's pi: 11 points per half circle
constexpr double kTan30 = 0.5773502692125848;

// The coordinate along a segment's axis.
double Along(bool vertical, double x, double y) { return vertical ? y : x; }

// The jump polyline for a vertical segment travelled downward or a
// horizontal one travelled to the right; reversed for the other direction.
std::vector<MVDPoint> ForwardShape(bool vertical, std::int32_t style, double cx, double cy, double e, double h) {
  std::vector<MVDPoint> p;
  switch (style) {
    case mvJumpSquare:
      if (vertical) p = {{cx, cy - e}, {cx - h, cy - e}, {cx - h, cy + e}, {cx, cy + e}};
      else p = {{cx - e, cy}, {cx - e, cy - h}, {cx + e, cy - h}, {cx + e, cy}};
      break;
    case mvJumpArc:
      for (int k = 0; k <= 10; ++k) {
        if (vertical) {
          const double t = kMVHalfPi - k * kArcStep;
          p.push_back({cx - e * std::cos(t), cy - e * std::sin(t)});
        } else {
          const double t = kMVPi + k * kArcStep;
          p.push_back({cx + e * std::cos(t), cy + e * std::sin(t)});
        }
      }
      break;
    case mvJump2sides:
      if (vertical) p = {{cx, cy - e}, {cx - h, cy}, {cx, cy + e}};
      else p = {{cx - e, cy}, {cx, cy - h}, {cx + e, cy}};
      break;
    case mvJump3sides: {
      const double k = h * kTan30;
      if (vertical) p = {{cx, cy - e}, {cx - h, cy - e + k}, {cx - h, cy + e - k}, {cx, cy + e}};
      else p = {{cx - e, cy}, {cx - e + k, cy - h}, {cx + e - k, cy - h}, {cx + e, cy}};
      break;
    }
    case mvJumpGap:
      if (vertical) p = {{cx, cy - e}, {cx, cy + e}};
      else p = {{cx - e, cy}, {cx + e, cy}};
      break;
    default:
      break;
  }
  return p;
}

}  // namespace

CMVRoutePoint& CMVRoutePoint::operator=(const CMVRoutePoint& other) {
  if (this == &other) return *this;
  x = other.x;
  y = other.y;
  flags = other.flags;
  CopyJumpsOf(other);
  return *this;
}

void CMVRoutePoint::CopyJumpsOf(const CMVRoutePoint& other) {
  m_jumps = other.m_jumps ? std::make_unique<JumpLists>(*other.m_jumps) : nullptr;
}

CMVRoutePoint::JumpLists& CMVRoutePoint::EditJumpLists() {
  if (!m_jumps) m_jumps = std::make_unique<JumpLists>();
  return *m_jumps;
}

void CMVRoutePoint::ClearJumpShapes() {
  if (m_jumps) m_jumps->shapes.clear();
}

bool CMVRoutePoint::AddCrossing(double cx, double cy, std::int32_t id, const CMVRoutePoint&) {
  flags |= kHasJumps;
  const bool vertical = IsVertical();
  const auto same = [&](const CMVLineJump& j) { return j.x == cx && j.y == cy && j.id == id; };
  std::vector<CMVLineJump>& jumps = EditJumps();
  if (std::any_of(jumps.begin(), jumps.end(), same)) return false;
  // Farther from this point means nearer the segment's start.
  const double end = Along(vertical, x, y);
  const double distance = std::fabs(Along(vertical, cx, cy) - end);
  // Crossings at the same place (a copy on its original) go by id, not by
  // the order the connectors settled in.
  const auto nearerEnd = [&](const CMVLineJump& j) {
    const double d = std::fabs(Along(vertical, j.x, j.y) - end);
    return d < distance || (d == distance && j.id > id);
  };
  jumps.insert(std::find_if(jumps.begin(), jumps.end(), nearerEnd), CMVLineJump{cx, cy, id});
  return true;
}

void CMVRoutePoint::MergeJumps(double size) {
  const bool vertical = IsVertical();
  ClearJumpShapes();
  if (Jumps().empty()) return;
  std::vector<CMVJumpShape>& jumpShapes = m_jumps->shapes;
  for (const CMVLineJump& j : m_jumps->jumps) jumpShapes.push_back(CMVJumpShape{j.x, j.y, 2 * size, {}});
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t q = 0; q < jumpShapes.size(); ++q) {
      for (std::size_t r = q + 1; r < jumpShapes.size();) {
        CMVJumpShape& a = jumpShapes[q];
        const CMVJumpShape& b = jumpShapes[r];
        const double ca = Along(vertical, a.x, a.y), cb = Along(vertical, b.x, b.y);
        const double aStart = ca - a.width / 2, aEnd = ca + a.width / 2;
        const double bStart = cb - b.width / 2, bEnd = cb + b.width / 2;
        if (aEnd < bStart || aStart > bEnd) {
          ++r;
          continue;
        }
        const double start = std::min(aStart, bStart), stop = std::max(aEnd, bEnd);
        (vertical ? a.y : a.x) = (start + stop) / 2;
        a.width = stop - start;
        jumpShapes.erase(jumpShapes.begin() + static_cast<std::ptrdiff_t>(r));
        merged = true;
      }
    }
  }
}

void CMVRoutePoint::BuildJumpShapes(const CMVRoutePoint& previous, std::int32_t style, double size) {
  const bool vertical = IsVertical();
  const bool forward = vertical ? previous.y <= y : previous.x <= x;
  if (!m_jumps) return;
  for (CMVJumpShape& jump : m_jumps->shapes) {
    jump.points = ForwardShape(vertical, style, jump.x, jump.y, jump.width / 2, size);
    if (!forward) std::reverse(jump.points.begin(), jump.points.end());
  }
}
