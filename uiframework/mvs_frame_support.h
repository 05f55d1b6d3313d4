// CMVSFrameSupport: the companion object the framework's top-level frames
// embed. It keeps what a frame carries from one run to the next: it puts the
// framework's dock bars on the frame's sides, checks and applies a stored
// dock layout (skipping bars that no longer exist), applies and stores the
// window placement, and keeps the user-defined toolbars and the bars torn
// off popup menus. The workspace decides when state is loaded and saved.
#pragma once

#include <list>
#include <optional>

#include "platform/afx/afx_string.h"
#include "platform/afx/afx_types.h"
#include "platform/user/user_types.h"

class CControlBar;
class CDockState;
class CFrameWnd;
class CMVSMenuBar;
class CMVSPopupMenu;
class CMVSToolBar;
class CWnd;

class CMVSFrameSupport {
 public:
  // Style of user toolbars and restored torn-off bars.
  static constexpr DWORD kUserToolbarStyle = 0x50402808;
  // Message 16243: no more than %d user-defined toolbars.
  static constexpr UINT kTooManyToolbarsText = 16243;

  explicit CMVSFrameSupport(CFrameWnd* frame) : frame(frame) {}
  // Forgets the bars without destroying them: they are the frame's windows.
  virtual ~CMVSFrameSupport();
  CMVSFrameSupport(const CMVSFrameSupport&) = delete;
  CMVSFrameSupport& operator=(const CMVSFrameSupport&) = delete;

  // The class library's docking, then a CMVSToolDockBar on each requested
  // side in place of the class library's dock bar. A dock bar that cannot
  // be made throws the class library's resource exception.
  void EnableDocking(CFrameWnd* dockFrame, DWORD dockStyle);
  // True when every bar the state names floats or exists in the frame.
  BOOL CheckDockState(const CDockState& state) const;
  // Applies a dock layout; entries naming missing bars are skipped.
  void SetDockState(const CDockState& state);
  // Docks `bar` in leftOf's row, just after it.
  void DockBarBeside(CControlBar* bar, CControlBar* leftOf);
  // Applies the stored window placement before the frame window exists.
  void PrepareCreateStruct(CREATESTRUCT& cs);
  // WM_CLOSE: hidden torn-off bars go; state and placement are saved.
  void OnFrameClosing();

  CMVSToolBar* CreateUserToolbar(LPCTSTR name);
  BOOL DeleteUserToolbar(CMVSToolBar* bar);
  void LoadUserBars();
  void SaveUserBars(BOOL thisFrameOnly);
  BOOL IsUserToolbar(const CWnd* bar) const;
  UINT FindFreeUserToolbarId() const;
  // Renames or removes the menu's items firstCommand..lastCommand after
  // the user toolbars; answers the menu's item count.
  int UpdateUserToolbarsMenu(HMENU menu, UINT firstCommand, UINT lastCommand);

  // Keys while a popup is open go to the innermost popup (popups never
  // have the focus); Alt+key offers the key to the menu bar and toolbars.
  // True when the key was taken.
  BOOL RouteKey(UINT key);
  // Records the active popup (null: none). Outside customize mode the bar
  // at the root of its chain (a toolbar or the menu bar, docked) takes the
  // focus, so keys and Alt return there; context menus move no focus.
  BOOL ShowPopupMenu(CMVSPopupMenu* popup);
  // The menu bar takes over the frame's window menu: the menu becomes the
  // default menu, its titles the bar's buttons, and the window loses it.
  void SetMenuBar(CMVSMenuBar* bar);
  BOOL RouteMnemonic(UINT key);
  // Mouse presses while a popup is open (screen point; the window the
  // message is for): a click outside the chain closes it and goes on, one
  // in a popup's shadow or on the button that opened the chain closes it
  // and is eaten. With Alt held a press on a toolbar's embedded control
  // goes to the toolbar. True when the press was eaten.
  BOOL RouteMouseClick(UINT message, POINT screen, HWND messageWindow);
  // True (eaten) for moves outside the open chain and the bar holding it.
  BOOL RouteMouseMove(POINT screen);
  // F1 pressed alone, not repeated: help, never routed.
  static BOOL IsPlainHelpKey(const MSG* msg);

  // The bars torn off popup menus, one registry key each below the state
  // section ("ControlBars-TearOff-<n>": id, title and the bar's record).
  // Loading creates and docks them (the dock layout then moves them);
  // saving replaces every stored bar, only this frame's when asked.
  void LoadTearOffBars();
  void SaveTearOffBars(BOOL thisFrameOnly);
  void AddTornOffBar(CControlBar* bar) { tornOffBars.push_back(bar); }
  void RemoveTornOffBar(CControlBar* bar) { tornOffBars.remove(bar); }

  int userToolbarFirstId = -1;
  int userToolbarLastId = -1;
  std::list<CMVSToolBar*> userToolbars;
  std::list<CControlBar*> tornOffBars;
  CString userToolbarsProfile;
  CMVSMenuBar* menuBar = nullptr;
  HMENU defaultMenu = nullptr;
  CFrameWnd* frame;
  UINT menuResourceId = 0;

 private:
  // Creates a user toolbar window with the id; null (object deleted) on failure.
  CMVSToolBar* MakeUserToolbar(UINT id);
  // A click at the point on a popup of the chain: eaten (TRUE) in its
  // shadow, which closes it; the popup's own (FALSE) inside; none outside.
  std::optional<BOOL> ClickOnPopup(CMVSPopupMenu* popup, POINT screen);
};

namespace mv {
// The frame implementation of a framework top-level frame (the MDI frame,
// then the single-document frame); null for any other frame.
CMVSFrameSupport* FrameSupportOf(CWnd* frame);
}  // namespace mv
