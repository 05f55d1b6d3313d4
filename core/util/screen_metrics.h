// The screen as shared helpers see it: the preview screen size that bounds
// raster pictures loaded for display, and conversion of pixel sizes between
// the screen's logical and physical resolution.
#pragma once

#include <cstdint>

#include "platform/base/scalar_types.h"

namespace mv {

// Pixels; at least 640 x 480. Process-wide, main thread only.
struct PreviewScreenSize {
  std::int32_t width = 640;
  std::int32_t height = 480;
};
// The size MVScreenSize found; 640 x 480 until it runs.
const PreviewScreenSize& GetPreviewScreenSize();

// Pixels per 0.1 mm along each axis, as the screen reports them.
struct ScreenResolution {
  double logicalX = 0;   // from the logical dots per inch
  double logicalY = 0;
  double physicalX = 0;  // from the pixel count over the screen's millimetres
  double physicalY = 0;
};
// The screen's resolutions, from a device context of the desktop.
ScreenResolution GetScreenResolution();
// x and y from logical to physical pixels (or back), rounded half away from
// zero; unchanged when a resolution is not positive.
void ScaleForResolution(int& x, int& y, const ScreenResolution& resolution, bool toPhysical);

}  // namespace mv

// Fills the preview screen size from the desktop's resolution: its width
// when at least 640, else 640; its height when at least 480, else 480.
void MVScreenSize();

inline constexpr UINT kScalePhysicalDpiFlag = 0x800;
// Converts a pair of pixel sizes between the screen's logical and physical
// resolution, in the direction asked, when `flags` has 0x800; otherwise
// leaves them alone.
void ScaleForPhysicalDpi(int& x, int& y, UINT flags, bool toPhysical);
