// Layout of a text: advances measured once per string at a 2048-pixel
// reference height on the one measuring context, lines broken at spaces,
// hyphens and tabs, placed by indents, alignment and tab stops, stacked
// with their spacing and shifted for the vertical alignment.
#include "model/text/text_object.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/dc/index_decoder.h"
#include "core/dc/pens.h"
#include "core/dc/render_dc.h"
#include "model/shapes/paint.h"
#include "model/text/text_document.h"
#include "model/text/text_font_cache.h"
#include "model/text/text_run_cursor.h"

namespace {

constexpr int kReferenceHeight = 2048;  // pixels: advances keep their fraction at any size

// A pending tab gives up advance to the characters after it: centre stops
// half of each, right, decimal and comma stops all of it. Answers what the
// character counts towards the line; `pending` is cleared once the tab is
// used up.
double ShrinkPendingTab(double& tabAdvance, double u, std::uint8_t alignment, bool& pending) {
  double counted = u;
  switch (alignment) {
    case 0: return u;
    case 2:
      tabAdvance -= u / 2;
      counted = u / 2;
      break;
    default:
      tabAdvance -= u;
      counted = 0;
      break;
  }
  if (tabAdvance <= 0) {
    counted += -tabAdvance;
    tabAdvance = 0;
    pending = false;
  }
  return counted;
}

// The shared measuring context gives a character the same advance in the
// same font every time: its mapping never changes and a face, once matched,
// stays. The advances of the first 128 characters are kept per thread for
// the few fonts measured last, so that the texts of one font select it and
// ask the device only for characters it has not measured yet.
class KeptAdvances {
 public:
  static constexpr char16_t kKeptChars = 128;
  static constexpr int kUnknown = std::numeric_limits<int>::min();

  // The advances of `font` kept so far (kUnknown where not measured).
  std::array<int, kKeptChars>& For(const CMVFont& font) {
    for (Font& kept : m_fonts)
      if (kept.used && Same(kept, font)) return kept.advances;
    Font& made = m_fonts[m_next];
    m_next = (m_next + 1) % m_fonts.size();
    made.used = true;
    made.face = font.m_faceName;
    made.size = font.m_size;
    made.angle = font.m_angle;
    made.style = font.m_style;
    made.charSet = font.m_charSet;
    made.position = font.m_position;
    made.nonAntialiased = font.m_nonAntialiased;
    made.advances.fill(kUnknown);
    return made.advances;
  }

 private:
  // What the context's device font is made from (colour and transparency
  // change nothing measured).
  struct Font {
    bool used = false;
    std::u16string face;
    std::int32_t size = 0;
    double angle = 0;
    std::uint8_t style = 0, charSet = 0, position = 0, nonAntialiased = 0;
    std::array<int, kKeptChars> advances{};
  };

  static bool Same(const Font& kept, const CMVFont& font) {
    return kept.size == font.m_size && kept.angle == font.m_angle && kept.style == font.m_style &&
           kept.charSet == font.m_charSet && kept.position == font.m_position &&
           kept.nonAntialiased == font.m_nonAntialiased && kept.face == font.m_faceName;
  }

  std::array<Font, 8> m_fonts;
  std::size_t m_next = 0;
};

KeptAdvances& ThreadKeptAdvances() {
  thread_local KeptAdvances kept;
  return kept;
}

}  // namespace

const CIndexDecoder* CMVText::GetDocumentDecoder() {
  const mv::ITextDocument* doc = GetTextDocument();
  return doc ? doc->GetTextIndexDecoder() : nullptr;
}

double CMVText::GetMeasureScale() {
  CMVPaint* paint = GetOwningPaint();
  const double scale = paint ? paint->GetDocumentScale() : 1.0;
  return scale > 0 ? scale : 1.0;
}

bool CMVText::HasFormats() const { return GetCharacterCount() > 0 && GetParagraphCount() > 0; }

void CMVText::UpdateLayout(const CIndexDecoder* decoder) {
  if (!HasFormats()) return;  // not initialised yet: nothing to lay out
  const std::u16string& text = GetString();
  CMVTextLayout& layout = EditLayout();
  if (!layout.widthsValid || !layout.widths.IsValid() || !layout.widths.IsFor(this, text)) {
    MeasureCharWidths(text, layout.widths, nullptr, 0, -1, decoder);
    LayoutLines(layout.lines, layout.widths, text, GetWidth());
    return;
  }
  if (layout.linesValid && layout.lines.GetWrapWidth() == GetWidth()) return;
  LayoutLines(layout.lines, layout.widths, text, GetWidth());
}

