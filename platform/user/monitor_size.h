// The monitor's physical size, beside the screen's pixel size of the
// headless back end (headless.h).
#pragma once

namespace mv {

// The monitor's size in millimetres, as screen contexts report it; a new
// screen size (SetScreenSize) starts at the size of a 96-dpi monitor.
void SetScreenPhysicalSize(int widthMm, int heightMm);

}  // namespace mv
