// Property numbers: every cell that a formula, a script, an undo command or a
// stored formula can name has one. The numbers are stored in documents and
// are therefore fixed: 1-166 name cells of shapes, text blocks, pages and the
// document, 167 names nothing, 168-172 name the paragraph's bullet cells,
// 173-209 name nothing, 210-248 name cells of named styles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Script constants (the MVPT_ family) with their numbers.
enum MVPropertyNumber : std::int32_t {
  MVPT_WIDTH = 1,
  MVPT_HEIGHT = 2,
  MVPT_ANGLE = 3,
  MVPT_GPINX = 4,
  MVPT_GPINY = 5,
  MVPT_FLIPX = 6,
  MVPT_FLIPY = 7,
  MVPT_LPINX = 8,
  MVPT_LPINY = 9,
  MVPT_BEGINX = 10,
  MVPT_BEGINY = 11,
  MVPT_ENDX = 12,
  MVPT_ENDY = 13,
  MVPT_GEOMETRY_X = 14,
  MVPT_GEOMETRY_Y = 15,
  MVPT_GEOMETRY_A = 16,
  MVPT_GEOMETRY_B = 17,
  MVPT_GEOMETRY_C = 18,
  MVPT_GEOMETRY_D = 19,
  MVPT_GEOMETRY_VISIBLE = 20,
  MVPT_GEOMETRY_FILLED = 21,
  MVPT_TEXTWIDTH = 26,
  MVPT_TEXTHEIGHT = 27,
  MVPT_TEXTANGLE = 28,
  MVPT_TEXTPINX = 29,
  MVPT_TEXTPINY = 30,
  MVPT_TEXTGPINX = 31,
  MVPT_TEXTGPINY = 32,
  MVPT_VALIGN = 33,
  MVPT_TOPMARGIN = 34,
  MVPT_BOTTOMMARGIN = 35,
  MVPT_LEFTMARGIN = 36,
  MVPT_RIGHTMARGIN = 37,
  MVPT_TEXTBKGND = 38,
  MVPT_DEFTABSTOP = 39,
  MVPT_TABALIGN = 40,
  MVPT_TABPOS = 41,
  MVPT_TEXT = 42,
  MVPT_LINEPATTERN = 43,
  MVPT_LINEWEIGHT = 44,
  MVPT_LINECOLOR = 45,
  MVPT_LINEBEGIN = 46,
  MVPT_LINEEND = 47,
  MVPT_LINEENDSIZE = 48,
  MVPT_FILLPATTERN = 49,
  MVPT_FILLPATCOLOR = 50,
  MVPT_FILLCOLOR = 51,
  MVPT_SHADOWPATTERN = 52,
  MVPT_SHADOWPATCOLOR = 53,
  MVPT_SHADOWCOLOR = 54,
  MVPT_LOCKWIDTH = 55,
  MVPT_LOCKHEIGHT = 56,
  MVPT_LOCKMOVEX = 57,
  MVPT_LOCKMOVEY = 58,
  MVPT_LOCKASPECT = 59,
  MVPT_LOCKCALCWH = 60,
  MVPT_LOCKROTATE = 61,
  MVPT_LOCKDELETE = 62,
  MVPT_LOCKBEGIN = 63,
  MVPT_LOCKEND = 64,
  MVPT_LOCKVERTDOT = 65,
  MVPT_LOCKFLIPX = 66,
  MVPT_LOCKFLIPY = 67,
  MVPT_SHOWSHAPEHANDLES = 68,
  MVPT_SHOWCONTROLHANDLES = 69,
  MVPT_SHOWALIGNBOX = 70,
  MVPT_NONPRINTING = 71,
  MVPT_RESIZEBEHAVIOUR = 72,
  MVPT_SHOWTEXT = 73,
  MVPT_VARIABLE_X = 74,
  MVPT_VARIABLE_Y = 75,
  MVPT_CONTROL_X = 76,
  MVPT_CONTROL_Y = 77,
  MVPT_CONTROL_XDYN = 78,
  MVPT_CONTROL_YDYN = 79,
  MVPT_CONTROL_XBEHAVIOUR = 80,
  MVPT_CONTROL_YBEHAVIOUR = 81,
  MVPT_CONTROL_COMMENT = 82,
  MVPT_CONNECT_X = 83,
  MVPT_CONNECT_Y = 84,
  MVPT_CHAR_FONT = 85,
  MVPT_CHAR_SIZE = 86,
  MVPT_CHAR_COLOR = 87,
  MVPT_CHAR_STYLE = 88,
  MVPT_CHAR_POS = 90,
  MVPT_CHAR_LANGUAGE = 91,
  MVPT_CHAR_SPACING = 92,
  MVPT_CHAR_HYPERLINK = 93,
  MVPT_PARA_FIRSTIND = 94,
  MVPT_PARA_LEFTIND = 95,
  MVPT_PARA_RIGHTIND = 96,
  MVPT_PARA_HALIGN = 97,
  MVPT_PARA_BEFORESPACING = 99,
  MVPT_PARA_AFTERSPACING = 100,
  MVPT_PARA_LINESPACING = 101,
  MVPT_ACTION_ACTION = 102,
  MVPT_ACTION_MENU = 103,
  MVPT_ACTION_PROMPT = 104,
  MVPT_ACTION_CHECKED = 105,
  MVPT_ACTION_DISABLED = 106,
  MVPT_CUSTOM_LABEL = 107,
  MVPT_CUSTOM_PROMPT = 108,
  MVPT_CUSTOM_TYPE = 109,
  MVPT_CUSTOM_FORMAT = 110,
  MVPT_CUSTOM_VALUE = 111,
  MVPT_CUSTOM_INVISIBLE = 112,
  MVPT_CUSTOM_VERIFY = 113,
  MVPT_CONNECTOBJBEGIN = 129,
  MVPT_CONNECTOBJEND = 130,
  MVPT_CONNECTTYPEBEGIN = 131,
  MVPT_CONNECTTYPEEND = 132,
  MVPT_TEXTFLIPX = 133,
  MVPT_TEXTFLIPY = 134,
  MVPT_LAYER = 142,
  MVPT_HYPERLINK = 143,
  MVPT_DBLCLICK = 144,
  MVPT_DBLCLICKACTION = 145,
  MVPT_ROUNDCORNERS = 148,
};

