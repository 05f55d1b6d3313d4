// Painting of a text: the background of the laid-out lines, every glyph at
// the position the layout gave it (turned with the text), the glyphs of a
// run on one line handed to the context together, then underlines and
// strike-throughs as one-pixel lines or thin filled bands.
#include "model/text/text_object.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/pens.h"
#include "core/dc/port_dc.h"
#include "core/dc/render_dc.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_owner.h"
#include "model/text/text_font_cache.h"
#include "model/text/text_run_cursor.h"

namespace {

// Text-local points to device pixels by the very steps of LocalToWorld and
// DocToDevicePrecise. The block's mirroring asks every owner for its flips,
// so it is worked out once a text instead of once a glyph.
class DeviceMapping {
 public:
  DeviceMapping(const CMVText& text, const CMVTool& tool)
      : m_text(text), m_tool(tool), m_owner(text.GetOwner()), m_width(text.GetWidth()), m_height(text.GetHeight()) {
    if (m_owner) m_owner->FlipsToWorld(m_mirrorX, m_mirrorY);
    m_mirrorX = m_mirrorX != tool.m_flipX;
    m_mirrorY = m_mirrorY != tool.m_flipY;
  }

  POINT operator()(MVDPoint p) const {
    if (m_mirrorX) p.x = m_width - p.x;
    if (m_mirrorY) p.y = m_height - p.y;
    m_text.CMVPlaceObject::LocalToParentPt(p, &m_tool);
    if (m_owner) m_owner->LocalToWorldPt(p, &m_tool);
    m_tool.DocToDevicePrecise(p, true);
    return POINT{mv::RoundDevice(p.x), mv::RoundDevice(p.y)};
  }

 private:
  const CMVText& m_text;
  const CMVTool& m_tool;
  const CMVPaintOwner* m_owner;
  double m_width, m_height;
  bool m_mirrorX = false, m_mirrorY = false;
};

}  // namespace

bool CMVText::OwnerShowsText() const {
  CMVPaint* paint = GetOwningPaint();
  return paint == nullptr || paint->Misc().showText.GetBool();
}

bool CMVText::IsVisibleIn(CMVTool* tool, std::int32_t flags) {
  if (tool == nullptr || tool->GetDC() == nullptr || !HasFormats() || GetString().empty() || IsBeingEdited() ||
      !OwnerShowsText()) {
    return false;
  }
  if ((flags & 1) != 0) return true;
  UpdateLayout(tool->GetDC()->GetTables());
  if (tool->m_shownText != this) {
    MVQuad quad = RectToWorldQuad(GetTextBounds(), tool);
    if (!tool->IsQuadVisible(quad)) return false;
  }
  return tool->ShouldPaintObject(GetOwningPaint());
}

bool CMVText::Draw(CMVTool& tool, std::int32_t flags) {
  const bool visible = IsVisibleIn(&tool, flags);
  if (visible) DrawText(tool, nullptr, nullptr);
  return visible;
}

void CMVText::DrawTextInColor(CMVTool& tool, const MV_COLOR& color) {
  if (GetString().empty() || !OwnerShowsText() || tool.GetDC() == nullptr) return;
  DrawText(tool, &color, nullptr);
}

void CMVText::DrawOutline(CMVTool& tool) {
  if (GetString().empty() || IsBeingEdited() || !OwnerShowsText() || tool.GetDC() == nullptr) return;
  DrawText(tool, nullptr, nullptr);
}

