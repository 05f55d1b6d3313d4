// The colour menu buttons of the program's toolbars: where a toolbar
// carries the line, fill, shadow, text or text background colour command,
// its first button of that command becomes a colour menu button with the
// program's entries. A menu's popup bar takes the same buttons, which open
// their colour lists as submenus.
#pragma once

class CMVSToolBar;

namespace mv {
// Returns how many buttons were replaced.
int AddToolbarColorButtons(CMVSToolBar& bar);
}  // namespace mv
