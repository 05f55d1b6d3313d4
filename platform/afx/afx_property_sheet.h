// Property sheets: a dialog with a tab per page, or a wizard that walks
// through its pages with Back and Next. Pages are child dialogs made the
// first time they are shown. Leaving a page runs its OnKillActive, which
// may refuse (the page then stays); OK and Apply run the active page's
// check first and then OnApply on every page made so far. A sheet is
// modal (DoModal), modeless (Create), or a child window inside another
// window (Create with WS_CHILD); modeless and child sheets have no buttons.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/afx_dialog.h"

// Page flags.
constexpr DWORD PSP_DEFAULT = 0x0000, PSP_USETITLE = 0x0008, PSP_HASHELP = 0x0020;
// Sheet flags.
constexpr DWORD PSH_DEFAULT = 0x0000, PSH_PROPTITLE = 0x0001, PSH_WIZARD = 0x0020,
                PSH_NOAPPLYNOW = 0x0080, PSH_HASHELP = 0x0200, PSH_MODELESS = 0x0400;
// Wizard buttons (SetWizardButtons).
constexpr DWORD PSWIZB_BACK = 0x1, PSWIZB_NEXT = 0x2, PSWIZB_FINISH = 0x4, PSWIZB_DISABLEDFINISH = 0x8;
// PressButton.
constexpr int PSBTN_BACK = 0, PSBTN_NEXT = 1, PSBTN_FINISH = 2, PSBTN_OK = 3, PSBTN_APPLYNOW = 4,
              PSBTN_CANCEL = 5, PSBTN_HELP = 6;
// Command ids of the sheet's own controls.
constexpr UINT ID_APPLY_NOW = 0x3021, ID_WIZBACK = 0x3023, ID_WIZNEXT = 0x3024, ID_WIZFINISH = 0x3025,
               AFX_IDC_TAB_CONTROL = 0x3020;

struct PROPSHEETPAGEW {
  DWORD dwSize = sizeof(PROPSHEETPAGEW);
  DWORD dwFlags = PSP_DEFAULT;
  UINT nIDTemplate = 0;
  std::u16string strTitle;  // the tab's text with PSP_USETITLE
  LPARAM lParam = 0;
};
struct PROPSHEETHEADERW {
  DWORD dwSize = sizeof(PROPSHEETHEADERW);
  DWORD dwFlags = PSH_DEFAULT;
  std::u16string strCaption;
  UINT nStartPage = 0;
};

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  CPropertyPage() = default;
  // The tab's text is the template's caption, or string `idCaption`.
  explicit CPropertyPage(UINT idTemplate, UINT idCaption = 0);
  // A page from a template given directly.
  explicit CPropertyPage(const DLGTEMPLATEW& dlgTemplate, LPCTSTR caption = nullptr);
  // A page going away leaves its sheet.
  ~CPropertyPage() override;
  void Construct(UINT idTemplate, UINT idCaption = 0);

  // Activation: the first time after OnInitDialog, later loads the
  // controls again. False keeps the page from being shown.
  virtual BOOL OnSetActive();
  // Leaving the page: saves and checks its data; false keeps it active.
  virtual BOOL OnKillActive();
  // OK or Apply: OnOK, and the page is no longer modified. False stops
  // the apply with this page active.
  virtual BOOL OnApply();
  virtual void OnReset();  // Cancel: OnCancel
  void OnOK() override {}
  void OnCancel() override {}
  // Cancel asked: false keeps the sheet open.
  virtual BOOL OnQueryCancel() { return TRUE; }
  // Wizard steps: 0 the next (previous) page, -1 stay, else the template
  // id of the page to go to. Finish: false keeps the wizard open.
  virtual LRESULT OnWizardBack() { return 0; }
  virtual LRESULT OnWizardNext() { return 0; }
  virtual BOOL OnWizardFinish() { return TRUE; }
  // Answers a sibling's QuerySiblings; non-zero stops the query.
  virtual LRESULT OnQuerySiblings(WPARAM, LPARAM) { return 0; }
  // Help button: the page's help topic.
  virtual void OnHelp();

  // Modified pages enable the sheet's Apply button.
  void SetModified(BOOL modified = TRUE);
  BOOL IsModified() const { return m_bModified; }
  void CancelToClose();
  LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

  // Pages leave keys to their sheet.
  BOOL PreTranslateMessage(MSG* msg) override;

  CPropertySheet* GetSheet() const { return m_pSheet; }
  CString GetTabTitle() const;
  // The template, made for a child of the sheet; false when there is none.
  BOOL GetPageTemplate(DLGTEMPLATEW& out);

  PROPSHEETPAGEW m_psp;
  CString m_strCaption;

 protected:
  BOOL OnInitDialog() override;

  CPropertySheet* m_pSheet = nullptr;
  BOOL m_bModified = FALSE;
  BOOL m_bFirstSetActive = TRUE;
  friend class CPropertySheet;
};

