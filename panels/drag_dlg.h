// CDragDlg: a dialog bar of the main frame, docked at its left or right
// edge or floating, holding panels of forms stacked top to bottom. Tabs
// dragged out of a panel land in another panel, in a new panel below the
// last one, or float in a bar of their own.
#pragma once

#include <memory>
#include <vector>

#include "panels/drag_bar.h"
#include "panels/panel_dp_holder.h"

class CDragDlg;

// Where a screen point falls over the dialog bars: code 0 nowhere, 3 below
// the last panel of `bar`, else the panel's tab hit code.
struct DialogBarHit {
  int code = 0;
  CDragDlg* bar = nullptr;
  CPanelDpHolder* panel = nullptr;
  int tab = 0;
};

class CDragDlg : public CDragBar {
 public:
  CDragDlg();
  ~CDragDlg() override;

  // Asks every panel to update its active form.
  virtual void UpdateForms();

  BYTE GetDialogId() const { return m_dialogId; }
  void SetDialogId(BYTE id) { m_dialogId = id; }
  int GetPanelCount() const { return static_cast<int>(m_panels.size()); }
  CPanelDpHolder* GetPanel(int index) const;
  int IndexOfPanel(const CPanelDpHolder* panel) const;
  CPanelDpHolder* AddPanel();
  CPanelDpHolder* TakePanel();
  CPanelDpHolder* FindPanelHoldingForm(UINT formId) const;
  // Adds a form (made by the factory when null) to `panel`, or to the panel
  // at `panelIndex`; an index past the end adds nothing and answers the
  // panel count. 0 when the factory makes nothing.
  int AddFormToPanel(CDlgForm* form, UINT formId, int panelIndex, CPanelDpHolder* panel);
  bool IsEmpty() const;
  // Hides and keeps aside the empty panels (one always stays) and stacks
  // the rest again; true when panels were removed.
  bool CompactPanels();
  void ShowHideForm(UINT formId, bool show);
  // A stored help bar: with the help pane's form id this bar becomes the
  // help bar (an older one goes) and gets a new pane.
  void RestoreHelpPane(UINT formId);
  bool IsHelpBar() const;
  // Docked, the bar grows by the rows its panels' tabs wrap into past the
  // first at its width, so the tallest form still fits below them.
  void GrowForTabRows();
  void OnTabDropped(POINT point, CPanelDpHolder* source, int tabIndex);
  DialogBarHit HitTest(POINT screen);

  RECT& SwitchRect() { return m_switch; }

 protected:
  void OnIdleUpdate() override { UpdateForms(); }
  // Panels dock only while the preferences allow it.
  bool DockingAllowed() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void LayOutPanels();

  BYTE m_dialogId;
  std::vector<std::unique_ptr<CPanelDpHolder>> m_panels;
  std::vector<std::unique_ptr<CPanelDpHolder>> m_spare;
  RECT m_switch{40, 40, 400, 400};
};
