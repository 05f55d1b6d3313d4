// CWnd: a command target wrapping a window of the window system. Windows
// created through CreateEx are attached before their first message, their
// messages go through the message maps, and the object lets go of the
// window after WM_NCDESTROY (PostNcDestroy may then delete it).
#pragma once

#include "platform/afx/afx_cmd_target.h"
#include "platform/afx/afx_types.h"
#include "platform/user/user.h"

// What WM_SIZEPARENT carries: each bar takes its strip off `rect` (parent
// client coordinates) and queues its move on hDWP (null in a query).
struct AFX_SIZEPARENTPARAMS {
  HDWP hDWP;
  RECT rect;       // the space still free
  SIZE sizeTotal;  // the bars' total extent, for unstretched queries
  BOOL bStretch;   // bars stretch to the free width or height
};

struct TOOLINFOW;

// Ids of the frame's parts.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)

 public:
  CWnd() = default;
  explicit CWnd(HWND hwnd) : m_hWnd(hwnd) {}
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return GetSafeHwnd(); }

  // The object attached to a window, or null.
  static CWnd* FromHandlePermanent(HWND hwnd);
  // The attached object, else a temporary wrapper owned by the library and
  // deleted by DeleteTempMap (each idle pass); null for a null handle.
  static CWnd* FromHandle(HWND hwnd);
  static void DeleteTempMap();

  BOOL Attach(HWND hwnd);  // without subclassing; false when either side is taken
  HWND Detach();
  // Attaches and routes the window's messages through this object.
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* parent);
  HWND UnsubclassWindow();

  // Creation. A null class name takes the library's default class.
  virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x,
                        int y, int width, int height, HWND parent, HMENU menuOrId,
                        LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style,
                const RECT& rect, CWnd* parent, UINT nID, LPVOID param = nullptr);
  virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                      CWnd* parent, UINT nID, LPVOID param = nullptr);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual BOOL DestroyWindow();

  // Messages.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // A notification the parent passes back; true when this control took it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual void PostNcDestroy() {}
  // The default handling of the message being dispatched now.
  LRESULT Default();
  static const MSG* GetCurrentMessage();

  virtual BOOL IsFrameWnd() const { return FALSE; }
  // Tooltips. A window that enables them is asked, as the pointer moves over
  // it, which tool lies under the pointer (-1: none); the thread's one
  // tooltip control then shows the tool's text. OnToolHitTest fills the tool
  // info with a text allocated by AfxAllocToolTipText, which the caller frees.
  BOOL EnableToolTips(BOOL enable = TRUE);
  BOOL ToolTipsEnabled() const { return m_toolTipsOn; }
  virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const;
  // Gives the tooltip control what it needs of a message bound for this
  // window or one of its children (the message loop's walk calls it).
  void FilterToolTipMessage(MSG* msg);
  // The thread's tooltip control, or null before the first tool.
  static HWND GetToolTipWindow();
  // Updates the command items of child windows (controls on a bar or form)
  // through `target`, as the idle pass does.
  void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);
  // Lays out the child bars whose ids lie in [idFirst, idLast] by sending
  // them WM_SIZEPARENT, then gives the window idLeftOver what is left.
  // reposQuery only computes: `rectParam` receives the free rectangle (or,
  // unstretched, the bars' total size). reposExtra keeps `rectParam` as
  // borders around the leftover.
  enum RepositionFlags { reposDefault = 0, reposQuery = 1, reposExtra = 2, reposNoPosLeftOver = 0x8000 };
  void RepositionBars(UINT idFirst, UINT idLast, UINT idLeftOver, UINT flags = reposDefault,
                      RECT* rectParam = nullptr, const RECT* rectClient = nullptr, BOOL stretch = TRUE);
  // Sends the message to every descendant (deep) or every child.
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                BOOL deep = TRUE);

  // Thin forwards to the window system.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  CWnd* GetParent() const;
  CWnd* GetDlgItem(int nID) const;
  int GetDlgCtrlID() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void GetWindowRect(RECT* rect) const;
  void GetClientRect(RECT* rect) const;
  void ClientToScreen(POINT* point) const;
  void ClientToScreen(RECT* rect) const;
  void ScreenToClient(POINT* point) const;
  void ScreenToClient(RECT* rect) const;
  void SetWindowText(LPCTSTR text);
  CString GetWindowText() const;
  void GetWindowText(CString& text) const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  void Invalidate(BOOL erase = TRUE);
  void UpdateWindow();
  HMENU GetMenu() const;
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);

  // Default handlers of window messages (ON_WM_* entries); each passes the
  // current message on to the default handling.
  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  void OnNcDestroy();
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  void OnClose();
  void OnTimer(UINT_PTR id);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnSetFocus(CWnd* oldWnd);
  void OnKillFocus(CWnd* newWnd);
  BOOL OnEraseBkgnd(HDC dc);
  BOOL OnHelpInfo(HELPINFO* info);

 protected:
  WNDPROC m_pfnSuper = nullptr;  // the class procedure this object subclassed
  BOOL m_toolTipsOn = FALSE;

  DECLARE_MESSAGE_MAP()

  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
};

