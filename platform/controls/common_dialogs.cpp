// Helpers shared by the common dialogs.
#include "platform/controls/common_dialogs.h"

#include "platform/controls/common_dialogs_internal.h"

namespace mv::controls_detail {
namespace {

thread_local DWORD t_error = 0;

INT_PTR CommonProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  auto* object = reinterpret_cast<CommonDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  return object ? object->Handle(dialog, message, wParam, lParam) : FALSE;
}

}  // namespace

void SetCommonDialogError(DWORD code) { t_error = code; }

TemplateBuilder::TemplateBuilder(std::u16string title, short cx, short cy) {
  m_template.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  m_template.cx = cx;
  m_template.cy = cy;
  m_template.title = std::move(title);
}

TemplateBuilder& TemplateBuilder::Add(const char16_t* cls, std::u16string text, int id, DWORD style, short x, short y,
                                      short cx, short cy) {
  m_template.items.push_back(
      DLGITEMTEMPLATEW{WS_VISIBLE | style, 0, x, y, cx, cy, static_cast<DWORD>(id), cls, std::move(text)});
  return *this;
}

INT_PTR RunCommonDialog(const DLGTEMPLATEW& t, HWND owner, CommonDialog& dialog) {
  return DialogBoxIndirectParamW(nullptr, &t, owner, CommonProc, reinterpret_cast<LPARAM>(&dialog));
}

std::u16string ItemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return {};
  std::u16string s(static_cast<std::size_t>(GetWindowTextLengthW(item)) + 1, u'\0');
  s.resize(static_cast<std::size_t>(GetWindowTextW(item, s.data(), static_cast<int>(s.size()))));
  return s;
}

bool ItemNumber(HWND dialog, int id, int* out) {
  BOOL ok = FALSE;
  const int v = static_cast<int>(GetDlgItemInt(dialog, id, &ok, TRUE));
  if (ok) *out = v;
  return ok != FALSE;
}

}  // namespace mv::controls_detail

DWORD CommDlgExtendedError() { return mv::controls_detail::t_error; }
