// CSearchEdit: the search box of a library bar. While the user types it
// offers completions from the application's word dictionary in a
// drop-down list below itself; Enter asks the parent (the bar) to search
// and Escape to stop, by posting kMsgSearchBoxEnter and kMsgSearchBoxEscape
// with the box's control id. The box knows nothing of the search engine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afx_edit.h"

class MVFormDialog;
class CSearchEdit;

inline constexpr UINT kMsgSearchBoxEnter = 0x1402;
inline constexpr UINT kMsgSearchBoxEscape = 0x1403;

// The completion list: a click acts like Enter in the box.
class CFindListBox : public CWnd {
 public:
  static constexpr UINT kListId = 1323;
  CSearchEdit* m_owner = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CSearchEdit : public CEdit {
 public:
  // Lines the drop-down shows at most.
  static constexpr int kMaxLines = 11;

  CSearchEdit();
  ~CSearchEdit() override;

  void HideDropDown();
  // Hides the drop-down when it no longer hangs at the box's bottom-left
  // corner (the main frame moved).
  void CheckDropDownPosition();
  bool IsDropDownVisible() const;
  // The completion list's items in their (sorted) order.
  std::vector<std::u16string> GetCompletions() const;
  CFindListBox& CompletionList() { return m_list; }
  // The keys of typing and of the box's own editing (Ctrl+A, Ctrl+C,
  // Delete...) go to the box before the main window's accelerators, which
  // would act on the drawing; function keys and Alt keys go on.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void UpdateCompletion();
  bool CreateDropDown();
  void TakeSelectedCompletion();
  bool IsListVisible() const;

  CFindListBox m_list;
  std::unique_ptr<MVFormDialog> m_dropDown;
  std::u16string m_first;  // the first character the candidates were fetched for
  std::vector<std::u16string> m_candidates;
};
