#include "fileformat/xml/xml_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "fileformat/xml/xml_parser_interface.h"
#include "platform/base/utf16.h"

namespace {

using Byte = unsigned char;

// One load a byte: blanks are tested in every run of indentation.
constexpr std::array<bool, 256> kBlank = [] {
  std::array<bool, 256> blank{};
  for (const Byte c : {' ', '\t', '\n', '\r'}) blank[c] = true;
  return blank;
}();
constexpr bool IsBlank(Byte c) { return kBlank[c]; }
// ASCII name characters, the only ones the scanner takes: 1 may start a
// name, 2 may follow.
constexpr std::array<std::uint8_t, 256> kNameClass = [] {
  std::array<std::uint8_t, 256> names{};
  for (int c = 0; c < 256; ++c) {
    const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    names[c] = start ? 3 : (c >= '0' && c <= '9') || c == '-' || c == '.' ? 2 : 0;
  }
  return names;
}();
constexpr bool IsNameStart(Byte c) { return (kNameClass[c] & 1) != 0; }
constexpr bool IsNameByte(Byte c) { return kNameClass[c] != 0; }

// Bytes that end a run of plain text or of a plain attribute value.
constexpr std::array<bool, 256> kTextStop = [] {
  std::array<bool, 256> stop{};
  for (int c = 0; c < 256; ++c) stop[c] = c < 0x20 || c >= 0x80 || c == '<' || c == '&' || c == ']';
  stop['\t'] = false;
  return stop;
}();
constexpr std::array<bool, 256> kValueStop = [] {
  std::array<bool, 256> stop{};
  for (int c = 0; c < 256; ++c) stop[c] = c < 0x20 || c >= 0x80 || c == '<' || c == '&' || c == '\'' || c == '"';
  return stop;
}();
// The scans below rely on it to stop at the buffer's terminator.
static_assert(!IsNameByte(0) && !IsBlank(0) && kTextStop[0] && kValueStop[0]);

// The length of the character at `p` (p[0] >= 0x80) when its bytes are
// UTF-8 for a character XML admits, 0 when they are not, -1 when the bytes
// run out first.
int CharLength(const Byte* p, const Byte* end) {
  const Byte c = p[0];
  int n = 0;
  Byte low = 0x80, high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (end - p < n) return -1;
  if (p[1] < low || p[1] > high) return 0;
  for (int i = 2; i < n; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  if (c == 0xEF && p[1] == 0xBF && p[2] >= 0xBE) return 0;  // U+FFFE, U+FFFF
  return n;
}

void AppendUtf8(std::string& out, std::uint32_t c) {
  char16_t units[2] = {static_cast<char16_t>(c), 0};
  std::size_t count = 1;
  if (c >= 0x10000) {
    units[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    count = 2;
  }
  out += mv::Utf16ToUtf8(std::u16string_view(units, count));
}

constexpr bool IsXmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Skips blanks from `p`, counting line feeds into `lines`.
const Byte* SkipBlanks(const Byte* p, const Byte* end, int& lines) {
  for (; p < end && IsBlank(*p); ++p)
    if (*p == '\n') ++lines;
  return p;
}

// The scans up to a byte of a class run without a bound: the buffer is a
// string, whose terminator after its end is in no class but the stops, so
// it ends them at the end.
const Byte* SkipName(const Byte* p) {
  while (IsNameByte(*p)) ++p;
  return p;
}
const Byte* SkipBlanks(const Byte* p, int& lines) {
  for (; IsBlank(*p); ++p)
    if (*p == '\n') ++lines;
  return p;
}

// Checks the characters of a comment or an instruction and counts their
// line feeds; false at anything the library would complain about.
bool CheckedChars(const Byte* p, const Byte* end, int& lines) {
  while (p < end) {
    const Byte c = *p;
    if (c >= 0x20 && c < 0x80) {
      ++p;
    } else if (c == '\n') {
      ++lines;
      ++p;
    } else if (c == '\t' || c == '\r') {
      ++p;
    } else if (c >= 0x80) {
      const int n = CharLength(p, end);
      if (n <= 0) return false;
      p += n;
    } else {
      return false;
    }
  }
  return true;
}

const Byte* Find(const Byte* p, const Byte* end, std::string_view what) {
  const void* found = ::memmem(p, static_cast<std::size_t>(end - p), what.data(), what.size());
  return static_cast<const Byte*>(found);
}

bool StartsWith(const Byte* p, const Byte* end, std::string_view what) {
  return static_cast<std::size_t>(end - p) >= what.size() && std::memcmp(p, what.data(), what.size()) == 0;
}

}  // namespace

CXmlScanner::CXmlScanner(CSAXInterface& sink, const bool& stop, TextObserver* observer)
    : m_sink(sink), m_stop(stop), m_observer(observer) {}

CXmlScanner::Status CXmlScanner::Feed(const char* bytes, std::size_t size, bool last) {
  if (m_pos > 0) {
    m_buffer.erase(0, m_pos);
    m_pos = 0;
  }
  m_buffer.append(bytes, size);
  return Run(last);
}

CXmlScanner::Status CXmlScanner::Run(bool last) {
  while (!m_stop) {
    Step step = Step::kOk;
    const Byte* p = Cur();
    const Byte* end = End();
    switch (m_phase) {
      case Phase::kDeclaration:
        step = Declaration(last);
        break;
      case Phase::kContent:
        if (p == end) return last ? Status::kHandOff : Status::kMore;  // an element left open
        step = *p == '<' ? Markup(last) : Text(last);
        break;
      case Phase::kProlog:
      case Phase::kEpilog: {
        int lines = 0;
        p = SkipBlanks(p, end, lines);
        m_line += lines;
        m_pos = static_cast<std::size_t>(p - reinterpret_cast<const Byte*>(m_buffer.data()));
        if (p == end) {
          if (!last) return Status::kMore;
          return m_phase == Phase::kEpilog ? Status::kDone : Status::kHandOff;
        }
        step = *p == '<' ? Markup(last) : Step::kBad;
        break;
      }
    }
    if (step == Step::kBad) return Status::kHandOff;
    if (step == Step::kNeedMore) {
      if (last || m_buffer.size() - m_pos > kMaxToken) return Status::kHandOff;
      return Status::kMore;
    }
  }
  return Status::kDone;
}

// The XML declaration, when there is one, in the few forms that change
// nothing: version 1.0, UTF-8, standalone or not.
CXmlScanner::Step CXmlScanner::Declaration(bool last) {
  const Byte* p = Cur();
  const Byte* end = End();
  const std::size_t have = static_cast<std::size_t>(end - p);
  if (have < 6 && !last && std::memcmp(p, "<?xml ", have) == 0) return Step::kNeedMore;
  if (have == 0 || *p != '<') return Step::kBad;
  if (!(have >= 6 && std::memcmp(p, "<?xml", 5) == 0 && IsBlank(p[5]))) {
    m_phase = Phase::kProlog;
    return Step::kOk;
  }
  const Byte* close = Find(p, end, "?>");
  if (!close) return have > 512 ? Step::kBad : Step::kNeedMore;
  int lines = 0;
  p += 5;
  // One pseudo-attribute: S name S? '=' S? quoted value; false when absent.
  const auto pseudo = [&](std::string_view name, std::string_view& value) {
    const Byte* q = SkipBlanks(p, close, lines);
    if (q == p || !StartsWith(q, close, name)) return false;
    q = SkipBlanks(q + name.size(), close, lines);
    if (q == close || *q != '=') return false;
    q = SkipBlanks(q + 1, close, lines);
    if (q == close || (*q != '\'' && *q != '"')) return false;
    const Byte* valueEnd = static_cast<const Byte*>(std::memchr(q + 1, *q, static_cast<std::size_t>(close - q - 1)));
    if (!valueEnd) return false;
    value = std::string_view(reinterpret_cast<const char*>(q + 1), static_cast<std::size_t>(valueEnd - q - 1));
    p = valueEnd + 1;
    return true;
  };
  const auto sameLetters = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const char c = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
      if (c != b[i]) return false;
    }
    return true;
  };
  std::string_view value;
  int keptLines = lines;
  const Byte* kept = p;
  if (!pseudo("version", value) || value != "1.0") return Step::kBad;
  keptLines = lines;
  kept = p;
  if (pseudo("encoding", value)) {
    if (!sameLetters(value, "UTF-8")) return Step::kBad;
  } else {
    p = kept;
    lines = keptLines;
  }
  keptLines = lines;
  kept = p;
  if (pseudo("standalone", value)) {
    if (value != "yes" && value != "no") return Step::kBad;
  } else {
    p = kept;
    lines = keptLines;
  }
  p = SkipBlanks(p, close, lines);
  if (p != close) return Step::kBad;
  m_line += lines;
  m_pos = static_cast<std::size_t>(close + 2 - reinterpret_cast<const Byte*>(m_buffer.data()));
  m_phase = Phase::kProlog;
  return Step::kOk;
}

