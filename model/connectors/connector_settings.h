// The document settings connectors read: routing clearance and legs, the
// route-around default of new smart connectors and the line-jump look. The
// document lives above this library and implements the interface; a
// connector finds it by casting its GetDocument() answer. A document that
// does not implement it routes and jumps with the defaults below.
#pragma once

#include <cstdint>

namespace mv {

class IConnectorSettings {
 public:
  virtual ~IConnectorSettings() = default;
  // Minimum distance between connectors and shapes, document units.
  virtual double GetMinDistToShapes() const { return 40.0; }
  // Maximum number of route legs; 3 makes only the two end shapes obstacles.
  virtual std::int32_t GetMaxNumOfLegs() const { return 0; }
  // Whether new smart connectors route around other shapes.
  virtual bool GetRouteAroundDefault() const { return false; }
  // Whether routes may cross groups (their members stay obstacles of their
  // own group only); otherwise a group is an obstacle as a whole.
  virtual bool GetPassThroughGroups() const { return false; }
  // Line jumps: depth and half width (document units), style (1-5) and
  // which segments of a crossing pair jump (0 none, 1 vertical, 2 horizontal).
  virtual double GetLineJumpSize() const { return 20.0; }
  virtual std::int32_t GetLineJumpStyle() const { return 3; }
  virtual std::int32_t GetLineJumpDirection() const { return 2; }
};

}  // namespace mv