class CPropertySheet : public CDialog {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  CPropertySheet() = default;
  explicit CPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
  explicit CPropertySheet(UINT idCaption, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;
  void Construct(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);

  // Pages stay the caller's; a page belongs to one sheet at a time.
  void AddPage(CPropertyPage* page);
  void RemovePage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(const CPropertyPage* page) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return m_nActive >= 0 ? m_nActive : static_cast<int>(m_psh.nStartPage); }
  // Leaves the active page (which may refuse) and shows the other one.
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);
  CWnd* GetTabControl() const;

  INT_PTR DoModal() override;
  // Modeless, or a child window when style has WS_CHILD. style -1: a
  // captioned popup.
  BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);

  // The caption; with PSH_PROPTITLE "Properties for <title>".
  void SetTitle(LPCTSTR title, UINT style = 0);
  void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
  BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
  void SetWizardButtons(DWORD flags);
  void SetFinishText(LPCTSTR text);
  void PressButton(int button);
  // Runs Apply: the active page's check, then OnApply on every page made.
  BOOL ApplyAll();
  LRESULT QuerySiblings(CPropertyPage* sender, WPARAM wParam, LPARAM lParam);
  // A page's modified state changed: Apply is enabled while one is.
  void PageChanged();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  PROPSHEETHEADERW m_psh;

 protected:
  DLGTEMPLATEW BuildTemplate(DWORD style, DWORD exStyle) const;
  // Builds tab, buttons and layout, then shows the start page.
  LRESULT HandleSheetInit(WPARAM wParam, LPARAM lParam);
  void LayOut();
  BOOL CreatePage(CPropertyPage* page);
  // Shows the page at index (made first when needed); false when it refused.
  BOOL ShowPage(int index);
  BOOL KillActivePage();
  void FocusPage(CPropertyPage* page);
  void UpdateButtons();
  CSize LargestPageSize();
  void WizardStep(bool forward);

  void OnTabChanging(NMHDR* header, LRESULT* result);
  void OnTabChanged(NMHDR* header, LRESULT* result);
  void OnApplyNow();
  void OnHelpButton();
  void OnWizardBackButton() { WizardStep(false); }
  void OnWizardNextButton() { WizardStep(true); }
  void OnWizardFinishButton();
  BOOL OnHelpInfo(HELPINFO* info);
  // Drops a page being destroyed, without activating another.
  void ForgetPage(CPropertyPage* page);

  std::vector<CPropertyPage*> m_pages;
  int m_nActive = -1;
  CRect m_rectPage;  // where pages go, sheet client coordinates
  HWND m_hTab = nullptr;
  BOOL m_bModeless = FALSE;
  BOOL m_bChild = FALSE;
  BOOL m_bCancelToClose = FALSE;
  DWORD m_dwWizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
  CString m_strFinishText;
  friend class CPropertyPage;

  DECLARE_MESSAGE_MAP()
};
