#include "model/text/rtf_converter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include "core/util/string_path.h"

namespace mv {

int RtfMemoryInput::Read(void* buffer, int size) {
  if (size <= 0 || m_pos >= m_size) return 0;
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), m_size - m_pos);
  std::memcpy(buffer, m_bytes + m_pos, n);
  m_pos += n;
  return static_cast<int>(n);
}

void RtfMemoryOutput::Write(const void* bytes, int count) {
  if (count > 0) m_bytes.append(static_cast<const char*>(bytes), static_cast<std::size_t>(count));
}

}  // namespace mv

namespace {

constexpr int kNoParam = -1000000;
constexpr std::size_t kWordBuffer = 1024;  // control words and font names are capped at this

// Control words that act when reading; every other word is passed over.
enum class Kw {
  kDeff, kPlain, kEffect, kUlnone, kSuper, kSub, kNoSuperSub, kF, kFs, kCf, kPar, kTab, kQuote, kUc, kU,
  kStar, kFontTbl, kColorTbl, kSkipDest, kFamily, kFcharset, kFalt, kRed, kGreen, kBlue, kIgnored,
};

struct Keyword {
  Kw kind;
  int value;  // effect bit, family number, or quote byte
};

const std::unordered_map<std::string_view, Keyword>& Keywords() {
  static const std::unordered_map<std::string_view, Keyword> table = {
      {"deff", {Kw::kDeff, 0}},         {"plain", {Kw::kPlain, 0}},
      {"b", {Kw::kEffect, RTF_BOLD}},   {"i", {Kw::kEffect, RTF_ITALIC}},
      {"strike", {Kw::kEffect, RTF_STRIKE}}, {"outl", {Kw::kEffect, RTF_OUTLINE}},
      {"shad", {Kw::kEffect, RTF_SHADOW}},   {"scaps", {Kw::kEffect, RTF_SMALLCAPS}},
      {"caps", {Kw::kEffect, RTF_CAPS}},     {"v", {Kw::kEffect, RTF_HIDDEN}},
      {"ul", {Kw::kEffect, RTF_UNDERLINE}},  {"ulw", {Kw::kEffect, RTF_WORDUNDERLINE}},
      {"ulnone", {Kw::kUlnone, 0}},     {"super", {Kw::kSuper, 0}},
      {"up", {Kw::kSuper, 0}},          {"sub", {Kw::kSub, 0}},
      {"dn", {Kw::kSub, 0}},            {"nosupersub", {Kw::kNoSuperSub, 0}},
      {"f", {Kw::kF, 0}},               {"fs", {Kw::kFs, 0}},
      {"cf", {Kw::kCf, 0}},             {"par", {Kw::kPar, 0}},
      {"\n", {Kw::kPar, 0}},            {"\r", {Kw::kPar, 0}},
      {"tab", {Kw::kTab, 0}},           {"lquote", {Kw::kQuote, 0x91}},
      {"rquote", {Kw::kQuote, 0x92}},   {"ldblquote", {Kw::kQuote, 0x93}},
      {"rdblquote", {Kw::kQuote, 0x94}}, {"uc", {Kw::kUc, 0}},
      {"u", {Kw::kU, 0}},               {"*", {Kw::kStar, 0}},
      {"fonttbl", {Kw::kFontTbl, 0}},   {"colortbl", {Kw::kColorTbl, 0}},
      {"pict", {Kw::kSkipDest, 0}},     {"info", {Kw::kSkipDest, 0}},
      {"stylesheet", {Kw::kSkipDest, 0}}, {"fnil", {Kw::kFamily, 0}},
      {"froman", {Kw::kFamily, 1}},     {"fswiss", {Kw::kFamily, 2}},
      {"fmodern", {Kw::kFamily, 3}},    {"fscript", {Kw::kFamily, 4}},
      {"fdecor", {Kw::kFamily, 5}},     {"ftech", {Kw::kFamily, 6}},
      {"fbidi", {Kw::kFamily, 7}},      {"fcharset", {Kw::kFcharset, 0}},
      {"falt", {Kw::kFalt, 0}},         {"red", {Kw::kRed, 0}},
      {"green", {Kw::kGreen, 0}},       {"blue", {Kw::kBlue, 0}},
      {"|", {Kw::kIgnored, 0}},         {"~", {Kw::kIgnored, 0}},
      {"-", {Kw::kIgnored, 0}},         {"_", {Kw::kIgnored, 0}},
  };
  return table;
}

int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// 0 is the process's ANSI code page; null for -1 and pages ICU lacks.
Converter OpenCodePage(int codePage) {
  if (codePage == 0) codePage = mv::GetAnsiCodePage();
  if (codePage < 0) return nullptr;
  std::string name;
  if (codePage == 65001) name = "UTF-8";
  else if (codePage >= 1250 && codePage <= 1258) name = "windows-" + std::to_string(codePage);
  else if (codePage == 932) name = "windows-31j";
  else name = "cp" + std::to_string(codePage);
  UErrorCode status = U_ZERO_ERROR;
  UConverter* c = ucnv_open(name.c_str(), &status);
  if (U_FAILURE(status)) return nullptr;
  return Converter(c);
}

bool IsControlByte(unsigned char b) { return b < 0x20 || b == 0x7F; }

// Bytes of a code page to UTF-16; bad sequences become substitutes. Control
// bytes stay themselves: the IBM-derived tables of the East Asian pages swap
// some of them, which the pages' own definitions do not, and they are never
// trail bytes there.
std::u16string DecodeBytes(const std::string& bytes, int codePage) {
  Converter conv = OpenCodePage(codePage);
  if (!conv) conv = OpenCodePage(1252);
  std::u16string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t j = i;
    while (j < bytes.size() && !IsControlByte(static_cast<unsigned char>(bytes[j]))) ++j;
    if (j > i && conv) {
      ucnv_resetToUnicode(conv.get());
      const std::size_t start = out.size();
      out.resize(start + (j - i) * 2 + 2);
      UErrorCode status = U_ZERO_ERROR;
      const int32_t n = ucnv_toUChars(conv.get(), out.data() + start, static_cast<int32_t>(out.size() - start),
                                      bytes.data() + i, static_cast<int32_t>(j - i), &status);
      out.resize(start + (U_FAILURE(status) ? 0 : static_cast<std::size_t>(n)));
    }
    for (i = j; i < bytes.size() && IsControlByte(static_cast<unsigned char>(bytes[i])); ++i)
      out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
  }
  return out;
}