bool CMVText::DrawText(CMVTool& tool, const MV_COLOR* overrideColor, const MVDRect* clip) {
  CMVPortDC* dc = tool.GetDC();
  if (dc == nullptr || !HasFormats()) return true;
  const CIndexDecoder* tables = dc->GetTables();
  UpdateLayout(tables);
  if (!TextBlock().background.GetColor().IsNone()) FillBackground(tool, overrideColor);
  const int oldMode = dc->SetBkMode(1);
  const std::u16string& text = GetString();
  const auto length = static_cast<std::int32_t>(text.size());
  const double f = GetMeasureScale();
  const MV_COLOR_STORAGE* palette = dc->Palette();
  const double angle = GetWorldAngle(tool);
  const double pixelsPerPoint = 254.0 / 72.0 * tool.m_lineFactor.y;

  CMVFont font;
  CMVFont* previous = nullptr;
  bool selected = false;
  const CharFormatSet* run = nullptr;
  const CMVTextFontMetrics* runMetrics = nullptr;
  std::int32_t runStart = 0;
  mv::TextRunCursor cursor(*this, length);
  std::int32_t decoratedFrom = -1;  // first character of the current run drawn on this line
  CMVRenderDC& measuring = CMVRenderDC::Shared();
  const DeviceMapping toDevice(*this, tool);
  // Consecutive glyphs of the current run waiting to be drawn, from
  // `pendingFirst` (an index into the run), over line ends too: a narrow
  // block sets one character a line.
  // Kept from text to text: nothing drawn from here draws a text of its own.
  thread_local std::vector<POINT> pending;
  pending.clear();
  pending.reserve(static_cast<std::size_t>(length));
  std::int32_t pendingFirst = 0;
  auto drawPending = [&] {
    if (!pending.empty()) (void)dc->DrawTextChars(pending.data(), pendingFirst, static_cast<int>(pending.size()));
    pending.clear();
  };

  auto finishDecorations = [&](std::int32_t line, std::int32_t end) {
    if (run != nullptr && decoratedFrom >= 0 &&
        (run->GetStyle() & (CharFormatSet::kUnderline | CharFormatSet::kStrikeOut)) != 0) {
      drawPending();  // the line's glyphs lie under its decorations
      DrawDecorations(tool, line, decoratedFrom, end, font, run->GetStyle(), *runMetrics);
    }
    decoratedFrom = -1;
  };

  for (std::int32_t li = 0; li < Lines().GetCount(); ++li) {
    const CMVTextLine& line = Lines().At(li);
    if (clip != nullptr && line.y > clip->bottom) break;
    const bool skipped = clip != nullptr && (line.y + line.height < clip->top || line.x > clip->right ||
                                             line.x + line.width < clip->left);
    const CMVTextFontMetrics& lm = *line.metrics;
    const double baseline = (line.flags & CMVTextLine::kPlainSpacing) != 0 && lm.lineHeight > 0
                                ? line.y + lm.ascent / lm.lineHeight * line.height
                                : line.y + lm.ascent * f;
    double x = line.x;
    const std::int32_t start = Lines().GetLineStart(li);
    for (std::int32_t i = start; i < std::min(line.end, length); ++i) {
      if (cursor.MoveTo(i)) {
        drawPending();
        finishDecorations(li, i);
        run = &cursor.Run();
        runStart = cursor.Start();
        SetupFontFromCharFormat(font, *run, tables);
        font.m_textColor = (overrideColor != nullptr ? *overrideColor : run->GetColor()).GetRGB(palette);
        font.m_angle = angle;
        font.m_size = mv::RoundDevice(run->GetSize() * pixelsPerPoint);
        CMVFont* replaced = dc->SelectFont(&font);
        if (!selected) previous = replaced;
        selected = true;
        dc->SetTextRun(text.data() + runStart, length - runStart);
        runMetrics = CMVTextFontCache::Instance().Lookup(*run, &measuring, tables);
      }
      if (decoratedFrom < 0 && !skipped) decoratedFrom = i;
      const double top = baseline - runMetrics->ascent * f;
      const char16_t c = text[static_cast<std::size_t>(i)];
      if (!skipped && !run->GetColor().IsNone() && c != u'\t' && c != u'\n') {
        if (pending.empty()) pendingFirst = i - runStart;
        pending.push_back(toDevice({x, top}));
      } else {
        drawPending();
      }
      x += Widths().At(i);
    }
    finishDecorations(li, line.end);
  }
  drawPending();
  if (selected) dc->SelectFont(previous);
  dc->SetTextRun(nullptr, 0);
  DrawBullets(tool, overrideColor, clip);
  dc->SetBkMode(oldMode);
  return true;
}

