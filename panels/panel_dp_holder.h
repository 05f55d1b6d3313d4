// CPanelDpHolder: one panel of a dialog bar, a tabbed sheet whose pages are
// docked forms, one tab per form. The panel owns its forms; forms move
// between panels by id (the old object is deleted, the factory makes a new
// one, which the next update pass fills).
#pragma once

#include <memory>
#include <vector>

#include "panels/dlg_form.h"
#include "panels/dp_holder_window.h"
#include "panels/drag_tabs_control.h"

// The panel's sheet: a child property sheet laid out to the panel's size.
class CPanelSheet : public CPropertySheet {
 public:
  // The tab control fills the sheet; the active page its display area.
  void FitTo(int width, int height);
  HWND GetTabHwnd() const { return m_hTab; }
};

// The result of hit-testing a panel's tabs: code 0 nothing, 2 after the last
// tab, else the tab control's hit flags; `tab` the tab index or -1.
struct PanelTabHit {
  int code = 0;
  int tab = -1;
};

class CPanelDpHolder : public CDpHolderWindow {
 public:
  CPanelDpHolder();
  ~CPanelDpHolder() override;

  BOOL CreatePanel(CWnd* parent, const RECT& rect, UINT id);

  virtual CDlgForm* GetActiveForm() const;
  virtual CDlgForm* GetForm(int index) const;
  // The tab of the form in the low 16 bits; 0xFFFF when absent.
  virtual int FindFormTab(UINT formId) const;
  virtual void UpdateActiveForm();
  // Appends the form (made by the factory when null) as the last tab;
  // 0 when the factory makes none, else 1. `tabIndex` is not used.
  virtual int AddForm(UINT formId, CDlgForm* form, int tabIndex);

  int GetFormCount() const { return static_cast<int>(m_forms.size()); }
  CDlgForm* FindForm(UINT formId) const;
  int GetCurrentTab() const;
  void SelectTab(int index);
  // False when the form's tab is already current.
  bool ActivateForm(UINT formId);
  void RemoveFormAt(int index);
  // Moves this panel's current form to `target` before `index` (see the
  // algorithm in the .cpp).
  void MoveCurrentFormTo(CPanelDpHolder* target, int index);
  PanelTabHit HitTestTabs(POINT screen) const;
  // The tab control's press point; false without a tab control.
  bool GetTabPressPoint(POINT& point) const;
  // Right edge (screen) of a tab's item rectangle; 0 when it has none.
  int TabRightEdge(int index) const;
  // The height the rows of tabs past the first take from the forms' page
  // (a narrow dock wraps the tabs); 0 with one row.
  int ExtraTabRowsHeight() const;
  CDragTabsControl& TabControl() { return m_tabs; }
  CPanelSheet& Sheet() { return m_sheet; }
  // Size wishes of a window the panel hosts: each keeps the larger of its
  // value and the argument (-1 until raised). The framework does not read them.
  void RaiseSizeHints(int a, int b, int c, int d);
  const int (&GetSizeHints() const)[4] { return m_sizeHints; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void LayOut();
  void DestroyContents();

  CPanelSheet m_sheet;
  CDragTabsControl m_tabs;
  std::vector<std::unique_ptr<CDlgForm>> m_forms;  // in tab order
  int m_sizeHints[4] = {-1, -1, -1, -1};
};
