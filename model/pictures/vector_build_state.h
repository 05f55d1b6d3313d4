// The builder's state while a CMVVectorFormat is being built (private to the
// vector picture sources).
#pragma once

#include <cstdint>

#include "model/pictures/vector_format.h"

namespace mv {

struct VFBuildState {
  enum Content : std::uint8_t { kNothing = 0, kGeometry = 1, kText = 2, kRaster = 4 };

  bool inShape = false;        // a VF_SBEGIN is open
  bool inGroup = false;        // a VF_GBEGIN is open
  bool geometryBegun = false;  // a group was begun in the open shape
  bool inPath = false;         // a VF_PATH_BEGIN is open
  // The latest attribute records appended (null once erased); the "set"
  // flags say that the attribute was set, so every new shape repeats it.
  VF_PEN* penRecord = nullptr;
  VF_BRUSH* brushRecord = nullptr;
  VF_SHADOW* shadowRecord = nullptr;
  VF_TEXTCOLORS* textColorsRecord = nullptr;
  bool penSet = false, brushSet = false, shadowSet = false, textColorsSet = false;
  VF_PEN pen;
  VF_BRUSH brush;
  VF_SHADOW shadow;
  VF_TEXTCOLORS textColors;
  VF_FONT font;
  // Positions in the record list; -1 when none.
  std::int32_t shapeBegin = -1, groupBegin = -1, pathBegin = -1, pathEnd = -1;
  MVDPoint current;  // output coordinates
  std::uint8_t content = kNothing;
};

}  // namespace mv
