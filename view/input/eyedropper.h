// The eyedropper: the colour of the window's pixel under the pointer
// becomes the fill colour of the selected shapes, with Ctrl their fill
// pattern colour, with Alt their line colour, with Shift their text's
// colour.
#pragma once

class CMavelView;

namespace mv::eyedropper {

// The pixel at the client point as COLORREF; -1 without a device context.
long PickPixel(CMavelView& view, int x, int y);
// Applies the colour at the client point to the selection inside the
// document change the press opened; the colour applied, -1 when none.
long PickAndApply(CMavelView& view, int x, int y, int modifiers);

}  // namespace mv::eyedropper
