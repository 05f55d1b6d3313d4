// The monitor's physical size, which screen contexts report as HORZSIZE and
// VERTSIZE. The window system sets it from the display it runs on; until
// then, and for a screen of unknown size, it is that of a 96-dpi monitor.
#pragma once

namespace mv {

// `widthMm` and `heightMm` of 0 or less: the 96-dpi size of the pixels.
void SetDisplayPhysicalSize(int widthPixels, int heightPixels, int widthMm, int heightMm);

}  // namespace mv
