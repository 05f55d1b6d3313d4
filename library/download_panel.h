// CMVDownLoadDlg: the small panel at the top of a library content window
// while the window's library is being downloaded: a progress bar with a
// stop/restart button beside it and four lines (total size, current size,
// elapsed time, estimated remaining time or the error). A modeless child
// dialog made with its content window and shown only while the library has
// a running or failed download job.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dialogs/mv_dialog.h"

class CMVLibrary;
class CMVProgressControl;

namespace mv::library {
// "H:M:S" of a number of seconds, each field of two digits at least.
std::u16string DownloadHmsText(std::int64_t seconds);
// The estimate line for elapsed seconds and current and total kilobytes.
std::u16string DownloadEstimateText(std::int64_t elapsed, std::int64_t currentKb, std::int64_t totalKb);
}  // namespace mv::library

class CMVDownLoadDlg : public CMVDialog {
 public:
  static constexpr UINT kTemplateId = 105;
  static constexpr int kProgressId = 1451, kTotalId = 1452, kButtonId = 1453, kCurrentId = 1454,
                       kElapsedId = 1455, kEstimateId = 1456;
  static constexpr int kButtonSize = 22;

  explicit CMVDownLoadDlg(CWnd* parent);
  ~CMVDownLoadDlg() override;

  // The panel window, a hidden child of the parent.
  BOOL Create();
  BOOL OnInitDialog() override;
  void SetProgress(int lower, int upper, int position);
  // Fits the panel's controls to its width.
  void LayOut();
  void ShowRunning(CMVLibrary* owner);
  void ShowFailed(CMVLibrary* owner);
  // Esc and the button: stops a running download, restarts a failed one.
  void OnCancel() override;

  bool ShowsFailure() const { return m_failed; }
  CMVLibrary* GetOwner() const { return m_owner; }
  CMVProgressControl* GetProgress() const { return m_progress.get(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void SetButtonLook(bool failed);
  void DrawButton(const DRAWITEMSTRUCT& item) const;
  void SetSizes(std::int64_t totalBytes, std::int64_t currentBytes);

  std::unique_ptr<CMVProgressControl> m_progress;  // null until OnInitDialog
  CMVLibrary* m_owner = nullptr;                   // the library shown last
  bool m_failed = false;
};
