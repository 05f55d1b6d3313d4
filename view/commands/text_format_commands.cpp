#include "view/commands/text_format_commands.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/util/units.h"
#include "dialogs/app_message_box.h"
#include "dialogs/text_dialog_sheet.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "model/text/text_format_commands.h"
#include "model/text/text_object.h"
#include "platform/controls/message_box.h"
#include "platform/user/user.h"
#include "uiframework/mvs_color_menu_button.h"
#include "view/commands/command_context.h"
#include "view/commands/command_services.h"
#include "view/commands/style_commands.h"
#include "view/commands/zoom_commands.h"
#include "view/core/mavel_view.h"
#include "view/input/text_edit_tracker.h"
#include "view/input/text_editor_view.h"
#include "view/tools/view_snap_adapter.h"
#include "view/tools/view_snapping.h"

BEGIN_MESSAGE_MAP(CTextFormatCommands, CMVViewExtension)
  ON_COMMAND_RANGE(mv::kCmdBold, mv::kCmdUnderline, OnStyle)
  ON_COMMAND_RANGE(mv::kCmdOutline, mv::kCmdExtended, OnStyle)
  ON_UPDATE_COMMAND_UI_RANGE(mv::kCmdBold, mv::kCmdUnderline, OnUpdateStyle)
  ON_UPDATE_COMMAND_UI_RANGE(mv::kCmdOutline, mv::kCmdExtended, OnUpdateStyle)
  ON_COMMAND_RANGE(mv::kCmdFontSizeUp, mv::kCmdFontSizeDown, OnSizeStep)
  ON_COMMAND_RANGE(mv::kCmdSuperscript, mv::kCmdSubscript, OnPosition)
  ON_UPDATE_COMMAND_UI_RANGE(mv::kCmdSuperscript, mv::kCmdSubscript, OnUpdatePosition)
  ON_COMMAND_RANGE(mv::kCmdAlignTextLeft, mv::kCmdAlignTextRight, OnParaAlign)
  ON_UPDATE_COMMAND_UI_RANGE(mv::kCmdAlignTextLeft, mv::kCmdAlignTextRight, OnUpdateParaAlign)
  ON_COMMAND_RANGE(mv::kCmdTextTop, mv::kCmdTextBottom, OnVAlign)
  ON_UPDATE_COMMAND_UI_RANGE(mv::kCmdTextTop, mv::kCmdTextBottom, OnUpdateVAlign)
  ON_COMMAND(mv::kCmdTextColor, OnTextColor)
  ON_UPDATE_COMMAND_UI(mv::kCmdTextColor, OnUpdateTextColors)
  ON_COMMAND(mv::kCmdTextBackground, OnTextBackground)
  ON_UPDATE_COMMAND_UI(mv::kCmdTextBackground, OnUpdateTextColors)
  ON_COMMAND(mv::kCmdFitToText, OnFitToText)
  ON_COMMAND(mv::kCmdTextAutoExtend, OnAutoExtend)
  ON_UPDATE_COMMAND_UI(mv::kCmdTextAutoExtend, OnUpdateAutoExtend)
  ON_COMMAND(mv::kCmdTextFormatDialog, OnTextFormatDialog)
END_MESSAGE_MAP()

namespace mv {
namespace {
TextEditorLocator g_editorLocator = nullptr;
}  // namespace

void SetTextEditorLocator(TextEditorLocator locator) { g_editorLocator = locator; }

TextEditTracker* ActiveTextEditor(CMavelView& view) {
  TextEditTracker* editor = nullptr;
  if (g_editorLocator != nullptr)
    editor = g_editorLocator(view);
  else if (auto* own = view.FindExtension<CTextEditorView>())
    editor = &own->GetTextEditTracker();
  return editor && editor->IsEditing() ? editor : nullptr;
}
}  // namespace mv

