#include "uiframework/mvs_customize_pages.h"

#include <algorithm>
#include <string>

#include "platform/afx/afx_dd.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/afx/afx_doc_template.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_message_box.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/controls.h"
#include "uiframework/mvs_customize_ids.h"
#include "uiframework/mvs_customize_internal.h"
#include "uiframework/mvs_customize_lists.h"
#include "uiframework/mvs_frame_support.h"
#include "uiframework/mvs_keyboard_manager.h"
#include "uiframework/mvs_mouse_manager.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_button.h"
#include "uiframework/mvs_user_tools.h"

using namespace mv::customize;

namespace {

CString ListText(HWND list, int row) {
  const auto length = ::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length < 0) return CString();
  std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
  ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.data()));
  return CString(buffer.c_str());
}

int CurrentRow(HWND list) { return static_cast<int>(::SendMessageW(list, LB_GETCURSEL, 0, 0)); }

}  // namespace

// ---------------------------------------------------------------------------
// Commands page

IMPLEMENT_DYNCREATE(CMVSCustomizePage, CPropertyPage)

BEGIN_MESSAGE_MAP(CMVSCustomizePage, CPropertyPage)
  ON_CONTROL(LBN_SELCHANGE, kCategoryList, OnCategoryChanged)
  ON_CONTROL(LBN_SELCHANGE, kCommandList, OnCommandChanged)
  ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
  ON_MESSAGE(WM_MEASUREITEM, OnMeasureItem)
  ON_MESSAGE(WM_CTLCOLORLISTBOX, OnListColor)
END_MESSAGE_MAP()

CMVSCustomizePage::CMVSCustomizePage() : CPropertyPage(kCommandsPage) {}

void CMVSCustomizePage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, kDescription, m_description);
}

BOOL CMVSCustomizePage::OnInitDialog() {
  m_commandList.SubclassDlgItem(kCommandList, this);
  const BOOL result = CPropertyPage::OnInitDialog();
  HWND categories = ::GetDlgItem(m_hWnd, kCategoryList);
  if (CMVSToolbarCustomize* sheet = SheetOf(this)) sheet->ListCategoriesInList(categories);
  ::SendMessageW(categories, LB_SETCURSEL, 0, 0);
  OnCategoryChanged();
  return result;
}

void CMVSCustomizePage::OnCategoryChanged() {
  UpdateData(TRUE);
  HWND categories = ::GetDlgItem(m_hWnd, kCategoryList);
  const int row = CurrentRow(categories);
  if (row < 0) return;
  HWND commands = m_commandList.GetSafeHwnd();
  m_commandList.SendMessage(WM_SETREDRAW, FALSE);
  m_commandList.SendMessage(LB_RESETCONTENT);
  const bool isAll = ListText(categories, row) == m_allCommandsName;
  m_description.Empty();
  m_selectedButton = nullptr;
  UpdateData(FALSE);
  auto* category = reinterpret_cast<const MVSCommandCategory*>(::SendMessageW(categories, LB_GETITEMDATA, row, 0));
  if (category && reinterpret_cast<LRESULT>(category) != LB_ERR) {
    for (const auto& button : *category) {
      // Commands that only have a user image are drawn with it.
      button->userImage = (button->command != static_cast<UINT>(-1) &&
                           CMVSToolBar::GetCommandImage(button->command, FALSE) < 0 &&
                           CMVSToolBar::GetCommandImage(button->command, TRUE) >= 0)
                              ? TRUE : FALSE;
      if (button->userImage) button->userImageIndex = CMVSToolBar::GetCommandImage(button->command, TRUE);
      int at = -1;
      if (isAll) {
        // Alphabetical by UTF-16 code units.
        const int count = static_cast<int>(::SendMessageW(commands, LB_GETCOUNT, 0, 0));
        at = count;
        for (int i = 0; i < count; ++i) {
          if (ListText(commands, i).Compare(button->text.GetString()) > 0) {
            at = i;
            break;
          }
        }
      }
      const auto added = ::SendMessageW(commands, LB_INSERTSTRING, static_cast<WPARAM>(at),
                                      reinterpret_cast<LPARAM>(button->text.GetString()));
      if (added >= 0) ::SendMessageW(commands, LB_SETITEMDATA, added, reinterpret_cast<LPARAM>(button.get()));
    }
  }
  m_commandList.SendMessage(WM_SETREDRAW, TRUE);
  m_commandList.Invalidate();
}

void CMVSCustomizePage::OnCommandChanged() {
  const int row = CurrentRow(m_commandList.GetSafeHwnd());
  if (row >= 0) {
    SetSelectedButton(reinterpret_cast<CMVSToolbarButton*>(m_commandList.SendMessage(LB_GETITEMDATA, row)));
    return;
  }
  m_description.Empty();
  m_selectedButton = nullptr;
  UpdateData(FALSE);
}

void CMVSCustomizePage::SetSelectedButton(CMVSToolbarButton* button) {
  m_description.Empty();
  if (button && button->command != 0) {
    m_description = MessageStringOf(this, button->command);
  } else if (button) {
    m_description = button->text;
  }
  m_selectedButton = button;
  UpdateData(FALSE);
}

LRESULT CMVSCustomizePage::OnDrawItem(WPARAM id, LPARAM lParam) {
  if (id != static_cast<WPARAM>(kCommandList)) return FALSE;
  m_commandList.DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  return TRUE;
}

