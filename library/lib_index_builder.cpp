#include "library/lib_index_builder.h"

#include <chrono>
#include <filesystem>
#include <future>

#include "core/script_engine.h"
#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "dialogs/progress_wnd.h"
#include "fileformat/binary/library_file.h"
#include "library/lib_search_engine.h"
#include "library/lib_search_services.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "platform/base/utf16.h"
#include "platform/user/user.h"

namespace {

namespace fs = std::filesystem;
namespace lib = mv::library;
using namespace std::chrono_literals;

constexpr int kTextCreatingIndex = 572;
// Posted by the builder thread to its progress window: wParam the new
// position, or kHideProgress.
constexpr UINT kMsgIndexProgress = WM_APP + 0x0121;
constexpr WPARAM kHideProgress = static_cast<WPARAM>(-1);

// "Shapes.MVL" is a library; "Shapes.mvl.bak" is not.
bool IsLibraryFileName(const fs::path& path) {
  std::string name = path.filename().string();
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return tail == ".mvl";
}

}  // namespace

// The progress window, moved only on the user-interface thread: the
// builder thread posts to it.
class CIndexProgressWnd : public CProgressWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kMsgIndexProgress) return CProgressWnd::WindowProc(message, wParam, lParam);
    if (wParam == kHideProgress) (void)HideProgress();
    else SetPos(static_cast<std::int32_t>(wParam));
    return 0;
  }
};

CLibIndexBuilder::CLibIndexBuilder() = default;

CLibIndexBuilder::~CLibIndexBuilder() {
  RequestStop();
  if (m_thread.joinable()) m_thread.join();
}

void CLibIndexBuilder::Start(CLibSearchEngine* engine, const std::u16string& librariesFolder,
                             const std::u16string& primaryPath, const std::u16string& secondaryPath) {
  std::uint32_t idle = m_state.load() & ~kRunning;
  if (m_state.load() & kRunning) return;
  if (!m_state.compare_exchange_strong(idle, idle | kRunning)) return;
  if (m_thread.joinable()) m_thread.join();  // the last build has ended
  m_folder = librariesFolder;
  Job job{librariesFolder, primaryPath, secondaryPath, std::nullopt, nullptr};
  if (engine != nullptr) {
    job.oldIndex = engine->IndexSnapshot();
    job.statusWindow = engine->GetNotifyWindow();
  }
  // Start returns once the thread holds the run lock, so a wait that
  // follows waits for this build.
  std::promise<void> started;
  std::future<void> held = started.get_future();
  m_thread = std::thread(&CLibIndexBuilder::Run, this, std::move(job), &started);
  held.wait();
}

void CLibIndexBuilder::RequestStop() { m_state.fetch_or(kStopRequested); }

bool CLibIndexBuilder::WaitAndReset() {
  const bool ended = m_runLock.try_lock_for(10s);
  if (ended) m_runLock.unlock();
  if (m_progressShown.exchange(false) && m_progress != nullptr) (void)m_progress->HideProgress();
  m_state.store(0);
  return ended;
}

void CLibIndexBuilder::ShowProgress() {
  if (m_progress == nullptr) {
    m_progress = std::make_unique<CIndexProgressWnd>();
    m_progress->SetMessage(mv::LoadAppText(kTextCreatingIndex).c_str());
    m_progressWindow = m_progress->GetSafeHwnd();
  }
  (void)m_progress->SetRange(0, 100);
  m_progress->SetPos(0);
  (void)m_progress->ShowProgress();
  if (m_progressWindow != nullptr) ::UpdateWindow(m_progressWindow);
  m_progressShown.store(true);
  m_state.fetch_or(kStartedByCommand);
}

int CLibIndexBuilder::GetProgressPos() const { return m_progress != nullptr ? m_progress->GetPos() : 0; }

LibraryIndexMap CLibIndexBuilder::GetScanResult() const {
  std::lock_guard lock(m_scanLock);
  return m_scan;
}

void CLibIndexBuilder::SetProgress(int position) {
  if (m_progressShown.load() && m_progressWindow != nullptr)
    (void)PostMessage(m_progressWindow, kMsgIndexProgress, static_cast<WPARAM>(position), 0);
}

void CLibIndexBuilder::HideProgress() {
  if (m_progressShown.exchange(false) && m_progressWindow != nullptr)
    (void)PostMessage(m_progressWindow, kMsgIndexProgress, kHideProgress, 0);
}

void CLibIndexBuilder::TellEngines(bool available) {
  CLibSearchEngine::ForEachEngine([available](CLibSearchEngine& engine) { engine.NotifyIndexState(available); });
}