void CMVText::MeasureCharWidths(std::u16string_view text, CMVTextWidthCache& cache, CMVMetaDC* dc,
                                std::int32_t first, std::int32_t end, const CIndexDecoder* decoder) {
  const auto length = static_cast<std::int32_t>(text.size());
  if (end < 0 || end > length) end = length;
  first = std::clamp(first, 0, end);
  if (decoder == nullptr) decoder = GetDocumentDecoder();
  // Only the shared context's advances are kept: another may change its mapping.
  const bool shared = dc == nullptr || dc == &CMVRenderDC::Shared();
  if (dc == nullptr) dc = &CMVRenderDC::Shared();
  cache.EnsureSize(end);
  const int deviceDpiX = dc->GetDpiX(), deviceDpiY = dc->GetDpiY();
  const int dpiX = deviceDpiX > 0 ? deviceDpiX : 96;
  const int dpiY = deviceDpiY > 0 ? deviceDpiY : 96;
  const double k = GetMeasureScale() * 254.0 / dpiX;

  CMVFont font;
  CMVFont* previous = nullptr;
  bool selected = false;
  mv::TextRunCursor cursor(*this, length);
  std::int32_t i = first;
  while (i < end) {
    cursor.MoveTo(i);
    const CharFormatSet* run = &cursor.Run();
    const std::int32_t runStart = cursor.Start();
    const std::int32_t runEnd = std::clamp(cursor.End(), i + 1, end);

    SetupFontFromCharFormat(font, *run, decoder);
    font.m_size = kReferenceHeight;
    std::array<int, KeptAdvances::kKeptChars>* kept = shared ? &ThreadKeptAdvances().For(font) : nullptr;
    // The run's font is selected on its first character not kept.
    bool runSelected = false;
    const auto deviceWidth = [&](std::int32_t at) {
      if (!runSelected) {
        CMVFont* replaced = dc->SelectFont(&font);
        if (!selected) previous = replaced;
        selected = runSelected = true;
        dc->SetTextRun(text.data() + runStart, length - runStart);
      }
      return dc->GetTextCharWidth(at - runStart);
    };
    const double perReference = run->GetSize() * static_cast<double>(dpiY) / 72.0 / kReferenceHeight;
    const double spacing = run->GetSpacing();
    for (; i < runEnd; ++i) {
      const char16_t c = text[static_cast<std::size_t>(i)];
      if (c == u'\n') {
        cache.At(i) = 0;  // a paragraph end has no advance of its own
        continue;
      }
      int width = 0;
      if (kept != nullptr && c < KeptAdvances::kKeptChars) {
        int& known = (*kept)[c];
        if (known == KeptAdvances::kUnknown) known = deviceWidth(i);
        width = known;
      } else {
        width = deviceWidth(i);
      }
      const double a = width * perReference;
      cache.At(i) = a * k + (spacing != 0 ? spacing * k : 0.0);
    }
  }
  if (selected) dc->SelectFont(previous);
  dc->SetTextRun(nullptr, 0);
  cache.SetMeasured(this, text);
  if (m_layout && &cache == &m_layout->widths) m_layout->widthsValid = true;
}

double CMVText::NextTabStop(double x, std::uint8_t* alignment) {
  const double f = GetMeasureScale();
  for (std::int32_t i = 0; i < TextBlock().GetTabStopCount(); ++i) {
    const CMVTabStop& stop = TextBlock().GetTabStop(i);
    const double position = stop.position.GetDouble() * f;
    if (position > x) {
      if (alignment) *alignment = stop.alignment.GetByte();
      return position;
    }
  }
  if (alignment) *alignment = 0;
  const double d = TextBlock().defaultTabStop.GetDouble() * f;
  // Without a usable default stop a tab has no advance.
  if (!(d > 0)) return x;
  return d * (std::trunc(x / d) + 1);
}

void CMVText::LayoutLines(CMVTextLineList& lines, CMVTextWidthCache& cache, std::u16string_view text,
                          double wrapWidth) {
  const double f = GetMeasureScale();
  lines.SetCount(0);
  WrapLines(lines, cache, text, wrapWidth, TextBlock().topMargin.GetDouble() * f, 0,
            static_cast<std::int32_t>(text.size()));
  const CMVTextLine& last = lines.At(lines.GetCount() - 1);
  const double bottom = last.y + last.height;
  const double room = GetHeight() - TextBlock().bottomMargin.GetDouble() * f - bottom;
  switch (TextBlock().verticalAlign.GetByte()) {
    case 1: lines.ShiftY(0, lines.GetCount() - 1, room / 2); break;
    case 2: lines.ShiftY(0, lines.GetCount() - 1, room); break;
    default: break;
  }
  lines.SetWrapWidth(wrapWidth);
  if (m_layout && &lines == &m_layout->lines) {
    m_layout->linesValid = true;
    m_layout->bounds = lines.GetExtents();
  }
}