namespace {

// The style flag of a style command.
std::uint8_t StyleFlag(UINT id) {
  switch (id) {
    case mv::kCmdBold: return 1;
    case mv::kCmdItalic: return 2;
    case mv::kCmdUnderline: return 4;
    case mv::kCmdOutline: return 16;
    case mv::kCmdShadowStyle: return 32;
    case mv::kCmdCondensed: return 64;
    default: return 128;
  }
}

// The text of the first selection entry, without making one.
CMVText* FirstSelectedText(CMavelView& view) {
  for (const SelectionEntry& entry : view.GetSelection()) {
    if (entry.shape == nullptr) continue;
    if (CMVText* text = entry.shape->AsText()) return text;
    return entry.shape->GetTextBlockIfAny();
  }
  return nullptr;
}

mv::LookDefaults* DefaultsOf(CMavelView& view) {
  CMVDocument* model = view.GetModel();
  return model ? &model->LookDefaults() : nullptr;
}

// Every selected object's whole text, last entry first; an object without
// text gets an empty one to carry the format.
template <class Apply>
void ForEachSelectedText(CMavelView& view, Apply apply) {
  const std::vector<SelectionEntry> selection = view.GetSelection();
  for (auto it = selection.rbegin(); it != selection.rend(); ++it)
    if (CMVPlaceObject* place = it->shape ? it->shape->AsPlaceObject() : nullptr) apply(*place);
}

}  // namespace

void CTextFormatCommands::BeginTextFormatChange() {
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view))
    editor->BeginChange();
  else
    m_view.BeginDocumentChange(true);
}

void CTextFormatCommands::EndTextFormatChange() {
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view))
    editor->EndChange();
  else
    (void)m_view.EndDocumentChange(true);
}

const CharFormatSet& CTextFormatCommands::GetCurrentCharFormat(std::uint32_t* mask) {
  static const CharFormatSet kBuiltIn;
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view))
    if (const CharFormatSet* format = editor->GetCharFormat(mask)) return *format;
  if (mask != nullptr) *mask = mv::kWholeTextMask;
  if (CMVText* text = FirstSelectedText(m_view))
    if (const CharFormatSet* run = text->GetCharacter(0)) return *run;
  mv::LookDefaults* defaults = DefaultsOf(m_view);
  return defaults ? defaults->character : kBuiltIn;
}

const CMVParaProps& CTextFormatCommands::GetCurrentParaFormat(std::uint32_t* mask) {
  static const CMVParaProps kBuiltIn;
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view))
    if (const CMVParaProps* format = editor->GetParaFormat(mask)) return *format;
  if (mask != nullptr) *mask = mv::kWholeTextMask;
  if (CMVText* text = FirstSelectedText(m_view))
    if (const CMVParaProps* paragraph = text->GetParagraph(0)) return *paragraph;
  mv::LookDefaults* defaults = DefaultsOf(m_view);
  return defaults ? defaults->paragraph : kBuiltIn;
}

const CMVTextBlockProps& CTextFormatCommands::GetCurrentBlockFormat() {
  static const CMVTextBlockProps kBuiltIn;
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view))
    if (const CMVTextBlockProps* format = editor->GetBlockFormat()) return *format;
  if (CMVText* text = FirstSelectedText(m_view)) return text->TextBlock();
  mv::LookDefaults* defaults = DefaultsOf(m_view);
  return defaults ? defaults->block : kBuiltIn;
}

void CTextFormatCommands::ApplyCharRequest(CMVCharCommand& request) {
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) {
    (void)editor->ApplyCharRequest(request);
    return;
  }
  request.first = 0;
  request.end = 0;
  ForEachSelectedText(m_view, [&](CMVPlaceObject& object) { object.ApplyCharFormat(request); });
}

void CTextFormatCommands::ApplyParaRequest(CMVParaCommand& request) {
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) {
    (void)editor->ApplyParaRequest(request);
    return;
  }
  request.first = 0;
  request.end = 0;
  ForEachSelectedText(m_view, [&](CMVPlaceObject& object) { object.ApplyParaFormat(request); });
}

void CTextFormatCommands::ApplyBlockRequest(CMVTextBlockCommand& request) {
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) {
    (void)editor->ApplyBlockRequest(request);
    return;
  }
  ForEachSelectedText(m_view, [&](CMVPlaceObject& object) { object.ApplyTextBlockFormat(request); });
}