// One code page's encoder that fails on characters the page lacks instead of
// substituting them, so the writer can fall back to a bare "\u".
class CharEncoder {
 public:
  explicit CharEncoder(int codePage) : m_conv(OpenCodePage(codePage)) {
    if (!m_conv) return;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(m_conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }
  // Bytes of the unit (at most 3) or 0 when the page cannot hold it.
  int Encode(char16_t unit, char* out) {
    if (!m_conv) return 0;
    ucnv_resetFromUnicode(m_conv.get());
    UErrorCode status = U_ZERO_ERROR;
    char buffer[8];
    const int32_t n = ucnv_fromUChars(m_conv.get(), buffer, sizeof buffer, &unit, 1, &status);
    if (U_FAILURE(status) || n <= 0 || n > 3) return 0;
    std::memcpy(out, buffer, static_cast<std::size_t>(n));
    return n;
  }

 private:
  Converter m_conv;
};

void Put(mv::RtfOutput& out, std::string_view s) { out.Write(s.data(), static_cast<int>(s.size())); }

// Face names may hold the table's own delimiters; those are escaped so that
// only the closing ";" ends the name. Control bytes are left out: line breaks
// would be skipped when reading anyway.
void PutFontName(mv::RtfOutput& out, const std::string& name) {
  std::string escaped;
  for (const char ch : name) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20) continue;
    if (ch == '\\' || ch == '{' || ch == '}') escaped += '\\';
    if (ch == ';') escaped += "\\'3b";
    else escaped += ch;
  }
  Put(out, escaped);
}

template <typename... Args>
void PutF(mv::RtfOutput& out, const char* format, Args... args) {
  char buffer[kWordBuffer];
  const int n = std::snprintf(buffer, sizeof buffer, format, args...);
  if (n > 0) out.Write(buffer, std::min(n, static_cast<int>(sizeof buffer) - 1));
}

}  // namespace

struct CRtfConverter::Token {
  enum Class { kUnknownWord = 0, kGroup = 1, kText = 2, kWord = 3, kEnd = 4 };
  Class cls = kEnd;
  int code = 0;            // group: 0 begin, 1 end; text: the byte
  Keyword keyword{Kw::kIgnored, 0};
  int param = kNoParam;
  bool endsInZero = false;  // the word as written ends in the digit 0
  bool escaped = false;     // a text byte written as "\'xx" or "\{"
};

