// Off-screen rendering helpers built on the coordinate mapper.
#pragma once

#include "core/geometry.h"
#include "platform/gdi/gdi_types.h"

class CMVTool;

// The device rectangle of a rectangle of the same size placed at the
// document origin; false without a mapper. Right and bottom edges within
// 1e-6 of a whole pixel round to it, the rest truncate.
bool MapRectSizeAtOrigin(const MVDRect& rect, RECT& out, CMVTool* tool);
