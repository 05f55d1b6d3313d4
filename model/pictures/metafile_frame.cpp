#include "model/pictures/metafile_frame.h"

#include <cmath>

#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "model/shapes/place_object.h"

void mv::PlayMetafileInFrame(CMVTool& tool, const CMVPlaceObject& frame, HENHMETAFILE emf) {
  if (tool.GetDC() == nullptr || emf == nullptr) return;
  const double angle = frame.AngleToWorld(0);
  // The frame's corners turned back about its centre: the unrotated
  // rectangle that the context plays into and turns by the angle.
  const MVDRect& box = frame.GetFrameRect();
  const MVDPoint centre = frame.LocalToWorld(MVDPoint{(box.right - box.left) * 0.5, (box.bottom - box.top) * 0.5});
  MVDPoint a = frame.LocalToWorld(MVDPoint{box.left, box.top});
  MVDPoint b = frame.LocalToWorld(MVDPoint{box.right, box.bottom});
  const double c = std::cos(-angle), s = std::sin(-angle);
  const auto unturn = [&](MVDPoint& p) {
    const double x = p.x - centre.x, y = p.y - centre.y;
    p = MVDPoint{centre.x + x * c - y * s, centre.y + x * s + y * c};
  };
  unturn(a);
  unturn(b);
  tool.DocToDevicePrecise(a, true);
  tool.DocToDevicePrecise(b, true);
  tool.GetDC()->PlayMetafile(emf, MVDRect(a.x, a.y, b.x, b.y), angle);
}