CXmlScanner::Step CXmlScanner::Text(bool last) {
  const Byte* const base = reinterpret_cast<const Byte*>(m_buffer.data());
  const Byte* p = Cur();
  const Byte* const end = End();
  const Byte* run = p;
  Step step = Step::kOk;
  // With an observer, whether the held text is blanks as written, judged as
  // the bytes go by: the observer is told it for every piece delivered.
  bool blank = m_observer && m_textBlank;
  const auto hold = [&](const Byte* to) {
    if (to != run) m_text.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(to - run));
  };
  for (;;) {
    if (blank) {
      while (*p == ' ' || *p == '\t') ++p;
      blank = kTextStop[*p];  // a byte no stop takes is no blank
    }
    while (!kTextStop[*p]) ++p;  // the terminator stops it at the end
    if (p == end) {
      step = last ? Step::kOk : Step::kNeedMore;
      break;
    }
    const Byte c = *p;
    if (c == '\n') {
      ++m_line;
      ++p;
      continue;
    }
    if (c >= 0x80) {
      const int n = CharLength(p, end);
      if (n > 0) {
        p += n;
        blank = false;
        continue;
      }
      step = n < 0 && !last ? Step::kNeedMore : Step::kBad;
      break;
    }
    if (c == ']') {
      if (end - p < 3 && !last) {
        step = Step::kNeedMore;
        break;
      }
      if (end - p >= 3 && p[1] == ']' && p[2] == '>') {
        step = Step::kBad;
        break;
      }
      ++p;
      blank = false;
      continue;
    }
    hold(p);
    if (c == '<') {
      if (blank && m_text.size() > kMaxObservedBlankRun) return Step::kBad;
      m_textBlank = blank;
      m_pos = static_cast<std::size_t>(p - base);
      return Step::kOk;
    }
    if (c == '\r') {
      // A line end of CR LF or CR alone reads as LF.
      if (end - p < 2 && !last) {
        run = p;
        step = Step::kNeedMore;
        break;
      }
      // The library hands the blanks before a CR LF over as a piece of
      // their own, judged as a run before markup is; a lone CR after blanks
      // starts a path of its own, left to it.
      if (blank) {
        if (end - p < 2 || p[1] != '\n' || m_text.size() > kMaxObservedBlankRun) return Step::kBad;
        if (m_text.size() > (m_textSplits.empty() ? 0 : m_textSplits.back())) m_textSplits.push_back(m_text.size());
      }
      if (end - p >= 2 && p[1] == '\n') {
        // The LF stands for the pair and starts the next run.
        ++m_line;
        run = ++p;
        ++p;
        continue;
      }
      m_text += '\n';
      run = ++p;
      continue;
    }
    if (c == '&') {
      const Byte* q = p;
      const Step reference = Reference(q, end, last, m_text);
      if (reference != Step::kOk) {
        run = p;
        step = reference;
        break;
      }
      blank = false;
      run = p = q;
      continue;
    }
    return Step::kBad;  // a control character
  }
  if (step == Step::kBad) return step;
  hold(p);
  m_textBlank = blank;
  m_pos = static_cast<std::size_t>(p - base);
  return step;
}