LRESULT CMVSCustomizePage::OnListColor(WPARAM dc, LPARAM list) {
  // The command rows sit on the button face, as their images do.
  if (reinterpret_cast<HWND>(list) != m_commandList.GetSafeHwnd()) return Default();
  ::SetBkColor(reinterpret_cast<HDC>(dc), GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT CMVSCustomizePage::OnMeasureItem(WPARAM id, LPARAM lParam) {
  if (id != static_cast<WPARAM>(kCommandList)) return FALSE;
  m_commandList.MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
  return TRUE;
}

// ---------------------------------------------------------------------------
// Toolbars page

IMPLEMENT_DYNCREATE(CMVSToolbarsPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CMVSToolbarsPage, CPropertyPage)
  ON_CONTROL(LBN_SELCHANGE, kToolbarList, OnSelectionChanged)
  ON_CONTROL(LBN_DBLCLK, kToolbarList, OnDoubleClick)
  ON_BN_CLICKED(kShowTextLabels, OnShowTextLabels)
  ON_BN_CLICKED(kResetToolbar, OnReset)
  ON_BN_CLICKED(kResetAll, OnResetAll)
  ON_BN_CLICKED(kResetAllToDefault, OnResetAllToDefault)
  ON_BN_CLICKED(kNewToolbar, OnNewToolbar)
  ON_BN_CLICKED(kRenameToolbar, OnRenameToolbar)
  ON_BN_CLICKED(kDeleteToolbar, OnDeleteToolbar)
  ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
  ON_MESSAGE(WM_MEASUREITEM, OnMeasureItem)
END_MESSAGE_MAP()

CMVSToolbarsPage::CMVSToolbarsPage(CFrameWnd* frame) : CPropertyPage(kToolbarsPage), m_frame(frame) {}

void CMVSToolbarsPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, kShowTextLabels, m_showTextLabels);
}

BOOL CMVSToolbarsPage::OnInitDialog() {
  m_toolbarList.SubclassDlgItem(kToolbarList, this);
  const BOOL result = CPropertyPage::OnInitDialog();
  // The frame makes, renames and deletes user toolbars only when allowed.
  for (int id : {kNewToolbar, kRenameToolbar, kDeleteToolbar}) {
    ::ShowWindow(::GetDlgItem(m_hWnd, id), userToolbarsEnabled ? SW_SHOW : SW_HIDE);
  }
  // New needs a frame that sets ids aside for user toolbars.
  const CMVSFrameSupport* support = m_frame ? mv::FrameSupportOf(m_frame) : nullptr;
  ::EnableWindow(::GetDlgItem(m_hWnd, kNewToolbar), userToolbarsEnabled && support && support->userToolbarFirstId >= 0);
  // The frame's own top-level frame is itself when it has none above it.
  CFrameWnd* top = m_frame ? mv::TopLevelFrameOf(m_frame) : nullptr;
  if (!top) top = m_frame;
  for (CMVSToolBar* bar : CMVSToolBar::GetLiveToolbars()) {
    if (!bar->GetSafeHwnd() || CWnd::FromHandlePermanent(bar->GetSafeHwnd()) != bar) continue;
    if (!bar->IsListedForCustomize() || mv::TopLevelFrameOf(bar) != top) continue;
    CString name = bar->GetWindowText();
    if (name.IsEmpty()) name.LoadString(kStrUntitled);
    const int row = static_cast<int>(m_toolbarList.SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString())));
    if (row < 0) continue;
    m_toolbarList.SendMessage(LB_SETITEMDATA, row, reinterpret_cast<LPARAM>(bar));
    m_toolbarList.SetCheck(row, (bar->GetStyle() & WS_VISIBLE) ? TRUE : FALSE);
    m_toolbarList.SetItemEnabled(row, bar->MayBeClosed());
  }
  const CMVSToolbarCustomize* sheet = SheetOf(this);
  if (!sheet || !(sheet->GetFlags() & MVS_CUSTOMIZE_TEXT_LABELS)) {
    ::ShowWindow(::GetDlgItem(m_hWnd, kShowTextLabels), SW_HIDE);
  }
  return result;
}

