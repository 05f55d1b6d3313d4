// The legacy wizards' modeless progress windows. A worker thread writes
// the figures; each change posts the window a refresh (at most one
// waiting), and the interface thread shows the figures. Stop sets the stop
// flag that the worker polls and hides the window.
#pragma once

#include <atomic>

#include "platform/afx/afx_dialog.h"
#include "wizards/legacy/work_progress.h"

namespace mv::wizards {

// Posted to a progress window when its figures changed.
inline constexpr UINT kLegacyRefreshMessage = WM_APP + 0x61;

template <typename Figures>
class CLegacyProgressDlg : public CDialog {
 public:
  explicit CLegacyProgressDlg(UINT templateId);

  // Makes the window, hidden; false when it cannot be made.
  BOOL CreateHidden(CWnd* owner);
  WorkProgress<Figures>& Progress() { return m_progress; }

 protected:
  void OnCancel() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  virtual void Show(const Figures& figures) = 0;
  void SetItemNumber(int id, int value) { SetDlgItemInt(id, static_cast<UINT>(value)); }
  void SetBar(int id, int low, int high, int position);

 private:
  UINT m_templateId;
  std::atomic<HWND> m_window{nullptr};
  std::atomic<bool> m_refreshWaiting{false};
  WorkProgress<Figures> m_progress;
};

class CMappingProgressDlg : public CLegacyProgressDlg<MappingFigures> {
 public:
  CMappingProgressDlg();

 protected:
  void Show(const MappingFigures& figures) override;
};

class CReadProgressDlg : public CLegacyProgressDlg<ReadFigures> {
 public:
  CReadProgressDlg();

 protected:
  void Show(const ReadFigures& figures) override;
};

class CBuildProgressDlg : public CLegacyProgressDlg<BuildFigures> {
 public:
  CBuildProgressDlg();

 protected:
  void Show(const BuildFigures& figures) override;
};

}  // namespace mv::wizards