CXmlScanner::Step CXmlScanner::Reference(const Byte*& p, const Byte* end, bool last, std::string& out) {
  const Byte* semicolon = static_cast<const Byte*>(std::memchr(p, ';', static_cast<std::size_t>(std::min<std::ptrdiff_t>(end - p, 16))));
  if (!semicolon) return end - p < 16 && !last ? Step::kNeedMore : Step::kBad;
  const std::string_view name(reinterpret_cast<const char*>(p + 1), static_cast<std::size_t>(semicolon - p - 1));
  if (name.size() >= 2 && name[0] == '#') {
    std::uint32_t value = 0;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return Step::kBad;
    for (const char d : digits) {
      std::uint32_t v = 0;
      if (d >= '0' && d <= '9')
        v = static_cast<std::uint32_t>(d - '0');
      else if (hex && d >= 'a' && d <= 'f')
        v = static_cast<std::uint32_t>(d - 'a' + 10);
      else if (hex && d >= 'A' && d <= 'F')
        v = static_cast<std::uint32_t>(d - 'A' + 10);
      else
        return Step::kBad;
      value = value * (hex ? 16 : 10) + v;
    }
    if (!IsXmlChar(value)) return Step::kBad;
    AppendUtf8(out, value);
  } else if (name == "lt") {
    out += '<';
  } else if (name == "gt") {
    out += '>';
  } else if (name == "amp") {
    out += '&';
  } else if (name == "quot") {
    out += '"';
  } else if (name == "apos") {
    out += '\'';
  } else {
    return Step::kBad;
  }
  p = semicolon + 1;
  return Step::kOk;
}