// --- Building the model --------------------------------------------------------

void CRtfConverter::Reset() {
  m_text.clear();
  m_runs.clear();
  m_fonts.clear();
  m_colors.clear();
  m_stack.clear();
  m_pending.clear();
}

void CRtfConverter::AddRun(int count, int size, int effects, const char* faceName, std::uint8_t charset, int family,
                           std::uint32_t colour) {
  RtfRun run;
  run.count = count;
  run.size = size;
  run.effects = effects;
  run.font = FindOrAddFont(faceName ? faceName : "", charset, family);
  run.colour = FindOrAddColor(colour);
  m_runs.push_back(run);
}

int CRtfConverter::FindOrAddFont(const char* name, std::uint8_t charset, int family) {
  const std::string_view n = name ? name : "";
  for (const RtfFontEntry& f : m_fonts)
    if (f.charset == charset && f.family == family && f.name == n) return f.number;
  RtfFontEntry e;
  e.name = std::string(n);
  e.charset = charset;
  e.family = family;
  e.codePage = CharsetToCodePage(charset);
  e.number = m_fonts.empty() ? 0 : m_fonts.back().number + 1;
  m_fonts.push_back(std::move(e));
  return m_fonts.back().number;
}

int CRtfConverter::FindOrAddColor(std::uint32_t colour) {
  for (const RtfColorEntry& c : m_colors)
    if (c.colour == colour) return c.index;
  const int index = m_colors.empty() ? 0 : m_colors.back().index + 1;
  m_colors.push_back({index, colour});
  return index;
}

const RtfFontEntry* CRtfConverter::FindFont(int number) const {
  if (m_fonts.empty()) return nullptr;
  if (number == -1) return &m_fonts.front();
  for (const RtfFontEntry& f : m_fonts)
    if (f.number == number) return &f;
  return nullptr;
}

const RtfColorEntry* CRtfConverter::FindColor(int index) const {
  if (m_colors.empty()) return nullptr;
  if (index == -1) return &m_colors.front();
  for (const RtfColorEntry& c : m_colors)
    if (c.index == index) return &c;
  return nullptr;
}

void CRtfConverter::AddFontEntry(RtfFontEntry entry) {
  entry.codePage = CharsetToCodePage(entry.charset);
  auto at = std::lower_bound(m_fonts.begin(), m_fonts.end(), entry.number,
                             [](const RtfFontEntry& f, int n) { return f.number < n; });
  if (at != m_fonts.end() && at->number == entry.number) *at = std::move(entry);  // a later definition wins
  else m_fonts.insert(at, std::move(entry));
}

// --- Writing --------------------------------------------------------------------

int CRtfConverter::Write(mv::RtfOutput& out) {
  try {
    WriteImpl(out);
    return kOk;
  } catch (const std::exception&) {
    return kInterrupted;
  }
}

