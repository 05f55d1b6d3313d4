// The line section of an arrow-ended object: the line cells beside the
// line-end cells, and LineAlpha.
#include <memory>

#include "model/geometry/arrow_draw_paint.h"
#include "model/shapes/property_table_builder.h"

using mv::PropertyTableBuilder;

std::unique_ptr<CMVSITable> CMVArrowDrawPaint::BuildLinePropertiesTable() {
  constexpr int kPlain = PropertyTableBuilder::kPlain;
  CMVPropPen& line = LineGroup();
  // The shared defaults while the object has made no line-end cells:
  // showing the table makes none.
  auto& arrows = const_cast<CMVArrowCells&>(ArrowCells());
  PropertyTableBuilder b(*AsSIOwner(), kTableLine, u"Line Properties");
  b.Row().Pair(u"LinePattern", line.linePattern, 43, kPlain).Pair(u"LineBegin", arrows.lineBegin, 46, kPlain);
  b.Row().Pair(u"LineWeight", line.lineWeight, 44, kPlain).Pair(u"LineEnd", arrows.lineEnd, 47, kPlain);
  b.Row().Pair(u"LineColor", line.lineColor, 45, PropertyTableBuilder::kColor);
  b.Pair(u"LineEndsSize", arrows.lineEndsSize, 48, kPlain);
  b.Row().Pair(u"LineAlpha", line.lineAlpha, 159, kPlain);
  return b.Take();
}
