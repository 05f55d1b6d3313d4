// RTF output of formatted text, and the code page 1252 tables shared with
// the reader.
#include <algorithm>
#include <cstdio>

#include "platform/controls/rich_text.h"

namespace mv {
namespace {

// 0x80..0x9F of code page 1252; 0 marks the five unused bytes.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void Append(std::string& out, const char* format, int value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

}  // namespace

char16_t FromCp1252(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kCp1252High[byte - 0x80] ? kCp1252High[byte - 0x80] : u'?';
  return byte;
}

int ToCp1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == c) return 0x80 + i;
  return 0;
}

bool LooksLikeRtf(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t')) ++i;
  return bytes.substr(i, 5) == "{\\rtf";
}

std::string WriteRtf(const RichText& text) {
  std::vector<std::u16string> faces;
  std::vector<COLORREF> colors;
  for (const RichRun& r : text.runs) {
    if (std::find(faces.begin(), faces.end(), r.format.face) == faces.end()) faces.push_back(r.format.face);
    if (!r.format.autoColor && std::find(colors.begin(), colors.end(), r.format.color) == colors.end())
      colors.push_back(r.format.color);
  }
  if (faces.empty()) faces.push_back(u"Arial");
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
  for (std::size_t i = 0; i < faces.size(); ++i) {
    Append(out, "{\\f%d\\fnil\\fcharset0 ", static_cast<int>(i));
    for (char16_t c : faces[i]) {
      const int b = ToCp1252(c);
      if (b && b != '\\' && b != '{' && b != '}' && b != ';') out += static_cast<char>(b);
    }
    out += ";}";
  }
  out += "}\r\n{\\colortbl ;";
  for (COLORREF c : colors) {
    Append(out, "\\red%d", GetRValue(c));
    Append(out, "\\green%d", GetGValue(c));
    Append(out, "\\blue%d;", GetBValue(c));
  }
  out += "}\r\n\\viewkind4\\uc1\\pard";

  const RichCharFormat* previous = nullptr;
  std::size_t pos = 0;
  for (const RichRun& r : text.runs) {
    const RichCharFormat& f = r.format;
    std::string words;
    if (!previous || previous->face != f.face)
      Append(words, "\\f%d", static_cast<int>(std::find(faces.begin(), faces.end(), f.face) - faces.begin()));
    if (!previous || previous->heightTwips != f.heightTwips) Append(words, "\\fs%d", (f.heightTwips + 5) / 10);
    if (!previous || previous->autoColor != f.autoColor || previous->color != f.color)
      Append(words, "\\cf%d",
             f.autoColor ? 0 : static_cast<int>(std::find(colors.begin(), colors.end(), f.color) - colors.begin()) + 1);
    if ((!previous && f.bold) || (previous && previous->bold != f.bold)) words += f.bold ? "\\b" : "\\b0";
    if ((!previous && f.italic) || (previous && previous->italic != f.italic)) words += f.italic ? "\\i" : "\\i0";
    if ((!previous && f.underline) || (previous && previous->underline != f.underline))
      words += f.underline ? "\\ul" : "\\ulnone";
    if ((!previous && f.strike) || (previous && previous->strike != f.strike))
      words += f.strike ? "\\strike" : "\\strike0";
    if (!words.empty()) out += words + " ";
    previous = &f;
    const std::size_t end = std::min(text.text.size(), pos + static_cast<std::size_t>(std::max(0, r.length)));
    for (; pos < end; ++pos) {
      const char16_t c = text.text[pos];
      if (c == u'\r') out += "\\par\r\n";
      else if (c == u'\t') out += "\\tab ";
      else if (c == u'\\' || c == u'{' || c == u'}') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c >= 0x20 && c < 0x80) {
        out += static_cast<char>(c);
      } else if (c < 0x20) {
        continue;
      } else if (const int b = ToCp1252(c)) {
        Append(out, "\\'%02x", b);
      } else {
        Append(out, "\\u%d?", static_cast<int>(static_cast<std::int16_t>(c)));
      }
    }
  }
  out += "\r\n}\r\n";
  return out;
}

}  // namespace mv
