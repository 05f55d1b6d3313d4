// The zoom tool: a click zooms one step of the zoom ladder in (out with
// Alt) and brings the clicked point to the window's centre; a dragged band
// is zoomed to fill the window.
#pragma once

#include "core/geometry.h"

class CMavelView;

namespace mv::zoom_tool {

// One step from the view's zoom, `point` (document) then centred.
void ZoomStepAt(CMavelView& view, const MVDPoint& point, bool out);
// The band between two document points, in either order, fills the window
// and is centred; a band without width or height zooms one step in about
// its corner.
void ZoomToBand(CMavelView& view, const MVDPoint& a, const MVDPoint& b);

}  // namespace mv::zoom_tool
