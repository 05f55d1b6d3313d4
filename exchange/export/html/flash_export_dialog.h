// The SWF export options: how the movie goes from page to page (not at all,
// on a mouse click, or on a timer with a delay) and whether navigation
// buttons are added. The dialog edits the export's settings object in
// place; the object itself keeps them in the profile.
#pragma once

#include <memory>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

class FlashExportParams;

inline constexpr UINT kFlashExportTemplateId = 626;

class CFlashExportDlg : public CMVDialog {
 public:
  CFlashExportDlg(FlashExportParams& params, CWnd* parent = nullptr);
  ~CFlashExportDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  // Fills the controls from the settings.
  void UpdateControls();

 protected:
  void OnSlideShowMode();

 private:
  FlashExportParams& m_params;
  std::unique_ptr<CMVButtonControl> m_noSlideShow;  // 1002
  std::unique_ptr<CMVButtonControl> m_onClick;      // 1001
  std::unique_ptr<CMVButtonControl> m_onTimer;      // 1003
  std::unique_ptr<CMVEditControl> m_delay;          // 2281
  std::unique_ptr<CMVButtonControl> m_navigation;   // 1000

  DECLARE_MESSAGE_MAP()
};
