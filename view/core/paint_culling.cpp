#include "view/core/paint_culling.h"

#include <cmath>

#include "core/dc/meta_dc.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"

namespace {

// Antialiased edges and hairlines spread a pixel or two past the extent.
constexpr double kEdgePixels = 3;

MVDRect WorldBounds(CMVPlaceObject& object, MVDRect local, CMVTool& tool) {
  MVDRect box;
  object.RectToWorldQuad(local, &tool).GetBounds(box, true);
  return box;
}

MVQuad Grown(MVDRect box, const MVDPoint& margin) {
  box.Inflate(margin.x, margin.y);
  return MVQuad(box);
}

}  // namespace

MVDRect mv::PaintedBounds::Union() const {
  if (!hasText) return shape;
  MVDRect both;
  (void)both.SetUnion(shape, text);
  return both;
}

MVDPoint mv::EdgeMargin(const CMVTool& tool) { return tool.DeviceToDocSize(MVDPoint{kEdgePixels, kEdgePixels}); }

mv::PaintedBounds mv::MeasurePaintedBounds(CMVPaint& shape, CMVTool& tool) {
  PaintedBounds bounds;
  if (shape.AsMasterGroup() != nullptr) {
    bounds.anywhere = true;
    return bounds;
  }
  // The extent, grown where a hit test reaches past it: the view finds the
  // shapes under the pointer among those near it.
  bounds.shape = WorldBounds(shape, shape.GetHitReach(), tool);
  // Text may run past its shape; its lines are laid out as drawing would.
  CMVText* text = shape.GetTextBlockIfAny();
  if (text == nullptr || text->GetString().empty()) return bounds;
  CMVPortDC* dc = tool.GetDC();
  text->UpdateLayout(dc != nullptr ? dc->GetTables() : nullptr);
  bounds.text = WorldBounds(*text, text->GetTextBounds(), tool);
  bounds.hasText = true;
  return bounds;
}

namespace {

// Whether `box`, grown by the edge margin, lies inside `shown` (false for
// a box with a NaN side).
bool WellInside(const MVDRect& box, const MVDRect& shown, const CMVTool& tool) {
  const MVDPoint margin = mv::EdgeMargin(tool);
  const double mx = std::fabs(margin.x), my = std::fabs(margin.y);
  return std::min(box.left, box.right) - mx > shown.left && std::max(box.left, box.right) + mx < shown.right &&
         std::min(box.top, box.bottom) - my > shown.top && std::max(box.top, box.bottom) + my < shown.bottom;
}

}  // namespace

bool mv::TextSurelyShows(const PaintedBounds& bounds, const MVDRect& shown, const CMVTool& tool) {
  return bounds.hasText && !bounds.anywhere && WellInside(bounds.text, shown, tool);
}

bool mv::ShapeSurelyPaints(const PaintedBounds& bounds, const MVDRect& shown, const CMVTool& tool) {
  return !bounds.anywhere && WellInside(bounds.shape, shown, tool);
}

bool mv::MayPaintIntoPending(const PaintedBounds& bounds, CMVTool& tool) {
  if (tool.m_invalid.IsEmpty() || bounds.anywhere) return true;
  const MVDPoint margin = EdgeMargin(tool);
  // Outside the window nothing shows, however much is pending there: after
  // a change to many shapes the pending area can cover the whole page.
  const auto reaches = [&tool, &margin](const MVDRect& box) {
    const MVQuad quad = Grown(box, margin);
    return tool.MayShow(quad) && tool.m_invalid.Intersects(quad, false);
  };
  return reaches(bounds.shape) || (bounds.hasText && reaches(bounds.text));
}

bool mv::MayPaintIntoPending(CMVPaint& shape, CMVTool& tool) {
  if (tool.m_invalid.IsEmpty() || shape.AsMasterGroup() != nullptr) return true;
  return MayPaintIntoPending(MeasurePaintedBounds(shape, tool), tool);
}