void CRtfConverter::WriteImpl(mv::RtfOutput& out) {
  m_lastUc = -1;
  Put(out, "{\\rtf1\\ansi ");
  if (!m_fonts.empty()) {
    Put(out, "{\\fonttbl");
    for (const RtfFontEntry& f : m_fonts) {
      PutF(out, "{\\f%d", f.number);
      Put(out, "\\fnil");
      PutF(out, "\\fcharset%d ", static_cast<int>(f.charset));
      PutFontName(out, f.name);
      Put(out, ";}");
    }
    Put(out, "}\n");
  }
  if (!m_colors.empty()) {
    Put(out, "{\\colortbl");
    std::size_t written = 0;
    for (int i = 0; written < m_colors.size(); ++i) {
      if (const RtfColorEntry* c = FindColor(i); c && i >= 0) {
        PutF(out, "\\%s%d", "red", static_cast<int>(c->colour & 0xFF));
        PutF(out, "\\%s%d", "green", static_cast<int>((c->colour >> 8) & 0xFF));
        PutF(out, "\\%s%d", "blue", static_cast<int>((c->colour >> 16) & 0xFF));
        ++written;
      }
      Put(out, ";");
    }
    Put(out, "}\n");
  }

  std::size_t pos = 0;
  const RtfRun* previous = nullptr;
  for (const RtfRun& run : m_runs) {
    bool formatted = false;
    auto word = [&](const char* w) {
      Put(out, w);
      formatted = true;
    };
    if (!previous || previous->font != run.font) {
      PutF(out, "\\f%d", run.font);
      formatted = true;
    }
    if (!previous || previous->size != run.size) {
      PutF(out, "\\fs%d", run.size * 2);
      formatted = true;
    }
    if (!previous || previous->colour != run.colour) {
      PutF(out, "\\cf%d", run.colour);
      formatted = true;
    }
    const int changed = previous ? (previous->effects ^ run.effects) : run.effects;
    const int set = run.effects;
    if (changed & RTF_BOLD) word(set & RTF_BOLD ? "\\b" : "\\b0");
    if (changed & RTF_ITALIC) word(set & RTF_ITALIC ? "\\i" : "\\i0");
    if (changed & RTF_STRIKE) word(set & RTF_STRIKE ? "\\strike" : "\\strike0");
    if (changed & RTF_OUTLINE) word(set & RTF_OUTLINE ? "\\outl" : "\\outl0");
    if (changed & RTF_SHADOW) word(set & RTF_SHADOW ? "\\shad" : "\\shad0");
    if (changed & RTF_UNDERLINE) word(set & RTF_UNDERLINE ? "\\ul" : "\\ulnone");
    if (changed & (RTF_SUPERSCRIPT | RTF_SUBSCRIPT))
      word(set & RTF_SUPERSCRIPT ? "\\super" : set & RTF_SUBSCRIPT ? "\\sub" : "\\nosupersub");
    if (formatted) Put(out, " ");
    if (pos < m_text.size()) {
      const std::size_t end = std::min(m_text.size(), pos + static_cast<std::size_t>(std::max(run.count, 0)));
      const RtfFontEntry* font = FindFont(run.font);
      WriteChars(out, pos, end, font ? font->codePage : 0);
    }
    pos += static_cast<std::size_t>(std::max(run.count, 0));
    previous = &run;
  }
  if (pos < m_text.size()) WriteChars(out, pos, m_text.size(), 0);
  Put(out, "}");
}

void CRtfConverter::WriteChars(mv::RtfOutput& out, std::size_t begin, std::size_t end, int codePage) {
  CharEncoder encoder(codePage);
  std::string plain;  // runs of plain bytes are written at once
  auto flush = [&] {
    if (!plain.empty()) Put(out, plain);
    plain.clear();
  };
  for (std::size_t i = begin; i < end; ++i) {
    const char16_t c = m_text[i];
    if (c == u'\r' && i + 1 < m_text.size() && m_text[i + 1] == u'\n') continue;
    if (c == u'\t') {
      plain += "\\tab ";
    } else if (c == u'\n' || c == u'\r') {
      plain += "\\par\r\n";
    } else if (c == u'\\' || c == u'{' || c == u'}') {
      plain += '\\';
      plain += static_cast<char>(c);
    } else if (c < 128) {
      plain += static_cast<char>(c);
    } else {
      flush();
      char bytes[3];
      const int n = encoder.Encode(c, bytes);
      if (n != m_lastUc) {
        PutF(out, "\\uc%d", n);
        m_lastUc = n;
      }
      // Without fallback bytes a space ends the word, or a following digit or
      // space would be taken as part of it.
      PutF(out, n == 0 ? "\\u%u " : "\\u%u", static_cast<unsigned>(c));
      for (int k = 0; k < n; ++k) PutF(out, "\\'%x", static_cast<unsigned>(static_cast<std::uint8_t>(bytes[k])));
    }
  }
  flush();
}

// --- Reading --------------------------------------------------------------------

int CRtfConverter::Read(mv::RtfInput& in) {
  try {
    ReadImpl(in);
    m_in = nullptr;
    return kOk;
  } catch (const std::exception&) {
    m_in = nullptr;
    return kInterrupted;
  }
}

int CRtfConverter::NextByte() {
  if (m_pushedBack >= 0) {
    const int c = m_pushedBack;
    m_pushedBack = -1;
    return c;
  }
  if (m_inPos >= m_inCount) {
    m_inCount = m_in->Read(m_inBuffer, sizeof m_inBuffer);
    m_inPos = 0;
    if (m_inCount <= 0) {
      m_inCount = 0;
      return -1;
    }
  }
  return m_inBuffer[m_inPos++];
}