// Moves a bar as part of a layout: queued on the layout's deferred moves,
// nothing in a query.
void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* layout, HWND hwnd, const RECT* rect);

// A tool's text for OnToolHitTest (malloc'd; FilterToolTipMessage frees it).
LPWSTR AfxAllocToolTipText(const CString& text);
// The tooltip part of a command's string resource: the text after its first
// newline, up to the next; empty without one.
CString AfxCommandToolTipText(UINT command);
// The pointer moved over windows none of which shows tooltips: the tool
// under it before is dropped, so its tip cannot come up late.
void AfxCancelToolTipOutside(const MSG* msg);

// The procedure every attached window runs.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The class CreateEx uses when none is given (registered on first use).
LPCTSTR AfxDefaultWndClass();

#define MV_ON_WM(msg, sig, type, fn) {msg, 0, 0, 0, sig, MV_MSG_PFN(type, fn)},
#define ON_WM_CREATE() MV_ON_WM(WM_CREATE, AfxSig_is, int (CCmdTarget::*)(CREATESTRUCT*), OnCreate)
#define ON_WM_DESTROY() MV_ON_WM(WM_DESTROY, AfxSig_vv, void (CCmdTarget::*)(), OnDestroy)
#define ON_WM_SIZE() MV_ON_WM(WM_SIZE, AfxSig_vwii, void (CCmdTarget::*)(UINT, int, int), OnSize)
#define ON_WM_PAINT() MV_ON_WM(WM_PAINT, AfxSig_vv, void (CCmdTarget::*)(), OnPaint)
#define ON_WM_CLOSE() MV_ON_WM(WM_CLOSE, AfxSig_vv, void (CCmdTarget::*)(), OnClose)
#define ON_WM_TIMER() MV_ON_WM(WM_TIMER, AfxSig_vt, void (CCmdTarget::*)(UINT_PTR), OnTimer)
#define ON_WM_LBUTTONDOWN() \
  MV_ON_WM(WM_LBUTTONDOWN, AfxSig_vwp, void (CCmdTarget::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() \
  MV_ON_WM(WM_LBUTTONUP, AfxSig_vwp, void (CCmdTarget::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() \
  MV_ON_WM(WM_LBUTTONDBLCLK, AfxSig_vwp, void (CCmdTarget::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() \
  MV_ON_WM(WM_RBUTTONDOWN, AfxSig_vwp, void (CCmdTarget::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() \
  MV_ON_WM(WM_RBUTTONUP, AfxSig_vwp, void (CCmdTarget::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_MOUSEMOVE() \
  MV_ON_WM(WM_MOUSEMOVE, AfxSig_vwp, void (CCmdTarget::*)(UINT, CPoint), OnMouseMove)
#define ON_WM_KEYDOWN() \
  MV_ON_WM(WM_KEYDOWN, AfxSig_vwww, void (CCmdTarget::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() MV_ON_WM(WM_KEYUP, AfxSig_vwww, void (CCmdTarget::*)(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_CHAR() MV_ON_WM(WM_CHAR, AfxSig_vwww, void (CCmdTarget::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_SETFOCUS() MV_ON_WM(WM_SETFOCUS, AfxSig_vWW, void (CCmdTarget::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() \
  MV_ON_WM(WM_KILLFOCUS, AfxSig_vWW, void (CCmdTarget::*)(CWnd*), OnKillFocus)
#define ON_WM_ERASEBKGND() MV_ON_WM(WM_ERASEBKGND, AfxSig_bD, BOOL (CCmdTarget::*)(HDC), OnEraseBkgnd)
#define ON_WM_HELPINFO() \
  MV_ON_WM(WM_HELP, AfxSig_bHELPINFO, BOOL (CCmdTarget::*)(HELPINFO*), OnHelpInfo)
