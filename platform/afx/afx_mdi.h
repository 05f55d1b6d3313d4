// Multiple-document frames: the MDI client window (our own window class
// "MDICLIENT") that keeps the child frames, activates, maximises, tiles and
// cascades them and lists them in the window menu; CMDIFrameWnd, the main
// frame around it; CMDIChildWnd, one document frame inside it.
//
// The window menu lists the first nine children as "&1 Title" .. "&9 Title"
// after a separator, with idFirstChild + n as commands and the active one
// checked (shown ninth when it lies further down); with more than nine
// children a last item "&More Windows..." (idFirstChild + 9) offers the
// whole list in a "Select Window" dialog (or mv::SetMoreWindowsChooser's).
#pragma once

#include <functional>
#include <vector>

#include "platform/afx/afx_frame.h"

// Messages of the MDI client.
constexpr UINT WM_MDICREATE = 0x0220, WM_MDIDESTROY = 0x0221, WM_MDIACTIVATE = 0x0222,
               WM_MDIRESTORE = 0x0223, WM_MDINEXT = 0x0224, WM_MDIMAXIMIZE = 0x0225,
               WM_MDITILE = 0x0226, WM_MDICASCADE = 0x0227, WM_MDIICONARRANGE = 0x0228,
               WM_MDIGETACTIVE = 0x0229, WM_MDISETMENU = 0x0230, WM_MDIREFRESHMENU = 0x0234;
constexpr UINT MDITILE_VERTICAL = 0x0000, MDITILE_HORIZONTAL = 0x0001, MDITILE_SKIPDISABLED = 0x0002;
constexpr UINT MDIS_ALLCHILDSTYLES = 0x0001;
// The window-list commands: the first child's, and the "More Windows..." item's.
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;
constexpr UINT AFX_IDM_MORE_WINDOWS = AFX_IDM_FIRST_MDICHILD + 9;
constexpr UINT AFX_IDW_MDICLIENT = AFX_IDW_PANE_FIRST;  // the client takes the pane's place

// WM_CREATE parameter of the client.
struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu;  // the popup that lists the children; may be null
  UINT idFirstChild;  // command of the first child in that list
};

// WM_MDICREATE parameter; the child's CREATESTRUCT carries a pointer to it
// in lpCreateParams.
struct MDICREATESTRUCT {
  LPCWSTR szClass;
  LPCWSTR szTitle;
  HINSTANCE hOwner;
  int x, y, cx, cy;  // CW_USEDEFAULT: the next cascade place
  DWORD style;       // WS_MAXIMIZE / WS_MINIMIZE start the child that way
  LPARAM lParam;
};

// The default procedures of the frame and its children: what the client
// arrangement needs from them (window-list commands, system commands of
// the active child, activation on a click, icons re-arranged when a child
// is minimised).
LRESULT DefFrameProcW(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProcW(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes, Ctrl+F6 / Ctrl+Tab (with Shift: backwards) cycle the
// active child; true when the key was one of these.
BOOL TranslateMDISysAccel(HWND client, MSG* msg);
// Registers "MDICLIENT" on first use; returns its name.
LPCTSTR AfxMdiClientClass();

namespace mv {
// Lets the user pick a child among all of them ("More Windows..."); the
// answer is activated, null cancels. Without a chooser (or after null) a
// modal "Select Window" list dialog asks.
void SetMoreWindowsChooser(std::function<HWND(HWND client, const std::vector<HWND>& children)> chooser);
// The children of a client in creation order (the window list's order).
std::vector<HWND> MdiChildren(HWND client);
}  // namespace mv

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)

 public:
  CMDIFrameWnd() = default;

  // Creates the client with the window menu of the default menu.
  BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) override;
  virtual BOOL CreateClient(CREATESTRUCT* cs, HMENU windowMenu);
  // The popup of `menuBar` that holds window commands (ID_WINDOW_*), else
  // the one before the last (the classic place of "Window"); null for none.
  virtual HMENU GetWindowMenuPopup(HMENU menuBar);

  // The active child; *maximized tells whether it is maximised.
  CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
  void MDIActivate(CWnd* child);
  void MDIMaximize(CWnd* child);
  void MDIRestore(CWnd* child);
  void MDINext();
  void MDIPrev();
  void MDITile();
  void MDITile(int how);
  void MDICascade();
  void MDICascade(int how);
  void MDIIconArrange();
  // Installs the frame menu and the window menu (either may be null: kept);
  // returns the previous frame menu.
  HMENU MDISetMenu(HMENU frameMenu, HMENU windowMenu);

  CFrameWnd* GetActiveFrame() override;
  // The active child first, then the frame's own route.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  HACCEL GetDefaultAccelerator() override;
  void OnUpdateFrameMenu(HMENU alternate) override;
  // "Title - Document" for a normal active child, "Title - [Child]" for a
  // maximised one, the plain title without children.
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Window menu commands.
  void OnWindowNew();
  BOOL OnMDIWindowCmd(UINT id);

  HWND m_hWndMDIClient = nullptr;

 protected:
  void OnUpdateMDIWindowCmd(CCmdUI* cmdUI);
  void OnUpdateWindowListCmd(CCmdUI* cmdUI);

  DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)

 public:
  CMDIChildWnd() = default;

  // Creates the child inside `parent`'s client (the main window when null).
  virtual BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                      const RECT& rect = RECT{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0},
                      CMDIFrameWnd* parent = nullptr, CCreateContext* context = nullptr);
  // Takes the shared menu and accelerators of the context's template.
  BOOL LoadFrame(UINT resourceId, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* parent = nullptr, CCreateContext* context = nullptr) override;

  CMDIFrameWnd* GetMDIFrame() const;
  void MDIActivate();
  void MDIDestroy() { DestroyWindow(); }
  void MDIMaximize();
  void MDIRestore();

  void ActivateFrame(int cmdShow = -1) override;
  // "Document:n"; the main frame retitles itself too.
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  // Accelerators are the main frame's business (its PreTranslateMessage).
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The main frame gets the shared menu on activation (null: the default).
  virtual void OnUpdateFrameMenu(BOOL activate, CWnd* activateWnd, HMENU menuAlt);

  HMENU m_hMenuShared = nullptr;  // the template's; not owned

 protected:
  int OnCreate(CREATESTRUCT* cs);
  LRESULT OnMDIActivateMessage(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT type, int cx, int cy);

  DECLARE_MESSAGE_MAP()
};
