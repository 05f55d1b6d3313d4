#include "wizards/network/net_struct.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/user/user.h"
#include "wizards/legacy/ansi_text.h"
#include "wizards/network/net_extractors.h"
#include "wizards/network/net_names.h"
#include "wizards/network/net_progress.h"

namespace mv::wizards::network {

namespace {

constexpr DWORD kStructBufferSize = 16384;
// As deep as the scan collects: a network whose containers hold
// themselves ends there instead of exhausting the stack.
constexpr std::int32_t kMaxNesting = 128;

constexpr const char* kDisplayTypeNames[] = {"Generic", "Domain",    "Server",    "Share", "File",        "Group",
                                             "Network", "Root",      "ShareAdmin", "Directory", "Tree", "NDSContaner"};

struct ServerTypeBit {
  std::uint32_t bit;
  const char* name;
};

// 0x800 has two names; the older library knows the bits up to 0x400.
constexpr ServerTypeBit kServerTypeBits[] = {
    {0x1, "Workstation"},       {0x2, "Server"},          {0x4, "SQLServer"},       {0x8, "DomainCtrl"},
    {0x10, "DomainBackCtrl"},   {0x20, "Group"},          {0x40, "AFP"},            {0x80, "Novell"},
    {0x100, "DomaimMember"},    {0x200, "PrintQServer"},  {0x400, "DialInServer"},  {0x800, "XENIXServer"},
    {0x800, "ServerUNIX"},      {0x1000, "NT"},           {0x2000, "WFW"},          {0x4000, "ServerMFPN"},
    {0x8000, "ServerNT"},       {0x10000, "PotentBrowser"}, {0x20000, "BackupBrowser"}, {0x40000, "MasterBrowser"},
    {0x80000, "DomainMaster"},  {0x100000, "ServerOSF"},  {0x200000, "ServerVMS"},  {0x400000, "Windows"},
    {0x800000, "DFS"},          {0x1000000, "ClusterNT"}, {0x10000000, "DCE"},      {0x20000000, "AlternateXPort"},
    {0x40000000, "LocalListOnly"}, {0x80000000, "DomainEnum"},
};
constexpr std::uint32_t kOlderServerBits = 0x7FF;

// The library's string table.
constexpr char16_t kStoppedText[] = u"The process was stopped.";                              // 1270
constexpr char kCountsFormat[] =                                                               // 1271
    "During the process was founded:\n\n\nServers\t\t\t%6d\nPrinters\t\t\t%6d\nDisks\t\t\t%6d\n"
    "Other resources\t\t%6d\n\nTotal\t\t\t%6d";
constexpr char16_t kInformationCaption[] = u"Information";                                   // 1272

}  // namespace

std::string EscapeNetStructText(const std::u16string& text) {
  std::string escaped;
  for (const char16_t c : text) {
    switch (c) {
      case u'"': escaped += "&quot;"; break;
      case u'&': escaped += "&amp;"; break;
      case u'\'': escaped += "&apos;"; break;
      case u'<': escaped += "&lt;"; break;
      case u'>': escaped += "&gt;"; break;
      default: escaped += WideToAnsi(std::u16string_view(&c, 1));
    }
  }
  return escaped;
}

void CNWProgressDlgThread::Notify(std::int32_t, UINT message) {
  std::lock_guard lock(m_mutex);
  if (m_window && !stop && !windowGone) ::PostMessageW(m_window, message, 0, 0);
}

void CNWProgressDlgThread::Finished() {
  std::lock_guard lock(m_mutex);
  m_finished = true;
  if (m_window && !windowGone) ::PostMessageW(m_window, kFinishedMessage, 0, 0);
}

bool CNWProgressDlgThread::SetWindow(HWND window) {
  std::lock_guard lock(m_mutex);
  m_window = window;
  return m_finished;
}

CNWWinNetStructProgressDLG::CNWWinNetStructProgressDLG(CNWProgressDlgThread& thread) : m_thread(thread) {
  InitModalIndirect(NetProgressDialogTemplate());
}

BOOL CNWWinNetStructProgressDLG::OnInitDialog() {
  const BOOL focus = CDialog::OnInitDialog();
  // A walk that ended before the window existed could not tell it.
  if (m_thread.SetWindow(m_hWnd)) ::PostMessageW(m_hWnd, kFinishedMessage, 0, 0);
  return focus;
}

void CNWWinNetStructProgressDLG::Show() {
  const auto show = [this](int id, std::int32_t value) { SetDlgItemText(id, Utf8ToUtf16(std::to_string(value)).c_str()); };
  show(kAllResourcesValue, resources);
  show(kServersValue, servers);
  show(kPrintersValue, printers);
  show(kDisksValue, disks);
}

void CNWWinNetStructProgressDLG::OnOK() {
  m_thread.stop = 1;
  m_thread.completed = 1;
  m_thread.SetWindow(nullptr);
  EndDialog(IDOK);
}

void CNWWinNetStructProgressDLG::OnCancel() {
  m_thread.stop = 1;
  m_thread.SetWindow(nullptr);
  EndDialog(IDCANCEL);
}

LRESULT CNWWinNetStructProgressDLG::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kResourceFoundMessage: ++resources; Show(); return 0;
    case kServerFoundMessage: ++servers; Show(); return 0;
    case kPrinterFoundMessage: ++printers; Show(); return 0;
    case kDiskFoundMessage: ++disks; Show(); return 0;
    case kFinishedMessage:
      if (!::IsWindow(m_hWnd)) {
        m_thread.windowGone = 1;
        return 0;
      }
      OnOK();
      return 0;
    default:
      return CDialog::WindowProc(message, wParam, lParam);
  }
}

