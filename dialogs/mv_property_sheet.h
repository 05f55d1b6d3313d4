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

class CMVDocument;
namespace mv {
struct LookDefaults;
}

// While it lives, the document's current look (the line, fill, shadow,
// line ends and text formats new shapes get) is that of a new document, so
// that preview shapes made meanwhile do not take the user's last choices.
// End() puts the saved look back.
class DocumentAttributesGuard {
 public:
  explicit DocumentAttributesGuard(CMVDocument& document);
  ~DocumentAttributesGuard();
  DocumentAttributesGuard(const DocumentAttributesGuard&) = delete;
  DocumentAttributesGuard& operator=(const DocumentAttributesGuard&) = delete;

  // Restores the saved look; later calls do nothing.
  void End();

 private:
  CMVDocument& m_document;
  std::unique_ptr<mv::LookDefaults> m_saved;  // null once ended
};

