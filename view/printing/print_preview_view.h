// CMVPrintPreviewView: the preview of a drawing's sheets. It opens at the
// sheet numbered like the page the drawing view shows, and commands the
// preview does not handle go to the drawing's document.
#pragma once

#include "uiframework/mvs_print_preview_view.h"

class CMVPrintPreviewView : public CMVSPrintPreviewView {
  DECLARE_DYNCREATE(CMVPrintPreviewView)

 public:
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
};
