// CProgressWnd: the progress indicator of long synchronous operations, a
// small modeless window with a message line and a bar (0..1000 at start),
// and the program's implementation of CMVProgressInterface, through which
// lower layers report without knowing about windows. It has no Cancel
// button: an operation cannot be interrupted from it.
#pragma once

#include <memory>

#include "core/progress_interface.h"
#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

inline constexpr UINT kProgressTemplateId = 256;
inline constexpr int kProgressMessageId = 1361;
inline constexpr int kProgressBarId = 1362;

class CProgressWnd : public CMVDialog, public CMVProgressInterface {
 public:
  // The window exists, hidden, when this returns (unless the template is
  // missing: every operation then does nothing or answers 0).
  explicit CProgressWnd(CWnd* parent = nullptr);
  ~CProgressWnd() override;

  BOOL OnInitDialog() override;

  // CMVProgressInterface.
  void StepIt() override;
  std::int32_t GetPos() override;
  void SetPos(std::int32_t position) override;
  std::int32_t GetUpperLimit() override;

  // Sets the message line and repaints it at once.
  void SetMessage(LPCTSTR text);
  LRESULT SetRange(int low, int high);
  // Show or hide; both answer whether the window was visible before.
  bool ShowProgress();
  bool HideProgress();

 private:
  std::unique_ptr<CMVStaticControl> m_message;   // control 1361, from OnInitDialog
  std::unique_ptr<CMVProgressControl> m_bar;     // control 1362, from OnInitDialog
};
