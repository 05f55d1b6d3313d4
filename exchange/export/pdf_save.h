// CPDFSave: every page of a document into one PDF file. It keeps each kind
// of resource in one document-wide list and, per page, the indices of the
// resources that page uses, so each page object lists exactly its own fonts,
// images, patterns, graphics states and annotations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/export/system_fonts.h"
#include "exchange/export/uni_save.h"

class CPDFSave : public CUniSave {
 public:
  // A page wider than this (document units) may be shrunk on request.
  static constexpr double kSafeWidth = 50000;

  CPDFSave() = default;
  ~CPDFSave() override = default;

  // True when the whole file was written; the target is replaced only then.
  // With `shrink` the content is scaled to kSafeWidth when the page is wider.
  [[nodiscard]] bool SavePdf(CMVDocument* document, const std::string& path, bool shrink);
  // Why the last SavePdf failed.
  const std::string& GetSaveError() const { return m_saveError; }
  // Where the embedded fonts come from; the installed fonts unless set.
  void SetFontSource(mv::FontSource source) { m_fontSource = std::move(source); }

  void RegisterGradient(CMVDrawPaint& object, int pass) override;
  void RegisterHatch(std::int32_t pattern) override;
  void RegisterOpacity(int percent, int kind) override;
  void RegisterPicture(CMVRasterPicture& picture) override;
  void RegisterTextureImage(const PdfImageEntry& image) override;
  void RegisterTexture(const PdfTextureEntry& texture) override;
  void RegisterImage(const PdfImageEntry& image) override;
  void RegisterTextFonts(CMVText& text) override;
  void RegisterVectorPicture(CMVVFPicture& picture) override;
  void RegisterLink(double x0, double y0, double x1, double y1, std::int32_t hyperlinkId) override;

  const std::vector<PdfPageEntry>& Pages() const { return m_pages; }
  const std::vector<CPDFFontDesc>& Fonts() const { return m_fonts; }
  const std::vector<std::int32_t>& Hatches() const { return m_hatches; }
  const std::vector<PdfOpacityEntry>& Opacities() const { return m_opacities; }
  const std::vector<PdfLinkEntry>& Links() const { return m_links; }

 private:
  void RegisterPages(std::vector<CMVPage*>& pages, double pageWidth, double pageHeight);
  PdfPageEntry& CurrentPage() { return m_pages.back(); }

  std::vector<PdfPageEntry> m_pages;
  std::vector<std::int32_t> m_hatches;
  std::vector<CPDFFontDesc> m_fonts;
  std::vector<PdfLinkEntry> m_links;
  std::vector<PdfOpacityEntry> m_opacities;
  mv::FontSource m_fontSource;
  std::string m_saveError;
};
