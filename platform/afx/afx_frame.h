// CFrameWnd: the window that holds views and bars and puts the active view
// first on the command route.
#pragma once

#include <functional>
#include <vector>

#include "platform/afx/afx_control_bar.h"
#include "platform/afx/afx_doc_view.h"

class CDockBar;
class CDockState;
class CMiniDockFrameWnd;

namespace mv {
// Menus and accelerator tables of the program's resources as handles the
// caller owns; null when the id is absent.
HMENU AfxLoadMenu(UINT id);
HACCEL AfxLoadAccelerators(UINT id);
// The help engine WinHelp starts: true when it showed the help. Without
// one, help cannot be started.
void SetHelpEngine(std::function<bool(HWND owner, const CString& helpFile, UINT cmd, DWORD_PTR data)> engine);
}  // namespace mv

// The status bar's idle prompt (string id, "Ready" when the string table
// has none).
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;

// Frame styles: the document title joins the frame title, after it or
// (FWS_PREFIXTITLE) before it.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000, FWS_PREFIXTITLE = 0x00004000,
                FWS_SNAPTOBARS = 0x00002000;
// Help commands and the bases of help contexts.
constexpr UINT HELP_CONTEXT = 0x0001, HELP_QUIT = 0x0002, HELP_INDEX = 0x0003,
               HELP_HELPONHELP = 0x0004, HELP_CONTEXTPOPUP = 0x0008, HELP_FINDER = 0x000B;
