// The colour menu buttons of the program's toolbars: where a toolbar
// carries the line, fill, shadow, text or text background colour command,
// its first button of that command becomes a colour menu button with the
// program's entries.
#pragma once

#include "uiframework/mvs_color_menu_button.h"

class CMVSToolBar;

// The program's colour menu button: its extra entry (the fill colour's
// "Texture Fill...") opens the texture gallery. The gallery leaves its
// choice, or its cancellation, in its process-wide results; the colour bar
// then sends the command, whose handler takes them.
class CColorMenuButton : public CMVSColorMenuButton {
  DECLARE_SERIAL(CColorMenuButton)

 public:
  CColorMenuButton() = default;
  CColorMenuButton(UINT command, const char16_t* text) : CMVSColorMenuButton(command, text) {}

  BOOL OpenExtraDialog() override;
};

namespace mv {
// Returns how many buttons were replaced.
int AddToolbarColorButtons(CMVSToolBar& bar);
}  // namespace mv
