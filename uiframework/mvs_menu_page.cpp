#include "uiframework/mvs_menu_page.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/afx/afx_dd.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/afx/afx_doc_template.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_message_box.h"
#include "platform/afx/afx_win_app.h"
#include "uiframework/mvs_context_menu_manager.h"
#include "uiframework/mvs_customize_ids.h"
#include "uiframework/mvs_customize_internal.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_menu_layout_store.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_toolbar.h"

using namespace mv::customize;

IMPLEMENT_DYNCREATE(CMVSMenuPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CMVSMenuPage, CPropertyPage)
  ON_CONTROL(CBN_SELCHANGE, kMenuCombo, OnMenuChanged)
  ON_BN_CLICKED(kMenuReset, OnResetMenu)
  ON_CONTROL(CBN_SELCHANGE, kMenuAnimation, OnAnimationChanged)
  ON_BN_CLICKED(kMenuShadows, OnShadowsChanged)
  ON_CONTROL(CBN_SELCHANGE, kMenuContextCombo, OnContextMenuChanged)
  ON_BN_CLICKED(kMenuContextReset, OnResetContextMenu)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVSMenuPage::CMVSMenuPage(CFrameWnd* frame, BOOL scanTemplates)
    : CPropertyPage(kMenuPage),
      m_animationType(MVSMenuOptions::animationType),
      m_shadows(MVSMenuOptions::menuShadows ? TRUE : FALSE),
      m_scanTemplates(scanTemplates),
      m_frame(frame) {}

void CMVSMenuPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, kMenuDescription, m_description);
  DDX_CBString(dx, kMenuCombo, m_menuName);
  DDX_CBIndex(dx, kMenuAnimation, m_animationType);
  DDX_Check(dx, kMenuShadows, m_shadows);
  DDX_CBString(dx, kMenuContextCombo, m_contextMenuName);
}

