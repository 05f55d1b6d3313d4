#include "dialogs/goto_line_dlg.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <string>

#include "dialogs/app_message_box.h"
#include "platform/base/utf16.h"

namespace {
constexpr int kGotoLinePromptText = 344;

// The integer that begins `text` after blanks, with its sign; 0 without one.
std::int32_t LeadingInteger(std::u16string_view text) {
  std::size_t at = 0;
  while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  std::int64_t value = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    value = value * 10 + (text[at] - u'0');
    if (value > INT32_MAX) value = INT32_MAX;  // saturates: an enormous number is still past the end
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}
}  // namespace

BEGIN_MESSAGE_MAP(CMVGotoLineDlg, CMVDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVGotoLineDlg::CMVGotoLineDlg(CWnd* parent) : CMVDialog(kGotoLineTemplateId, parent) {}

CMVGotoLineDlg::~CMVGotoLineDlg() = default;

BOOL CMVGotoLineDlg::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  m_prompt = std::make_unique<CMVStaticTextControl>(this, kGotoLinePromptId);
  m_edit = std::make_unique<CMVEditControl>(this, kGotoLineEditId);
  ShowLine();
  return result;
}

void CMVGotoLineDlg::ShowLine() {
  m_prompt->SetText(mv::LoadAppText(kGotoLinePromptText).c_str());
  m_edit->SetText(mv::Utf8ToUtf16(std::to_string(m_line)).c_str());
}

void CMVGotoLineDlg::OnOK() {
  CString text;
  m_edit->GetText(text);
  m_line = std::max<std::int32_t>(1, LeadingInteger(text.GetString()));
  CMVDialog::OnOK();
}

void CMVGotoLineDlg::OnDestroy() {
  m_prompt.reset();
  m_edit.reset();
  CMVDialog::OnDestroy();
}