void CTextFormatCommands::ApplyTabsRequest(const CMVTabsCommand& request) {
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) {
    (void)editor->ApplyTabsRequest(request);
    return;
  }
  CMVUndoManager* undo = mv::CommandUndo(m_view);
  ForEachSelectedText(m_view, [&](CMVPlaceObject& object) { object.ApplyTabFormat(request, undo); });
}

namespace {

CMVCharCommand CharRequest(CMavelView& view, int type) {
  CMVCharCommand request;
  request.type = type;
  request.undo = mv::CommandUndo(view);
  return request;
}

// The character default is written through `change`, and counts from then on.
template <class Change>
void ChangeCharDefault(CMavelView& view, Change change) {
  if (mv::LookDefaults* defaults = DefaultsOf(view)) {
    change(defaults->character);
    defaults->characterSet = true;
  }
}

}  // namespace

void CTextFormatCommands::SetCharStyleBits(std::uint8_t bits, std::uint8_t mask) {
  CMVCharCommand request = CharRequest(m_view, CMVCharCommand::kStyleBits);
  request.value = mask | (static_cast<std::int32_t>(bits) << 16);
  ApplyCharRequest(request);
  ChangeCharDefault(m_view, [&](CharFormatSet& format) {
    format.SetStyle(static_cast<std::uint8_t>((bits & mask) | (format.GetStyle() & ~mask)));
  });
}

void CTextFormatCommands::SetCharFont(std::int32_t font) {
  CMVCharCommand request = CharRequest(m_view, CMVCharCommand::kFont);
  request.value = font;
  ApplyCharRequest(request);
  ChangeCharDefault(m_view, [&](CharFormatSet& format) { format.SetFont(font); });
}

void CTextFormatCommands::SetCharLanguage(std::uint8_t language) {
  CMVCharCommand request = CharRequest(m_view, CMVCharCommand::kLanguage);
  request.value = language;
  ApplyCharRequest(request);
  ChangeCharDefault(m_view, [&](CharFormatSet& format) { format.SetLanguage(language); });
}

void CTextFormatCommands::SetCharSize(std::int32_t points) {
  CMVCharCommand request = CharRequest(m_view, CMVCharCommand::kSize);
  request.value = points;
  ApplyCharRequest(request);
  ChangeCharDefault(m_view, [&](CharFormatSet& format) { format.SetSize(static_cast<std::int16_t>(points)); });
}

void CTextFormatCommands::StepCharSize(bool up) {
  CMVCharCommand request = CharRequest(m_view, CMVCharCommand::kSizeStep);
  request.value = up ? 1 : 0;
  ApplyCharRequest(request);
  ChangeCharDefault(m_view, [&](CharFormatSet& format) {
    format.SetSize(static_cast<std::int16_t>(up ? NextFontSize(format.GetSize()) : PrevFontSize(format.GetSize())));
  });
}

void CTextFormatCommands::SetCharColor(const MV_COLOR& color) {
  CMVCharCommand request = CharRequest(m_view, CMVCharCommand::kColor);
  request.color = &color;
  ApplyCharRequest(request);
  ChangeCharDefault(m_view, [&](CharFormatSet& format) { format.SetColor(color); });
}

void CTextFormatCommands::SetCharPosition(std::uint8_t position) {
  CMVCharCommand request = CharRequest(m_view, CMVCharCommand::kPos);
  request.value = position;
  ApplyCharRequest(request);
  ChangeCharDefault(m_view, [&](CharFormatSet& format) { format.SetPos(position); });
}

void CTextFormatCommands::SetCharSpacing(double spacing) {
  CMVCharCommand request = CharRequest(m_view, CMVCharCommand::kSpacing);
  request.real = spacing;
  ApplyCharRequest(request);
  ChangeCharDefault(m_view, [&](CharFormatSet& format) { format.SetSpacing(spacing); });
}

