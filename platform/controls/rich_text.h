// Formatted text as the rich edit control exchanges it: a UTF-16 string
// (paragraphs end with CR) and the character formats over it, with the RTF
// reader and writer the control streams through.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/user/user.h"

namespace mv {

struct RichCharFormat {
  std::u16string face = u"Arial";
  int heightTwips = 160;   // 8 points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool autoColor = true;   // the window text colour
  COLORREF color = 0;      // when not autoColor
  BYTE charset = 0;
  BYTE pitchFamily = 0;
  int offsetTwips = 0;     // raised (positive) or lowered text
  bool operator==(const RichCharFormat&) const = default;
};

struct RichRun {
  int length = 0;  // characters
  RichCharFormat format;
};

struct RichText {
  std::u16string text;
  std::vector<RichRun> runs;  // cover text exactly, in order
};

// Writes the RTF this program produces: a font table and a colour table of
// the faces and colours used, then the text with \f \fs \cf \b \i \ul
// \strike changes, \par for CR, \tab, \'hh for Latin-1 and \uN for the rest.
std::string WriteRtf(const RichText& text);

// Reads RTF: groups, \fonttbl, \colortbl, \b \i \ul \strike \cf \f \fs
// \plain \par \line \tab \'hh (code page 1252) \uN with \uc, the common
// typographic symbols, and skips \* destinations and the known
// destinations that hold no text (style sheet, info, pictures, headers...).
// Malformed input never fails: what can be read is kept. Text before the
// first format word takes `base`.
RichText ReadRtf(std::string_view bytes, const RichCharFormat& base);

// Whether bytes start like RTF ("{\rtf", after blanks).
bool LooksLikeRtf(std::string_view bytes);

// Code page 1252 in both directions; unmappable characters become '?'.
char16_t FromCp1252(unsigned char byte);
// 0 when the character has no single-byte form.
int ToCp1252(char16_t c);

}  // namespace mv
