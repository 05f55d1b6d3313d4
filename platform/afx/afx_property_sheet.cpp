// Property sheets and pages: building the sheet, page activation with the
// kill-active check, OK/Cancel/Apply, modified state, help and wizards.
#include "platform/afx/afx_property_sheet.h"

#include <algorithm>

#include "platform/afx/afx_resource.h"
#include "platform/controls/common_controls.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
  ON_MESSAGE(WM_INITDIALOG, HandleSheetInit)
  ON_NOTIFY(TCN_SELCHANGING, AFX_IDC_TAB_CONTROL, OnTabChanging)
  ON_NOTIFY(TCN_SELCHANGE, AFX_IDC_TAB_CONTROL, OnTabChanged)
  ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
  ON_COMMAND(IDHELP, OnHelpButton)
  ON_COMMAND(ID_WIZBACK, OnWizardBackButton)
  ON_COMMAND(ID_WIZNEXT, OnWizardNextButton)
  ON_COMMAND(ID_WIZFINISH, OnWizardFinishButton)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

namespace {

constexpr int kMargin = 7;         // around the tab and the buttons, pixels
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kDefaultPageWidth = 212, kDefaultPageHeight = 188;  // a sheet without templates

// Styles of a page window inside its sheet.
constexpr DWORD kPageRemovedStyles = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE |
                                     WS_DISABLED | DS_MODALFRAME | DS_CENTER | DS_CENTERMOUSE;

CString LoadCaption(UINT id) {
  const std::u16string* text = id ? mv::FindStringResource(id) : nullptr;
  return text ? CString(*text) : CString();
}

}  // namespace

// ---- pages ----

CPropertyPage::CPropertyPage(UINT idTemplate, UINT idCaption) { Construct(idTemplate, idCaption); }

CPropertyPage::CPropertyPage(const DLGTEMPLATEW& dlgTemplate, LPCTSTR caption) {
  InitModalIndirect(dlgTemplate);
  if (caption) {
    m_strCaption = caption;
    m_psp.strTitle = caption;
    m_psp.dwFlags |= PSP_USETITLE;
  }
}

CPropertyPage::~CPropertyPage() {
  if (m_pSheet) m_pSheet->ForgetPage(this);
}

void CPropertyPage::Construct(UINT idTemplate, UINT idCaption) {
  m_nIDTemplate = idTemplate;
  m_nIDHelp = idTemplate;
  m_psp.nIDTemplate = idTemplate;
  if (idCaption) {
    m_strCaption = LoadCaption(idCaption);
    m_psp.strTitle = m_strCaption.GetString();
    m_psp.dwFlags |= PSP_USETITLE;
  }
}

CString CPropertyPage::GetTabTitle() const {
  if ((m_psp.dwFlags & PSP_USETITLE) && !m_psp.strTitle.empty()) return CString(m_psp.strTitle);
  if (m_bHasTemplate) return CString(m_template.title);
  if (const mv::DialogTemplate* t = mv::FindDialogTemplate(m_nIDTemplate)) return CString(t->caption);
  return CString();
}

BOOL CPropertyPage::GetPageTemplate(DLGTEMPLATEW& out) {
  if (!LoadTemplate()) return FALSE;
  out = m_template;
  out.style = (out.style & ~kPageRemovedStyles) | WS_CHILD | DS_CONTROL;
  out.dwExtendedStyle |= WS_EX_CONTROLPARENT;
  out.x = out.y = 0;
  return TRUE;
}

BOOL CPropertyPage::OnInitDialog() { return CDialog::OnInitDialog(); }

