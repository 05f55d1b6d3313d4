// Laid-out text cut into pieces for exporters: fragments that share one run
// and lie on one line, placed on the page, and the clickable areas of the
// fragments whose runs carry a hyperlink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "model/shapes/link_area.h"

class CharFormatSet;
class CMVHyperLink;

struct CMVTextFragment {
  // Corners of the fragment's rectangle in page coordinates: top-left,
  // top-right, bottom-right, bottom-left in text coordinates, each mapped.
  MVDPoint corners[4];
  std::int32_t first = 0;                // first character
  std::int32_t end = 0;                  // first character after it
  const CharFormatSet* run = nullptr;    // formats the whole fragment; not owned
};

