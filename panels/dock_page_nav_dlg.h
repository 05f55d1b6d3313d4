// CDockPageNavDlg: the page navigator form. Its list shows the pages of
// the active drawing document; its buttons add a page and delete the
// selected one, its spin control moves the selected page up or down.
#pragma once

#include "panels/dlg_form.h"
#include "panels/page_nav_list_ctrl.h"

class CDockPageNavDlg : public CDlgForm {
 public:
  static constexpr UINT kList = 1188, kAdd = 1189, kDelete = 1190, kReorder = 1214;
  // Passed on to the active view as it came.
  static constexpr UINT kViewMessage = 600;

  CDockPageNavDlg(UINT formId, CWnd* parent) : CDlgForm(formId, parent) {}

  CDlgForm* CloneInto(CWnd* parent) override;
  void UpdateControls() override;
  void OnEnterKey(int controlId) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnDocumentGoing(CMavelDoc& document) override;

  CPageNavListCtrl& List() { return m_list; }
  void OnAdd();
  void OnDelete();
  // A step of the spin control: -1 up, +1 down.
  void MoveSelected(int step);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CPageNavListCtrl m_list;
};
