#include "exchange/export/pdf_writer.h"

#include <cassert>
#include <cmath>

#include "exchange/export/export_internal.h"
#include "exchange/export/gradient_samples.h"

namespace {

constexpr std::u16string_view kProducer = u"Mavelin VI (for Wintel), PDF export library";

}  // namespace

std::int64_t CPDFWriter::PageBoxSide(float points) { return static_cast<std::int64_t>(std::floor(points + 0.5f)); }

CPDFWriter::CPDFWriter(const std::string& path) : m_target(path) {}

CPDFWriter::~CPDFWriter() = default;

bool CPDFWriter::Close() { return m_target.Close(); }

bool CPDFWriter::IsOpen() const { return m_out.IsOpen(); }

// ---- Page content -------------------------------------------------------

void CPDFWriter::BeginPage(std::int32_t page) {
  assert(page >= 0 && page < m_pageCount && "pages are numbered before they are drawn");
  const std::uint32_t n = m_starts[kContents] + 2 * static_cast<std::uint32_t>(page);
  BeginObject(n);
  m_filter = kPdfFilterFlate;
  m_out.Line("<<");
  m_out.Text("/Filter ").Line(PdfFilterName(m_filter));
  m_out.Text("/Length ");
  Ref(n + 1);
  m_out.Eol().Line(">>").Line("stream");
  m_out.BeginStream(m_filter);
}

void CPDFWriter::EndPage(std::int32_t page) {
  const std::uint32_t n = m_starts[kContents] + 2 * static_cast<std::uint32_t>(page);
  const std::uint64_t length = m_out.FinishStream();
  m_out.Line("endstream");
  EndObject();
  BeginObject(n + 1);
  m_out.UInt(length).Eol();
  EndObject();
}

void CPDFWriter::MoveTo(double x, double y) {
  m_out.Double(x).Text(" ").Double(y);
  Op("m");
}

void CPDFWriter::LineTo(double x, double y) {
  m_out.Double(x).Text(" ").Double(y);
  Op("l");
}

void CPDFWriter::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  m_out.Double(x1).Text(" ").Double(y1).Text(" ").Double(x2).Text(" ").Double(y2).Text(" ").Double(x3).Text(" ").Double(y3);
  Op("c");
}

void CPDFWriter::NewPath() { m_out.Line("n"); }
void CPDFWriter::ClosePath() { m_out.Line("h"); }
void CPDFWriter::Stroke() { m_out.Line("S"); }
void CPDFWriter::FillEvenOdd() { m_out.Line("f*"); }

void CPDFWriter::SetLineWidth(float width) {
  if (width > 0)
    m_out.Float(width);
  else
    m_out.Int(0);
  Op("w");
}

void CPDFWriter::SetDash(const std::vector<float>& lengths) {
  m_out.Text("[");
  for (const float length : lengths) m_out.Float(length).Text(" ");
  m_out.Text("] 0");
  Op("d");
}

void CPDFWriter::SetLineCap(std::int32_t cap) {
  m_out.Int(cap);
  Op("J");
}

void CPDFWriter::SetLineJoin(std::int32_t join) {
  m_out.Int(join);
  Op("j");
}

void CPDFWriter::SetColor(float c1, float c2, float c3, float c4, std::int32_t model, bool forFill) {
  if (model == kColorModelCmyk) {
    m_out.Text(m_colorText.Of({c1, c2, c3, c4}));
    Op(forFill ? "k" : "K");
  } else {
    m_out.Text(m_colorText.Of({c1, c2, c3}));
    Op(forFill ? "rg" : "RG");
  }
}

void CPDFWriter::SetHatchPattern(float c1, float c2, float c3, float c4, std::int32_t model, std::int32_t hatch) {
  if (hatch < 2 || hatch > 38) return;
  const bool cmyk = model == kColorModelCmyk;
  m_out.Line(cmyk ? "/MVKl cs" : "/MVCl cs");
  m_out.Float(c1).Text(" ").Float(c2).Text(" ").Float(c3).Text(" ");
  if (cmyk) m_out.Float(c4).Text(" ");
  m_out.Text("/MVPD").Int(hatch);
  Op("scn");
}

