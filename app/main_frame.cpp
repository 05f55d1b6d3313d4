#include "app/main_frame.h"

#include <iterator>

#include "app/app_color_buttons.h"
#include "app/app_messages.h"
#include "app/app_script_host_editor.h"
#include "app/control_bar_menu.h"
#include "app/mavelin_app.h"
#include "app/splash_wnd.h"
#include "dialogs/app_message_box.h"
#include "dialogs/find_replace_dlg.h"
#include "docwindows/slide_show.h"
#include "library/lib_index_builder.h"
#include "library/library_bar.h"
#include "library/main_frame_messages.h"
#include "panels/panel_framework.h"
#include "panels/panel_layout.h"
#include "platform/base/clock.h"
#include "script/basic_program.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMVSMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMVSMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_HELPINFO()
  ON_COMMAND_RANGE(mv::kFirstUserToolbarCommand, mv::kLastUserToolbarCommand, OnUserToolbar)
  ON_UPDATE_COMMAND_UI_RANGE(mv::kFirstUserToolbarCommand, mv::kLastUserToolbarCommand, OnUpdateUserToolbar)
END_MESSAGE_MAP()

BOOL CMainFrame::OnHelpInfo(HELPINFO*) {
  OnHelp();
  return TRUE;
}

namespace mv {

WORD NextSizeType(WORD last, UINT type, bool* resetMaximizedPosition) {
  *resetMaximizedPosition = false;
  if (type == SIZE_MINIMIZED) return 1;
  if (last == 1 && (type == SIZE_MAXIMIZED || type == SIZE_RESTORED)) return static_cast<WORD>(type);
  if (last == 0 && type == SIZE_MAXIMIZED) return 2;
  if (last == 2 && type == SIZE_RESTORED) {
    *resetMaximizedPosition = true;
    return 0;
  }
  return last;
}

}  // namespace mv

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMVSMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.style = WS_OVERLAPPEDWINDOW | WS_MAXIMIZE | FWS_ADDTOTITLE;
  return TRUE;
}

int CMainFrame::OnCreate(CREATESTRUCT* cs) {
  CMavelinApp* app = GetMavelinApp();
  if (!app || CMVSMDIFrameWnd::OnCreate(cs) == -1) return -1;
  CSplashWnd::ShowSplashScreen(this);
  // Bars that fail to come up leave the frame usable without them. The
  // status bar comes before the dock bars, so that it takes the whole
  // width of the frame's foot and the docked bars stand above it.
  app->CreateStatusBar(this);
  EnableDocking(CBRS_ALIGN_ANY);
  // Ids for the toolbars the user makes on the customize sheet; the
  // workspace restores them with the rest of the bars.
  impl.userToolbarFirstId = mv::kFirstUserToolbarId;
  impl.userToolbarLastId = mv::kLastUserToolbarId;
  // Toolbar buttons move between bars when dragged with Alt held.
  CMVSToolBar::altCustomizeAllowed = TRUE;
  // The user menu placeholders leave the window's menu before the bar takes it.
  (void)app->PutUserMenusInto(::GetMenu(GetSafeHwnd()));
  app->CreateMenuBar(this);
  if (mv::AppScriptEditor* scripts = app->ScriptEditor()) scripts->CreateOutputBar();
  app->CreateToolbars(this);
  if (mv::panels::DialogBars().empty() && !LoadPanelLayout(this)) CreateDefaultPanelLayout(this);
  return 0;
}

