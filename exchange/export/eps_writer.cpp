#include "exchange/export/eps_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "exchange/export/export_internal.h"
#include "exchange/export/gradient_samples.h"

namespace {

constexpr double kEpsDegreesPerRadian = 57.29577951471995;

void Hex3(PdfOutput& out, const std::uint8_t* rgb) {
  char buffer[16];
  const int n = std::snprintf(buffer, sizeof buffer, "%02X %02X %02X", rgb[0], rgb[1], rgb[2]);
  out.Text(std::string_view(buffer, static_cast<std::size_t>(n))).Eol();
}

}  // namespace

CEpsfWriter::CEpsfWriter(const std::string& path) : m_target(path) {}

CEpsfWriter::~CEpsfWriter() = default;

bool CEpsfWriter::Close() { return m_target.Close(); }

bool CEpsfWriter::IsOpen() const { return m_out.IsOpen(); }

void CEpsfWriter::WriteProlog(float width, float height) {
  m_out.Line("%!PS-Adobe-3.0 EPSF-3.0");
  // The DSC bounding box takes integers; the exact one goes in the
  // high-resolution comment.
  m_out.Text("%%BoundingBox: 0 0 ").Int(static_cast<std::int64_t>(std::ceil(width))).Text(" ")
      .Int(static_cast<std::int64_t>(std::ceil(height))).Eol();
  m_out.Text("%%HiResBoundingBox: 0 0 ").Float(width).Text(" ").Float(height).Eol();
  m_out.Text("%%Creator: Mavelin VI (EPSFWriter)").Line("Wintel");
  m_out.Line("%%CreationDate: 2003/05/26 13:09:37");
  m_out.Line("%%LanguageLevel: 3").Line("%%DocumentData: Clean7Bit").Line("%%EndComments");
  m_out.Line("%%BeginProlog").Line("% Short path procedures and one Type 3 font per document font follow.")
      .Line("% Coordinates are points, origin at the bottom left of the page.").Line("%%EndProlog");
  m_out.Line("%%BeginSetup").Line("/l  { lineto   } def").Line("/m  { moveto   } def").Line("/c  { curveto  } def")
      .Line("/re { rectfill } def").Line("%%EndSetup");
}

void CEpsfWriter::WriteEpsEnd() {
  m_out.Line("%%EOF");
  m_target.SetComplete(m_out.IsOpen());
}

void CEpsfWriter::MoveTo(double x, double y) { m_out.Double(x).Text(" ").Double(y).Line(" m"); }
void CEpsfWriter::LineTo(double x, double y) { m_out.Double(x).Text(" ").Double(y).Line(" l"); }

void CEpsfWriter::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  m_out.Double(x1).Text(" ").Double(y1).Text(" ").Double(x2).Text(" ").Double(y2).Text(" ").Double(x3).Text(" ")
      .Double(y3).Line(" c");
}

void CEpsfWriter::NewPath() { m_out.Line("newpath"); }
void CEpsfWriter::ClosePath() { m_out.Line("closepath"); }
void CEpsfWriter::Stroke() { m_out.Line("stroke"); }
void CEpsfWriter::FillEvenOdd() { m_out.Line("eofill"); }
void CEpsfWriter::SetLineWidth(float width) { m_out.Float(width).Line(" setlinewidth"); }

void CEpsfWriter::SetDash(const std::vector<float>& lengths) {
  m_out.Text("[");
  for (const float length : lengths) m_out.Float(length).Text(" ");
  m_out.Line("] 0 setdash");
}

void CEpsfWriter::SetLineCap(std::int32_t) { m_out.Line("1 setlinecap"); }
void CEpsfWriter::SetLineJoin(std::int32_t) { m_out.Line("1 setlinejoin"); }

void CEpsfWriter::SetColor(float c1, float c2, float c3, float c4, std::int32_t model, bool) {
  m_out.Float(c1).Text(" ").Float(c2).Text(" ").Float(c3);
  if (model == kColorModelCmyk)
    m_out.Text(" ").Float(c4).Line(" setcmykcolor");
  else
    m_out.Line(" setrgbcolor");
}