void CPDFWriter::SetOpacity(std::uint8_t percent, bool forFill) {
  if (percent > 100) return;
  m_out.Text(forFill ? "/GS" : "/GS0").Int(percent);
  Op("gs");
}

void CPDFWriter::SetTexturePattern(std::int32_t textureId) {
  m_out.Line("/MVCl cs");
  m_out.Text("/P").Int(textureId);
  Op("scn");
}

void CPDFWriter::SetGradient(const PdfGradientEntry& gradient) {
  m_out.Line("/MVCl cs");
  m_out.Text("/MVPD").Int(gradient.id);
  Op("scn");
}

void CPDFWriter::DrawImage(const PdfImageEntry& image, float x, float y, float width, float height, float angle) {
  m_out.Line("q");
  m_out.Text("1 0 0 1 ").Float(x).Text(" ").Float(y).Line(" cm");
  if (angle != 0) {
    const float c = std::cos(angle), s = std::sin(angle);
    m_out.Float(c).Text(" ").Float(s).Text(" ").Float(-s).Text(" ").Float(c).Line(" 0 0 cm");
  }
  m_out.Float(width).Text(" 0 0 ").Float(height).Line(" 0 0 cm");
  m_out.Text("/MVI").Int(image.id);
  Op("Do");
  m_out.Line("Q");
}

void CPDFWriter::BeginText() { m_out.Line("BT"); }
void CPDFWriter::EndText() { m_out.Line("ET"); }

void CPDFWriter::SetFont(std::int32_t font, float size) {
  m_fontNumber = font;
  m_fontSize = size;
  m_out.Text("/F");
  if (font != -1) m_out.Int(font);
  m_out.Text(" ").Float(size);
  Op("Tf");
}

void CPDFWriter::ShowChar(float x, float y, char16_t ch, float angle) {
  const CFontDesc& entry = FindFontEntry(m_fontNumber);
  // The face may lack the style: bold is simulated by stroking the glyphs,
  // italic by a slanted text matrix.
  if ((entry.style & kFontStyleBold) && !entry.realBold) {
    m_out.Text("2 Tr ").Double(m_fontSize / 15.0).Line(" w");
  } else {
    m_out.Line("2 Tr 0 w");
  }
  const float c = std::cos(angle), s = std::sin(angle);
  if (angle == 0 && entry.realItalic) {
    m_out.Float(x).Text(" ").Float(y);
    Op("Td");
  } else if (!entry.realItalic && (entry.style & kFontStyleItalic)) {
    m_out.Float(c).Text(" ").Float(s).Text(" ").Double(c * 0.26794 - s).Text(" ").Float(c).Text(" ");
    m_out.Float(x).Text(" ").Float(y);
    Op("Tm");
  } else {
    m_out.Text(m_rotationText.Of({c, s, -s, c})).Text(" ").Float(x).Text(" ").Float(y);
    Op("Tm");
  }
  m_out.Text("<").WriteHex16(std::u16string_view(&ch, 1)).Line("> Tj");
}

void CPDFWriter::ShowText(float x, float y, const char16_t* text, float angle) {
  if (angle == 0) {
    m_out.Float(x).Text(" ").Float(y);
    Op("Td");
  } else {
    const float c = std::cos(angle), s = std::sin(angle);
    m_out.Float(c).Text(" ").Float(s).Text(" ").Float(-s).Text(" ").Float(c).Text(" ").Float(x).Text(" ").Float(y);
    Op("Tm");
  }
  m_out.Text("<").WriteHex16(text ? std::u16string_view(text) : std::u16string_view()).Text(">");
  Op("Tj");
}

CFontDesc& CPDFWriter::FindFontEntry(std::int32_t font) {
  auto [it, inserted] = m_fontMap.try_emplace(font);
  if (inserted) it->second.fontNumber = font;
  return it->second;
}

// ---- Objects ------------------------------------------------------------

void CPDFWriter::BeginObject(std::uint32_t number) {
  assert(number == m_xref.size() + 1 && "objects must be written in number order");
  m_xref.push_back({m_out.FilePosition(), 0, true});
  m_out.UInt(number).Line(" 0 obj");
}

