// RTF input: a tokenizer over the bytes and a group stack of character
// states; tables and skipped destinations are states of the same stack.
#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/controls/rich_text.h"

namespace mv {
namespace {

enum class Dest { kText, kFontTable, kColorTable, kSkip };

struct GroupState {
  Dest dest = Dest::kText;
  bool bold = false, italic = false, underline = false, strike = false;
  int font = -1;       // \f number; -1: the default font
  int halfPoints = 0;  // \fs; 0: the base size
  int color = 0;       // \cf index; 0: automatic
  int uc = 1;          // characters to skip after \uN
};

// Destinations that hold no text of the document.
bool IsSkippedDestination(std::string_view w) {
  static constexpr std::string_view kSkipped[] = {
      "stylesheet", "info",       "pict",       "object",     "header",     "headerl",     "headerr",
      "headerf",    "footer",     "footerl",    "footerr",    "footerf",    "footnote",    "fldinst",
      "themedata",  "colorschememapping",       "latentstyles", "datastore", "xmlnstbl",  "listtable",
      "listoverridetable",        "rsidtbl",    "generator",  "mmathPr",    "pgdsctbl",    "revtbl",
      "filetbl",    "private",    "bkmkstart",  "bkmkend",    "nonshppict", "shp",         "annotation",
      "atnid",      "atnauthor",  "comment",    "xe",         "tc",         "txe",         "template",
      "userprops",  "docvar",     "listtext",   "pntext",     "pntxta",     "pntxtb",      "fonttbl_alt"};
  return std::find(std::begin(kSkipped), std::end(kSkipped), w) != std::end(kSkipped);
}

char16_t SymbolFor(std::string_view w) {
  static const std::map<std::string_view, char16_t> kSymbols = {
      {"emdash", 0x2014}, {"endash", 0x2013}, {"lquote", 0x2018}, {"rquote", 0x2019},
      {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022}, {"emspace", 0x2003},
      {"enspace", 0x2002}, {"qmspace", 0x2005}};
  auto it = kSymbols.find(w);
  return it == kSymbols.end() ? 0 : it->second;
}

constexpr std::size_t kMaxDepth = 1024;

class Reader {
 public:
  Reader(std::string_view bytes, const RichCharFormat& base) : m_in(bytes), m_base(base) {}

  RichText Run() {
    m_stack.push_back(GroupState{});
    while (m_pos < m_in.size()) {
      const char c = m_in[m_pos++];
      if (c == '{') {
        if (m_stack.size() < kMaxDepth) m_stack.push_back(m_stack.back());
        else ++m_overflow;
        m_groupStart = true;
        continue;
      }
      const bool groupStart = m_groupStart;
      m_groupStart = false;
      if (c == '}') {
        CloseGroup();
      } else if (c == '\\') {
        ControlWord(groupStart);
      } else if (c == '\r' || c == '\n') {
        continue;
      } else {
        Char(FromCp1252(static_cast<unsigned char>(c)), true);
      }
    }
    return std::move(m_out);
  }

 private:
  GroupState& Top() { return m_stack.back(); }

  void CloseGroup() {
    if (m_overflow) {
      --m_overflow;
      return;
    }
    if (Top().dest == Dest::kFontTable && !m_fontName.empty()) FinishFont();
    if (m_stack.size() > 1) m_stack.pop_back();
  }

  void FinishFont() {
    std::u16string name = m_fontName;
    while (!name.empty() && (name.back() == u';' || name.back() == u' ')) name.pop_back();
    while (!name.empty() && name.front() == u' ') name.erase(name.begin());
    if (!name.empty()) m_fonts[m_fontNumber] = name;
    m_fontName.clear();
  }