CXmlScanner::Step CXmlScanner::Markup(bool last) {
  const Byte* p = Cur();
  const Byte* end = End();
  if (end - p < 2) return last ? Step::kBad : Step::kNeedMore;
  if (p[1] == '/') return m_phase == Phase::kContent ? EndTag(last) : Step::kBad;
  if (p[1] == '?') return Instruction(last);
  if (p[1] == '!') {
    if (end - p < 4) return last ? Step::kBad : Step::kNeedMore;
    return p[2] == '-' && p[3] == '-' ? Comment(last) : Step::kBad;
  }
  return m_phase == Phase::kEpilog ? Step::kBad : StartTag(last);
}

CXmlScanner::Step CXmlScanner::StartTag(bool last) {
  const Byte* const base = reinterpret_cast<const Byte*>(m_buffer.data());
  const Byte* const end = End();
  const Byte* p = Cur() + 1;
  const Step more = last ? Step::kBad : Step::kNeedMore;
  if (!IsNameStart(*p)) return Step::kBad;
  const Byte* nameEnd = SkipName(p);
  if (nameEnd == end) return more;
  const std::string_view name(reinterpret_cast<const char*>(p), static_cast<std::size_t>(nameEnd - p));
  if (name.size() > kMaxName) return Step::kBad;
  if (m_observer && (name.find(':') != std::string_view::npos || m_open.size() >= kMaxObservedDepth))
    return Step::kBad;
  p = nameEnd;
  int lines = 0;
  m_attributeBytes.clear();
  m_attributeAt.clear();
  bool empty = false;
  for (;;) {
    const Byte* blanks = p;
    p = SkipBlanks(p, lines);
    if (p == end) return more;
    if (*p == '>') break;
    if (*p == '/') {
      if (p + 1 == end) return more;
      if (p[1] != '>') return Step::kBad;
      empty = true;
      break;
    }
    if (p == blanks || !IsNameStart(*p)) return Step::kBad;
    const Byte* attributeName = p;
    p = SkipName(p);
    if (p == end) return more;
    const std::string_view attribute(reinterpret_cast<const char*>(attributeName),
                                     static_cast<std::size_t>(p - attributeName));
    if (attribute.size() > kMaxName) return Step::kBad;
    // An observer's reader sees local names, without the declarations.
    if (m_observer && (attribute.find(':') != std::string_view::npos || attribute == "xmlns")) return Step::kBad;
    p = SkipBlanks(p, lines);
    if (p == end) return more;
    if (*p != '=') return Step::kBad;
    p = SkipBlanks(p + 1, lines);
    if (p == end) return more;
    const Byte quote = *p;
    if (quote != '\'' && quote != '"') return Step::kBad;
    ++p;
    for (const AttributeAt& other : m_attributeAt)
      if (other.nameLength == attribute.size() && std::memcmp(base + other.name, attribute.data(), attribute.size()) == 0)
        return Step::kBad;  // the name twice
    AttributeAt& at = m_attributeAt.emplace_back();
    at.name = static_cast<std::size_t>(attributeName - base);
    at.nameLength = attribute.size();
    const Byte* const value = p;
    while (!kValueStop[*p]) ++p;  // the terminator stops it at the end
    if (p == end) return more;
    if (*p == quote) {
      at.value = static_cast<std::size_t>(value - base);
      at.valueEnd = static_cast<std::size_t>(p - base);
      ++p;
    } else {
      // Blanks read as spaces, a CR LF pair as one, references as what they
      // stand for: the value is copied.
      at.copied = true;
      at.value = m_attributeBytes.size();
      for (const Byte* run = value;; run = p) {
        while (!kValueStop[*p]) ++p;
        if (p == end) return more;
        const Byte c = *p;
        if (c == quote) {
          // The last run with the closing quote, which becomes the terminator.
          m_attributeBytes.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p + 1 - run));
          m_attributeBytes.back() = '\0';
          ++p;
          break;
        }
        m_attributeBytes.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        if (c == '\'' || c == '"' || c == '\t') {
          m_attributeBytes += c == '\t' ? ' ' : static_cast<char>(c);
          ++p;
        } else if (c == '\n') {
          ++lines;
          m_attributeBytes += ' ';
          ++p;
        } else if (c == '\r') {
          if (p + 1 == end) return more;
          m_attributeBytes += ' ';
          if (p[1] == '\n') {
            ++lines;
            ++p;
          }
          ++p;
        } else if (c == '&') {
          const Step reference = Reference(p, end, last, m_attributeBytes);
          if (reference != Step::kOk) return reference;
        } else if (c >= 0x80) {
          const int n = CharLength(p, end);
          if (n == 0) return Step::kBad;
          if (n < 0) return more;
          m_attributeBytes.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
          p += n;
        } else {
          return Step::kBad;  // '<' or a control character
        }
      }
    }
    // The library warns about any other value of xml:space.
    if (attribute.size() == 9 && attribute == "xml:space") {
      const std::string_view text = at.copied ? std::string_view(m_attributeBytes.c_str() + at.value)
                                              : std::string_view(reinterpret_cast<const char*>(value),
                                                                 at.valueEnd - at.value);
      if (text != "default" && text != "preserve") return Step::kBad;
    }
    if (p == end) return more;
    if (!IsBlank(*p) && *p != '>' && *p != '/') return Step::kBad;
  }

  // The sink takes null for a tag without attributes: no table to build.
  if (!m_attributeAt.empty()) {
    // The tag is whole and never read again: names and plain values are
    // terminated where they lie, over the byte after the name and over the
    // closing quote.
    char* const bytes = m_buffer.data();
    const char* const copies = m_attributeBytes.c_str();
    const std::size_t count = m_attributeAt.size();
    // Only grown: what lies past the closing pair is never read.
    if (m_attributes.size() < 2 * count + 2) m_attributes.resize(2 * count + 2);
    const char** table = m_attributes.data();
    for (const AttributeAt& at : m_attributeAt) {
      bytes[at.name + at.nameLength] = '\0';
      *table++ = bytes + at.name;
      if (at.copied) {
        *table++ = copies + at.value;
      } else {
        bytes[at.valueEnd] = '\0';
        *table++ = bytes + at.value;
      }
    }
    table[0] = nullptr;
    table[1] = nullptr;
  }
  const char* interned = m_names.Intern(name, static_cast<std::size_t>(end - reinterpret_cast<const Byte*>(name.data())));
  m_eventLine = m_line + lines;
  m_line += lines;
  m_pos = static_cast<std::size_t>(p + (empty ? 2 : 1) - base);
  m_open.push_back({interned, name.size()});
  m_phase = Phase::kContent;
  if (!Deliver(true, interned, m_attributeAt.empty() ? nullptr : m_attributes.data())) return Step::kOk;
  if (empty) {
    m_open.pop_back();
    if (m_open.empty()) m_phase = Phase::kEpilog;
    Deliver(false, interned, nullptr);
  }
  return Step::kOk;
}