BOOL CMVSToolbarsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The check list's own notification comes before the class library's routing.
  if (LOWORD(wParam) == kToolbarList && HIWORD(wParam) == CMVSToolbarCheckList::kCheckChanged) {
    OnCheckChanged();
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

int CMVSToolbarsPage::RowOf(const CMVSToolBar* bar) const {
  const int count = static_cast<int>(m_toolbarList.SendMessage(LB_GETCOUNT));
  for (int i = 0; i < count; ++i) {
    if (reinterpret_cast<const CMVSToolBar*>(m_toolbarList.SendMessage(LB_GETITEMDATA, i)) == bar) return i;
  }
  return -1;
}

void CMVSToolbarsPage::OnSelectionChanged() {
  const int row = CurrentRow(m_toolbarList.GetSafeHwnd());
  const auto enable = [this](int id, BOOL on) { ::EnableWindow(::GetDlgItem(m_hWnd, id), on); };
  if (row < 0) {
    m_selectedToolbar = nullptr;
    for (int id : {kResetToolbar, kDeleteToolbar, kRenameToolbar, kShowTextLabels}) enable(id, FALSE);
    return;
  }
  m_selectedToolbar = reinterpret_cast<CMVSToolBar*>(m_toolbarList.SendMessage(LB_GETITEMDATA, row));
  enable(kResetToolbar, m_selectedToolbar->MayBeReset());
  const BOOL userMade = IsUserCreated(m_selectedToolbar);
  enable(kDeleteToolbar, userMade);
  enable(kRenameToolbar, userMade);
  enable(kShowTextLabels, m_selectedToolbar->MayShowTextLabels());
  m_showTextLabels = m_selectedToolbar->HasTextLabels();
  UpdateData(FALSE);
}

void CMVSToolbarsPage::OnDoubleClick() {
  const int row = CurrentRow(m_toolbarList.GetSafeHwnd());
  if (row < 0) return;
  m_selectedToolbar = reinterpret_cast<CMVSToolBar*>(m_toolbarList.SendMessage(LB_GETITEMDATA, row));
  if (m_selectedToolbar->MayBeClosed()) {
    m_toolbarList.SetCheck(row, m_toolbarList.GetCheck(row) ? FALSE : TRUE);
  } else {
    MessageBeep(static_cast<UINT>(-1));
  }
  OnSelectionChanged();
  OnCheckChanged();
}

void CMVSToolbarsPage::OnCheckChanged() {
  const int row = CurrentRow(m_toolbarList.GetSafeHwnd());
  if (row < 0) return;
  auto* bar = reinterpret_cast<CMVSToolBar*>(m_toolbarList.SendMessage(LB_GETITEMDATA, row));
  if (!bar) return;
  const BOOL checked = m_toolbarList.GetCheck(row);
  if (bar->MayBeClosed()) {
    CFrameWnd* frame = bar->m_pDockSite ? bar->m_pDockSite : AfxGetParentFrame(bar);
    if (frame) frame->ShowControlBar(bar, checked, FALSE);
  } else if (!checked) {
    m_toolbarList.SetCheck(row, TRUE);
    MessageBeep(static_cast<UINT>(-1));
  }
}

void CMVSToolbarsPage::OnShowTextLabels() {
  UpdateData(TRUE);
  if (m_selectedToolbar) m_selectedToolbar->ShowTextLabels(m_showTextLabels);
}

void CMVSToolbarsPage::OnReset() {
  if (!m_selectedToolbar) return;
  CString format, text;
  format.LoadString(kStrResetToolbar);
  text.Format(format.GetString(), m_selectedToolbar->GetWindowText().GetString());
  CString caption = AfxGetApp() ? AfxGetApp()->m_pszAppName : CString();
  if (::MessageBoxW(m_hWnd, text.GetString(), caption.GetString(), MB_ICONQUESTION | MB_YESNO) == IDYES) {
    m_selectedToolbar->ResetToResource();
  }
}

void CMVSToolbarsPage::OnResetAll() {
  if (AfxMessageBox(kStrResetAll, MB_ICONQUESTION | MB_YESNO) != IDYES) return;
  CMVSToolBar::ClearCommandImages();
  for (const auto& [command, image] : CMVSToolBar::defaultImages) CMVSToolBar::SetCommandImage(command, image, FALSE);
  const int count = static_cast<int>(m_toolbarList.SendMessage(LB_GETCOUNT));
  for (int i = 0; i < count; ++i) {
    auto* bar = reinterpret_cast<CMVSToolBar*>(m_toolbarList.SendMessage(LB_GETITEMDATA, i));
    if (bar && bar->MayBeReset()) bar->ResetToResource();
  }
}

void CMVSToolbarsPage::OnResetAllToDefault() {
  if (!m_frame) {
    MessageBeep(MB_ICONASTERISK);
    return;
  }
  m_frame->SendMessage(mv::GetToolbarMessages().resetAllToDefault, 0, 0);
}

BOOL CMVSToolbarsPage::IsUserCreated(CMVSToolBar* bar) const {
  CMVSFrameSupport* support = m_frame ? mv::FrameSupportOf(m_frame) : nullptr;
  if (!bar || !support || support->userToolbarFirstId < 0) return FALSE;
  const int id = bar->GetDlgCtrlID();
  return id >= support->userToolbarFirstId && id <= support->userToolbarLastId ? TRUE : FALSE;
}

void CMVSToolbarsPage::ListAndSelect(CMVSToolBar* bar, const CString& name) {
  const int row =
      static_cast<int>(m_toolbarList.SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString())));
  if (row < 0) return;
  m_toolbarList.SendMessage(LB_SETITEMDATA, row, reinterpret_cast<LPARAM>(bar));
  m_toolbarList.SetCheck(row, (bar->GetStyle() & WS_VISIBLE) ? TRUE : FALSE);
  m_toolbarList.SetItemEnabled(row, bar->MayBeClosed());
  m_toolbarList.SendMessage(LB_SETCURSEL, row);
  m_toolbarList.SendMessage(LB_SETTOPINDEX, row);
  OnSelectionChanged();
}

void CMVSToolbarsPage::OnNewToolbar() {
  CMVSToolbarNameDialog dialog(this);
  if (dialog.DoModal() != IDOK) return;
  if (!m_frame) {
    MessageBeep(MB_ICONASTERISK);
    return;
  }
  const LRESULT made = m_frame->SendMessage(mv::GetToolbarMessages().create, 0,
                                            reinterpret_cast<LPARAM>(dialog.name.GetString()));
  // A refusal was already told by the frame (its range of ids is used up).
  if (made) ListAndSelect(reinterpret_cast<CMVSToolBar*>(made), dialog.name);
}

void CMVSToolbarsPage::OnRenameToolbar() {
  CMVSToolBar* bar = m_selectedToolbar;
  const int row = RowOf(bar);
  if (!bar || row < 0) return;
  CMVSToolbarNameDialog dialog(this);
  dialog.name = bar->GetWindowText();
  if (dialog.DoModal() != IDOK) return;
  bar->SetWindowText(dialog.name);
  if (bar->IsFloating()) {
    // The floating frame's caption is the bar's name.
    if (auto* mini = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, AfxGetParentFrame(bar))) {
      mini->SetWindowText(dialog.name);
      if (bar->m_pDockBar) bar->m_pDockBar->SetWindowText(dialog.name);
    }
  }
  m_toolbarList.SendMessage(LB_DELETESTRING, row);
  ListAndSelect(bar, dialog.name);
}

void CMVSToolbarsPage::OnDeleteToolbar() {
  if (!m_frame) {
    MessageBeep(MB_ICONASTERISK);
    return;
  }
  CMVSToolBar* bar = m_selectedToolbar;
  const int row = RowOf(bar);
  if (!bar || row < 0) return;
  CString format, text;
  format.LoadString(kStrDeleteToolbar);
  text.Format(format.GetString(), bar->GetWindowText().GetString());
  const CString caption = AfxGetApp() ? AfxGetApp()->m_pszAppName : CString();
  if (::MessageBoxW(m_hWnd, text.GetString(), caption.GetString(), MB_ICONQUESTION | MB_YESNO) != IDYES) return;
  if (!m_frame->SendMessage(mv::GetToolbarMessages().deleteBar, 0, reinterpret_cast<LPARAM>(bar))) {
    MessageBeep(MB_ICONASTERISK);
    return;
  }
  m_selectedToolbar = nullptr;
  m_toolbarList.SendMessage(LB_DELETESTRING, row);
  m_toolbarList.SendMessage(LB_SETCURSEL, 0);
  OnSelectionChanged();
}

void CMVSToolbarsPage::SetToolbarCheck(CMVSToolBar* bar, BOOL checked) {
  if (!m_toolbarList.GetSafeHwnd()) return;
  const int row = RowOf(bar);
  if (row >= 0) m_toolbarList.SetCheck(row, checked);
}

