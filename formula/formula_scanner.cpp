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

// Keywords in rule order: the first of two equally long matches wins.
struct KeywordTable {
  std::vector<Keyword> all;
  // Keywords of two or more letters by first letter, ordered by second
  // letter, then longest first, then table order: the first that matches in
  // its second letter's run is the longest match, the earliest of equals.
  std::array<std::vector<int>, 256> byFirst;
  std::array<int, 256> single;  // the first one-letter keyword, or -1

  void Add(const char* spelling, TokenKind kind, int number, std::int32_t integer = 0, bool indexMode = false) {
    all.push_back({Upper(spelling), kind, number, integer, indexMode});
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
    single.fill(-1);
    for (int i = 0; i < static_cast<int>(all.size()); ++i) {
      const auto first = static_cast<unsigned char>(all[i].upper[0]);
      if (all[i].upper.size() > 1) {
        byFirst[first].push_back(i);
      } else if (single[first] < 0) {
        single[first] = i;
      }
    }
    for (std::vector<int>& bucket : byFirst)
      std::stable_sort(bucket.begin(), bucket.end(), [this](int a, int b) {
        const std::string& x = all[static_cast<std::size_t>(a)].upper;
        const std::string& y = all[static_cast<std::size_t>(b)].upper;
        if (x[1] != y[1]) return static_cast<unsigned char>(x[1]) < static_cast<unsigned char>(y[1]);
        return x.size() > y.size();
      });
  }

  // The longest keyword at `p` (a NUL-terminated text), or null.
  const Keyword* LongestAt(const char* p) const;
};