void CRtfConverter::GetToken(Token& t) {
  t = Token{};
  int c = NextByte();
  if (c < 0) return;  // kEnd
  if (c == '{' || c == '}') {
    t.cls = Token::kGroup;
    t.code = c == '{' ? 0 : 1;
    return;
  }
  if (c == '\t') {
    t.cls = Token::kWord;
    t.keyword = Keywords().at("tab");
    return;
  }
  if (c != '\\') {
    t.cls = Token::kText;
    t.code = c;
    return;
  }
  c = NextByte();
  if (c < 0) return;
  if (IsLetter(c)) {
    std::string word;
    while (c >= 0 && IsLetter(c)) {
      if (word.size() < kWordBuffer - 1) word += static_cast<char>(c);
      c = NextByte();
    }
    if (c < 0) {
      t.cls = Token::kUnknownWord;
      return;
    }
    bool negative = false;
    if (c == '-') {
      negative = true;
      c = NextByte();
    }
    if (c >= '0' && c <= '9') {
      long long value = 0;
      while (c >= '0' && c <= '9') {
        value = std::min(value * 10 + (c - '0'), 1000000000LL);
        t.endsInZero = c == '0';
        c = NextByte();
      }
      t.param = static_cast<int>(negative ? -value : value);
    }
    if (c >= 0 && c != ' ') m_pushedBack = c;
    auto found = Keywords().find(word);
    if (found == Keywords().end()) {
      t.cls = Token::kUnknownWord;
    } else {
      t.cls = Token::kWord;
      t.keyword = found->second;
    }
    return;
  }
  if (c == '\'') {
    const int hi = NextByte();
    if (hi < 0) return;
    const int lo = NextByte();
    if (lo < 0) return;
    t.cls = Token::kText;
    t.code = HexValue(hi) * 16 + HexValue(lo);
    t.escaped = true;
    return;
  }
  if (c == ':' || c == '{' || c == '}' || c == '\\') {
    t.cls = Token::kText;
    t.code = c;
    t.escaped = true;
    return;
  }
  const char one[2] = {static_cast<char>(c), 0};
  auto found = Keywords().find(std::string_view(one, 1));
  if (found == Keywords().end()) {
    t.cls = Token::kUnknownWord;
  } else {
    t.cls = Token::kWord;
    t.keyword = found->second;
  }
}

// Reads up to the group end that closes the current group (left in `t`) or
// to the end of input.
void CRtfConverter::SkipGroup(Token& t) {
  int depth = 0;
  for (;;) {
    GetToken(t);
    if (t.cls == Token::kEnd) return;
    if (t.cls != Token::kGroup) continue;
    if (t.code == 0) {
      ++depth;
    } else if (depth-- == 0) {
      return;
    }
  }
}

void CRtfConverter::GroupBegin() { m_stack.emplace_back(); }

void CRtfConverter::GroupEnd() {
  if (m_stack.empty()) return;  // an extra group end
  if (m_stack.back()) {
    m_state = *m_stack.back();
    m_stateChanged = true;
  }
  m_stack.pop_back();
}

void CRtfConverter::ChangeState() {
  if (!m_stack.empty() && !m_stack.back()) m_stack.back() = m_state;
  m_stateChanged = true;
}

RtfRun& CRtfConverter::Receiver() { return m_receiver < 0 ? m_state : m_runs[static_cast<std::size_t>(m_receiver)]; }

void CRtfConverter::TextByte(std::uint8_t b) {
  if (b == 0) return;
  if (m_skip > 0) {
    --m_skip;
    return;
  }
  if (m_stateChanged) {
    RtfRun run = m_state;
    run.count = 1;
    m_runs.push_back(run);
    m_receiver = static_cast<int>(m_runs.size()) - 1;
    m_stateChanged = false;
  } else {
    ++Receiver().count;
  }
  // The bytes of one stretch are decoded with one record's code page.
  if (!m_pending.empty() && m_pendingReceiver != m_receiver) DecodePending();
  m_pendingReceiver = m_receiver;
  m_pending += static_cast<char>(b);
}

void CRtfConverter::TextUnit(char16_t unit) {
  DecodePending();
  if (m_stateChanged) {
    RtfRun run = m_state;
    run.count = 1;
    m_runs.push_back(run);
    m_receiver = static_cast<int>(m_runs.size()) - 1;
    m_stateChanged = false;
  } else {
    ++Receiver().count;
  }
  m_text += unit;
}

