#include "view/core/paint_culling.h"

#include "core/dc/meta_dc.h"
#include "core/dc/mv_tool.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"

namespace {

// Antialiased edges and hairlines spread a pixel or two past the extent.
constexpr double kEdgePixels = 3;

MVQuad GrownWorldQuad(CMVPlaceObject& object, MVDRect local, const MVDPoint& margin, CMVTool& tool) {
  MVQuad quad = object.RectToWorldQuad(local, &tool);
  MVDRect box;
  quad.GetBounds(box, true);
  box.Inflate(margin.x, margin.y);
  return MVQuad(box);
}

}  // namespace

bool mv::MayPaintIntoPending(CMVPaint& shape, CMVTool& tool) {
  // A group's members may lie and paint outside its own frame.
  if (tool.m_invalid.IsEmpty() || shape.AsMasterGroup() != nullptr) return true;
  const MVDPoint margin = tool.DeviceToDocSize(MVDPoint{kEdgePixels, kEdgePixels});
  // Outside the window nothing shows, however much is pending there: after
  // a change to many shapes the pending area can cover the whole page.
  const auto reaches = [&tool](const MVQuad& quad) { return tool.MayShow(quad) && tool.m_invalid.Intersects(quad, false); };
  if (reaches(GrownWorldQuad(shape, shape.GetExtentRect(), margin, tool))) return true;
  // Text may run past its shape; its lines are laid out as drawing would.
  CMVText* text = shape.GetTextBlockIfAny();
  if (text == nullptr || text->GetString().empty()) return false;
  CMVPortDC* dc = tool.GetDC();
  text->UpdateLayout(dc != nullptr ? dc->GetTables() : nullptr);
  return reaches(GrownWorldQuad(*text, text->GetTextBounds(), margin, tool));
}
