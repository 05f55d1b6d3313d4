// Paste Special and Repeat Paste Special of the drawing view: the user
// chooses which of the clipboard's formats to paste (the program's shapes,
// rich or plain text, a picture), the choice is remembered, and the repeat
// command pastes the remembered format again without asking.
#pragma once

#include <vector>

#include "view/commands/paste_special_dialog.h"
#include "view/core/view_extension.h"

class CCmdUI;

namespace mv::cmd {
constexpr UINT kPasteSpecial = 57639;
constexpr UINT kRepeatPasteSpecial = 37512;
}  // namespace mv::cmd

class CPasteSpecialCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  // The formats on the clipboard the drawing can take, in the order the
  // dialog offers them (another program's as last seen by OpenClipboard).
  static std::vector<CMVPSDlg::Choice> PasteableFormats();
  // Rich text, CF_TEXT and CF_UNICODETEXT: the formats of the text slot.
  static bool IsRememberedAsText(UINT format);

  // Pastes the clipboard's `format` at the window centre: text into the
  // selected shape when `intoSelection` allows and one is selected, else
  // as a new shape. Only the formats PasteableFormats lists paste.
  void PasteFormat(UINT format, bool intoSelection);

  void OnPasteSpecial();
  void OnRepeatPasteSpecial();
  void OnUpdatePasteSpecial(CCmdUI* ui);
  void OnUpdateRepeatPasteSpecial(CCmdUI* ui);

 private:
  DECLARE_MESSAGE_MAP()
};

std::unique_ptr<CMVViewExtension> MakePasteSpecialCommands(CMavelView& view);
