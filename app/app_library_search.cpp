// The application's side of the library search: what the search engines
// and the index builder need of it, the command that rebuilds the index,
// and the search-in-library dialog.
#include <filesystem>

#include "app/app_libraries.h"
#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "core/util/string_path.h"
#include "library/lib_index_builder.h"
#include "library/lib_search_services.h"
#include "library/library_bar.h"
#include "library/library_search_index.h"
#include "library/slc_dialog.h"

namespace {

std::u16string WithSlash(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  return folder;
}

}  // namespace

std::u16string CMavelinApp::GetLibrariesFolder() const {
  const std::u16string& libs = m_preferences.PathLibs;
  if (libs.empty()) return {};
  if (libs.front() == u'/') return WithSlash(libs);
  return WithSlash(WithSlash(m_programFolder.Str()) + libs);
}

void CMavelinApp::InstallLibrarySearch() {
  m_indexBuilder = std::make_unique<CLibIndexBuilder>();
  mv::library::SearchServices services;
  services.librariesFolder = [this] { return GetLibrariesFolder(); };
  services.programFolder = WithSlash(m_programFolder.Str());
  services.addWords = [this](std::u16string_view first, const std::vector<std::u16string>& words) {
    m_libraries->AddSearchWords(first, words);
  };
  services.getWords = [this](std::u16string_view first, std::vector<std::u16string>& out) {
    m_libraries->GetSearchWords(first, out);
  };
  services.dictionaryEmpty = [this] { return m_libraries->SearchKeyCount() == 0; };
  services.builder = m_indexBuilder.get();
  services.keepLibrary = [this](std::unique_ptr<CMVLibrary> library) { return &m_libraries->Keep(std::move(library)); };
  services.showLibrary = [this](CMVLibrary* library) { return ShowLibrary(library, false, nullptr); };
  services.closeLibrary = [this](CMVLibrary* library) {
    if (CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(library)) (void)bar->RemoveLibrary(library);
    (void)m_libraries->Close(library);
  };
  mv::library::SetSearchServices(std::move(services));
}

void CMavelinApp::StopLibrarySearch() {
  for (const auto& bar : m_libraryBars) {
    if (CLibSearchEngine* engine = bar->GetSearchEngine()) {
      engine->SetState(engine->GetState() | CLibSearchEngine::kClosing);
      (void)engine->WaitForWorker();
    }
  }
  if (m_indexBuilder != nullptr) {
    m_indexBuilder->RequestStop();
    (void)m_indexBuilder->WaitAndReset();
  }
}

void CMavelinApp::OnCreateSearchIndex() {
  if (m_indexBuilder == nullptr) return;
  const std::u16string program = WithSlash(m_programFolder.Str());
  m_indexBuilder->ShowProgress();
  m_indexBuilder->Start(nullptr, GetLibrariesFolder(), mv::library::GetIndexPath(true, program),
                        mv::library::GetIndexPath(false, program));
}

void CMavelinApp::IndexSavedLibrary(const std::u16string& path) {
  const std::u16string folder = GetLibrariesFolder();
  if (m_indexBuilder == nullptr || folder.empty()) return;
  // Only a library of the libraries folder (or one below it) is searched.
  std::error_code error;
  const std::filesystem::path saved = std::filesystem::weakly_canonical(mv::ToFileSystemPath(path), error);
  if (error) return;
  const std::filesystem::path root = std::filesystem::weakly_canonical(mv::ToFileSystemPath(folder), error);
  if (error) return;
  const std::filesystem::path relative = saved.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return;
  // Built in the background like the command's, without its progress
  // window, into the user's copy (the program's folder is the installer's).
  const std::u16string program = WithSlash(m_programFolder.Str());
  const std::u16string user = mv::library::GetIndexPath(true, program);
  m_indexBuilder->Start(nullptr, folder, user.empty() ? mv::library::GetIndexPath(false, program) : user, u"");
}

void CMavelinApp::OnSearchInLibrary() {
  if (m_searchDialog == nullptr) {
    auto dialog = std::make_unique<CSLCDialog>(m_pMainWnd);
    if (!dialog->Create()) return;
    if (m_pMainWnd != nullptr && m_pMainWnd->GetSafeHwnd() != nullptr) {
      RECT frame, own;
      m_pMainWnd->GetWindowRect(&frame);
      dialog->GetWindowRect(&own);
      const int w = own.right - own.left, h = own.bottom - own.top;
      dialog->MoveWindow((frame.left + frame.right - w) / 2, (frame.top + frame.bottom - h) / 2, w, h);
    }
    m_searchDialog = std::move(dialog);
  }
  m_searchDialog->ShowWindow(SW_SHOW);
  m_searchDialog->SetFocus();
  if (CWnd* edit = m_searchDialog->GetDlgItem(CSLCDialog::kEditId)) edit->SetFocus();
}