CNWWINBrowseNetwork::CNWWINBrowseNetwork(std::FILE* output, const OSVERSIONINFOW* version,
                                         CNWProgressDlgThread& progress)
    : m_output(output), m_kernel(CreateNetKernel(version)), m_progress(progress) {}

CNWWINBrowseNetwork::~CNWWINBrowseNetwork() = default;

void CNWWINBrowseNetwork::Write(const std::string& text) { std::fputs(text.c_str(), m_output); }

void CNWWINBrowseNetwork::EndLine() {
  std::fputc('\n', m_output);
  std::fflush(m_output);
}

void CNWWINBrowseNetwork::Indent(std::int32_t level) {
  for (std::int32_t i = 0; i < level; ++i) std::fputc('\t', m_output);
}

void CNWWINBrowseNetwork::WriteEscaped(const std::u16string& text) { Write(EscapeNetStructText(text)); }

void CNWWINBrowseNetwork::WriteTextElement(const char* name, const char16_t* text, std::int32_t level) {
  if (!text || !*text) return;
  Indent(level);
  Write(std::string("<") + name + ">");
  WriteEscaped(text);
  Write(std::string("</") + name + ">");
  EndLine();
}

void CNWWINBrowseNetwork::Walk() {
  Write("<?xml version='1.0' ?>");
  EndLine();
  EndLine();
  Write("<netstruct  Version='100'>");
  EndLine();
  EnumerateContainer(nullptr);
  Write("</netstruct>");
  std::fflush(m_output);
  m_progress.Finished();
}

bool CNWWINBrowseNetwork::EnumerateContainer(const NETRESOURCEW* start) {
  HNETENUM enumeration = nullptr;
  if (WNetOpenEnumW(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, RESOURCEUSAGE_ALL, start, &enumeration) != NO_ERROR)
    return false;
  bool stopped = false;
  for (;;) {
    DWORD size = kStructBufferSize;
    std::vector<NETRESOURCEW> buffer;
    DWORD result;
    DWORD count;
    for (;;) {
      // Records lead the buffer: it is held as records for their alignment.
      buffer.assign((size + sizeof(NETRESOURCEW) - 1) / sizeof(NETRESOURCEW), NETRESOURCEW{});
      count = 0xFFFFFFFF;
      result = WNetEnumResourceW(enumeration, &count, buffer.data(), &size);
      if (result != static_cast<DWORD>(ERROR_MORE_DATA)) break;
      if (m_progress.stop || size > 0x10000000u) {
        stopped = true;
        break;
      }
      size += 2;
    }
    if (stopped || result != NO_ERROR || m_progress.stop) break;
    m_level += 2;
    for (DWORD i = 0; i < count && !m_progress.stop; ++i) WriteRecord(buffer[i]);
    m_level -= 2;
    if (m_progress.stop || m_progress.windowGone) break;
  }
  const bool closed = WNetCloseEnum(enumeration) == NO_ERROR;
  return closed && !stopped && !m_progress.stop;
}