std::int32_t CMVText::WrapLines(CMVTextLineList& lines, CMVTextWidthCache& cache, std::u16string_view text,
                                double wrapWidth, double startY, std::int32_t first, std::int32_t stop) {
  const double f = GetMeasureScale();
  const auto length = static_cast<std::int32_t>(text.size());
  cache.EnsureSize(length);
  const double leftMargin = TextBlock().leftMargin.GetDouble() * f;
  const double avail = std::max(0.0, wrapWidth - (leftMargin + TextBlock().rightMargin.GetDouble() * f));
  const double tolerance = 0.001 * avail;
  const CIndexDecoder* decoder = GetDocumentDecoder();
  CMVRenderDC& dc = CMVRenderDC::Shared();

  std::int32_t index = lines.GetCount();
  bool firstLine = index == 0 || (lines.At(index - 1).flags & CMVTextLine::kEndsParagraph) != 0;
  double y = startY;
  std::int32_t pos = std::clamp(first, 0, length);
  bool firstParagraph = true;

  for (;;) {
    const CMVParaProps* para = ReadParagraph(GetParagraphIndex(pos));
    const double lineSpacing = para->lineSpacing.GetDouble();
    if (!firstParagraph) y += para->spaceBefore.GetDouble() * f;
    firstParagraph = false;
    const double rightInd = para->rightIndent.GetDouble() * f;
    double ind = firstLine ? FirstLineIndent(pos, *para, decoder) : para->leftIndent.GetDouble() * f;
    double room = std::max(0.0, avail - ind - rightInd);
    std::int32_t flags = (firstLine ? CMVTextLine::kFirstOfParagraph : 0) |
                         (lineSpacing >= 0 ? CMVTextLine::kPlainSpacing : 0);

    auto storeLine = [&](std::int32_t lineStart, std::int32_t lineEnd, double width, std::int32_t lineFlags) {
      double offset = 0;
      switch (para->horizontalAlign.GetByte()) {
        case 1: offset = (room - width) / 2; break;
        case 2: offset = room - width; break;
        default: break;
      }
      offset = std::max(0.0, offset);
      const double x = std::min(leftMargin + offset + ind, wrapWidth);
      const CharFormatSet* tallest = GetLargestRun(lineStart, std::max(lineEnd, lineStart + 1));
      const CMVTextFontMetrics* metrics = CMVTextFontCache::Instance().Lookup(*tallest, &dc, decoder);
      const double natural = metrics->lineHeight * f;
      const double height = lineSpacing == 0 ? natural : lineSpacing > 0 ? lineSpacing * f : natural * -lineSpacing / 100;
      lines.SetLine(index++, lineEnd, x, width, y, height, metrics, lineFlags);
      y += height;
    };

    double w = 0;
    std::int32_t breakAfter = -1;  // last character after which the line may break
    std::int32_t pendingTab = -1;
    std::uint8_t tabAlignment = 0;
    std::int32_t lineStart = pos;
    bool endsWithFeed = false;
    bool brokeInParagraph = false;
    std::int32_t i = pos;
    while (i < length) {
      const char16_t c = text[static_cast<std::size_t>(i)];
      if (c == u'\n') {
        endsWithFeed = true;
        ++i;
        break;
      }
      double u = 0;
      if (c == u'\t') {
        u = NextTabStop(w + ind, &tabAlignment) - (w + ind);
        cache.At(i) = u;
      } else {
        if (pendingTab >= 0 && ((tabAlignment == 3 && c == u'.') || (tabAlignment == 4 && c == u','))) pendingTab = -1;
        u = cache.At(i);
      }
      double counted = u;
      double tabAdvance = pendingTab >= 0 ? cache.At(pendingTab) : 0;
      bool stillPending = pendingTab >= 0;
      if (c != u'\t' && pendingTab >= 0) counted = ShrinkPendingTab(tabAdvance, u, tabAlignment, stillPending);

      if (w + counted - room <= tolerance) {
        w += counted;
        if (c != u'\t' && pendingTab >= 0) {
          cache.At(pendingTab) = tabAdvance;
          if (!stillPending) pendingTab = -1;
        }
        if (c == u'\t') pendingTab = i;
        if (c == u'\t' || c == u' ' || c == u'-') breakAfter = i;
        ++i;
        continue;
      }
      // The line is full.
      std::int32_t lineEnd;
      double width;
      if (i == lineStart) {
        lineEnd = i + 1;
        width = counted;
      } else if (breakAfter < 0 || breakAfter == i - 1) {
        lineEnd = i;
        width = w;
      } else {
        lineEnd = breakAfter + 1;
        width = w - cache.SumWidths(lineEnd, i);
      }
      storeLine(lineStart, lineEnd, width, flags);
      brokeInParagraph = true;
      // The pending alignment of a tab ends with its line.
      pendingTab = -1;
      ind = para->leftIndent.GetDouble() * f;
      room = std::max(0.0, avail - ind - rightInd);
      flags &= ~(CMVTextLine::kFirstOfParagraph | CMVTextLine::kEndsParagraph);
      breakAfter = -1;
      w = 0;
      i = lineEnd;
      lineStart = i;
    }
    if (endsWithFeed) flags |= CMVTextLine::kEndsParagraph;
    // A paragraph whose last character filled a line has nothing left over.
    if (lineStart < i || endsWithFeed || !brokeInParagraph) storeLine(lineStart, i, w, flags);
    pos = i;
    firstLine = endsWithFeed;
    if (pos > stop || (pos >= length && !endsWithFeed)) break;
    y += para->spaceAfter.GetDouble() * f;
  }
  lines.SetCount(index);
  return index;
}

