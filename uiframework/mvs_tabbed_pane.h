// MVSTabbedPane: a child window holding page windows of which one shows at
// a time, chosen by a strip of tabs. Raised tabs stand above or below the
// pages with an image each, share the width when they do not fit and show
// a shortened label's whole text as a tooltip. Flat trapezoid tabs run
// along the bottom and scroll with two arrows when they do not fit; the
// second flat kind also takes the visible page's horizontal scroll bar into
// the tab strip, beside the tabs behind a draggable splitter, as sheet tabs
// do.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx/afx_wnd.h"
#include "platform/controls/common_controls_ext.h"

class CDC;

struct MVSTabbedPaneItem {
  CString label;
  CString displayText;  // the label, or a shortened form of it
  int image = -1;
  CRect rect;
  CRect tipRect;  // raised tabs: the tab, when its label was shortened
  CWnd* window = nullptr;  // not owned
  int fullWidth = 0;
};

// Shortens `text` with a trailing "..." until it fits `width`; a text whose
// first character alone is too wide becomes empty.
void FitTextToWidth(CDC* dc, CString& text, int width);

class MVSTabbedPane : public CWnd {
  DECLARE_DYNAMIC(MVSTabbedPane)

 public:
  enum Kind { kRaised = 0, kFlat = 1, kFlatWithViewScrollBar = 2 };
  static constexpr int kBorder = 3;
  static constexpr int kSplitterWidth = 5;
  static constexpr int kArrowStep = 20;

  MVSTabbedPane() = default;
  ~MVSTabbedPane() override;

  // A visible child without a title; `tabsOnTop` counts for raised tabs.
  BOOL CreatePane(int kind, const RECT& rect, CWnd* parent, UINT id, BOOL tabsOnTop = FALSE);
  // The images of raised tabs (not owned); the tab height follows them.
  void SetImageList(HIMAGELIST images);
  void InsertPage(CWnd* window, const char16_t* label, int index = -1, int image = -1);
  void AppendPage(CWnd* window, const char16_t* label, int image = -1) { InsertPage(window, label, -1, image); }
  BOOL ActivatePage(int index);
  CWnd* GetActivePageWindow() const;
  // Shows the given scroll state (null: the active page's) in the view
  // scroll bar; FALSE without one.
  BOOL SyncViewScrollBar(const SCROLLINFO* info);

  int GetPageCount() const { return static_cast<int>(m_items.size()); }
  int GetActivePage() const { return m_active; }
  const MVSTabbedPaneItem& GetItem(int index) const { return *m_items[static_cast<std::size_t>(index)]; }
  CRect GetTabArea() const { return m_tabArea; }
  CRect GetPageArea() const { return m_pageArea; }
  CRect GetSplitterRect() const { return m_splitter; }
  int GetScrollOffset() const { return m_scrollOffset; }
  int GetMaxScrollOffset() const { return m_maxScrollOffset; }
  int GetViewScrollBarWidth() const { return m_viewScrollWidth; }
  HWND GetTabScrollBar() const { return m_tabScroll; }
  HWND GetViewScrollBar() const { return m_viewScroll; }
  int GetTabHeight() const { return m_tabHeight; }
  HWND GetToolTip() const { return m_tooltip; }

  virtual void PaintRaisedTab(CDC* dc, MVSTabbedPaneItem* item, BOOL active);
  virtual void PaintFlatTab(CDC* dc, MVSTabbedPaneItem* item, BOOL active);

  BOOL PreTranslateMessage(MSG* msg) override;

  // "MVSM_ONCHANGE_ACTIVE_TAB" and "MVSM_ON_HSCROLL", sent to the parent.
  static UINT ActiveTabChangedMessage();
  static UINT HScrollMessage();

 protected:
  LRESULT OnCreateMessage(WPARAM, LPARAM);
  LRESULT OnDestroyMessage(WPARAM, LPARAM);
  LRESULT OnSizeMessage(WPARAM, LPARAM);
  LRESULT OnPaintMessage(WPARAM, LPARAM);
  LRESULT OnEraseBkgndMessage(WPARAM, LPARAM);
  LRESULT OnLButtonDownMessage(WPARAM, LPARAM);
  LRESULT OnLButtonDblClkMessage(WPARAM, LPARAM);
  LRESULT OnLButtonUpMessage(WPARAM, LPARAM);
  LRESULT OnMouseMoveMessage(WPARAM, LPARAM);
  LRESULT OnCancelModeMessage(WPARAM, LPARAM);
  LRESULT OnHScrollMessage(WPARAM, LPARAM);
  LRESULT OnSetCursorMessage(WPARAM, LPARAM);
  LRESULT OnSysColorChangeMessage(WPARAM, LPARAM);
  LRESULT OnSettingChangeMessage(WPARAM, LPARAM);
  LRESULT OnNotifyMessage(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void LayoutPane();
  void LayoutRaisedPane(const CRect& client);
  void PlacePagesAndTabs();
  void LayoutTabs();
  // Raised tabs too wide together share the tab area.
  void ShareTabWidths(CDC* dc);
  void UpdateToolRects();
  void UpdateTabScroll();
  BOOL ScrollActiveTabIntoView(int index);
  void PlaceViewScrollBar();
  void HideViewScrollBar();
  void ChooseTabFonts();
  void UpdateArrows();
  // The window a press off the tabs goes to (null: none).
  CWnd* FindClickTarget(CPoint point) const;
  int TabAt(CPoint point) const;
  void SetActiveAndNotify(int index);

  BOOL m_flat = TRUE;
  BOOL m_viewScrollBar = FALSE;
  BOOL m_tabsOnTop = FALSE;
  HIMAGELIST m_images = nullptr;
  int m_imageWidth = 0, m_imageHeight = 0;
  HWND m_tooltip = nullptr;
  std::vector<std::unique_ptr<MVSTabbedPaneItem>> m_items;
  int m_active = -1;
  int m_viewScrollRight = 0;
  CRect m_tabArea;
  CRect m_pageArea;
  int m_tabHeight = 0;
  HWND m_tabScroll = nullptr;
  HWND m_viewScroll = nullptr;
  int m_scrollOffset = 0;
  int m_maxScrollOffset = 0;
  int m_totalWidth = 0;
  int m_viewScrollWidth = 0;
  CRect m_splitter;
  BOOL m_trackingSplitter = FALSE;
  HBRUSH m_activeBrush = nullptr;
  HFONT m_font = nullptr;
  HFONT m_boldFont = nullptr;
};
