// Text-block commands and whole-format application on texts.
#include "model/text/text_block_commands.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/hyperlink_book.h"
#include "core/remap_table.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_document.h"
#include "model/text/text_object.h"

namespace {

// Double-click behaviour that follows the shape's hyperlink.
constexpr std::uint8_t kDblClickGotoLink = 4;

void FollowLinkOnDoubleClick(CMVText& text, std::int32_t id, CMVUndoManager* undo) {
  if (id == 0) return;
  if (CMVPaint* paint = text.GetOwningPaint()) paint->SetDoubleClick(undo, kDblClickGotoLink);
}

void ApplyChar(CMVText& text, int type, std::int32_t value, CMVUndoManager* undo, std::int32_t first,
               std::int32_t end) {
  CMVCharCommand c;
  c.type = type;
  c.first = first;
  c.end = end;
  c.undo = undo;
  c.value = value;
  text.ApplyCharCommand(c);
}

void ApplyStyleBits(CMVText& text, std::uint8_t bit, bool on, CMVUndoManager* undo, std::int32_t first,
                    std::int32_t end) {
  ApplyChar(text, CMVCharCommand::kStyleBits, ((on ? bit : 0) << 16) | bit, undo, first, end);
}

void ApplyPara(CMVText& text, int type, std::uint8_t value, double real, CMVUndoManager* undo, std::int32_t first,
               std::int32_t end) {
  CMVParaCommand c;
  c.type = type;
  c.first = first;
  c.end = end;
  c.undo = undo;
  c.value = value;
  c.real = real;
  text.ApplyParaCommand(c);
}

void ApplyBlock(CMVText& text, int type, double real, CMVUndoManager* undo, const MV_COLOR* color = nullptr) {
  CMVTextBlockCommand c;
  c.type = type;
  c.undo = undo;
  c.real = real;
  c.color = color;
  ApplyTextBlockCommand(text, c);
}

}  // namespace

void ApplyTextBlockCommand(CMVText& text, const CMVTextBlockCommand& c) {
  CMVTextBlockProps& block = text.EditTextBlock();
  CMVProperty* margin = nullptr;
  int number = 0;
  switch (c.type) {
    case CMVTextBlockCommand::kVerticalAlign:
      (void)text.SetByte(&block.verticalAlign, 33, c.value, c.undo, c.type);
      return;
    case CMVTextBlockCommand::kBackgroundAlpha:
      (void)text.SetByte(&block.backgroundAlpha, 164, c.value, c.undo, c.type);
      return;
    case CMVTextBlockCommand::kTopMargin: margin = &block.topMargin, number = 34; break;
    case CMVTextBlockCommand::kBottomMargin: margin = &block.bottomMargin, number = 35; break;
    case CMVTextBlockCommand::kLeftMargin: margin = &block.leftMargin, number = 36; break;
    case CMVTextBlockCommand::kRightMargin: margin = &block.rightMargin, number = 37; break;
    case CMVTextBlockCommand::kBackground: {
      if (c.color == nullptr) return;
      MV_COLOR color(*c.color);
      // Switching the background off keeps its colour for switching it on.
      if (color.IsNone()) color.SetCode(block.background.GetColor().GetCode() | kColorNone);
      (void)text.SetColor(&block.background, 38, color, c.undo, c.type);
      return;
    }
    case CMVTextBlockCommand::kTextBlockProps:
      if (c.props) ApplyTextBlockProps(text, *c.props, c.undo);
      return;
    default:
      return;
  }
  (void)text.SetDouble(margin, number, c.real, c.undo, c.type);
}

void ApplyCharFormatSet(CMVText& text, std::int32_t firstRun, std::int32_t lastRun, const CharFormatSet& format,
                        CMVUndoManager* undo) {
  if (lastRun < 0 || lastRun >= text.GetCharacterCount()) lastRun = text.GetCharacterCount() - 1;
  for (std::int32_t i = std::max(firstRun, 0); i <= lastRun; ++i) {
    text.ApplyCharFormatSet(*text.GetCharacter(i), format, undo);
  }
}

void ApplyParaProps(CMVText& text, std::int32_t firstParagraph, std::int32_t lastParagraph,
                    const CMVParaProps& format, CMVUndoManager* undo) {
  if (lastParagraph < 0 || lastParagraph >= text.GetParagraphCount()) lastParagraph = text.GetParagraphCount() - 1;
  for (std::int32_t i = std::max(firstParagraph, 0); i <= lastParagraph; ++i) {
    text.ApplyParaProps(*text.GetParagraph(i), format, undo);
  }
}