void CRtfConverter::DecodePending() {
  if (m_pending.empty()) return;
  RtfRun& record = m_pendingReceiver < 0 ? m_state : m_runs[static_cast<std::size_t>(m_pendingReceiver)];
  const RtfFontEntry* font = FindFont(record.font);
  // A character set without a code page (symbol, OEM) keeps its bytes as 1252.
  const int codePage = font && font->codePage > 0 ? font->codePage : 1252;
  const std::u16string units = DecodeBytes(m_pending, codePage);
  m_text += units;
  record.count += static_cast<int>(units.size()) - static_cast<int>(m_pending.size());
  m_pending.clear();
}

void CRtfConverter::ReadImpl(mv::RtfInput& in) {
  Reset();
  m_in = &in;
  m_inCount = m_inPos = 0;
  m_pushedBack = -1;
  m_fallback = 1;
  m_skip = 0;
  m_state = RtfRun{};
  m_receiver = -1;
  m_pendingReceiver = -1;
  m_stateChanged = false;

  Token t;
  for (;;) {
    GetToken(t);
    if (t.cls == Token::kEnd) break;
    if (t.cls == Token::kText && (t.code == 10 || t.code == 13)) continue;
    if (t.cls != Token::kText) DecodePending();
    if (t.cls == Token::kGroup) {
      if (t.code == 0) GroupBegin();
      else GroupEnd();
      continue;
    }
    if (t.cls == Token::kText) {
      TextByte(static_cast<std::uint8_t>(t.code));
      continue;
    }
    if (t.cls != Token::kWord) continue;
    const int param = t.param == kNoParam ? 0 : t.param;
    switch (t.keyword.kind) {
      case Kw::kDeff:
      case Kw::kF:
        ChangeState();
        m_state.font = param;
        break;
      case Kw::kPlain:
        ChangeState();
        m_state.effects = 0;
        break;
      case Kw::kEffect:
        ChangeState();
        if (t.endsInZero) m_state.effects &= ~t.keyword.value;
        else m_state.effects |= t.keyword.value;
        break;
      case Kw::kUlnone:
        ChangeState();
        m_state.effects &= ~(RTF_UNDERLINE | RTF_WORDUNDERLINE);
        break;
      case Kw::kSuper:
        ChangeState();
        m_state.effects = (m_state.effects | RTF_SUPERSCRIPT) & ~RTF_SUBSCRIPT;
        break;
      case Kw::kSub:
        ChangeState();
        m_state.effects = (m_state.effects | RTF_SUBSCRIPT) & ~RTF_SUPERSCRIPT;
        break;
      case Kw::kNoSuperSub:
        ChangeState();
        m_state.effects &= ~(RTF_SUPERSCRIPT | RTF_SUBSCRIPT);
        break;
      case Kw::kFs:
        ChangeState();
        m_state.size = param / 2;
        break;
      case Kw::kCf:
        ChangeState();
        m_state.colour = param;
        break;
      case Kw::kPar:
        TextByte(10);
        break;
      case Kw::kTab:
        TextByte(9);
        break;
      case Kw::kQuote:
        TextByte(static_cast<std::uint8_t>(t.keyword.value));
        break;
      case Kw::kUc:
        m_fallback = std::max(param, 0);
        break;
      case Kw::kU:
        if (t.param != kNoParam) {
          TextUnit(static_cast<char16_t>(static_cast<unsigned>(t.param) & 0xFFFF));
          m_skip = m_fallback;
        }
        break;
      case Kw::kStar:
      case Kw::kSkipDest:
        SkipGroup(t);
        if (t.cls == Token::kGroup) GroupEnd();
        break;
      case Kw::kFontTbl:
        ReadFontTable(t);
        break;
      case Kw::kColorTbl:
        ReadColorTable(t);
        break;
      default:
        break;
    }
  }
  DecodePending();  // text after the last group end is kept
}

