// A raster picture of the SWF export: its frame as a quadrilateral filled
// with the image as a repeating bitmap whose matrix maps it onto the frame.
#pragma once

#include <cstdint>
#include <vector>

#include "exchange/swf/flash_object.h"

class CFlashPicture : public CFlashObject {
 public:
  void Define() override;
  int Kind() const override { return 2; }

  std::vector<std::uint32_t> m_pixels;  // bytes blue, green, red, alpha in memory
  std::int32_t m_pixelWidth = 0, m_pixelHeight = 0;
  double m_width = 0, m_height = 0;  // document units
  double m_x = 0, m_y = 0;           // image origin, document units
  DoublePoint m_corners[4];
  bool m_bottomUp = true;
};
