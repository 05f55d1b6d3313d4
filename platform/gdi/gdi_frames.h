// A quadrilateral's outline as four separate lines in one call, for the
// frames a view draws around thousands of selected shapes.
#pragma once

#include "platform/gdi/gdi_types.h"

namespace mv {

// With a thin pen that is not an extended one, copying (R2_COPYPEN) and
// leaving dash gaps alone (TRANSPARENT), draws a to b, b to c, c to d and d
// to a as PolyPolyline draws four lines, records the same, and leaves the
// current position at a as the four LineTo calls would; the device draws a
// pixel met twice alike then. False, doing nothing, otherwise.
bool DrawQuadSides(HDC dc, POINT a, POINT b, POINT c, POINT d);

}  // namespace mv