double CMVText::MeasureUnwrappedWidth(const CMVTextWidthCache& cache, std::u16string_view text) {
  const double f = GetMeasureScale();
  const auto length = static_cast<std::int32_t>(text.size());
  double widest = 0;
  std::int32_t pos = 0;
  do {
    const CMVParaProps* para = ReadParagraph(GetParagraphIndex(pos));
    double x = FirstLineIndent(pos, *para, nullptr);
    std::int32_t pendingTab = -1;
    double tabAdvance = 0;
    std::uint8_t alignment = 0;
    std::int32_t i = pos;
    for (; i < length && text[static_cast<std::size_t>(i)] != u'\n'; ++i) {
      const char16_t c = text[static_cast<std::size_t>(i)];
      if (c == u'\t') {
        tabAdvance = NextTabStop(x, &alignment) - x;
        x += tabAdvance;
        pendingTab = i;
        continue;
      }
      if (pendingTab >= 0 && ((alignment == 3 && c == u'.') || (alignment == 4 && c == u','))) pendingTab = -1;
      const double u = i < cache.GetSize() ? cache.At(i) : 0.0;
      if (pendingTab >= 0) {
        bool pending = true;
        x += ShrinkPendingTab(tabAdvance, u, alignment, pending);
        if (!pending) pendingTab = -1;
      } else {
        x += u;
      }
    }
    widest = std::max(widest, x + para->rightIndent.GetDouble() * f);
    pos = i + 1;
  } while (pos <= length);
  const double margins = (TextBlock().leftMargin.GetDouble() + TextBlock().rightMargin.GetDouble()) * f;
  return std::max(0.0, widest + margins);
}

CMVTextWidthCache& CMVText::MeasuredWidths(std::u16string_view text) {
  CMVTextLayout& layout = EditLayout();
  if (!layout.widthsValid || !layout.widths.IsValid() || !layout.widths.IsFor(this, text)) {
    MeasureCharWidths(text, layout.widths, nullptr, 0, -1, nullptr);
    layout.linesValid = false;
  }
  return layout.widths;
}

double CMVText::GetTextWidth(std::u16string_view text) {
  if (!HasFormats()) return 0;
  return MeasureUnwrappedWidth(MeasuredWidths(text), text);
}

double CMVText::GetTextHeight(std::u16string_view text, double width) {
  if (!HasFormats()) return 0;
  CMVTextWidthCache& widths = MeasuredWidths(text);
  CMVTextLayout& layout = *m_layout;
  if (!layout.linesValid || layout.lines.GetWrapWidth() != width) LayoutLines(layout.lines, widths, text, width);
  const double margins = (TextBlock().topMargin.GetDouble() + TextBlock().bottomMargin.GetDouble()) * GetMeasureScale();
  return std::max(0.0, layout.lines.GetTotalHeight() + margins);
}

void CMVText::GetTextSize(double& width, double& height) {
  const std::u16string text = GetString();
  width = GetTextWidth(text);
  height = GetTextHeight(text, width);
}
