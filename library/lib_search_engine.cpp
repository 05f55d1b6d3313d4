#include "library/lib_search_engine.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>

#include "core/script_engine.h"
#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/library_file.h"
#include "fileformat/binary/object_fragment.h"
#include "library/lib_index_builder.h"
#include "library/lib_search_services.h"
#include "library/library_bar.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/shapes/paint.h"
#include "platform/user/user.h"
#include "view/commands/library_commands.h"

namespace {

namespace fs = std::filesystem;
namespace lib = mv::library;
using namespace std::chrono_literals;

constexpr int kTextLoadingIndex = 586;
constexpr int kTextSearchResults = 587;

bool SearchFileExists(const std::u16string& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(mv::ToFileSystemPath(path), error);
}

// Application text 587 with the query in place of its "%s".
std::u16string ResultsTitle(std::u16string_view query) {
  std::u16string title = mv::LoadAppText(kTextSearchResults);
  const std::size_t at = title.find(u"%s");
  if (at != std::u16string::npos) title.replace(at, 2, query);
  else title += query;
  return title;
}

// The found masters of one library file, read under the global script
// mutex: library files are read with the scripts held off.
std::map<std::int32_t, std::shared_ptr<const LoadedMaster>> ReadFoundMasters(const std::u16string& path,
                                                                          const std::set<std::int32_t>& ids) {
  std::map<std::int32_t, std::shared_ptr<const LoadedMaster>> loaded;
  std::lock_guard script(mv::ScriptMutex());
  CMVLibrary library;
  try {
    if (!mv::LoadLibraryFile(library, mv::ToFileSystemPath(path)).ok()) return loaded;
    const std::u16string file = ::GetPathFileName(path, true);
    for (std::int32_t id : ids) {
      CMVMasterObject* master = library.FindMasterById(id);
      if (master == nullptr || master->GetShape() == nullptr) continue;
      auto copy = std::make_shared<LoadedMaster>();
      CMVPaint* const sources[] = {master->GetShape()};
      copy->drawing = mv::WriteObjectFragment(library, sources);
      copy->name = master->GetName() + u"[" + file + u"]";
      copy->prompt = master->GetPrompt();
      copy->sourcePath = path;
      const auto icon = master->GetIconBits();
      copy->icon.assign(icon.begin(), icon.end());
      loaded.emplace(id, std::move(copy));
    }
  } catch (const std::exception&) {
    // A damaged library or a drawing that cannot be copied finds nothing.
  }
  return loaded;
}

}  // namespace

UINT RefreshLibraryContentMessage() {
  static const UINT message = RegisterWindowMessage(u"RefreshLibraryContent");
  return message;
}

std::mutex& CLibSearchEngine::EnginesLock() {
  static std::mutex lock;
  return lock;
}

std::vector<CLibSearchEngine*>& CLibSearchEngine::Engines() {
  static std::vector<CLibSearchEngine*> engines;
  return engines;
}

CLibSearchEngine::CLibSearchEngine(CLibraryBar* bar)
    : m_bar(bar), m_window(bar != nullptr ? bar->GetSafeHwnd() : nullptr) {
  {
    std::lock_guard lock(EnginesLock());
    Engines().push_back(this);
    // A bar made later shares the index another engine has loaded.
    for (CLibSearchEngine* other : Engines()) {
      if (other == this || (other->GetState() & kIndexLoaded) == 0) continue;
      LibrarySearchIndex index = other->IndexSnapshot();
      std::lock_guard indexLock(m_indexLock);
      m_index = std::move(index);
      m_state.fetch_or(kIndexLoaded);
      return;
    }
  }
  StartWorker(true, true);
}

CLibSearchEngine::~CLibSearchEngine() {
  {
    std::lock_guard lock(EnginesLock());
    std::erase(Engines(), this);
  }
  SetState(GetState() | kClosing);
  std::lock_guard lock(m_threadsLock);
  for (WorkerThread& worker : m_threads) worker.thread.join();
}

void CLibSearchEngine::StartWorker(bool idle, bool wait) {
  std::lock_guard lock(m_threadsLock);
  // Workers that have ended are joined before another starts.
  std::erase_if(m_threads, [](WorkerThread& worker) {
    if (!worker.done->load()) return false;
    worker.thread.join();
    return true;
  });
  auto started = std::make_unique<std::promise<void>>();
  std::future<void> held = started->get_future();
  auto done = std::make_shared<std::atomic<bool>>(false);
  m_threads.push_back({std::thread(&CLibSearchEngine::Worker, this, idle, started.release(), done), done});
  if (wait) held.wait();
}

