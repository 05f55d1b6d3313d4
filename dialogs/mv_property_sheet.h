// CMVPropertySheet: the base of the program's tabbed dialogs. Like
// CMVDialog it answers F1 and its own help button (control 1399, made
// square at the left end of the OK button's line) through the help-topic
// table; derived sheets override GetHelpId to name the active page's
// template. The class library's own Help button never appears.
#pragma once

#include <memory>

#include "dialogs/mv_dialog.h"
#include "platform/afx/afx_property_sheet.h"

class CMVPropertySheet : public CPropertySheet, public CMVHelpShow {
  DECLARE_DYNAMIC(CMVPropertySheet)

 public:
  CMVPropertySheet(UINT idCaption, CWnd* parent = nullptr, UINT selectPage = 0);
  CMVPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CMVPropertySheet() override;

  // Makes the sheet without an Apply button; only before its window exists.
  void RemoveApplyButton() { m_psh.dwFlags |= PSH_NOAPPLYNOW; }

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  BOOL DestroyWindow() override;

  mv::HelpButton* GetHelpButton() const { return m_helpButton.get(); }

 protected:
  // Clears every request for the class library's Help button.
  void DropStandardHelp();
  BOOL OnHelpInfo(HELPINFO* info);
  void OnHelpButton() { ShowContextHelp(); }

  std::unique_ptr<mv::HelpButton> m_helpButton;  // from OnInitDialog until the window goes

  DECLARE_MESSAGE_MAP()
};
