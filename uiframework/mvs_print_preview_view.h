// CMVSPrintPreviewView: the framework's base of a print preview view. The
// preview's commands sit on a framework toolbar loaded from a toolbar
// resource, drawn in the framework's look with images, and the page
// numbers appear in the frame's status bar, which shows one simple pane for
// the time of the preview (the class library's page-number prompt lands
// there) and gets its previous mode back afterwards.
#pragma once

#include "platform/afx/afx_preview.h"
#include "uiframework/mvs_toolbar.h"

class CStatusBar;

class CMVSPrintPreviewView : public CPreviewView {
  DECLARE_DYNCREATE(CMVSPrintPreviewView)

 public:
  // The preview's toolbar resource (16 x 16 images): print, previous page,
  // next page, page count, zoom in, zoom out, close and the placeholder
  // whose picture shows two pages.
  static constexpr UINT kToolbarResource = 16960;
  static constexpr UINT kTwoPagesPlaceholder = 16959;
  // Texts of the page-count button: the view a click switches to.
  static constexpr UINT kOnePageText = 16116, kTwoPagesText = 16117;

  CMVSPrintPreviewView() = default;

  // The toolbar on the preview's button bar; a right click opens no menu.
  class PreviewToolBar : public CMVSToolBar {
   protected:
    LRESULT OnContextMenuIgnored(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()
  };

  PreviewToolBar toolBar;
  int onePageImage = -1;
  int twoPagesImage = -1;
  int pageCountIndex = -1;
  CStatusBar* statusBar = nullptr;
  HWND statusBarWnd = nullptr;
  BOOL savedSimple = FALSE;

 protected:
  int OnCreate(CREATESTRUCT* cs);
  void OnSize(UINT type, int cx, int cy);
  void OnDestroy();
  void OnUpdatePageCount(CCmdUI* cmdUI);
  // The toolbar across the button bar at its own height.
  void LayoutToolBar();
  DECLARE_MESSAGE_MAP()
};