void CPDFWriter::ReserveObjects(std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) m_xref.push_back({0, 0, false});
}

void CPDFWriter::Ref(std::uint32_t number) { m_out.UInt(number).Text(" 0 R"); }

void CPDFWriter::WriteStreamBody(std::uint32_t number, std::span<const std::uint8_t> body, int filter) {
  m_out.Line("stream");
  m_out.BeginStream(filter);
  m_out.WriteStreamData(body);
  const std::uint64_t length = m_out.FinishStream();
  m_out.Line("endstream");
  EndObject();
  BeginObject(number + 1);
  m_out.UInt(length).Eol();
  EndObject();
}

void CPDFWriter::WriteHexText(std::u16string_view text) { m_out.Text("<FEFF").WriteHex16(text).Text(">"); }

bool CPDFWriter::AssignObjectNumbers(std::int32_t pages, std::int32_t hatches, std::int32_t gradients,
                                     std::int32_t images, std::int32_t fonts, std::int32_t opacities,
                                     std::int32_t textureImages, std::int32_t textures, std::int32_t links) {
  for (auto& start : m_starts) start = 0;
  if (pages < 1 || hatches < 0 || gradients < 0 || images < 0 || fonts < 0 || opacities < 0 || textureImages < 0 ||
      textures < 0 || links < 0)
    return false;
  const auto u = [](std::int32_t v) { return static_cast<std::uint64_t>(v); };
  std::uint64_t s[kRangeCount] = {};
  s[kInfo] = 1;
  s[kCatalog] = 2;
  s[kFonts] = 3;
  s[kOutlines] = 3 + 8 * u(fonts);
  s[kPages] = s[kOutlines] + u(pages) + 1;
  s[kContents] = s[kPages] + u(pages) + 1;
  s[kPatterns] = s[kContents] + 2 * u(pages);
  s[kImages] = s[kPatterns] + 5 * (u(hatches) + u(gradients));
  s[kExtGStates] = s[kImages] + 4 * u(images);
  s[kTextureImages] = s[kExtGStates] + u(opacities);
  s[kTexturePatterns] = s[kTextureImages] + 4 * u(textureImages);
  s[kLinks] = s[kTexturePatterns] + 3 * u(textures);
  s[kSize] = s[kLinks] + u(links);
  // Ten decimal digits is the cross-reference limit; far beyond any page.
  if (s[kSize] > 0x7FFFFFFF) return false;
  for (int i = 0; i < kRangeCount; ++i) m_starts[i] = static_cast<std::uint32_t>(s[i]);
  m_pageCount = pages;
  return true;
}

void CPDFWriter::WriteHeader() {
  m_out.Text("%PDF-").UInt(m_version >> 8).Text(".").UInt(m_version & 0xFF).Eol();
}

void CPDFWriter::WriteInfo(std::u16string_view title, std::u16string_view subject, std::u16string_view author,
                           std::u16string_view creator, std::u16string_view keywords) {
  BeginObject(m_starts[kInfo]);
  m_out.Line("<<");
  const std::pair<const char*, std::u16string_view> entries[] = {
      {"/Title ", title}, {"/Subject ", subject}, {"/Author ", author}, {"/Creator ", creator},
      {"/Producer ", kProducer}, {"/Keywords ", keywords}};
  for (const auto& [key, value] : entries) {
    m_out.Text(key);
    WriteHexText(value);
    m_out.Eol();
  }
  m_out.Line("/CreationDate (D:20030404185459)");
  m_out.Line(">>");
  EndObject();
}

void CPDFWriter::WriteCatalog() {
  BeginObject(m_starts[kCatalog]);
  m_out.Line("<<").Line("/Type /Catalog").Text("/Outlines ");
  Ref(m_starts[kOutlines]);
  m_out.Eol().Text("/Pages ");
  Ref(m_starts[kPages]);
  m_out.Eol().Line(">>");
  EndObject();
}

