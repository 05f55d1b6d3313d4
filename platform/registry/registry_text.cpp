#include "platform/registry/registry_text.h"

#include <optional>

#include "platform/base/utf16.h"

namespace mv {
namespace {

constexpr std::size_t kHexBytesPerLine = 24;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

void AppendHex(std::u16string& out, unsigned value, int digits) {
  static const char16_t kDigits[] = u"0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
}

bool IsLoneSurrogateAt(std::u16string_view s, std::size_t i) {
  const char16_t c = s[i];
  if (c >= 0xD800 && c <= 0xDBFF) return !(i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF);
  if (c >= 0xDC00 && c <= 0xDFFF) return !(i > 0 && s[i - 1] >= 0xD800 && s[i - 1] <= 0xDBFF);
  return false;
}

void AppendQuoted(std::u16string& out, std::u16string_view text) {
  out.push_back(u'"');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\\' || c == u'"') {
      out.push_back(u'\\');
      out.push_back(c);
    } else if (c < 0x20 || c == 0x7F || IsLoneSurrogateAt(text, i)) {
      out.append(u"\\u");
      AppendHex(out, c, 4);
    } else {
      out.push_back(c);
    }
  }
  out.push_back(u'"');
}

// The UTF-16 units of string data when it is exactly one NUL-terminated
// string without inner NULs; nullopt otherwise.
std::optional<std::u16string> CleanString(std::span<const std::uint8_t> data) {
  if (data.size() < 2 || data.size() % 2 != 0) return std::nullopt;
  std::u16string units;
  for (std::size_t i = 0; i + 1 < data.size(); i += 2)
    units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  if (units.back() != 0) return std::nullopt;
  units.pop_back();
  if (units.find(u'\0') != std::u16string::npos) return std::nullopt;
  return units;
}

