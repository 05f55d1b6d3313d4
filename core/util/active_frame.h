// The frame and view the user works in: what commands and form changes of
// docked panels and toolbars are sent to.
#pragma once

class CFrameWnd;
class CView;

// The main window's active frame: the active MDI child, or the main frame
// itself when no child is active. Null while the application has no main
// window, when that window is not a frame, or when its window is gone.
CFrameWnd* GetActiveChildFrame();
// The active view of GetActiveChildFrame(); null when there is none.
CView* GetActiveView();
