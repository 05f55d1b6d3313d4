// The Type 3 fonts of the EPS writer: each document font is defined in the
// file from its glyph outlines, so the result needs no installed fonts.
// Code i of a font shows its i-th used character; characters past the 256th
// go to further fonts of 256 each, since a show string holds bytes.
#include <algorithm>
#include <cstdio>
#include <span>

#include "exchange/export/eps_writer.h"

namespace {

std::string GlyphName(char16_t ch) {
  char buffer[16];
  const int n = std::snprintf(buffer, sizeof buffer, "/U+%04X", static_cast<unsigned>(ch));
  return std::string(buffer, static_cast<std::size_t>(n));
}

constexpr std::size_t kEpsCodesPerFont = 256;

}  // namespace

std::string CEpsfWriter::FontName(std::int32_t fontNumber, std::size_t block) {
  std::string name = "/F" + std::to_string(fontNumber);
  if (block > 0) name += "_" + std::to_string(block);
  return name;
}

CEpsfWriter::Glyph CEpsfWriter::GlyphOf(char16_t ch) const {
  if (m_fonts) {
    for (const CEpsFontDesc& font : *m_fonts) {
      if (font.fontNumber != m_fontNumber) continue;
      const auto it = std::find(font.usedChars.begin(), font.usedChars.end(), ch);
      if (it == font.usedChars.end()) break;
      const auto position = static_cast<std::size_t>(it - font.usedChars.begin());
      return {position / kEpsCodesPerFont, static_cast<std::uint8_t>(position % kEpsCodesPerFont)};
    }
  }
  // Not a character of the font: its low byte in whichever font is selected.
  return {m_fontBlock, static_cast<std::uint8_t>(ch & 0xFF)};
}

void CEpsfWriter::CollectGlyphOutlines(CEpsFontDesc& font) const {
  const mv::FontSource& source = m_fontSource ? m_fontSource : mv::FontSource(mv::LoadSystemFont);
  const mv::FontFileData data = source(font.faceName, font.style, false);
  if (!mv::CollectOutlinesFromData(data, font)) {
    font.widths.clear();
    font.outlines.clear();
  }
}

void CEpsfWriter::WriteType3Fonts(const std::vector<CEpsFontDesc>& fonts) {
  for (const CEpsFontDesc& font : fonts) {
    if (font.usedChars.empty()) continue;
    CEpsFontDesc copy = font;
    CollectGlyphOutlines(copy);
    for (std::size_t block = 0; block * kEpsCodesPerFont < copy.usedChars.size(); ++block)
      WriteType3Font(copy, block);
  }
}

void CEpsfWriter::WriteType3Font(const CEpsFontDesc& font, std::size_t block) {
  const std::size_t first = block * kEpsCodesPerFont;
  const std::size_t count = std::min(kEpsCodesPerFont, font.usedChars.size() - first);
  const auto chars = std::span(font.usedChars).subspan(first, count);
  const auto box = [&] {
    m_out.Float(font.fontBox[0]).Text(" ").Float(font.fontBox[1]).Text(" ").Float(font.fontBox[2]).Text(" ")
        .Float(font.fontBox[3]);
  };
  m_out.Line("8 dict begin").Line("/FontType\t3 def").Line("/FontMatrix\t[0.0006 0 0 0.0006 0 0] def");
  m_out.Text("/FontBBox\t[");
  box();
  m_out.Line("] def");
  m_out.Text("/Encoding ").UInt(kEpsCodesPerFont).Text(" array def ").Line("0 1 255 {Encoding exch /.notdef put} for");
  for (std::size_t i = 0; i < count; ++i)
    m_out.Text("    Encoding ").UInt(i).Text(" ").Text(GlyphName(chars[i])).Line(" put");

  m_out.Text("/CharProcs ").UInt(count + 1).Line(" dict def").Line("CharProcs begin").Line("/.notdef { } bind def");
  for (const char16_t ch : chars) {
    const auto it = font.outlines.find(ch);
    if (it == font.outlines.end() || it->second.empty()) continue;
    const std::vector<OutlinePoint>& points = it->second;
    m_out.Text(GlyphName(ch)).Line(" {");
    for (std::size_t i = 0; i < points.size(); ++i) {
      const OutlinePoint& p = points[i];
      switch (p.kind) {
        case kOutlineStart: m_out.Double(p.x).Text(" ").Double(p.y).Line(" m"); break;
        case kOutlineQuad: {
          const bool prevOn = i > 0 && points[i - 1].kind != kOutlineQuad && points[i - 1].kind != kOutlineCubic;
          const bool nextOn = i + 1 < points.size() && points[i + 1].kind != kOutlineQuad &&
                              points[i + 1].kind != kOutlineCubic;
          if (prevOn && nextOn) {
            // The cubic that traces the quadratic segment exactly.
            const OutlinePoint& p0 = points[i - 1];
            const OutlinePoint& p2 = points[i + 1];
            m_out.Float(static_cast<float>((2 * p.x + p0.x) / 3)).Text(" ")
                .Float(static_cast<float>((2 * p.y + p0.y) / 3)).Text(" ")
                .Float(static_cast<float>((2 * p.x + p2.x) / 3)).Text(" ")
                .Float(static_cast<float>((2 * p.y + p2.y) / 3)).Text(" ");
            m_out.Double(p2.x).Text(" ").Double(p2.y).Line(" c");
            ++i;
          } else {
            m_out.Double(p.x).Text(" ").Double(p.y).Line(" l");
          }
          break;
        }
        case kOutlineCubic:
          // Cubic outlines (CFF faces) come as two control points and an end.
          if (i + 2 < points.size() && points[i + 1].kind == kOutlineCubic) {
            const OutlinePoint& q = points[i + 1];
            const OutlinePoint& e = points[i + 2];
            m_out.Double(p.x).Text(" ").Double(p.y).Text(" ").Double(q.x).Text(" ").Double(q.y).Text(" ")
                .Double(e.x).Text(" ").Double(e.y).Line(" c");
            i += 2;
          } else {
            m_out.Double(p.x).Text(" ").Double(p.y).Line(" l");
          }
          break;
        default: m_out.Double(p.x).Text(" ").Double(p.y).Line(" l"); break;
      }
    }
    m_out.Line("eofill").Line("} bind def");
  }
  m_out.Line("end").Line("/BuildGlyph").Line("{").Text("/Widths ").UInt(count + 1).Line(" dict def")
      .Line("Widths begin").Line("/.notdef 264 def");
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t position = first + i;
    m_out.Text(GlyphName(chars[i])).Text(" ").Int(position < font.widths.size() ? font.widths[position] : 0).Line(" def");
  }
  m_out.Line("end");
  m_out.Line("dup").Line("Widths").Line("exch").Line("get").Line("0");
  box();
  m_out.Eol();
  m_out.Line("setcachedevice").Line("exch").Line("/CharProcs").Line("get").Line("exch").Line("2 copy known not")
      .Line("{ pop /.notdef}").Line("if").Line("get exec").Line("} bind def");
  m_out.Line("/BuildChar").Line(" {").Line("  1 index /Encoding get exch get").Line("  1 index /BuildGlyph get exec")
      .Line(" } bind def");
  m_out.Line("currentdict").Line("end").Text(FontName(font.fontNumber, block)).Line(" exch definefont pop");
}