const KeywordTable& Keywords() {
  static const KeywordTable table;
  return table;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
char UpperByte(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

const Keyword* KeywordTable::LongestAt(const char* p) const {
  if (p[0] == '\0') return nullptr;
  const auto first = static_cast<unsigned char>(UpperByte(p[0]));
  const auto second = static_cast<unsigned char>(UpperByte(p[1]));
  const std::vector<int>& bucket = byFirst[first];
  auto secondOf = [this](int index) { return static_cast<unsigned char>(all[static_cast<std::size_t>(index)].upper[1]); };
  auto from = std::partition_point(bucket.begin(), bucket.end(), [&](int index) { return secondOf(index) < second; });
  for (; from != bucket.end() && secondOf(*from) == second; ++from) {
    const Keyword& k = all[static_cast<std::size_t>(*from)];
    std::size_t i = 2;
    while (i < k.upper.size() && UpperByte(p[i]) == k.upper[i]) ++i;
    if (i == k.upper.size()) return &k;
  }
  return single[first] >= 0 ? &all[static_cast<std::size_t>(single[first])] : nullptr;
}

// Bytes after a closing quote that end a text literal.
bool ClosesLiteral(char c) { return c != '\0' && std::strchr(" !&)*+,-/;<=>\\\n", c) != nullptr; }

// Length of the longest real-number match at `p` (0 when none).
std::size_t RealLength(const char* p) {
  std::size_t i = 0;
  while (IsDigit(p[i])) ++i;
  const std::size_t intDigits = i;
  bool separator = false;
  // A comma before any digit is the argument separator ("Width,5"); a
  // point there starts a real (".5").
  if (p[i] == '.' || (p[i] == ',' && intDigits > 0)) {
    separator = true;
    ++i;
    while (IsDigit(p[i])) ++i;
  }
  if (!separator && intDigits == 0) return 0;
  std::size_t end = separator ? i : 0;
  if (p[i] == 'e' || p[i] == 'E') {
    std::size_t j = i + 1;
    if (p[j] == '+' || p[j] == '-') ++j;
    if (IsDigit(p[j])) {
      while (IsDigit(p[j])) ++j;
      end = j;
    }
  }
  return end;
}

}  // namespace

void FormulaScanner::SetInput(std::string_view utf8) {
  m_replay = nullptr;
  m_buffer.clear();
  m_buffer.reserve(utf8.size() + 3);
  m_buffer.append(utf8);
  m_buffer += '\n';
  m_pos = 0;
  m_mode = Mode::kNormal;
}

void FormulaScanner::SetText(std::u16string_view text) {
  m_replay = nullptr;
  if (const auto it = m_recorded.find(text); it != m_recorded.end()) {
    m_replay = &it->second;
    ++m_replay->replays;
    m_next = 0;
    return;
  }
  // A text is recorded the second time it comes: many are compiled once
  // only (a glue formula names its own shape) and would not repay it.
  if (m_seen.size() >= kMaxRecorded * 4) m_seen.clear();
  const bool again = !m_seen.insert(TextHash()(text)).second;
  SetInput(ToUtf8(text));
  if (!again || text.size() > kMaxRecordedLength) return;
  if (m_recorded.size() >= kMaxRecorded) ForgetRecordings();
  // AtEnd after a token: whether it left only blanks and line ends.
  std::size_t significantEnd = m_buffer.size();
  while (significantEnd > 0 && (IsBlank(m_buffer[significantEnd - 1]) || m_buffer[significantEnd - 1] == '\n'))
    --significantEnd;
  Recording recording;
  recording.atEndBefore = significantEnd == 0;
  // Every token moves the position on, so the final line feed ends this.
  FormulaToken token;
  do {
    Next(token);
    recording.tokens.push_back({token, m_pos >= significantEnd});
  } while (m_pos < m_buffer.size());
  m_replay = &m_recorded.emplace(std::u16string(text), std::move(recording)).first->second;
  m_next = 0;
}

void FormulaScanner::ForgetRecordings() {
  // Texts no longer repeated make way; the texts that do stay, unless they
  // alone fill the table.
  std::erase_if(m_recorded, [](const auto& entry) { return entry.second.replays == 0; });
  if (m_recorded.size() >= kMaxRecorded / 2) m_recorded.clear();
  for (auto& entry : m_recorded) entry.second.replays = 0;
}

void FormulaScanner::Release() {
  std::string().swap(m_buffer);
  m_pos = 0;
  m_replay = nullptr;
  m_recorded.clear();
  m_seen.clear();
}

bool FormulaScanner::AtEnd() const {
  if (m_replay) {
    if (m_next == 0) return m_replay->atEndBefore;
    return m_replay->tokens[std::min(m_next, m_replay->tokens.size()) - 1].atEnd;
  }
  for (std::size_t i = m_pos; i < m_buffer.size(); ++i)
    if (!IsBlank(m_buffer[i]) && m_buffer[i] != '\n') return false;
  return true;
}

void FormulaScanner::ScanDigits(FormulaToken& token, std::size_t end) {
  if (end - m_pos <= 9) {
    // Nine digits always fit 32 bits: no conversion through text needed.
    std::int32_t value = 0;
    for (; m_pos < end; ++m_pos) value = value * 10 + (m_buffer[m_pos] - '0');
    token.kind = TokenKind::kInteger;
    token.integer = value;
    return;
  }
  const std::string digits = m_buffer.substr(m_pos, end - m_pos);
  m_pos = end;
  // A number beyond 32 bits keeps its value as a real instead of wrapping.
  const double value = std::strtod(digits.c_str(), nullptr);
  if (value > 2147483647.0) {
    token.kind = TokenKind::kReal;
    token.real = value;
  } else {
    token.kind = TokenKind::kInteger;
    token.integer = static_cast<std::int32_t>(std::strtol(digits.c_str(), nullptr, 10));
  }
}

void FormulaScanner::ScanIndex(FormulaToken& token) {
  while (m_pos < m_buffer.size()) {
    const char c = m_buffer[m_pos];
    if (c == '\n') {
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
  // followed by a byte that cannot end the literal is kept with that byte.
  std::string text;
  std::size_t i = m_pos;
  for (;;) {
    const char c = m_buffer[i];
    if (c == '\n') {
      // Never closed: the literal gives no token.
      m_pos = i;
      m_mode = Mode::kNormal;
      Next(token);
      return;
    }
    if (c != '"') {
      text += c;
      ++i;
      continue;
    }
    const char after = m_buffer[i + 1];
    if (after == '"') {
      text += '"';
      i += 2;
    } else if (ClosesLiteral(after)) {
      m_pos = i + 1;
      m_mode = Mode::kNormal;
      token.kind = TokenKind::kString;
      token.text = FromUtf8(text);
      return;
    } else {
      text += c;
      text += after;
      i += 2;
    }
  }
}

void FormulaScanner::Next(FormulaToken& token) {
  if (m_replay && m_next < m_replay->tokens.size()) {
    token = m_replay->tokens[m_next++].token;
    return;
  }
  token.text.clear();
  if (m_replay) {
    token.kind = TokenKind::kEol;
    return;
  }
  if (m_pos >= m_buffer.size()) {
    token.kind = TokenKind::kEol;
    return;
  }
  if (m_mode == Mode::kIndex) return ScanIndex(token);
  if (m_mode == Mode::kString) return ScanString(token);
  while (IsBlank(m_buffer[m_pos])) ++m_pos;
  const char* p = m_buffer.c_str() + m_pos;
  if (*p == '\n') {
    ++m_pos;
    token.kind = TokenKind::kEol;
    return;
  }
  if (*p == '"') {
    ++m_pos;
    m_mode = Mode::kString;
    return ScanString(token);
  }
  const Keyword* best = Keywords().LongestAt(p);
  const std::size_t bestLength = best ? best->upper.size() : 0;
  std::size_t intLength = 0;
  while (IsDigit(p[intLength])) ++intLength;
  const std::size_t realLength = RealLength(p);
  if (best && bestLength >= intLength && bestLength >= realLength) {
    m_pos += bestLength;
    token.kind = best->kind;
    token.number = best->number;
    token.integer = best->integer;
    if (best->indexMode) m_mode = Mode::kIndex;
    return;
  }
  if (intLength > 0 && intLength >= realLength) return ScanDigits(token, m_pos + intLength);
  if (realLength > 0) {
    std::string text(p, realLength);
    for (char& c : text)
      if (c == ',') {
        c = '.';
        break;
      }
    m_pos += realLength;
    token.kind = TokenKind::kReal;
    token.real = std::strtod(text.c_str(), nullptr);
    return;
  }
  const unsigned char c = static_cast<unsigned char>(*p);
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
