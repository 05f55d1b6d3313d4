// printf-style formatting for CString::Format. Numbers go through
// std::to_chars so the process locale never changes the decimal point.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/afx/afx_string.h"
#include "platform/base/utf16.h"

namespace mv {
namespace {

struct Spec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alt = false;
  bool zero = false;
  int width = 0;
  int precision = -1;
  char conversion = 0;
};

std::int64_t AsSigned(const FormatArg& a) {
  switch (a.kind) {
    case FormatArg::Kind::kSigned: return a.i;
    case FormatArg::Kind::kUnsigned: return static_cast<std::int64_t>(a.u);
    case FormatArg::Kind::kDouble: return std::isfinite(a.d) ? static_cast<std::int64_t>(a.d) : 0;
    default: return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(a.pointer));
  }
}

std::uint64_t AsUnsigned(const FormatArg& a) {
  return a.kind == FormatArg::Kind::kUnsigned ? a.u : static_cast<std::uint64_t>(AsSigned(a));
}

double AsDouble(const FormatArg& a) {
  switch (a.kind) {
    case FormatArg::Kind::kDouble: return a.d;
    case FormatArg::Kind::kSigned: return static_cast<double>(a.i);
    case FormatArg::Kind::kUnsigned: return static_cast<double>(a.u);
    default: return 0.0;
  }
}

void Pad(std::u16string& out, const Spec& spec, std::u16string_view sign, std::u16string_view body,
         bool zeroAllowed) {
  const std::size_t length = sign.size() + body.size();
  const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
  const std::size_t fill = width > length ? width - length : 0;
  if (spec.left) {
    out.append(sign).append(body).append(fill, u' ');
  } else if (spec.zero && zeroAllowed) {
    out.append(sign).append(fill, u'0').append(body);
  } else {
    out.append(fill, u' ').append(sign).append(body);
  }
}

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

void FormatInteger(std::u16string& out, const Spec& spec, const FormatArg& arg) {
  std::u16string sign;
  std::uint64_t magnitude = 0;
  int base = 10;
  const char c = spec.conversion;
  if (c == 'd' || c == 'i') {
    const std::int64_t v = AsSigned(arg);
    magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    if (v < 0) sign = u"-";
    else if (spec.plus) sign = u"+";
    else if (spec.space) sign = u" ";
  } else {
    magnitude = AsUnsigned(arg);
    // A negative int printed with %x or %u shows its 32-bit pattern, as on
    // the desktop where int is what the caller passed.
    if (arg.kind == FormatArg::Kind::kSigned && arg.i < 0 && arg.i >= INT32_MIN) magnitude &= 0xFFFFFFFFu;
    base = (c == 'x' || c == 'X') ? 16 : (c == 'o' ? 8 : 10);
  }
  char digits[72];
  auto [end, ec] = std::to_chars(digits, digits + sizeof(digits), magnitude, base);
  (void)ec;
  std::string body(digits, end);
  if (c == 'X') {
    for (char& ch : body) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  if (spec.precision >= 0) {
    if (spec.precision == 0 && magnitude == 0) body.clear();
    if (body.size() < static_cast<std::size_t>(spec.precision)) {
      body.insert(0, static_cast<std::size_t>(spec.precision) - body.size(), '0');
    }
  }
  if (spec.alt && magnitude != 0) {
    if (c == 'x') sign += u"0x";
    if (c == 'X') sign += u"0X";
    if (c == 'o' && body.front() != '0') body.insert(0, 1, '0');
  }
  Pad(out, spec, sign, Widen(body), spec.precision < 0);
}

void FormatFloat(std::u16string& out, const Spec& spec, const FormatArg& arg) {
  const double v = AsDouble(arg);
  std::u16string sign;
  if (std::signbit(v) && !std::isnan(v)) sign = u"-";
  else if (spec.plus) sign = u"+";
  else if (spec.space) sign = u" ";
  const double a = std::fabs(v);
  const bool upper = spec.conversion >= 'A' && spec.conversion <= 'Z';
  std::string body;
  if (std::isnan(a)) {
    body = upper ? "NAN" : "nan";
  } else if (std::isinf(a)) {
    body = upper ? "INF" : "inf";
  } else {
    const int precision = spec.precision >= 0 ? spec.precision : 6;
    std::chars_format format = std::chars_format::fixed;
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(spec.conversion)));
    if (lower == 'e') format = std::chars_format::scientific;
    if (lower == 'g') format = std::chars_format::general;
    char buffer[400];
    const int p = lower == 'g' && precision == 0 ? 1 : precision;
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), a, format, std::min(p, 100));
    if (ec != std::errc()) {
      end = std::to_chars(buffer, buffer + sizeof(buffer), a, std::chars_format::scientific, 17).ptr;
    }
    body.assign(buffer, end);
    if (spec.alt && body.find('.') == std::string::npos && lower != 'g') {
      const std::size_t e = body.find('e');
      body.insert(e == std::string::npos ? body.size() : e, 1, '.');
    }
    if (upper) {
      for (char& ch : body) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
  }
  Pad(out, spec, sign, Widen(body), std::isfinite(a));
}

