#include "uiframework/mvs_toolbar_customize_sheet.h"

#include "platform/afx/afx_doc_manager.h"
#include "platform/afx/afx_doc_template.h"
#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_rebar.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_win_app.h"
#include "uiframework/mvs_customize_ids.h"
#include "uiframework/mvs_customize_pages.h"
#include "uiframework/mvs_frame_support.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_context_menu_manager.h"
#include "uiframework/mvs_keyboard_manager.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_menu_page.h"
#include "uiframework/mvs_mouse_manager.h"
#include "uiframework/mvs_sizing_control_bar.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/mvs_user_tools.h"

IMPLEMENT_DYNAMIC(CMVSToolbarCustomize, CPropertySheet)

BEGIN_MESSAGE_MAP(CMVSToolbarCustomize, CPropertySheet)
  ON_WM_CREATE()
END_MESSAGE_MAP()

CMVSToolbarCustomize* CMVSToolbarCustomize::openCustomizeSheet = nullptr;

namespace {

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace

CMVSToolbarCustomize::CMVSToolbarCustomize(CFrameWnd* frame, BOOL scanMenus, UINT flags)
    : m_frame(frame), m_scanMenus(scanMenus), m_flags(flags) {
  Construct(u"", frame);
  using namespace mv::customize;
  m_commandsPage = std::make_unique<CMVSCustomizePage>();
  m_toolbarsPage = std::make_unique<CMVSToolbarsPage>(frame);
  m_keyboardPage = std::make_unique<CMVSKeyboardPage>(frame, scanMenus);
  m_toolsPage = std::make_unique<CMVSUserToolsPage>();

  AddPage(m_commandsPage.get());
  AddPage(m_toolbarsPage.get());
  if (MVSUserToolsManager::Instance()) AddPage(m_toolsPage.get());
  if (MVSKeyboardManager::Instance() && frame && frame->GetDefaultAccelerator()) AddPage(m_keyboardPage.get());
  m_menuPage = std::make_unique<CMVSMenuPage>(frame, scanMenus);
  CMVSFrameSupport* support = frame ? mv::FrameSupportOf(frame) : nullptr;
  if (MVSContextMenuManager::Instance() || (support && support->menuBar)) AddPage(m_menuPage.get());
  m_mousePage = std::make_unique<CMVSMousePage>();
  if (CMVSMouseManager::Instance()) AddPage(m_mousePage.get());
  m_optionsPage = std::make_unique<CMVSOptionsPage>(support && support->menuBar ? TRUE : FALSE);
  AddPage(m_optionsPage.get());

  m_allCommandsCategory = LoadText(kStrAllCommands);
  m_commandsPage->SetAllCommandsName(m_allCommandsCategory);
  SetTitle(LoadText(kStrCustomize).GetString());

  if (m_scanMenus) ScanApplicationMenus();
  const CString newMenu = LoadText(kStrNewMenu);
  CMVSToolbarMenuButton newMenuButton(0, nullptr, -1, newMenu.GetString(), FALSE);
  AddButtonToCategory(newMenu.GetString(), newMenuButton);
}

CMVSToolbarCustomize::~CMVSToolbarCustomize() {
  // The pages leave the sheet before the buttons they show go.
  if (openCustomizeSheet == this) openCustomizeSheet = nullptr;
  RemovePage(m_optionsPage.get());
  RemovePage(m_mousePage.get());
  RemovePage(m_menuPage.get());
  RemovePage(m_keyboardPage.get());
  RemovePage(m_toolsPage.get());
  RemovePage(m_toolbarsPage.get());
  RemovePage(m_commandsPage.get());
}

void CMVSToolbarCustomize::AllowUserToolbars(BOOL allow) { m_toolbarsPage->userToolbarsEnabled = allow; }

BOOL CMVSToolbarCustomize::Create() {
  if (!CPropertySheet::Create(m_frame)) return FALSE;
  EnableCustomizeMode(TRUE);
  return TRUE;
}

int CMVSToolbarCustomize::OnCreate(CREATESTRUCT* cs) {
  if (CPropertySheet::OnCreate(cs) == -1) return -1;
  openCustomizeSheet = this;
  return 0;
}

BOOL CMVSToolbarCustomize::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  CRect client;
  GetClientRect(&client);
  // The hidden Cancel button of a modeless sheet becomes the Close button
  // in a strip added below the pages.
  HWND close = ::GetDlgItem(m_hWnd, IDCANCEL);
  if (!close) {
    close = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 75, 23, m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), nullptr, nullptr);
    ::SendMessageW(close, WM_SETFONT, SendMessage(WM_GETFONT), 0);
  }
  if (close) {
    RECT button{};
    ::GetWindowRect(close, &button);
    const int width = button.right - button.left, height = button.bottom - button.top;
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + height + 16, SWP_NOMOVE | SWP_NOZORDER);
    ::SetWindowPos(close, nullptr, client.right - width - 8, client.bottom + 4, width, height, SWP_NOZORDER);
    ::SetWindowTextW(close, LoadText(mv::customize::kStrClose).GetString());
    ::SendMessageW(close, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    ::ShowWindow(close, SW_SHOW);
    ::EnableWindow(close, TRUE);
  }
  if (HWND ok = ::GetDlgItem(m_hWnd, IDOK)) ::SendMessageW(ok, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (HWND help = ::GetDlgItem(m_hWnd, IDHELP); help && (m_flags & MVS_CUSTOMIZE_NOHELP)) {
    ::ShowWindow(help, SW_HIDE);
    ::EnableWindow(help, FALSE);
  }
  return result;
}