void CTextFormatCommands::SetCharColorAlpha(std::uint8_t alpha) {
  CMVCharCommand request = CharRequest(m_view, CMVCharCommand::kAlpha);
  request.value = alpha;
  ApplyCharRequest(request);
  ChangeCharDefault(m_view, [&](CharFormatSet& format) { format.SetAlpha(alpha); });
}

void CTextFormatCommands::SetParaAlign(std::uint8_t align) {
  CMVParaCommand request;
  request.type = CMVParaCommand::kAlign;
  request.undo = mv::CommandUndo(m_view);
  request.value = align;
  ApplyParaRequest(request);
  if (mv::LookDefaults* defaults = DefaultsOf(m_view)) {
    defaults->paragraph.horizontalAlign.SetByte(align);
    defaults->paragraphSet = true;
  }
}

void CTextFormatCommands::SetTextVAlign(std::uint8_t align) {
  CMVTextBlockCommand request;
  request.type = CMVTextBlockCommand::kVerticalAlign;
  request.undo = mv::CommandUndo(m_view);
  request.value = align;
  ApplyBlockRequest(request);
  if (mv::LookDefaults* defaults = DefaultsOf(m_view)) {
    defaults->block.verticalAlign.SetByte(align);
    defaults->blockSet = true;
  }
}

void CTextFormatCommands::SetTextBackground(const MV_COLOR& color) {
  CMVTextBlockCommand request;
  request.type = CMVTextBlockCommand::kBackground;
  request.undo = mv::CommandUndo(m_view);
  request.color = &color;
  ApplyBlockRequest(request);
  if (mv::LookDefaults* defaults = DefaultsOf(m_view)) {
    defaults->block.background.SetColor(color);
    defaults->blockSet = true;
  }
}

void CTextFormatCommands::SetTextBackgroundAlpha(std::uint8_t alpha) {
  CMVTextBlockCommand request;
  request.type = CMVTextBlockCommand::kBackgroundAlpha;
  request.undo = mv::CommandUndo(m_view);
  request.value = alpha;
  ApplyBlockRequest(request);
  if (mv::LookDefaults* defaults = DefaultsOf(m_view)) {
    defaults->block.backgroundAlpha.SetByte(alpha);
    defaults->blockSet = true;
  }
}

void CTextFormatCommands::ToggleCharStyle(std::uint8_t flag) {
  std::uint32_t mask = 0;
  const CharFormatSet& current = GetCurrentCharFormat(&mask);
  // A mixed selection is switched on.
  const bool on = (mask & flag) != 0 && (current.GetStyle() & flag) != 0;
  BeginTextFormatChange();
  SetCharStyleBits(on ? 0 : flag, flag);
  EndTextFormatChange();
}

void CTextFormatCommands::OnStyle(UINT id) {
  ToggleCharStyle(StyleFlag(id));
  mv::SetDynamicHelpTopic(static_cast<int>(id));
}

void CTextFormatCommands::OnUpdateStyle(CCmdUI* ui) {
  const std::uint8_t flag = StyleFlag(ui->m_nID);
  std::uint32_t mask = 0;
  const CharFormatSet& current = GetCurrentCharFormat(&mask);
  ui->SetCheck((mask & flag) != 0 && (current.GetStyle() & flag) != 0 ? 1 : 0);
}

void CTextFormatCommands::OnSizeStep(UINT id) {
  BeginTextFormatChange();
  StepCharSize(id == mv::kCmdFontSizeUp);
  EndTextFormatChange();
  mv::SetDynamicHelpTopic(static_cast<int>(id));
}

void CTextFormatCommands::OnPosition(UINT id) {
  const std::uint8_t value = id == mv::kCmdSuperscript ? 1 : 2;
  std::uint32_t mask = 0;
  const CharFormatSet& current = GetCurrentCharFormat(&mask);
  const bool already = (mask & CharFormatSet::kMaskPos) != 0 && current.GetPos() == value;
  BeginTextFormatChange();
  SetCharPosition(already ? 0 : value);
  EndTextFormatChange();
  mv::SetDynamicHelpTopic(8045 + value);
}

