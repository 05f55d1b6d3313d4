// The paths tab: the folders of documents, templates, libraries and help,
// the web browser and the web-search address. Folders must exist and the
// browser must be a file; the page only stores what it is given: the
// browser is started by the program later, with one address as argument.
#include <filesystem>

#include "app/app_texts.h"
#include "app/preferences.h"
#include "app/prefs_sheet.h"
#include "core/util/string_path.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"

namespace {

constexpr int kPathNotFoundText = 428;

std::u16string PathsControlText(const CMVControl& control) {
  CString text;
  control.GetText(text);
  return text.GetString();
}

// A relative folder is taken against the program's folder, as the program
// takes it when it uses the folder.
std::filesystem::path ResolvedPath(const std::u16string& programFolder, const std::u16string& path) {
  std::filesystem::path resolved(mv::ToFileSystemPath(path));
  if (resolved.is_relative() && !programFolder.empty())
    resolved = std::filesystem::path(mv::ToFileSystemPath(programFolder)) / resolved;
  return resolved;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPagePaths, CPrefsPage)
  ON_COMMAND_EX(kBrowseDocsId, OnBrowseFolderCommand)
  ON_COMMAND_EX(kBrowseTemplsId, OnBrowseFolderCommand)
  ON_COMMAND_EX(kBrowseLibsId, OnBrowseFolderCommand)
  ON_COMMAND_EX(kBrowseHelpId, OnBrowseFolderCommand)
  ON_BN_CLICKED(kBrowseBrowserId, OnBrowseBrowser)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPagePaths::~CPagePaths() = default;

BOOL CPagePaths::OnInitDialog() {
  const BOOL result = CPrefsPage::OnInitDialog();
  m_docs = std::make_unique<CMVEditControl>(this, kPathDocsId);
  m_templs = std::make_unique<CMVEditControl>(this, kPathTemplsId);
  m_libs = std::make_unique<CMVEditControl>(this, kPathLibsId);
  m_help = std::make_unique<CMVEditControl>(this, kPathHelpId);
  m_browser = std::make_unique<CMVEditControl>(this, kPathBrowserId);
  m_searcher = std::make_unique<CMVEditControl>(this, kPathSearcherId);
  const CMVPreferences& prefs = Prefs();
  m_docs->SetText(prefs.PathDocs.c_str());
  m_templs->SetText(prefs.PathTempls.c_str());
  m_libs->SetText(prefs.PathLibs.c_str());
  m_help->SetText(prefs.PathHelp.c_str());
  m_browser->SetText(prefs.PathBrowser.c_str());
  m_searcher->SetText(prefs.PathSearcher.c_str());
  // Without a chooser the buttons would do nothing.
  for (int id : {kBrowseDocsId, kBrowseTemplsId, kBrowseLibsId, kBrowseHelpId})
    ::EnableWindow(::GetDlgItem(m_hWnd, id), Hooks().chooseFolder ? TRUE : FALSE);
  ::EnableWindow(::GetDlgItem(m_hWnd, kBrowseBrowserId), Hooks().chooseFile ? TRUE : FALSE);
  m_initialised = true;
  return result;
}

CMVEditControl* CPagePaths::EditOfButton(UINT buttonId) const {
  switch (buttonId) {
    case kBrowseDocsId: return m_docs.get();
    case kBrowseTemplsId: return m_templs.get();
    case kBrowseLibsId: return m_libs.get();
    case kBrowseHelpId: return m_help.get();
    default: return nullptr;
  }
}

BOOL CPagePaths::OnBrowseFolderCommand(UINT buttonId) {
  BrowseFolder(buttonId);
  return TRUE;
}

void CPagePaths::BrowseFolder(UINT buttonId) {
  CMVEditControl* edit = EditOfButton(buttonId);
  if (edit == nullptr || !Hooks().chooseFolder) return;
  if (std::optional<std::u16string> folder = Hooks().chooseFolder(PathsControlText(*edit)))
    edit->SetText(folder->c_str());
}

void CPagePaths::OnBrowseBrowser() {
  if (!Hooks().chooseFile) return;
  if (std::optional<std::u16string> path = Hooks().chooseFile(PrefsHooks::FileKind::kProgram))
    m_browser->SetText(path->c_str());
}

bool CPagePaths::RefuseMissing(CMVEditControl& edit, bool folder) {
  const std::u16string text = PathsControlText(edit);
  if (text.empty()) return false;
  std::error_code error;
  const std::filesystem::path path = ResolvedPath(Hooks().programFolder, text);
  const bool found =
      folder ? std::filesystem::is_directory(path, error) : std::filesystem::is_regular_file(path, error);
  if (found) return false;
  const std::u16string message = std::u16string(GetAppString(kPathNotFoundText)) + u":\n" + text;
  ::MessageBoxW(m_hWnd, message.c_str(), u"Mavelin", MB_OK | MB_ICONERROR);
  edit.SetFocus();
  return true;
}

bool CPagePaths::StoreValues() {
  if (!m_initialised) return true;
  for (CMVEditControl* edit : {m_docs.get(), m_templs.get(), m_libs.get(), m_help.get()})
    if (RefuseMissing(*edit, true)) return false;
  if (RefuseMissing(*m_browser, false)) return false;
  CMVPreferences& prefs = Prefs();
  prefs.PathDocs = PathsControlText(*m_docs);
  prefs.PathTempls = PathsControlText(*m_templs);
  prefs.PathLibs = PathsControlText(*m_libs);
  prefs.PathHelp = PathsControlText(*m_help);
  prefs.PathBrowser = PathsControlText(*m_browser);
  prefs.PathSearcher = PathsControlText(*m_searcher);
  return true;
}

void CPagePaths::OnDestroy() {
  m_docs.reset();
  m_templs.reset();
  m_libs.reset();
  m_help.reset();
  m_browser.reset();
  m_searcher.reset();
  m_initialised = false;
  CPrefsPage::OnDestroy();
}
