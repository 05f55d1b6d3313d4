// The progress of a crawl: a small dialog with the count of done and found
// items, a bar and a Cancel button. It lives on the crawling thread, which
// handles its messages while it waits; sensors report from their threads
// by posting.
#pragma once

#include <atomic>
#include <memory>

#include "platform/afx/afx_dialog.h"
#include "wizards/web/tag_collector.h"

namespace mv::wizards::web {

class ProgressBarDlg;

class ProgressDlg : public Progress {
 public:
  ProgressDlg();
  ~ProgressDlg() override;
  void Start() override;
  void SetCancelListener(CancelListener* listener) override { m_listener = listener; }
  void Found() override;
  void Done() override;
  void End() override;
  void Pump() override;

  // The dialog's Cancel: nothing is forwarded afterwards.
  void CancelClicked();
  // The dialog's texts: "done / found" and the percentage shown.
  int Percent() const { return m_percent; }
  int FoundCount() const { return m_found; }
  int DoneCount() const { return m_done; }
  HWND Window() const;

 private:
  void Post();

  std::unique_ptr<ProgressBarDlg> m_dialog;
  CancelListener* m_listener = nullptr;
  std::atomic<int> m_found{0};
  std::atomic<int> m_done{0};
  std::atomic<int> m_percent{0};
  std::atomic<bool> m_cancelled{false};
  std::atomic<HWND> m_window{nullptr};
};

// Identifiers of the dialog.
enum ProgressDialogIds : int { kProgressDialog = 171, kProgressText = 1154, kProgressBar = 1155 };

}  // namespace mv::wizards::web
