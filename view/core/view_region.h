// Device-region helpers of the drawing view's painting: GDI regions from
// quads, bounds of device quads, and the scrolling of a device context's
// pixels with the strip it uncovers.
#pragma once

#include <cstddef>
#include <vector>

#include "core/dc/quad_region.h"
#include "platform/gdi/gdi_types.h"

namespace mv {

// Larger regions are not built: the repaint then runs unclipped.
constexpr std::size_t kMaxRegionQuads = 2048;

// The union (winding rule) of the quads as polygons, each corner rounded
// half away from zero; false, leaving `out` alone, for none or too many.
bool MakeRegionFromQuads(const std::vector<MVQuad>& quads, HRGN& out);
// Bounding rectangle of device quads: floor of left and top, ceiling of
// right and bottom; empty for an empty region.
RECT DeviceBounds(const MVQuadRegion& deviceRegion);
// Moves the pixels of a width x height device context by (dx, dy); what
// moves off the edge is lost, the uncovered part keeps its old pixels.
void ScrollDeviceContext(HDC dc, int width, int height, int dx, int dy);
// `out` becomes the part of `client` that a scroll by (dx, dy) uncovers.
void UncoveredRegion(const RECT& client, int dx, int dy, HRGN out);

}  // namespace mv