void FormatText(std::u16string& out, const Spec& spec, const FormatArg& arg) {
  std::u16string text;
  if (arg.kind == FormatArg::Kind::kWide) {
    text = arg.wide ? arg.wide : u"(null)";
  } else if (arg.kind == FormatArg::Kind::kNarrow) {
    text = arg.narrow ? Utf8ToUtf16(arg.narrow) : u"(null)";
  } else {
    // A number where text was expected: show the number, never read memory.
    Spec number = spec;
    number.conversion = arg.kind == FormatArg::Kind::kDouble ? 'g' : 'd';
    number.precision = -1;
    if (arg.kind == FormatArg::Kind::kDouble) FormatFloat(out, number, arg);
    else FormatInteger(out, number, arg);
    return;
  }
  if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision)) {
    text.resize(static_cast<std::size_t>(spec.precision));
  }
  Pad(out, spec, u"", text, false);
}

}  // namespace

std::u16string FormatString(std::u16string_view format, const FormatArg* args, std::size_t count) {
  std::u16string out;
  out.reserve(format.size() + 16 * count);
  std::size_t next = 0;
  // Absent arguments read as 0, or as empty text where text is expected.
  FormatArg zero{};
  zero.kind = FormatArg::Kind::kSigned;
  zero.i = 0;
  FormatArg emptyText{};
  emptyText.kind = FormatArg::Kind::kWide;
  emptyText.wide = u"";
  auto take = [&]() -> const FormatArg& { return next < count ? args[next++] : zero; };
  auto takeText = [&]() -> const FormatArg& { return next < count ? args[next++] : emptyText; };
  std::size_t i = 0;
  while (i < format.size()) {
    const char16_t ch = format[i++];
    if (ch != u'%') {
      out += ch;
      continue;
    }
    if (i < format.size() && format[i] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    Spec spec;
    for (; i < format.size(); ++i) {
      const char16_t f = format[i];
      if (f == u'-') spec.left = true;
      else if (f == u'+') spec.plus = true;
      else if (f == u' ') spec.space = true;
      else if (f == u'#') spec.alt = true;
      else if (f == u'0') spec.zero = true;
      else break;
    }
    if (i < format.size() && format[i] == u'*') {
      const std::int64_t w = AsSigned(take());
      if (w < 0) spec.left = true;
      spec.width = static_cast<int>(std::min<std::int64_t>(w < 0 ? -w : w, 4096));
      ++i;
    } else {
      while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
        spec.width = std::min(spec.width * 10 + (format[i] - u'0'), 4096);
        ++i;
      }
    }
    if (i < format.size() && format[i] == u'.') {
      ++i;
      spec.precision = 0;
      if (i < format.size() && format[i] == u'*') {
        const std::int64_t p = AsSigned(take());
        spec.precision = p < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(p, 4096));
        ++i;
      } else {
        while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
          spec.precision = std::min(spec.precision * 10 + (format[i] - u'0'), 4096);
          ++i;
        }
      }
    }
    // Size prefixes: the argument already carries its type.
    for (; i < format.size(); ++i) {
      const char16_t f = format[i];
      if (f == u'h' || f == u'l' || f == u'L' || f == u'z' || f == u't' || f == u'j' || f == u'w') continue;
      else if (f == u'I' && format.substr(i, 3) == u"I64") i += 2;
      else if (f == u'I' && format.substr(i, 3) == u"I32") i += 2;
      else if (f == u'I') continue;
      else break;
    }
    if (i >= format.size()) break;
    const char16_t conv = format[i++];
    spec.conversion = conv < 0x80 ? static_cast<char>(conv) : '?';
    switch (spec.conversion) {
      case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
        FormatInteger(out, spec, take());
        break;
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
        FormatFloat(out, spec, take());
        break;
      case 's': case 'S':
        FormatText(out, spec, takeText());
        break;
      case 'c': case 'C': {
        const FormatArg& a = take();
        const char16_t unit = static_cast<char16_t>(AsUnsigned(a) & 0xFFFF);
        Pad(out, spec, u"", std::u16string_view(&unit, 1), false);
        break;
      }
      case 'p': {
        const FormatArg& a = take();
        Spec hex = spec;
        hex.conversion = 'X';
        hex.precision = static_cast<int>(sizeof(void*) * 2);
        FormatArg value{};
        value.kind = FormatArg::Kind::kUnsigned;
        value.u = a.kind == FormatArg::Kind::kPointer ? reinterpret_cast<std::uintptr_t>(a.pointer) : AsUnsigned(a);
        FormatInteger(out, hex, value);
        break;
      }
      default:
        // Unknown conversion: keep it visible rather than guess.
        out += u'%';
        out += conv;
        break;
    }
  }
  return out;
}

}  // namespace mv
