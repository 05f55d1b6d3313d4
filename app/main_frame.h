// CMainFrame: the program's MDI main window, on the UI framework's MDI frame
// base (its dock bars, floating frames and stored layout). It creates the
// status bar and the toolbars the application owns, owns the auto-backup
// timer, answers the start messages the application posts to it, and
// decides when closing is allowed.
#pragma once

#include "uiframework/mvs_frame_wnd.h"

class CMVSToolBar;

namespace mv {
// The size type the frame remembers after a WM_SIZE of `type` (0 restored,
// 1 minimised, 2 maximised) when it had seen `last`; *resetMaximizedPosition
// tells whether the maximised position goes back to the system's default
// (restoring a maximised window to normal size).
WORD NextSizeType(WORD last, UINT type, bool* resetMaximizedPosition);
}  // namespace mv

class CMainFrame : public CMVSMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  CMainFrame() = default;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // None while the slide show runs: its keys are its own.
  HACCEL GetDefaultAccelerator() override;
  // The menu bar follows the new menu with the scripts' user menus in it.
  BOOL OnMenuChanging(HMENU menu) override;
  // Before a popup of the menu bar or of a menu button opens: the Toolbars
  // popup is filled from the control-bar menu (and refused while the
  // toolbars are customised); the application menu's placeholder becomes
  // the menu the scripts built.
  BOOL OnPopupShown(CMVSPopupMenu* popup) override;

  // Restarts timer 115: every BackupDelay minutes while UseAutoBackup is on.
  void StartBackupTimer();
  UINT_PTR GetBackupTimer() const { return m_backupTimer; }
  WORD GetLastSizeType() const { return m_lastSizeType; }

  static constexpr UINT_PTR kBackupTimerId = 115;
  static constexpr UINT kAutoBackupCommand = 36597;

 protected:
  int OnCreate(CREATESTRUCT* cs);
  void OnClose();
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);
  void OnTimer(UINT_PTR id);
  // F1 in the main window or any of its children: the help of the active
  // window, else of the command or tool used last (CFrameWnd::OnHelp).
  BOOL OnHelpInfo(HELPINFO* info);
  // The control-bar menu's user toolbar items show or hide those toolbars.
  void OnUserToolbar(UINT command);
  void OnUpdateUserToolbar(CCmdUI* ui);

 private:
  CMVSToolBar* UserToolbarOfCommand(UINT command);

  UINT_PTR m_backupTimer = 0;
  WORD m_lastSizeType = 2;  // the frame starts maximised

  DECLARE_MESSAGE_MAP()
};