void CPDFWriter::WriteOutlines(const std::vector<PdfPageEntry>& pages) {
  const std::uint32_t o = m_starts[kOutlines];
  const std::uint32_t p = m_starts[kPages];
  const auto n = static_cast<std::uint32_t>(m_pageCount);
  BeginObject(o);
  m_out.Line("<<").Line("/Type /Outlines").Text("/Count ").UInt(n).Eol().Text("/First ");
  Ref(o + 1);
  m_out.Eol().Text("/Last ");
  Ref(o + n);
  m_out.Eol().Line(">>");
  EndObject();
  for (std::uint32_t i = 0; i < n; ++i) {
    BeginObject(o + 1 + i);
    m_out.Line("<<").Text("/Title ");
    WriteHexText(i < pages.size() ? std::u16string_view(pages[i].name) : std::u16string_view());
    m_out.Eol().Text("/Parent ");
    Ref(o);
    m_out.Eol().Text("/Dest [");
    m_out.UInt(p + 1 + i).Line(" 0 R /XYZ null null null]");
    if (i > 0) {
      m_out.Text("/Prev ");
      Ref(o + i);
      m_out.Eol();
    }
    if (i + 1 < n) {
      m_out.Text("/Next ");
      Ref(o + i + 2);
      m_out.Eol();
    }
    m_out.Line(">>");
    EndObject();
  }
}

const PdfImageEntry* CPDFWriter::FindImage(const std::vector<PdfImageEntry>& images, std::int32_t id,
                                           std::size_t* index) {
  for (std::size_t k = 0; k < images.size(); ++k) {
    if (images[k].id == id) {
      if (index) *index = k;
      return &images[k];
    }
  }
  return nullptr;
}