LRESULT CMVSToolbarsPage::OnDrawItem(WPARAM id, LPARAM lParam) {
  if (id != static_cast<WPARAM>(kToolbarList)) return FALSE;
  m_toolbarList.DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  return TRUE;
}

LRESULT CMVSToolbarsPage::OnMeasureItem(WPARAM id, LPARAM lParam) {
  if (id != static_cast<WPARAM>(kToolbarList)) return FALSE;
  m_toolbarList.MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
  return TRUE;
}

// ---------------------------------------------------------------------------
// Keyboard page

IMPLEMENT_DYNCREATE(CMVSKeyboardPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CMVSKeyboardPage, CPropertyPage)
  ON_CONTROL(CBN_SELCHANGE, kCategoryList, OnCategoryChanged)
  ON_CONTROL(CBN_SELCHANGE, kKeyTableCombo, OnTableChanged)
  ON_CONTROL(LBN_SELCHANGE, kKeyCommandList, OnCommandChanged)
  ON_CONTROL(LBN_SELCHANGE, kKeyCurrentKeys, OnKeyRowChanged)
  ON_CONTROL(EN_UPDATE, kKeyCapture, OnKeyCaptured)
  ON_BN_CLICKED(kKeyAssign, OnAssign)
  ON_BN_CLICKED(kKeyRemove, OnRemove)
  ON_BN_CLICKED(kKeyResetAll, OnResetAll)
END_MESSAGE_MAP()

CMVSKeyboardPage::CMVSKeyboardPage(CFrameWnd* frame, BOOL scanTemplates)
    : CPropertyPage(kKeyboardPage), m_frame(frame), m_scanTemplates(scanTemplates) {}

void CMVSKeyboardPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, kKeyDescription, m_description);
  DDX_Text(dx, kKeyAssignedTo, m_assignedTo);
}

BOOL CMVSKeyboardPage::OnInitDialog() {
  m_keyEdit.SubclassDlgItem(kKeyCapture, this);
  const BOOL result = CPropertyPage::OnInitDialog();
  ::ShowWindow(::GetDlgItem(m_hWnd, kKeyAssignedToLabel), SW_HIDE);
  HWND categories = ::GetDlgItem(m_hWnd, kCategoryList);
  if (CMVSToolbarCustomize* sheet = SheetOf(this)) sheet->ListCategoriesInCombo(categories);
  ::SendMessageW(categories, CB_SETCURSEL, 0, 0);
  OnCategoryChanged();

  HWND tables = ::GetDlgItem(m_hWnd, kKeyTableCombo);
  CWinApp* app = AfxGetApp();
  if (m_scanTemplates && app && app->m_pDocManager) {
    std::vector<UINT> listed;
    for (POSITION pos = app->m_pDocManager->GetFirstDocTemplatePosition(); pos;) {
      auto* multi = dynamic_cast<CMultiDocTemplate*>(app->m_pDocManager->GetNextDocTemplate(pos));
      if (!multi || !multi->m_hAccelTable) continue;
      if (std::find(listed.begin(), listed.end(), multi->GetResourceId()) != listed.end()) continue;
      listed.push_back(multi->GetResourceId());
      CString name;
      multi->GetDocString(name, CDocTemplate::fileNewName);
      const auto row = ::SendMessageW(tables, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
      if (row >= 0) ::SendMessageW(tables, CB_SETITEMDATA, row, reinterpret_cast<LPARAM>(multi));
    }
  }
  if (m_frame && m_frame->GetDefaultAccelerator()) {
    CString name;
    name.LoadString(kStrDefaultTable);
    const auto row = ::SendMessageW(tables, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    if (row >= 0) {
      ::SendMessageW(tables, CB_SETITEMDATA, row, 0);
      ::SendMessageW(tables, CB_SETCURSEL, row, 0);
    }
  }
  if (::SendMessageW(tables, CB_GETCURSEL, 0, 0) < 0) ::SendMessageW(tables, CB_SETCURSEL, 0, 0);
  OnTableChanged();
  return result;
}

void CMVSKeyboardPage::OnCategoryChanged() {
  UpdateData(TRUE);
  HWND categories = ::GetDlgItem(m_hWnd, kCategoryList);
  const auto row = ::SendMessageW(categories, CB_GETCURSEL, 0, 0);
  if (row < 0) return;
  HWND commands = ::GetDlgItem(m_hWnd, kKeyCommandList);
  ::SendMessageW(commands, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(kKeyCurrentKeys, LB_RESETCONTENT);
  auto* category = reinterpret_cast<const MVSCommandCategory*>(::SendMessageW(categories, CB_GETITEMDATA, row, 0));
  if (category && reinterpret_cast<LRESULT>(category) != CB_ERR) {
    for (const auto& button : *category) {
      if (button->command == 0 || button->command == static_cast<UINT>(-1)) continue;
      const auto added = ::SendMessageW(commands, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(button->text.GetString()));
      if (added >= 0) ::SendMessageW(commands, LB_SETITEMDATA, added, reinterpret_cast<LPARAM>(button.get()));
    }
  }
  m_keyEdit.EnableWindow(FALSE);
}

void CMVSKeyboardPage::OnTableChanged() {
  m_selectedTemplate = nullptr;
  m_entries.clear();
  HWND tables = ::GetDlgItem(m_hWnd, kKeyTableCombo);
  const auto row = ::SendMessageW(tables, CB_GETCURSEL, 0, 0);
  if (row < 0) return;
  auto* docTemplate = reinterpret_cast<CDocTemplate*>(::SendMessageW(tables, CB_GETITEMDATA, row, 0));
  HACCEL table = nullptr;
  if (auto* multi = dynamic_cast<CMultiDocTemplate*>(docTemplate)) {
    table = multi->m_hAccelTable;
  } else if (m_frame) {
    table = m_frame->GetDefaultAccelerator();
  }
  if (table) {
    const int count = CopyAcceleratorTable(table, nullptr, 0);
    m_entries.resize(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0) CopyAcceleratorTable(table, m_entries.data(), count);
  }
  m_selectedTemplate = docTemplate;
  OnCommandChanged();
}

void CMVSKeyboardPage::OnCommandChanged() {
  m_description.Empty();
  HWND keys = ::GetDlgItem(m_hWnd, kKeyCurrentKeys);
  ::SendMessageW(keys, LB_RESETCONTENT, 0, 0);
  OnKeyRowChanged();
  HWND commands = ::GetDlgItem(m_hWnd, kKeyCommandList);
  const int row = CurrentRow(commands);
  if (row < 0) {
    m_selectedCommand = nullptr;
    m_keyEdit.EnableWindow(FALSE);
    UpdateData(FALSE);
    return;
  }
  m_selectedCommand = reinterpret_cast<CMVSToolbarButton*>(::SendMessageW(commands, LB_GETITEMDATA, row, 0));
  m_description = MessageStringOf(this, m_selectedCommand->command);
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].cmd != m_selectedCommand->command) continue;
    CString text;
    MVSAccelKeyName(&m_entries[i]).Format(text);
    const auto added = ::SendMessageW(keys, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    if (added >= 0) ::SendMessageW(keys, LB_SETITEMDATA, added, static_cast<LPARAM>(i));
  }
  m_keyEdit.EnableWindow(TRUE);
  UpdateData(FALSE);
}

void CMVSKeyboardPage::OnKeyRowChanged() {
  HWND keys = ::GetDlgItem(m_hWnd, kKeyCurrentKeys);
  const int row = CurrentRow(keys);
  m_selectedEntry = row >= 0 ? static_cast<int>(::SendMessageW(keys, LB_GETITEMDATA, row, 0)) : -1;
  ::EnableWindow(::GetDlgItem(m_hWnd, kKeyRemove), m_selectedEntry >= 0 ? TRUE : FALSE);
}

void CMVSKeyboardPage::OnKeyCaptured() {
  m_assignedTo.Empty();
  ::ShowWindow(::GetDlgItem(m_hWnd, kKeyAssignedToLabel), SW_HIDE);
  ::EnableWindow(::GetDlgItem(m_hWnd, kKeyAssign), FALSE);
  if (m_keyEdit.keyEntered) {
    // Same key and the same virtual-key, Shift, Control and Alt bits.
    constexpr BYTE kMask = FVIRTKEY | FSHIFT | FCONTROL | FALT;
    const ACCEL& wanted = m_keyEdit.entry;
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const ACCEL& entry) {
      return entry.key == wanted.key && (entry.fVirt & kMask) == (wanted.fVirt & kMask);
    });
    if (found != m_entries.end()) {
      const CMVSToolbarCustomize* sheet = SheetOf(this);
      const char16_t* name = sheet ? sheet->GetCommandName(found->cmd) : nullptr;
      m_assignedTo = name ? CString(name) : CString(u"????");
    } else {
      m_assignedTo.LoadString(kStrUnassigned);
      ::EnableWindow(::GetDlgItem(m_hWnd, kKeyAssign), m_selectedCommand ? TRUE : FALSE);
    }
    ::ShowWindow(::GetDlgItem(m_hWnd, kKeyAssignedToLabel), SW_SHOW);
  }
  UpdateData(FALSE);
}