void CTextFormatCommands::OnUpdatePosition(CCmdUI* ui) {
  const std::uint8_t value = ui->m_nID == mv::kCmdSuperscript ? 1 : 2;
  std::uint32_t mask = 0;
  const CharFormatSet& current = GetCurrentCharFormat(&mask);
  ui->SetCheck((mask & CharFormatSet::kMaskPos) != 0 && current.GetPos() == value ? 1 : 0);
}

void CTextFormatCommands::OnParaAlign(UINT id) {
  BeginTextFormatChange();
  SetParaAlign(static_cast<std::uint8_t>(id - mv::kCmdAlignTextLeft));
  EndTextFormatChange();
  mv::SetDynamicHelpTopic(static_cast<int>(id));
}

void CTextFormatCommands::OnUpdateParaAlign(CCmdUI* ui) {
  std::uint32_t mask = 0;
  const CMVParaProps& current = GetCurrentParaFormat(&mask);
  ui->SetCheck((mask & 1) != 0 && current.horizontalAlign.GetByte() == ui->m_nID - mv::kCmdAlignTextLeft ? 1 : 0);
}

void CTextFormatCommands::OnVAlign(UINT id) {
  BeginTextFormatChange();
  SetTextVAlign(static_cast<std::uint8_t>(id - mv::kCmdTextTop));
  EndTextFormatChange();
  mv::SetDynamicHelpTopic(static_cast<int>(id));
}

void CTextFormatCommands::OnUpdateVAlign(CCmdUI* ui) {
  ui->SetCheck(GetCurrentBlockFormat().verticalAlign.GetByte() == ui->m_nID - mv::kCmdTextTop ? 1 : 0);
}

namespace {
// The colour the command's toolbar buttons show: colour code 0 when none
// was chosen; the buttons' "transparent" entry gives a colour switched off
// (no text background; text that is not drawn).
MV_COLOR ButtonColor(UINT id) {
  if (!CMVSColorMenuButton::HasCommandColor(id)) return MV_COLOR(0);
  const COLORREF color = CMVSColorMenuButton::GetCommandColor(id);
  if (color == CMVSColorMenuButton::kNoColor) return MV_COLOR(kColorNone);
  return MV_COLOR(kColorRgb | (color & 0xFFFFFFu));
}
}  // namespace

void CTextFormatCommands::OnTextColor() {
  BeginTextFormatChange();
  SetCharColor(ButtonColor(mv::kCmdTextColor));
  EndTextFormatChange();
}

void CTextFormatCommands::OnTextBackground() {
  BeginTextFormatChange();
  SetTextBackground(ButtonColor(mv::kCmdTextBackground));
  EndTextFormatChange();
}

void CTextFormatCommands::OnUpdateTextColors(CCmdUI* ui) {
  ui->Enable(TRUE);
  CMVDocument* model = m_view.GetModel();
  const MV_COLOR_STORAGE* palette = model ? model->GetIndexDecoder().GetPalette() : nullptr;
  const MV_COLOR color = ui->m_nID == mv::kCmdTextColor ? GetCurrentCharFormat(nullptr).GetColor()
                                                          : GetCurrentBlockFormat().background.GetColor();
  // A colour switched off shows as the buttons' "transparent" choice.
  CStyleCommands::SetColorButtons(ui->m_nID, color.IsNone() ? CMVSColorMenuButton::kNoColor : color.GetRGB(palette));
}