void ApplyTextBlockProps(CMVText& text, const CMVTextBlockProps& p, CMVUndoManager* undo) {
  CMVTextBlockProps& block = text.EditTextBlock();
  (void)text.SetByte(&block.verticalAlign, 33, p.verticalAlign.GetByte(), undo, CMVTextBlockCommand::kVerticalAlign);
  (void)text.SetColor(&block.background, 38, p.background.GetColor(), undo, CMVTextBlockCommand::kBackground);
  (void)text.SetDouble(&block.topMargin, 34, p.topMargin.GetDouble(), undo, CMVTextBlockCommand::kTopMargin);
  (void)text.SetDouble(&block.bottomMargin, 35, p.bottomMargin.GetDouble(), undo,
                       CMVTextBlockCommand::kBottomMargin);
  (void)text.SetDouble(&block.leftMargin, 36, p.leftMargin.GetDouble(), undo, CMVTextBlockCommand::kLeftMargin);
  (void)text.SetDouble(&block.rightMargin, 37, p.rightMargin.GetDouble(), undo, CMVTextBlockCommand::kRightMargin);
}

void ApplyHyperlinkCommand(CMVText& text, const CMVCharCommand& command) {
  text.ApplyCharCommand(command);
  FollowLinkOnDoubleClick(text, command.value, command.undo);
}

bool SetCharHyperlink(CMVText& text, const CMVHyperLink& link, CMVUndoManager* undo, std::int32_t first,
                      std::int32_t end) {
  auto* doc = dynamic_cast<mv::IPaintDocument*>(text.GetDocument());
  CMVHyperlinkBook* book = doc ? doc->GetHyperlinkBook() : nullptr;
  if (book == nullptr) return false;
  const std::int32_t id = book->AddLink(link);
  // A link the book could not take is a failure, not a request to remove
  // the range's links.
  if (id == 0) return false;
  ApplyChar(text, CMVCharCommand::kHyperlink, id, undo, first, end);
  FollowLinkOnDoubleClick(text, id, undo);
  return true;
}

void SetDefaultCharFormat(CMVText& text, const mv::DefaultCharFormat& f) {
  CharFormatSet* run = text.GetCharacter(0);
  if (run == nullptr) return;
  run->SetStyle(f.style);
  run->SetSize(f.size);
  run->SetFont(f.font);
  run->SetColor(MV_COLOR((f.color & 0x0FFFFFFFu) | kColorRgb));
  run->SetPos(f.pos);
}

void ApplyStyle(CMVText& text, const mv::AppliedStyle* style, CMVUndoManager* undo) {
  std::optional<std::u16string> name;
  std::uint8_t groups = 0x10 | 0x20 | 0x40;  // without a style every group is unbound
  if (style) {
    name = style->name;
    groups = style->includes;
  }
  if (groups & 0x10) {
    for (std::int32_t i = 0; i < text.GetCharacterCount(); ++i) text.GetCharacter(i)->ApplyStyleFormulas(name, text, undo);
  }
  if (groups & 0x20) {
    for (std::int32_t i = 0; i < text.GetParagraphCount(); ++i) text.GetParagraph(i)->ApplyStyle(name, text, undo);
  }
  // Cells not made yet hold no formula to drop; a style with the group makes
  // them.
  if ((groups & 0x40) != 0 && (name || text.HasTextBlockCells())) text.EditTextBlock().ApplyStyle(name, text, undo);
}

void RemapFontsAndLinks(CMVText& text, const mv::RemapTable& remap) {
  const auto lookup = [](const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs,
                         std::int32_t old) -> std::optional<std::int32_t> {
    for (const auto& [from, to] : pairs) {
      if (from == old) return to;
    }
    return std::nullopt;
  };
  const bool fonts = (remap.flags & mv::RemapTable::kFontsChanged) && !remap.fontPairs.empty();
  const bool links = (remap.flags & mv::RemapTable::kHyperlinksChanged) != 0;
  for (std::int32_t i = 0; i < text.GetCharacterCount(); ++i) {
    CharFormatSet& run = *text.GetCharacter(i);
    if (fonts) {
      if (auto to = lookup(remap.fontPairs, run.GetFont())) run.SetFont(*to);
    }
    if (links) {
      if (auto to = lookup(remap.hyperlinkPairs, run.GetHyperlink())) run.SetHyperlink(*to);
    }
  }
  // A bullet's own font is a font number as well (kTextFont is none).
  if (!fonts) return;
  for (std::int32_t i = 0; i < text.GetParagraphCount(); ++i) {
    CMVIntProp& font = text.GetParagraph(i)->bulletFont;
    if (font.GetInt() == CMVParaProps::kTextFont) continue;
    if (auto to = lookup(remap.fontPairs, font.GetInt())) font.SetInt(*to);
  }
}

