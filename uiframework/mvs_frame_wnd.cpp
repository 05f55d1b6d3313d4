#include "uiframework/mvs_frame_wnd.h"

#include <vector>

#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_message_box.h"
#include "platform/afx/afx_win_app.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_mini_dock_frame.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/mvs_workspace.h"

IMPLEMENT_DYNCREATE(CMVSMDIFrameWnd, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(CMVSFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMVSMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CMVSMDIFrameWnd, CMDIFrameWnd)
  ON_WM_CLOSE()
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMVSFrameWnd, CFrameWnd)
  ON_WM_CLOSE()
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMVSMDIChildWnd, CMDIChildWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

// Text 16032: all toolbar settings go back to their defaults; continue?
constexpr UINT kResetAllQuestion = 16032;

BOOL ResetAllToDefault(CFrameWnd* frame, BOOL ask) {
  if (ask) {
    CString question;
    if (!question.LoadString(kResetAllQuestion))
      question = u"All current toolbar settings will be reset to their defaults. Continue?";
    if (AfxMessageBox(question, MB_YESNO) != IDYES) return FALSE;
  }
  if (CMVSWorkspace* workspace = CMVSWorkspace::Instance()) {
    workspace->SetResetInProgress(TRUE);
    workspace->LoadUiState(nullptr, frame);
    workspace->SetResetInProgress(FALSE);
  }
  return TRUE;
}

}  // namespace

BOOL mv::HandleFrameToolbarMessage(CFrameWnd* frame, CMVSFrameSupport& impl, UINT message, WPARAM,
                                   LPARAM lParam, BOOL askAlways, LRESULT* result) {
  if (message < 0xC000) return FALSE;
  const ToolbarMessages& names = GetToolbarMessages();
  if (message == names.create) {
    *result = reinterpret_cast<LRESULT>(impl.CreateUserToolbar(reinterpret_cast<LPCTSTR>(lParam)));
    return TRUE;
  }
  if (message == names.deleteBar) {
    *result = impl.DeleteUserToolbar(reinterpret_cast<CMVSToolBar*>(lParam));
    return TRUE;
  }
  if (message == names.resetAllToDefault) {
    ResetAllToDefault(frame, askAlways || lParam != -1);
    *result = 0;
    return TRUE;
  }
  return FALSE;
}

namespace {

POINT MessagePoint(const MSG* msg, bool client) {
  POINT point{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
  if (client && msg->hwnd) ::ClientToScreen(msg->hwnd, &point);
  return point;
}

}  // namespace

BOOL mv::PreTranslateFrameMessage(CFrameWnd* frame, CMVSFrameSupport& impl, const MSG* msg) {
  const bool popupOpen = CurrentPopup && CurrentPopup->GetSafeHwnd();
  switch (msg->message) {
    case WM_SYSKEYDOWN:
    case WM_CONTEXTMENU:
      if (popupOpen && msg->wParam == VK_MENU) {
        CurrentPopup->SendMessage(WM_CLOSE);
        return TRUE;
      }
      return impl.RouteKey(static_cast<UINT>(msg->wParam));
    case WM_KEYDOWN:
      if (CMVSFrameSupport::IsPlainHelpKey(msg)) return FALSE;
      return impl.RouteKey(static_cast<UINT>(msg->wParam));
    case WM_SYSKEYUP:
      return popupOpen;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
      return impl.RouteMouseClick(msg->message, MessagePoint(msg, false), msg->hwnd);
    case WM_MOUSEMOVE:
      // A window holding the capture is tracking a drag (the tear-off
      // strip's): it must follow the mouse wherever it goes.
      if (msg->hwnd && ::GetCapture() == msg->hwnd) return FALSE;
      return impl.RouteMouseMove(MessagePoint(msg, true));
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      if (impl.RouteMouseClick(msg->message, MessagePoint(msg, true), msg->hwnd)) return TRUE;
      break;
    default:
      return FALSE;
  }
  // A right click released over a dock bar (not over a bar in it) asks the
  // frame for the bars' context menu.
  if (msg->message != WM_RBUTTONUP || CMVSToolBar::customizeMode) return FALSE;
  CWnd* target = CWnd::FromHandlePermanent(msg->hwnd);
  if (!target || !DYNAMIC_DOWNCAST(CDockBar, target)) return FALSE;
  const POINT point = MessagePoint(msg, true);
  frame->SendMessage(GetToolbarMessages().popupMenu, reinterpret_cast<WPARAM>(frame->m_hWnd),
                     MAKELPARAM(point.x, point.y));
  return FALSE;  // the click goes on
}

// ---------------------------------------------------------------------------
// MDI frame

BOOL CMVSMDIFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  impl.menuResourceId = resourceId;
  if (!CMDIFrameWnd::LoadFrame(resourceId, style, parent, context)) return FALSE;
  if (CMVSWorkspace* workspace = CMVSWorkspace::Instance()) workspace->LoadUiState(nullptr, this);
  // The class library read the window's menu after the menu bar took it.
  if (impl.menuBar) m_hMenuDefault = impl.defaultMenu;
  return TRUE;
}