void CLibSearchEngine::Worker(bool idle, std::promise<void>* startedSignal, std::shared_ptr<std::atomic<bool>> done) {
  struct Done {
    std::atomic<bool>& flag;
    ~Done() { flag.store(true); }
  } markDone{*done};
  lib::SetCurrentThreadPriority(idle ? lib::WorkerPriority::kIdle : lib::WorkerPriority::kNormal);
  std::unique_lock worker(m_workerLock);
  std::unique_ptr<std::promise<void>>(startedSignal)->set_value();
  if (GetState() == 0) std::this_thread::sleep_for(500ms);
  const lib::SearchServices& services = lib::GetSearchServices();
  std::u16string folder = services.librariesFolder ? services.librariesFolder() : std::u16string();
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  if ((GetState() & kIndexLoaded) == 0 && !CheckIndex(folder)) {
    ClearBits(kSearchRunning);
    return;
  }
  if (GetState() & kClosing) {
    ClearBits(kSearchRunning);
    return;
  }
  Post(kMsgSearchRunning, 1);
  do {
    ComputeResults();
  } while (!LoadFoundMasters());
  ClearBits(kSearchRunning);
  Post(kMsgSearchRunning, 0);
}

bool CLibSearchEngine::CheckIndex(const std::u16string& folder) {
  const lib::SearchServices& services = lib::GetSearchServices();
  CLibIndexBuilder* builder = services.builder;
  if ((builder != nullptr && (builder->GetState() & CLibIndexBuilder::kRunning)) || (GetState() & kLoadingIndex))
    return false;
  const std::u16string program = lib::GetIndexPath(false, services.programFolder);
  const std::u16string user = lib::GetIndexPath(true, services.programFolder);
  const std::int32_t total = lib::DirectorySize(folder);
  const auto current = [&] {
    std::lock_guard lock(m_indexLock);
    return m_index.directorySize == total;
  };
  // A current user copy is also given to the program folder when that
  // has none.
  const auto userCopyReady = [&] {
    if (LoadIndex(user) != kLoadOk || !current()) return false;
    std::error_code ignored;
    fs::copy_file(mv::ToFileSystemPath(user), mv::ToFileSystemPath(program), fs::copy_options::skip_existing, ignored);
    return true;
  };
  bool ready = (LoadIndex(program) == kLoadOk && current()) || userCopyReady();
  if (!ready) {
    if (GetState() & kClosing) return false;
    // The old index of the rebuild is the last file that loaded.
    if (builder != nullptr) builder->Start(this, folder, user, program);
  } else {
    NotifyIndexState(true);
    m_state.fetch_or(kIndexLoaded);
  }
  Post(kMsgSearchIndexChecked, 0);
  const std::uint32_t both = kSearchRunning | kIndexLoaded;
  if ((GetState() & both) != both) {
    ClearBits(kSearchRunning);
    BuildWordDictionary();
  }
  return true;
}

void CLibSearchEngine::StartSearch(std::u16string_view text) {
  {
    std::lock_guard lock(m_stateLock);
    m_query = lib::LowerForIndex(text);
  }
  EnsureResultsLibrary();
  const std::uint32_t state = GetState();
  if ((state & kSearchRunning) == 0 && (state & kIndexLoaded) != 0 && (state & kClosing) == 0) {
    m_state.fetch_or(kSearchRunning);
    StartWorker(false, false);
  }
}

void CLibSearchEngine::StopSearch() {
  if ((GetState() & kSearchRunning) == 0) return;
  std::lock_guard lock(m_stateLock);
  m_query = kStopText;
}

void CLibSearchEngine::SetState(std::uint32_t bits) {
  m_state.store(bits);
  if (bits & kClosing) {
    // Told even when no search is marked running: a starting worker reads
    // the query before its first pass.
    std::lock_guard lock(m_stateLock);
    m_query = kStopText;
  }
}

bool CLibSearchEngine::WaitForWorker() {
  const bool ended = m_workerLock.try_lock_for(10s);
  if (ended) m_workerLock.unlock();
  if (GetState() & kSearchRunning) {
    ClearBits(kSearchRunning);
    if (GetState() & kClosing) {
      std::lock_guard lock(m_stateLock);
      m_query = kStopText;
    }
  }
  return ended;
}