// The items of multi-string data when it is non-empty strings each with a
// NUL, then one more NUL; nullopt otherwise.
std::optional<std::vector<std::u16string>> CleanMulti(std::span<const std::uint8_t> data) {
  if (data.size() < 2 || data.size() % 2 != 0) return std::nullopt;
  std::u16string units;
  for (std::size_t i = 0; i + 1 < data.size(); i += 2)
    units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  if (units.back() != 0) return std::nullopt;
  units.pop_back();
  std::vector<std::u16string> items;
  std::size_t start = 0;
  while (start < units.size()) {
    const std::size_t end = units.find(u'\0', start);
    if (end == std::u16string::npos || end == start) return std::nullopt;
    items.emplace_back(units.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// Reads a physical line by line, keeping the line number.
class LineReader {
 public:
  explicit LineReader(std::u16string_view text) : m_text(text) {}
  bool Next(std::u16string_view* line) {
    if (m_pos >= m_text.size()) return false;
    std::size_t end = m_text.find_first_of(u"\r\n", m_pos);
    if (end == std::u16string_view::npos) end = m_text.size();
    *line = m_text.substr(m_pos, end - m_pos);
    m_pos = end;
    if (m_pos < m_text.size() && m_text[m_pos] == u'\r') ++m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == u'\n') ++m_pos;
    ++m_line;
    return true;
  }
  int Line() const { return m_line; }

 private:
  std::u16string_view m_text;
  std::size_t m_pos = 0;
  int m_line = 0;
};

class Parser {
 public:
  explicit Parser(std::u16string_view text) : m_lines(text) {}

  Result<std::vector<RegTextOp>> Run(std::u16string_view header) {
    std::u16string_view line;
    bool sawHeader = false;
    while (m_lines.Next(&line)) {
      const std::u16string_view trimmed = Trim(line);
      if (trimmed.empty()) continue;
      if (trimmed != header) return Fail("expected the header \"" + Utf16ToUtf8(header) + "\"");
      sawHeader = true;
      break;
    }
    if (!sawHeader) return Fail("empty text, expected the header \"" + Utf16ToUtf8(header) + "\"");
    bool inKey = false;
    while (m_lines.Next(&line)) {
      const std::u16string_view trimmed = Trim(line);
      if (trimmed.empty() || trimmed.front() == u';') continue;
      if (trimmed.front() == u'[') {
        if (trimmed.back() != u']') return Fail("a key line must end with ']'");
        RegTextOp op;
        op.line = m_lines.Line();
        std::u16string_view path = trimmed.substr(1, trimmed.size() - 2);
        op.kind = RegTextOp::Kind::kKey;
        if (!path.empty() && path.front() == u'-') {
          op.kind = RegTextOp::Kind::kDeleteKey;
          path.remove_prefix(1);
        }
        const std::size_t slash = path.find(u'\\');
        op.root = std::u16string(path.substr(0, slash));
        if (slash != std::u16string_view::npos) op.keyPath = std::u16string(path.substr(slash + 1));
        if (op.root.empty()) return Fail("key line without a root");
        inKey = op.kind == RegTextOp::Kind::kKey;
        m_ops.push_back(std::move(op));
        continue;
      }
      if (trimmed.front() == u'"' || trimmed.front() == u'@') {
        if (!inKey) return Fail("value outside a key");
        if (!ParseValue(trimmed)) return Fail(m_error);
        continue;
      }
      return Fail("not a key, value or comment");
    }
    return std::move(m_ops);
  }

 private:
  mv::Error Fail(const std::string& what) const {
    return mv::Error{"line " + std::to_string(m_lines.Line()) + ": " + what};
  }

  // Parses a quoted string at s[pos] (on the opening quote); leaves pos after
  // the closing quote.
  bool ParseQuoted(std::u16string_view s, std::size_t& pos, std::u16string* out) {
    if (pos >= s.size() || s[pos] != u'"') return Bad("expected '\"'");
    ++pos;
    while (pos < s.size()) {
      const char16_t c = s[pos++];
      if (c == u'"') return true;
      if (c != u'\\' || pos >= s.size()) {
        out->push_back(c);
        continue;
      }
      const char16_t next = s[pos];
      if (next == u'\\' || next == u'"') {
        out->push_back(next);
        ++pos;
      } else if (next == u'u' && pos + 4 < s.size() && HexDigit(s[pos + 1]) >= 0 && HexDigit(s[pos + 2]) >= 0 &&
                 HexDigit(s[pos + 3]) >= 0 && HexDigit(s[pos + 4]) >= 0) {
        out->push_back(static_cast<char16_t>(HexDigit(s[pos + 1]) << 12 | HexDigit(s[pos + 2]) << 8 |
                                             HexDigit(s[pos + 3]) << 4 | HexDigit(s[pos + 4])));
        pos += 5;
      } else {
        out->push_back(c);  // a lone backslash of a hand-written script stays
      }
    }
    return Bad("unterminated string");
  }

  bool Bad(const char* what) {
    m_error = what;
    return false;
  }

  bool ParseValue(std::u16string_view line) {
    RegTextOp op;
    op.line = m_lines.Line();
    std::size_t pos = 0;
    if (line[0] == u'@') {
      pos = 1;
    } else if (!ParseQuoted(line, pos, &op.value.name)) {
      return false;
    }
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos >= line.size() || line[pos] != u'=') return Bad("expected '=' after the value name");
    ++pos;
    const std::u16string_view data = Trim(line.substr(pos));
    op.kind = RegTextOp::Kind::kValue;
    if (data == u"-") {
      op.kind = RegTextOp::Kind::kDeleteValue;
    } else if (!data.empty() && data.front() == u'"') {
      if (!ParseStringData(data, REG_SZ, &op.value)) return false;
    } else if (data.starts_with(u"expand:")) {
      if (!ParseStringData(data.substr(7), REG_EXPAND_SZ, &op.value)) return false;
    } else if (data.starts_with(u"multi:")) {
      if (!ParseMulti(data.substr(6), &op.value)) return false;
    } else if (data.starts_with(u"dword:")) {
      const std::u16string_view digits = data.substr(6);
      if (digits.empty() || digits.size() > 8) return Bad("dword needs 1 to 8 hexadecimal digits");
      DWORD value = 0;
      for (char16_t c : digits) {
        if (HexDigit(c) < 0) return Bad("dword needs 1 to 8 hexadecimal digits");
        value = value << 4 | static_cast<DWORD>(HexDigit(c));
      }
      op.value.type = REG_DWORD;
      op.value.data = RegDwordData(value);
    } else if (data.starts_with(u"hex")) {
      if (!ParseHex(data, &op.value)) return false;
    } else {
      return Bad("unknown value data");
    }
    m_ops.push_back(std::move(op));
    return true;
  }

  bool ParseStringData(std::u16string_view data, DWORD type, RegValue* value) {
    std::size_t pos = 0;
    std::u16string text;
    if (!ParseQuoted(data, pos, &text)) return false;
    if (!Trim(data.substr(pos)).empty()) return Bad("text after the closing quote");
    value->type = type;
    value->data = RegStringData(text);
    return true;
  }

  bool ParseMulti(std::u16string_view data, RegValue* value) {
    std::vector<std::u16string> items;
    std::size_t pos = 0;
    for (;;) {
      while (pos < data.size() && IsBlank(data[pos])) ++pos;
      if (pos >= data.size()) break;
      if (!items.empty()) {
        if (data[pos] != u',') return Bad("expected ',' between strings");
        ++pos;
        while (pos < data.size() && IsBlank(data[pos])) ++pos;
      }
      std::u16string item;
      if (!ParseQuoted(data, pos, &item)) return false;
      if (item.empty()) return Bad("a multi-string item cannot be empty");
      items.push_back(std::move(item));
    }
    value->type = REG_MULTI_SZ;
    value->data = RegMultiStringData(items);
    return true;
  }

  // hex:.. or hex(N):.., possibly continued over lines ending in '\'.
  bool ParseHex(std::u16string_view data, RegValue* value) {
    std::size_t pos = 3;
    DWORD type = REG_BINARY;
    if (pos < data.size() && data[pos] == u'(') {
      const std::size_t close = data.find(u')', pos);
      if (close == std::u16string_view::npos || close == pos + 1 || close > pos + 9)
        return Bad("hex type needs 1 to 8 hexadecimal digits in parentheses");
      type = 0;
      for (std::size_t i = pos + 1; i < close; ++i) {
        if (HexDigit(data[i]) < 0) return Bad("hex type needs 1 to 8 hexadecimal digits in parentheses");
        type = type << 4 | static_cast<DWORD>(HexDigit(data[i]));
      }
      pos = close + 1;
    }
    if (pos >= data.size() || data[pos] != u':') return Bad("expected ':' after hex");
    std::u16string bytes(data.substr(pos + 1));
    // Gather continuation lines.
    for (;;) {
      std::u16string_view trimmed = Trim(bytes);
      if (trimmed.empty() || trimmed.back() != u'\\') break;
      bytes = std::u16string(trimmed.substr(0, trimmed.size() - 1));
      std::u16string_view next;
      if (!m_lines.Next(&next)) return Bad("hex data continues past the end");
      bytes.append(Trim(next));
    }
    std::vector<std::uint8_t> out;
    std::u16string_view rest = Trim(bytes);
    while (!rest.empty()) {
      const std::size_t comma = rest.find(u',');
      const std::u16string_view item = Trim(rest.substr(0, comma));
      if (item.size() != 2 || HexDigit(item[0]) < 0 || HexDigit(item[1]) < 0)
        return Bad("hex data must be two-digit bytes separated by commas");
      out.push_back(static_cast<std::uint8_t>(HexDigit(item[0]) << 4 | HexDigit(item[1])));
      if (comma == std::u16string_view::npos) break;
      rest = rest.substr(comma + 1);
      if (Trim(rest).empty()) return Bad("hex data ends with a comma");
    }
    value->type = type;
    value->data = std::move(out);
    return true;
  }

  LineReader m_lines;
  std::vector<RegTextOp> m_ops;
  std::string m_error;
};

}  // namespace