BOOL CMVSMenuPage::OnInitDialog() {
  // The animation rows exist before the base exchanges the type into them.
  HWND animation = ::GetDlgItem(m_hWnd, kMenuAnimation);
  for (UINT id : {kStrAnimationNone, kStrAnimationUnfold, kStrAnimationSlide, kStrAnimationFade}) {
    CString text;
    text.LoadString(id);
    ::SendMessageW(animation, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
  }
  const BOOL result = CPropertyPage::OnInitDialog();
  if (!m_menuBar) {
    for (CMVSToolBar* bar : CMVSToolBar::GetLiveToolbars()) {
      if (!CWnd::FromHandlePermanent(bar->GetSafeHwnd())) continue;
      if (auto* menuBar = dynamic_cast<CMVSMenuBar*>(bar)) {
        m_menuBar = menuBar;
        break;
      }
    }
  }
  HWND menus = ::GetDlgItem(m_hWnd, kMenuCombo);
  if (m_menuBar) {
    m_menuBar->menuPage = this;
    m_menuAtOpening = m_menuBar->GetCurrentMenu();
    m_menuBar->OnHotChanged(-1);
    MVSMenuLayoutStore::Instance().Save(m_menuAtOpening, m_menuBar);

    int remembered = -1;
    CWinApp* app = AfxGetApp();
    if (m_scanTemplates && app && app->m_pDocManager) {
      std::vector<UINT> listed;
      for (POSITION pos = app->m_pDocManager->GetFirstDocTemplatePosition(); pos;) {
        auto* multi = dynamic_cast<CMultiDocTemplate*>(app->m_pDocManager->GetNextDocTemplate(pos));
        if (!multi || !multi->m_hMenuShared) continue;
        if (std::find(listed.begin(), listed.end(), multi->GetResourceId()) != listed.end()) continue;
        listed.push_back(multi->GetResourceId());
        CString name;
        multi->GetDocString(name, CDocTemplate::fileNewName);
        const auto row = ::SendMessageW(menus, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
        if (row < 0) continue;
        ::SendMessageW(menus, CB_SETITEMDATA, row, reinterpret_cast<LPARAM>(multi));
        if (multi->m_hMenuShared == m_menuAtOpening) remembered = static_cast<int>(row);
      }
    }
    CString name;
    name.LoadString(kStrDefaultMenu);
    const auto row = ::SendMessageW(menus, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    if (row >= 0) ::SendMessageW(menus, CB_SETITEMDATA, row, 0);
    if (remembered < 0) {
      m_defaultMenuAtStart = TRUE;
      remembered = static_cast<int>(row);
    }
    m_shownMenu = m_menuAtOpening;
    ::SendMessageW(menus, CB_SETCURSEL, static_cast<WPARAM>(remembered), 0);
    OnMenuChanged();
  } else {
    ::EnableWindow(menus, FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, kMenuReset), FALSE);
    m_description.LoadString(kStrMenusNotCustomizable);
    UpdateData(FALSE);
  }

  HWND context = ::GetDlgItem(m_hWnd, kMenuContextCombo);
  CString none;
  none.LoadString(kStrNoContextMenu);
  ::SendMessageW(context, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.GetString()));
  ::SendMessageW(context, CB_SETCURSEL, 0, 0);
  if (MVSContextMenuManager* manager = MVSContextMenuManager::Instance()) {
    CStringList names;
    manager->ListMenuNames(names);
    for (POSITION pos = names.GetHeadPosition(); pos;) {
      ::SendMessageW(context, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names.GetNext(pos).GetString()));
    }
    const BOOL some = ::SendMessageW(context, CB_GETCOUNT, 0, 0) > 1 ? TRUE : FALSE;
    ::EnableWindow(::GetDlgItem(m_hWnd, kMenuContextLabel), some);
    ::EnableWindow(context, some);
  } else {
    const int contextControls[] = {kMenuContextLabel, kMenuContextCombo, kMenuContextHint, kMenuContextGroup,
                                   kMenuContextReset};
    for (int id : contextControls) ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
  }

  const CMVSToolbarCustomize* sheet = SheetOf(this);
  const UINT flags = sheet ? sheet->GetFlags() : 0;
  if (!(flags & MVS_CUSTOMIZE_MENU_SHADOWS)) ::ShowWindow(::GetDlgItem(m_hWnd, kMenuShadows), SW_HIDE);
  if (!(flags & MVS_CUSTOMIZE_MENU_ANIMATIONS)) {
    ::ShowWindow(::GetDlgItem(m_hWnd, kMenuAnimationLabel), SW_HIDE);
    ::ShowWindow(animation, SW_HIDE);
  }
  return result;
}

void CMVSMenuPage::StoreShownMenu() {
  if (!m_menuBar || !m_shownMenu) return;
  m_menuBar->OnHotChanged(-1);
  MVSMenuLayoutStore::Instance().Save(m_shownMenu, m_menuBar);
}

void CMVSMenuPage::ShowIcon(HICON icon) {
  SendDlgItemMessage(kMenuIcon, STM_SETICON, reinterpret_cast<WPARAM>(icon));
}

void CMVSMenuPage::OnMenuChanged() {
  UpdateData(TRUE);
  if (!m_menuBar) return;
  StoreShownMenu();
  HWND menus = ::GetDlgItem(m_hWnd, kMenuCombo);
  const auto row = ::SendMessageW(menus, CB_GETCURSEL, 0, 0);
  if (row < 0) {
    m_description.Empty();
    ShowIcon(nullptr);
    UpdateData(FALSE);
    m_shownMenu = nullptr;
    return;
  }
  auto* multi = reinterpret_cast<CMultiDocTemplate*>(::SendMessageW(menus, CB_GETITEMDATA, row, 0));
  HICON icon = nullptr;
  HMENU menu = nullptr;
  if (multi) {
    multi->GetDocString(m_description, CDocTemplate::regFileTypeName);
    icon = LoadIconW(nullptr, MAKEINTRESOURCEW(multi->GetResourceId()));
    menu = multi->m_hMenuShared;
  } else {
    m_description.LoadString(kStrDefaultMenuDescription);
    menu = m_menuBar->GetDefaultMenu();
  }
  // Without an icon of its own a menu shows the program's.
  if (CWnd* main = AfxGetMainWnd(); !icon && main && main->GetSafeHwnd()) {
    icon = reinterpret_cast<HICON>(GetClassLongPtrW(main->GetSafeHwnd(), GCLP_HICON));
  }
  // The same row chosen again (the list also notifies when it closes):
  // the bar keeps its buttons, which an open title may be using.
  if (menu != m_shownMenu || m_menuBar->GetCurrentMenu() != menu) m_menuBar->CreateFromMenu(menu, FALSE, FALSE);
  ShowIcon(icon);
  m_shownMenu = menu;
  UpdateData(FALSE);
}

