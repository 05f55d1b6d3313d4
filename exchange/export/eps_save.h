// CEPSFSave: one page of a document as an Encapsulated PostScript file. Of
// the resources only gradients, raster images and fonts are registered: the
// EPS writer has no transparency, textures or links and builds its hatch
// patterns on the spot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/export/system_fonts.h"
#include "exchange/export/uni_save.h"

class CEPSFSave : public CUniSave {
 public:
  CEPSFSave() = default;
  ~CEPSFSave() override = default;

  // Writes `page` (the page the user is looking at; null: the first page).
  // True when the whole file was written; the target is replaced only then.
  [[nodiscard]] bool SaveEps(CMVDocument* document, const std::string& path, CMVPage* page = nullptr);
  // Where the Type 3 fonts get their outlines; the installed fonts unless set.
  void SetFontSource(mv::FontSource source) { m_fontSource = std::move(source); }

  void RegisterGradient(CMVDrawPaint& object, int pass) override;
  void RegisterHatch(std::int32_t) override {}
  void RegisterOpacity(int, int) override {}
  void RegisterPicture(CMVRasterPicture& picture) override;
  void RegisterTextureImage(const PdfImageEntry&) override {}
  void RegisterTexture(const PdfTextureEntry&) override {}
  void RegisterImage(const PdfImageEntry&) override {}
  void RegisterTextFonts(CMVText& text) override;
  void RegisterVectorPicture(CMVVFPicture& picture) override;
  void RegisterLink(double, double, double, double, std::int32_t) override {}
  void RegisterObjectLink(CMVPaint&) override {}

  const std::vector<CEpsFontDesc>& Fonts() const { return m_fonts; }

 private:
  double m_pageWidth = 0, m_pageHeight = 0;  // points
  std::vector<CEpsFontDesc> m_fonts;
  mv::FontSource m_fontSource;
};
