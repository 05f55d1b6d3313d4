// CEpsfWriter: the vector writer as an Encapsulated PostScript file (EPSF
// 3.0, LanguageLevel 3). Paths use short procedures of the prolog, hatches
// become coloured tiling patterns, gradients shading patterns, pictures
// inline hex colorimage data, and text the Type 3 fonts defined in the file
// (one byte a character: its position in the font's used-character list).
// A show string holds bytes, so a font of more than 256 characters is
// defined as several Type 3 fonts of 256 each, F<n>, F<n>_1, F<n>_2 ...,
// and text switches between them where its characters do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/export/output_file.h"
#include "exchange/export/pdf_output.h"
#include "exchange/export/system_fonts.h"
#include "exchange/export/uni_writer.h"

class CEpsfWriter : public CUniWriter {
 public:
  // Opens a temporary beside `path`; IsOpen() is false when it cannot.
  explicit CEpsfWriter(const std::string& path);
  // Commits the file when WriteEpsEnd ran, else discards it.
  ~CEpsfWriter() override;

  void BeginPage(std::int32_t) override {}
  void EndPage(std::int32_t) override {}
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
  void SetOpacity(std::uint8_t, bool) override {}
  void SetTexturePattern(std::int32_t) override {}
  void SetColor(float c1, float c2, float c3, float c4, std::int32_t model, bool forFill) override;
  void SetGradient(const PdfGradientEntry& gradient) override;
  bool IsOpen() const override;
  void DrawImage(const PdfImageEntry& image, float x, float y, float width, float height, float angle) override;
  void BeginText() override;
  void EndText() override;
  void SetFont(std::int32_t font, float size) override;
  void ShowChar(float x, float y, char16_t ch, float angle) override;
  void ShowText(float x, float y, const char16_t* text, float angle) override;

  // The saver's font list; it must outlive the text calls.
  void SetFontList(const std::vector<CEpsFontDesc>* fonts) { m_fonts = fonts; }
  // Where the Type 3 fonts get their outlines; the installed fonts unless set.
  void SetFontSource(mv::FontSource source) { m_fontSource = std::move(source); }

  void WriteProlog(float width, float height);
  void WriteType3Fonts(const std::vector<CEpsFontDesc>& fonts);
  void WriteEpsEnd();
  // Commits the finished file; false when it is incomplete or a write failed.
  [[nodiscard]] bool Close();

  // Fills widths, outlines and font box of a font entry (glyph units);
  // leaves them empty when the face cannot be read.
  void CollectGlyphOutlines(CEpsFontDesc& font) const;
  // Which of the current font's Type 3 fonts shows `ch`, and with which byte.
  struct Glyph {
    std::size_t block = 0;  // 0 for F<n>, k for F<n>_k
    std::uint8_t code = 0;
  };
  Glyph GlyphOf(char16_t ch) const;

 private:
  void WriteType3Font(const CEpsFontDesc& font, std::size_t block);
  void WriteShow(float x, float y, std::u16string_view text, float angle);
  void SelectFont(std::size_t block);
  // "/F<n>" for the first 256 characters of font n, "/F<n>_<k>" for block k.
  static std::string FontName(std::int32_t fontNumber, std::size_t block);

  CommittingOutput m_target;
  PdfOutput& m_out = m_target.Out();
  const std::vector<CEpsFontDesc>* m_fonts = nullptr;
  std::int32_t m_fontNumber = 0;
  float m_fontSize = 0;
  std::size_t m_fontBlock = 0;  // the Type 3 font of m_fontNumber now selected
  bool m_sampledShading = true;
  mv::FontSource m_fontSource;
};
