// SVG text: a group with the text block's own transform (which undoes the
// mirroring of the object and its groups), an optional background
// rectangle, and a `text` element with one `tspan` per stretch of
// characters sharing a character run, a paragraph and a line. Each starts
// where the model's own line layout puts its first character, so the file
// shows the drawing's line breaks and alignment; the characters keep their
// spaces and the viewer spaces the glyphs. Paragraph bullets follow as
// spans of their own.
#include <algorithm>
#include <cstdio>
#include <exception>

#include "core/mv_color.h"
#include "core/text_attribute_groups.h"
#include "exchange/export/svg_serializer.h"
#include "model/connectors/connector.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "model/text/char_format_set.h"
#include "model/text/text_line_list.h"
#include "model/text/text_object.h"

namespace {

// A shape that shows nothing but its text casts its text's shadow.
bool CastsTextShadow(CMVPaint& object) {
  auto* shape = dynamic_cast<CMVShape*>(&object);
  if (shape == nullptr) return false;
  for (int i = 0; i < shape->GetSectionCount(); ++i)
    if (shape->GetSection(i)->IsVisible() && (shape->GetFillPattern() != 0 || shape->GetLinePattern() != 0))
      return false;
  return true;
}

}  // namespace

void CSvgXmlSerializer::ExportTextBlock(CMVPaint& object) {
  CMVText* text = object.GetTextBlockIfAny();
  if (text == nullptr || !text->OwnerShowsText() || text->GetString().empty()) return;
  if (m_shadowPass && !CastsTextShadow(object)) return;
  AddStartTag(m_bodyItems, "g");
  TransformAttribute(*text, m_flipX, m_flipY);
  AddCloseStartTag(m_bodyItems);
  bool textOpen = false;
  try {
    text->UpdateLayout(&m_document->GetIndexDecoder());
    const CMVTextBlockProps& block = text->TextBlock();
    const MV_COLOR background = block.background.GetColor();
    if (!background.IsNone()) {
      const CMVTextLineList& lines = text->Lines();
      std::int32_t widest = 0;
      for (std::int32_t i = 0; i < lines.GetCount(); ++i)
        widest = std::max(widest, static_cast<std::int32_t>(lines.At(i).width));
      const std::int32_t height = lines.GetCount() > 0 ? static_cast<std::int32_t>(lines.GetTotalHeight()) : 0;
      const auto centre = static_cast<std::int32_t>(text->GetPinX());
      const auto width = static_cast<std::int32_t>(text->GetWidth());
      std::int32_t y = 0;
      switch (block.verticalAlign.GetByte()) {
        case 0:
          y = static_cast<std::int32_t>(block.topMargin.GetFloat());
          break;
        case 2:
          y = static_cast<std::int32_t>(text->GetHeight() - block.bottomMargin.GetFloat() - height);
          break;
        default:
          y = static_cast<std::int32_t>(text->GetHeight() * 0.5 - height / 2);
          break;
      }
      std::int32_t left = 32767, right = -32767;
      for (std::int32_t p = 0; p < text->GetParagraphCount(); ++p) {
        std::int32_t x0 = 0, x1 = 0;
        switch (text->GetParagraph(p)->horizontalAlign.GetByte()) {
          case 0:
            x0 = static_cast<std::int32_t>(block.leftMargin.GetFloat());
            x1 = x0 + widest;
            break;
          case 1:
            x0 = centre - widest / 2;
            x1 = centre + widest / 2;
            break;
          case 2:
            x0 = width - widest;
            x1 = width;
            break;
          default:
            x0 = 0;
            x1 = width;
            break;
        }
        left = std::min(left, x0);
        right = std::max(right, x1);
      }
      std::int32_t rectWidth = right - left;
      if (dynamic_cast<CMVConnector*>(&object) != nullptr) {
        left = 0;
        rectWidth += 5;
      }
      const MV_COLOR* shadow = object.GetShadowColor();
      AddStartTag(m_bodyItems, "rect");
      AddIntAttr(m_bodyItems, "x", left);
      AddIntAttr(m_bodyItems, "y", y);
      AddIntAttr(m_bodyItems, "width", rectWidth);
      AddIntAttr(m_bodyItems, "height", height);
      AddTextAttr(m_bodyItems, "fill",
                  FormatRgb(m_shadowPass && shadow != nullptr ? Rgb(*shadow) : Rgb(background)));
      AddTextAttr(m_bodyItems, "stroke", "none");
      const int transparency = block.backgroundAlpha.GetByte() <= 100 ? block.backgroundAlpha.GetByte() : 0;
      AddDoubleAttr(m_bodyItems, "opacity", static_cast<std::uint8_t>(100 - transparency) * 0.01);
      AddCloseStartTag(m_bodyItems);
      AddEndElement(m_bodyItems);
    }
    AddStartTag(m_bodyItems, "text");
    AddIntAttr(m_bodyItems, "stroke-width", 0);
    // Spaces are the text's own: a leading one or two in a row stay.
    AddTextAttr(m_bodyItems, "xml:space", "preserve");
    AddCloseStartTag(m_bodyItems);
    textOpen = true;
    // Spans: maximal stretches of one character run and one paragraph.
    const auto length = static_cast<std::int32_t>(text->GetString().size());
    std::vector<std::int32_t> runOf(static_cast<std::size_t>(length), 0), paragraphOf(runOf.size(), 0);
    for (std::int32_t r = 0, at = 0; r < text->GetCharacterCount() && at < length; ++r) {
      const std::int32_t end = std::min(length, at + std::max(0, text->GetCharacter(r)->GetCount()));
      std::fill(runOf.begin() + at, runOf.begin() + end, r);
      at = end;
    }
    for (std::int32_t p = 0, at = 0; p < text->GetParagraphCount() && at < length; ++p) {
      const std::int32_t end = std::min(length, at + std::max(0, text->GetParagraph(p)->charCount.GetLong()));
      std::fill(paragraphOf.begin() + at, paragraphOf.begin() + end, p);
      at = end;
    }
    for (std::int32_t start = 0; start < length;) {
      std::int32_t end = start + 1;
      while (end < length && runOf[static_cast<std::size_t>(end)] == runOf[static_cast<std::size_t>(start)] &&
             paragraphOf[static_cast<std::size_t>(end)] == paragraphOf[static_cast<std::size_t>(start)])
        ++end;
      ExportTextSpan(*text, start, end - start, runOf[static_cast<std::size_t>(start)]);
      start = end;
    }
    for (const CMVTextBullet& bullet : text->PlaceBullets(&m_document->GetIndexDecoder()))
      ExportBulletSpan(*text, bullet);
  } catch (const std::exception&) {
    ReportError(u"SaveText error ");
  }
  if (textOpen) AddEndElement(m_bodyItems);
  AddEndElement(m_bodyItems);
}