constexpr DWORD_PTR HID_BASE_COMMAND = 0x00010000, HID_BASE_RESOURCE = 0x00020000,
                    HID_BASE_PROMPT = 0x00030000, HID_BASE_NCAREAS = 0x00040000,
                    HID_BASE_CONTROL = 0x00050000;

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  CFrameWnd() = default;

  BOOL IsFrameWnd() const override { return TRUE; }
  CView* GetActiveView() const { return m_pViewActive; }
  // Makes the view the command target and tells both views.
  void SetActiveView(CView* view, BOOL notify = TRUE);
  virtual CDocument* GetActiveDocument();

  // Active view (and through it the document), then the frame, then the
  // application.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // Lays the bars out around the view pane (AFX_IDW_PANE_FIRST), inside
  // the frame's borders. Re-entry while a layout runs is ignored.
  virtual void RecalcLayout(BOOL notify = TRUE);

  // Menu items are greyed while no target on the route handles them.
  BOOL m_bAutoMenuEnable = TRUE;

  // Control bars and docking (afx_frame_bars.cpp).
  // Creates a dock bar on each side named in dockStyle (CBRS_ALIGN_*), in
  // the order top, bottom, left, right; sides that have one keep it.
  void EnableDocking(DWORD dockStyle);
  // Docks the bar at a dock bar (by id, 0: the bar's own side or the first
  // side it may dock at), at a screen rectangle or on a row of its own.
  void DockControlBar(CControlBar* bar, UINT dockBarId = 0, const RECT* rect = nullptr);
  void DockControlBar(CControlBar* bar, CDockBar* dockBar, const RECT* rect = nullptr);
  // Docks the bar back at its placeholder when a dock bar keeps one.
  void ReDockControlBar(CControlBar* bar, CDockBar* dockBar, const RECT* rect = nullptr);
  // Floats the bar in a floating frame whose top-left is `point` (screen);
  // style: CBRS_ALIGN_TOP or CBRS_ALIGN_LEFT orientation, CBRS_SIZE_DYNAMIC...
  void FloatControlBar(CControlBar* bar, CPoint point, DWORD style = CBRS_ALIGN_TOP);
  // Shows or hides the bar now or at the next layout, with its floating frame.
  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
  CControlBar* GetControlBar(UINT id) const;
  void AddControlBar(CControlBar* bar);
  void RemoveControlBar(CControlBar* bar);
  // The dock side (CBRS_ALIGN_*) of the first dock bar of this frame whose
  // window rectangle meets `rect` (screen) among those allowed; 0 for none.
  DWORD CanDock(CRect rect, DWORD dockStyle, CDockBar** dockBar = nullptr);
  virtual CMiniDockFrameWnd* CreateFloatingFrame(DWORD style);
  // Lays the frame out at the next idle pass.
  void DelayRecalcLayout(BOOL notify = TRUE);
  void GetDockState(CDockState& state) const;
  // Applies a dock state; entries naming bars the frame lacks are skipped.
  void SetDockState(const CDockState& state);
  void SaveBarState(LPCTSTR profileName) const;
  void LoadBarState(LPCTSTR profileName);

  // Status bar prompts.
  void SetMessageText(LPCTSTR text);
  void SetMessageText(UINT id);
  // The prompt of a command: its string resource up to the first newline.
  virtual void GetMessageString(UINT id, CString& message) const;
  CWnd* GetMessageBar() const;

  // Loading, documents, titles and help mode (afx_frame_doc.cpp).
  // Creates the frame from resource `resourceId`: the title is the first
  // line-feed field of its string, the menu and accelerator table of the
  // same id are loaded, and a creation context makes the view.
  virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* parent = nullptr, CCreateContext* context = nullptr);
  // Makes the client: the context's view by default.
  virtual BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context);
  // A view of the context's class as the child `id`, added to its document.
  CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
  // Sends WM_INITIALUPDATE to the views, shows and activates the frame when
  // asked, and titles it.
  virtual void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
  // Shows the frame (restored when minimised; cmdShow -1: as it was, or
  // normal when hidden) and brings it to the top.
  virtual void ActivateFrame(int cmdShow = -1);
  // The frame whose view is active: this one, or an MDI frame's active child.
  virtual CFrameWnd* GetActiveFrame() { return this; }
  // With FWS_ADDTOTITLE: "Title - Document:n" (FWS_PREFIXTITLE: "Document:n - Title").
  virtual void OnUpdateFrameTitle(BOOL addToTitle);
  void UpdateFrameTitleForDocument(LPCTSTR docName);
  // Installs the menu for the active document (the default menu here).
  virtual void OnUpdateFrameMenu(HMENU alternate);
  virtual HACCEL GetDefaultAccelerator();
  // Keys go through the frame's accelerators first.
  BOOL PreTranslateMessage(MSG* msg) override;
  const CString& GetTitle() const { return m_strTitle; }
  void SetTitle(LPCTSTR title) { m_strTitle = title ? title : u""; }

  // Help mode (Shift+F1): the pointer asks the window under the next click
  // for its help context (WM_HELPHITTEST), Escape leaves. CanEnterHelpMode
  // is false while the mouse is captured or another help mode runs.
  virtual BOOL CanEnterHelpMode();
  void OnContextHelp();
  void ExitHelpMode();
  // F1: the active window's help (WM_COMMANDHELP), else the frame's own.
  void OnHelp();
  // Starts the help engine (mv::SetHelpEngine) on the application's help
  // file; tells the user when it cannot.
  virtual void WinHelp(DWORD_PTR data, UINT cmd = HELP_CONTEXT);

  BOOL m_bAutoDelete = FALSE;  // frames made by templates delete themselves
  int m_nWindow = -1;          // the ":n" number; 0 or less: none
  HMENU m_hMenuDefault = nullptr;
  HACCEL m_hAccelTable = nullptr;  // owned
  UINT m_nIDHelp = 0;
  CString m_strTitle;
  BOOL m_bHelpMode = FALSE;
  BOOL m_bOwnMenuAndAccel = FALSE;  // LoadFrame loaded them: destroyed with the frame
  // While set (print preview), closing the frame calls it instead.
  void (*m_lpfnCloseProc)(CFrameWnd*) = nullptr;

  const CRuntimeClass* m_pFloatingFrameClass = nullptr;  // null: CMiniDockFrameWnd
  std::vector<CControlBar*> m_listControlBars;     // bars created in this frame
  UINT m_nIDTracking = AFX_IDS_IDLEMESSAGE;  // the prompt wanted; shown at the next idle pass
  UINT m_nIDLastMessage = 0;  // the prompt shown

 protected:
  LRESULT OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam);
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);
  void OnSetFocus(CWnd* oldWnd);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  LRESULT OnIdleUpdateCmdUIMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnMenuSelectMessage(WPARAM wParam, LPARAM lParam);
  int OnCreate(CREATESTRUCT* cs);
  int OnCreateHelper(CREATESTRUCT* cs, CCreateContext* context);
  void OnClose();
  void PostNcDestroy() override;
  LRESULT OnCommandHelpMessage(WPARAM wParam, LPARAM lParam);
  // The help context under a screen point while in help mode; 0 for none.
  DWORD_PTR HelpContextAt(POINT screen);

  BOOL m_bDelayedLayout = FALSE;  // DelayRecalcLayout asked for a layout

  RECT m_rectBorder{0, 0, 0, 0};  // space kept around the view pane
  BOOL m_bInRecalcLayout = FALSE;

  CView* m_pViewActive = nullptr;

  DECLARE_MESSAGE_MAP()
};

