#include "wizards/legacy/site_builder_dialog.h"

#include <array>

#include "platform/afx/afx_dd.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"
#include "platform/controls/shell_browse.h"
#include "wizards/legacy/legacy_settings.h"
#include "wizards/legacy/legacy_strings.h"
#include "wizards/legacy/legacy_templates.h"
#include "wizards/legacy/site_builder.h"

namespace mv::wizards {
namespace {

constexpr UINT kBuilderWorkerStarted = WM_APP + 0x64, kBuilderWorkerDone = WM_APP + 0x65;

std::u16string WithSlashes(std::u16string path) {
  for (char16_t& c : path) {
    if (c == u'\\') c = u'/';
  }
  return path;
}

int NameFolderDialog(HWND hwnd, UINT message, LPARAM, LPARAM) {
  if (message == BFFM_INITIALIZED) ::SetWindowTextW(hwnd, u"Choose folder");
  return 0;
}

}  // namespace

INT_PTR CFolderDialog::DoModal() {
  BROWSEINFOW info{};
  info.hwndOwner = m_owner;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
  info.lpfn = &NameFolderDialog;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (chosen == nullptr) return IDCANCEL;
  std::array<char16_t, kMaxShellPath> path{};
  const BOOL got = SHGetPathFromIDListW(chosen, path.data());
  ILFree(chosen);
  if (!got) return IDCANCEL;
  m_folder = path.data();
  return IDOK;
}

BEGIN_MESSAGE_MAP(CSiteBuilderMain, CDialog)
  ON_BN_CLICKED(kBuildFolderButton, OnChooseFolder)
  ON_CONTROL(CBN_KILLFOCUS, kBuildFolder, OnFolderKillFocus)
  ON_MESSAGE(kBuilderWorkerStarted, OnWorkerStarted)
  ON_MESSAGE(kBuilderWorkerDone, OnWorkerDone)
END_MESSAGE_MAP()

CSiteBuilderMain::CSiteBuilderMain(std::u16string siteMapPath) : m_siteMapPath(std::move(siteMapPath)) {
  InitModalIndirect(LegacyDialogTemplate(kBuilderDialog));
}

CSiteBuilderMain::~CSiteBuilderMain() {
  if (m_worker.joinable()) {
    if (m_readProgress) m_readProgress->Progress().Stop();
    if (m_buildProgress) m_buildProgress->Progress().Stop();
    m_worker.join();
  }
  for (CDialog* window : {static_cast<CDialog*>(m_buildProgress.get()), static_cast<CDialog*>(m_readProgress.get())}) {
    if (window != nullptr && window->GetSafeHwnd() != nullptr) window->DestroyWindow();
  }
}

BOOL CSiteBuilderMain::OnInitDialog() {
  CheckRadioButton(kBuildIndexRadio, kBuildDefaultRadio, kBuildIndexRadio);
  for (const char16_t* extension : {u"htm", u"html", u"shtml", u"phtml"}) {
    SendDlgItemMessage(kBuildExtension, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(extension));
  }
  SendDlgItemMessage(kBuildExtension, CB_SETCURSEL, 0);
  m_indexName = u"index.htm";
  BuilderSettings settings;
  settings.Load();
  m_history = settings.history;
  m_preserved = settings.preserved;
  m_indexName = settings.indexName;
  for (const std::u16string& folder : m_history) {
    SendDlgItemMessage(kBuildFolder, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(folder.c_str()));
  }
  ShowIndexName();
  const BOOL result = CDialog::OnInitDialog();
  m_readProgress = std::make_unique<CReadProgressDlg>();
  if (!m_readProgress->CreateHidden(this)) m_readProgress.reset();
  m_buildProgress = std::make_unique<CBuildProgressDlg>();
  if (!m_buildProgress->CreateHidden(this)) m_buildProgress.reset();
  m_ready = true;
  return result;
}

void CSiteBuilderMain::ShowIndexName() {
  const std::size_t dot = m_indexName.find(u'.');
  if (dot == std::u16string::npos) return;
  const std::u16string kind = m_indexName.substr(0, dot);
  if (kind == u"index") CheckRadioButton(kBuildIndexRadio, kBuildDefaultRadio, kBuildIndexRadio);
  if (kind == u"default") CheckRadioButton(kBuildIndexRadio, kBuildDefaultRadio, kBuildDefaultRadio);
  const std::u16string extension = m_indexName.substr(dot + 1);
  const LRESULT row = SendDlgItemMessage(kBuildExtension, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(extension.c_str()));
  if (row >= 0) SendDlgItemMessage(kBuildExtension, CB_SETCURSEL, static_cast<WPARAM>(row));
}

void CSiteBuilderMain::DoDataExchange(CDataExchange* dx) {
  if (dx->m_bSaveAndValidate) {
    m_folder = GetDlgItemText(kBuildFolder).Str();
  } else {
    SetDlgItemText(kBuildFolder, m_folder.c_str());
  }
}

void CSiteBuilderMain::OnChooseFolder() {
  CFolderDialog chooser(GetSafeHwnd());
  if (chooser.DoModal() != IDOK) return;
  m_folder = WithSlashes(chooser.Folder());
  UpdateData(FALSE);
}

void CSiteBuilderMain::OnFolderKillFocus() {
  if (!m_ready) return;
  UpdateData(TRUE);
  m_folder = WithSlashes(m_folder);
  UpdateData(FALSE);
}

void CSiteBuilderMain::OnOK() {
  if (m_worker.joinable()) return;  // one build a dialog
  UpdateData(TRUE);
  if (m_folder.empty()) {
    MessageBoxW(GetSafeHwnd(), LegacyString(kStrEmptyField).c_str(), LegacyString(kStrWarning).c_str(), MB_OK);
    return;
  }
  std::u16string extension;
  const LRESULT row = SendDlgItemMessage(kBuildExtension, CB_GETCURSEL);
  if (row >= 0) {
    std::array<char16_t, 64> text{};
    if (SendDlgItemMessage(kBuildExtension, CB_GETLBTEXTLEN, static_cast<WPARAM>(row)) < 64) {
      SendDlgItemMessage(kBuildExtension, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    }
    extension = text.data();
  }
  m_indexName = (IsDlgButtonChecked(kBuildIndexRadio) ? u"index." : u"default.") + extension;
  BuilderSettings settings;
  settings.history = m_history;
  PushHistory(settings.history, m_folder);
  settings.preserved = m_preserved;
  settings.indexName = m_indexName;
  settings.Save();
  m_history = settings.history;
  if (!m_readProgress || !m_buildProgress) return;
  m_worker = std::thread(&CSiteBuilderMain::Work, this, m_folder, m_indexName);
}

void CSiteBuilderMain::Work(std::u16string folder, std::u16string indexName) {
  const HWND dialog = GetSafeHwnd();
  ::PostMessageW(dialog, kBuilderWorkerStarted, 0, 0);
  auto report = [this](const std::u16string& text, const std::u16string& caption) {
    std::lock_guard lock(m_messagesLock);
    m_messages.emplace_back(text, caption);
  };
  CBuilder builder(report);
  const int read = builder.Read(m_siteMapPath, &m_readProgress->Progress());
  if (read == -1) {
    report(LegacyString(kStrProcessTerminate), LegacyString(kStrWarning));
  } else if (read == 0) {
    const int built = builder.Build(folder, indexName, &m_buildProgress->Progress());
    m_buildProgress->Progress().Update([](BuildFigures& f) { f.visible = false; });
    if (built == 0) {
      report(LegacyString(kStrBuildComplete) + folder, LegacyString(kStrDone));
    } else {
      report(LegacyString(kStrProcessTerminate), LegacyString(kStrWarning));
    }
  }
  ::PostMessageW(dialog, kBuilderWorkerDone, 0, 0);
}

LRESULT CSiteBuilderMain::OnWorkerStarted(WPARAM, LPARAM) {
  ShowWindow(SW_HIDE);
  return 0;
}

LRESULT CSiteBuilderMain::OnWorkerDone(WPARAM, LPARAM) {
  if (m_worker.joinable()) m_worker.join();
  // The worker's messages, in order, now that it has ended.
  for (const auto& [text, caption] : m_messages) MessageBoxW(GetSafeHwnd(), text.c_str(), caption.c_str(), MB_OK);
  m_messages.clear();
  EndDialog(IDOK);
  for (CDialog* window : {static_cast<CDialog*>(m_buildProgress.get()), static_cast<CDialog*>(m_readProgress.get())}) {
    if (window != nullptr) window->DestroyWindow();
  }
  m_buildProgress.reset();
  m_readProgress.reset();
  return 0;
}

void RunSiteBuilder(const std::u16string& siteMapPath) {
  CSiteBuilderMain dialog(siteMapPath);
  dialog.DoModal();
}

}  // namespace mv::wizards