std::u16string CLibSearchEngine::GetQuery() const {
  std::lock_guard lock(m_stateLock);
  return m_query;
}

int CLibSearchEngine::LoadIndex(const std::u16string& path) {
  if (GetState() & kClosing) return kLoadClosing;
  const bool hadIndex = (GetState() & kIndexLoaded) != 0;
  if (!hadIndex) PostStatus(mv::LoadAppText(kTextLoadingIndex));
  m_state.fetch_or(kLoadingIndex);
  LibrarySearchIndex read;
  lib::IndexReadResult result;
  {
    std::lock_guard script(mv::ScriptMutex());
    result = lib::ReadIndexFile(path, read);
  }
  if (result != lib::IndexReadResult::kOk) {
    if (!hadIndex) PostStatus(u"");
    ClearBits(kLoadingIndex);
    return result == lib::IndexReadResult::kNoTagTable ? kLoadNoTagTable : kLoadUnreadable;
  }
  ClearBits(kLoadingIndex);
  if (GetState() & kClosing) return kLoadClosing;
  std::lock_guard lock(m_indexLock);
  m_index = std::move(read);
  return kLoadOk;
}

void CLibSearchEngine::AdoptIndex(const LibrarySearchIndex& index) {
  if (GetState() & kClosing) return;
  std::lock_guard lock(m_indexLock);
  m_index = index;
}

LibrarySearchIndex CLibSearchEngine::IndexSnapshot() const {
  std::lock_guard lock(m_indexLock);
  return m_index;
}

void CLibSearchEngine::Post(UINT message, WPARAM wParam) const {
  if (m_window != nullptr) (void)PostMessage(m_window, message, wParam, 0);
}

namespace {

std::mutex& StatusReceiversLock() {
  static std::mutex lock;
  return lock;
}

std::set<HWND>& StatusReceivers() {
  static std::set<HWND> windows;
  return windows;
}

}  // namespace

void AcceptSearchStatus(HWND window, bool accept) {
  std::lock_guard lock(StatusReceiversLock());
  if (accept)
    StatusReceivers().insert(window);
  else
    StatusReceivers().erase(window);
}

void PostSearchStatus(HWND window, std::u16string_view text) {
  // Posted under the lock, so a window that stops accepting has every text
  // meant for it queued already.
  std::lock_guard lock(StatusReceiversLock());
  if (window == nullptr || !StatusReceivers().contains(window)) return;
  auto* copy = new char16_t[text.size() + 1];
  std::copy(text.begin(), text.end(), copy);
  copy[text.size()] = 0;
  if (!PostMessage(window, kMsgSearchStatus, reinterpret_cast<WPARAM>(copy), 0)) delete[] copy;
}

void CLibSearchEngine::PostStatus(std::u16string_view text) const { PostSearchStatus(m_window, text); }

void CLibSearchEngine::NotifyIndexState(bool available) const {
  PostStatus(u"");
  Post(kMsgSearchIndexState, available ? 1 : 0);
}

void CLibSearchEngine::BuildWordDictionary() const {
  // Filled once per program run, by the first engine that gets here.
  static std::mutex building;
  std::lock_guard once(building);
  if (!lib::IsDictionaryEmpty()) return;
  std::lock_guard lock(m_indexLock);
  std::u16string first;
  std::vector<std::u16string> group;
  for (auto it = m_index.words.begin(); it != m_index.words.end(); it = m_index.words.upper_bound(it->first)) {
    const std::u16string& word = it->first;
    if (word.empty()) continue;
    if (word.substr(0, 1) != first) {
      if (!group.empty()) lib::AddDictionaryWords(first, group);
      group.clear();
      first = word.substr(0, 1);
    }
    group.push_back(word);
  }
  if (!group.empty()) lib::AddDictionaryWords(first, group);
}

// --- results ---------------------------------------------------------------------

std::vector<FoundMaster> CLibSearchEngine::MatchesOf(std::u16string_view word) const {
  std::vector<FoundMaster> exact, prefix, inner;
  std::lock_guard lock(m_indexLock);
  for (const auto& [indexWord, placement] : m_index.words) {
    const std::size_t at = indexWord.find(word);
    if (at == std::u16string::npos) continue;
    FoundMaster found{indexWord, placement.libraryId, placement.objectId, nullptr, false};
    (indexWord.size() == word.size() ? exact : at == 0 ? prefix : inner).push_back(std::move(found));
  }
  exact.insert(exact.end(), std::make_move_iterator(prefix.begin()), std::make_move_iterator(prefix.end()));
  exact.insert(exact.end(), std::make_move_iterator(inner.begin()), std::make_move_iterator(inner.end()));
  return exact;
}

