// Hyperlinks on the runs of a text.
#pragma once

#include <cstdint>

#include "core/mv_color.h"

class CharFormatSet;
class CMVText;
class CMVUndoManager;

namespace mv {

// The colour hyperlinks are shown in: RGB blue.
inline constexpr std::uint32_t kTextLinkColor = kColorRgb | 0x00FF0000u;

// Char.Hyperlink := id on one run (command 163). While the document marks
// text links, a link also makes the run blue and underlined (159, 153), and
// removing one puts back the default colour (when the run still shows the
// link colour) and clears the underline.
void SetRunHyperlink(CMVText& text, CharFormatSet& run, std::int32_t id, CMVUndoManager* undo);

}  // namespace mv