BOOL CPropertyPage::OnSetActive() {
  // The first activation follows OnInitDialog, which loaded the controls.
  if (m_bFirstSetActive)
    m_bFirstSetActive = FALSE;
  else
    UpdateData(FALSE);
  return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

void CPropertyPage::OnHelp() { ShowHelpTopic(m_nIDHelp); }

void CPropertyPage::SetModified(BOOL modified) {
  if (m_bModified == modified) return;
  m_bModified = modified;
  if (m_pSheet) m_pSheet->PageChanged();
}

void CPropertyPage::CancelToClose() {
  if (!m_pSheet) return;
  m_pSheet->m_bCancelToClose = TRUE;
  m_pSheet->UpdateButtons();
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam) {
  return m_pSheet ? m_pSheet->QuerySiblings(this, wParam, lParam) : 0;
}

BOOL CPropertyPage::PreTranslateMessage(MSG* msg) { return CWnd::PreTranslateMessage(msg); }

// ---- the sheet ----

CPropertySheet::CPropertySheet(LPCTSTR caption, CWnd* parent, UINT selectPage) {
  Construct(caption, parent, selectPage);
}

CPropertySheet::CPropertySheet(UINT idCaption, CWnd* parent, UINT selectPage) {
  Construct(LoadCaption(idCaption), parent, selectPage);
}

CPropertySheet::~CPropertySheet() {
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
  for (CPropertyPage* page : m_pages)
    if (page->m_pSheet == this) page->m_pSheet = nullptr;
}

void CPropertySheet::Construct(LPCTSTR caption, CWnd* parent, UINT selectPage) {
  m_psh.strCaption = caption ? caption : u"";
  m_pParentWnd = parent;
  m_psh.nStartPage = selectPage;
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page || GetPageIndex(page) >= 0) return;
  if (page->m_pSheet && page->m_pSheet != this) page->m_pSheet->RemovePage(page);
  m_pages.push_back(page);
  page->m_pSheet = this;
  if (m_hTab) {
    const CString title = page->GetTabTitle();
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(title.GetString());
    ::SendMessageW(m_hTab, TCM_INSERTITEMW, m_pages.size() - 1, reinterpret_cast<LPARAM>(&item));
  }
}

void CPropertySheet::RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }

void CPropertySheet::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  CPropertyPage* page = m_pages[static_cast<std::size_t>(index)];
  const bool wasActive = index == m_nActive;
  if (page->m_hWnd) page->DestroyWindow();
  page->m_pSheet = nullptr;
  m_pages.erase(m_pages.begin() + index);
  if (m_hTab) ::SendMessageW(m_hTab, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
  if (m_nActive > index) --m_nActive;
  if (wasActive) {
    m_nActive = -1;
    if (m_hWnd && !m_pages.empty()) ShowPage(std::min(index, GetPageCount() - 1));
  }
}

void CPropertySheet::ForgetPage(CPropertyPage* page) {
  const int index = GetPageIndex(page);
  if (index < 0) return;
  m_pages.erase(m_pages.begin() + index);
  if (m_hTab && ::IsWindow(m_hTab)) ::SendMessageW(m_hTab, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
  if (m_nActive == index)
    m_nActive = -1;
  else if (m_nActive > index)
    --m_nActive;
  page->m_pSheet = nullptr;
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  const auto it = std::find(m_pages.begin(), m_pages.end(), page);
  return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

CWnd* CPropertySheet::GetTabControl() const { return FromHandle(m_hTab); }

void CPropertySheet::SetTitle(LPCTSTR title, UINT style) {
  m_psh.strCaption = title ? title : u"";
  if (style & PSH_PROPTITLE)
    m_psh.dwFlags |= PSH_PROPTITLE;
  else
    m_psh.dwFlags &= ~PSH_PROPTITLE;
  if (m_hWnd && !m_bChild) {
    const CString caption = (m_psh.dwFlags & PSH_PROPTITLE) ? CString(u"Properties for ") + CString(m_psh.strCaption)
                                                            : CString(m_psh.strCaption);
    SetWindowText(caption);
  }
}

DLGTEMPLATEW CPropertySheet::BuildTemplate(DWORD style, DWORD exStyle) const {
  DLGTEMPLATEW t;
  t.style = style;
  t.dwExtendedStyle = exStyle | WS_EX_CONTROLPARENT;
  t.cx = 100;  // resized to the pages once they are known
  t.cy = 50;
  t.title = (m_psh.dwFlags & PSH_PROPTITLE) ? u"Properties for " + m_psh.strCaption : m_psh.strCaption;
  return t;
}

INT_PTR CPropertySheet::DoModal() {
  m_bModeless = FALSE;
  m_bChild = FALSE;
  m_nActive = -1;
  InitModalIndirect(BuildTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_CONTEXTHELP,
                                  WS_EX_DLGMODALFRAME));
  return CDialog::DoModal();
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle) {
  if (style == static_cast<DWORD>(-1))
    style = WS_SYSMENU | WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CONTEXTHELP | WS_VISIBLE;
  m_bModeless = TRUE;
  m_bChild = (style & WS_CHILD) != 0;
  if (m_bChild) style = (style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME)) | DS_CONTROL;
  m_psh.dwFlags |= PSH_MODELESS;
  m_nActive = -1;
  return CreateIndirect(BuildTemplate(style, exStyle), parent);
}

CSize CPropertySheet::LargestPageSize() {
  CSize size;
  for (CPropertyPage* page : m_pages) {
    DLGTEMPLATEW t;
    if (!page->GetPageTemplate(t)) continue;
    const RECT px = mv::DialogUnitsToPixels(RECT{0, 0, t.cx, t.cy});
    size.cx = std::max<int>(size.cx, px.right);
    size.cy = std::max<int>(size.cy, px.bottom);
  }
  return size.cx > 0 && size.cy > 0 ? size : CSize(kDefaultPageWidth, kDefaultPageHeight);
}