void CMVSKeyboardPage::InstallEntries() {
  if (MVSKeyboardManager* manager = MVSKeyboardManager::Instance()) {
    manager->InstallAcceleratorEntries(m_selectedTemplate, m_entries.data(), static_cast<int>(m_entries.size()),
                                       m_frame);
  }
}

void CMVSKeyboardPage::OnAssign() {
  if (!m_selectedCommand || !m_keyEdit.keyEntered) return;
  ACCEL entry = m_keyEdit.entry;
  entry.cmd = static_cast<WORD>(m_selectedCommand->command);
  m_entries.push_back(entry);
  InstallEntries();
  CString text;
  MVSAccelKeyName(&entry).Format(text);
  HWND keys = ::GetDlgItem(m_hWnd, kKeyCurrentKeys);
  const auto added = ::SendMessageW(keys, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
  if (added >= 0) ::SendMessageW(keys, LB_SETITEMDATA, added, static_cast<LPARAM>(m_entries.size() - 1));
  m_keyEdit.ResetKey();
  OnKeyCaptured();
}

void CMVSKeyboardPage::OnRemove() {
  if (m_selectedEntry < 0 || m_selectedEntry >= static_cast<int>(m_entries.size())) return;
  m_entries.erase(m_entries.begin() + m_selectedEntry);
  m_selectedEntry = -1;
  InstallEntries();
  OnCommandChanged();
}

void CMVSKeyboardPage::OnResetAll() {
  CString text;
  text.LoadString(kStrResetKeyboard);
  if (AfxMessageBox(text.GetString(), MB_ICONQUESTION | MB_YESNO) != IDYES) return;
  if (MVSKeyboardManager* manager = MVSKeyboardManager::Instance()) manager->ResetAllAccelerators();
  if (m_frame) m_frame->SendMessage(mv::GetToolbarMessages().resetKeyboard, 0, 0);
  OnTableChanged();
}

// ---------------------------------------------------------------------------
// User tools page

IMPLEMENT_DYNAMIC(CMVSUserToolsPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CMVSUserToolsPage, CPropertyPage)
  ON_CONTROL(LBN_SELCHANGE, kToolsList, OnSelectionChanged)
  ON_BN_CLICKED(kToolNew, OnNewTool)
  ON_BN_CLICKED(kToolDelete, OnDeleteTool)
  ON_BN_CLICKED(kToolUp, OnMoveUp)
  ON_BN_CLICKED(kToolDown, OnMoveDown)
  ON_BN_CLICKED(kToolBrowse, OnBrowse)
  ON_BN_CLICKED(kToolArgumentsMenu, OnArgumentsMenu)
  ON_BN_CLICKED(kToolDirectoryMenu, OnDirectoryMenu)
  ON_CONTROL(EN_UPDATE, kToolLabel, OnFieldChanged)
  ON_CONTROL(EN_UPDATE, kToolCommand, OnFieldChanged)
  ON_CONTROL(EN_UPDATE, kToolArguments, OnFieldChanged)
  ON_CONTROL(EN_UPDATE, kToolDirectory, OnFieldChanged)
END_MESSAGE_MAP()

CMVSUserToolsPage::CMVSUserToolsPage() : CPropertyPage(kToolsPage) {}

CMVSUserToolsPage::~CMVSUserToolsPage() {
  if (m_argumentsMenu) ::DestroyMenu(m_argumentsMenu);
  if (m_directoryMenu) ::DestroyMenu(m_directoryMenu);
}

void CMVSUserToolsPage::SetUpMenuButton(CMVSMenuButton& button, UINT controlId, int editId, UINT menuId,
                                        HMENU& loaded) {
  if (!button.SubclassDlgItem(controlId, this)) return;
  button.arrowRight = TRUE;
  loaded = menuId ? ::LoadMenuW(nullptr, MAKEINTRESOURCEW(menuId)) : nullptr;
  button.menu = loaded ? ::GetSubMenu(loaded, 0) : nullptr;
  button.ShowWindow(button.menu ? SW_SHOW : SW_HIDE);
  if (!button.menu) return;
  // The field it types into makes room for it.
  HWND edit = ::GetDlgItem(m_hWnd, editId);
  RECT field{}, place{};
  ::GetWindowRect(edit, &field);
  button.GetWindowRect(&place);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&field), 2);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  ::SetWindowPos(edit, nullptr, 0, 0, place.left - 2 - field.left, field.bottom - field.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMVSUserToolsPage::TypeChosenText(const CMVSMenuButton& button, int editId) {
  if (button.chosenCommand == 0) return;
  CString text;
  if (!text.LoadString(static_cast<UINT>(button.chosenCommand))) return;
  HWND edit = ::GetDlgItem(m_hWnd, editId);
  for (int i = 0; i < text.GetLength(); ++i) ::SendMessageW(edit, WM_CHAR, text[i], 0);
}

void CMVSUserToolsPage::OnArgumentsMenu() { TypeChosenText(m_argumentsMenuButton, kToolArguments); }

void CMVSUserToolsPage::OnDirectoryMenu() { TypeChosenText(m_directoryMenuButton, kToolDirectory); }

void CMVSUserToolsPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, kToolLabel, m_label);
  DDX_Text(dx, kToolCommand, m_command);
  DDX_Text(dx, kToolArguments, m_arguments);
  DDX_Text(dx, kToolDirectory, m_initialDirectory);
}