  // Reads a control word or symbol after the backslash.
  void ControlWord(bool groupStart) {
    if (m_pos >= m_in.size()) return;
    const char c = m_in[m_pos];
    if (!IsAlpha(c)) {
      ++m_pos;
      switch (c) {
        case '\\': case '{': case '}': Char(static_cast<char16_t>(c), true); break;
        case '\'': {
          int value = 0, digits = 0;
          while (digits < 2 && m_pos < m_in.size() && Hex(m_in[m_pos]) >= 0) {
            value = value * 16 + Hex(m_in[m_pos++]);
            ++digits;
          }
          if (digits) Char(FromCp1252(static_cast<unsigned char>(value)), true);
          break;
        }
        case '*':
          // An ignorable destination: skipped whole unless we know it.
          if (groupStart || Top().dest != Dest::kText) Top().dest = Dest::kSkip;
          break;
        case '~': Char(0xA0, true); break;
        case '_': Char(0x2011, true); break;
        case '\r': case '\n': Char(u'\r', false); break;
        default: break;  // \- optional hyphen and unknown symbols
      }
      return;
    }
    const std::size_t start = m_pos;
    while (m_pos < m_in.size() && IsAlpha(m_in[m_pos]) && m_pos - start < 32) ++m_pos;
    const std::string_view word = m_in.substr(start, m_pos - start);
    bool hasParam = false;
    long long param = 0;
    bool negative = false;
    if (m_pos < m_in.size() && m_in[m_pos] == '-') {
      negative = true;
      ++m_pos;
    }
    while (m_pos < m_in.size() && m_in[m_pos] >= '0' && m_in[m_pos] <= '9') {
      if (param < 100000000) param = param * 10 + (m_in[m_pos] - '0');
      hasParam = true;
      ++m_pos;
    }
    if (negative) param = -param;
    if (m_pos < m_in.size() && m_in[m_pos] == ' ') ++m_pos;
    Word(word, hasParam, static_cast<int>(param), groupStart);
  }

  void Word(std::string_view w, bool hasParam, int p, bool groupStart) {
    GroupState& s = Top();
    if (s.dest == Dest::kSkip) return;
    if (w == "fonttbl") { s.dest = Dest::kFontTable; return; }
    if (w == "colortbl") { s.dest = Dest::kColorTable; m_colorSeen = false; return; }
    if (IsSkippedDestination(w) && (groupStart || s.dest == Dest::kText)) { s.dest = Dest::kSkip; return; }
    if (s.dest == Dest::kFontTable) {
      if (w == "f") {
        if (!m_fontName.empty()) FinishFont();
        m_fontNumber = p;
      }
      return;
    }
    if (s.dest == Dest::kColorTable) {
      const int v = std::clamp(p, 0, 255);
      if (w == "red") { m_red = v; m_colorSeen = true; }
      if (w == "green") { m_green = v; m_colorSeen = true; }
      if (w == "blue") { m_blue = v; m_colorSeen = true; }
      return;
    }
    const bool on = !hasParam || p != 0;
    if (w == "par" || w == "line" || w == "sect" || w == "page") Char(u'\r', false);
    else if (w == "tab") Char(u'\t', false);
    else if (w == "b") s.bold = on;
    else if (w == "i") s.italic = on;
    else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash") s.underline = on;
    else if (w == "ulnone") s.underline = false;
    else if (w == "strike") s.strike = on;
    else if (w == "f") s.font = p;
    else if (w == "fs") s.halfPoints = std::clamp(p, 0, 3200);
    else if (w == "cf") s.color = std::max(0, p);
    else if (w == "uc") s.uc = std::clamp(p, 0, 8);
    else if (w == "plain") {
      s.bold = s.italic = s.underline = s.strike = false;
      s.font = -1;
      s.halfPoints = 0;
      s.color = 0;
    } else if (w == "deff") m_defaultFont = p;
    else if (w == "u" && hasParam) {
      Char(static_cast<char16_t>(static_cast<std::uint16_t>(p)), false);
      SkipFallback(s.uc);
    } else if (const char16_t sym = SymbolFor(w)) {
      Char(sym, false);
    }
  }