void CSvgXmlSerializer::ExportTextSpan(CMVText& text, std::int32_t start, std::int32_t count, std::int32_t runIndex) {
  const std::size_t mark = m_bodyItems.size();
  try {
    const CharFormatSet* run = text.GetCharacter(runIndex);
    if (run == nullptr) throw std::out_of_range("character run");
    const double m = m_unitScale * 254 * 0.013888888888888888 * run->GetSize();
    int fontSize = static_cast<int>(m);
    int shift = 0;
    if (run->GetPos() == 1 || run->GetPos() == 2) {
      fontSize /= 2;
      shift = static_cast<int>((run->GetPos() == 1 ? -1 : 1) * fontSize * 0.8);
    }
    const std::u16string& characters = text.GetString();
    const CMVTextLineList& lines = text.Lines();
    // One tspan per line the span runs over, placed at its first
    // character's baseline: the words keep their spaces, so viewers lay
    // them out and a search of the file finds the text.
    for (std::int32_t from = start, end = start + count; from < end;) {
      const std::int32_t line = lines.GetCount() > 0 ? lines.FindLine(from, false, 0) : -1;
      std::int32_t to = from + 1;
      while (to < end && line >= 0 && lines.FindLine(to, false, 0) == line) ++to;
      std::u16string data;
      std::int32_t first = -1;
      for (std::int32_t i = from; i < to; ++i) {
        char16_t c = characters[static_cast<std::size_t>(i)];
        if (c == u'\t') c = u' ';
        if (c < u' ') continue;  // line and paragraph ends: the lines carry them
        if (first < 0) first = i;
        data += c;
      }
      if (first >= 0) {
        AddStartTag(m_bodyItems, "tspan");
        AddSpanFormat(*run, fontSize);
        if (line >= 0) {
          const MVDPoint p = lines.GetCaretPoint(first, line, text.Widths());
          const auto h = static_cast<std::int32_t>(lines.At(line).height);
          char number[48];
          std::snprintf(number, sizeof number, "%0.2f", p.x);
          AddTextAttr(m_bodyItems, "x", number);
          std::snprintf(number, sizeof number, "%0.2f", h * 0.72 + shift + p.y);
          AddTextAttr(m_bodyItems, "y", number);
        }
        AddCloseStartTag(m_bodyItems);
        AddCharacterData(m_bodyItems, data);
        AddEndElement(m_bodyItems);
      }
      from = to;
    }
  } catch (const std::exception&) {
    // A half-built span is taken out again, so no element stays open.
    m_bodyItems.resize(mark);
    ReportError(u"SaveTSpan error ");
  }
}

