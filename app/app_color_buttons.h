// The colour menu buttons of the program's toolbars: where a toolbar
// carries the line, fill, shadow, text or text background colour command,
// its first button of that command becomes a colour menu button with the
// program's entries.
#pragma once

class CMVSToolBar;

namespace mv {
// Returns how many buttons were replaced.
int AddToolbarColorButtons(CMVSToolBar& bar);
}  // namespace mv