std::u16string DecodeRegText(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
    return text;
  }
  std::string_view utf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  return Utf8ToUtf16(utf8);
}

Result<std::vector<RegTextOp>> ParseRegText(std::u16string_view text, std::u16string_view header) {
  return Parser(text).Run(header);
}

std::u16string FormatRegValue(const RegValue& value) {
  std::u16string line;
  if (value.name.empty()) {
    line.push_back(u'@');
  } else {
    AppendQuoted(line, value.name);
  }
  line.push_back(u'=');
  if (value.type == REG_SZ || value.type == REG_EXPAND_SZ) {
    if (auto text = CleanString(value.data)) {
      if (value.type == REG_EXPAND_SZ) line.append(u"expand:");
      AppendQuoted(line, *text);
      return line;
    }
  } else if (value.type == REG_MULTI_SZ) {
    if (auto items = CleanMulti(value.data)) {
      line.append(u"multi:");
      for (std::size_t i = 0; i < items->size(); ++i) {
        if (i > 0) line.push_back(u',');
        AppendQuoted(line, (*items)[i]);
      }
      return line;
    }
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    line.append(u"dword:");
    AppendHex(line, static_cast<unsigned>(value.data[0] | value.data[1] << 8 | value.data[2] << 16) |
                        static_cast<unsigned>(value.data[3]) << 24,
              8);
    return line;
  }
  if (value.type == REG_BINARY) {
    line.append(u"hex:");
  } else {
    line.append(u"hex(");
    std::u16string type;
    unsigned t = value.type;
    do {
      type.insert(type.begin(), u"0123456789abcdef"[t & 0xF]);
      t >>= 4;
    } while (t != 0);
    line.append(type);
    line.append(u"):");
  }
  for (std::size_t i = 0; i < value.data.size(); ++i) {
    if (i > 0) {
      line.push_back(u',');
      if (i % kHexBytesPerLine == 0) line.append(u"\\\n  ");
    }
    AppendHex(line, value.data[i], 2);
  }
  return line;
}

}  // namespace mv