void CEpsfWriter::SetHatchPattern(float c1, float c2, float c3, float c4, std::int32_t model, std::int32_t hatch) {
  m_out.Line("<<").Line("/PatternType 1 /PaintType   1 /TilingType  1");
  m_out.Text("/BBox [0 0 ").Double(8).Text(" ").Double(8).Line("]");
  m_out.Text("/XStep ").Double(8).Text(" /YStep ").Double(8).Eol();
  m_out.Line("/PaintProc").Line("{").Line("begin");
  SetColor(c1, c2, c3, c4, model, true);
  m_out.Line("0 setlinewidth");
  if (hatch >= 2 && hatch <= 38) {
    // The bitmap as an image mask, as the PDF export paints it: one 1x1
    // square per bit would be filled square by square, which renderers
    // widen (darker) or blend at the seams (lighter). The first row is the
    // tile's top and the high bit its left edge; 0 bits paint.
    m_out.Line("8 8 false [1 0 0 -1 0 8] <");
    for (int r = 0; r < 8; ++r) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", mv::HatchRow(hatch, r));
      m_out.Text(hex);
    }
    m_out.Line("> imagemask");
  } else {
    m_out.Text("4 4 ").Double(2.5).Line(" 0 360 arc eofill");
  }
  m_out.Line("end").Line("} bind").Line(">>").Line("matrix").Line("makepattern");
  m_out.Text("/cp").Int(hatch).Line(" exch def").Line("/Pattern setcolorspace").Text("cp").Int(hatch).Line(" setcolor");
}

void CEpsfWriter::SetGradient(const PdfGradientEntry& g) {
  const float w = g.x1 - g.x0, h = g.y0 - g.y1, m = std::min(w, h);
  const int type = g.type;
  const mv::GradientColor c1{g.color1.r, g.color1.g, g.color1.b};
  const mv::GradientColor c2{g.color2.r, g.color2.g, g.color2.b};
  // The centre gradient (65) takes the PDF's grid: a radial shading would
  // reach the outer colour at the box's sides, where the screen and the PDF
  // reach it only at the corners, and paint the box lighter.
  const bool sampled = (type >= 54 && type <= 60) || (type >= 65 && type <= 69);
  m_out.Line("<<").Line("/PatternType 2").Line("/Shading").Line("<<");
  if (sampled) {
    m_out.Line("/ShadingType 1").Line("/ColorSpace /DeviceRGB").Line("/AntiAlias true");
    m_out.Text("/Matrix [").Float(w).Text(" 0 0 ").Float(h).Text(" ").Float(g.x0).Text(" ").Float(g.y1).Line("]");
    m_out.Line("/Extend [ true true]").Line("/Function").Line("<<").Line("/FunctionType 0")
        .Line("/Domain [ 0 1 0 1 ]").Line("/Range [ 0 1 0 1 0 1]");
    m_out.Line(type == 54 || type == 55 ? "/Size [ 3 3 ]" : "/Size [ 31 31 ]");
    m_out.Line("/BitsPerSample 8").Line("/DataSource <");
    const std::vector<std::uint8_t> samples = mv::GradientSamples(type, c1, c2, mv::GradientTarget::kEps);
    for (std::size_t i = 0; i + 3 <= samples.size(); i += 3) Hex3(m_out, samples.data() + i);
  } else {
    const float xm = (g.x0 + g.x1) / 2, ym = (g.y0 + g.y1) / 2, t = 0.2f * w, k = 0.2f * h;
    std::vector<float> coords;
    bool radial = true;
    switch (type) {
      case 50: coords = {g.x1, ym, g.x0, ym}; radial = false; break;
      case 51: coords = {g.x0, ym, g.x1, ym}; radial = false; break;
      case 52: coords = {xm, g.y1, xm, g.y0}; radial = false; break;
      case 53: coords = {xm, g.y0, xm, g.y1}; radial = false; break;
      case 61: coords = {g.x0 + t, g.y0 - k, m, g.x0 + t, g.y0 - k, 0.1f * m}; break;
      case 62: coords = {g.x1 - t, g.y0 - k, m, g.x1 - t, g.y0 - k, 0.1f * m}; break;
      case 63: coords = {g.x0 + t, g.y1 + k, m, g.x0 + t, g.y1 + k, 0.1f * m}; break;
      case 64: coords = {g.x1 - t, g.y1 + k, m, g.x1 - t, g.y1 + k, 0.1f * m}; break;
      default: coords = {g.x0, g.y0, g.x1, g.y1}; radial = false; break;
    }
    m_out.Text("/ShadingType ").Int(radial ? 3 : 2).Eol().Line("/ColorSpace /DeviceRGB").Line("/AntiAlias true");
    m_out.Text("/Coords [");
    for (std::size_t i = 0; i < coords.size(); ++i) {
      if (i > 0) m_out.Text(" ");
      m_out.Float(coords[i]);
    }
    m_out.Line("]");
    m_out.Line("/Extend [ true true]").Line("/Function").Line("<<").Line("/FunctionType 0").Line("/Domain [ 0 1 ]")
        .Line("/Range [ 0 1 0 1 0 1]").Line("/Size [ 2 ]").Line("/BitsPerSample 8").Line("/DataSource <");
    const std::uint8_t s2[3] = {mv::ComponentByte(c2.r), mv::ComponentByte(c2.g), mv::ComponentByte(c2.b)};
    const std::uint8_t s1[3] = {mv::ComponentByte(c1.r), mv::ComponentByte(c1.g), mv::ComponentByte(c1.b)};
    Hex3(m_out, s2);
    Hex3(m_out, s1);
  }
  m_out.Line(">").Line(">>").Line(">>").Line(">>").Line("matrix").Line("makepattern").Line("/mv5_shad exch def")
      .Line("mv5_shad setpattern");
}

