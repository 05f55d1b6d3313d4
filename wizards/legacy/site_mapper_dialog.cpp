#include "wizards/legacy/site_mapper_dialog.h"

#include <array>

#include "platform/afx/afx_dd.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"
#include "platform/shell/launch.h"
#include "wizards/legacy/ansi_text.h"
#include "wizards/legacy/legacy_settings.h"
#include "wizards/legacy/legacy_strings.h"
#include "wizards/legacy/legacy_templates.h"
#include "wizards/legacy/sites_map.h"

namespace mv::wizards {
namespace {

// Posted by the worker to the mapper: it started (hide), it ended (close).
constexpr UINT kMapperWorkerStarted = WM_APP + 0x62, kMapperWorkerDone = WM_APP + 0x63;

// Asks for the browser program; empty when cancelled.
std::u16string ChooseBrowserProgram(HWND owner) {
  // The table's filter names Windows programs; programs here have no
  // extension, so every file is offered as well.
  std::u16string filter = LegacyString(kStrProgramsFilter) + u"All files (*)|*|";
  for (char16_t& c : filter) {
    if (c == u'|') c = u'\0';
  }
  filter.push_back(u'\0');
  std::array<char16_t, 1024> path{};
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = 2;
  request.lpstrFile = path.data();
  request.nMaxFile = static_cast<DWORD>(path.size());
  request.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
  return GetOpenFileNameW(&request) ? std::u16string(path.data()) : std::u16string();
}

}  // namespace

bool StartBrowser(const std::u16string& program, const std::u16string& address) {
  // The address is one argument, never a command line; one that starts
  // with '-' would be taken for an option.
  if (program.empty() || address.empty() || address.front() == u'-') return false;
  return SpawnDetached({Utf16ToUtf8(program), Utf16ToUtf8(address)});
}

BEGIN_MESSAGE_MAP(CSiteMapperMain, CDialog)
  ON_BN_CLICKED(kMapNoDepthCheck, OnNoDepthCheck)
  ON_BN_CLICKED(kMapHostOnly, OnHostOnly)
  ON_BN_CLICKED(kMapLog, OnTakeValues)
  ON_CONTROL(CBN_EDITCHANGE, kMapAddress, OnTakeValues)
  ON_CONTROL(CBN_SELCHANGE, kMapAddress, OnTakeValues)
  ON_CONTROL(EN_CHANGE, kMapDepth, OnTakeValues)
  ON_BN_CLICKED(kMapBrowser, OnBrowser)
  ON_MESSAGE(kMapperWorkerStarted, OnWorkerStarted)
  ON_MESSAGE(kMapperWorkerDone, OnWorkerDone)
END_MESSAGE_MAP()

CSiteMapperMain::CSiteMapperMain(std::u16string outputPath) : m_outputPath(std::move(outputPath)) {
  InitModalIndirect(LegacyDialogTemplate(kMapperDialog));
}

CSiteMapperMain::~CSiteMapperMain() {
  // The worker ends before the dialog does; this covers a dialog torn down
  // some other way.
  if (m_worker.joinable()) {
    if (m_progress) m_progress->Progress().Stop();
    m_worker.join();
  }
  if (m_progress && m_progress->GetSafeHwnd() != nullptr) m_progress->DestroyWindow();
}

BOOL CSiteMapperMain::OnInitDialog() {
  SendDlgItemMessage(kMapDepthSpin, UDM_SETRANGE32, 1, 100);
  SendDlgItemMessage(kMapDepthSpin, UDM_SETPOS32, 0, 2);
  m_progress = std::make_unique<CMappingProgressDlg>();
  if (!m_progress->CreateHidden(this)) m_progress.reset();
  MapperSettings settings;
  settings.Load();
  m_history = settings.history;
  m_preserved = settings.preserved;
  m_depth = settings.depth;
  m_noDepthCheck = settings.disableDepthCheck != 0;
  m_hostOnly = settings.startHostOnly != 0;
  m_log = settings.log != 0;
  FillHistory();
  const BOOL focus = CDialog::OnInitDialog();  // shows the members
  m_ready = true;
  return focus;
}

void CSiteMapperMain::FillHistory() {
  SendDlgItemMessage(kMapAddress, CB_RESETCONTENT);
  for (const std::u16string& address : m_history) {
    SendDlgItemMessage(kMapAddress, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(address.c_str()));
  }
}

void CSiteMapperMain::DoDataExchange(CDataExchange* dx) {
  if (dx->m_bSaveAndValidate) {
    m_address = GetDlgItemText(kMapAddress).Str();
    BOOL number = FALSE;
    const UINT depth = GetDlgItemInt(kMapDepth, &number, FALSE);
    m_depth = number ? static_cast<int>(depth) : 0;
  } else {
    SetDlgItemText(kMapAddress, m_address.c_str());
    SetDlgItemInt(kMapDepth, static_cast<UINT>(m_depth), FALSE);
  }
  DDX_Check(dx, kMapNoDepthCheck, m_noDepthCheck);
  DDX_Check(dx, kMapHostOnly, m_hostOnly);
  DDX_Check(dx, kMapLog, m_log);
}

void CSiteMapperMain::OnTakeValues() {
  if (m_ready) UpdateData(TRUE);
}

void CSiteMapperMain::OnNoDepthCheck() {
  if (!m_ready) return;
  UpdateData(TRUE);
  if (m_noDepthCheck) {
    // Without a depth limit the crawl keeps to the start host.
    m_hostOnly = 1;
    UpdateData(FALSE);
  }
}

void CSiteMapperMain::OnHostOnly() {
  if (!m_ready) return;
  if (m_noDepthCheck) {
    UpdateData(FALSE);  // undoes the click
  } else {
    UpdateData(TRUE);
  }
}

void CSiteMapperMain::OnBrowser() {
  UpdateData(TRUE);
  std::u16string browser;
  if (::GetKeyState(VK_CONTROL) < 0) {
    browser = ChooseBrowserProgram(GetSafeHwnd());
    if (!browser.empty()) SaveMapperBrowser(browser);
  } else {
    browser = LoadMapperBrowser();
    if (browser.empty()) {
      MessageBoxW(GetSafeHwnd(), LegacyString(kStrNoBrowser).c_str(), LegacyString(kStrWarning).c_str(), MB_OK);
      browser = ChooseBrowserProgram(GetSafeHwnd());
      if (!browser.empty()) SaveMapperBrowser(browser);
    }
  }
  if (!browser.empty()) StartBrowser(browser, m_address);
}

void CSiteMapperMain::OnOK() {
  if (m_worker.joinable()) return;  // one crawl a dialog
  UpdateData(TRUE);
  if (m_address.empty()) {
    MessageBoxW(GetSafeHwnd(), LegacyString(kStrEmptyField).c_str(), LegacyString(kStrWarning).c_str(), MB_OK);
    return;
  }
  MapperSettings settings;
  settings.history = m_history;
  PushHistory(settings.history, m_address);
  settings.preserved = m_preserved;
  settings.depth = m_depth;
  settings.disableDepthCheck = m_noDepthCheck;
  settings.startHostOnly = m_hostOnly;
  settings.log = m_log;
  settings.Save();
  m_history = settings.history;
  if (!m_progress) return;
  m_worker = std::thread(&CSiteMapperMain::Work, this, m_address, m_depth, m_noDepthCheck != 0, m_hostOnly != 0,
                         m_log != 0);
}

void CSiteMapperMain::Work(std::u16string address, int depth, bool noDepthCheck, bool hostOnly, bool log) {
  const HWND dialog = GetSafeHwnd();
  ::PostMessageW(dialog, kMapperWorkerStarted, 0, 0);
  MappingProgress& progress = m_progress->Progress();
  bool written = false;
  {
    CSitesMap map("Mapper for Mavelin");
    const int crawled = map.Crawl({WideToAnsi(address)}, noDepthCheck ? 0 : depth, log, noDepthCheck || hostOnly,
                                  &progress);
    written = crawled == 0 && !m_outputPath.empty() && map.Save(Utf16ToUtf8(m_outputPath));
  }
  m_written = written;
  progress.Update([](MappingFigures& f) { f.visible = false; });
  ::PostMessageW(dialog, kMapperWorkerDone, 0, 0);
}

LRESULT CSiteMapperMain::OnWorkerStarted(WPARAM, LPARAM) {
  ShowWindow(SW_HIDE);
  return 0;
}

LRESULT CSiteMapperMain::OnWorkerDone(WPARAM, LPARAM) {
  if (m_worker.joinable()) m_worker.join();
  EndDialog(IDOK);
  if (m_progress) m_progress->DestroyWindow();
  m_progress.reset();
  return 0;
}

bool RunSiteMapper(const std::u16string& outputPath) {
  CSiteMapperMain dialog(outputPath);
  return dialog.DoModal() == IDOK && dialog.Written();
}

}  // namespace mv::wizards
