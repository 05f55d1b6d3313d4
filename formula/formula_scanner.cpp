#include "formula/formula_scanner.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formula/formula_functions.h"

namespace mv {
namespace {

struct Keyword {
  std::string upper;  // spelling in capitals
  TokenKind kind;
  int number;
  std::int32_t integer;
  bool indexMode;  // the scanner reads the number after it in index mode
};

struct CellWord {
  const char* spelling;
  int number;
};

// Spellings of the single cell words, aliases included.
const CellWord kCellWords[] = {
    {"Width", 1}, {"Height", 2}, {"Angle", 3}, {"GPinX", 4}, {"OriginX", 4}, {"GPinY", 5}, {"OriginY", 5},
    {"FlipX", 6}, {"FlipY", 7}, {"LocPinX", 8}, {"LocPinY", 9}, {"BeginX", 10}, {"BeginY", 11}, {"EndX", 12},
    {"EndY", 13}, {"TextBeginX", 22}, {"TextBeginY", 23}, {"TextEndX", 24}, {"TextEndY", 25},
    {"TextWidth", 26}, {"TextHeight", 27}, {"TextAngle", 28}, {"TextPinX", 29}, {"TextPinY", 30},
    {"TextGPinX", 31}, {"TextOriginX", 31}, {"TextGPinY", 32}, {"TextOriginY", 32}, {"VerticalAlign", 33},
    {"VAlign", 33}, {"TopMargin", 34}, {"BottomMargin", 35}, {"LeftMargin", 36}, {"RightMargin", 37},
    {"TextBkgnd", 38}, {"DefTabStop", 39}, {"TheText", 42}, {"LinePattern", 43}, {"LineStyle", 43},
    {"LineWeight", 44}, {"LineWidth", 44}, {"LineColor", 45}, {"LineBegin", 46}, {"BeginArrow", 46},
    {"LineEnd", 47}, {"EndArrow", 47}, {"LineEndsSize", 48}, {"ArrowSize", 48}, {"FillPattern", 49},
    {"FillPatColor", 50}, {"FillPatternColor", 50}, {"FillForegnd", 50}, {"FillColor", 51},
    {"FillBackgnd", 51}, {"ShadowPattern", 52}, {"ShadowPatColor", 53}, {"ShadowPatternColor", 53},
    {"ShadowForegnd", 53}, {"ShadowColor", 54}, {"ShadowBackgnd", 54}, {"LockWidth", 55}, {"LockHeight", 56},
    {"LockMoveX", 57}, {"LockMoveY", 58}, {"LockAspect", 59}, {"LockCalcWH", 60}, {"LockRotate", 61},
    {"LockDelete", 62}, {"LockBegin", 63}, {"LockEnd", 64}, {"LockVertex", 65}, {"LockFlipX", 66},
    {"LockFlipY", 67}, {"ShowObjHandles", 68}, {"ObjHandles", 68}, {"ShowCtrlHandles", 69},
    {"CtrlHandles", 69}, {"ShowAlignBox", 70}, {"AlignBox", 70}, {"NonPrinting", 71},
    {"ResizeBehaviour", 72}, {"ShowText", 73}, {"DocTitle", 114}, {"DocSubj", 115}, {"DocAuthor", 116},
    {"DocCompany", 117}, {"DocDesc", 118}, {"DocSnapSens", 119}, {"DocPageSizeX", 120},
    {"DocPageSizeY", 121}, {"DocShadowOffsetX", 122}, {"DocShadowOffsetY", 123}, {"DocScale", 124},
    {"Scale", 124}, {"PageName", 125}, {"PageWidth", kPageWidthWord}, {"PageHeight", kPageHeightWord},
    {"EventMove", 126}, {"EventResize", 127}, {"EventDblClick", 128}, {"ConnectObjBegin", 129},
    {"ConnectObjEnd", 130}, {"ConnectTypeBegin", 131}, {"ConnectTypeEnd", 132}, {"TextFlipX", 133},
    {"TextFlipY", 134}, {"TextEventMove", 135}, {"TextEventResize", 136}, {"TextEventDblClick", 137},
    {"TextConnectObjBegin", 138}, {"TextConnectObjEnd", 139}, {"TextConnectTypeBegin", 140},
    {"TextConnectTypeEnd", 141}, {"Layer", 142}, {"Hyperlink", 143}, {"DblClick", 144},
    {"ActionDblClick", 145}, {"ObjName", 146}, {"ObjDescription", 147}, {"CornersRounding", 148},
    {"ConnectMode", 149}, {"ConnectorKneeLimit", 150}, {"ConnectBypassGroups", 151},
    {"EventPagesReorder", 152}, {"EventPagesCount", 153}, {"EventIdle", 154}, {"EventTimer", 155},
    {"EventLoad", 156}, {"CharPropEvent", 157}, {"EventFileName", 158}, {"LineAlpha", 159},
    {"FillPatAlpha", 160}, {"FillPatternAlpha", 160}, {"FillForegndAlpha", 160}, {"FillAlpha", 161},
    {"FillBackgndAlpha", 161}, {"ShadowPatAlpha", 162}, {"ShadowPatternAlpha", 162},
    {"ShadowForegndAlpha", 162}, {"ShadowAlpha", 163}, {"ShadowBackgndAlpha", 163}, {"TextBkgndAlpha", 164},
    {"FillTexture", 166},
};

const CellWord kFieldWords[] = {
    {"X", kFieldX}, {"Y", kFieldY}, {"A", kFieldA}, {"B", kFieldB}, {"C", kFieldC}, {"D", kFieldD},
    {"Visible", kFieldVisible}, {"Filled", kFieldFilled}, {"XDyn", kFieldXDyn}, {"YDyn", kFieldYDyn},
    {"XBehavior", kFieldXBehavior}, {"XBehaviour", kFieldXBehavior}, {"YBehavior", kFieldYBehavior},
    {"YBehaviour", kFieldYBehavior}, {"Comment", kFieldComment}, {"Font", kFieldFont}, {"Size", kFieldSize},
    {"Color", kFieldColor}, {"Alpha", kFieldAlpha}, {"Style", kFieldStyle}, {"CharCount", kFieldCharCount},
    {"Pos", kFieldPos}, {"Set", kFieldSet}, {"Language", kFieldSet}, {"Lang", kFieldSet},
    {"Spacing", kFieldSpacing}, {"FirstInd", kFieldFirstInd}, {"FirstLn", kFieldFirstInd},
    {"LeftInd", kFieldLeftInd}, {"RightInd", kFieldRightInd}, {"HAlign", kFieldHAlign},
    {"BeforeInd", kFieldBeforeInd}, {"BeforeSpacing", kFieldBeforeInd}, {"AfterInd", kFieldAfterInd},
    {"AfterSpacing", kFieldAfterInd}, {"BetweenLn", kFieldBetweenLn}, {"LineSpacing", kFieldBetweenLn},
    {"Action", kFieldAction}, {"Menu", kFieldMenu}, {"Prompt", kFieldPrompt}, {"Checked", kFieldChecked},
    {"Disabled", kFieldDisabled}, {"Label", kFieldLabel}, {"Type", kFieldType}, {"Format", kFieldFormat},
    {"Value", kFieldValue}, {"Invisible", kFieldInvisible}, {"Verify", kFieldVerify}, {"Align", kFieldAlign},
};

std::string Upper(const char* s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r'; }
char16_t UpperUnit(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// Keywords in rule order: the first of two equally long matches wins. They
// sit in a trie of their capital spellings, so that the longest keyword at
// a position is found in one walk over the text, whatever the vocabulary.
struct KeywordTable {
  struct Node {
    char ch;
    std::int16_t keyword = -1;  // the keyword spelled up to here, or -1
    std::int32_t firstChild = -1;
    std::int32_t nextSibling = -1;
  };
  std::vector<Keyword> all;
  std::vector<Node> nodes;
  std::array<std::int32_t, 128> roots;  // the node of each first character, or -1
  // The node of each first and second character (the second between 0x20
  // and 0x5F), or -1: the first characters have the most children.
  std::vector<std::int32_t> seconds = std::vector<std::int32_t>(128 * 64, -1);

  void Add(const char* spelling, TokenKind kind, int number, std::int32_t integer = 0, bool indexMode = false) {
    all.push_back({Upper(spelling), kind, number, integer, indexMode});
  }

  std::int32_t Child(std::int32_t parent, char ch) {
    std::int32_t* link = &nodes[static_cast<std::size_t>(parent)].firstChild;
    while (*link >= 0) {
      if (nodes[static_cast<std::size_t>(*link)].ch == ch) return *link;
      link = &nodes[static_cast<std::size_t>(*link)].nextSibling;
    }
    const auto made = static_cast<std::int32_t>(nodes.size());
    *link = made;  // before the push: it may move the nodes
    nodes.push_back(Node{ch});
    return made;
  }

  KeywordTable() {
    for (const CellWord& w : kCellWords) Add(w.spelling, TokenKind::kCell, w.number);
    Add("Parent", TokenKind::kPath, 11);
    Add("Child", TokenKind::kPath, 6, 0, true);
    Add("ObjID", TokenKind::kPath, 9, 0, true);
    Add("Item", TokenKind::kPath, 9, 0, true);
    Add("ServiceID", TokenKind::kPath, 7, 0, true);
    Add("ShapeID", TokenKind::kPath, 8, 0, true);
    Add("PaintID", TokenKind::kPath, 8, 0, true);
    Add("Geometry", TokenKind::kGeometry, 0, 0, true);
    const char* sections[] = {"Variables", "Controls", "Connect", "Char", "Para", "Actions", "CustomProp", "Tab"};
    for (int i = 0; i < 8; ++i) Add(sections[i], TokenKind::kSection, i);
    for (const CellWord& w : kFieldWords) Add(w.spelling, TokenKind::kField, w.number);
    int count = 0;
    const FunctionDef* functions = GetFunctionTable(count);
    for (int i = 0; i < count; ++i) {
      const std::string name = functions[i].name;
      Add(("_" + name).c_str(), TokenKind::kFunction, i);
      if (!functions[i].underscoreRequired) Add(name.c_str(), TokenKind::kFunction, i);
    }
    const char* units[] = {"yd", "ft", nullptr, nullptr, "in", nullptr, "m", "cm", "mm", "km", "mi", "pix", "pt"};
    for (int row = 0; row < 13; ++row) {
      if (!units[row]) continue;
      Add(units[row], TokenKind::kUnit, row);
      Add((std::string(units[row]) + ".").c_str(), TokenKind::kUnit, row);
    }
    Add("rad.", TokenKind::kUnit, 13);
    Add("deg.", TokenKind::kUnit, 14);
    const struct {
      const char* text;
      int opcode;
    } ops[] = {{"+", 14},   {"-", 15},  {"*", 16},   {"/", 17},   {"\\", 18},  {"^", 19},  {"**", 19},
               {"&", 21},   {"!", 26},  {"NOT", 26}, {"AND", 22}, {"OR", 27},  {"XOR", 28}, {"EQV", 23},
               {"IMP", 24}, {"MOD", 25}, {"<", 29},  {">", 30},   {"<=", 31},  {">=", 32}, {"=", 33},
               {"<>", 34}};
    for (const auto& op : ops) Add(op.text, TokenKind::kOperator, op.opcode);
    Add(".", TokenKind::kDot, 0);
    Add(";", TokenKind::kSemicolon, 0);
    Add(",", TokenKind::kSemicolon, 0);
    Add("TRUE", TokenKind::kBoolean, 0, 1);
    Add("FALSE", TokenKind::kBoolean, 0, 0);
    const char* handles[] = {"RESIZEDOT_TOP_LEFT",    "RESIZEDOT_TOP",    "RESIZEDOT_TOP_RIGHT",
                             "RESIZEDOT_RIGHT",       "RESIZEDOT_BOTTOM_RIGHT", "RESIZEDOT_BOTTOM",
                             "RESIZEDOT_BOTTOM_LEFT", "RESIZEDOT_LEFT"};
    for (int i = 0; i < 8; ++i) Add(handles[i], TokenKind::kInteger, 0, i);
    roots.fill(-1);
    for (std::size_t i = 0; i < all.size(); ++i) {
      const std::string& word = all[i].upper;
      auto& root = roots[static_cast<unsigned char>(word[0]) & 0x7F];
      if (root < 0) {
        root = static_cast<std::int32_t>(nodes.size());
        nodes.push_back(Node{word[0]});
      }
      std::int32_t node = root;
      for (std::size_t k = 1; k < word.size(); ++k) node = Child(node, word[k]);
      if (nodes[static_cast<std::size_t>(node)].keyword < 0)
        nodes[static_cast<std::size_t>(node)].keyword = static_cast<std::int16_t>(i);
    }
    for (std::size_t first = 0; first < roots.size(); ++first) {
      if (roots[first] < 0) continue;
      for (std::int32_t child = nodes[static_cast<std::size_t>(roots[first])].firstChild; child >= 0;
           child = nodes[static_cast<std::size_t>(child)].nextSibling) {
        const char ch = nodes[static_cast<std::size_t>(child)].ch;
        if (ch >= 0x20 && ch < 0x60) seconds[first * 64 + static_cast<std::size_t>(ch - 0x20)] = child;
      }
    }
  }

  // The longest keyword at `p` (a text ending in a line feed), or null.
  const Keyword* LongestAt(const char16_t* p) const {
    const char16_t first = UpperUnit(p[0]);
    if (first >= 128 || roots[first] < 0) return nullptr;
    std::int32_t best = nodes[static_cast<std::size_t>(roots[first])].keyword;
    const char16_t second = UpperUnit(p[1]);
    std::int32_t node = second >= 0x20 && second < 0x60 ? seconds[first * 64u + (second - 0x20u)] : -1;
    for (std::size_t i = 2; node >= 0; ++i) {
      const Node& n = nodes[static_cast<std::size_t>(node)];
      if (n.keyword >= 0) best = n.keyword;
      const char16_t c = UpperUnit(p[i]);
      if (c >= 128) break;
      node = n.firstChild;
      while (node >= 0 && nodes[static_cast<std::size_t>(node)].ch != static_cast<char>(c))
        node = nodes[static_cast<std::size_t>(node)].nextSibling;
    }
    return best >= 0 ? &all[static_cast<std::size_t>(best)] : nullptr;
  }
};

const KeywordTable& Keywords() {
  static const KeywordTable table;
  return table;
}

// Characters after a closing quote that end a text literal.
bool ClosesLiteral(char16_t c) {
  switch (c) {
    case u' ': case u'!': case u'&': case u')': case u'*': case u'+': case u',': case u'-':
    case u'/': case u';': case u'<': case u'=': case u'>': case u'\\': case u'\n':
      return true;
    default:
      return false;
  }
}

// Length of the longest real-number match at `p` (0 when none).
std::size_t RealLength(const char16_t* p) {
  std::size_t i = 0;
  while (IsDigit(p[i])) ++i;
  const std::size_t intDigits = i;
  bool separator = false;
  // A comma before any digit is the argument separator ("Width,5"); a
  // point there starts a real (".5").
  if (p[i] == u'.' || (p[i] == u',' && intDigits > 0)) {
    separator = true;
    ++i;
    while (IsDigit(p[i])) ++i;
  }
  if (!separator && intDigits == 0) return 0;
  std::size_t end = separator ? i : 0;
  if (p[i] == u'e' || p[i] == u'E') {
    std::size_t j = i + 1;
    if (p[j] == u'+' || p[j] == u'-') ++j;
    if (IsDigit(p[j])) {
      while (IsDigit(p[j])) ++j;
      end = j;
    }
  }
  return end;
}

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c < 0xE000; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace

void FormulaScanner::SetInput(std::string_view utf8) { SetText(FromUtf8(utf8)); }

void FormulaScanner::SetText(std::u16string_view text) {
  m_buffer.assign(text);
  m_buffer += u'\n';
  m_end = m_buffer.size();
  m_buffer += u'\0';
  m_pos = 0;
  m_mode = Mode::kNormal;
}

void FormulaScanner::Release() {
  std::u16string().swap(m_buffer);
  std::string().swap(m_number);
  m_end = 0;
  m_pos = 0;
}

bool FormulaScanner::AtEnd() const {
  for (std::size_t i = m_pos; i < m_end; ++i)
    if (!IsBlank(m_buffer[i]) && m_buffer[i] != u'\n') return false;
  return true;
}

void FormulaScanner::ScanDigits(FormulaToken& token, std::size_t end) {
  if (end - m_pos <= 9) {
    // Nine digits always fit 32 bits: no conversion through text needed.
    std::int32_t value = 0;
    for (; m_pos < end; ++m_pos) value = value * 10 + (m_buffer[m_pos] - u'0');
    token.kind = TokenKind::kInteger;
    token.integer = value;
    return;
  }
  m_number.assign(m_buffer.begin() + static_cast<std::ptrdiff_t>(m_pos),
                  m_buffer.begin() + static_cast<std::ptrdiff_t>(end));
  m_pos = end;
  // A number beyond 32 bits keeps its value as a real instead of wrapping.
  const double value = std::strtod(m_number.c_str(), nullptr);
  if (value > 2147483647.0) {
    token.kind = TokenKind::kReal;
    token.real = value;
  } else {
    token.kind = TokenKind::kInteger;
    token.integer = static_cast<std::int32_t>(std::strtol(m_number.c_str(), nullptr, 10));
  }
}

void FormulaScanner::ScanReal(FormulaToken& token, std::size_t length) {
  // The first comma is the decimal separator.
  m_number.clear();
  bool comma = false;
  for (std::size_t i = m_pos; i < m_pos + length; ++i) {
    char c = static_cast<char>(m_buffer[i]);
    if (c == ',' && !comma) {
      c = '.';
      comma = true;
    }
    m_number += c;
  }
  m_pos += length;
  token.kind = TokenKind::kReal;
  token.real = std::strtod(m_number.c_str(), nullptr);
}

void FormulaScanner::ScanIndex(FormulaToken& token) {
  while (m_pos < m_end) {
    const char16_t c = m_buffer[m_pos];
    if (c == u'\n') {
      ++m_pos;
      m_mode = Mode::kNormal;
      token.kind = TokenKind::kEol;
      return;
    }
    if (IsDigit(c)) {
      std::size_t end = m_pos;
      while (IsDigit(m_buffer[end])) ++end;
      ScanDigits(token, end);
      m_mode = Mode::kNormal;
      return;
    }
    ++m_pos;
  }
  m_mode = Mode::kNormal;
  token.kind = TokenKind::kEol;
}

void FormulaScanner::ScanString(FormulaToken& token) {
  // A doubled quote inside a literal stands for one quote; a single quote
  // followed by a character that cannot end the literal is kept with it.
  // Unpaired surrogates become U+FFFD.
  std::u16string& text = token.text;
  text.clear();
  std::size_t i = m_pos;
  const auto keep = [&](std::size_t at) {
    const char16_t c = m_buffer[at];
    if (!IsSurrogate(c)) {
      text += c;
    } else if (IsHighSurrogate(c) && IsLowSurrogate(m_buffer[at + 1])) {
      text += c;
      text += m_buffer[at + 1];
      return at + 2;
    } else {
      text += u'\uFFFD';
    }
    return at + 1;
  };
  for (;;) {
    const char16_t c = m_buffer[i];
    if (c == u'\n') {
      // Never closed: the literal gives no token.
      text.clear();
      m_pos = i;
      m_mode = Mode::kNormal;
      Next(token);
      return;
    }
    if (c != u'"') {
      i = keep(i);
      continue;
    }
    const char16_t after = m_buffer[i + 1];
    if (after == u'"') {
      text += u'"';
      i += 2;
    } else if (ClosesLiteral(after)) {
      m_pos = i + 1;
      m_mode = Mode::kNormal;
      token.kind = TokenKind::kString;
      return;
    } else {
      text += c;
      i = keep(i + 1);
    }
  }
}

void FormulaScanner::Next(FormulaToken& token) {
  token.text.clear();
  if (m_pos >= m_end) {
    token.kind = TokenKind::kEol;
    return;
  }
  if (m_mode == Mode::kIndex) return ScanIndex(token);
  if (m_mode == Mode::kString) return ScanString(token);
  while (IsBlank(m_buffer[m_pos])) ++m_pos;
  const char16_t* p = m_buffer.c_str() + m_pos;
  if (*p == u'\n') {
    ++m_pos;
    token.kind = TokenKind::kEol;
    return;
  }
  if (*p == u'"') {
    ++m_pos;
    m_mode = Mode::kString;
    return ScanString(token);
  }
  // Punctuation that starts no longer keyword nor a number needs no search.
  switch (*p) {
    case u'(':
    case u')':
      ++m_pos;
      token.kind = TokenKind::kChar;
      token.number = *p;
      return;
    case u';':
    case u',':
      ++m_pos;
      token.kind = TokenKind::kSemicolon;
      token.number = 0;
      token.integer = 0;
      return;
    case u'.':
      if (IsDigit(p[1]) || p[1] == u'e' || p[1] == u'E') break;
      ++m_pos;
      token.kind = TokenKind::kDot;
      token.number = 0;
      token.integer = 0;
      return;
    default: break;
  }
  const Keyword* best = Keywords().LongestAt(p);
  const std::size_t bestLength = best ? best->upper.size() : 0;
  std::size_t intLength = 0;
  while (IsDigit(p[intLength])) ++intLength;
  // Only a digit, a point or a comma can start a number.
  const std::size_t realLength = intLength > 0 || *p == u'.' || *p == u',' ? RealLength(p) : 0;
  if (best && bestLength >= intLength && bestLength >= realLength) {
    m_pos += bestLength;
    token.kind = best->kind;
    token.number = best->number;
    token.integer = best->integer;
    if (best->indexMode) m_mode = Mode::kIndex;
    return;
  }
  if (intLength > 0 && intLength >= realLength) return ScanDigits(token, m_pos + intLength);
  if (realLength > 0) return ScanReal(token, realLength);
  const char16_t c = *p;
  ++m_pos;
  token.kind = TokenKind::kChar;
  token.number = c >= 0x21 && c < 0x7F ? c : ' ';
}

std::string ToUtf8(std::u16string_view text) {
  // Formula texts are nearly always ASCII: copy that run without decoding.
  std::size_t ascii = 0;
  while (ascii < text.size() && text[ascii] < 0x80) ++ascii;
  std::string out(ascii, '\0');
  for (std::size_t i = 0; i < ascii; ++i) out[i] = static_cast<char>(text[i]);
  if (ascii == text.size()) return out;
  out.reserve(text.size() + 8);
  for (std::size_t i = ascii; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string FromUtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    std::uint32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra < 0 ? 0 : extra) < bytes.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char n = static_cast<unsigned char>(bytes[i + k]);
      if ((n & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (n & 0x3F);
    }
    if (!ok) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(extra) + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

}  // namespace mv