BOOL CMVSMDIFrameWnd::OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) {
  if (!CMDIFrameWnd::OnCreateClient(cs, context)) return FALSE;
  (void)mdiClient.SubclassWindow(m_hWndMDIClient);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Hooks

BOOL CMVSFrameHooks::OnPopupShown(CMVSPopupMenu*) { return TRUE; }

void CMVSFrameHooks::OnPopupClosed(CMVSPopupMenu* popup) {
  if (popup && popup == CurrentPopup) CurrentPopup = nullptr;
}

BOOL CMVSFrameHooks::OnPaintMenuImage(CDC*, CMVSToolbarMenuButton*, const CRect&) { return FALSE; }
int CMVSFrameHooks::OnFillToolTipInfo(CMVSToolbarButton*, TOOLINFOW*) { return 0; }
BOOL CMVSFrameHooks::OnGetButtonToolTip(CMVSToolbarButton*, CString&) { return FALSE; }
void CMVSFrameHooks::OnPaintMenuLogo(CDC*, CMVSPopupMenu*, const CRect&) {}
BOOL CMVSFrameHooks::OnPopupTornOff(CMVSPopupMenu*, CControlBar*) { return TRUE; }
BOOL CMVSMDIFrameWnd::OnPaintClientBackground(CDC*) { return FALSE; }

CMVSFrameHooks* mv::FrameHooksOf(CWnd* frame) {
  if (auto* mdi = dynamic_cast<CMVSMDIFrameWnd*>(frame)) return mdi;
  if (auto* single = dynamic_cast<CMVSFrameWnd*>(frame)) return single;
  return nullptr;
}

CMVSFrameHooks* mv::FrameHooksFor(const CWnd* wnd) {
  CWnd* frame = wnd && wnd->GetSafeHwnd() ? mv::TopLevelFrameOf(wnd) : nullptr;
  if (!frame) frame = AfxGetMainWnd();
  return FrameHooksOf(frame);
}

namespace {

// The frames' common answer: a popup already on screen stays accepted.
BOOL AnswerShownPopup(CMVSFrameHooks& hooks, CMVSPopupMenu* popup) {
  if (popup && popup->shown) return TRUE;
  return hooks.OnPopupShown(popup);
}

}  // namespace

BOOL CMVSMDIFrameWnd::ShowPopupMenu(CMVSPopupMenu* popup) {
  impl.ShowPopupMenu(popup);
  MergeWindowList(popup);
  return AnswerShownPopup(*this, popup);
}

HMENU CMVSMDIFrameWnd::GetWindowMenuPopup(HMENU menuBar) {
  windowMenuPopup = CMDIFrameWnd::GetWindowMenuPopup(menuBar);
  return windowMenuPopup;
}

namespace {

bool IsWindowListItem(UINT id) { return id >= AFX_IDM_FIRST_MDICHILD && id != static_cast<UINT>(-1); }

bool ShowsWindowCommands(HMENU menu) {
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    const UINT id = ::GetMenuItemID(menu, i);
    if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_NEW + 0xF) return true;
  }
  return false;
}

}  // namespace

