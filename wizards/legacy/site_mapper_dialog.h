// The legacy site mapper's dialog: a start address (with the last ten
// remembered), a depth and three options; OK crawls the site on a worker
// thread, with the progress window showing, and writes the site map file
// to the path the caller gave.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/afx_dialog.h"
#include "wizards/legacy/progress_windows.h"

namespace mv::wizards {

class CSiteMapperMain : public CDialog {
 public:
  explicit CSiteMapperMain(std::u16string outputPath);
  ~CSiteMapperMain() override;

  // Whether the site map file was written.
  bool Written() const { return m_written; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 protected:
  void OnNoDepthCheck();
  void OnHostOnly();
  void OnTakeValues();
  void OnBrowser();
  LRESULT OnWorkerStarted(WPARAM, LPARAM);
  LRESULT OnWorkerDone(WPARAM, LPARAM);
  void Work(std::u16string address, int depth, bool noDepthCheck, bool hostOnly, bool log);
  void FillHistory();

  // Controls notify while the dialog is being made (the spin button sets its
  // buddy's text); their values are taken only once it is whole.
  bool m_ready = false;
  std::u16string m_address;
  int m_depth = 0;
  int m_noDepthCheck = 0, m_hostOnly = 0, m_log = 0;
  std::u16string m_outputPath;
  bool m_written = false;
  std::unique_ptr<CMappingProgressDlg> m_progress;
  std::vector<std::u16string> m_history;
  std::u16string m_preserved;
  std::thread m_worker;

  DECLARE_MESSAGE_MAP()
};

// Runs the mapper modally; true when the site map file was written.
bool RunSiteMapper(const std::u16string& outputPath);

// The program the browser button starts with `address`; false when it could
// not be started or the address would read as an option.
bool StartBrowser(const std::u16string& program, const std::u16string& address);

}  // namespace mv::wizards