void CRtfConverter::ReadFontTable(Token& t) {
  int depth = 0;  // groups open inside the table
  RtfFontEntry entry;
  bool named = false;  // ";" seen for this entry
  auto finish = [&] {
    if (!named && !entry.name.empty()) AddFontEntry(entry);
    named = true;
  };
  for (;;) {
    GetToken(t);
    if (t.cls == Token::kEnd) return;
    if (t.cls == Token::kText && (t.code == 10 || t.code == 13)) continue;
    if (t.cls == Token::kGroup) {
      if (t.code == 0) {
        if (depth++ == 0) {
          entry = RtfFontEntry{};
          named = false;
        }
        continue;
      }
      if (depth == 0) {
        finish();
        GroupEnd();
        return;
      }
      if (--depth == 0) finish();
      continue;
    }
    if (t.cls == Token::kText) {
      if (t.code == ';' && !t.escaped) {
        if (!named && !entry.name.empty()) AddFontEntry(entry);
        // Tables without a group per entry go on with the next entry.
        entry = RtfFontEntry{};
        named = depth > 0;
        for (; depth > 0; --depth) {
          SkipGroup(t);
          if (t.cls == Token::kEnd) return;
        }
      } else if (t.code != 0 && entry.name.size() < kWordBuffer - 1) {
        entry.name += static_cast<char>(t.code);
      }
      continue;
    }
    if (t.cls != Token::kWord) continue;
    switch (t.keyword.kind) {
      case Kw::kF:
        if (named && depth == 0) {
          entry = RtfFontEntry{};
          named = false;
        }
        entry.number = t.param == kNoParam ? 0 : t.param;
        break;
      case Kw::kFamily:
        entry.family = t.keyword.value;
        break;
      case Kw::kFcharset:
        entry.charset = static_cast<std::uint8_t>(t.param == kNoParam ? 0 : t.param);
        break;
      case Kw::kStar: {
        GetToken(t);
        if (t.cls == Token::kEnd) return;
        if (t.cls == Token::kWord && t.keyword.kind == Kw::kFalt) {
          // The alternative name runs to the end of the "\*" group.
          for (;;) {
            GetToken(t);
            if (t.cls == Token::kEnd) return;
            if (t.cls == Token::kGroup) {
              if (t.code == 0) {
                SkipGroup(t);
                if (t.cls == Token::kEnd) return;
                continue;
              }
              break;
            }
            if (t.cls == Token::kText && t.code != 10 && t.code != 13 && t.code != 0 &&
                entry.altName.size() < kWordBuffer - 1)
              entry.altName += static_cast<char>(t.code);
          }
        } else if (t.cls == Token::kGroup && t.code == 1) {
          // "{\*}" closed at once.
        } else {
          if (t.cls == Token::kGroup && t.code == 0) {
            SkipGroup(t);  // the nested group just opened
            if (t.cls == Token::kEnd) return;
          }
          SkipGroup(t);
          if (t.cls == Token::kEnd) return;
        }
        if (depth == 0) {  // the skipped group was the table itself
          finish();
          GroupEnd();
          return;
        }
        if (--depth == 0) finish();
        break;
      }
      default:
        break;
    }
  }
}

void CRtfConverter::ReadColorTable(Token& t) {
  int index = 0;
  int red = 0, green = 0, blue = 0;
  bool given = false;
  for (;;) {
    GetToken(t);
    if (t.cls == Token::kEnd) return;
    if (t.cls == Token::kGroup) {
      if (t.code == 1) {
        GroupEnd();
        return;
      }
      SkipGroup(t);  // nothing of ours lives in nested groups
      if (t.cls == Token::kEnd) return;
      continue;
    }
    if (t.cls == Token::kText) {
      if (t.code == ';') {
        if (given) {
          const RtfColorEntry entry{index, static_cast<std::uint32_t>(blue << 16 | green << 8 | red)};
          auto at = std::lower_bound(m_colors.begin(), m_colors.end(), index,
                                     [](const RtfColorEntry& c, int i) { return c.index < i; });
          if (at != m_colors.end() && at->index == index) *at = entry;  // a second table wins
          else m_colors.insert(at, entry);
        }
        ++index;
        red = green = blue = 0;
        given = false;
      }
      continue;
    }
    if (t.cls != Token::kWord) continue;
    const int value = (t.param == kNoParam ? 0 : t.param) & 0xFF;
    switch (t.keyword.kind) {
      case Kw::kRed:
        red = value;
        given = true;
        break;
      case Kw::kGreen:
        green = value;
        given = true;
        break;
      case Kw::kBlue:
        blue = value;
        given = true;
        break;
      default:
        break;
    }
  }
}