void CMVText::FillBackground(CMVTool& tool, const MV_COLOR* overrideColor) {
  CMVPortDC* dc = tool.GetDC();
  if (dc == nullptr || Lines().GetCount() == 0) return;
  const MVDRect& b = GetTextBounds();
  const DeviceMapping toDevice(*this, tool);
  const POINT corners[4] = {toDevice({b.left, b.top}), toDevice({b.right, b.top}), toDevice({b.right, b.bottom}),
                            toDevice({b.left, b.bottom})};
  const MV_COLOR color = overrideColor ? *overrideColor : TextBlock().background.GetColor();
  const COLORREF rgb = color.GetRGB(dc->Palette());
  CMVBrush brush(1, rgb, rgb, TextBlock().backgroundAlpha.GetByte(), TextBlock().backgroundAlpha.GetByte());
  CMVBaseBrush* old = dc->SelectBrush(&brush);
  dc->FillPolygon(corners, 4);
  dc->SelectBrush(old);
}

void CMVText::DrawDecorations(CMVTool& tool, std::int32_t line, std::int32_t first, std::int32_t end,
                              const CMVFont& font, std::uint8_t style, const CMVTextFontMetrics& runMetrics) {
  const CMVTextLine& l = Lines().At(line);
  const std::int32_t lineStart = Lines().GetLineStart(line);
  const std::int32_t lastEnd = (l.flags & CMVTextLine::kEndsParagraph) != 0 ? l.end - 1 : l.end;
  end = std::min(end, lastEnd);
  if (first >= end) return;
  const double f = GetMeasureScale();
  const MVDPoint start{l.x + Widths().SumWidths(lineStart, first), l.y};
  const MVDPoint stop{l.x + Widths().SumWidths(lineStart, end), l.y};
  if ((style & CharFormatSet::kUnderline) != 0) {
    const double dy = l.metrics->underlineOffset * f;
    DrawDecorationLine(tool, {start.x, start.y + dy}, {stop.x, stop.y + dy}, l.metrics->underlineThickness * f,
                       font.m_textColor);
  }
  if ((style & CharFormatSet::kStrikeOut) != 0) {
    const double dy = (l.metrics->ascent - runMetrics.ascent + runMetrics.strikeOffset) * f;
    DrawDecorationLine(tool, {start.x, start.y + dy}, {stop.x, stop.y + dy}, runMetrics.strikeThickness * f,
                       font.m_textColor);
  }
}

void CMVText::DrawDecorationLine(CMVTool& tool, MVDPoint start, MVDPoint end, double thickness, COLORREF color) {
  CMVPortDC* dc = tool.GetDC();
  if (dc == nullptr) return;
  const DeviceMapping toDevice(*this, tool);
  if (thickness <= tool.DeviceToDocY(1.0)) {
    const POINT a = toDevice(start), b = toDevice(end);
    CMVPen pen(1, 0, color, 0);
    CMVBasePen* old = dc->SelectPen(&pen);
    dc->MoveTo(a.x, a.y);
    dc->LineTo(b.x, b.y);
    dc->SelectPen(old);
    return;
  }
  const POINT corners[4] = {toDevice(start), toDevice(end), toDevice({end.x, end.y + thickness}),
                            toDevice({start.x, start.y + thickness})};
  CMVBrush brush(1, color, color);
  CMVBaseBrush* old = dc->SelectBrush(&brush);
  dc->FillPolygon(corners, 4);
  dc->SelectBrush(old);
}

void CMVText::GetInvalidArea(CMVTool& tool, int kind, MVDRect& rect) {
  if (kind != 2 && kind != 3) return;
  const double dx = tool.DeviceToDocX(11.0) / 2, dy = tool.DeviceToDocY(11.0) / 2;
  rect.left = std::min(rect.left, -dx);
  rect.top = std::min(rect.top, -dy);
  rect.right = std::max(rect.right, GetWidth() + dx);
  rect.bottom = std::max(rect.bottom, GetHeight() + dy);
  if (kind == 3) {
    const double px = LocPinXCell().GetDouble(), py = LocPinYCell().GetDouble();
    rect.left = std::min(rect.left, px);
    rect.top = std::min(rect.top, py);
    rect.right = std::max(rect.right, px);
    rect.bottom = std::max(rect.bottom, py);
  }
}