void CLibSearchEngine::ComputeResults() {
  std::u16string query;
  {
    std::lock_guard lock(m_stateLock);
    if (m_query == m_served) return;
    query = m_query;
    if (query == kStopText) {
      m_served = query;
      std::erase_if(m_found, [](const FoundMaster& found) { return !found.queued; });
      return;
    }
    m_served = query;
  }
  // Only the blank separates the words of a query. A query that extends
  // the served one keeps the old results on show until the new ones are
  // computed; either way the list is computed before the bar clears.
  std::vector<FoundMaster> list;
  std::size_t at = 0;
  while (true) {
    at = query.find_first_not_of(u' ', at);
    if (at == std::u16string::npos) break;
    const std::size_t end = std::min(query.find(u' ', at), query.size());
    const std::u16string_view word(query.data() + at, end - at);
    at = end;
    std::vector<FoundMaster> matches = MatchesOf(word);
    if (list.empty()) {
      list = std::move(matches);
      continue;
    }
    std::set<std::pair<std::int32_t, std::int32_t>> keys;
    for (const FoundMaster& m : matches) keys.emplace(m.libraryId, m.objectId);
    std::erase_if(list, [&](const FoundMaster& f) { return !keys.contains({f.libraryId, f.objectId}); });
  }
  // A master found through several words occurs once.
  std::set<std::pair<std::int32_t, std::int32_t>> seen;
  std::erase_if(list, [&](const FoundMaster& f) { return !seen.emplace(f.libraryId, f.objectId).second; });
  ClearResults();
  m_found = std::move(list);
}

void CLibSearchEngine::ClearResults() {
  // The bar deletes every master of the results library when it gets
  // this; masters queued before it belong to the old generation.
  const std::uint32_t generation = m_generation.fetch_add(1) + 1;
  Post(kMsgSearchCleared, generation);
  for (FoundMaster& found : m_found) found.queued = false;
}

bool CLibSearchEngine::LoadFoundMasters() {
  Post(RefreshLibraryContentMessage(), 0);
  const lib::SearchServices& services = lib::GetSearchServices();
  for (std::size_t i = 0; i < m_found.size(); ++i) {
    std::u16string served;
    {
      std::lock_guard lock(m_stateLock);
      if (m_query != m_served) return false;  // computed again
      if (m_query == kStopText) {
        ClearBits(kSearchRunning);
        m_served.clear();
        return true;
      }
      served = m_served;
    }
    FoundMaster& entry = m_found[i];
    if (entry.master == nullptr) {
      std::u16string path;
      {
        std::lock_guard lock(m_indexLock);
        const auto it = m_index.libraries.find(entry.libraryId);
        if (it != m_index.libraries.end()) path = it->second.path;
      }
      // An index made by another installation names its own folder: the
      // file is looked for under this program's "Libraries" folder.
      if (!path.empty() && !SearchFileExists(path)) {
        const std::size_t at = path.find(u"Libraries");
        path = at == std::u16string::npos ? std::u16string() : services.programFolder + path.substr(at);
        if (!SearchFileExists(path)) path.clear();
      }
      if (path.empty()) continue;
      // One reading of the file serves every later entry of the library.
      std::set<std::int32_t> ids;
      for (std::size_t j = i; j < m_found.size(); ++j)
        if (m_found[j].libraryId == entry.libraryId && m_found[j].master == nullptr) ids.insert(m_found[j].objectId);
      const auto loaded = ReadFoundMasters(path, ids);
      for (std::size_t j = i; j < m_found.size(); ++j) {
        if (m_found[j].libraryId != entry.libraryId || m_found[j].master != nullptr) continue;
        if (const auto it = loaded.find(m_found[j].objectId); it != loaded.end()) m_found[j].master = it->second;
      }
    }
    if (entry.master != nullptr && !entry.queued) {
      PushFoundMaster(entry.master);
      entry.queued = true;
    }
  }
  ClearBits(kSearchRunning);
  Post(RefreshLibraryContentMessage(), 0);
  std::lock_guard lock(m_stateLock);
  m_served.clear();
  return true;
}