LRESULT CPropertySheet::HandleSheetInit(WPARAM, LPARAM) {
  const WPARAM font = static_cast<WPARAM>(SendMessage(WM_GETFONT));
  const auto make = [&](LPCWSTR cls, LPCWSTR text, DWORD style, UINT id) {
    HWND hwnd = ::CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    if (hwnd) ::SendMessageW(hwnd, WM_SETFONT, font, FALSE);
    return hwnd;
  };
  if (!IsWizard()) {
    m_hTab = make(WC_TABCONTROL, u"", WS_TABSTOP | WS_CLIPSIBLINGS, AFX_IDC_TAB_CONTROL);
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
      const CString title = m_pages[i]->GetTabTitle();
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<LPWSTR>(title.GetString());
      ::SendMessageW(m_hTab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
  }
  if (!m_bModeless) {
    if (IsWizard()) {
      make(WC_BUTTON, u"< &Back", WS_TABSTOP | BS_PUSHBUTTON, ID_WIZBACK);
      make(WC_BUTTON, u"&Next >", WS_TABSTOP | BS_DEFPUSHBUTTON, ID_WIZNEXT);
      make(WC_BUTTON, m_strFinishText.GetLength() ? m_strFinishText.GetString() : u"Finish",
           WS_TABSTOP | BS_PUSHBUTTON, ID_WIZFINISH);
      make(WC_BUTTON, u"Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
      SetDefID(ID_WIZNEXT);
    } else {
      make(WC_BUTTON, u"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
      make(WC_BUTTON, u"Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
      if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) make(WC_BUTTON, u"&Apply", WS_TABSTOP | BS_PUSHBUTTON, ID_APPLY_NOW);
      SetDefID(IDOK);
    }
    const bool anyHelp = (m_psh.dwFlags & PSH_HASHELP) ||
                         std::any_of(m_pages.begin(), m_pages.end(),
                                     [](const CPropertyPage* p) { return (p->m_psp.dwFlags & PSP_HASHELP) != 0; });
    if (anyHelp) make(WC_BUTTON, u"Help", WS_TABSTOP | BS_PUSHBUTTON, IDHELP);
  }
  LayOut();
  UpdateButtons();  // Apply starts disabled, before any page is asked

  // The start page, or the first one that accepts.
  const int count = GetPageCount();
  const int start = std::clamp(static_cast<int>(m_psh.nStartPage), 0, std::max(0, count - 1));
  for (int i = 0; i < count; ++i)
    if (ShowPage((start + i) % count)) break;
  UpdateButtons();

  if (OnInitDialog() && !m_bChild) FocusPage(GetActivePage());
  return FALSE;  // the focus is set
}

BOOL CPropertySheet::OnInitDialog() { return TRUE; }

void CPropertySheet::LayOut() {
  const CSize page = LargestPageSize();
  CRect outer(kMargin, kMargin, kMargin + page.cx, kMargin + page.cy);
  m_rectPage = outer;
  if (m_hTab) {
    // The tab control around the pages: its display area is the page area.
    CRect tab(0, 0, page.cx, page.cy);
    ::SendMessageW(m_hTab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tab));
    tab.OffsetRect(kMargin - tab.left, kMargin - tab.top);
    ::MoveWindow(m_hTab, tab.left, tab.top, tab.Width(), tab.Height(), FALSE);
    m_rectPage = tab;
    ::SendMessageW(m_hTab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&m_rectPage));
    outer = tab;
  }
  // Buttons right-aligned under the pages.
  std::vector<HWND> buttons;
  for (const UINT id : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL),
                        ID_APPLY_NOW, static_cast<UINT>(IDHELP)})
    if (HWND b = ::GetDlgItem(m_hWnd, static_cast<int>(id))) buttons.push_back(b);
  const int rowWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  const int clientWidth = std::max<int>(outer.right + kMargin, rowWidth + 2 * kMargin);
  int clientHeight = outer.bottom + kMargin;
  if (!buttons.empty()) {
    int x = clientWidth - kMargin - rowWidth;
    const int y = clientHeight;
    for (HWND b : buttons) {
      // Back and Next touch, as a pair.
      if (::GetDlgCtrlID(b) == static_cast<int>(ID_WIZNEXT)) x -= kButtonGap;
      ::MoveWindow(b, x, y, kButtonWidth, kButtonHeight, FALSE);
      x += kButtonWidth + kButtonGap;
    }
    clientHeight += kButtonHeight + kMargin;
  }
  CRect frame(0, 0, clientWidth, clientHeight);
  ::AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE;
  int x = 0, y = 0;
  if (!m_bChild) {
    // Centred over the owner (or the work area), as the template asked.
    RECT area;
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (owner && ::IsWindowVisible(owner))
      ::GetWindowRect(owner, &area);
    else
      ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    x = std::max<int>(area.left, (area.left + area.right - frame.Width()) / 2);
    y = std::max<int>(area.top, (area.top + area.bottom - frame.Height()) / 2);
    flags &= ~SWP_NOMOVE;
  }
  SetWindowPos(nullptr, x, y, frame.Width(), frame.Height(), flags);
}

