// CPDFWriter: one PDF 1.3 file per export. The saver collects the resources,
// lets the writer number every object from the counts, then calls the Write*
// steps in the order below; objects are written in strictly increasing
// number order, so the cross-reference table is one subsection.
//
// Object-number ranges (per item): 1 info, 2 catalog, 3.. fonts (8),
// outline root + items (1 + N), page tree + pages (1 + N), contents (2 a
// page), hatches then gradients (5), images (4), opacity states (1),
// texture images (4), texture patterns (3), links (1); then the size.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "exchange/export/output_file.h"
#include "exchange/export/pdf_output.h"
#include "exchange/export/system_fonts.h"
#include "exchange/export/uni_writer.h"

class CPDFWriter : public CUniWriter {
 public:
  enum Range : int {
    kInfo, kCatalog, kFonts, kOutlines, kPages, kContents, kPatterns, kImages, kExtGStates,
    kTextureImages, kTexturePatterns, kLinks, kSize, kRangeCount
  };

  // A page side as the page box writes it: whole points, halves up. The
  // content must be flipped against this height, not the exact one, or a
  // page of fractional height has its drawing shifted against its box.
  static std::int64_t PageBoxSide(float points);

  // Opens a temporary beside `path`; IsOpen() is false when it cannot.
  explicit CPDFWriter(const std::string& path);
  // Commits the file when the trailer was written, else discards it.
  ~CPDFWriter() override;

  // Drawing (page content).
  void BeginPage(std::int32_t page) override;
  void EndPage(std::int32_t page) override;
  void MoveTo(double x, double y) override;
  void LineTo(double x, double y) override;
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override;
  void NewPath() override;
  void ClosePath() override;
  void Stroke() override;
  void FillEvenOdd() override;
  void SetLineWidth(float width) override;
  void SetDash(const std::vector<float>& lengths) override;
  void SetLineCap(std::int32_t cap) override;
  void SetLineJoin(std::int32_t join) override;
  void SetHatchPattern(float c1, float c2, float c3, float c4, std::int32_t model, std::int32_t hatch) override;
  void SetOpacity(std::uint8_t percent, bool forFill) override;
  void SetTexturePattern(std::int32_t textureId) override;
  void SetColor(float c1, float c2, float c3, float c4, std::int32_t model, bool forFill) override;
  void SetGradient(const PdfGradientEntry& gradient) override;
  bool IsOpen() const override;
  void DrawImage(const PdfImageEntry& image, float x, float y, float width, float height, float angle) override;
  void BeginText() override;
  void EndText() override;
  void SetFont(std::int32_t font, float size) override;
  void ShowChar(float x, float y, char16_t ch, float angle) override;
  void ShowText(float x, float y, const char16_t* text, float angle) override;

  // File structure, in calling order. Fewer than one page leaves the table
  // empty and AssignObjectNumbers answers false: refuse the export then.
  bool AssignObjectNumbers(std::int32_t pages, std::int32_t hatches, std::int32_t gradients, std::int32_t images,
                           std::int32_t fonts, std::int32_t opacities, std::int32_t textureImages,
                           std::int32_t textures, std::int32_t links);
  void WriteHeader();
  void WriteInfo(std::u16string_view title, std::u16string_view subject, std::u16string_view author,
                 std::u16string_view creator, std::u16string_view keywords);
  void WriteCatalog();
  // Subsets and embeds each font (pdf_fonts.cpp); the subset bytes are
  // released once written.
  void WriteFonts(std::vector<CPDFFontDesc>& fonts);
  void WriteOutlines(const std::vector<PdfPageEntry>& pages);
  void WritePages(const std::vector<PdfPageEntry>& pages, const std::vector<PdfImageEntry>& images,
                  const std::vector<std::int32_t>& hatches, const std::vector<PdfGradientEntry>& gradients,
                  const std::vector<CPDFFontDesc>& fonts, const std::vector<PdfTextureEntry>& textures,
                  const std::vector<PdfImageEntry>& textureImages, const std::vector<PdfOpacityEntry>& opacities,
                  const std::vector<PdfLinkEntry>& links);
  void WriteHatchAndGradientPatterns(const std::vector<std::int32_t>& hatches,
                                     const std::vector<PdfGradientEntry>& gradients);
  // range: kImages or kTextureImages.
  void WriteImages(const std::vector<PdfImageEntry>& images, Range range);
  void WriteExtGStates(const std::vector<PdfOpacityEntry>& opacities);
  void WriteTexturePatterns(const std::vector<PdfTextureEntry>& textures,
                            const std::vector<PdfImageEntry>& textureImages);
  void WriteLinkAnnotations(const std::vector<PdfLinkEntry>& links);
  void WriteXref();
  void WriteTrailer();
  // Commits the finished file; false when it is incomplete or a write failed.
  [[nodiscard]] bool Close();
  // Why the file could not be created or committed, with the system's reason.
  const std::string& Failure() const { return m_target.Failure(); }

  // The font map entry of a font number, inserted empty on first use.
  CFontDesc& FindFontEntry(std::int32_t font);
  // Where WriteFonts gets font files; the installed fonts unless set.
  void SetFontSource(mv::FontSource source);
  std::uint32_t RangeStart(Range range) const { return m_starts[range]; }

 private:
  void BeginObject(std::uint32_t number);
  void EndObject() { m_out.Line("endobj"); }
  void ReserveObjects(std::uint32_t count);
  void Ref(std::uint32_t number);
  PdfOutput& Op(std::string_view op) { return m_out.Text(" ").Line(op); }
  // "stream", the body, "endstream", "endobj", then the length object next.
  void WriteStreamBody(std::uint32_t number, std::span<const std::uint8_t> body, int filter);
  void WriteHexText(std::u16string_view text);
  void WriteFont(CPDFFontDesc& font, std::size_t index);
  static const PdfImageEntry* FindImage(const std::vector<PdfImageEntry>& images, std::int32_t id, std::size_t* index);

  struct XrefEntry {
    std::int64_t offset;
    std::uint16_t generation;
    bool inUse;
  };

  CommittingOutput m_target;
  PdfOutput& m_out = m_target.Out();
  std::uint16_t m_version = 0x0103;
  std::int32_t m_pageCount = 0;
  std::int64_t m_xrefPosition = 0;
  std::uint32_t m_starts[kRangeCount] = {};  // object numbers are widened past 16 bits
  std::vector<XrefEntry> m_xref;
  int m_filter = kPdfFilterNone;
  std::int32_t m_fontNumber = 0;
  bool m_embedding = false;
  float m_fontSize = 0;
  std::map<std::int32_t, CFontDesc> m_fontMap;
  RepeatedFloatsText m_colorText;     // SetColor's components
  RepeatedFloatsText m_rotationText;  // ShowChar's text matrix rotation
  mv::FontSource m_fontSource;
};