void CMVSMDIFrameWnd::MergeWindowList(CMVSPopupMenu* popup) {
  if (CMVSToolBar::customizeMode || !popup || !popup->menu || !::IsMenu(popup->menu)) return;
  if (!windowMenuPopup || !::IsMenu(windowMenuPopup) || !ShowsWindowCommands(popup->menu)) return;
  // A popup is told again when its submenu closes: it keeps the list it
  // has. Shown again with all its items, it is imported afresh and gets it
  // anew.
  CMVSPopupMenuBar& items = *popup->GetMenuBar();
  for (int i = 0; i < items.GetButtonCount(); ++i) {
    const UINT command = items.GetButton(i)->command;
    if (IsWindowListItem(command) || (windowsDialogCommand != 0 && command == windowsDialogCommand)) return;
  }
  const auto listItems = [&] {
    std::vector<int> positions;
    for (int i = 0; i < ::GetMenuItemCount(windowMenuPopup); ++i)
      if (IsWindowListItem(::GetMenuItemID(windowMenuPopup, i))) positions.push_back(i);
    return positions;
  };
  bool overflow = false;
  if (!listItems().empty()) {
    popup->InsertSeparator();
    // The client brings the list up to date (titles, the active window).
    if (m_hWndMDIClient) ::SendMessageW(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    for (const int i : listItems()) {
      const UINT id = ::GetMenuItemID(windowMenuPopup, i);
      if (id == AFX_IDM_MORE_WINDOWS && windowsDialogCommand != 0) {
        overflow = true;  // the windows dialog takes the overflow item's place
        continue;
      }
      char16_t text[512] = {};
      ::GetMenuStringW(windowMenuPopup, static_cast<UINT>(i), text, 512, MF_BYPOSITION);
      CMVSToolbarMenuButton item(id, nullptr, -1, text, FALSE);
      if (::GetMenuState(windowMenuPopup, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED)
        item.style |= TBBS_CHECKED;
      popup->InsertItem(item);
    }
  }
  if (windowsDialogCommand != 0 && (overflow || windowsDialogAlways)) {
    if (CMVSToolBar::HasAlwaysShownCommands()) CMVSToolBar::AddAlwaysShownCommand(windowsDialogCommand);
    popup->InsertItem(CMVSToolbarMenuButton(windowsDialogCommand, nullptr, -1, windowsDialogText, FALSE));
  }
}

BOOL CMVSFrameWnd::ShowPopupMenu(CMVSPopupMenu* popup) {
  impl.ShowPopupMenu(popup);
  return AnswerShownPopup(*this, popup);
}

BOOL mv::ShowPopupInFrame(CFrameWnd* frame, CMVSPopupMenu* popup) {
  if (auto* mdi = dynamic_cast<CMVSMDIFrameWnd*>(frame)) return mdi->ShowPopupMenu(popup);
  if (auto* single = dynamic_cast<CMVSFrameWnd*>(frame)) return single->ShowPopupMenu(popup);
  CurrentPopup = popup;
  return TRUE;
}

BOOL CMVSMDIFrameWnd::OnMenuChanging(HMENU menu) {
  if (!impl.menuBar) return FALSE;
  DropWindowMenu();
  impl.menuBar->CreateFromMenu(menu ? menu : impl.defaultMenu, FALSE, FALSE);
  return TRUE;
}

void CMVSMDIFrameWnd::OnUpdateFrameMenu(HMENU alternate) {
  CMDIFrameWnd::OnUpdateFrameMenu(alternate);
  if (impl.menuBar) DropWindowMenu();
}

void CMVSMDIFrameWnd::DropWindowMenu() {
  if (::GetMenu(m_hWnd)) {
    ::SetMenu(m_hWnd, nullptr);
    return;
  }
  // Setting no menu again would change the frame for nothing and repaint
  // every window in it; of that change only the menu bar's follow-up is wanted.
  if (impl.menuBar && impl.menuBar->GetSafeHwnd()) FollowMaximizedChild();
}

void CMVSMDIFrameWnd::FollowMaximizedChild() {
  BOOL maximized = FALSE;
  CMDIChildWnd* active = MDIGetActive(&maximized);
  impl.menuBar->SetChildMaximized(active && maximized, maximized ? active : nullptr, TRUE);
}

BOOL CMVSMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  impl.PrepareCreateStruct(cs);
  return CMDIFrameWnd::PreCreateWindow(cs);
}

void CMVSMDIFrameWnd::EnableDocking(DWORD dockStyle) {
  impl.EnableDocking(this, dockStyle);
  m_pFloatingFrameClass = RUNTIME_CLASS(CMVSMiniDockFrameWnd);
}

BOOL CMVSMDIFrameWnd::PreTranslateMessage(MSG* msg) {
  if (mv::PreTranslateFrameMessage(this, impl, msg)) return TRUE;
  return CMDIFrameWnd::PreTranslateMessage(msg);
}

BOOL CMVSMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == 1) {
    // An accelerator while a popup is open only closes the popup.
    CMVSToolBar::CommandUsage().CountCommandUse(LOWORD(wParam));
    if (impl.RouteKey(VK_ESCAPE)) return TRUE;
  }
  // While toolbars are being customised no command runs.
  if (CMVSToolBar::customizeMode) return FALSE;
  return CMDIFrameWnd::OnCommand(wParam, lParam);
}