void CNWWINBrowseNetwork::WriteRecord(const NETRESOURCEW& record) {
  const std::int32_t level = m_level;
  m_progress.ResourceFound();
  Indent(level);
  Write("<resource>");
  EndLine();
  WriteTextElement("localname", record.lpLocalName, level + 1);
  WriteTextElement("remotename", record.lpRemoteName, level + 1);
  WriteTextElement("comment", record.lpComment, level + 1);
  WriteTextElement("provider", record.lpProvider, level + 1);

  Indent(level + 1);
  Write("<displaytype>");
  if (record.dwDisplayType < std::size(kDisplayTypeNames)) Write(kDisplayTypeNames[record.dwDisplayType]);
  Write("</displaytype>");
  EndLine();
  const bool server = record.dwDisplayType == RESOURCEDISPLAYTYPE_SERVER;
  if (server) m_progress.ServerFound();

  if (server && !m_progress.stop) {
    if (dynamic_cast<WinNTNetKernel*>(m_kernel.get()))
      WriteServerInfoNT(record.lpRemoteName, level + 1);
    else if (dynamic_cast<Win98NetKernel*>(m_kernel.get()))
      WriteServerInfo9x(record.lpRemoteName, level + 1);
    const std::vector<mv::net::Ipv4Address> addresses = ServerAddresses(record.lpRemoteName);
    if (!addresses.empty()) {
      Indent(level + 1);
      Write("<serverip>");
      for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (i > 0) {
          EndLine();
          Indent(level + 2);
        }
        Write(DottedAddress(addresses[i]));
      }
      Write("</serverip>");
      EndLine();
    }
  }

  if ((record.dwUsage & RESOURCEUSAGE_CONTAINER) != 0 && !m_progress.stop) {
    Indent(level + 1);
    Write("<contents>");
    EndLine();
    if (level / 2 < kMaxNesting) EnumerateContainer(&record);
    Indent(level + 1);
    Write("</contents>");
    EndLine();
  } else {
    Indent(level + 1);
    Write("<type>");
    if (record.dwType == RESOURCETYPE_DISK) {
      Write("Disk");
      m_progress.DiskFound();
    } else if (record.dwType == RESOURCETYPE_PRINT) {
      Write("Print");
      m_progress.PrinterFound();
    }
    Write("</type>");
    EndLine();
  }
  Indent(level);
  Write("</resource>");
  EndLine();
}

void CNWWINBrowseNetwork::WriteServerType(std::uint32_t typeWord, bool olderBitsOnly, std::int32_t level) {
  Indent(level);
  Write("<servertype>");
  const std::uint32_t known = olderBitsOnly ? kOlderServerBits : 0xFFFFFFFFu;
  for (const ServerTypeBit& entry : kServerTypeBits)
    if ((typeWord & known & entry.bit) != 0) Write(std::string("-") + entry.name);
  if (typeWord != 0) Write("-AllServers");
  Write("-</servertype>");
  EndLine();
}

std::int32_t CNWWINBrowseNetwork::WriteServerInfoNT(const char16_t* remoteName, std::int32_t level) {
  auto* kernel = dynamic_cast<WinNTNetKernel*>(m_kernel.get());
  if (!kernel || !kernel->Loaded()) return -2;
  if (!kernel->Bound()) return -1;
  DWORD status = 0;
  SERVER_INFO_101* info = kernel->GetInfo(remoteName ? remoteName : u"", status);
  if (info) {
    WriteServerType(info->sv101_type, false, level);
    Indent(level);
    Write("<serverversion>" + std::to_string(info->sv101_version_major) + "." +
          std::to_string(info->sv101_version_minor) + "</serverversion>");
    EndLine();
    kernel->Free(info);
  }
  return static_cast<std::int32_t>(status);
}

std::int32_t CNWWINBrowseNetwork::WriteServerInfo9x(const char16_t* remoteName, std::int32_t level) {
  auto* kernel = dynamic_cast<Win98NetKernel*>(m_kernel.get());
  if (!kernel || !kernel->Loaded()) return -2;
  if (!kernel->Bound()) return -1;
  DWORD status = 0;
  server_info_1* info = kernel->GetInfo(remoteName ? remoteName : u"", status);
  if (info) {
    WriteServerType(info->sv1_type, true, level);
    Indent(level);
    Write("<serverversion>" + std::to_string(info->sv1_version_major) + "." +
          std::to_string(info->sv1_version_minor) + "</serverversion>");
    EndLine();
    std::free(info);
  }
  return static_cast<std::int32_t>(status);
}

int BuildWinNetworkStruct(const char16_t* path) {
  if (!path || !*path) return -1;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(Utf16ToUtf8(path).c_str(), "w"), &std::fclose);
  if (!file) return -1;
  CNWProgressDlgThread progress;
  OSVERSIONINFOW version;
  CNWWINBrowseNetwork walker(file.get(), QuerySystemVersion(version), progress);
  std::thread worker;
  try {
    worker = std::thread([&walker] { walker.Walk(); });
  } catch (const std::system_error&) {
    return -1;
  }
  {
    CNWWinNetStructProgressDLG dialog(progress);
    if (dialog.DoModal() == -1) {
      progress.windowGone = 1;
      progress.stop = 1;
    }
    progress.SetWindow(nullptr);
  }
  worker.join();
  file.reset();
  const bool completed = progress.completed && !progress.windowGone;
  std::u16string text = kStoppedText;
  if (completed) {
    const int resources = progress.resources, servers = progress.servers, printers = progress.printers,
              disks = progress.disks;
    char counts[256];
    std::snprintf(counts, sizeof counts, kCountsFormat, servers, printers, disks, resources - servers - printers - disks,
                  resources);
    text = Utf8ToUtf16(counts);
  }
  ::MessageBoxW(::GetActiveWindow(), text.c_str(), kInformationCaption, MB_OK);
  return completed ? 0 : -1;
}

}  // namespace mv::wizards::network
