// The text properties sheet opened from the view, and applying what its
// pages changed to the view's current target as one change.
#include <memory>
#include <new>

#include "dialogs/app_message_box.h"
#include "dialogs/text_block_page.h"
#include "dialogs/text_dialog_sheet.h"
#include "dialogs/text_font_page.h"
#include "dialogs/text_paragraph_page.h"
#include "dialogs/text_tabs_page.h"
#include "model/document/mv_document.h"
#include "model/text/text_format_commands.h"
#include "platform/controls/message_box.h"
#include "view/commands/command_context.h"
#include "view/commands/text_format_commands.h"
#include "view/core/mavel_view.h"

namespace {

mv::LookDefaults* TextDefaultsOf(CMavelView& view) {
  CMVDocument* model = view.GetModel();
  return model ? &model->LookDefaults() : nullptr;
}

CMVFloatProp* ParaDefaultCell(CMVParaProps& paragraph, int type) {
  switch (type) {
    case CMVParaCommand::kFirstIndent: return &paragraph.firstIndent;
    case CMVParaCommand::kLeftIndent: return &paragraph.leftIndent;
    case CMVParaCommand::kRightIndent: return &paragraph.rightIndent;
    case CMVParaCommand::kSpaceBefore: return &paragraph.spaceBefore;
    case CMVParaCommand::kSpaceAfter: return &paragraph.spaceAfter;
    case CMVParaCommand::kLineSpacing: return &paragraph.lineSpacing;
    default: return nullptr;
  }
}

CMVFloatProp* BlockDefaultCell(CMVTextBlockProps& block, int type) {
  switch (type) {
    case CMVTextBlockCommand::kTopMargin: return &block.topMargin;
    case CMVTextBlockCommand::kBottomMargin: return &block.bottomMargin;
    case CMVTextBlockCommand::kLeftMargin: return &block.leftMargin;
    case CMVTextBlockCommand::kRightMargin: return &block.rightMargin;
    default: return nullptr;
  }
}

}  // namespace

void CTextFormatCommands::SetParaReal(int type, double value) {
  CMVParaCommand request;
  request.type = type;
  request.undo = mv::CommandUndo(m_view);
  request.real = value;
  ApplyParaRequest(request);
  if (mv::LookDefaults* defaults = TextDefaultsOf(m_view))
    if (CMVFloatProp* cell = ParaDefaultCell(defaults->paragraph, type)) {
      cell->SetDouble(value);
      defaults->paragraphSet = true;
    }
}

void CTextFormatCommands::SetBlockReal(int type, double value) {
  CMVTextBlockCommand request;
  request.type = type;
  request.undo = mv::CommandUndo(m_view);
  request.real = value;
  ApplyBlockRequest(request);
  if (mv::LookDefaults* defaults = TextDefaultsOf(m_view))
    if (CMVFloatProp* cell = BlockDefaultCell(defaults->block, type)) {
      cell->SetDouble(value);
      defaults->blockSet = true;
    }
}

void CTextFormatCommands::SetParaFirstIndent(double value) { SetParaReal(CMVParaCommand::kFirstIndent, value); }
void CTextFormatCommands::SetParaLeftIndent(double value) { SetParaReal(CMVParaCommand::kLeftIndent, value); }
void CTextFormatCommands::SetParaRightIndent(double value) { SetParaReal(CMVParaCommand::kRightIndent, value); }
void CTextFormatCommands::SetParaSpaceBefore(double value) { SetParaReal(CMVParaCommand::kSpaceBefore, value); }
void CTextFormatCommands::SetParaSpaceAfter(double value) { SetParaReal(CMVParaCommand::kSpaceAfter, value); }
void CTextFormatCommands::SetParaLineSpacing(double value) { SetParaReal(CMVParaCommand::kLineSpacing, value); }
void CTextFormatCommands::SetTextTopMargin(double value) { SetBlockReal(CMVTextBlockCommand::kTopMargin, value); }
void CTextFormatCommands::SetTextBottomMargin(double value) {
  SetBlockReal(CMVTextBlockCommand::kBottomMargin, value);
}
void CTextFormatCommands::SetTextLeftMargin(double value) { SetBlockReal(CMVTextBlockCommand::kLeftMargin, value); }
void CTextFormatCommands::SetTextRightMargin(double value) {
  SetBlockReal(CMVTextBlockCommand::kRightMargin, value);
}

