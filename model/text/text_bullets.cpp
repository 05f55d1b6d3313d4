// Paragraph bullets: the glyph a bullet draws with (the paragraph's first
// character restyled by the bullet cells), where it stands on the first
// line, how far it pushes that line's text, and its painting.
#include <algorithm>
#include <optional>

#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/pens.h"
#include "core/dc/port_dc.h"
#include "core/dc/render_dc.h"
#include "model/text/text_font_cache.h"
#include "model/text/text_object.h"
#include "model/text/text_run_cursor.h"

namespace {

constexpr int kBulletReferenceHeight = 2048;  // pixels, as the text's own advances
// Text that would touch the bullet keeps this share of the bullet's advance
// away from it.
constexpr double kBulletGap = 0.5;

}  // namespace

bool CMVText::LayoutBullet(std::int32_t start, const CMVParaProps& para, const CIndexDecoder* decoder,
                           CMVTextBullet& out) {
  if (!para.HasBullet() || !HasFormats()) return false;
  const std::u16string& text = GetString();
  const auto length = static_cast<std::int32_t>(text.size());
  // An empty paragraph shows no bullet: there is nothing to mark.
  if (start < 0 || start >= length || text[static_cast<std::size_t>(start)] == u'\n') return false;
  if (decoder == nullptr) decoder = GetDocumentDecoder();

  mv::TextRunCursor cursor(*this, length);
  (void)cursor.MoveTo(start);
  out.format.CopyFrom(cursor.Run());
  out.format.SetStyle(out.format.GetStyle() & ~(CharFormatSet::kUnderline | CharFormatSet::kStrikeOut));
  out.format.SetPos(0);
  out.format.SetSpacing(0);
  if (para.bulletFont.GetInt() != CMVParaProps::kTextFont) out.format.SetFont(para.bulletFont.GetInt());
  const int percent = para.bulletSize.GetShort() > 0 ? para.bulletSize.GetShort() : 100;
  out.format.SetSize(static_cast<std::int16_t>(std::clamp(out.format.GetSize() * percent / 100, 1, 0x7FFF)));
  if (!para.bulletColor.GetColor().IsNone()) out.format.SetColor(para.bulletColor.GetColor());
  out.glyph = static_cast<char16_t>(para.bulletChar.GetInt());

  const double f = GetMeasureScale();
  out.x = (TextBlock().leftMargin.GetDouble() + para.leftIndent.GetDouble() + para.firstIndent.GetDouble()) * f;

  CMVRenderDC& dc = CMVRenderDC::Shared();
  const int dpiX = dc.GetDpiX() > 0 ? dc.GetDpiX() : 96;
  const int dpiY = dc.GetDpiY() > 0 ? dc.GetDpiY() : 96;
  CMVFont font;
  SetupFontFromCharFormat(font, out.format, decoder);
  font.m_size = kBulletReferenceHeight;
  CMVFont* previous = dc.SelectFont(&font);
  dc.SetTextRun(&out.glyph, 1);
  const double perReference = out.format.GetSize() * static_cast<double>(dpiY) / 72.0 / kBulletReferenceHeight;
  out.advance = dc.GetTextCharWidth(0) * perReference * f * 254.0 / dpiX;
  dc.SetTextRun(nullptr, 0);
  dc.SelectFont(previous);
  return true;
}

double CMVText::FirstLineIndent(std::int32_t start, const CMVParaProps& para, const CIndexDecoder* decoder) {
  const double f = GetMeasureScale();
  const double plain = (para.leftIndent.GetDouble() + para.firstIndent.GetDouble()) * f;
  if (!para.HasBullet()) return plain;  // as LayoutBullet answers, without making a bullet's format
  CMVTextBullet bullet;
  if (!LayoutBullet(start, para, decoder, bullet)) return plain;
  // A hanging first line keeps its text at the left indent while the bullet
  // fits in front of it.
  const double left = para.leftIndent.GetDouble() * f;
  const double bulletEnd = plain + bullet.advance;
  return bulletEnd <= left ? left : bulletEnd + bullet.advance * kBulletGap;
}

std::vector<CMVTextBullet> CMVText::PlaceBullets(const CIndexDecoder* decoder, const MVDRect* clip) {
  std::vector<CMVTextBullet> placed;
  if (decoder == nullptr) decoder = GetDocumentDecoder();
  // Made at the first paragraph with a bullet: nearly every text painted
  // has none, and a bullet's format costs more than looking at the lines.
  std::optional<CMVTextBullet> bullet;
  for (std::int32_t li = 0; li < Lines().GetCount(); ++li) {
    const CMVTextLine& line = Lines().At(li);
    if ((line.flags & CMVTextLine::kFirstOfParagraph) == 0 || line.metrics == nullptr) continue;
    if (clip != nullptr && (line.y > clip->bottom || line.y + line.height < clip->top)) continue;
    const std::int32_t start = Lines().GetLineStart(li);
    const CMVParaProps* para = ReadParagraph(GetParagraphIndex(start));
    if (para == nullptr || !para->HasBullet()) continue;
    if (!bullet) bullet.emplace();
    if (!LayoutBullet(start, *para, decoder, *bullet)) continue;
    // On the line's baseline, as the text's own glyphs.
    const double f = GetMeasureScale();
    const CMVTextFontMetrics& lm = *line.metrics;
    bullet->baseline = (line.flags & CMVTextLine::kPlainSpacing) != 0 && lm.lineHeight > 0
                           ? line.y + lm.ascent / lm.lineHeight * line.height
                           : line.y + lm.ascent * f;
    bullet->line = li;
    bullet->ascent = CMVTextFontCache::Instance().Lookup(bullet->format, &CMVRenderDC::Shared(), decoder)->ascent * f;
    placed.push_back(*bullet);
  }
  return placed;
}

void CMVText::DrawBullets(CMVTool& tool, const MV_COLOR* overrideColor, const MVDRect* clip) {
  CMVPortDC* dc = tool.GetDC();
  if (dc == nullptr) return;
  const CIndexDecoder* tables = dc->GetTables();
  const std::vector<CMVTextBullet> placed = PlaceBullets(tables, clip);
  if (placed.empty()) return;  // nearly every text: its angle is not worked out
  const double pixelsPerPoint = 254.0 / 72.0 * tool.m_lineFactor.y;
  const double angle = GetWorldAngle(tool);
  for (const CMVTextBullet& bullet : placed) {
    const MV_COLOR color = overrideColor != nullptr ? *overrideColor : bullet.format.GetColor();
    if (color.IsNone()) continue;
    MVDPoint p = LocalToWorld({bullet.x, bullet.baseline - bullet.ascent}, &tool);
    tool.DocToDevicePrecise(p, true);

    CMVFont font;
    SetupFontFromCharFormat(font, bullet.format, tables);
    font.m_textColor = color.GetRGB(dc->Palette());
    font.m_angle = angle;
    font.m_size = mv::RoundDevice(bullet.format.GetSize() * pixelsPerPoint);
    CMVFont* previous = dc->SelectFont(&font);
    dc->SetTextRun(&bullet.glyph, 1);
    dc->DrawTextChar(mv::RoundDevice(p.x), mv::RoundDevice(p.y), 0);
    dc->SetTextRun(nullptr, 0);
    dc->SelectFont(previous);
  }
}