// --- queue -----------------------------------------------------------------------

void CLibSearchEngine::PushFoundMaster(std::shared_ptr<const LoadedMaster> master) {
  {
    std::lock_guard lock(m_queueLock);
    m_queue.emplace_back(m_generation.load(), std::move(master));
  }
  Post(kMsgSearchFound, 0);
}

std::shared_ptr<const LoadedMaster> CLibSearchEngine::PopFoundMaster(std::uint32_t generation) {
  std::lock_guard lock(m_queueLock);
  while (!m_queue.empty() && m_queue.front().first < generation) m_queue.pop_front();
  if (m_queue.empty() || m_queue.front().first != generation) return nullptr;
  std::shared_ptr<const LoadedMaster> master = std::move(m_queue.front().second);
  m_queue.pop_front();
  return master;
}

int CLibSearchEngine::AdoptFoundMasters(std::uint32_t generation) {
  if (m_results == nullptr || m_bar == nullptr || m_bar->Libraries().IndexOf(m_results) < 0) return 0;
  int added = 0;
  while (std::shared_ptr<const LoadedMaster> found = PopFoundMaster(generation)) {
    auto master = std::make_unique<CMVMasterObject>(m_results);
    CMVObjectReadContext context;
    CMVBinArch ar;
    if (!ar.OpenMemory(found->drawing.data(), static_cast<std::int32_t>(found->drawing.size()), true)) continue;
    try {
      mv::ReadObjectFragment(ar, context, master.get(), nullptr);
    } catch (const std::exception&) {
      continue;
    }
    if (context.objects.empty()) continue;
    std::vector<CMVPaint*> read;
    for (const auto& object : context.objects) read.push_back(object.get());
    mv::MergeFragmentInto(context, *m_results, read);
    std::unique_ptr<CMVPaint> shape;
    if (context.objects.size() == 1) {
      shape = std::move(context.objects.front());
    } else {
      for (CMVPaint* object : read) object->RecalcBounds();
      shape = CLibraryCommands::CopyForMaster(*master, read);
    }
    if (shape == nullptr) continue;
    shape->RecalcBounds();
    master->SetShape(std::move(shape));
    master->SetName(found->name);
    master->SetPrompt(found->prompt);
    master->SetSourcePath(found->sourcePath);
    if (found->icon.size() > CMVMasterObject::kIconHeaderSize) {
      const auto word = [&](int index) {
        const std::uint8_t* p = found->icon.data() + 4 * index;
        return static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
      };
      (void)master->SetIconBits(found->icon.data() + CMVMasterObject::kIconHeaderSize, word(0), word(1), word(2));
    }
    m_results->AddMaster(std::move(master));
    ++added;
  }
  // Results are found, not authored: the library stays unmodified.
  m_results->SetModified(false);
  return added;
}

void CLibSearchEngine::EnsureResultsLibrary() {
  const std::u16string query = GetQuery();
  if (query.empty() || query == kStopText || m_bar == nullptr) return;
  const std::u16string title = ResultsTitle(query);
  const CMVLibList& libraries = m_bar->Libraries();
  if (m_results == nullptr || libraries.IndexOf(m_results) < 0) {
    m_results = nullptr;
    for (int i = 0; i < libraries.GetCount(); ++i) {
      CMVLibrary* library = libraries.GetLibraryAt(i);
      if (library->GetTitle() != title) continue;
      m_results = library;
      m_bar->SetSelectedMaster(nullptr);
      while (library->GetMasterCount() > 0)
        (void)library->RemoveMaster(library->GetMasterAt(library->GetMasterCount() - 1));
      m_bar->RepaintContent();
      break;
    }
    if (m_results == nullptr) {
      auto made = std::make_unique<CMVLibrary>(true);
      const lib::SearchServices& services = lib::GetSearchServices();
      if (services.keepLibrary) {
        m_results = services.keepLibrary(std::move(made));
      } else {
        m_ownResults = std::move(made);
        m_results = m_ownResults.get();
      }
      if (m_results == nullptr) return;
      m_bar->AddLibrary(m_results);
    }
  }
  (void)m_results->SetTitle(title);
  m_results->SetModified(false);
  m_bar->RepaintList();
  m_bar->SetCurrentLibrary(m_results, true);
}
