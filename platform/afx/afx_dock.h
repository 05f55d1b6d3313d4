// Dock bars and floating frames. A CDockBar lines one side of a frame (or
// fills a floating frame) and lays out the bars docked in it in rows; the
// floating frame CMiniDockFrameWnd is a small tool window holding one
// floating dock bar.
#pragma once

#include <vector>

#include "platform/afx/afx_control_bar.h"
#include "platform/afx/afx_frame.h"

// One entry of a dock bar's array: a bar, a row end (null) or a
// placeholder that keeps the place of a hidden or floated bar by its id.
// Ids are below 0x10000, so a placeholder never looks like an object.
class CDockBar : public CControlBar {
  DECLARE_DYNAMIC(CDockBar)

 public:
  explicit CDockBar(BOOL floating = FALSE);

  BOOL Create(CWnd* parent, DWORD style, UINT id);
  BOOL IsDockBar() const override { return TRUE; }

  // Entries in row order; the first entry is null and an empty entry ends
  // each row.
  std::vector<void*> m_arrBars;
  BOOL m_bFloating;
  BOOL m_bLayoutQuery = FALSE;  // the layout running is only a query
  CRect m_rectLayout;           // the space the current layout offers

  static bool IsPlaceholder(const void* entry) {
    return entry && reinterpret_cast<std::uintptr_t>(entry) <= 0xFFFF;
  }
  static void* Placeholder(UINT id) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)); }
  // The bar at nPos, or null for a row end or a placeholder.
  CControlBar* GetDockedControlBar(int nPos) const;
  int GetDockedCount() const;
  int GetDockedVisibleCount() const;
  // Index of the entry for the bar (or its placeholder), skipping nPosExclude; -1 when absent.
  int FindBar(const void* bar, int nPosExclude = -1) const;

  // Docks the bar: at the row a screen rectangle falls in, or on a new row
  // of its own when rect is null. Takes the bar from its previous dock bar,
  // which keeps a placeholder when the bar leaves a docked side for a
  // floating frame.
  void DockControlBar(CControlBar* bar, const RECT* rect = nullptr);
  // Docks the bar back where its placeholder is, else as DockControlBar.
  void ReDockControlBar(CControlBar* bar, const RECT* rect = nullptr);
  // Takes the bar out. addPlaceholder 1 leaves its id in its place, 0
  // removes it and any placeholder of it, -1 removes only the entry. A
  // floating dock bar left without visible bars hides its frame, and
  // destroys it when no bar is left; true then.
  BOOL RemoveControlBar(CControlBar* bar, int nPosExclude = -1, int addPlaceholder = 0);
  void RemovePlaceHolder(CControlBar* bar);
  // Shows or hides every bar held (floating frames' close button).
  void ShowAll(BOOL show);

  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  void GetBarInfo(CControlBarInfo* info) override;
  void SetBarInfo(CControlBarInfo* info, CFrameWnd* frame) override;
  void DoPaint(CDC* dc) override;

 protected:
  // Inserts the bar at the row that the point (dock bar client
  // coordinates) falls in; a new row when none. Answers its index.
  int Insert(CControlBar* bar, const CRect& rect, CPoint midPoint);
  // Style, title and parent changes shared by the dock calls.
  void PrepareToDock(CControlBar* bar, bool& wasShown);
  void FinishDocking(CControlBar* bar, int nPos, bool show);

  LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

// Mini frame styles, in the class-specific low word of the window style.
constexpr DWORD MFS_SYNCACTIVE = 0x0100, MFS_4THICKFRAME = 0x0200, MFS_THICKFRAME = 0x0400,
                MFS_MOVEFRAME = 0x0800, MFS_BLOCKSYSMENU = 0x1000;

// A frame with a small caption, owned by its parent frame.
class CMiniFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMiniFrameWnd)

 public:
  CMiniFrameWnd() = default;
  BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect,
              CWnd* parent = nullptr, UINT id = 0);
  // Grows a client rectangle (screen coordinates) to the window rectangle
  // of a floating tool frame.
  static void CalcBorders(RECT* rect, DWORD style = WS_POPUP | WS_CAPTION | WS_THICKFRAME);

 protected:
  // With MFS_4THICKFRAME the corners size like the sides next to them.
  LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

// The frame a floating bar lives in.
class CMiniDockFrameWnd : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CMiniDockFrameWnd)

 public:
  CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}
  virtual BOOL Create(CWnd* parent, DWORD barStyle);
  // Sizes the frame to its bars, then lays them out; applies a delayed show.
  void RecalcLayout(BOOL notify = TRUE) override;
  // The first bar held, or null.
  CControlBar* GetFirstBar() const;

  CDockBar m_wndDockBar;
  CFrameWnd* m_pDockSiteFrame = nullptr;  // the frame the bars belong to
  int m_nShowDelay = -1;  // SW_* to apply at the next layout, -1 none

 protected:
  void OnClose();
  LRESULT OnNcLButtonDown(WPARAM hitTest, LPARAM point);
  LRESULT OnNcLButtonDblClk(WPARAM hitTest, LPARAM point);
  void PostNcDestroy() override { delete this; }

  DECLARE_MESSAGE_MAP()
};
