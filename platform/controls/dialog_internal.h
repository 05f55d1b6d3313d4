// Shared by the dialog manager's files: the state behind a dialog window
// and the focus rules used by both creation and keyboard navigation.
#pragma once

#include <vector>

#include "platform/controls/dialog_box.h"

namespace mv::controls_detail {

struct ModalRecord {
  bool ended = false;
  INT_PTR result = 0;
};

struct DialogState {
  int defId = 0;                 // DM_SETDEFID, or the template's first default button; 0: none
  HWND savedFocus = nullptr;     // the control to give the focus back to on activation
  HFONT font = nullptr;          // WM_SETFONT / WM_GETFONT
  HFONT ownedFont = nullptr;     // a font made from the template, deleted with the dialog
  ModalRecord* modal = nullptr;  // set while DialogBoxIndirectParam runs the dialog
  bool ended = false;
  INT_PTR result = 0;
};

DialogState* DialogStateOf(HWND dialog);

// The dialog's controls in tab order: its children in Z order, with the
// children of WS_EX_CONTROLPARENT containers in place of the container.
std::vector<HWND> NavigableControls(HWND dialog);
// The entry of `controls` that is `hwnd` or holds it; null when none does.
HWND NavigableOwner(const std::vector<HWND>& controls, HWND hwnd);
LRESULT DialogCode(HWND control, const MSG* msg = nullptr);
// Moves the focus as keyboard navigation does: an edit's text is selected
// first, and the default-button look follows the focus.
void SetDialogFocus(HWND dialog, HWND control);
// A focused push button looks like the default; otherwise the button of
// the dialog's default id does.
void UpdateDefaultButton(HWND dialog, HWND focus);

}  // namespace mv::controls_detail
