// CEdit: the class library's wrapper of an edit-control window.
#pragma once

#include "platform/afx/afx_wnd.h"

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  CEdit() = default;

  using CWnd::Create;
  // Creates the edit window as a child of `parent` (WS_CHILD is added).
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // The selection as character positions; start == end for a bare caret.
  void GetSel(int& start, int& end) const;
  // Selects [start, end); (n, n) puts the caret at n.
  void SetSel(int start, int end);
  // Deletes the selection (WM_CLEAR).
  void Clear();
};
