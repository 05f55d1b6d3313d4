// The legacy site builder's dialog: the output folder (with the last ten
// remembered) and the name of the folder index pages; OK reads the site map
// file and builds the page tree on a worker thread, with the read and build
// progress windows showing.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/afx/afx_dialog.h"
#include "wizards/legacy/progress_windows.h"

namespace mv::wizards {

// The folder chooser of the folder button, captioned "Choose folder".
class CFolderDialog {
 public:
  explicit CFolderDialog(HWND owner) : m_owner(owner) {}
  // IDOK with the chosen folder in Folder(), else IDCANCEL.
  INT_PTR DoModal();
  const std::u16string& Folder() const { return m_folder; }

 private:
  HWND m_owner;
  std::u16string m_folder;
};

class CSiteBuilderMain : public CDialog {
 public:
  explicit CSiteBuilderMain(std::u16string siteMapPath);
  ~CSiteBuilderMain() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 protected:
  void OnChooseFolder();
  void OnFolderKillFocus();
  LRESULT OnWorkerStarted(WPARAM, LPARAM);
  LRESULT OnWorkerDone(WPARAM, LPARAM);
  void Work(std::u16string folder, std::u16string indexName);
  void ShowIndexName();

  bool m_ready = false;  // as in the mapper: notifications before then are ignored
  std::u16string m_folder;
  std::u16string m_indexName = u"index.htm";
  std::u16string m_siteMapPath;
  std::unique_ptr<CReadProgressDlg> m_readProgress;
  std::unique_ptr<CBuildProgressDlg> m_buildProgress;
  std::vector<std::u16string> m_history;
  std::u16string m_preserved;
  std::thread m_worker;
  std::mutex m_messagesLock;
  std::vector<std::pair<std::u16string, std::u16string>> m_messages;  // text, caption; guarded

  DECLARE_MESSAGE_MAP()
};

// Runs the builder modally over the site map file at `siteMapPath`.
void RunSiteBuilder(const std::u16string& siteMapPath);

}  // namespace mv::wizards
