// The docked panel framework's process-wide state and operations: the
// dialog bars in creation order, the dialog ids, the placement remembered
// for hidden forms, and the View menu's show and hide commands.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "panels/drag_dlg.h"

class CFrameWnd;

// Where a hidden form was: 255 in a byte means none recorded.
struct ClosedFormPlace {
  BYTE dialogId = 255;
  BYTE panel = 255;
  BYTE tab = 255;
  bool operator==(const ClosedFormPlace&) const = default;
};

namespace mv::panels {
std::vector<CDragDlg*>& DialogBars();
// The next bar's dialog id (wraps at 256).
BYTE& NextDialogId();
std::map<std::uint32_t, ClosedFormPlace>& ClosedForms();
// Whether a dragged panel may dock (the docking preference); on by default.
bool& PanelDockingAllowed();
// The bar holding the dynamic help pane, or null.
CDragDlg*& HelpBar();
// Destroys and deletes the dynamic help pane, if any.
void DeleteHelpPane();
// A new dynamic help pane in the first panel of `bar`, which becomes the
// help bar; false (no pane, no help bar) when its window cannot be made.
bool MakeHelpPane(CDragDlg& bar);
// Deletes every dialog bar (exit) and forgets the closed forms.
void DeleteAllDialogBars();
}  // namespace mv::panels

// Panel height: 246 pixels at 96 dots per inch, scaled up on denser screens.
int PanelHeightUnit();

CDragDlg* CreateDialogBar(const RECT* rect, CFrameWnd* parent);
CDragDlg* FindEmptyDialogBar(bool create, const RECT* rect, CFrameWnd* parent);
CDragDlg* FindDialogBarById(BYTE dialogId);
CDragDlg* FindDialogBarHoldingForm(UINT formId);
CDlgForm* FindFormInDialogBars(UINT formId);
void UpdateFormIfShown(UINT formId);
DialogBarHit HitTestDialogBars(POINT screen);
bool AnyDialogBarHidden();
void ToggleAllDialogBars();
void ToggleForm(UINT formId, bool show);
