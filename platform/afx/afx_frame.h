// CFrameWnd: the window that holds views and bars and puts the active view
// first on the command route.
#pragma once

#include "platform/afx/afx_doc_view.h"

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

 protected:
  LRESULT OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam);
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);

  RECT m_rectBorder{0, 0, 0, 0};  // space kept around the view pane
  BOOL m_bInRecalcLayout = FALSE;

  CView* m_pViewActive = nullptr;

  DECLARE_MESSAGE_MAP()
};

