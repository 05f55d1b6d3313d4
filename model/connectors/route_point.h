// A vertex of a smart connector's route and the line jumps on the segment
// that ends at it: the crossings other connectors make there, merged into
// jumps, and the polyline each jump draws in place of the straight line.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"

// Document settings of line jumps: the look of a jump and which segments of
// a crossing pair get it.
enum MVLineJumpStyle : std::int32_t {
  mvJumpSquare = 1,
  mvJumpArc = 2,
  mvJump2sides = 3,
  mvJump3sides = 4,
  mvJumpGap = 5,
};
enum MVLineJumpDirection : std::int32_t {
  mvNoJumps = 0,
  mvVertJumps = 1,
  mvHorisJumps = 2,
};

// A crossing on a segment: where, and which smart connector crosses there.
struct CMVLineJump {
  double x = 0;
  double y = 0;
  std::int32_t id = 0;
};

// One jump: its centre, its width along the segment and the polyline drawn
// in its place (rebuilt, never stored).
struct CMVJumpShape {
  double x = 0;
  double y = 0;
  double width = 0;
  std::vector<MVDPoint> points;
};

class CMVRoutePoint {
 public:
  static constexpr std::int32_t kUserPlaced = 0x01;   // the segment ending here was dragged
  static constexpr std::int32_t kNextToDrag = 0x02;   // next to a segment being dragged
  static constexpr std::int32_t kHasJumps = 0x04;     // the segment holds crossings
  static constexpr std::int32_t kVertical = 0x08;     // the segment ending here is vertical
  static constexpr std::int32_t kHorizontal = 0x10;   // ... horizontal

  CMVRoutePoint() = default;
  CMVRoutePoint(double px, double py, std::int32_t pointFlags) : x(px), y(py), flags(pointFlags) {}
  CMVRoutePoint(const CMVRoutePoint& other) : x(other.x), y(other.y), flags(other.flags) { CopyJumpsOf(other); }
  CMVRoutePoint& operator=(const CMVRoutePoint& other);
  CMVRoutePoint(CMVRoutePoint&&) noexcept = default;
  CMVRoutePoint& operator=(CMVRoutePoint&&) noexcept = default;

  bool IsVertical() const { return (flags & kVertical) != 0; }

  // The crossings and the jumps as read: empty lists while the segment has
  // none. The Edit forms make the lists on first use.
  const std::vector<CMVLineJump>& Jumps() const { return m_jumps ? m_jumps->jumps : kNoJumps.jumps; }
  const std::vector<CMVJumpShape>& JumpShapes() const { return m_jumps ? m_jumps->shapes : kNoJumps.shapes; }
  std::vector<CMVLineJump>& EditJumps() { return EditJumpLists().jumps; }
  std::vector<CMVJumpShape>& EditJumpShapes() { return EditJumpLists().shapes; }
  // Drops the crossings and the jumps; the flags stay.
  void ClearJumps() { m_jumps.reset(); }
  // Drops the jumps, keeping the crossings.
  void ClearJumpShapes();

  // Records a crossing of the segment from `previous` to this point, kept in
  // order along the segment from its start; false (nothing added) when the
  // same point and connector are recorded already.
  bool AddCrossing(double x, double y, std::int32_t id, const CMVRoutePoint& previous);
  // Rebuilds the jumps from the crossings: one jump 2 x size wide per
  // crossing, jumps that overlap or touch merged into one.
  void MergeJumps(double size);
  // Fills every jump's polyline for the style (MVLineJumpStyle; any other
  // value leaves the polylines empty, so the line runs straight) and depth
  // `size`, in the order the segment is travelled from `previous`. Jumps
  // bulge towards smaller x on vertical segments and smaller y on
  // horizontal ones, whichever way the segment runs.
  void BuildJumpShapes(const CMVRoutePoint& previous, std::int32_t style, double size);

  double x = 0;  // the parent's coordinates, like the end cells
  double y = 0;
  std::int32_t flags = 0;

 private:
  struct JumpLists {
    std::vector<CMVLineJump> jumps;
    std::vector<CMVJumpShape> shapes;
  };
  static inline const JumpLists kNoJumps{};

  JumpLists& EditJumpLists();
  void CopyJumpsOf(const CMVRoutePoint& other);

  // Null while the segment has no crossing, as nearly every segment of a
  // drawing: the two lists in place took 48 bytes a route point.
  std::unique_ptr<JumpLists> m_jumps;
};