LRESULT CMVSMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (mv::HandleFrameToolbarMessage(this, impl, message, wParam, lParam, FALSE, &result)) return result;
  result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
  // The MDI client tells the frame of a child maximised or restored by a
  // position change: the menu bar carries the maximised child's buttons.
  if (message == WM_WINDOWPOSCHANGED && impl.menuBar && impl.menuBar->GetSafeHwnd()) FollowMaximizedChild();
  return result;
}

void CMVSMDIFrameWnd::OnClose() {
  // Saved before documents are asked about, and kept when the user cancels.
  impl.OnFrameClosing();
  CMDIFrameWnd::OnClose();
}

// ---------------------------------------------------------------------------
// Single-document frame

BOOL CMVSFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  impl.menuResourceId = resourceId;
  if (!CFrameWnd::LoadFrame(resourceId, style, parent, context)) return FALSE;
  if (CMVSWorkspace* workspace = CMVSWorkspace::Instance()) workspace->LoadUiState(nullptr, this);
  return TRUE;
}

BOOL CMVSFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  impl.PrepareCreateStruct(cs);
  return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMVSFrameWnd::PreTranslateMessage(MSG* msg) {
  if (mv::PreTranslateFrameMessage(this, impl, msg)) return TRUE;
  return CFrameWnd::PreTranslateMessage(msg);
}

BOOL CMVSFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == 1) {
    CMVSToolBar::CommandUsage().CountCommandUse(LOWORD(wParam));
    if (impl.RouteKey(VK_ESCAPE)) return TRUE;
  }
  if (CMVSToolBar::customizeMode) return FALSE;
  return CFrameWnd::OnCommand(wParam, lParam);
}

LRESULT CMVSFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (mv::HandleFrameToolbarMessage(this, impl, message, wParam, lParam, TRUE, &result)) return result;
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

void CMVSFrameWnd::OnClose() {
  impl.OnFrameClosing();
  CFrameWnd::OnClose();
}

void CMVSFrameWnd::OnContextHelp() { mv::RunContextHelp(this, contextHelpActive); }

void CMVSFrameWnd::WinHelp(DWORD_PTR data, UINT cmd) {
  if (data == 0 && contextHelpActive) {
    OnContextHelp();
    return;
  }
  CFrameWnd::WinHelp(data, cmd);
}

void CMVSMDIFrameWnd::OnContextHelp() { mv::RunContextHelp(this, contextHelpActive); }

void CMVSMDIFrameWnd::WinHelp(DWORD_PTR data, UINT cmd) {
  if (data == 0 && contextHelpActive) {
    OnContextHelp();
    return;
  }
  CMDIFrameWnd::WinHelp(data, cmd);
}

void mv::RunContextHelp(CFrameWnd* frame, BOOL& active) {
  active = TRUE;
  if (!frame->m_bHelpMode && frame->CanEnterHelpMode()) CMVSToolBar::SetMouseHook(TRUE);
  frame->CFrameWnd::OnContextHelp();
  if (!frame->m_bHelpMode) CMVSToolBar::SetMouseHook(FALSE);
  active = FALSE;
}

// ---------------------------------------------------------------------------
// MDI child

int CMVSMDIChildWnd::OnCreate(CREATESTRUCT* cs) {
  if (CMDIChildWnd::OnCreate(cs) == -1) return -1;
  mdiFrame = dynamic_cast<CMVSMDIFrameWnd*>(GetMDIFrame());
  return 0;
}

BOOL CMVSMDIChildWnd::PreTranslateMessage(MSG* msg) {
  // Keys go on to the MDI frame, which hands them to the open popup.
  if (msg->message >= WM_KEYFIRST && msg->message <= 0x108 && mdiFrame && CurrentPopup) return FALSE;
  return CMDIChildWnd::PreTranslateMessage(msg);
}
