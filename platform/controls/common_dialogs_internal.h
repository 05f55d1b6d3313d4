// Shared by the common dialogs: the error code, a template builder and a
// runner that binds a dialog object to its window.
#pragma once

#include <string>

#include "platform/controls/common_dialogs.h"

namespace mv::controls_detail {

void SetCommonDialogError(DWORD code);

// Builds a dialog template control by control (dialog units).
class TemplateBuilder {
 public:
  TemplateBuilder(std::u16string title, short cx, short cy);
  TemplateBuilder& Add(const char16_t* cls, std::u16string text, int id, DWORD style, short x, short y, short cx,
                       short cy);
  const DLGTEMPLATEW& Template() const { return m_template; }

 private:
  DLGTEMPLATEW m_template;
};

// A dialog object: the runner keeps it in DWLP_USER and routes the
// dialog procedure's messages to Handle.
class CommonDialog {
 public:
  virtual ~CommonDialog() = default;
  // TRUE when handled, as a dialog procedure answers.
  virtual INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};
// Runs `dialog` modally over `owner`: IDOK, IDCANCEL, or -1 when it could
// not be shown.
INT_PTR RunCommonDialog(const DLGTEMPLATEW& t, HWND owner, CommonDialog& dialog);

std::u16string ItemText(HWND dialog, int id);
// A number typed in an item; nullopt when it is not one.
bool ItemNumber(HWND dialog, int id, int* out);

}  // namespace mv::controls_detail
