// Running a shape's actions: one document change in which the shape reports
// the action row as changed, so that the row's formula and everything that
// reads it recalculate when the change ends. A double click runs the chosen
// action, or the rows in turn.
#pragma once

#include <cstdint>

#include "view/core/view_extension.h"

class CMVPaint;

namespace mv {
constexpr UINT kCmdFirstShapeAction = 36567;
constexpr UINT kCmdLastShapeAction = 36581;

// The shape's action cursor moved one row on (255 wraps to 0, past the last
// row back to 0); the new cursor.
std::uint8_t NextActionIndex(CMVPaint& shape);
}  // namespace mv

class CShapeActions : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  void RunShapeAction(CMVPaint& shape, int row);
  // The row run, -1 when the shape has no actions.
  int RunDoubleClickAction(CMVPaint& shape);
  // A row of the actions menu of the first selected shape.
  void OnShapeAction(UINT id);

 private:
  DECLARE_MESSAGE_MAP()
};

void RegisterShapeActions();
