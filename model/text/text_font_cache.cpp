// Drawing fonts of runs and the process-wide font metrics cache.
#include "model/text/text_font_cache.h"

#include "core/dc/index_decoder.h"
#include "core/dc/meta_dc.h"
#include "core/dc/pens.h"
#include "model/text/char_format_set.h"
#include "platform/gdi/gdi.h"

void SetupFontFromCharFormat(CMVFont& font, const CharFormatSet& run, const CIndexDecoder* decoder) {
  // Faces are resolved here rather than by the context, so that the one
  // measuring context serves the texts of every document.
  font.m_fontIndex = -2;
  font.SetFaceName(decoder != nullptr ? decoder->GetUsableFontEntry(run.GetFont()).FaceName()
                                      : CIndexDecoder::DefaultFaceName());
  if (font.m_faceName.empty()) font.SetFaceName(CIndexDecoder::DefaultFaceName());
  font.m_style = run.GetStyle() & ~(CharFormatSet::kUnderline | CharFormatSet::kStrikeOut);
  font.m_charSet = run.GetLanguage();
  font.m_position = run.GetPos();
  font.m_size = run.GetSize();
  font.m_textColor = run.GetColor().GetRGB(decoder != nullptr ? decoder->GetPalette() : nullptr);
  font.m_transparency = run.GetAlpha();
}

CMVTextFontCache& CMVTextFontCache::Instance() {
  static CMVTextFontCache cache;
  return cache;
}

const CMVTextFontMetrics* CMVTextFontCache::Lookup(const CharFormatSet& run, CMVMetaDC* dc,
                                                   const CIndexDecoder* decoder) {
  const std::int32_t size = run.GetSize();
  const std::int32_t fontNumber = run.GetFont();
  const std::int32_t style = run.GetStyle();
  std::size_t insertAt = m_records.size();
  if (m_records.empty() || m_records.back()->size >= size) {
    for (std::size_t i = 0; i < m_records.size(); ++i) {
      const CMVTextFontMetrics& r = *m_records[i];
      if (r.size > size) {
        insertAt = i;
        break;
      }
      if (r.size == size && r.font == fontNumber && r.style == style) return &r;
    }
  }
  if (dc == nullptr) return nullptr;

  const int dpi = dc->GetDpiY() > 0 ? dc->GetDpiY() : 96;
  auto record = std::make_unique<CMVTextFontMetrics>();
  record->size = size;
  record->pixelHeight = MulDiv(size, dpi, 72);
  record->font = fontNumber;
  record->style = style;

  CMVFont font;
  SetupFontFromCharFormat(font, run, decoder);
  font.m_size = record->pixelHeight;
  font.m_angle = 0;
  CMVFont* previous = dc->SelectFont(&font);
  MVFontMetrics m;
  const bool measured = dc->GetFontMetrics(m);
  dc->SelectFont(previous);
  if (!measured) {
    // No metrics from the device: a box of the pixel height.
    m.ascent = static_cast<std::int16_t>(record->pixelHeight);
    m.descent = m.externalLeading = 0;
  }
  if (m.underlineThickness <= 0) {
    // Fonts without outline metrics.
    m.underlineOffset = m.ascent;
    m.underlineThickness = 1;
    m.strikeoutOffset = static_cast<std::int16_t>(m.ascent - 1);
    m.strikeoutThickness = 1;
  }
  const double f = 254.0 / dpi;
  record->lineHeight = static_cast<float>(f * (m.ascent + m.descent + m.externalLeading));
  record->ascent = static_cast<float>(f * m.ascent);
  record->externalLeading = static_cast<float>(f * m.externalLeading);
  record->underlineOffset = static_cast<float>(f * m.underlineOffset);
  record->underlineThickness = static_cast<float>(f * m.underlineThickness);
  record->strikeOffset = static_cast<float>(f * m.strikeoutOffset);
  record->strikeThickness = static_cast<float>(f * m.strikeoutThickness);
  const CMVTextFontMetrics* answer = record.get();
  m_records.insert(m_records.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(record));
  return answer;
}
