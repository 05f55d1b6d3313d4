// CMVPrintPreviewView: the preview of a drawing's sheets. It opens at the
// sheet numbered like the page the drawing view shows, and commands the
// preview does not handle go to the drawing's document.
#pragma once

#include "platform/afx/afx_preview.h"

class CMVPrintPreviewView : public CPreviewView {
  DECLARE_DYNCREATE(CMVPrintPreviewView)

 public:
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
};
