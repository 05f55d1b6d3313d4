// CLibIndexBuilder: builds the library search index from the library files
// under the libraries folder on a thread of idle priority, writes both
// index files and hands the new index to every library bar's search
// engine. Started by the application's command (a full rebuild with a
// progress window) or by an engine that found the index missing or stale
// (only new or changed library files are read again; the words of the
// others are carried over). The application holds one for the whole run.
#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "library/library_search_index.h"
#include "platform/user/user_types.h"

class CLibSearchEngine;
class CIndexProgressWnd;

class CLibIndexBuilder {
 public:
  enum : std::uint32_t { kRunning = 0x1, kStopRequested = 0x2, kStartedByCommand = 0x4 };

  CLibIndexBuilder();
  // Stops a running build and waits for its thread.
  ~CLibIndexBuilder();
  CLibIndexBuilder(const CLibIndexBuilder&) = delete;
  CLibIndexBuilder& operator=(const CLibIndexBuilder&) = delete;

  // Nothing while a build runs. `engine` (or null for a build from
  // scratch) gives the previous index and is told the indexing status;
  // its index is taken now, so the engine may go while the build runs.
  void Start(CLibSearchEngine* engine, const std::u16string& librariesFolder, const std::u16string& primaryPath,
             const std::u16string& secondaryPath);
  void RequestStop();
  std::uint32_t GetState() const { return m_state.load(); }
  // Waits up to 10 s for the build's end; then hides the progress window
  // and clears the state. Whether the build had ended.
  bool WaitAndReset();
  // UI thread: shows the progress window (made on first use) and marks the
  // build as the user's.
  void ShowProgress();
  // The progress window's position (0 when it was never shown).
  int GetProgressPos() const;

  // What the last build scanned (identifier -> file), for inspection.
  LibraryIndexMap GetScanResult() const;

 private:
  struct Job {
    std::u16string folder, primary, secondary;
    std::optional<LibrarySearchIndex> oldIndex;
    HWND statusWindow = nullptr;
  };

  void Run(Job job, std::promise<void>* started);
  bool StopRequested() const { return (m_state.load() & kStopRequested) != 0; }
  void Scan(const std::u16string& folder);
  WordPlacementMap IndexLibraries(const LibraryIndexMap& toIndex, HWND statusWindow);
  void SetProgress(int position);
  void HideProgress();
  static void TellEngines(bool available);

  std::timed_mutex m_runLock;  // held by the thread from its first to its last step
  std::atomic<std::uint32_t> m_state{0};
  std::u16string m_folder;
  mutable std::mutex m_scanLock;
  LibraryIndexMap m_scan;
  std::atomic<bool> m_progressShown{false};
  std::unique_ptr<CIndexProgressWnd> m_progress;
  HWND m_progressWindow = nullptr;
  std::thread m_thread;
};
