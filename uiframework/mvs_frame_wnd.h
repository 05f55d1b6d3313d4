// The framework's frame window bases. CMVSMDIFrameWnd (the application's
// main frame derives from it) and CMVSFrameWnd embed a CMVSFrameSupport:
// loading the frame applies the stored placement and UI state, closing it
// stores them, the frames answer the toolbars' create / delete / reset
// requests, keys go to the open popup menu (popups never have the focus),
// and a right click released over a dock bar asks the frame for its bars'
// context menu. The MDI frame also puts the framework's dock bars
// and floating frames in place of the class library's. CMVSMDIChildWnd
// lets keys reach the MDI frame while a popup menu is open.
#pragma once

#include "platform/afx/afx_mdi.h"
#include "uiframework/mvs_frame_support.h"
#include "uiframework/mvs_mdi_client.h"

class CDC;
class CMVSPopupMenu;
struct TOOLINFOW;
class CMVSToolbarButton;
class CMVSToolbarMenuButton;

// The hooks through which popup menus, toolbar buttons and bars ask the
// framework's top-level frame for its say. The defaults accept every popup
// and draw nothing; an application frame overrides what it needs.
class CMVSFrameHooks {
 public:
  virtual ~CMVSFrameHooks() = default;
  // A popup (or none) becomes the active one; FALSE refuses it and the
  // popup closes itself.
  virtual BOOL OnPopupShown(CMVSPopupMenu* popup);
  // The popup's window is going; the base forgets it as the active popup.
  virtual void OnPopupClosed(CMVSPopupMenu* popup);
  // A menu item without a picture of its own; TRUE when the frame drew one
  // in imageRect.
  virtual BOOL OnPaintMenuImage(CDC* dc, CMVSToolbarMenuButton* button, const CRect& imageRect);
  // The whole tooltip record of a toolbar button, asked by the button
  // before the bar makes its ordinary tip; 0 when the frame filled nothing.
  virtual int OnFillToolTipInfo(CMVSToolbarButton* button, TOOLINFOW* info);
  // The tooltip text of a toolbar button; TRUE when the frame set one.
  virtual BOOL OnGetButtonToolTip(CMVSToolbarButton* button, CString& text);
  // Paints the logo strip of a popup that has one; the base paints nothing
  // and the strip keeps the menu's face colour.
  virtual void OnPaintMenuLogo(CDC* dc, CMVSPopupMenu* popup, const CRect& logoRect);
  // A popup was torn off into `bar`; FALSE makes the popup destroy the bar.
  virtual BOOL OnPopupTornOff(CMVSPopupMenu* popup, CControlBar* bar);
};

class CMVSMDIFrameWnd : public CMDIFrameWnd, public CMVSFrameHooks {
  DECLARE_DYNCREATE(CMVSMDIFrameWnd)

 public:
  CMVSMDIFrameWnd() : impl(this) {}

  BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                 CCreateContext* context = nullptr) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) override;
  void OnUpdateFrameMenu(HMENU alternate) override;
  // The class library's answer, remembered: the popup in which the MDI
  // client keeps the list of open windows.
  HMENU GetWindowMenuPopup(HMENU menuBar) override;
  // A document's menu (null: the default menu) for the menu bar; false when
  // there is no menu bar to take it.
  virtual BOOL OnMenuChanging(HMENU menu);
  // The MDI client's background; TRUE when the frame painted it.
  virtual BOOL OnPaintClientBackground(CDC* dc);
  // Records the popup as the active one and gives a window menu the list
  // of open windows; TRUE for a popup that was already on screen, else the
  // frame's OnPopupShown answer.
  BOOL ShowPopupMenu(CMVSPopupMenu* popup);

  // The framework's dock bars on the sides asked for, and its floating frames.
  void EnableDocking(DWORD dockStyle);
  void DockBarBeside(CControlBar* bar, CControlBar* leftOf) { impl.DockBarBeside(bar, leftOf); }

  // Help data 0 while context help runs starts the help mode again.
  void WinHelp(DWORD_PTR data, UINT cmd = HELP_CONTEXT) override;

  CMVSFrameSupport impl;
  BOOL contextHelpActive = FALSE;  // the frame's context-help command runs
  CMVSMDIClientWnd mdiClient;
  HMENU windowMenuPopup = nullptr;
  // A windows-dialog item at the end of the window menu: its command (0:
  // none) and text, offered when the window list overflows or, with
  // windowsDialogAlways, in every window menu.
  UINT windowsDialogCommand = 0;
  CString windowsDialogText;
  BOOL windowsDialogAlways = FALSE;

 protected:
  void OnClose();
  // The class library's help mode with the toolbars following the pointer.
  void OnContextHelp();
  DECLARE_MESSAGE_MAP()

 private:
  // Copies the window list that the MDI client keeps in windowMenuPopup
  // into a popup that shows the window commands.
  void MergeWindowList(CMVSPopupMenu* popup);
  // The menu bar carries the buttons of a maximised child, or none.
  void FollowMaximizedChild();
  // Takes the window menu off the frame, which the menu bar stands in for.
  void DropWindowMenu();
};

class CMVSFrameWnd : public CFrameWnd, public CMVSFrameHooks {
  DECLARE_DYNCREATE(CMVSFrameWnd)

 public:
  CMVSFrameWnd() : impl(this) {}

  BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                 CCreateContext* context = nullptr) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL ShowPopupMenu(CMVSPopupMenu* popup);
  void WinHelp(DWORD_PTR data, UINT cmd = HELP_CONTEXT) override;

  CMVSFrameSupport impl;
  BOOL contextHelpActive = FALSE;

 protected:
  void OnClose();
  void OnContextHelp();
  DECLARE_MESSAGE_MAP()
};

class CMVSMDIChildWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(CMVSMDIChildWnd)

 public:
  CMVSMDIChildWnd() = default;
  BOOL PreTranslateMessage(MSG* msg) override;

  CMVSMDIFrameWnd* mdiFrame = nullptr;

 protected:
  int OnCreate(CREATESTRUCT* cs);
  DECLARE_MESSAGE_MAP()
};

namespace mv {
// The frames' shared answers: the registered toolbar messages they handle
// (create, delete, reset all; `askAlways`: the reset asks even for lParam
// -1). True when the message was theirs.
BOOL HandleFrameToolbarMessage(CFrameWnd* frame, CMVSFrameSupport& impl, UINT message, WPARAM wParam,
                               LPARAM lParam, BOOL askAlways, LRESULT* result);
// The frames' context help: the class library's help mode, with the
// toolbars' mouse hook on while it runs; `active` is set meanwhile.
void RunContextHelp(CFrameWnd* frame, BOOL& active);
// The frames' pre-translation: keys and mouse presses and moves go through
// the implementation's routing while a popup is open, and a right click
// released over a dock bar asks for the bars' context menu. True: eaten.
BOOL PreTranslateFrameMessage(CFrameWnd* frame, CMVSFrameSupport& impl, const MSG* msg);
// The hooks of a framework top-level frame; null for any other frame, which
// accepts every popup and torn-off bar and draws and tells nothing.
CMVSFrameHooks* FrameHooksOf(CWnd* frame);
// The hooks of the top-level frame of `wnd` (of the main window when `wnd`
// is null or in no frame).
CMVSFrameHooks* FrameHooksFor(const CWnd* wnd);
// The framework frame's ShowPopupMenu; other frames only record the popup
// as the active one and accept it.
BOOL ShowPopupInFrame(CFrameWnd* frame, CMVSPopupMenu* popup);
}  // namespace mv
