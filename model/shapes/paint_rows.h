// The row records of a paint object's sections: connection points and
// variables (an X, Y pair), control points (a point with its dynamic anchor
// and per-axis behaviour) and actions (a context-menu entry that runs a
// formula). Custom properties are CMVCustomProp. Every cell is a typed,
// formula-capable cell whose owner is the paint object.
#pragma once

#include <cstdint>
#include <memory>

#include "core/mv_command.h"
#include "core/property_cells.h"
#include "platform/base/lifetime.h"

// Connection points (83, 84) and variables (74, 75).
class CMVPointRow : public CMVLifetime {
 public:
  CMVPointRow() = default;
  // Value and formula of both cells.
  CMVPointRow(const CMVPointRow& other);
  CMVPointRow& operator=(const CMVPointRow&) = delete;
  virtual ~CMVPointRow() = default;

  CMVDoubleProp x;
  CMVDoubleProp y;
};

class CMVControlPoint : public CMVLifetime {
 public:
  // Behaviour values of one axis (0-4 shown and hit-testable, 5-9 hidden).
  static constexpr std::uint8_t kProportional = 0;
  static constexpr std::uint8_t kProportionalFixed = 1;  // cannot be moved along the axis
  static constexpr std::uint8_t kFromStart = 2;
  static constexpr std::uint8_t kFromCentre = 3;
  static constexpr std::uint8_t kFromEnd = 4;
  static constexpr std::uint8_t kHiddenFixed = 6;

  CMVControlPoint() = default;
  CMVControlPoint(const CMVControlPoint& other);
  CMVControlPoint& operator=(const CMVControlPoint&) = delete;
  virtual ~CMVControlPoint() = default;

  // Both behaviours at most 4: drawn and hit-testable.
  bool IsShown() const { return xBehaviour.GetByte() <= 4 && yBehaviour.GetByte() <= 4; }

  CMVDoubleProp x;           // 76 Controls.X%d, local
  CMVDoubleProp y;           // 77 Controls.Y%d
  CMVDoubleProp xDyn;        // 78 Controls.XDyn%d: the anchor the view draws a line from
  CMVDoubleProp yDyn;        // 79 Controls.YDyn%d
  CMVByteProp xBehaviour;    // 80 Controls.XBehaviour%d
  CMVByteProp yBehaviour;    // 81 Controls.YBehaviour%d
  CMVStringProp comment;     // 82 Controls.Comment%d
};

class CMVActionRow : public CMVLifetime {
 public:
  CMVActionRow() = default;
  CMVActionRow(const CMVActionRow& other);
  CMVActionRow& operator=(const CMVActionRow&) = delete;
  virtual ~CMVActionRow() = default;

  CMVByteProp action;      // 102 Actions.Action%d: its formula registers no references
  CMVStringProp menu;      // 103 Actions.Menu%d
  CMVStringProp prompt;    // 104 Actions.Prompt%d
  CMVBoolProp checked;     // 105 Actions.Checked%d
  CMVBoolProp disabled;    // 106 Actions.Disabled%d
};

namespace mv {
// The saved state of a row-removed command (63, 66, 69, 71, 73): the row,
// owned by the command until undo puts it back, and its index.
template <typename Row>
struct PaintRowRecord final : MVCommandRecord {
  PaintRowRecord(std::unique_ptr<Row> r, std::int32_t i) : row(std::move(r)), index(i) {}
  void Detach() override { (void)row.release(); }
  std::unique_ptr<Row> row;
  std::int32_t index;
};

// A point moved: command 65 (index and the page offset that moves the
// connection point back) and 68 (index and the old local X, Y).
struct PaintPointRecord final : MVCommandRecord {
  PaintPointRecord(std::int32_t i, double a, double b) : index(i), x(a), y(b) {}
  std::int32_t index;
  double x;
  double y;
};
}  // namespace mv
