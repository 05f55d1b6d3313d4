// CControlBar: the base of every bar a frame lays out around its view
// (status bar, dock bars, the UI framework's toolbars and sizing bars). A
// bar takes its strip of the frame through WM_SIZEPARENT, sizes itself with
// CalcFixedLayout / CalcDynamicLayout, may be shown or hidden at the next
// layout (delayed show) and, with docking enabled, is dragged between the
// frame's dock bars and floating frames by its CDockContext.
#pragma once

#include <memory>

#include "platform/afx/afx_wnd.h"

class CDC;
class CDockBar;
class CDockContext;
class CFrameWnd;
struct CControlBarInfo;

// Bar styles (m_dwStyle), kept apart from the window style.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000, CBRS_ALIGN_TOP = 0x2000, CBRS_ALIGN_RIGHT = 0x4000,
                CBRS_ALIGN_BOTTOM = 0x8000, CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100, CBRS_BORDER_TOP = 0x0200, CBRS_BORDER_RIGHT = 0x0400,
                CBRS_BORDER_BOTTOM = 0x0800, CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_TOOLTIPS = 0x0010, CBRS_FLYBY = 0x0020, CBRS_FLOAT_MULTI = 0x0040,
                CBRS_BORDER_3D = 0x0080, CBRS_HIDE_INPLACE = 0x0008, CBRS_SIZE_DYNAMIC = 0x0004,
                CBRS_SIZE_FIXED = 0x0002, CBRS_FLOATING = 0x0001, CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM,
                CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT,
                CBRS_ORIENT_ANY = CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT;
constexpr DWORD CBRS_ALL = 0x0040FFFF;
constexpr DWORD CBRS_NOALIGN = 0, CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT,
                CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
                CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT,
                CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

// CalcDynamicLayout modes.
constexpr DWORD LM_STRETCH = 0x01;   // stretch to the full length of the dock bar
constexpr DWORD LM_HORZ = 0x02;      // horizontal, else vertical
constexpr DWORD LM_MRUWIDTH = 0x04;  // the most recently used floating width
constexpr DWORD LM_HORZDOCK = 0x08;  // docked at the top or bottom
constexpr DWORD LM_VERTDOCK = 0x10;  // docked at the left or right
constexpr DWORD LM_LENGTHY = 0x20;   // the length asked for is a height
constexpr DWORD LM_COMMIT = 0x40;    // remember the size as the floating width

// Ids of the frame's bars.
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800, AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800, AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B, AFX_IDW_DOCKBAR_LEFT = 0xE81C,
               AFX_IDW_DOCKBAR_RIGHT = 0xE81D, AFX_IDW_DOCKBAR_BOTTOM = 0xE81E,
               AFX_IDW_DOCKBAR_FLOAT = 0xE81F;

namespace mv {
// The class library's double border: the overlap of neighbouring bars in a
// dock row and the offset a docked bar starts at.
constexpr int kCxBorder2 = 2, kCyBorder2 = 2;
// Gripper of a docked bar: its strip, borders included.
constexpr int kGripperWidth = 7;
// The window class of bars (registered on first use).
LPCTSTR ControlBarClass();
}  // namespace mv

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  CControlBar();
  ~CControlBar() override;

  // Bar style: alignment, borders, floating, docking behaviour.
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD style);
  // Lets the bar be dragged to the sides named by `dockStyle`
  // (CBRS_ALIGN_* and CBRS_FLOAT_MULTI); 0 keeps it where it is.
  void EnableDocking(DWORD dockStyle);

  void SetBorders(int left = 0, int top = 0, int right = 0, int bottom = 0);
  CRect GetBorders() const;

  // The frame the bar docks in, or null before it is attached to one.
  CFrameWnd* GetDockingFrame() const;
  BOOL IsFloating() const;
  // Visible after the pending delayed show or hide.
  BOOL IsVisible() const;
  virtual BOOL IsDockBar() const { return FALSE; }
  // Whether a drag may dock the bar now; false keeps it floating wherever
  // it is dropped, as Control held does.
  virtual bool DockingAllowed() const { return true; }

  // Size of the bar when docked along one side (stretched: the whole side).
  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
  // Size for a length asked in a layout mode (LM_*); -1: no particular length.
  virtual CSize CalcDynamicLayout(int length, DWORD mode);
  // The client rectangle less the bar's borders, border lines and gripper.
  virtual void CalcInsideRect(CRect& rect, BOOL horizontal) const;

  // Shows or hides the bar at the next layout, without changing it now.
  void DelayShow(BOOL show);
  // Applies the pending delayed show or hide (deferred in the layout, not in
  // a query) and answers the window style the layout is to treat the bar
  // with: WS_VISIBLE as it will be, plus the alignment bits.
  DWORD RecalcDelayShow(AFX_SIZEPARENTPARAMS* layout);

  // Updates the bar's command items from `target` (the idle pass).
  virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);
  virtual void OnBarStyleChange(DWORD oldStyle, DWORD newStyle);
  // Paints borders and gripper; bars paint their content over it.
  virtual void DoPaint(CDC* dc);
  void DrawBorders(CDC* dc, CRect& rect);
  void DrawGripper(CDC* dc, const CRect& rect);

  // Dock bars record and restore the bars they hold.
  virtual void GetBarInfo(CControlBarInfo* info);
  virtual void SetBarInfo(CControlBarInfo* info, CFrameWnd* frame);

  DWORD m_dwStyle = 0;       // CBRS_* bar style
  DWORD m_dwDockStyle = 0;   // sides the bar may dock at (CBRS_ALIGN_*, CBRS_FLOAT_MULTI)
  CFrameWnd* m_pDockSite = nullptr;  // the frame it was created in
  CDockBar* m_pDockBar = nullptr;    // the dock bar holding it, if any
  CDockContext* m_pDockContext = nullptr;  // owned; null until docking is enabled
  BOOL m_bAutoDelete = FALSE;  // delete the object after its window is gone
  int m_cxLeftBorder = 6, m_cxRightBorder = 6, m_cyTopBorder = 2, m_cyBottomBorder = 2;
  int m_nMRUWidth = 32767;     // most recently used floating width

  enum StateFlags : UINT { delayHide = 1, delayShow = 2 };
  UINT m_nStateFlags = 0;

 protected:
  // Creates the bar's window with the bar class.
  BOOL CreateBar(CWnd* parent, DWORD style, UINT id, LPCTSTR title = nullptr);

  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  void OnPaint();
  BOOL OnEraseBkgnd(HDC dc);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  void PostNcDestroy() override;

  DECLARE_MESSAGE_MAP()

 private:
  // Detaches the bar from its dock bar and frame (destruction).
  void LeaveDockSite();
};