BOOL CMVSToolbarCustomize::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDCANCEL:
      DestroyWindow();
      return TRUE;
    case IDHELP:
      if (m_frame) m_frame->SendMessage(mv::GetToolbarMessages().customizeHelp, GetActiveIndex(),
                                        reinterpret_cast<LPARAM>(this));
      return TRUE;
    default:
      return CPropertySheet::OnCommand(wParam, lParam);
  }
}

void CMVSToolbarCustomize::PostNcDestroy() {
  openCustomizeSheet = nullptr;
  EnableCustomizeMode(FALSE);
  CPropertySheet::PostNcDestroy();
  delete this;
}

void CMVSToolbarCustomize::EnableCustomizeMode(BOOL on) {
  if (m_frame && m_frame->GetSafeHwnd()) {
    for (HWND child = ::GetWindow(m_frame->GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      CWnd* wnd = CWnd::FromHandlePermanent(child);
      if (dynamic_cast<CDockBar*>(wnd)) {
        for (HWND inner = ::GetWindow(child, GW_CHILD); inner; inner = ::GetWindow(inner, GW_HWNDNEXT)) {
          if (auto* sizing = dynamic_cast<CMVSSizingControlBar*>(CWnd::FromHandlePermanent(inner))) {
            sizing->OnCustomizeMode(on);
          }
        }
        continue;
      }
      // Toolbars, and rebars holding them, stay usable for dragging buttons.
      if (dynamic_cast<CMVSToolBar*>(wnd) || dynamic_cast<CReBar*>(wnd)) continue;
      ::EnableWindow(child, on ? FALSE : TRUE);
    }
  }
  CMVSToolBar::SetCustomizeMode(on);
  if (m_frame && m_frame->GetSafeHwnd()) m_frame->SendMessage(mv::GetToolbarMessages().customize, on, 0);
}

void CMVSToolbarCustomize::OnToolbarVisibilityChanged(CMVSToolBar* bar, BOOL visible) {
  if (m_toolbarsPage && m_toolbarsPage->GetSafeHwnd()) m_toolbarsPage->SetToolbarCheck(bar, visible);
}

// ---------------------------------------------------------------------------
// Categories

void CMVSToolbarCustomize::ScanApplicationMenus() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pDocManager) {
    for (POSITION pos = app->m_pDocManager->GetFirstDocTemplatePosition(); pos;) {
      auto* multi = dynamic_cast<CMultiDocTemplate*>(app->m_pDocManager->GetNextDocTemplate(pos));
      if (multi && multi->m_hMenuShared) ScanMenu(multi->m_hMenuShared, FALSE, nullptr);
    }
  }
  HMENU menu = m_frame ? m_frame->m_hMenuDefault : nullptr;
  if (!menu && m_frame) {
    if (CMVSFrameSupport* support = mv::FrameSupportOf(m_frame); support && support->menuBar) {
      menu = support->menuBar->GetDefaultMenu();
    }
  }
  if (menu) ScanMenu(menu, FALSE, nullptr);
}

void CMVSToolbarCustomize::ScanMenu(HMENU menu, BOOL inPopup, const char16_t* category) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char16_t buffer[256] = {};
    GetMenuString(menu, static_cast<UINT>(i), buffer, 256, MF_BYPOSITION);
    CString text(buffer);
    text.Remove(u'&');
    const UINT id = GetMenuItemID(menu, i);
    if (id == 0) continue;
    if (id == static_cast<UINT>(-1)) {
      HMENU sub = GetSubMenu(menu, i);
      if (!sub) continue;
      const CString popupCategory = category ? CString(category) : text;
      if (inPopup) {
        CMVSToolbarMenuButton subButton(static_cast<UINT>(-1), sub, -1, text.GetString(), FALSE);
        AddButtonToCategory(popupCategory.GetString(), subButton);
      }
      ScanMenu(sub, TRUE, popupCategory.GetString());
      continue;
    }
    if (MVSUserToolsManager* tools = MVSUserToolsManager::Instance();
        category && tools && id == tools->GetPlaceholderCommand()) {
      AddUserToolsToCategory(category);
      continue;
    }
    CMVSToolbarButton button(id, -1, text.GetString(), FALSE, FALSE);
    AddButtonToCategory(category ? category : m_allCommandsCategory.GetString(), button);
  }
  // The framework's frames have no windows dialog item, so the window menu
  // gains no button for one.
}

