// CKeyInput: the keys of a drawing view. While a text is edited in place
// the editor gets them first; otherwise the arrow keys rotate (Ctrl, or a
// marked rotation handle), move marked handles or nudge the selection, Esc
// and the space bar switch tools, Tab walks through the shapes, Delete and
// Backspace delete, Insert toggles overwrite, and a printable character
// starts editing the selected shape's text. A held arrow key is one undo
// step: the change opens at the first key-down and closes at the key-up.
// During a mouse operation only Esc acts: it cancels a drag and undoes it.
#pragma once

#include "view/core/view_extension.h"
#include "view/input/nudge_selection.h"
#include "view/input/text_edit_tracker.h"

class CTextEditorView;

class CKeyInput : public CMVViewExtension {
 public:
  // Commands the keys run; their handlers belong to the command code.
  static constexpr UINT kDeleteCommand = 32775;
  static constexpr UINT kSelectNextCommand = 33169;
  static constexpr UINT kSelectPreviousCommand = 33204;

  explicit CKeyInput(CMavelView& view);

  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Before the frames' accelerators: the keys and right presses of a
  // running gesture (PreTranslateKey), and the keys the in-place editor
  // takes, so that Ctrl+C or Shift+Insert act on the edited text.
  bool PreTranslateViewMessage(MSG& msg) override;

  // Swallows keys and right presses during a mouse operation, and cancels
  // a drag on Esc; true when the message is dealt with.
  bool PreTranslateKey(UINT message, WPARAM wParam);
  void OnKeyDown(UINT key, UINT flags);
  void OnKeyUp(UINT key, UINT flags);
  // False when the character goes to default processing.
  bool OnChar(char16_t character);
  void HandleKeyDown(const TextEditKey& key);
  void HandleKeyUp(const TextEditKey& key);

  // Turns the selection by `radians`: about the selection's centre with
  // `wholeSelection`, else only the shapes whose rotation handle is marked,
  // each about its pin; true when any turned.
  bool RotateSelection(double radians, bool wholeSelection);

  SelectionNudge& Nudge() { return m_nudge; }

 private:
  static TextEditKey KeyRecord(UINT key);
  CTextEditorView* Editor() const;
  bool IsEditing() const;
  void SendCommand(UINT id);

  SelectionNudge m_nudge;
};

// Adds the keyboard handling to every drawing view made from now on.
void RegisterKeyInput();
