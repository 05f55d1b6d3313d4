// CScrollView: a view over a logical area larger than its window. The area
// and the page and line steps are given in the mapping mode's logical units
// and kept in device pixels; the view keeps the scroll position itself and
// shows it on the window's scroll bars, which appear only when needed.
// OnPrepareDC sets the mapping mode and moves the origin by the position
// (or centres an area smaller than the window).
#pragma once

#include "platform/afx/afx_doc_view.h"

class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)

 public:
  // Stretches the area to the window (no scroll bars).
  static constexpr int MM_SCALETOFIT = -1;
  static const SIZE sizeDefault;

  CScrollView() = default;

  // mapMode: MM_TEXT, MM_LOMETRIC, MM_HIMETRIC, MM_LOENGLISH, MM_HIENGLISH or
  // MM_TWIPS. A default page is a tenth of the area, a default line a tenth
  // of the page.
  void SetScrollSizes(int mapMode, SIZE total, const SIZE& page = sizeDefault, const SIZE& line = sizeDefault);
  void SetScaleToFitSize(SIZE total);

  // The top-left shown, in logical units (0,0 when scaled to fit).
  CPoint GetScrollPosition() const;
  CPoint GetDeviceScrollPosition() const { return m_ptDevScroll; }
  // Scrolls to the logical point, kept inside the area.
  void ScrollToPosition(POINT logical);
  // Shows the logical point in the middle of the window where the area allows.
  void CenterOnPoint(CPoint logicalCenter);
  void GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const;
  CSize GetTotalSize() const { return m_totalLog; }
  int GetMapMode() const { return m_nMapMode; }
  // Sizes the parent frame so that the whole area shows; only smaller when
  // shrinkOnly is set.
  void ResizeParentToFit(BOOL shrinkOnly = TRUE);

  void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;

  // code: low byte the horizontal scroll code, high byte the vertical one
  // (0xFF: none); pos: the thumb position. TRUE when the view moved (or,
  // without doScroll, would move).
  virtual BOOL OnScroll(UINT code, UINT pos, BOOL doScroll = TRUE);
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL doScroll = TRUE);

  BOOL m_bCenter = TRUE;  // an area smaller than the window is centred

 protected:
  void UpdateBars();
  // The largest device position on one axis for the current window size.
  int ScrollLimit(int bar) const;
  void ScrollToDevicePosition(POINT device);
  // The window's client size as if it had no scroll bars.
  CSize TrueClientSize() const;

  void OnSize(UINT type, int cx, int cy);
  LRESULT OnHScrollMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnVScrollMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseWheelMessage(WPARAM wParam, LPARAM lParam);

  int m_nMapMode = MM_TEXT;
  CSize m_totalLog;      // the area in logical units
  CSize m_totalDev;      // ... in device pixels
  CSize m_pageDev;       // the page step
  CSize m_lineDev;       // the line step
  CPoint m_ptDevScroll;  // the device position shown at the top-left
  CSize m_sizeClient;    // the window's size the bars were computed for
  BOOL m_bInsideUpdate = FALSE;

  DECLARE_MESSAGE_MAP()
};