void CMVSToolbarCustomize::AddUserToolsToCategory(const char16_t* category) {
  MVSUserToolsManager* tools = MVSUserToolsManager::Instance();
  if (!tools) return;
  for (const auto& tool : tools->GetTools()) {
    CMVSToolbarButton button(tool->commandId, 0, tool->label.GetString(), FALSE, FALSE);
    AddButtonToCategory(category, button);
  }
}

void CMVSToolbarCustomize::AddButtonToCategory(const char16_t* category, const CMVSToolbarButton& button,
                                               int insertAt) {
  if (CMVSToolbarButton::IsNonCustomizableCommand(button.command)) return;
  CString name = button.text;
  name.Trim();
  if (MVSUserToolsManager* tools = MVSUserToolsManager::Instance(); tools && tools->IsToolCommand(button.command)) {
    const CMVSUserTool* tool = tools->FindTool(button.command);
    if (!tool) return;
    name = tool->label;
  }
  if (!name.IsEmpty()) {
    name.Remove(u'&');
    const int tab = name.Find(u'\t');
    if (tab >= 0) name = name.Left(tab);
  } else if (button.command != 0 && button.command != static_cast<UINT>(-1)) {
    // No text: the tooltip part of the command's string.
    if (const std::u16string* prompt = mv::FindStringResource(button.command)) {
      const std::size_t newline = prompt->find(u'\n');
      if (newline != std::u16string::npos) name = CString(prompt->substr(newline + 1).c_str());
    }
  }
  if (name.IsEmpty()) return;

  const std::u16string key(category);
  auto found = m_categories.find(key);
  if (found != m_categories.end()) {
    for (const auto& existing : found->second) {
      const bool sameCommand = existing->command == button.command && button.command != static_cast<UINT>(-1);
      const bool sameSubMenu = existing->command == static_cast<UINT>(-1) &&
                               button.command == static_cast<UINT>(-1) && existing->text == button.text;
      if (sameCommand || sameSubMenu) {
        if (existing->text.IsEmpty()) existing->text = button.text;
        return;
      }
    }
  } else {
    found = m_categories.emplace(key, MVSCommandCategory{}).first;
    if (key != m_allCommandsCategory.GetString()) m_categoryNames.emplace_back(category);
  }

  std::unique_ptr<CMVSToolbarButton> copy(static_cast<CMVSToolbarButton*>(button.GetRuntimeClass()->CreateObject()));
  if (!copy) return;
  copy->AssignFrom(button);
  copy->text = name;
  MVSCommandCategory& list = found->second;
  CMVSToolbarButton* raw = copy.get();
  if (insertAt < 0 || insertAt >= static_cast<int>(list.size())) {
    list.push_back(std::move(copy));
  } else {
    list.insert(list.begin() + insertAt, std::move(copy));
  }
  if (key != m_allCommandsCategory.GetString()) AddButtonToCategory(m_allCommandsCategory.GetString(), button);
  raw->SyncWithCommandButtons();
}

const MVSCommandCategory* CMVSToolbarCustomize::FindCategory(const char16_t* name) const {
  const auto found = m_categories.find(std::u16string(name));
  return found == m_categories.end() ? nullptr : &found->second;
}

void CMVSToolbarCustomize::ListCategoriesInList(HWND listBox) const {
  const auto add = [this, listBox](const CString& name) {
    const MVSCommandCategory* category = FindCategory(name.GetString());
    if (!category) return;
    const auto row = ::SendMessageW(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    if (row >= 0) ::SendMessageW(listBox, LB_SETITEMDATA, row, reinterpret_cast<LPARAM>(category));
  };
  for (const CString& name : m_categoryNames) add(name);
  add(m_allCommandsCategory);
}

void CMVSToolbarCustomize::ListCategoriesInCombo(HWND comboBox) const {
  const auto add = [this, comboBox](const CString& name) {
    const MVSCommandCategory* category = FindCategory(name.GetString());
    if (!category) return;
    const auto row = ::SendMessageW(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    if (row >= 0) ::SendMessageW(comboBox, CB_SETITEMDATA, row, reinterpret_cast<LPARAM>(category));
  };
  for (const CString& name : m_categoryNames) add(name);
  add(m_allCommandsCategory);
}

void CMVSToolbarCustomize::ListAllCommands(HWND listBox) const {
  ::SendMessageW(listBox, LB_RESETCONTENT, 0, 0);
  const MVSCommandCategory* all = FindCategory(m_allCommandsCategory.GetString());
  if (!all) return;
  for (const auto& button : *all) {
    const auto row = ::SendMessageW(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(button->text.GetString()));
    if (row >= 0) ::SendMessageW(listBox, LB_SETITEMDATA, row, button->command);
  }
}

const char16_t* CMVSToolbarCustomize::GetCommandName(UINT command) const {
  const MVSCommandCategory* all = FindCategory(m_allCommandsCategory.GetString());
  if (!all) return nullptr;
  for (const auto& button : *all) {
    if (button->command == command) return button->text.GetString();
  }
  return nullptr;
}