void CEpsfWriter::DrawImage(const PdfImageEntry& image, float x, float y, float width, float height, float angle) {
  // Plain pixels only; a picture without rows to read would leave the
  // interpreter reading the rest of the file as image data.
  if (!image.data || image.kind == kPdfImageJpeg || image.width <= 0 || image.height <= 0 ||
      image.stride < 4 * image.width)
    return;
  m_out.Line("gsave");
  m_out.Float(x).Text(" ").Float(y).Line(" translate");
  if (angle != 0) m_out.Float(static_cast<float>(angle * kEpsDegreesPerRadian)).Line(" rotate");
  m_out.Float(width).Text(" ").Float(height).Line(" scale");
  const std::int64_t w = image.width, h = image.height;
  m_out.Int(w).Text(" ").Int(h).Text(" 8 [").Int(w).Text(" 0 0 ").Int(-h).Text(" 0 ").Int(h).Line("]");
  m_out.Line("{ currentfile").Int(h).Line(" string readhexstring pop").Line("}").Line("false 3").Line("colorimage");
  static const char kHex[] = "0123456789ABCDEF";
  std::string row;
  for (std::int64_t r = 0; r < h; ++r) {
    const std::uint8_t* pixels = image.data + r * image.stride;
    row.clear();
    for (std::int64_t i = 0; i < w; ++i) {
      for (const int channel : {2, 1, 0}) {
        const std::uint8_t v = pixels[4 * i + channel];
        row += kHex[v >> 4];
        row += kHex[v & 15];
      }
    }
    m_out.Line(row);
  }
  m_out.Line("grestore");
}

void CEpsfWriter::BeginText() { m_out.Line("gsave"); }
void CEpsfWriter::EndText() { m_out.Line("grestore"); }

void CEpsfWriter::SetFont(std::int32_t font, float size) {
  m_fontNumber = font;
  m_fontSize = size;
  m_fontBlock = 0;
  m_out.Text("/F").Int(font).Text(" findfont ").Float(size).Line(" scalefont setfont");
}

void CEpsfWriter::SelectFont(std::size_t block) {
  m_fontBlock = block;
  m_out.Text(FontName(m_fontNumber, block)).Text(" findfont ").Float(m_fontSize).Line(" scalefont setfont");
}

void CEpsfWriter::WriteShow(float x, float y, std::u16string_view text, float angle) {
  m_out.Float(x).Text(" ").Float(y).Line(" m");
  if (angle != 0) m_out.Float(static_cast<float>(angle * kEpsDegreesPerRadian)).Line(" rotate");
  // Each show continues at the current point the one before left.
  std::string run;
  const auto show = [&] { m_out.Text("(").Text(run).Line(") show"); };
  for (const char16_t ch : text) {
    const Glyph glyph = GlyphOf(ch);
    if (glyph.block != m_fontBlock) {
      if (!run.empty()) show();
      run.clear();
      SelectFont(glyph.block);
    }
    char code[8];
    const int n = std::snprintf(code, sizeof code, "\\%03o", glyph.code);
    run.append(code, static_cast<std::size_t>(n));
  }
  show();
}

void CEpsfWriter::ShowChar(float x, float y, char16_t ch, float angle) {
  WriteShow(x, y, std::u16string_view(&ch, 1), angle);
}

void CEpsfWriter::ShowText(float x, float y, const char16_t* text, float angle) {
  WriteShow(x, y, text ? std::u16string_view(text) : std::u16string_view(), angle);
}
