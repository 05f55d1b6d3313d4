// CMVSDialogBar: a sizing bar whose client area is a dialog. It lays itself
// out either as a sizing bar (resizable, sharing its row) or as a fixed
// dialog bar that keeps the size of its dialog whatever length is asked.
// Its controls' commands go to the frame it docks in, and the frame's
// update handlers enable and check them.
#pragma once

#include "platform/controls/dialog_box.h"
#include "uiframework/mvs_sizing_control_bar.h"

class CMVSDialogBar : public CMVSSizingControlBar {
  DECLARE_DYNCREATE(CMVSDialogBar)

 public:
  CMVSDialogBar() = default;

  // Makes the bar (titled as the template) with the template's controls in
  // its client area, sets sizeDefault to the dialog's size in pixels and
  // sends it WM_INITDIALOG. `templateName` is kept, not copied. False, with
  // no window left, when the bar or one of the controls cannot be made.
  BOOL CreateFromTemplate(CWnd* parent, const DLGTEMPLATEW& dialog, LPCTSTR name, UINT id,
                          DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, BOOL hasCaption = TRUE);

  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  // The dialog's controls follow their command handlers.
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  // Every non-client paint repaints the whole frame of the bar.
  BOOL UseUpdateRegion() override { return FALSE; }
  // A control's command goes to the frame first, as a dialog bar's
  // buttons act as the frame's commands.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CSize sizeDefault;
  BOOL useSizingLayout = FALSE;
  LPCTSTR templateName = nullptr;

 protected:
  LRESULT OnEraseBackground(WPARAM, LPARAM);
  LRESULT OnInitDialog(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};