BOOL CMVSUserToolsPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  HWND list = ::GetDlgItem(m_hWnd, kToolsList);
  if (MVSUserToolsManager* tools = MVSUserToolsManager::Instance()) {
    for (const auto& tool : tools->GetTools()) {
      const auto row = ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tool->label.GetString()));
      if (row >= 0) ::SendMessageW(list, LB_SETITEMDATA, row, reinterpret_cast<LPARAM>(tool.get()));
    }
  }
  MVSUserToolsManager* tools = MVSUserToolsManager::Instance();
  SetUpMenuButton(m_directoryMenuButton, kToolDirectoryMenu, kToolDirectory, tools ? tools->directoryMenuId : 0, m_directoryMenu);
  SetUpMenuButton(m_argumentsMenuButton, kToolArgumentsMenu, kToolArguments, tools ? tools->argumentsMenuId : 0, m_argumentsMenu);
  EnableFields();
  return result;
}

void CMVSUserToolsPage::EnableFields() {
  const BOOL on = m_selectedTool ? TRUE : FALSE;
  for (int id : {kToolLabel, kToolCommand, kToolBrowse, kToolArguments, kToolDirectory, kToolDelete, kToolUp,
                 kToolDown, kToolArgumentsMenu, kToolDirectoryMenu}) {
    ::EnableWindow(::GetDlgItem(m_hWnd, id), on);
  }
}

void CMVSUserToolsPage::OnSelectionChanged() {
  HWND list = ::GetDlgItem(m_hWnd, kToolsList);
  const int row = CurrentRow(list);
  CMVSUserTool* tool = row >= 0 ? reinterpret_cast<CMVSUserTool*>(::SendMessageW(list, LB_GETITEMDATA, row, 0)) : nullptr;
  m_selectedTool = tool;
  m_label = tool ? tool->label : CString();
  m_command = tool ? tool->GetCommand() : CString();
  m_arguments = tool ? tool->arguments : CString();
  m_initialDirectory = tool ? tool->initialDirectory : CString();
  m_filling = TRUE;
  UpdateData(FALSE);
  m_filling = FALSE;
  EnableFields();
}

void CMVSUserToolsPage::OnBrowse() {
  MVSUserToolsManager* tools = MVSUserToolsManager::Instance();
  if (!m_selectedTool || !tools) return;
  // The dialog wants the filter's parts ended by nulls, the list by two.
  std::u16string filter(tools->browseFilter.GetString(), static_cast<std::size_t>(tools->browseFilter.GetLength()));
  std::replace(filter.begin(), filter.end(), u'|', u'\0');
  filter.push_back(u'\0');
  std::u16string file(4096, u'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = m_hWnd;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrDefExt = tools->browseDefaultExtension.IsEmpty() ? nullptr : tools->browseDefaultExtension.GetString();
  ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
  if (!GetOpenFileNameW(&ofn)) return;
  m_command = CString(file.c_str());
  m_filling = TRUE;
  UpdateData(FALSE);
  m_filling = FALSE;
  OnFieldChanged();
}

void CMVSUserToolsPage::OnFieldChanged() {
  if (m_filling || !m_selectedTool) return;
  UpdateData(TRUE);
  m_selectedTool->SetCommand(m_command);
  m_selectedTool->arguments = m_arguments;
  m_selectedTool->initialDirectory = m_initialDirectory;
  if (m_selectedTool->label == m_label || m_label.IsEmpty()) return;
  // A new name replaces the row's text; the row stays selected.
  m_selectedTool->label = m_label;
  HWND list = ::GetDlgItem(m_hWnd, kToolsList);
  const int row = CurrentRow(list);
  if (row < 0) return;
  ::SendMessageW(list, LB_DELETESTRING, row, 0);
  ::SendMessageW(list, LB_INSERTSTRING, row, reinterpret_cast<LPARAM>(m_label.GetString()));
  ::SendMessageW(list, LB_SETITEMDATA, row, reinterpret_cast<LPARAM>(m_selectedTool));
  ::SendMessageW(list, LB_SETCURSEL, row, 0);
}

void CMVSUserToolsPage::OnNewTool() {
  MVSUserToolsManager* tools = MVSUserToolsManager::Instance();
  if (!tools) return;
  CMVSUserTool* tool = tools->CreateTool();
  if (!tool) {
    CString format, text;
    format.LoadString(kStrTooManyTools);
    text.Format(format.GetString(), tools->GetCapacity());
    ::MessageBoxW(m_hWnd, text.GetString(), nullptr, MB_OK);
    return;
  }
  tool->label.LoadString(kStrNewTool);
  HWND list = ::GetDlgItem(m_hWnd, kToolsList);
  const auto row = ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tool->label.GetString()));
  if (row < 0) return;
  ::SendMessageW(list, LB_SETITEMDATA, row, reinterpret_cast<LPARAM>(tool));
  ::SendMessageW(list, LB_SETCURSEL, row, 0);
  OnSelectionChanged();
  // The name is typed over at once.
  HWND label = ::GetDlgItem(m_hWnd, kToolLabel);
  ::SetFocus(label);
  ::SendMessageW(label, EM_SETSEL, 0, -1);
}

