// The raw dump of the network as a "netstruct" XML file: every resource
// with its names, comment, provider, display type, server information and
// addresses, nested as the network is. The walk runs in a worker thread
// while the caller's thread shows the progress dialog.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "platform/afx/afx_dialog.h"
#include "platform/net/net_enum.h"
#include "platform/net/system_version.h"

namespace mv::wizards::network {

class WinNetExtractorKernel;
class CNWWinNetStructProgressDLG;

// Messages of the walk to its progress dialog.
enum NetStructMessages : UINT {
  kResourceFoundMessage = 0x401,
  kServerFoundMessage = 0x402,
  kPrinterFoundMessage = 0x403,
  kDiskFoundMessage = 0x404,
  kFinishedMessage = 0x405,
};

// What the walk and its dialog share: the flags, the walk's counters and
// the dialog window the notifications are posted to.
class CNWProgressDlgThread {
 public:
  void ResourceFound() { Notify(++resources, kResourceFoundMessage); }
  void ServerFound() { Notify(++servers, kServerFoundMessage); }
  void PrinterFound() { Notify(++printers, kPrinterFoundMessage); }
  void DiskFound() { Notify(++disks, kDiskFoundMessage); }
  // The walk has ended; a dialog that was not shown yet ends when it is.
  void Finished();

  // The dialog's window while it exists (null: gone). Returns whether the
  // walk had already finished.
  bool SetWindow(HWND window);

  std::atomic<std::int32_t> stop{0}, completed{0}, windowGone{0};
  std::atomic<std::int32_t> resources{0}, servers{0}, printers{0}, disks{0};

 private:
  void Notify(std::int32_t, UINT message);

  std::mutex m_mutex;
  HWND m_window = nullptr;
  bool m_finished = false;
};

class CNWWinNetStructProgressDLG : public CDialog {
 public:
  explicit CNWWinNetStructProgressDLG(CNWProgressDlgThread& thread);

  // The counters shown.
  std::int32_t resources = 0, servers = 0, printers = 0, disks = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Show();
  CNWProgressDlgThread& m_thread;
};

class CNWWINBrowseNetwork {
 public:
  // `version` null: no server information is written.
  CNWWINBrowseNetwork(std::FILE* output, const OSVERSIONINFOW* version, CNWProgressDlgThread& progress);
  ~CNWWINBrowseNetwork();

  // The whole document: header, the network from its top, end tag; then
  // Finished.
  void Walk();
  // The children of `start` (null: the top) at the next level. False when
  // the enumeration could not be opened or the walk was stopped.
  bool EnumerateContainer(const NETRESOURCEW* start);

  // The server-information element writers: -2 without the library, -1
  // without an entry point, else the result of the library's call.
  std::int32_t WriteServerInfoNT(const char16_t* remoteName, std::int32_t level);
  std::int32_t WriteServerInfo9x(const char16_t* remoteName, std::int32_t level);

 private:
  void WriteRecord(const NETRESOURCEW& record);
  void WriteServerType(std::uint32_t typeWord, bool olderBitsOnly, std::int32_t level);
  void Indent(std::int32_t level);
  void Write(const std::string& text);
  void EndLine();
  // A start tag, the escaped text and the end tag, on one line.
  void WriteTextElement(const char* name, const char16_t* text, std::int32_t level);
  void WriteEscaped(const std::u16string& text);

  std::FILE* m_output;
  std::int32_t m_level = -2;
  std::unique_ptr<WinNetExtractorKernel> m_kernel;
  CNWProgressDlgThread& m_progress;
};

// "<", ">", "&", the quote and the apostrophe as entity references; every
// other character on its own in the ANSI code page.
std::string EscapeNetStructText(const std::u16string& text);

// The export's work: 0 when the walk completed, -1 when the file cannot be
// opened, the walk was stopped or its dialog could not be shown. The counts
// are shown in a message box at the end.
int BuildWinNetworkStruct(const char16_t* path);

}  // namespace mv::wizards::network
