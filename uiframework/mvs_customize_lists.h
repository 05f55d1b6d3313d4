// The list controls of the customize pages: the command list (rows drawn by
// their buttons, dragged onto bars), the toolbar check list (a check box per
// row, some of which may not change) and the field that captures a key
// combination for the keyboard page.
#pragma once

#include <vector>

#include "platform/afx/afx_dialog.h"
#include "platform/afx/afx_string.h"
#include "platform/afx/afx_wnd.h"
#include "platform/user/user_types.h"

struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;

// An owner-drawn list box whose rows' data are CMVSToolbarButton copies.
class CMVSCommandListBox : public CWnd {
 public:
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  // The owner forwards these two for the list.
  void MeasureItem(MEASUREITEMSTRUCT* item) const;
  void DrawItem(const DRAWITEMSTRUCT* item) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void DragSelectedRow(UINT flags, POINT point);
  int m_rowHeight = 0;
};

// An owner-drawn list box with a check box in front of each row. The check
// of a disabled row cannot be changed by the user. Check changes are told
// to the parent as WM_COMMAND with code kCheckChanged.
class CMVSToolbarCheckList : public CWnd {
 public:
  static constexpr UINT kCheckChanged = 40;

  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  void SetItemEnabled(int row, BOOL enabled);
  BOOL IsItemEnabled(int row) const;
  void SetCheck(int row, BOOL checked);
  BOOL GetCheck(int row) const;
  void MeasureItem(MEASUREITEMSTRUCT* item) const;
  void DrawItem(const DRAWITEMSTRUCT* item) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The check box of a row, in client coordinates.
  RECT CheckBoxRect(int row) const;
  int RowAt(POINT point) const;
  void Toggle(int row);
  void NotifyCheckChanged();
  std::vector<BOOL> m_rowEnabled;
  std::vector<BOOL> m_rowChecked;
};

// Asks for the name of a new or renamed toolbar; OK is on only while the
// name is not empty. `name` is set before DoModal and read after IDOK.
class CMVSToolbarNameDialog : public CDialog {
 public:
  explicit CMVSToolbarNameDialog(CWnd* parent);
  CString name;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void EnableOk();
};

// An edit field that shows the key combination pressed in it rather than
// typing: modifiers while they are held, then the whole combination.
class CMVSKeyCaptureEdit : public CWnd {
 public:
  CMVSKeyCaptureEdit();
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  void ResetKey();
  BOOL PreTranslateMessage(MSG* msg) override;

  BOOL keyEntered = FALSE;
  ACCEL entry{};

 private:
  void ShowEntry();
};