void CPDFWriter::WritePages(const std::vector<PdfPageEntry>& pages, const std::vector<PdfImageEntry>& images,
                            const std::vector<std::int32_t>& hatches, const std::vector<PdfGradientEntry>& gradients,
                            const std::vector<CPDFFontDesc>& fonts, const std::vector<PdfTextureEntry>& textures,
                            const std::vector<PdfImageEntry>& textureImages,
                            const std::vector<PdfOpacityEntry>& opacities, const std::vector<PdfLinkEntry>& links) {
  const std::uint32_t p = m_starts[kPages];
  const auto n = static_cast<std::uint32_t>(m_pageCount);
  BeginObject(p);
  m_out.Line("<<").Line("/Type /Pages").Text("/Count ").UInt(n).Eol().Text("/Kids [");
  for (std::uint32_t i = 0; i < n; ++i) {
    if (i > 0) m_out.Text(" ");
    Ref(p + 1 + i);
  }
  m_out.Line("]").Line(">>");
  EndObject();

  // Indices come from the page walk; one outside its list is skipped rather
  // than written as a reference to a stranger's object.
  const auto valid = [](std::int32_t index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
  };
  const auto hatchCount = static_cast<std::uint32_t>(hatches.size());
  for (std::uint32_t i = 0; i < n; ++i) {
    static const PdfPageEntry kEmpty;
    const PdfPageEntry& page = i < pages.size() ? pages[i] : kEmpty;
    BeginObject(p + 1 + i);
    m_out.Line("<<").Line("/Type /Page").Text("/Parent ");
    Ref(p);
    m_out.Eol().Text("/MediaBox [0 0 ").Int(PageBoxSide(page.width)).Text(" ").Int(PageBoxSide(page.height)).Line("]");
    m_out.Line("/Group <</S /Transparency").Line("/CS /DeviceRGB").Line("/I true>>");
    m_out.Line("/Resources").Line("<<").Line("/ProcSet [/PDF /Text /ImageC]");
    if (!page.images.empty()) {
      m_out.Line("/XObject").Line("<<");
      bool first = true;
      for (const std::int32_t k : page.images) {
        if (!valid(k, images.size())) continue;
        if (!first) m_out.Text(" ");
        first = false;
        m_out.Text("/MVI").Int(images[static_cast<std::size_t>(k)].id).Text(" ");
        Ref(m_starts[kImages] + 4 * static_cast<std::uint32_t>(k));
        m_out.Eol();
      }
      m_out.Line(">>");
    }
    m_out.Line("/ColorSpace").Line("<<");
    m_out.Line("/MVCl [/Pattern /DeviceRGB] /MVKl [/Pattern /DeviceCMYK] /MVKo [/DeviceCMYK] /MVCo [/DeviceRGB]");
    m_out.Line(">>");
    if (!page.fonts.empty()) {
      m_out.Text("/Font ").Line("<<");
      for (const std::int32_t k : page.fonts) {
        if (!valid(k, fonts.size()) || fonts[static_cast<std::size_t>(k)].usedChars.empty()) continue;
        m_out.Text("/F").Int(fonts[static_cast<std::size_t>(k)].fontNumber).Text(" ");
        Ref(m_starts[kFonts] + 8 * static_cast<std::uint32_t>(k));
        m_out.Eol();
      }
      m_out.Line(">>");
    }
    if (!opacities.empty()) {
      m_out.Line("/ExtGState").Line("<<");
      bool first = true;
      for (const std::int32_t k : page.opacities) {
        if (!valid(k, opacities.size())) continue;
        const PdfOpacityEntry& state = opacities[static_cast<std::size_t>(k)];
        if (!first) m_out.Text(" ");
        first = false;
        m_out.Text(state.kind == 1 ? "/GS" : "/GS0").UInt(state.percent).Text(" ");
        Ref(m_starts[kExtGStates] + static_cast<std::uint32_t>(k));
      }
      m_out.Line(">>");
    }
    if (!page.hatches.empty() || !page.gradients.empty() || !page.textures.empty()) {
      m_out.Line("/Pattern").Line("<<");
      bool any = false;
      for (const std::int32_t k : page.hatches) {
        if (!valid(k, hatches.size())) continue;
        if (any) m_out.Text(" ");
        any = true;
        m_out.Text("/MVPD").Int(hatches[static_cast<std::size_t>(k)]).Text(" ");
        Ref(m_starts[kPatterns] + 5 * static_cast<std::uint32_t>(k));
      }
      if (any) m_out.Eol();
      any = false;
      for (const std::int32_t g : page.gradients) {
        if (!valid(g, gradients.size())) continue;
        if (any) m_out.Text(" ");
        any = true;
        m_out.Text("/MVPD").Int(gradients[static_cast<std::size_t>(g)].id).Text(" ");
        Ref(m_starts[kPatterns] + 5 * (hatchCount + static_cast<std::uint32_t>(g)));
      }
      if (any) m_out.Eol();
      any = false;
      for (const std::int32_t t : page.textures) {
        if (!valid(t, textures.size())) continue;
        const PdfTextureEntry& texture = textures[static_cast<std::size_t>(t)];
        if (!FindImage(textureImages, texture.imageId, nullptr)) continue;  // not written, see below
        if (any) m_out.Text(" ");
        any = true;
        m_out.Text("/P").Int(texture.textureId).Text(" ");
        Ref(m_starts[kTexturePatterns] + 3 * static_cast<std::uint32_t>(t));
      }
      if (any) m_out.Eol();
      m_out.Line(">>");
    }
    m_out.Line(">>");
    bool anyLink = false;
    for (const std::int32_t j : page.links) {
      const std::int32_t index = j & 0xFFFF;
      if (!valid(index, links.size()) || links[static_cast<std::size_t>(index)].kind == kPdfLinkNone) continue;
      m_out.Text(anyLink ? " " : "/Annots [");
      anyLink = true;
      Ref(m_starts[kLinks] + static_cast<std::uint32_t>(index));
    }
    if (anyLink) m_out.Line("]");
    m_out.Text("/Contents ");
    Ref(m_starts[kContents] + 2 * i);
    m_out.Eol().Line(">>");
    EndObject();
  }
}

