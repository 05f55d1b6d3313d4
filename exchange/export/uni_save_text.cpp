// Text blocks in the drawing pass: every visible character on its own, at
// the place the text engine's line layout gives it, in its run's face, size
// and colour; underlines as filled bars; paragraph bullets beside them.
#include <algorithm>
#include <cmath>

#include "core/dc/mv_tool.h"
#include "exchange/export/font_collection.h"
#include "exchange/export/uni_save.h"
#include "model/document/mv_document.h"
#include "model/text/text_font_cache.h"
#include "model/text/text_object.h"

void CUniSave::DrawTextBlock(CMVText& text) {
  const std::u16string& characters = text.GetString();
  if (characters.empty() || !text.OwnerShowsText() || text.GetCharacterCount() == 0) return;
  const CIndexDecoder* decoder = m_document != nullptr ? &m_document->GetIndexDecoder() : nullptr;
  text.UpdateLayout(decoder);
  const CMVTextLineList& lines = text.Lines();
  if (lines.GetCount() == 0) return;
  const CMVTextWidthCache& widths = text.Widths();
  const double f = text.GetMeasureScale();
  auto mapped = [&](double x, double y) { return text.LocalToWorld(MVDPoint{x, y}); };

  const MV_COLOR background = text.TextBlock().background.GetColor();
  if (!background.IsNone()) {
    const MVDRect& b = text.GetTextBounds();
    const MVDPoint corners[4] = {mapped(b.left, b.top), mapped(b.right, b.top), mapped(b.right, b.bottom),
                                 mapped(b.left, b.bottom)};
    m_writer->MoveTo(MapX(corners[0].x), MapY(corners[0].y));
    for (int i = 1; i < 4; ++i) m_writer->LineTo(MapX(corners[i].x), MapY(corners[i].y));
    m_writer->ClosePath();
    m_writer->SetOpacity(text.TextBlock().backgroundAlpha.GetByte(), true);
    SetColor(background, true);
    m_writer->FillEvenOdd();
  }
  if (const CharFormatSet* first = text.GetCharacter(0)) m_writer->SetOpacity(first->GetAlpha(), true);

  CMVTool identity(254, 254, nullptr);  // the angle only: no view rotation, no mirroring
  const double worldAngle = text.GetWorldAngle(identity);
  const double angle = std::fabs(worldAngle) <= 1e-6 ? 0.0 : WriterAngle(worldAngle);
  const auto length = static_cast<std::int32_t>(characters.size());

  std::int32_t runIndex = -1, runEnd = 0;
  const CharFormatSet* run = nullptr;
  std::u16string face;
  for (std::int32_t li = 0; li < lines.GetCount(); ++li) {
    const CMVTextLine& line = lines.At(li);
    const CMVTextFontMetrics* lm = line.metrics;
    // The layout's own baseline: plain spacing spreads the ascent over the
    // spaced line height.
    double baseline = line.y;
    if (lm != nullptr)
      baseline += (line.flags & CMVTextLine::kPlainSpacing) != 0 && lm->lineHeight > 0
                      ? lm->ascent / lm->lineHeight * line.height
                      : lm->ascent * f;
    double x = line.x;
    const std::int32_t start = lines.GetLineStart(li);
    for (std::int32_t n = start; n < std::min(line.end, length); ++n) {
      while (n >= runEnd && runIndex + 1 < text.GetCharacterCount()) {
        run = text.GetCharacter(++runIndex);
        runEnd += run->GetCount();
        face = decoder != nullptr ? run->GetInstalledFontRef(*decoder).FaceName() : std::u16string();
      }
      const double advance = n < widths.GetSize() ? widths.At(n) : 0.0;
      const char16_t c = characters[static_cast<std::size_t>(n)];
      if (run != nullptr && !run->GetColor().IsNone() && c != u'\t' && c != u'\n' && c != u' ') {
        double size = run->GetSize();
        double y = baseline;
        if (run->GetPos() == 1) {
          y -= 0.4 * line.height;
          size *= 0.6;
        } else if (run->GetPos() == 2) {
          y += 0.2 * line.height;
          size *= 0.6;
        }
        const MVDPoint p = mapped(x, y);
        m_writer->BeginText();
        m_writer->SetFont(FontKey(face, run->GetStyle()), static_cast<float>(size));
        SetColor(run->GetColor(), true);
        SetColor(run->GetColor(), false);
        m_writer->ShowChar(static_cast<float>(MapX(p.x)), static_cast<float>(MapY(p.y)), c,
                           static_cast<float>(angle));
        m_writer->EndText();
        if ((run->GetStyle() & CharFormatSet::kUnderline) != 0 && lm != nullptr) {
          const double top = line.y + lm->underlineOffset * f;
          const double bottom = top + lm->underlineThickness * f;
          const MVDPoint corners[4] = {mapped(x, top), mapped(x + advance, top), mapped(x + advance, bottom),
                                       mapped(x, bottom)};
          m_writer->MoveTo(MapX(corners[0].x), MapY(corners[0].y));
          for (int i = 1; i < 4; ++i) m_writer->LineTo(MapX(corners[i].x), MapY(corners[i].y));
          m_writer->ClosePath();
          SetColor(run->GetColor(), true);
          m_writer->FillEvenOdd();
        }
      }
      x += advance;
    }
  }
  // Bullets where the page drawing puts them: on their line's baseline at
  // the hanging indent, in the bullet's own face, size and colour.
  for (const CMVTextBullet& bullet : text.PlaceBullets(decoder)) {
    const MV_COLOR& color = bullet.format.GetColor();
    if (color.IsNone()) continue;
    const std::u16string bulletFace =
        decoder != nullptr ? bullet.format.GetInstalledFontRef(*decoder).FaceName() : std::u16string();
    const MVDPoint p = mapped(bullet.x, bullet.baseline);
    m_writer->BeginText();
    m_writer->SetFont(FontKey(bulletFace, bullet.format.GetStyle()), static_cast<float>(bullet.format.GetSize()));
    SetColor(color, true);
    SetColor(color, false);
    m_writer->ShowChar(static_cast<float>(MapX(p.x)), static_cast<float>(MapY(p.y)), bullet.glyph,
                       static_cast<float>(angle));
    m_writer->EndText();
  }
}
