// The fonts of the PDF writer: each document font becomes a Type 0 font over
// a CID font with an embedded TrueType subset; character codes are UTF-16
// units and a CID-to-glyph map translates them to the subset's glyphs.
#include <algorithm>

#include "exchange/export/pdf_writer.h"
#include "exchange/export/truetype_subsetter.h"

namespace {

// A PDF name from 8-bit font text: a space as #20 and every byte a name
// cannot hold as it stands escaped the same way, then the style suffix.
std::string PdfFontName(const std::string& fontName, std::uint8_t style) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (const char ch : fontName) {
    const auto b = static_cast<unsigned char>(ch);
    const bool delimiter = std::string_view("()<>[]{}/%#").find(ch) != std::string_view::npos;
    if (b <= 0x20 || b >= 0x7F || delimiter) {
      name += '#';
      name += kHex[b >> 4];
      name += kHex[b & 15];
    } else {
      name += ch;
    }
  }
  switch (style & (kFontStyleBold | kFontStyleItalic)) {
    case kFontStyleBold: return name + ",Bold";
    case kFontStyleItalic: return name + ",Italic";
    case kFontStyleBold | kFontStyleItalic: return name + ",BoldItalic";
    default: return name;
  }
}

void Rename(CPDFFontDesc& font, const char* face) {
  font.fontName = face;
  font.faceName.assign(face, face + std::char_traits<char>::length(face));
}

}  // namespace

void CPDFWriter::SetFontSource(mv::FontSource source) { m_fontSource = std::move(source); }

void CPDFWriter::WriteFonts(std::vector<CPDFFontDesc>& fonts) {
  m_embedding = true;
  m_filter = kPdfFilterFlate;
  for (std::size_t k = 0; k < fonts.size(); ++k) {
    if (fonts[k].usedChars.empty()) {
      ReserveObjects(8);
      continue;
    }
    WriteFont(fonts[k], k);
  }
}

void CPDFWriter::WriteFont(CPDFFontDesc& font, std::size_t index) {
  const mv::FontSource& source = m_fontSource ? m_fontSource : mv::FontSource(mv::LoadSystemFont);
  std::vector<std::uint16_t> cidToGid(mv::kCidToGidEntries);
  for (std::size_t c = 0; c < cidToGid.size(); ++c) cidToGid[c] = static_cast<std::uint16_t>(c);

  // The installed face first; then faces with wide coverage; "Arial" last,
  // whatever it gives.
  bool embedded = false;
  try {
    embedded = SubsetFont(cidToGid, font, source);
    for (const char* fallback : {"Arial Unicode MS", "MS Mincho"}) {
      if (embedded) break;
      Rename(font, fallback);
      embedded = SubsetFont(cidToGid, font, source);
    }
  } catch (const mv::FontDataError&) {
    embedded = false;
  }
  if (!embedded) {
    Rename(font, "Arial");
    try {
      embedded = SubsetFont(cidToGid, font, source);
    } catch (const mv::FontDataError&) {
      embedded = false;
    }
  }
  if (!embedded) font.subsetData.clear();
  const std::string name = PdfFontName(font.fontName, font.style);

  CFontDesc& entry = FindFontEntry(font.fontNumber);
  entry = static_cast<const CFontDesc&>(font);

  const std::uint32_t f = m_starts[kFonts] + 8 * static_cast<std::uint32_t>(index);
  BeginObject(f);
  m_out.Line("<<").Line("/Type /Font").Line("/Subtype /Type0").Text("/BaseFont /").Line(name)
      .Text("/DescendantFonts [");
  Ref(f + 1);
  m_out.Line("]").Line("/Encoding /Identity-H").Line(">>");
  EndObject();

  BeginObject(f + 1);
  m_out.Line("<<").Line("/Type /Font").Line("/Subtype /CIDFontType2").Text("/BaseFont /").Line(name)
      .Text("/CIDToGIDMap ");
  Ref(f + 3);
  m_out.Eol().Line("/CIDSystemInfo").Line("<<").Line("/Registry (Adobe)").Line("/Ordering (Identity)")
      .Line("/Supplement 0").Line(">>").Text("/FontDescriptor ");
  Ref(f + 2);
  m_out.Eol().Line("/DW 1000").Line("/W [");
  for (std::size_t i = 0; i < font.usedChars.size(); ++i) {
    const std::int32_t width = i < font.widths.size() ? std::max(font.widths[i], 0) : 1000;
    m_out.Int(font.usedChars[i]).Text(" [").UInt(static_cast<std::uint32_t>(width)).Line("]");
  }
  m_out.Line("]").Line(">>");
  EndObject();

  BeginObject(f + 2);
  m_out.Line("<<").Line("/Type /FontDescriptor").Line("/Ascent 720").Line("/CapHeight 660").Line("/Descent -270")
      .Line("/Flags 48").Line("/FontBBox [-177 -269 1123 866]").Text("/FontName /").Line(name)
      .Line("/ItalicAngle 0").Line("/StemV 105");
  if (embedded) {
    m_out.Text("/FontFile2 ");
    Ref(f + 5);
    m_out.Eol();
  }
  m_out.Line(">>");
  EndObject();

  BeginObject(f + 3);
  m_out.Line("<<").Text("/Length ");
  Ref(f + 4);
  m_out.Eol().Text("/Filter ").Line(PdfFilterName(kPdfFilterFlate)).Line(">>");
  std::vector<std::uint8_t> map(2 * cidToGid.size());
  for (std::size_t c = 0; c < cidToGid.size(); ++c) {
    map[2 * c] = static_cast<std::uint8_t>(cidToGid[c] >> 8);
    map[2 * c + 1] = static_cast<std::uint8_t>(cidToGid[c]);
  }
  WriteStreamBody(f + 3, map, kPdfFilterFlate);

  if (embedded) {
    BeginObject(f + 5);
    m_out.Line("<<").Text("/Length  ");
    Ref(f + 6);
    m_out.Eol().Text("/Length1 ").UInt(font.subsetData.size()).Eol().Text("/Filter ")
        .Line(PdfFilterName(kPdfFilterFlate)).Line(">>");
    WriteStreamBody(f + 5, font.subsetData, kPdfFilterFlate);
  } else {
    // Not even "Arial" could be read: the text falls back to the viewer's font.
    ReserveObjects(2);
  }
  ReserveObjects(1);
  font.subsetData.clear();
  font.subsetData.shrink_to_fit();
}