BOOL CMVSMenuPage::SelectMenuForTemplate(CDocTemplate* docTemplate, BOOL keepShown) {
  HWND menus = ::GetDlgItem(m_hWnd, kMenuCombo);
  if (!menus || !m_menuBar) return FALSE;
  const int count = static_cast<int>(::SendMessageW(menus, CB_GETCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    if (reinterpret_cast<CDocTemplate*>(::SendMessageW(menus, CB_GETITEMDATA, row, 0)) != docTemplate) continue;
    if (!keepShown) m_shownMenu = nullptr;
    m_menuAtOpening = m_menuBar->GetCurrentMenu();
    ::SendMessageW(menus, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    OnMenuChanged();
    return TRUE;
  }
  return FALSE;
}

void CMVSMenuPage::OnResetMenu() {
  UpdateData(TRUE);
  HWND menus = ::GetDlgItem(m_hWnd, kMenuCombo);
  const auto row = ::SendMessageW(menus, CB_GETCURSEL, 0, 0);
  if (!m_menuBar || row < 0) return;
  CString prompt;
  prompt.Format(kStrResetMenu, m_menuName.GetString());
  if (AfxMessageBox(prompt, MB_ICONQUESTION | MB_YESNO) != IDYES) return;

  auto* multi = reinterpret_cast<CMultiDocTemplate*>(::SendMessageW(menus, CB_GETITEMDATA, row, 0));
  const mv::ToolbarMessages& messages = mv::GetToolbarMessages();
  HMENU fresh = nullptr;
  UINT resourceId = 0;
  if (multi) {
    resourceId = multi->GetResourceId();
    fresh = mv::AfxLoadMenu(resourceId);
    if (!fresh) return;
    // The discarded menu stays with the windows that still show it.
    const HMENU replaced = multi->m_hMenuShared;
    multi->m_hMenuShared = fresh;
    m_menuBar->CreateFromMenu(fresh, FALSE, FALSE);
    if (replaced == m_menuAtOpening) m_menuAtOpening = fresh;
  } else {
    resourceId = m_menuBar->GetDefaultMenuId();
    if (resourceId == 0) return;
    fresh = mv::AfxLoadMenu(resourceId);
    if (!fresh) return;
    m_menuBar->OnSetDefaultMenu(fresh);
    m_menuBar->CreateFromMenu(fresh, TRUE, FALSE);
    if (m_defaultMenuAtStart) m_menuAtOpening = fresh;
  }
  if (m_frame && m_frame->GetSafeHwnd() && m_frame->SendMessage(messages.resetMenu, resourceId, 0) != 0) {
    m_menuBar->AdjustLayout();
  }
  MVSMenuLayoutStore::Instance().Save(fresh, m_menuBar);
  m_shownMenu = fresh;
  m_menuBar->Invalidate(TRUE);
  m_menuBar->UpdateWindow();
}

void CMVSMenuPage::OnAnimationChanged() {
  m_animationType = static_cast<int>(SendDlgItemMessage(kMenuAnimation, CB_GETCURSEL));
}

void CMVSMenuPage::OnShadowsChanged() { m_shadows = IsDlgButtonChecked(kMenuShadows) == BST_CHECKED; }

CPoint& CMVSMenuPage::PreviewPosition() {
  static CPoint position(100, 100);
  return position;
}

void CMVSMenuPage::StoreContextPreview() {
  if (!m_contextPopup || !m_contextPopup->GetSafeHwnd()) return;
  CRect window;
  m_contextPopup->GetWindowRect(&window);
  PreviewPosition() = window.TopLeft();
  MVSMenuLayoutStore::Instance().Save(m_contextPopup->menu, m_contextPopup->GetMenuBar());
}

void CMVSMenuPage::OnContextMenuChanged() {
  ::EnableWindow(::GetDlgItem(m_hWnd, kMenuContextReset), FALSE);
  MVSContextMenuManager* manager = MVSContextMenuManager::Instance();
  if (!manager) return;
  if (CMVSPopupMenu* open = m_contextPopup) {
    StoreContextPreview();
    m_contextPopup = nullptr;  // its closing must not reset the row being chosen
    open->SendMessage(WM_CLOSE);
  }
  m_contextMenuId = 0;
  const auto row = SendDlgItemMessage(kMenuContextCombo, CB_GETCURSEL);
  if (row <= 0) return;
  UpdateData(TRUE);
  HMENU menu = manager->FindMenuByName(m_contextMenuName, &m_contextMenuId);
  if (!menu) {
    ::MessageBeep(static_cast<UINT>(-1));
    return;
  }
  HMENU items = ::GetSubMenu(menu, 0);
  if (!items) return;
  auto popup = std::make_unique<CMVSPopupMenu>(this, m_contextMenuName.GetString());
  popup->destroyMenuOnClose = FALSE;  // the manager owns the menu
  CFrameWnd* owner = mv::TopLevelFrameOf(this);
  if (!owner) owner = m_frame;
  const CPoint at = PreviewPosition();
  if (owner && popup->Create(owner, at.x, at.y, items, FALSE, FALSE)) {
    m_contextPopup = popup.release();  // deletes itself with its window
    ::EnableWindow(::GetDlgItem(m_hWnd, kMenuContextReset), TRUE);
    return;
  }
  AfxMessageBox(u"Can't create context menu!", MB_OK);
}

void CMVSMenuPage::OnContextPopupClosed() {
  if (m_contextPopup) {
    StoreContextPreview();
    m_contextPopup = nullptr;
    SendDlgItemMessage(kMenuContextCombo, CB_SETCURSEL, 0);
    ::EnableWindow(::GetDlgItem(m_hWnd, kMenuContextReset), FALSE);
  }
  m_contextMenuId = 0;
}

void CMVSMenuPage::OnResetContextMenu() {
  MVSContextMenuManager* manager = MVSContextMenuManager::Instance();
  if (!manager) return;
  UpdateData(TRUE);
  CString prompt;
  prompt.Format(kStrResetMenu, m_contextMenuName.GetString());
  if (AfxMessageBox(prompt, MB_ICONQUESTION | MB_YESNO) != IDYES) return;
  HMENU menu = manager->FindMenuByName(m_contextMenuName);
  if (!menu) {
    ::MessageBeep(static_cast<UINT>(-1));
    return;
  }
  if (m_contextPopup && m_contextPopup->GetSafeHwnd()) {
    if (HMENU items = ::GetSubMenu(menu, 0)) m_contextPopup->GetMenuBar()->ImportFromMenu(items, FALSE);
  }
  if (m_frame && m_frame->GetSafeHwnd()) {
    m_frame->SendMessage(mv::GetToolbarMessages().resetContextMenu, m_contextMenuId,
                         reinterpret_cast<LPARAM>(m_contextPopup));
  }
  // Stores the fresh items, closes the preview and opens it again.
  OnContextMenuChanged();
  if (m_contextPopup && m_contextPopup->GetSafeHwnd()) {
    m_contextPopup->RecalcLayout();
    m_contextPopup->GetMenuBar()->Invalidate();
    m_contextPopup->GetMenuBar()->UpdateWindow();
  }
}

// The controls may be gone by now: the two settings were kept as they changed.
void CMVSMenuPage::OnDestroy() {
  if (m_animationType >= 0) MVSMenuOptions::animationType = m_animationType;
  if (m_menuBar) {
    m_menuBar->menuPage = nullptr;
    StoreShownMenu();
    if (m_menuAtOpening) m_menuBar->CreateFromMenu(m_menuAtOpening, FALSE, FALSE);
  }
  if (CMVSPopupMenu* open = m_contextPopup) {
    StoreContextPreview();
    m_contextPopup = nullptr;
    open->SendMessage(WM_CLOSE);
  }
  MVSMenuOptions::menuShadows = m_shadows ? TRUE : FALSE;
  CPropertyPage::OnDestroy();
}