void CMVSUserToolsPage::OnDeleteTool() {
  MVSUserToolsManager* tools = MVSUserToolsManager::Instance();
  HWND list = ::GetDlgItem(m_hWnd, kToolsList);
  const int row = CurrentRow(list);
  if (!tools || row < 0 || !m_selectedTool) return;
  CMVSUserTool* tool = m_selectedTool;
  m_selectedTool = nullptr;
  ::SendMessageW(list, LB_DELETESTRING, row, 0);
  tools->RemoveTool(tool);
  const int count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
  if (count > 0) ::SendMessageW(list, LB_SETCURSEL, std::min(row, count - 1), 0);
  OnSelectionChanged();
}

void CMVSUserToolsPage::MoveSelectedRow(int step) {
  MVSUserToolsManager* tools = MVSUserToolsManager::Instance();
  HWND list = ::GetDlgItem(m_hWnd, kToolsList);
  const int row = CurrentRow(list);
  if (!tools || row < 0 || !m_selectedTool) return;
  const BOOL moved = step < 0 ? tools->MoveToolUp(m_selectedTool) : tools->MoveToolDown(m_selectedTool);
  if (!moved) return;
  ::SendMessageW(list, LB_DELETESTRING, row, 0);
  ::SendMessageW(list, LB_INSERTSTRING, row + step, reinterpret_cast<LPARAM>(m_selectedTool->label.GetString()));
  ::SendMessageW(list, LB_SETITEMDATA, row + step, reinterpret_cast<LPARAM>(m_selectedTool));
  ::SendMessageW(list, LB_SETCURSEL, row + step, 0);
}

void CMVSUserToolsPage::OnMoveUp() { MoveSelectedRow(-1); }
void CMVSUserToolsPage::OnMoveDown() { MoveSelectedRow(1); }

// ---------------------------------------------------------------------------
// Options page

IMPLEMENT_DYNCREATE(CMVSOptionsPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CMVSOptionsPage, CPropertyPage)
  ON_BN_CLICKED(kOptTooltips, OnTooltips)
  ON_BN_CLICKED(kOptShortcutKeys, OnShortcutKeys)
  ON_BN_CLICKED(kOptLargeIcons, OnLargeIcons)
  ON_BN_CLICKED(kOptLook2000, OnLook2000)
  ON_BN_CLICKED(kOptRecentlyUsed, OnRecentlyUsedMenus)
  ON_BN_CLICKED(kOptShowAllAfterDelay, OnShowAllMenusAfterDelay)
  ON_BN_CLICKED(kOptResetUsage, OnResetUsage)
END_MESSAGE_MAP()

CMVSOptionsPage::CMVSOptionsPage(BOOL hasMenuBar)
    : CPropertyPage(kOptionsPage),
      m_tooltips(CMVSToolBar::showTooltips),
      m_shortcutKeys(CMVSToolBar::showShortcutKeys),
      m_recentlyUsedMenus(MVSMenuOptions::recentlyUsedMenus),
      m_showAllMenusAfterDelay(MVSMenuOptions::showAllMenusAfterDelay),
      m_largeIcons(CMVSToolBar::largeIcons),
      m_look2000(CMVSToolBar::look2000),
      m_hasMenuBar(hasMenuBar) {}

void CMVSOptionsPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, kOptTooltips, m_tooltips);
  DDX_Check(dx, kOptShortcutKeys, m_shortcutKeys);
  DDX_Check(dx, kOptRecentlyUsed, m_recentlyUsedMenus);
  DDX_Check(dx, kOptShowAllAfterDelay, m_showAllMenusAfterDelay);
  DDX_Check(dx, kOptLargeIcons, m_largeIcons);
  DDX_Check(dx, kOptLook2000, m_look2000);
}

BOOL CMVSOptionsPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  ::EnableWindow(::GetDlgItem(m_hWnd, kOptShortcutKeys), m_tooltips ? TRUE : FALSE);
  ::EnableWindow(::GetDlgItem(m_hWnd, kOptShowAllAfterDelay), m_recentlyUsedMenus ? TRUE : FALSE);
  if (!CMVSToolBar::HasAlwaysShownCommands() || !m_hasMenuBar) {
    for (int id : {kOptRecentlyUsed, kOptResetUsage, kOptPersonalLabel, kOptPersonalLine, kOptShowAllAfterDelay}) {
      ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
    }
  }
  const CMVSToolbarCustomize* sheet = SheetOf(this);
  if (!sheet || !(sheet->GetFlags() & MVS_CUSTOMIZE_LOOK2000)) ::ShowWindow(::GetDlgItem(m_hWnd, kOptLook2000), SW_HIDE);
  return result;
}

void CMVSOptionsPage::OnTooltips() {
  UpdateData(TRUE);
  CMVSToolBar::showTooltips = m_tooltips;
  ::EnableWindow(::GetDlgItem(m_hWnd, kOptShortcutKeys), m_tooltips ? TRUE : FALSE);
}