CXmlScanner::Step CXmlScanner::EndTag(bool last) {
  const Byte* const base = reinterpret_cast<const Byte*>(m_buffer.data());
  const Byte* const end = End();
  const Byte* p = Cur() + 2;
  const Step more = last ? Step::kBad : Step::kNeedMore;
  const Open open = m_open.back();
  if (static_cast<std::size_t>(end - p) <= open.length) return more;
  if (!CXmlNamePool::Spells(open.name, open.length, reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)) ||
      IsNameByte(p[open.length]) || p[open.length] >= 0x80)
    return Step::kBad;
  int lines = 0;
  p = SkipBlanks(p + open.length, lines);
  if (p == end) return more;
  if (*p != '>') return Step::kBad;
  m_eventLine = m_line + lines;
  m_line += lines;
  m_pos = static_cast<std::size_t>(p + 1 - base);
  m_open.pop_back();
  if (m_open.empty()) m_phase = Phase::kEpilog;
  Deliver(false, open.name, nullptr);
  return Step::kOk;
}

// Comments are skipped, as the table sets no callback for them; the
// doubtful ones (a hyphen next to the delimiters) are left to the library.
CXmlScanner::Step CXmlScanner::Comment(bool last) {
  const Byte* const end = End();
  const Byte* body = Cur() + 4;
  const Byte* close = Find(body, end, "--");
  if (!close) return last ? Step::kBad : Step::kNeedMore;
  if (close + 2 == end) return last ? Step::kBad : Step::kNeedMore;
  if (close[2] != '>' || (body < close && *body == '-')) return Step::kBad;
  return Skip(body, close, close + 3);
}

