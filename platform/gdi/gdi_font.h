// Font faces and realised fonts of the drawing layer (internal): fontconfig
// picks the face file for a LOGFONT, FreeType supplies the metrics, advances
// and glyphs. Measuring and drawing read the same integer advances.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gdi/gdi_internal.h"

namespace mv::gdi {

struct FontFace {
  FT_Face face = nullptr;
  std::string family;
  std::string file;
  int index = 0;
  int id = 0;  // stable key for glyph caches
  FONTSIGNATURE signature{};
  int unitsPerEm = 2048;
  int winAscent = 0, winDescent = 0;
  int hheaAscender = 0, hheaDescender = 0, hheaLineGap = 0;
  int avgWidth = 0;
  int weightClass = 400;
  int strikeoutSize = 0, strikeoutPosition = 0;
  int underlineSize = 0, underlinePosition = 0;
  bool fixedPitch = false;
  bool italic = false;
  int bboxXMin = 0, bboxYMin = 0, bboxXMax = 0, bboxYMax = 0;
};

// A font realised for a device: integer pixel size, angle and metrics, all in
// device pixels.
struct RealFont {
  std::shared_ptr<FontFace> face;
  int ppem = 16;
  double angle = 0;  // radians, counter-clockwise on screen
  bool binary = false;
  bool underline = false;
  bool strikeOut = false;
  int weight = 400;
  bool italic = false;
  BYTE charSet = ANSI_CHARSET;
  int ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0;
  double logicalPerPixel = 1;  // device pixels to logical units (heights)
  double logicalPerPixelX = 1;
  std::string Family() const { return face ? face->family : std::string(); }
  int Advance(char32_t ch) const;  // device pixels
  int UnderlineOffset() const;     // below the baseline, device pixels
  int UnderlineThickness() const;
  int StrikeOffset() const;        // above the baseline
  int StrikeThickness() const;
};

// The font selected in a context, realised for its device and transform.
// The reference holds until the next call on the same thread.
const RealFont& Realise(const DC& dc);

std::string ToUtf8(const char16_t* s, size_t n);

}  // namespace mv::gdi
