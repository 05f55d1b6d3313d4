#include "dialogs/palette_file.h"

#include <cctype>
#include <cstdio>
#include <span>

#include "core/mv_color.h"
#include "platform/base/byte_stream.h"

namespace mv {
namespace {

constexpr std::uint32_t kBlack = kColorRgb;

// Reads the text as the stream functions of the C library read it with a
// format: whitespace in the format matches any whitespace, %u a number,
// other characters themselves; a mismatch stops where it happened.
class PaletteScanner {
 public:
  explicit PaletteScanner(std::string_view text) : m_text(text) {}

  bool AtEnd() {
    return m_pos >= m_text.size();
  }
  std::size_t Position() const { return m_pos; }
  void Seek(std::size_t pos) { m_pos = pos; }

  // A word of up to three characters after any whitespace; empty at the end.
  std::string_view Word() {
    SkipSpace();
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && m_pos - start < 3 && !IsSpace(m_text[m_pos])) ++m_pos;
    return m_text.substr(start, m_pos - start);
  }
  void Skip() {
    if (m_pos < m_text.size()) ++m_pos;
  }
  void SkipLine() {
    while (m_pos < m_text.size() && m_text[m_pos++] != '\n') {
    }
  }
  // Matches the format; returns how many numbers were read.
  int Scan(std::string_view format, unsigned* numbers) {
    int read = 0;
    for (std::size_t f = 0; f < format.size(); ++f) {
      const char c = format[f];
      if (IsSpace(c)) {
        SkipSpace();
      } else if (c == '%' && f + 1 < format.size() && format[f + 1] == 'u') {
        ++f;
        if (!Number(numbers[read])) return read;
        ++read;
      } else {
        if (m_pos >= m_text.size() || m_text[m_pos] != c) return read;
        ++m_pos;
      }
    }
    return read;
  }

 private:
  static bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
  void SkipSpace() {
    while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
  }
  // Optional sign and decimal digits, wrapping as an unsigned 32-bit value.
  bool Number(unsigned& value) {
    SkipSpace();
    std::size_t pos = m_pos;
    bool negative = false;
    if (pos < m_text.size() && (m_text[pos] == '+' || m_text[pos] == '-')) negative = m_text[pos++] == '-';
    const std::size_t digits = pos;
    std::uint32_t number = 0;
    while (pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[pos]))) {
      number = number * 10u + static_cast<std::uint32_t>(m_text[pos++] - '0');
    }
    if (pos == digits) return false;
    m_pos = pos;
    value = negative ? 0u - number : number;
    return true;
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
};

std::uint32_t RgbCode(unsigned r, unsigned g, unsigned b) {
  return kColorRgb | (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16;
}

}  // namespace

PaletteCodes ReadPaletteText(std::string_view text, int* colours) {
  PaletteCodes codes;
  int good = 0;
  codes.fill(kBlack);
  PaletteScanner in(text);
  for (std::uint32_t& code : codes) {
    if (in.AtEnd()) break;
    const std::size_t start = in.Position();
    const std::string_view word = in.Word();
    if (word.empty()) break;  // only whitespace was left
    unsigned n[4] = {};
    bool ok;
    if (word[0] == 'R') {
      ok = in.Scan("(%u,%u,%u)\n", n) == 3;
      code = ok ? RgbCode(n[0], n[1], n[2]) : kBlack;
    } else if (word[0] == 'C') {
      in.Skip();
      MV_COLOR color;
      ok = in.Scan("(%u,%u,%u,%u)\n", n) == 4;
      if (ok) {
        color.SetCMYK(static_cast<int>(n[0] % 101), static_cast<int>(n[1] % 101), static_cast<int>(n[2] % 101),
                      static_cast<int>(n[3] % 101));
      } else {
        color.SetCMYK(0, 0, 0, 0);
      }
      code = color.GetCode();
    } else {
      in.Seek(start);
      ok = in.Scan("%u\t%u\t%u\n", n) == 3;
      code = ok ? RgbCode(n[0], n[1], n[2]) : kBlack;
    }
    // A malformed line is one black entry; reading goes on with the next
    // line (else its remains would be met again by every later entry).
    if (ok) {
      ++good;
    } else {
      in.SkipLine();
    }
  }
  if (colours) *colours = good;
  return codes;
}

std::string WritePaletteText(const PaletteCodes& codes) {
  std::string out;
  char line[64];
  for (std::uint32_t code : codes) {
    const MV_COLOR color(code);
    if (color.IsCMYK() && !color.IsRGB()) {
      std::snprintf(line, sizeof line, "CMYK(%u,%u,%u,%u)\n", code & 0x7Fu, (code >> 7) & 0x7Fu, (code >> 14) & 0x7Fu,
                    (code >> 21) & 0x7Fu);
    } else if (color.IsRGB()) {
      std::snprintf(line, sizeof line, "RGB(%u,%u,%u)\n", code & 0xFFu, (code >> 8) & 0xFFu, (code >> 16) & 0xFFu);
    } else {
      std::snprintf(line, sizeof line, "RGB(0,0,0)\n");
    }
    out += line;
  }
  return out;
}

Result<PaletteCodes> LoadPaletteFile(const std::string& path) {
  Result<std::vector<std::uint8_t>> bytes = ReadFileBytes(path);
  if (!bytes.ok()) return bytes.error();
  const std::vector<std::uint8_t>& data = bytes.value();
  int colours = 0;
  PaletteCodes codes = ReadPaletteText(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), &colours);
  if (colours == 0) return Error{"no line of the file holds a palette colour"};
  return codes;
}

Status SavePaletteFile(const std::string& path, const PaletteCodes& codes) {
  const std::string text = WritePaletteText(codes);
  return WriteFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace mv
