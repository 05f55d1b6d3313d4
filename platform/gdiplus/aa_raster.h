// Anti-aliased solid-colour fills and strokes drawn straight into a
// graphics' 32-bit image, by exact-area coverage. Cairo's general scan
// conversion and compositing cost most of a page of small shapes; this path
// covers the common case (solid colour, source-over, no clip or an
// axis-aligned clip rectangle) and declines everything else, so the caller
// draws through cairo instead.
#pragma once

#include "platform/gdiplus/gdiplus_internal.h"

namespace mv::gp {

// Fills the path (world coordinates) with a solid colour. False when the
// graphics, colour or path are outside what this path draws; nothing has
// been drawn then.
bool FillSolidAntialiased(GpGraphics& graphics, const PathData& path, ARGB color);

// Strokes the path with a solid, undashed pen of `width` world units, with
// equal flat, square or round caps, under a transform that keeps circles
// round. False (nothing drawn) for anything else, and for figures whose
// outline would overlap itself beyond its joins.
bool StrokeSolidAntialiased(GpGraphics& graphics, const PathData& path, const GpPen& pen, double width);

}  // namespace mv::gp
