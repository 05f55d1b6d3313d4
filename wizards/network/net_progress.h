// The progress of a network scan: a small dialog counting servers,
// printers, shared disks and all resources found while a worker thread
// enumerates, with a Stop button. The worker counts and ends the dialog by
// posting to it; the dialog runs modally on the caller's thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/afx/afx_dialog.h"
#include "wizards/chart/jthread.h"
#include "wizards/chart/network_collector.h"

namespace mv::wizards::network {

// The progress dialog both network scans show.
enum NetProgressIds : int {
  kNetProgressDialog = 162,
  kAllResourcesLabel = 2254,
  kAllResourcesValue = 2255,
  kServersLabel = 2256,
  kServersValue = 2257,
  kPrintersLabel = 2258,
  kPrintersValue = 2259,
  kDisksLabel = 2260,
  kDisksValue = 2261,
};

DLGTEMPLATEW NetProgressDialogTemplate();

// The message that ends the scan's progress dialog.
UINT NetEndModalMessage();

class WinNetProgress : public CDialog, public NetProgress {
 public:
  WinNetProgress(JThreadManager& manager, CWnd* parent);
  ~WinNetProgress() override;

  void SetCancelListener(CancelListener* listener) override;
  // Waits until the dialog exists, then counts under the lock.
  void Count(std::int32_t typeCode) override;
  void RunModal() override;
  void EndWork() override;

  std::int32_t AllResources() const { return m_all; }
  std::int32_t Servers() const { return m_servers; }
  std::int32_t Printers() const { return m_printers; }
  std::int32_t Disks() const { return m_disks; }

 protected:
  BOOL OnInitDialog() override;
  // Stop: the collection is asked to end; the dialog stays until it has.
  void OnCancel() override;
  void OnOK() override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CountType(std::int32_t typeCode);
  void Refresh();
  void EndModal();

  CancelListener* m_listener = nullptr;
  JThreadManager& m_manager;
  JEventHandle m_lock;    // "NetProgressEvent", starts free
  JEventHandle m_inited;  // "NetProgressInited", set once the dialog exists
  std::atomic<std::int32_t> m_all{0}, m_servers{0}, m_printers{0}, m_disks{0};
  // Under the lock: the window to post to while the dialog runs, and
  // whether the work has ended (before the window may have existed).
  HWND m_window = nullptr;
  bool m_ended = false;
};

}  // namespace mv::wizards::network
