// What a document gives newly drawn shapes and new text: the line, fill,
// shadow and line ends chosen last with the style commands, and the
// character, paragraph and text-block formats chosen last with the text
// commands. A part counts only once something set it, so a document nobody
// styled keeps handing out the shapes' and texts' own defaults.
#pragma once

#include <cstdint>

#include "core/text_attribute_groups.h"
#include "model/shapes/style_groups.h"
#include "model/text/char_format_set.h"

namespace mv {

struct LookDefaults {
  CMVPropPen line;
  CMVPropBrush fill;
  CMVPropBrush shadow;
  std::int32_t lineBegin = 0;
  std::int32_t lineEnd = 0;
  CharFormatSet character;
  CMVParaProps paragraph;
  CMVTextBlockProps block;

  bool lineSet = false;
  bool fillSet = false;
  bool shadowSet = false;
  bool characterSet = false;
  bool paragraphSet = false;
  bool blockSet = false;
};

}  // namespace mv