BOOL CMainFrame::OnPopupShown(CMVSPopupMenu* popup) {
  if (popup == nullptr) return TRUE;
  // The Toolbars popup is made afresh at each opening: there is nothing
  // in it to edit, and edits would be lost.
  if (popup->GetMenuBar()->CommandToIndex(mv::kToolbarsPlaceholder) >= 0) {
    if (CMVSToolBar::customizeMode) return FALSE;
    (void)mv::FillToolbarsPopup(*popup, impl);
    return CMVSMDIFrameWnd::OnPopupShown(popup);
  }
  // The customize sheet edits the menus as they are: nothing is filled in.
  if (CMVSToolBar::customizeMode) return CMVSMDIFrameWnd::OnPopupShown(popup);
  if (CMavelinApp* app = GetMavelinApp()) app->InsertAppCustomMenu(*popup);
  // The colour items open the toolbar buttons' colour lists as submenus:
  // a plain item would apply whatever colour was picked last.
  (void)mv::AddToolbarColorButtons(*popup->GetMenuBar());
  return CMVSMDIFrameWnd::OnPopupShown(popup);
}

BOOL CMainFrame::OnMenuChanging(HMENU menu) {
  if (CMavelinApp* app = GetMavelinApp()) (void)app->PutUserMenusInto(menu ? menu : app->GetMenuBar().GetDefaultMenu());
  return CMVSMDIFrameWnd::OnMenuChanging(menu);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const mv::AppMessages& names = mv::GetAppMessages();
  if (message == WM_INITMENUPOPUP)
    if (CMavelinApp* app = GetMavelinApp()) app->FillPluginsMenu(reinterpret_cast<HMENU>(wParam));
  // The search box's completion list hangs below the box: it must not be
  // left behind.
  if (message == WM_MOVE) CLibraryBar::OnMainFrameMoved();
  if (message == mv::kMsgCloseLibrary) {
    if (CMavelinApp* app = GetMavelinApp()) (void)app->CloseLibrary(reinterpret_cast<CMVLibrary*>(wParam));
    return 1;
  }
  if (message == mv::kMsgOpenLibrary) {
    const std::unique_ptr<std::u16string> path(reinterpret_cast<std::u16string*>(wParam));
    if (CMavelinApp* app = GetMavelinApp(); app && path) (void)app->OpenLibrary(*path);
    return 1;
  }
  if (CMavelinApp* app = GetMavelinApp(); app && app->HandleDownloadMessage(message, wParam)) return 0;
  if (message >= 0xC000) {
    CMavelinApp* app = GetMavelinApp();
    if (message == names.startEmptyApplication) {
      if (app) app->RunStartSequence();
      return 0;
    }
    if (message == names.openCommandLineFiles) {
      if (app) app->OpenCommandLineFiles();
      return 0;
    }
    if (message == names.shellCommandsArrived) {
      if (app) app->RunHandedOverCommands();
      return 0;
    }
    // Items of the format toolbar's preview menus are drawn here.
    if (message == names.drawMenuItem && lParam != 0)
      return app && app->DrawPreviewMenuItem(reinterpret_cast<HDC>(wParam),
                                             *reinterpret_cast<const CMVSToolbarMenuButton*>(lParam))
                 ? 1
                 : 0;
    if (message == names.findReplace && lParam != 0)
      return app ? app->OnFindReplaceRequest(*reinterpret_cast<CMVFindReplaceDlg*>(lParam)) : 1;
    const mv::ToolbarMessages& toolbars = mv::GetToolbarMessages();
    // A right click on a bar, a floating frame or a dock bar: the bars'
    // context menu at the point.
    if (message == toolbars.popupMenu) {
      (void)mv::ShowControlBarMenu(*this, impl, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    }
    // A toolbar or menu loaded anew from its resource (at creation, or
    // reset in the customize sheet) gets the program's own parts back.
    if (message == toolbars.resetToolbar) return app ? app->CustomizeToolbar(static_cast<UINT>(wParam)) : 0;
    if (message == toolbars.resetMenu) return app && app->ResetFrameMenus(static_cast<UINT>(wParam)) ? 1 : 0;
  }
  return CMVSMDIFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::OnClose() {
  // A running Basic program still uses the documents and windows.
  if (CBProgram::CurrentProgram()) return;
  // Closing while a document shows its print preview ends the preview only.
  if (CMDIChildWnd* child = MDIGetActive(); child && child->m_lpfnCloseProc) {
    child->SendMessage(WM_CLOSE);
    return;
  }
  // An index build the user started is not dropped without asking.
  if (CLibIndexBuilder* running = GetMavelinApp() ? GetMavelinApp()->IndexBuilder() : nullptr) {
    CLibIndexBuilder& builder = *running;
    constexpr std::uint32_t kAsk = CLibIndexBuilder::kRunning | CLibIndexBuilder::kStartedByCommand;
    if ((builder.GetState() & kAsk) == kAsk && AppMessageBoxById(585, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (builder.GetState() & CLibIndexBuilder::kRunning) {
      builder.RequestStop();
      for (int i = 0; i < 10 && (builder.GetState() & CLibIndexBuilder::kRunning); ++i) Sleep(100);
    }
  }
  // The panels are saved before the documents close.
  SavePanelLayout();
  // The frame base saves the UI state and the placement before closing.
  CMVSMDIFrameWnd::OnClose();
}

void CMainFrame::OnDestroy() {
  if (m_backupTimer) {
    KillTimer(m_backupTimer);
    m_backupTimer = 0;
  }
  mv::panels::DeleteAllDialogBars();
  CMVSMDIFrameWnd::OnDestroy();
}

void CMainFrame::OnSize(UINT type, int cx, int cy) {
  if (GetMavelinApp() && !m_lpfnCloseProc) {
    bool resetMaximized = false;
    m_lastSizeType = mv::NextSizeType(m_lastSizeType, type, &resetMaximized);
    if (resetMaximized) {
      WINDOWPLACEMENT placement{};
      placement.length = sizeof(placement);
      if (::GetWindowPlacement(m_hWnd, &placement)) {
        placement.ptMaxPosition = POINT{-1, -1};
        ::SetWindowPlacement(m_hWnd, &placement);
      }
    }
  }
  CMVSMDIFrameWnd::OnSize(type, cx, cy);
}

void CMainFrame::OnTimer(UINT_PTR) {
  // Every firing, whatever the timer, asks for one auto-backup pass.
  SendMessage(WM_COMMAND, kAutoBackupCommand, reinterpret_cast<LPARAM>(m_hWnd));
}

void CMainFrame::StartBackupTimer() {
  if (m_backupTimer) {
    KillTimer(m_backupTimer);
    m_backupTimer = 0;
  }
  CMavelinApp* app = GetMavelinApp();
  if (!app || !m_hWnd) return;
  const CMVPreferences& prefs = app->Preferences();
  if (!prefs.UseAutoBackup) return;
  m_backupTimer = SetTimer(kBackupTimerId, mv::BackupPeriodMs(prefs), nullptr);
}

HACCEL CMainFrame::GetDefaultAccelerator() {
  return CMVFullScrWnd::IsSlideShowRunning() ? nullptr : CMVSMDIFrameWnd::GetDefaultAccelerator();
}

CMVSToolBar* CMainFrame::UserToolbarOfCommand(UINT command) {
  const std::size_t index = command - mv::kFirstUserToolbarCommand;
  if (command < mv::kFirstUserToolbarCommand || index >= impl.userToolbars.size()) return nullptr;
  return *std::next(impl.userToolbars.begin(), static_cast<long>(index));
}

void CMainFrame::OnUserToolbar(UINT command) {
  CMVSToolBar* bar = UserToolbarOfCommand(command);
  // Shown or hidden at the next layout pass, as the program's toolbars are.
  if (bar && bar->GetSafeHwnd()) ShowControlBar(bar, (bar->GetStyle() & WS_VISIBLE) ? FALSE : TRUE, TRUE);
}

void CMainFrame::OnUpdateUserToolbar(CCmdUI* ui) {
  CMVSToolBar* bar = UserToolbarOfCommand(ui->m_nID);
  ui->Enable(bar != nullptr);
  ui->SetCheck(bar && bar->GetSafeHwnd() && (bar->GetStyle() & WS_VISIBLE) ? 1 : 0);
}