BOOL CPropertySheet::CreatePage(CPropertyPage* page) {
  DLGTEMPLATEW t;
  if (!page->GetPageTemplate(t)) return FALSE;
  page->m_pSheet = this;
  page->m_bFirstSetActive = TRUE;
  if (!page->CreateIndirect(t, this)) return FALSE;
  page->SetWindowPos(nullptr, m_rectPage.left, m_rectPage.top, m_rectPage.Width(), m_rectPage.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

BOOL CPropertySheet::ShowPage(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page) return FALSE;
  if (!page->m_hWnd && !CreatePage(page)) return FALSE;
  if (!page->OnSetActive()) return FALSE;
  if (CPropertyPage* previous = GetPage(m_nActive); previous && previous != page && previous->m_hWnd)
    previous->ShowWindow(SW_HIDE);
  // Above the tab control, whose display area it covers.
  page->SetWindowPos(nullptr, m_rectPage.left, m_rectPage.top, m_rectPage.Width(), m_rectPage.Height(),
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
  m_nActive = index;
  if (m_hTab) ::SendMessageW(m_hTab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  UpdateButtons();
  return TRUE;
}

BOOL CPropertySheet::KillActivePage() {
  CPropertyPage* page = GetPage(m_nActive);
  return !page || !page->m_hWnd || page->OnKillActive();
}

void CPropertySheet::FocusPage(CPropertyPage* page) {
  if (!page || !page->m_hWnd) return;
  if (HWND first = GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE))
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (!m_hWnd) {
    m_psh.nStartPage = static_cast<UINT>(index);
    return TRUE;
  }
  if (index == m_nActive) return TRUE;
  if (!KillActivePage()) return FALSE;
  return ShowPage(index);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

void CPropertySheet::OnTabChanging(NMHDR*, LRESULT* result) { *result = KillActivePage() ? FALSE : TRUE; }

void CPropertySheet::OnTabChanged(NMHDR*, LRESULT* result) {
  const int index = static_cast<int>(::SendMessageW(m_hTab, TCM_GETCURSEL, 0, 0));
  // A page that refuses to show leaves the tab on the page still active.
  if (!ShowPage(index) && m_nActive >= 0) ::SendMessageW(m_hTab, TCM_SETCURSEL, static_cast<WPARAM>(m_nActive), 0);
  *result = 0;
}

void CPropertySheet::UpdateButtons() {
  if (!m_hWnd) return;
  const auto enable = [this](UINT id, bool on) {
    if (HWND b = ::GetDlgItem(m_hWnd, static_cast<int>(id))) ::EnableWindow(b, on);
  };
  const auto show = [this](UINT id, bool on) {
    if (HWND b = ::GetDlgItem(m_hWnd, static_cast<int>(id))) ::ShowWindow(b, on ? SW_SHOWNA : SW_HIDE);
  };
  CPropertyPage* page = GetActivePage();
  enable(IDHELP, (m_psh.dwFlags & PSH_HASHELP) || (page && (page->m_psp.dwFlags & PSP_HASHELP)));
  enable(ID_APPLY_NOW,
         std::any_of(m_pages.begin(), m_pages.end(), [](const CPropertyPage* p) { return p->m_bModified != FALSE; }));
  if (m_bCancelToClose) {
    enable(IDCANCEL, false);
    if (HWND ok = ::GetDlgItem(m_hWnd, IDOK)) ::SetWindowTextW(ok, u"Close");
  }
  if (IsWizard()) {
    const bool finishText = m_strFinishText.GetLength() > 0;
    const bool finish = finishText || (m_dwWizardButtons & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH));
    enable(ID_WIZBACK, !finishText && (m_dwWizardButtons & PSWIZB_BACK));
    show(ID_WIZBACK, !finishText);
    enable(ID_WIZNEXT, (m_dwWizardButtons & PSWIZB_NEXT) != 0);
    show(ID_WIZNEXT, !finish);
    show(ID_WIZFINISH, finish);
    enable(ID_WIZFINISH, finishText || (m_dwWizardButtons & PSWIZB_FINISH));
    SetDefID(finish ? ID_WIZFINISH : ID_WIZNEXT);
  }
}

void CPropertySheet::PageChanged() { UpdateButtons(); }

BOOL CPropertySheet::ApplyAll() {
  if (!KillActivePage()) return FALSE;
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = m_pages[static_cast<std::size_t>(i)];
    if (!page->m_hWnd) continue;  // never shown: nothing of it changed
    if (!page->OnApply()) {
      if (i != m_nActive) ShowPage(i);
      return FALSE;
    }
  }
  for (CPropertyPage* page : m_pages) page->m_bModified = FALSE;
  UpdateButtons();
  return TRUE;
}

void CPropertySheet::OnOK() {
  if (!ApplyAll()) return;  // a page refused: the sheet stays
  EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
  if (CPropertyPage* page = GetPage(m_nActive); page && page->m_hWnd && !page->OnQueryCancel()) return;
  for (CPropertyPage* page : m_pages)
    if (page->m_hWnd) page->OnReset();
  EndDialog(IDCANCEL);
}

void CPropertySheet::OnApplyNow() { ApplyAll(); }

void CPropertySheet::OnHelpButton() {
  if (CPropertyPage* page = GetPage(m_nActive)) page->OnHelp();
}

BOOL CPropertySheet::OnHelpInfo(HELPINFO*) {
  CPropertyPage* page = GetPage(m_nActive);
  if (page && (page->m_psp.dwFlags & PSP_HASHELP)) {
    page->OnHelp();
    return TRUE;
  }
  return ShowHelpTopic(m_nIDHelp);
}

void CPropertySheet::PressButton(int button) {
  static constexpr UINT kIds[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
  if (button < 0 || button >= static_cast<int>(std::size(kIds)) || !m_hWnd) return;
  PostMessage(WM_COMMAND, MAKEWPARAM(kIds[button], BN_CLICKED), 0);
}

void CPropertySheet::SetWizardButtons(DWORD flags) {
  m_dwWizardButtons = flags;
  UpdateButtons();
}

void CPropertySheet::SetFinishText(LPCTSTR text) {
  m_strFinishText = text ? text : u"";
  if (HWND finish = m_hWnd ? ::GetDlgItem(m_hWnd, ID_WIZFINISH) : nullptr) ::SetWindowTextW(finish, m_strFinishText);
  UpdateButtons();
}

void CPropertySheet::WizardStep(bool forward) {
  CPropertyPage* page = GetPage(m_nActive);
  if (!page) return;
  const LRESULT answer = forward ? page->OnWizardNext() : page->OnWizardBack();
  if (answer == -1) return;
  int target = m_nActive + (forward ? 1 : -1);
  if (answer != 0) {
    target = -1;
    for (int i = 0; i < GetPageCount(); ++i)
      if (m_pages[static_cast<std::size_t>(i)]->m_nIDTemplate == static_cast<UINT>(answer)) target = i;
  }
  if (target < 0 || target >= GetPageCount()) return;
  // Going back never asks the page to check what it holds.
  if (forward ? SetActivePage(target) : ShowPage(target)) FocusPage(GetPage(target));
}

void CPropertySheet::OnWizardFinishButton() {
  CPropertyPage* page = GetPage(m_nActive);
  if (page && !page->OnWizardFinish()) return;
  EndDialog(ID_WIZFINISH);
}

LRESULT CPropertySheet::QuerySiblings(CPropertyPage* sender, WPARAM wParam, LPARAM lParam) {
  for (CPropertyPage* page : m_pages) {
    if (page == sender || !page->m_hWnd) continue;
    if (const LRESULT answer = page->OnQuerySiblings(wParam, lParam)) return answer;
  }
  return 0;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg) {
  // Ctrl+Tab and Ctrl+PageDown go to the next page, with Shift or PageUp
  // to the previous one.
  if (msg->message == WM_KEYDOWN && m_hWnd && !IsWizard() && GetPageCount() > 1 && GetKeyState(VK_CONTROL) < 0 &&
      (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    int step = 0;
    if (msg->wParam == VK_TAB) step = shift ? -1 : 1;
    if (msg->wParam == VK_NEXT) step = 1;
    if (msg->wParam == VK_PRIOR) step = -1;
    if (step) {
      const int count = GetPageCount();
      const int target = ((m_nActive < 0 ? 0 : m_nActive) + step + count) % count;
      if (SetActivePage(target)) FocusPage(GetPage(target));
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(msg);
}