void CPDFWriter::WriteHatchAndGradientPatterns(const std::vector<std::int32_t>& hatches,
                                               const std::vector<PdfGradientEntry>& gradients) {
  std::uint32_t h = m_starts[kPatterns];
  for (const std::int32_t hatch : hatches) {
    BeginObject(h);
    m_out.Line("<<").Line("/Type /Pattern").Line("/PatternType 1").Line("/PaintType 2")
        .Line("/Matrix [8 0 0 8 0 0]").Text("/Resources ");
    Ref(h + 2);
    m_out.Eol().Line("/TilingType 1").Line("/BBox [0 0 1 1]").Line("/XStep 1").Line("/YStep 1").Text("/Length ");
    Ref(h + 1);
    m_out.Eol().Line(">>");
    // An image's first row is its top, in the page's upward pattern space too:
    // the bitmap's rows run down the page as they do on the screen.
    const std::string body = "q /MVPd" + std::to_string(hatch) + " Do Q\r\n";
    WriteStreamBody(h, {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()}, kPdfFilterNone);

    BeginObject(h + 2);
    m_out.Line("<<").Line("/ProcSet [/PDF /ImageB]").Text("/XObject").Line("<<");
    m_out.Text("/MVPd").Int(hatch).Text(" ");
    Ref(h + 3);
    m_out.Eol().Line(">>").Line(">>");
    EndObject();

    BeginObject(h + 3);
    m_out.Line("<<").Line("/Type /XObject").Line("/Subtype /Image").Line("/Width 8").Line("/Height 8")
        .Line("/BitsPerComponent 1").Line("/ImageMask true").Text("/Length ");
    Ref(h + 4);
    m_out.Eol().Line(">>");
    std::uint8_t rows[8] = {};
    for (int r = 0; r < 8; ++r) rows[r] = mv::HatchRow(hatch, r);
    WriteStreamBody(h + 3, rows, kPdfFilterNone);
    h += 5;
  }

  for (const PdfGradientEntry& gradient : gradients) {
    const std::uint32_t b = h;
    BeginObject(b);
    float w = gradient.x1 - gradient.x0;
    float hh = gradient.y1 - gradient.y0;
    if (std::fabs(w) < 0.01f) w = 1;
    if (std::fabs(hh) < 0.01f) hh = 1;
    m_out.Line("<<").Line("/Type /Pattern").Line("/PatternType 2").Text("/Shading ");
    Ref(b + 1);
    m_out.Eol().Text("/Matrix [").Float(w).Text(" 0 0 ").Float(hh).Text(" ").Float(gradient.x0).Text(" ")
        .Float(gradient.y0).Line("]").Line(">>");
    EndObject();

    BeginObject(b + 1);
    m_out.Line("<<").Line("/ShadingType 1").Line("/ColorSpace /DeviceRGB").Line("/Domain [0 1 0 1]").Text("/Function ");
    Ref(b + 2);
    m_out.Eol().Line("/AntiAlias true").Line(">>");
    EndObject();

    BeginObject(b + 2);
    const int n = mv::GradientGridSize(gradient.type, mv::GradientTarget::kPdf);
    m_out.Line("<<").Line("/FunctionType 0").Line("/Domain [0 1 0 1]").Line("/Range [ 0 1 0 1 0 1]")
        .Line("/BitsPerSample 8");
    m_out.Text("/Size [").Int(n).Text(" ").Int(n).Line("]").Text("/Length ");
    Ref(b + 3);
    m_out.Eol().Text("/Filter ").Line(PdfFilterName(kPdfFilterFlate)).Line(">>");
    const mv::GradientColor c1{gradient.color1.r, gradient.color1.g, gradient.color1.b};
    const mv::GradientColor c2{gradient.color2.r, gradient.color2.g, gradient.color2.b};
    const std::vector<std::uint8_t> samples = mv::GradientSamples(gradient.type, c1, c2, mv::GradientTarget::kPdf);
    WriteStreamBody(b + 2, samples, kPdfFilterFlate);
    ReserveObjects(1);
    h += 5;
  }
}

