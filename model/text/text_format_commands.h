// The records of the format commands a text applies to a character range,
// to the paragraphs of a range and to its tab stops. The command type of
// each becomes the type of the undo commands recorded for it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class CharFormatSet;
class CMVParaProps;
class CMVTextBlockProps;
class CMVUndoManager;
class MV_COLOR;

struct CMVCharCommand {
  // Types and the value each reads.
  static constexpr int kStyleBits = 153;  // value: low 16 bits mask, high 16 bits new bits (low bytes read)
  static constexpr int kStyle = 154;      // value: the style byte
  static constexpr int kFont = 155;       // value: font number
  static constexpr int kLanguage = 156;   // value: character set
  static constexpr int kSize = 157;       // value: points
  static constexpr int kSizeStep = 158;   // value > 0 grows, otherwise shrinks one standard size
  static constexpr int kColor = 159;      // color
  static constexpr int kPos = 160;        // value: 0 normal, 1 superscript, 2 subscript
  static constexpr int kSpacing = 161;    // real
  static constexpr int kFormatSet = 162;  // format
  static constexpr int kHyperlink = 163;  // value: hyperlink id, 0 removes
  static constexpr int kAlpha = 281;      // value: percent

  std::int32_t type = 0;
  std::int32_t first = 0;                // first character
  std::int32_t end = 0;                  // 0 or less: to the end of the text
  CMVUndoManager* undo = nullptr;
  std::int32_t value = 0;
  double real = 0;
  const MV_COLOR* color = nullptr;        // not owned
  const CharFormatSet* format = nullptr;  // not owned
};

struct CMVParaCommand {
  static constexpr int kAlign = 164;         // value
  static constexpr int kFirstIndent = 165;   // real
  static constexpr int kLeftIndent = 166;
  static constexpr int kRightIndent = 167;
  static constexpr int kSpaceBefore = 168;
  static constexpr int kSpaceAfter = 169;
  static constexpr int kLineSpacing = 170;
  static constexpr int kParaProps = 171;     // format

  std::int32_t type = 0;
  std::int32_t first = 0;
  std::int32_t end = 0;  // first and end both 0 or less: every paragraph
  CMVUndoManager* undo = nullptr;
  std::uint8_t value = 0;
  double real = 0;
  const CMVParaProps* format = nullptr;  // not owned
};

struct CMVTabsCommand {
  static constexpr std::uint8_t kDefaultGiven = 1;
  static constexpr std::uint8_t kListGiven = 2;

  std::uint8_t flags = 0;
  float defaultTabStop = 0;
  std::vector<std::pair<std::uint8_t, float>> tabs;  // (alignment, position)
};

// A command on the text block as a whole; first and end are not read.
struct CMVTextBlockCommand {
  static constexpr int kVerticalAlign = 172;    // value
  static constexpr int kTopMargin = 173;      // real
  static constexpr int kBottomMargin = 174;   // real
  static constexpr int kLeftMargin = 175;     // real
  static constexpr int kRightMargin = 176;    // real
  static constexpr int kBackground = 177;     // color; a no-colour value keeps the last colour switched off
  static constexpr int kTextBlockProps = 178;   // props
  static constexpr int kBackgroundAlpha = 287;  // value

  std::int32_t type = 0;
  std::int32_t first = 0;
  std::int32_t end = 0;
  CMVUndoManager* undo = nullptr;
  std::uint8_t value = 0;
  double real = 0;
  const MV_COLOR* color = nullptr;           // not owned
  const CMVTextBlockProps* props = nullptr;  // not owned
};
