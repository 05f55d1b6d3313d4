// The Help menu's commands: the manuals found at start, the keyboard
// shortcuts sheet, pages of the maker's site and the web search. Files
// and addresses are handed to the desktop's safe opener or to the
// configured browser as one argument; nothing here runs a shell.
#include "app/mavelin_app.h"
#include "app/prefs_sheet.h"

#include <filesystem>

#include "app/about_dialog.h"
#include "app/mail_launch.h"
#include "core/util/shell_open.h"
#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "fileformat/binary/version_number.h"
#include "dialogs/mv_dialog.h"
#include "panels/dock_dynamic_help.h"
#include "platform/afx/afx_cmd_target.h"
#include "platform/afx/afx_frame.h"

namespace {

constexpr char16_t kManualFile[] = u"Mavelin Prime Manual.chm";
constexpr char16_t kShortcutsFile[] = u"Mavelin Prime Keyboard Shortcuts MS Windows.pdf";
constexpr char16_t kContentsPage[] = u"Content_reference.htm";

// The page a manual's topic address names: the file name after "::/",
// without an anchor; empty for an address without a topic.
std::u16string PageOfTopic(const std::u16string& url) {
  const std::size_t at = url.rfind(u"::/");
  if (at == std::u16string::npos) return {};
  std::u16string page = url.substr(at + 3);
  if (const std::size_t anchor = page.find(u'#'); anchor != std::u16string::npos) page.resize(anchor);
  if (const std::size_t slash = page.rfind(u'/'); slash != std::u16string::npos) page.erase(0, slash + 1);
  return page;
}

std::u16string AsFolder(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  return folder;
}

bool HelpFileExists(const std::u16string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(mv::ToFileSystemPath(path), error);
}

// A preference folder taken against the program folder when it is relative.
std::u16string AgainstProgramFolder(const std::u16string& programFolder, const std::u16string& folder) {
  if (folder.empty()) return std::u16string();
  if (folder.front() == u'/') return AsFolder(folder);
  return AsFolder(AsFolder(programFolder) + folder);
}

}  // namespace

std::u16string CMavelinApp::GetHelpFolder() const {
  return AgainstProgramFolder(m_programFolder.Str(), m_preferences.PathHelp);
}

std::u16string CMavelinApp::GetDefaultHelpFolder() const { return AsFolder(m_programFolder.Str()) + u"Help/"; }

std::u16string CMavelinApp::GetTemplatesFolder() const {
  return AgainstProgramFolder(m_programFolder.Str(), m_preferences.PathTempls);
}

void CMavelinApp::InitHelpFiles() {
  const std::u16string help = GetHelpFolder();
  const std::u16string defaults = GetDefaultHelpFolder();
  // An empty help folder has no manuals in it.
  const auto inHelp = [&help](const std::u16string& file) { return !help.empty() && HelpFileExists(help + file); };
  m_helpFiles.manual = inHelp(kManualFile);
  m_helpFiles.reference = inHelp(u"Mavelin Help.chm");
  m_helpFiles.basicReference = inHelp(u"Mavelin Basic Reference.chm");
  m_helpFiles.xmlHelp = inHelp(u"XML for Mavelin Help.chm");
  m_helpFiles.gettingStarted = inHelp(u"Getting Started Mavelin.chm");
  m_helpFiles.suiteManual = HelpFileExists(defaults + u"Mavelin Suite Manual.chm");
}

void CMavelinApp::ShowHelp(const std::u16string& manualPath, const std::u16string& topicUrl) {
  const std::u16string page = PageOfTopic(topicUrl);
  if (!page.empty() && mv::help::ShowHelpPage(page)) return;
  if (page.empty() && HelpFileExists(manualPath)) {
    ShellOpenFile(manualPath);
    return;
  }
  (void)mv::help::ShowHelpPage(kContentsPage);
}

bool CMavelinApp::ShowHelpContext(DWORD_PTR context) {
  std::u16string page;
  if (context >= HID_BASE_COMMAND && context < HID_BASE_RESOURCE) {
    page = mv::help::TopicPage(static_cast<std::int32_t>(context - HID_BASE_COMMAND));
  } else if (context >= HID_BASE_RESOURCE && context < HID_BASE_RESOURCE + 0x10000) {
    if (const DialogHelpTopic* row = FindDialogHelpTopic(static_cast<int>(context - HID_BASE_RESOURCE))) page = row->topic;
  }
  // A window without a page of its own: the page of what the user did last.
  if (page.empty()) page = mv::help::TopicPage(mv::help::RecordedTopic());
  if (!page.empty() && mv::help::ShowHelpPage(page)) return true;
  return mv::help::ShowHelpPage(kContentsPage);
}

bool CMavelinApp::OpenInBrowser(const std::u16string& address) {
  const int result = ProgramLauncher(m_preferences.PathBrowser).Run(address);
  if (result == 2) {
    // Why the browser did not start, then where to name another one.
    ShowSystemErrorMessage(287, true);
    (void)RunPreferences(kPrefsTabPaths);
  }
  return result == 0;
}

void CMavelinApp::OnHelpReference() { OpenHelpManual(u""); }

void CMavelinApp::OnHelpManual() {
  const std::u16string folder = GetHelpFolder();
  if (!folder.empty()) ShellOpenFile(folder + kManualFile);
}

void CMavelinApp::OnHelpXml() { OpenHelpManual(u"", u"XML for Mavelin Help"); }
void CMavelinApp::OnHelpGettingStarted() { OpenHelpManual(u"", u"Getting Started Mavelin"); }
void CMavelinApp::OnHelpSuiteManual() { OpenHelpManual(u"", u"Mavelin Suite Manual"); }

void CMavelinApp::OnHelpKeyboardShortcuts() {
  const std::u16string path = GetDefaultHelpFolder() + kShortcutsFile;
  if (HelpFileExists(path)) ShellOpenFile(path);
}

void CMavelinApp::OnHelpProductPage() { OpenInBrowser(GetAppString(967)); }

void CMavelinApp::OnHelpCheckUpdates() {
  std::u16string address = GetAppString(971);
  const std::size_t at = address.find(u"%s");
  if (at != std::u16string::npos) address.replace(at, 2, FormatVersionNumber(m_programVersion));
  OpenInBrowser(address);
}

void CMavelinApp::OnHelpWebHelp() { OpenInBrowser(GetAppString(12)); }

void CMavelinApp::OnWebSearch() {
  const std::u16string& searcher = m_preferences.PathSearcher;
  (void)ProgramLauncher(m_preferences.PathBrowser).Run(searcher.empty() ? GetAppString(9) : searcher);
}

void CMavelinApp::OnUpdateHelpReference(CCmdUI* ui) { ui->Enable(m_helpFiles.reference); }
void CMavelinApp::OnUpdateHelpManual(CCmdUI* ui) { ui->Enable(m_helpFiles.manual); }
void CMavelinApp::OnUpdateHelpXml(CCmdUI* ui) { ui->Enable(m_helpFiles.xmlHelp); }
void CMavelinApp::OnUpdateHelpGettingStarted(CCmdUI* ui) { ui->Enable(m_helpFiles.gettingStarted); }
void CMavelinApp::OnUpdateHelpSuiteManual(CCmdUI* ui) { ui->Enable(m_helpFiles.suiteManual); }

void CMavelinApp::OnUpdateHelpKeyboardShortcuts(CCmdUI* ui) {
  ui->Enable(HelpFileExists(GetDefaultHelpFolder() + kShortcutsFile));
}

void CMavelinApp::OnAppAbout() {
  CAboutDialog about(m_pMainWnd, &m_plugins.List());
  about.DoModal();
}