void CPDFWriter::WriteImages(const std::vector<PdfImageEntry>& images, Range range) {
  assert((range == kImages || range == kTextureImages) && "images live in two ranges");
  std::uint32_t m = m_starts[range];
  for (const PdfImageEntry& image : images) {
    const bool jpeg = image.kind == kPdfImageJpeg;
    const bool alpha = image.kind == kPdfImagePng;
    const std::int32_t w = std::max(image.width, 0), hgt = std::max(image.height, 0);
    BeginObject(m);
    m_out.Line("<<").Line("/Type /XObject").Line("/Subtype /Image").Text("/Width ").Int(w).Eol()
        .Text("/Height ").Int(hgt).Eol().Text("/BitsPerComponent ").Int(8).Eol().Line("/ColorSpace /DeviceRGB");
    if (alpha) {
      m_out.Text("/SMask ");
      Ref(m + 2);
      m_out.Eol();
    }
    m_out.Text("/Length ");
    Ref(m + 1);
    m_out.Eol().Text("/Filter ").Line(PdfFilterName(jpeg ? kPdfFilterDct : kPdfFilterFlate)).Line(">>");
    std::vector<std::uint8_t> body;
    if (jpeg) {
      if (image.data && image.length > 0) body.assign(image.data, image.data + image.length);
    } else if (image.data && image.stride >= 4 * w) {
      body.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(hgt) * 3 + 2);
      for (std::int32_t r = 0; r < hgt; ++r) {
        const std::uint8_t* row = image.data + static_cast<std::ptrdiff_t>(r) * image.stride;
        for (std::int32_t x = 0; x < w; ++x) {
          body.push_back(row[4 * x + 2]);
          body.push_back(row[4 * x + 1]);
          body.push_back(row[4 * x]);
        }
      }
    }
    body.push_back('\r');
    body.push_back('\n');
    WriteStreamBody(m, body, jpeg ? kPdfFilterNone : kPdfFilterFlate);
    if (alpha) {
      BeginObject(m + 2);
      m_out.Line("<<").Line("/Type /XObject").Line("/Subtype /Image").Text("/Width ").Int(w).Eol()
          .Text("/Height ").Int(hgt).Eol().Text("/BitsPerComponent ").Int(8).Eol().Line("/ColorSpace /DeviceGray")
          .Text("/Length ");
      Ref(m + 3);
      m_out.Eol().Text("/Filter ").Line(PdfFilterName(kPdfFilterFlate)).Line(">>");
      std::vector<std::uint8_t> mask;
      if (image.data && image.stride >= 4 * w) {
        mask.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(hgt));
        for (std::int32_t r = 0; r < hgt; ++r)
          for (std::int32_t x = 0; x < w; ++x)
            mask.push_back(image.data[static_cast<std::ptrdiff_t>(r) * image.stride + 4 * x + 3]);
      }
      WriteStreamBody(m + 2, mask, kPdfFilterFlate);
    } else {
      ReserveObjects(2);
    }
    m += 4;
  }
}

void CPDFWriter::WriteExtGStates(const std::vector<PdfOpacityEntry>& opacities) {
  std::uint32_t number = m_starts[kExtGStates];
  for (const PdfOpacityEntry& state : opacities) {
    BeginObject(number++);
    m_out.Line("<<").Line("/Type /ExtGState").Text(state.kind == 1 ? "/ca " : "/CA ")
        .Float(1.0f - static_cast<float>(state.percent) * 0.01f).Eol().Line(">>");
    EndObject();
  }
}

