#include "view/tools/zoom_tool.h"

#include <algorithm>
#include <cmath>

#include "core/dc/mv_tool.h"
#include "view/core/mavel_view.h"
#include "view/tools/scroll_view.h"

namespace mv::zoom_tool {
namespace {

constexpr double kMinZoom = 0.01;

// The zoom set and `point` brought to the centre; the view repainted.
void ZoomCentred(CMavelView& view, double zoom, const MVDPoint& point) {
  zoom = std::clamp(zoom, kMinZoom, view.GetMaxZoom());
  if (zoom != view.GetZoom()) (void)view.SetZoom(zoom);
  view.CenterOnDocPoint(point);
  view.RedrawAll();
}

}  // namespace

void ZoomStepAt(CMavelView& view, const MVDPoint& point, bool out) {
  ZoomCentred(view, mv::NextZoomStep(view.GetZoom(), !out), point);
}

void ZoomToBand(CMavelView& view, const MVDPoint& a, const MVDPoint& b) {
  const CMVTool& tool = view.GetTool();
  const double width = std::fabs(tool.DocToDeviceX(b.x - a.x));
  const double height = std::fabs(tool.DocToDeviceY(b.y - a.y));
  if (width < 1 || height < 1) {
    ZoomStepAt(view, a, false);
    return;
  }
  const RECT client = view.GetClientArea();
  const double factor = std::min((client.right - client.left) / width, (client.bottom - client.top) / height);
  ZoomCentred(view, view.GetZoom() * factor, MVDPoint{(a.x + b.x) / 2, (a.y + b.y) / 2});
}

}  // namespace mv::zoom_tool
