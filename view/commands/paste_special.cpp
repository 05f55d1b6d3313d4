#include "view/commands/paste_special.h"

#include <string>
#include <vector>

#include "view/commands/clipboard_commands.h"
#include "view/commands/command_services.h"
#include "view/commands/editing_internal.h"
#include "view/commands/text_format_commands.h"
#include "view/core/mavel_view.h"
#include "view/input/text_clipboard.h"
#include "view/input/text_edit_tracker.h"


namespace {

bool OnClipboard(std::int32_t format) {
  return format > 0 && ::IsClipboardFormatAvailable(static_cast<UINT>(format)) != FALSE;
}

// The clipboard (open) in a text format.
ClipboardText ReadText(mv::SystemTextClipboard& clipboard, UINT format) {
  ClipboardText text;
  if (format == mv::RtfClipboardFormat()) {
    text.rich = true;
    text.rtf = clipboard.Writer().GetBytes(format);
  } else if (format == CF_UNICODETEXT) {
    text.plain = clipboard.GetUnicodeText().value_or(u"");
  } else {
    text.plain = clipboard.GetAnsiText().value_or(u"");
  }
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPasteSpecialCommands, CMVViewExtension)
  ON_COMMAND(mv::cmd::kPasteSpecial, OnPasteSpecial)
  ON_COMMAND(mv::cmd::kRepeatPasteSpecial, OnRepeatPasteSpecial)
  ON_UPDATE_COMMAND_UI(mv::cmd::kPasteSpecial, OnUpdatePasteSpecial)
  ON_UPDATE_COMMAND_UI(mv::cmd::kRepeatPasteSpecial, OnUpdateRepeatPasteSpecial)
END_MESSAGE_MAP()

std::vector<CMVPSDlg::Choice> CPasteSpecialCommands::PasteableFormats() {
  const std::vector<CMVPSDlg::Choice> all{
      {CClipboardCommands::ObjectFormat(), u"Drawing shapes"},
      {mv::RtfClipboardFormat(), u"Formatted text (RTF)"},
      {CF_UNICODETEXT, u"Unicode text"},
      {CF_TEXT, u"Text"},
      {CF_DIB, u"Picture (device-independent bitmap)"},
  };
  std::vector<CMVPSDlg::Choice> present;
  for (const CMVPSDlg::Choice& choice : all)
    if (::IsClipboardFormatAvailable(choice.format)) present.push_back(choice);
  return present;
}

bool CPasteSpecialCommands::IsRememberedAsText(UINT format) {
  return format == mv::RtfClipboardFormat() || format == CF_TEXT || format == CF_UNICODETEXT;
}

void CPasteSpecialCommands::PasteFormat(UINT format, bool intoSelection) {
  auto* clipboardCommands = m_view.FindExtension<CClipboardCommands>();
  if (m_view.GetModel() == nullptr || clipboardCommands == nullptr) return;
  mv::SystemTextClipboard clipboard;
  if (!clipboard.Open(m_view.GetSafeHwnd())) return;
  const bool text = mv::IsTextClipboardFormat(format);
  if (text && intoSelection && m_view.GetLastSelectedObject() != nullptr) {
    const ClipboardText content = ReadText(clipboard, format);
    if (!content.IsEmpty()) (void)clipboardCommands->PasteTextIntoSelected(content);
    return;
  }
  (void)m_view.DeselectAll();
  const MVDPoint centre = clipboardCommands->CentrePoint();
  if (format == CClipboardCommands::ObjectFormat()) {
    if (const std::vector<std::uint8_t> bytes = clipboard.Writer().GetBytes(format); !bytes.empty())
      clipboardCommands->PasteShapes(bytes, centre);
  } else if (text) {
    const ClipboardText content = ReadText(clipboard, format);
    if (!content.IsEmpty()) (void)clipboardCommands->PasteTextShape(content, centre);
  } else if (format == CF_DIB) {
    if (const std::vector<std::uint8_t> bytes = clipboard.Writer().GetBytes(format); !bytes.empty())
      (void)clipboardCommands->PastePicture(bytes, centre);
  }
}

void CPasteSpecialCommands::OnPasteSpecial() {
  // Opening the clipboard learns what another program put there since.
  (void)ClipboardWriter().Open(m_view.GetSafeHwnd());
  CMVPSDlg dialog(PasteableFormats(), &m_view);
  if (dialog.DoModal() != IDOK || dialog.GetSelectedFormat() == 0) return;
  const UINT format = dialog.GetSelectedFormat();
  (IsRememberedAsText(format) ? mv::RememberedPasteTextFormat() : mv::RememberedPasteObjectFormat()) =
      static_cast<std::int32_t>(format);
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) {
    (void)editor->PasteFormat(format);
    return;
  }
  m_view.ResetPasteState();
  PasteFormat(format, true);
  mv::editing::ReportCommand(mv::cmd::kPasteSpecial);
}

void CPasteSpecialCommands::OnRepeatPasteSpecial() {
  const std::int32_t textFormat = mv::RememberedPasteTextFormat();
  if (OnClipboard(textFormat)) {
    if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) {
      (void)editor->PasteFormat(static_cast<UINT>(textFormat));
      return;
    }
    m_view.ResetPasteState();
    // Repeated text always makes a new text shape.
    PasteFormat(static_cast<UINT>(textFormat), false);
    return;
  }
  const std::int32_t objectFormat = mv::RememberedPasteObjectFormat();
  if (!OnClipboard(objectFormat)) return;
  m_view.ResetPasteState();
  // A selected shape still takes clipboard text into its own text.
  const UINT best = mv::GetBestTextClipboardFormat();
  if (best != 0 && m_view.GetLastSelectedObject() != nullptr) {
    PasteFormat(best, true);
    return;
  }
  PasteFormat(static_cast<UINT>(objectFormat), false);
}

void CPasteSpecialCommands::OnUpdatePasteSpecial(CCmdUI* ui) { ui->Enable(!PasteableFormats().empty()); }

void CPasteSpecialCommands::OnUpdateRepeatPasteSpecial(CCmdUI* ui) {
  ui->Enable(OnClipboard(mv::RememberedPasteObjectFormat()) || OnClipboard(mv::RememberedPasteTextFormat()));
}

std::unique_ptr<CMVViewExtension> MakePasteSpecialCommands(CMavelView& view) {
  return std::make_unique<CPasteSpecialCommands>(view);
}