void CPDFWriter::WriteTexturePatterns(const std::vector<PdfTextureEntry>& textures,
                                      const std::vector<PdfImageEntry>& textureImages) {
  std::uint32_t x = m_starts[kTexturePatterns];
  for (const PdfTextureEntry& texture : textures) {
    std::size_t k = 0;
    if (!FindImage(textureImages, texture.imageId, &k)) {
      // Nothing to tile: the numbers stay reserved and no page names it.
      ReserveObjects(3);
      x += 3;
      continue;
    }
    const auto w = static_cast<std::int64_t>(texture.width * 0.75f);
    const auto h = static_cast<std::int64_t>(texture.height * 0.75f);
    const std::string name = "/P" + std::to_string(texture.imageId / 1000000);
    BeginObject(x);
    m_out.Line("<<").Line("/Filter null").Line("/_Filter /FlateDecode").Line("/Type /Pattern").Line("/PatternType 1")
        .Line("/PaintType 1");
    const double c = std::cos(texture.angle), s = std::sin(texture.angle);
    m_out.Text("/Matrix [").Double(c).Text(" ").Double(s).Text(" ").Double(-s).Text(" ").Double(c).Text(" ")
        .Float(texture.offsetX).Text(" ").Float(texture.offsetY).Line("]");
    m_out.Text("/Resources ");
    Ref(x + 2);
    m_out.Eol().Line("/TilingType 3").Text("/BBox [0 0 ").Int(w).Text(" ").Int(h).Line("]");
    m_out.Text("/XStep ").Int(w).Eol().Text("/YStep ").Int(h).Eol().Text("/Length ");
    Ref(x + 1);
    m_out.Eol().Line(">>");
    const std::string body = "q \r\n" + std::to_string(w) + " 0 0 " + std::to_string(h) + " 0 0 cm \r\n" + name +
                             " Do \r\nQ\r\n";
    WriteStreamBody(x, {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()}, kPdfFilterNone);
    BeginObject(x + 2);
    m_out.Line("<<").Line("/ProcSet [/PDF /ImageB]").Text("/XObject").Line("<<").Text(name).Text(" ");
    Ref(m_starts[kTextureImages] + 4 * static_cast<std::uint32_t>(k));
    m_out.Eol().Line(">>").Line(">>");
    EndObject();
    x += 3;
  }
}

void CPDFWriter::WriteLinkAnnotations(const std::vector<PdfLinkEntry>& links) {
  const std::uint32_t p = m_starts[kPages];
  std::uint32_t number = m_starts[kLinks];
  for (const PdfLinkEntry& link : links) {
    const bool pageTarget = link.kind == kPdfLinkPage && link.targetPage >= 0 && link.targetPage < m_pageCount;
    if (link.kind != kPdfLinkLaunch && link.kind != kPdfLinkUri && !pageTarget) {
      ReserveObjects(1);
      ++number;
      continue;
    }
    BeginObject(number++);
    m_out.Line("<<").Line("/Type /Annot").Text("/Rect [").Double(link.x1).Text(" ").Double(link.y1).Text(" ")
        .Double(link.x2).Text(" ").Double(link.y2).Line("]").Line("/Border [0 0 0]").Line("/Subtype /Link");
    if (link.kind == kPdfLinkLaunch) {
      m_out.Line("/A").Line("<<").Line("/Type /Action").Line("/S /Launch").Text("/F (").WritePdfString(link.target)
          .Line(")").Line(">>");
    } else if (link.kind == kPdfLinkUri) {
      m_out.Line("/A").Line("<<").Line("/Type /Action").Line("/S /URI").Text("/URI (").WritePdfString(link.target)
          .Line(")").Line(">>");
    } else {
      m_out.Text("/Dest [").UInt(p + 1 + static_cast<std::uint32_t>(link.targetPage)).Text(" 0 R /XYZ ")
          .Double(link.targetX).Text(" ").Double(link.targetY).Line(" null]");
    }
    m_out.Line(">>");
    EndObject();
  }
}

void CPDFWriter::WriteXref() {
  m_xrefPosition = m_out.FilePosition();
  m_out.Line("xref");
  m_out.Text("0 ").UInt(m_starts[kSize]).Eol();
  m_out.XrefLine(0, 65535, false);
  for (const XrefEntry& entry : m_xref) m_out.XrefLine(entry.offset, entry.generation, entry.inUse);
}

void CPDFWriter::WriteTrailer() {
  m_out.Line("trailer").Line("<<").Text("/Size ").UInt(m_starts[kSize]).Eol().Text("/Root ");
  Ref(m_starts[kCatalog]);
  m_out.Eol().Text("/Info ");
  Ref(m_starts[kInfo]);
  m_out.Eol().Line(">>").Line("startxref").UInt(static_cast<std::uint64_t>(m_xrefPosition)).Eol().Line("%%EOF");
  // Only a table that covers every reserved number makes a readable file.
  m_target.SetComplete(m_xref.size() + 1 == m_starts[kSize] && m_out.IsOpen());
}
