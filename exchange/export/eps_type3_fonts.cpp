// The Type 3 fonts of the EPS writer: each document font is defined in the
// file from its glyph outlines, so the result needs no installed fonts.
// Code i of a font shows its i-th used character.
#include <cstdio>

#include "exchange/export/eps_writer.h"

namespace {

std::string GlyphName(char16_t ch) {
  char buffer[16];
  const int n = std::snprintf(buffer, sizeof buffer, "/U+%04X", static_cast<unsigned>(ch));
  return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace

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
    WriteType3Font(copy);
  }
}

void CEpsfWriter::WriteType3Font(const CEpsFontDesc& font) {
  const std::size_t count = font.usedChars.size();
  const auto box = [&] {
    m_out.Float(font.fontBox[0]).Text(" ").Float(font.fontBox[1]).Text(" ").Float(font.fontBox[2]).Text(" ")
        .Float(font.fontBox[3]);
  };
  m_out.Line("8 dict begin").Line("/FontType\t3 def").Line("/FontMatrix\t[0.0006 0 0 0.0006 0 0] def");
  m_out.Text("/FontBBox\t[");
  box();
  m_out.Line("] def");
  m_out.Text("/Encoding ").UInt(count >= 256 ? count : 256).Text(" array def ")
      .Line("0 1 255 {Encoding exch /.notdef put} for");
  for (std::size_t i = 0; i < count; ++i)
    m_out.Text("    Encoding ").UInt(i).Text(" ").Text(GlyphName(font.usedChars[i])).Line(" put");

  m_out.Text("/CharProcs ").UInt(count + 1).Line(" dict def").Line("CharProcs begin").Line("/.notdef { } bind def");
  for (const char16_t ch : font.usedChars) {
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
  for (std::size_t i = 0; i < count; ++i)
    m_out.Text(GlyphName(font.usedChars[i])).Text(" ").Int(i < font.widths.size() ? font.widths[i] : 0).Line(" def");
  m_out.Line("end");
  m_out.Line("dup").Line("Widths").Line("exch").Line("get").Line("0");
  box();
  m_out.Eol();
  m_out.Line("setcachedevice").Line("exch").Line("/CharProcs").Line("get").Line("exch").Line("2 copy known not")
      .Line("{ pop /.notdef}").Line("if").Line("get exec").Line("} bind def");
  m_out.Line("/BuildChar").Line(" {").Line("  1 index /Encoding get exch get").Line("  1 index /BuildGlyph get exec")
      .Line(" } bind def");
  m_out.Line("currentdict").Line("end").Text("/F").Int(font.fontNumber).Line(" exch definefont pop");
}