// Processing instructions are skipped as comments are; targets the library
// treats specially (the declaration, "xml..." names, catalogs, colons) are
// left to it.
CXmlScanner::Step CXmlScanner::Instruction(bool last) {
  const Byte* const end = End();
  const Byte* p = Cur() + 2;
  const Step more = last ? Step::kBad : Step::kNeedMore;
  if (p == end) return more;
  if (!IsNameStart(*p)) return Step::kBad;
  const Byte* target = p;
  p = SkipName(p);
  if (p == end) return more;
  const std::string_view name(reinterpret_cast<const char*>(target), static_cast<std::size_t>(p - target));
  if (name.size() > kMaxName) return Step::kBad;
  if (name.find(':') != std::string_view::npos || name == "oasis-xml-catalog") return Step::kBad;
  if (name.size() >= 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' && (name[2] | 0x20) == 'l')
    return Step::kBad;
  const Byte* close = Find(p, end, "?>");
  if (!close) return more;
  if (close != p && !IsBlank(*p)) return Step::kBad;
  return Skip(p, close, close + 2);
}

CXmlScanner::Step CXmlScanner::Skip(const Byte* from, const Byte* to, const Byte* next) {
  int lines = 0;
  if (!CheckedChars(from, to, lines)) return Step::kBad;
  m_line += lines;
  m_pos = static_cast<std::size_t>(next - reinterpret_cast<const Byte*>(m_buffer.data()));
  if (m_observer && m_phase == Phase::kContent && !m_stop) {
    DeliverObservedText(false);
    ++m_deliveredMarkup;
    m_observer->OnCommentOrInstruction();
  }
  return Step::kOk;
}

void CXmlScanner::DeliverObservedText(bool endTagNext) {
  if (m_text.empty()) return;
  std::size_t from = 0;
  for (const std::size_t split : m_textSplits) {
    m_observer->OnText(m_text.data() + from, split - from, true, false);
    from = split;
  }
  m_observer->OnText(m_text.data() + from, m_text.size() - from, m_textBlank, endTagNext);
  m_textSplits.clear();
  m_textBlank = true;
  m_text.clear();
}

// In line at its three calls: one runs for every start and end tag.
[[gnu::always_inline]] inline bool CXmlScanner::Deliver(bool start, const char* name, const char** attributes) {
  if (m_observer) {
    DeliverObservedText(!start);
  } else if (!m_text.empty()) {
    m_sink.OnCharacters(m_text.data(), static_cast<int>(m_text.size()));
    m_text.clear();
  }
  if (m_stop) return false;
  ++m_deliveredTags;
  ++m_deliveredMarkup;
  if (start)
    m_sink.OnStartElement(name, attributes);
  else
    m_sink.OnEndElement(name);
  return !m_stop;
}