void CSvgXmlSerializer::AddSpanFormat(const CharFormatSet& run, int fontSize) {
  const std::u16string face = run.GetFontRef(m_document->GetIndexDecoder()).FaceName();
  const std::uint8_t style = run.GetStyle();
  char head[96];
  std::snprintf(head, sizeof head, "font-size:%d;font-family:", fontSize);
  std::u16string value;
  for (const char* c = head; *c != 0; ++c) value += static_cast<char16_t>(*c);
  value += face;
  std::snprintf(head, sizeof head, ";font-weight:%d", (style & CharFormatSet::kBold) != 0 ? 700 : 400);
  std::string tail = head;
  if ((style & CharFormatSet::kItalic) != 0) tail += ";font-style:italic";
  if ((style & CharFormatSet::kUnderline) != 0) tail += ";text-decoration:underline";
  for (char c : tail) value += static_cast<char16_t>(c);
  AddWideTextAttr(m_bodyItems, "style", value);
  const std::string colour = FormatRgb(Rgb(run.GetColor()));
  AddTextAttr(m_bodyItems, "stroke", colour);
  AddTextAttr(m_bodyItems, "fill", colour);
  const int transparency = run.GetAlpha() <= 100 ? run.GetAlpha() : 0;
  AddDoubleAttr(m_bodyItems, "opacity", static_cast<std::uint8_t>(100 - transparency) * 0.01);
}

void CSvgXmlSerializer::ExportBulletSpan(const CMVText& text, const CMVTextBullet& bullet) {
  if (bullet.format.GetColor().IsNone() || bullet.line < 0 || bullet.line >= text.Lines().GetCount()) return;
  AddStartTag(m_bodyItems, "tspan");
  AddSpanFormat(bullet.format, static_cast<int>(m_unitScale * 254 * 0.013888888888888888 * bullet.format.GetSize()));
  // The baseline the line's own characters take in this file.
  const CMVTextLine& line = text.Lines().At(bullet.line);
  char number[48];
  std::snprintf(number, sizeof number, "%0.2lf ", bullet.x);
  AddTextAttr(m_bodyItems, "x", number);
  std::snprintf(number, sizeof number, "%0.2lf ", static_cast<std::int32_t>(line.height) * 0.72 + line.y);
  AddTextAttr(m_bodyItems, "y", number);
  AddCloseStartTag(m_bodyItems);
  AddCharacterData(m_bodyItems, std::u16string(1, bullet.glyph));
  AddEndElement(m_bodyItems);
}
