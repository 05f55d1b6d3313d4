// CLibSearchEngine: the search of one library bar. It keeps a loaded copy
// of the library search index, checks at start whether the index files
// are present and current (starting the index builder when they are not),
// and answers searches on a worker thread: the query's words are looked up
// in the index, the masters that carry every word are read from their
// library files, and copies of them go through a queue to the bar, which
// adds them to its search-results library. The engine reaches the bar only
// by posted messages; the bar calls it on the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "library/library_search_index.h"
#include "platform/user/user_types.h"

class CLibraryBar;
class CMVLibrary;
class CMVMasterObject;

// Messages the engine posts to its bar (wParam as noted, lParam 0).
inline constexpr UINT kMsgSearchFound = 0x1404;        // a found master was queued
inline constexpr UINT kMsgSearchIndexState = 0x1406;   // wParam: 1 available, 0 not
inline constexpr UINT kMsgSearchRunning = 0x1407;      // wParam: 1 starts, 0 ends
inline constexpr UINT kMsgSearchStatus = 0x1408;       // wParam: a new char16_t[] the bar deletes
inline constexpr UINT kMsgSearchCleared = 0x1409;      // wParam: the results generation now shown
inline constexpr UINT kMsgSearchIndexChecked = 0x140A;
// The registered message "RefreshLibraryContent" (wParam a master or 0).
UINT RefreshLibraryContentMessage();
// Posts kMsgSearchStatus with a copy of the text to a window that accepts
// status texts; nothing otherwise.
void PostSearchStatus(HWND window, std::u16string_view text);
// A window accepts status texts from its creation until it goes: once it
// stops, no worker posts it another, so what is queued can be freed.
void AcceptSearchStatus(HWND window, bool accept);

// A found master as read from its library file: everything the bar needs
// to make its copy in the results library. Shared and never changed, so a
// result can be queued again after the bar dropped its copy.
struct LoadedMaster {
  std::u16string name;    // "<name>[<library file name>]"
  std::u16string prompt;
  std::u16string sourcePath;
  std::vector<std::uint8_t> icon;      // the master's icon block, empty for none
  std::vector<std::uint8_t> drawing;   // the drawing as an object fragment
};

struct FoundMaster {
  std::u16string word;  // the index word that matched
  std::int32_t libraryId = 0;
  std::int32_t objectId = 0;
  std::shared_ptr<const LoadedMaster> master;  // null until loaded
  bool queued = false;
};

class CLibSearchEngine {
 public:
  enum : std::uint32_t { kIndexLoaded = 0x1, kSearchRunning = 0x2, kLoadingIndex = 0x4, kClosing = 0x8 };
  enum : int { kLoadOk = 0, kLoadNoTagTable = 1, kLoadUnreadable = 2, kLoadClosing = 3 };
  static constexpr std::u16string_view kStopText = u"#_STOP__SEARCH_#";

  // `bar` may be null (then nothing is posted and no results library is
  // kept). Takes the index of another engine that has one; otherwise a
  // worker checks the index files at idle priority.
  explicit CLibSearchEngine(CLibraryBar* bar);
  // Stops and waits for the engine's workers.
  ~CLibSearchEngine();
  CLibSearchEngine(const CLibSearchEngine&) = delete;
  CLibSearchEngine& operator=(const CLibSearchEngine&) = delete;

  // UI thread: the text, lower-cased, becomes the query; a worker starts
  // when none runs and the index is loaded.
  void StartSearch(std::u16string_view text);
  void StopSearch();
  std::uint32_t GetState() const { return m_state.load(); }
  // Replaces the bits; the closing bit stops a running search.
  void SetState(std::uint32_t bits);
  // Waits up to 10 s for the running worker; false on a timeout.
  bool WaitForWorker();
  int LoadIndex(const std::u16string& path);
  // Takes an index read elsewhere (the builder's) as the loaded one.
  void AdoptIndex(const LibrarySearchIndex& index);
  LibrarySearchIndex IndexSnapshot() const;
  void PostStatus(std::u16string_view text) const;
  void NotifyIndexState(bool available) const;
  // UI thread: the bar's results library exists, is titled after the query
  // and is its current library.
  void EnsureResultsLibrary();
  CMVLibrary* GetResultsLibrary() const { return m_results; }
  HWND GetNotifyWindow() const { return m_window; }
  void BuildWordDictionary() const;
  std::u16string GetQuery() const;

  // The queue of found masters. Each queued master carries the results
  // generation it belongs to: the bar takes those of the generation it
  // shows, drops older ones and leaves newer ones until it has cleared.
  void PushFoundMaster(std::shared_ptr<const LoadedMaster> master);
  std::shared_ptr<const LoadedMaster> PopFoundMaster(std::uint32_t generation);
  // UI thread: adds every queued master of `generation` to the results
  // library; the number added.
  int AdoptFoundMasters(std::uint32_t generation);

  // The engines of all bars, in creation order (for the index builder).
  template <class Fn>
  static void ForEachEngine(Fn fn) {
    std::lock_guard lock(EnginesLock());
    for (CLibSearchEngine* engine : Engines()) fn(*engine);
  }

 private:
  static std::mutex& EnginesLock();
  static std::vector<CLibSearchEngine*>& Engines();

  // With `wait`, returns once the worker holds the worker lock.
  void StartWorker(bool idle, bool wait);
  void Worker(bool idle, std::promise<void>* started, std::shared_ptr<std::atomic<bool>> done);
  bool CheckIndex(const std::u16string& librariesFolder);  // false: the worker ends
  void ComputeResults();
  std::vector<FoundMaster> MatchesOf(std::u16string_view word) const;
  bool LoadFoundMasters();  // true: finished
  void ClearResults();
  void Post(UINT message, WPARAM wParam) const;
  void ClearBits(std::uint32_t bits) { m_state.fetch_and(~bits); }

  mutable std::mutex m_indexLock;  // the loaded index
  LibrarySearchIndex m_index;
  std::vector<FoundMaster> m_found;  // the worker's result list, in rank order
  std::timed_mutex m_workerLock;     // held by a worker for its whole run
  std::atomic<std::uint32_t> m_state{0};
  mutable std::mutex m_stateLock;  // the query and the served query
  std::mutex m_queueLock;
  CLibraryBar* m_bar;
  HWND m_window = nullptr;  // the bar's window, fixed at construction
  std::u16string m_query;
  CMVLibrary* m_results = nullptr;
  std::unique_ptr<CMVLibrary> m_ownResults;  // when the application keeps none
  std::u16string m_served;
  std::deque<std::pair<std::uint32_t, std::shared_ptr<const LoadedMaster>>> m_queue;
  std::atomic<std::uint32_t> m_generation{0};
  struct WorkerThread {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex m_threadsLock;
  std::vector<WorkerThread> m_threads;
};