void CTextFormatCommands::OnTextFormatDialog() {
  const std::u16string title = mv::LoadAppText(253);
  std::unique_ptr<CMVTextDlgSheet> sheet;
  try {
    sheet = std::make_unique<CMVTextDlgSheet>(title.c_str(), nullptr, 0, 255);
  } catch (const std::bad_alloc&) {
  }
  if (sheet == nullptr || !sheet->HasAllPages()) {
    (void)AppMessageBoxById(254, MB_OK);
    return;
  }
  CMVDocument* model = m_view.GetModel();
  std::uint32_t charMask = 0, paraMask = 0;
  const CharFormatSet& character = GetCurrentCharFormat(&charMask);
  sheet->FontPage()->SetFormat(character, charMask, model);
  const CMVParaProps& paragraph = GetCurrentParaFormat(&paraMask);
  sheet->ParagraphPage()->SetFormat(paragraph, paraMask, model);
  const CMVTextBlockProps& block = GetCurrentBlockFormat();
  sheet->TextBlockPage()->SetFormat(block, model);
  sheet->TabsPage()->SetFormat(block, model);
  sheet->SetApplyTarget(m_view.GetSafeHwnd());
  if (sheet->DoModal() == IDOK) ApplyTextSheet(*sheet);
}

void CTextFormatCommands::ApplyTextSheet(CMVTextDlgSheet& sheet) {
  if (!sheet.HasChanges()) return;
  BeginTextFormatChange();
  if (const CMVFontPage* page = sheet.FontPage(); page != nullptr && page->ChangedMask() != 0) {
    const std::uint32_t changed = page->ChangedMask();
    const CMVFontPage::Values& v = page->GetValues();
    const std::uint8_t styleMask = changed & (CMVFontPage::kBold | CMVFontPage::kItalic | CMVFontPage::kUnderline |
                                              CMVFontPage::kStrikeout);
    if (styleMask != 0) {
      const std::uint8_t bits = (v.bold == 1 ? 1 : 0) | (v.italic == 1 ? 2 : 0) | (v.underline == 1 ? 4 : 0) |
                                (v.strikeout == 1 ? 8 : 0);
      SetCharStyleBits(bits, styleMask);
    }
    if ((changed & CMVFontPage::kFont) != 0 && v.font >= 0) SetCharFont(v.font);
    if ((changed & CMVFontPage::kLanguage) != 0 && v.language >= 0)
      SetCharLanguage(static_cast<std::uint8_t>(v.language));
    if ((changed & CMVFontPage::kSize) != 0 && v.size > 0) SetCharSize(v.size);
    if ((changed & CMVFontPage::kColor) != 0) {
      SetCharColor(v.color);
      SetCharColorAlpha(v.color.GetTransparency());
    }
    if ((changed & CMVFontPage::kPosition) != 0)
      SetCharPosition(v.superscript == 1 ? 1 : v.subscript == 1 ? 2 : 0);
    if ((changed & CMVFontPage::kSpacing) != 0) SetCharSpacing(v.spacing);
  }
  if (const CMVParagraphPage* page = sheet.ParagraphPage(); page != nullptr && page->ChangedMask() != 0) {
    const std::uint32_t changed = page->ChangedMask();
    const CMVParagraphPage::Values& v = page->GetValues();
    if ((changed & CMVParagraphPage::kAlign) != 0 && v.alignment >= 0)
      SetParaAlign(static_cast<std::uint8_t>(v.alignment));
    if ((changed & CMVParagraphPage::kFirstIndent) != 0) SetParaFirstIndent(v.firstIndent);
    if ((changed & CMVParagraphPage::kLeftIndent) != 0) SetParaLeftIndent(v.leftIndent);
    if ((changed & CMVParagraphPage::kRightIndent) != 0) SetParaRightIndent(v.rightIndent);
    if ((changed & CMVParagraphPage::kBefore) != 0) SetParaSpaceBefore(v.before);
    if ((changed & CMVParagraphPage::kAfter) != 0) SetParaSpaceAfter(v.after);
    if ((changed & CMVParagraphPage::kLineSpacing) != 0) SetParaLineSpacing(v.lineSpacing);
  }
  if (const CMVTextBlockPage* page = sheet.TextBlockPage(); page != nullptr && page->ChangedMask() != 0) {
    const std::uint32_t changed = page->ChangedMask();
    const CMVTextBlockPage::Values& v = page->GetValues();
    if ((changed & CMVTextBlockPage::kVerticalAlign) != 0 && v.verticalAlign >= 0)
      SetTextVAlign(static_cast<std::uint8_t>(v.verticalAlign));
    if ((changed & CMVTextBlockPage::kLeftMargin) != 0) SetTextLeftMargin(v.leftMargin);
    if ((changed & CMVTextBlockPage::kRightMargin) != 0) SetTextRightMargin(v.rightMargin);
    if ((changed & CMVTextBlockPage::kTopMargin) != 0) SetTextTopMargin(v.topMargin);
    if ((changed & CMVTextBlockPage::kBottomMargin) != 0) SetTextBottomMargin(v.bottomMargin);
    if ((changed & (CMVTextBlockPage::kBackground | CMVTextBlockPage::kTransparency)) != 0) {
      SetTextBackground(MV_COLOR(page->BackgroundCode()));
      SetTextBackgroundAlpha(v.background.GetTransparency());
    }
  }
  if (const CTabPage* page = sheet.TabsPage(); page != nullptr && page->ChangedMask() != 0)
    ApplyTabsRequest(page->GetTabsRecord());
  EndTextFormatChange();
}