namespace mv {

inline constexpr int kLastCellNameNumber = 172;  // numbers 0-172 have names (167 none)
// The paragraph's bullet cells.
inline constexpr int kParaBullet = 168;
inline constexpr int kParaBulletChar = 169;
inline constexpr int kParaBulletFont = 170;
inline constexpr int kParaBulletSize = 171;
inline constexpr int kParaBulletColor = 172;
inline constexpr int kFirstStyleNumber = 210;
inline constexpr int kLastStyleNumber = 248;
inline constexpr int kNumberLimit = 250;  // every lookup checks 0 < number < 250

// Which indices a number's name and its unbound references carry.
enum class CellIndex : std::uint8_t {
  kNone,
  kRow,         // one index: the row
  kSection,     // one index: the geometry section (20, 21)
  kSectionRow,  // geometry section and row (14-19)
};

// Which objects answer a number.
enum class CellOwner : std::uint8_t {
  kNobody,
  kPlaced,
  kPlacedAndGuides,
  kShapes,
  kPainted,
  kPaintedAndGuides,
  kDrawn,
  kShapesAndConnectors,
  kDocument,  // placed objects ask their document
  kPage,      // placed objects ask their page
  kStyle,     // cells of named styles (210-248)
};

struct PropertyInfo {
  const char16_t* name;        // cell-name pattern, null for numbers without a name
  const char* scriptConstant;  // "MVPT_..." or null
  std::int16_t valueTag;       // MVValue tag a formula reading the cell gets (0 events)
  CellIndex index;
  CellOwner owner;
};

// Information on a number; numbers without a cell give {nullptr, nullptr, 0,
// kNone, kNobody}.
const PropertyInfo& GetPropertyInfo(int number);
bool IsStyleNumber(int number);

// The number a text block's own cell is reported under by its owner shape
// (167 entries, 0-166; most map to themselves).
int TextNumberToOwnerNumber(int textNumber);

}  // namespace mv

// The name of a cell as formulas print it: "Width", "Geometry2.X3",
// "Variables.X5". `section` and `row` are 1-based. Numbers without a name give
// an empty text.
std::u16string FormatCellName(int number, int section, int row);
// The same appended to `out` (the formula printer writes into one text).
void AppendCellName(std::u16string& out, int number, int section, int row);

struct MVParsedCellName {
  int number = 0;
  int section = 0;  // 1-based, 0 when the name has none
  int row = 0;      // 1-based, 0 when the name has none
};
// The inverse of FormatCellName, as the formula scanner reads names back
// (letter case ignored). Three printed names do not read back as their cell:
// numbers 89 and 98 are read from "Char.CharCount%d" and "Para.CharCount%d"
// and number 166 from "FillTexture".
std::optional<MVParsedCellName> ParseCellName(std::u16string_view text);