  // Skips the stand-in characters after \uN: plain bytes, \'hh and other
  // control words count as one each; a brace ends the skip.
  void SkipFallback(int count) {
    while (count > 0 && m_pos < m_in.size()) {
      const char c = m_in[m_pos];
      if (c == '{' || c == '}') return;
      if (c == '\r' || c == '\n') { ++m_pos; continue; }
      if (c == '\\' && m_pos + 1 < m_in.size()) {
        if (m_in[m_pos + 1] == '\'') m_pos = std::min(m_in.size(), m_pos + 4);
        else if (IsAlpha(m_in[m_pos + 1])) {
          m_pos += 1;
          while (m_pos < m_in.size() && (IsAlpha(m_in[m_pos]) || m_in[m_pos] == '-' || (m_in[m_pos] >= '0' && m_in[m_pos] <= '9'))) ++m_pos;
          if (m_pos < m_in.size() && m_in[m_pos] == ' ') ++m_pos;
        } else m_pos += 2;
      } else {
        ++m_pos;
      }
      --count;
    }
  }

  void Char(char16_t c, bool literal) {
    GroupState& s = Top();
    if (s.dest == Dest::kSkip) return;
    if (s.dest == Dest::kFontTable) {
      if (literal) {
        if (c == u';') FinishFont();
        else m_fontName.push_back(c);
      }
      return;
    }
    if (s.dest == Dest::kColorTable) {
      if (literal && c == u';') {
        m_colors.push_back(m_colorSeen ? RGB(m_red, m_green, m_blue) : kAuto);
        m_red = m_green = m_blue = 0;
        m_colorSeen = false;
      }
      return;
    }
    // Control characters other than paragraph ends and tabs (a stray NUL,
    // \'01) are no text: the control would show them as boxes and lose them
    // when it writes RTF again.
    if (c < 0x20 && c != u'\r' && c != u'\t') return;
    const RichCharFormat f = FormatOf(s);
    if (!m_out.runs.empty() && m_out.runs.back().format == f) ++m_out.runs.back().length;
    else m_out.runs.push_back(RichRun{1, f});
    m_out.text.push_back(c);
  }

  RichCharFormat FormatOf(const GroupState& s) const {
    RichCharFormat f = m_base;
    f.bold = s.bold;
    f.italic = s.italic;
    f.underline = s.underline;
    f.strike = s.strike;
    if (s.halfPoints > 0) f.heightTwips = s.halfPoints * 10;
    const int number = s.font >= 0 ? s.font : m_defaultFont;
    if (auto it = m_fonts.find(number); it != m_fonts.end()) f.face = it->second;
    if (s.color > 0 && static_cast<std::size_t>(s.color) < m_colors.size() && m_colors[static_cast<std::size_t>(s.color)] != kAuto) {
      f.autoColor = false;
      f.color = m_colors[static_cast<std::size_t>(s.color)];
    } else if (s.color == 0 && !m_colors.empty() && m_colors[0] != kAuto) {
      // A colour table without the leading automatic entry colours \cf0.
      f.autoColor = false;
      f.color = m_colors[0];
    }
    return f;
  }

  static bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  static constexpr COLORREF kAuto = 0xFFFFFFFF;
  std::string_view m_in;
  std::size_t m_pos = 0;
  RichCharFormat m_base;
  std::vector<GroupState> m_stack;
  std::size_t m_overflow = 0;  // groups opened past kMaxDepth
  bool m_groupStart = false;
  std::map<int, std::u16string> m_fonts;
  int m_fontNumber = 0;
  std::u16string m_fontName;
  int m_defaultFont = 0;
  std::vector<COLORREF> m_colors;
  int m_red = 0, m_green = 0, m_blue = 0;
  bool m_colorSeen = false;
  RichText m_out;
};

}  // namespace

RichText ReadRtf(std::string_view bytes, const RichCharFormat& base) { return Reader(bytes, base).Run(); }

}  // namespace mv