void CLibIndexBuilder::Run(Job job, std::promise<void>* started) {
  lib::SetCurrentThreadPriority(lib::WorkerPriority::kIdle);
  std::unique_lock run(m_runLock);
  started->set_value();
  TellEngines(false);
  Scan(job.folder);
  const auto stopped = [this] {
    m_state.store(0);
    TellEngines(true);
  };
  if (StopRequested()) return stopped();
  const LibraryIndexMap scanned = GetScanResult();
  // Unchanged files (same path and size as in the old index) keep their
  // words; the others are read again.
  LibraryIndexMap unchanged, toIndex;
  std::map<std::u16string, std::int32_t> unchangedIds;
  for (const auto& [id, entry] : scanned) {
    bool same = false;
    if (job.oldIndex)
      for (const auto& [oldId, old] : job.oldIndex->libraries)
        if (old == entry) same = true;
    (same ? unchanged : toIndex).emplace(id, entry);
    if (same) unchangedIds.emplace(entry.path, id);
  }
  WordPlacementMap words;
  if (job.oldIndex) {
    for (const auto& [word, placement] : job.oldIndex->words) {
      const auto old = job.oldIndex->libraries.find(placement.libraryId);
      if (old == job.oldIndex->libraries.end()) continue;
      const auto now = unchangedIds.find(old->second.path);
      if (now == unchangedIds.end()) continue;
      words.emplace_hint(words.end(), word, WordPlacement{now->second, placement.objectId});
    }
  }
  LibraryIndexMap libraries = unchanged;
  if (!toIndex.empty()) {
    for (auto& [word, placement] : IndexLibraries(toIndex, job.statusWindow))
      words.insert(words.upper_bound(word), {word, placement});
    libraries.insert(toIndex.begin(), toIndex.end());
  } else {
    HideProgress();
  }
  if (StopRequested()) return stopped();
  lib::WriteIndexFile(job.primary, libraries, words, job.folder);
  if (!job.secondary.empty()) lib::WriteIndexFile(job.secondary, libraries, words, job.folder);
  m_state.store(0);
  // The file written is what every engine takes: read once, shared.
  LibrarySearchIndex written;
  bool loaded = false;
  {
    std::lock_guard script(mv::ScriptMutex());
    loaded = lib::ReadIndexFile(job.primary, written) == lib::IndexReadResult::kOk ||
             (!job.secondary.empty() && lib::ReadIndexFile(job.secondary, written) == lib::IndexReadResult::kOk);
  }
  CLibSearchEngine::ForEachEngine([&](CLibSearchEngine& engine) {
    if (loaded && (engine.GetState() & CLibSearchEngine::kClosing) == 0) {
      engine.AdoptIndex(written);
      engine.NotifyIndexState(true);
      engine.SetState(engine.GetState() | CLibSearchEngine::kIndexLoaded);
    }
    engine.BuildWordDictionary();
  });
  TellEngines(true);
}

void CLibIndexBuilder::Scan(const std::u16string& folder) {
  {
    std::lock_guard lock(m_scanLock);
    m_scan.clear();
  }
  if (folder.empty()) return;
  std::error_code error;
  fs::recursive_directory_iterator walk(mv::ToFileSystemPath(folder), fs::directory_options::skip_permission_denied,
                                        error);
  std::int32_t next = 0;
  for (const fs::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
    if (StopRequested()) return;
    std::error_code ignored;
    if (!walk->is_regular_file(ignored) || !IsLibraryFileName(walk->path())) continue;
    const std::uintmax_t size = walk->file_size(ignored);
    std::lock_guard lock(m_scanLock);
    m_scan.emplace(next++, LibraryIndexEntry{mv::Utf8ToUtf16(walk->path().string()), static_cast<std::int32_t>(size)});
  }
}

WordPlacementMap CLibIndexBuilder::IndexLibraries(const LibraryIndexMap& toIndex, HWND statusWindow) {
  WordPlacementMap words;
  const int total = static_cast<int>(toIndex.size());
  int n = 0;
  for (const auto& [id, entry] : toIndex) {
    if (StopRequested()) return words;
    ++n;
    PostSearchStatus(statusWindow, u"Indexing " + ::GetPathFileName(entry.path, true));
    SetProgress(n * 100 / total);
    std::lock_guard script(mv::ScriptMutex());
    CMVLibrary library;
    try {
      // Files that are not libraries of a readable version, or that are
      // damaged, are left out of the index.
      if (!mv::LoadLibraryFile(library, mv::ToFileSystemPath(entry.path)).ok()) continue;
    } catch (const std::exception&) {
      continue;
    }
    const std::u16string title = library.GetTitle();
    for (int i = 0; i < library.GetMasterCount(); ++i) {
      const CMVMasterObject& master = *library.GetMasterAt(i);
      const std::u16string text =
          lib::LowerForIndex(master.GetName() + u" " + master.GetPrompt() + u" " + title + u" ");
      for (std::u16string& word : lib::IndexWordsOf(text)) {
        const auto at = words.upper_bound(word);
        words.insert(at, {std::move(word), WordPlacement{id, master.GetId()}});
      }
    }
  }
  PostSearchStatus(statusWindow, u"");
  HideProgress();
  return words;
}
