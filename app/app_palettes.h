// The drop-down palettes of the program's toolbars: six locked toolbars the
// frame keeps hidden (align, distribute, make same, crossing kind and style,
// export), each opened under the toolbar button that stands for it.
#pragma once

class CFrameWnd;
class CMVSToolBar;

namespace mv {
// Creates and loads the palettes in the frame; false at the first that
// cannot come up. Each palette goes with its window.
bool CreatePalettes(CFrameWnd* frame);
// Every placeholder button of a palette on the bar becomes a drop-down
// button for that palette; the number of buttons replaced.
int AddPaletteButtons(CMVSToolBar& bar, CFrameWnd* frame);
}  // namespace mv