bool CTextFormatCommands::ApplyFontSizeText(std::u16string& text) {
  const int size = mv::RoundedFontSize(text);
  if (size <= 0) {
    std::u16string message = mv::LoadAppText(size == 0 ? 250 : 251);
    if (message.empty())
      message = size == 0 ? u"The number is not valid!" : u"Font Size must be an integer positive number.";
    (void)::MessageBoxW(m_view.GetSafeHwnd(), message.c_str(), nullptr, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  const int points = std::min(size, mv::kLargestFontSize);
  const std::string digits = std::to_string(points);
  text.assign(digits.begin(), digits.end());
  m_view.SetFocus();
  BeginTextFormatChange();
  SetCharSize(points);
  EndTextFormatChange();
  mv::SetDynamicHelpTopic(static_cast<int>(mv::kCmdFontSize));
  return true;
}

void CTextFormatCommands::OnFitToText() {
  if (m_view.GetSelection().empty()) return;
  m_view.BeginDocumentChange(true);
  CMVUndoManager* undo = mv::CommandUndo(m_view);
  const std::vector<SelectionEntry> selection = m_view.GetSelection();
  CViewSnapping* snapping = FindViewSnapping(m_view);
  for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
    CMVPaint* paint = it->shape ? it->shape->AsPaint() : nullptr;
    if (paint == nullptr) continue;
    paint->FitToText(undo);
    // Its new size may bring a side onto a guide.
    if (snapping != nullptr) snapping->GlueToServicePoints(paint);
  }
  (void)m_view.EndDocumentChange(true);
  mv::SetDynamicHelpTopic(static_cast<int>(mv::kCmdFitToText));
}

void CTextFormatCommands::OnAutoExtend() {
  mv::SetTextAutoExtendMode(!mv::GetTextAutoExtendMode());
  mv::SetDynamicHelpTopic(static_cast<int>(mv::kCmdTextAutoExtend));
}

void CTextFormatCommands::OnUpdateAutoExtend(CCmdUI* ui) { ui->SetCheck(mv::GetTextAutoExtendMode() ? 1 : 0); }

bool CTextFormatCommands::HandleFormatKey(int key, bool shift, bool alt, bool ctrl) {
  if (!ctrl || shift || alt) return false;
  if (mv::ActiveTextEditor(m_view) != nullptr) {
    switch (key) {
      case 'B': ToggleCharStyle(1); return true;
      case 'I': ToggleCharStyle(2); return true;
      case 'U': ToggleCharStyle(4); return true;
      case 'L': OnParaAlign(mv::kCmdAlignTextLeft); return true;
      case 'E': OnParaAlign(mv::kCmdAlignTextCentre); return true;
      case 'R': OnParaAlign(mv::kCmdAlignTextRight); return true;
      default: return false;
    }
  }
  if (key == VK_OEM_PLUS || key == VK_OEM_6) {
    (void)m_view.OnCmdMsg(mv::kCmdZoomIn, CN_COMMAND, nullptr, nullptr);
    return true;
  }
  if (key == VK_OEM_4) {
    (void)m_view.OnCmdMsg(mv::kCmdZoomOut, CN_COMMAND, nullptr, nullptr);
    return true;
  }
  return false;
}

bool CTextFormatCommands::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Registered messages lie at 0xC000 and above; the name is looked up only for those.
  if (message >= 0xC000 && wParam == kApplyTextSheetCommand && lParam != 0 &&
      message == RegisterWindowMessageW(u"Command With Data")) {
    ApplyTextSheet(*reinterpret_cast<CMVTextDlgSheet*>(lParam));
    *result = 0;
    return true;
  }
  if (message != WM_KEYDOWN || !OfferFormatKey(wParam)) return false;
  *result = 0;
  return true;
}

bool CTextFormatCommands::PreTranslateViewMessage(MSG& msg) {
  return msg.message == WM_KEYDOWN && OfferFormatKey(msg.wParam);
}

bool CTextFormatCommands::OfferFormatKey(WPARAM key) {
  return m_view.GetMouseOperation() == 0 &&
         HandleFormatKey(static_cast<int>(key), ::GetKeyState(VK_SHIFT) < 0, ::GetKeyState(VK_MENU) < 0,
                         ::GetKeyState(VK_CONTROL) < 0);
}

namespace {
std::unique_ptr<CMVViewExtension> MakeTextFormatCommands(CMavelView& view) {
  return std::make_unique<CTextFormatCommands>(view);
}
}  // namespace

void RegisterTextFormatCommands() { RegisterViewExtension(MakeTextFormatCommands); }
