// CTableEdit: the formula box on the shape table window's Formula Bar. Its
// keys work the table view: Enter applies the box's text to the current
// cell, Escape cancels and returns to the table; Delete, Backspace and
// Shift+Delete are handled here before the frame's accelerators can take
// them for the table's own commands.
#pragma once

#include "platform/afx/afx_edit.h"

namespace mv {

// Commands of the table view that the box sends to the active view.
constexpr UINT kTableCancelCommand = 36544;  // Escape: the cell's text again
constexpr UINT kTableApplyCommand = 36545;   // Enter: the box's text into the cell

}  // namespace mv

class CTableEdit : public CEdit {
  DECLARE_DYNAMIC(CTableEdit)

 public:
  CTableEdit() = default;

  // Cuts the selection to the clipboard (WM_CUT); the edit's answer.
  LRESULT Cut();

  // While the main frame has an active view, takes the box's keys before
  // translation: system keys are swallowed, Enter and Escape go to the view
  // as commands, Shift+Delete cuts, Delete and Backspace delete one
  // character (or the selection) here.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  // The caret goes to the end of the text, ready to append.
  void OnSetFocus(CWnd* oldWnd);

  DECLARE_MESSAGE_MAP()

 private:
  // Deletes the selection; without one, the character after the caret
  // (Delete) or before it (Backspace) first.
  void DeleteCharacter(bool forward);
};