void CMVSOptionsPage::OnShortcutKeys() {
  UpdateData(TRUE);
  CMVSToolBar::showShortcutKeys = m_shortcutKeys;
}

void CMVSOptionsPage::OnLargeIcons() {
  UpdateData(TRUE);
  CMVSToolBar::SwitchLargeIcons(m_largeIcons);
}

void CMVSOptionsPage::OnLook2000() {
  UpdateData(TRUE);
  CMVSToolBar::SetLook2000(m_look2000);
  if (CWnd* main = AfxGetMainWnd()) main->Invalidate();
}

void CMVSOptionsPage::OnRecentlyUsedMenus() {
  UpdateData(TRUE);
  MVSMenuOptions::recentlyUsedMenus = m_recentlyUsedMenus;
  ::EnableWindow(::GetDlgItem(m_hWnd, kOptShowAllAfterDelay), m_recentlyUsedMenus ? TRUE : FALSE);
}

void CMVSOptionsPage::OnShowAllMenusAfterDelay() {
  UpdateData(TRUE);
  MVSMenuOptions::showAllMenusAfterDelay = m_showAllMenusAfterDelay;
}

void CMVSOptionsPage::OnResetUsage() {
  if (AfxMessageBox(kStrResetUsage, MB_YESNO) == IDYES) CMVSToolBar::CommandUsage().ResetUsage();
}

// ---------------------------------------------------------------------------
// Mouse page

IMPLEMENT_DYNCREATE(CMVSMousePage, CPropertyPage)

BEGIN_MESSAGE_MAP(CMVSMousePage, CPropertyPage)
  ON_CONTROL(LBN_SELCHANGE, kMouseViewList, OnViewChanged)
  ON_CONTROL(LBN_SELCHANGE, kMouseCommands, OnCommandChosen)
  ON_BN_CLICKED(kMouseNoEvent, OnNoDoubleClick)
  ON_BN_CLICKED(kMouseAssigned, OnAssignedDoubleClick)
END_MESSAGE_MAP()

CMVSMousePage::CMVSMousePage() : CPropertyPage(kMousePage) {}

void CMVSMousePage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, kMouseDescription, m_description);
}

BOOL CMVSMousePage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  HWND views = ::GetDlgItem(m_hWnd, kMouseViewList);
  if (CMVSMouseManager* mouse = CMVSMouseManager::Instance()) {
    CStringList names;
    mouse->GetViewNames(names);
    for (POSITION pos = names.GetHeadPosition(); pos;) {
      const CString& name = names.GetNext(pos);
      const auto row = ::SendMessageW(views, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
      if (row >= 0) ::SendMessageW(views, LB_SETITEMDATA, row, mouse->FindViewId(name.GetString()));
    }
  }
  if (CMVSToolbarCustomize* sheet = SheetOf(this)) sheet->ListAllCommands(::GetDlgItem(m_hWnd, kMouseCommands));
  ::SendMessageW(views, LB_SETCURSEL, 0, 0);
  OnViewChanged();
  return result;
}

void CMVSMousePage::EnableCommands(BOOL on) {
  ::EnableWindow(::GetDlgItem(m_hWnd, kMouseCommands), on);
  ::EnableWindow(::GetDlgItem(m_hWnd, kMouseDescription), on);
}

BOOL CMVSMousePage::SelectCommand(UINT command) {
  m_description = MessageStringOf(this, command);
  UpdateData(FALSE);
  HWND commands = ::GetDlgItem(m_hWnd, kMouseCommands);
  const int count = static_cast<int>(::SendMessageW(commands, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (static_cast<UINT>(::SendMessageW(commands, LB_GETITEMDATA, i, 0)) != command) continue;
    ::SendMessageW(commands, LB_SETCURSEL, i, 0);
    ::SendMessageW(commands, LB_SETTOPINDEX, i, 0);
    return TRUE;
  }
  return FALSE;
}

void CMVSMousePage::OnViewChanged() {
  CMVSMouseManager* mouse = CMVSMouseManager::Instance();
  const int row = CurrentRow(::GetDlgItem(m_hWnd, kMouseViewList));
  if (!mouse || row < 0) return;
  m_selectedView = static_cast<int>(SendDlgItemMessage(kMouseViewList, LB_GETITEMDATA, row));
  const UINT command = mouse->GetDoubleClickCommand(static_cast<UINT>(m_selectedView));
  CheckDlgButton(kMouseAssigned, command ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kMouseNoEvent, command ? BST_UNCHECKED : BST_CHECKED);
  EnableCommands(command ? TRUE : FALSE);
  if (command) {
    SelectCommand(command);
    return;
  }
  SendDlgItemMessage(kMouseCommands, LB_SETCURSEL, static_cast<WPARAM>(-1));
  m_description.Empty();
  UpdateData(FALSE);
}

void CMVSMousePage::OnCommandChosen() {
  CMVSMouseManager* mouse = CMVSMouseManager::Instance();
  if (!mouse || m_selectedView < 0) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  const int row = CurrentRow(::GetDlgItem(m_hWnd, kMouseCommands));
  if (row < 0) return;
  const UINT command = static_cast<UINT>(SendDlgItemMessage(kMouseCommands, LB_GETITEMDATA, row));
  m_description = MessageStringOf(this, command);
  mouse->SetDoubleClickCommand(static_cast<UINT>(m_selectedView), command);
  UpdateData(FALSE);
}

void CMVSMousePage::OnNoDoubleClick() {
  if (CMVSMouseManager* mouse = CMVSMouseManager::Instance(); mouse && m_selectedView >= 0) {
    mouse->SetDoubleClickCommand(static_cast<UINT>(m_selectedView), 0);
  }
  EnableCommands(FALSE);
  SendDlgItemMessage(kMouseCommands, LB_SETCURSEL, static_cast<WPARAM>(-1));
  m_description.Empty();
  UpdateData(FALSE);
}

void CMVSMousePage::OnAssignedDoubleClick() {
  EnableCommands(TRUE);
  CMVSMouseManager* mouse = CMVSMouseManager::Instance();
  if (!mouse || m_selectedView < 0) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  // No command until one is chosen in the list.
  mouse->SetDoubleClickCommand(static_cast<UINT>(m_selectedView), 0);
}