void SetCharBold(CMVText& text, bool on, CMVUndoManager* undo, std::int32_t first, std::int32_t end) {
  ApplyStyleBits(text, CharFormatSet::kBold, on, undo, first, end);
}
void SetCharItalic(CMVText& text, bool on, CMVUndoManager* undo, std::int32_t first, std::int32_t end) {
  ApplyStyleBits(text, CharFormatSet::kItalic, on, undo, first, end);
}
void SetCharUnderline(CMVText& text, bool on, CMVUndoManager* undo, std::int32_t first, std::int32_t end) {
  ApplyStyleBits(text, CharFormatSet::kUnderline, on, undo, first, end);
}
void SetCharFont(CMVText& text, std::int32_t font, CMVUndoManager* undo, std::int32_t first, std::int32_t end) {
  ApplyChar(text, CMVCharCommand::kFont, font, undo, first, end);
}
void SetCharSize(CMVText& text, std::int32_t size, CMVUndoManager* undo, std::int32_t first, std::int32_t end) {
  ApplyChar(text, CMVCharCommand::kSize, size, undo, first, end);
}
void SetCharColor(CMVText& text, const MV_COLOR& color, CMVUndoManager* undo, std::int32_t first, std::int32_t end) {
  CMVCharCommand c;
  c.type = CMVCharCommand::kColor;
  c.first = first;
  c.end = end;
  c.undo = undo;
  c.color = &color;
  text.ApplyCharCommand(c);
}
void SetParaAlignLeft(CMVText& text, CMVUndoManager* undo, std::int32_t first, std::int32_t end) {
  ApplyPara(text, CMVParaCommand::kAlign, CMVParaProps::kLeft, 0, undo, first, end);
}
void SetParaAlignCenter(CMVText& text, CMVUndoManager* undo, std::int32_t first, std::int32_t end) {
  ApplyPara(text, CMVParaCommand::kAlign, CMVParaProps::kCentre, 0, undo, first, end);
}
void SetParaAlignRight(CMVText& text, CMVUndoManager* undo, std::int32_t first, std::int32_t end) {
  ApplyPara(text, CMVParaCommand::kAlign, CMVParaProps::kRight, 0, undo, first, end);
}
void SetLineSpacing(CMVText& text, double spacing, CMVUndoManager* undo, std::int32_t first, std::int32_t end) {
  ApplyPara(text, CMVParaCommand::kLineSpacing, 0, spacing, undo, first, end);
}
void SetLineSpacingPercent(CMVText& text, double percent, CMVUndoManager* undo, std::int32_t first,
                           std::int32_t end) {
  ApplyPara(text, CMVParaCommand::kLineSpacing, 0, -percent, undo, first, end);
}
void SetVerticalAlignTop(CMVText& text, CMVUndoManager* undo) {
  CMVTextBlockCommand c;
  c.type = CMVTextBlockCommand::kVerticalAlign;
  c.undo = undo;
  c.value = 0;
  ApplyTextBlockCommand(text, c);
}
void SetTopMargin(CMVText& text, double margin, CMVUndoManager* undo) {
  ApplyBlock(text, CMVTextBlockCommand::kTopMargin, margin, undo);
}
void SetBottomMargin(CMVText& text, double margin, CMVUndoManager* undo) {
  ApplyBlock(text, CMVTextBlockCommand::kBottomMargin, margin, undo);
}
void SetLeftMargin(CMVText& text, double margin, CMVUndoManager* undo) {
  ApplyBlock(text, CMVTextBlockCommand::kLeftMargin, margin, undo);
}
void SetRightMargin(CMVText& text, double margin, CMVUndoManager* undo) {
  ApplyBlock(text, CMVTextBlockCommand::kRightMargin, margin, undo);
}
void SetBackground(CMVText& text, const MV_COLOR& color, CMVUndoManager* undo) {
  ApplyBlock(text, CMVTextBlockCommand::kBackground, 0, undo, &color);
}
