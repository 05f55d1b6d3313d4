// Content download of shape libraries: a library that is a placeholder on
// the user's disk is filled from the content server when the user opens it.
// One job per library in a process-wide list under one lock; one worker
// thread per job fetches the file over HTTP into a temporary file, moves it
// over the placeholder only when the whole body arrived, and asks the
// application to replace the placeholder library with the downloaded one.
// The connection's listener turns progress into the library's title.
//
// Worker and transfer threads never touch a library object: they keep the
// text to show in the job and ask the user-interface thread (through the
// services below, by posted messages in the program) to apply it.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "library/net_interfaces.h"

class CMVLibrary;

namespace mv {
class Event;
}

// A broken-down local time: seconds, minutes, hours, day of month, month,
// years since 1900, weekday, day of year, daylight-saving flag.
using DownloadTime = std::array<int, 9>;
DownloadTime DownloadTimeFrom(const std::tm& time);
DownloadTime DownloadTimeNow();
// Seconds from `from` to `to` as calendar times (0 when either is unset or
// `to` lies before `from`).
std::int64_t DownloadSecondsBetween(const DownloadTime& from, const DownloadTime& to);

struct DownloadJob {
  std::u16string path;  // full local path of the placeholder file
  double received = 0;
  double total = 0;
  DownloadTime start{};
  DownloadTime lastProgress{};
  CMVLibrary* library = nullptr;  // the key; never dereferenced off the UI thread
  IXHTTPConnection* connection = nullptr;
  bool thread = false;  // a worker runs for the job
  bool running = false;
  bool ended = false;
  std::u16string title;  // the library's title when the job was added
  bool cancelRequested = false;
  bool failed = false;
  std::u16string shownTitle;  // what the library's title should read now; empty: unchanged
};

class DownloadJobList {
 public:
  static DownloadJobList& Instance();

  int GetCount();
  // `title` is the library's title now (read on the UI thread by the caller).
  void AddJob(double received, double total, const DownloadTime& start, CMVLibrary* library,
              const std::u16string& path, const std::u16string& title, bool thread, bool running);
  bool ResetJob(CMVLibrary* library, const DownloadTime& time);
  bool RemoveJob(CMVLibrary* library);
  bool HasJob(CMVLibrary* library);
  bool GetPath(CMVLibrary* library, std::u16string& path);
  std::u16string GetTitle(CMVLibrary* library);
  bool IsQueuedPath(const std::u16string& path);
  bool IsQueuedTitle(const std::u16string& title);
  CMVLibrary* FindByTitle(const std::u16string& title);
  CMVLibrary* FindByConnection(IXConnection* connection);
  bool SetConnection(CMVLibrary* library, IXHTTPConnection* connection);
  IXHTTPConnection* GetJobFor(CMVLibrary* library);
  bool SetThread(CMVLibrary* library, bool thread);
  bool GetThread(CMVLibrary* library);
  bool SetReceived(CMVLibrary* library, std::uint32_t bytes);
  std::uint32_t GetReceived(CMVLibrary* library);
  bool SetTotal(CMVLibrary* library, std::uint32_t bytes);
  std::uint32_t GetTotal(CMVLibrary* library);
  bool SetLastTime(CMVLibrary* library, const DownloadTime& time);
  DownloadTime GetLastTime(CMVLibrary* library);
  DownloadTime GetStartTime(CMVLibrary* library);
  bool ClearRunning(CMVLibrary* library);
  bool IsRunning(CMVLibrary* library);
  bool SetEnded(CMVLibrary* library);
  bool IsEndedOrMissing(CMVLibrary* library);
  bool RequestCancel(CMVLibrary* library);
  bool IsCancelRequested(CMVLibrary* library);
  bool SetFailed(CMVLibrary* library);
  bool IsFailed(CMVLibrary* library);
  bool SetShownTitle(CMVLibrary* library, const std::u16string& text);
  std::u16string GetShownTitle(CMVLibrary* library);
  // Every job's library, in list order.
  std::vector<CMVLibrary*> Libraries();

 private:
  DownloadJob* Find(CMVLibrary* library);  // under m_lock

  std::mutex m_lock;
  std::vector<DownloadJob> m_jobs;
};

// Turns a transfer's events into the job's state and title.
class DownLoadConnectionListner : public IXConnectionListener {
 public:
  void OnStart(IXConnection*, const char16_t*) override {}
  void OnFinish(IXConnection*, const char16_t*) override {}
  void OnCancel(IXConnection* connection, const char16_t* url) override;
  void OnSuccess(IXConnection*, const char16_t*) override {}
  void OnError(IXConnection* connection, const char16_t* url, int result) override;
  void OnProgress(IXConnection* connection, const char16_t* url, int received, int expected) override;
};

// The one session of the downloads, shared by reference count.
IXSession* AcquireDownloadSession();
void ReleaseDownloadSession();

namespace mv::library {

// Where library content comes from. An empty host: downloads are off and
// placeholders stay plain empty libraries.
struct ContentServer {
  std::u16string host;  // "name" or "name:port"
  std::u16string user;
  std::u16string password;
};

// What the downloader asks of the application. The program's defaults post
// to the main window: 0x1401 (with the library) for the library's bar to
// refresh, 0x1402 close the placeholder, 0x1403 open the downloaded file;
// tests replace them. All but librariesFolder are called from worker threads.
struct DownloadServices {
  std::function<std::u16string()> librariesFolder;  // with a trailing slash
  ContentServer server;
  std::function<void(CMVLibrary*)> notifyBar;        // refresh the panel and title
  std::function<void(CMVLibrary*)> closeLibrary;     // the placeholder goes
  std::function<void(const std::u16string&)> openLibrary;  // the downloaded file comes
};
void SetDownloadServices(DownloadServices services);
// The services with the program's defaults for members left empty.
DownloadServices GetDownloadServices();
// The window that receives 0x1401, and the close and open requests of
// library/main_frame_messages.h, by default.
void SetDownloadMainWindow(void* hwnd);

constexpr unsigned kMsgDownloadProgress = 0x1401;

// Signalled except while a thread cancels a download connection / while the
// application opens a document file.
mv::Event& DownloadCancelGate();
mv::Event& DownloadOpenGate();

// The library's title while `received` of `total` bytes arrived.
std::u16string ProgressTitle(const std::u16string& title, double received, double total);
// The part of a full path that begins at the folder word "Libraries"; false
// when there is none or when what follows is not a plain relative path of
// names (no "." or "..", no empty or drive parts, no control characters),
// so that it can name no place outside the library folder or the server's.
bool RelativeLibraryPath(const std::u16string& fullPath, std::u16string& relative);
// "/Materials/mvv/" and the relative path with slashes, blanks as "%20".
std::u16string ContentServerPath(const std::u16string& relative);
// The library folder and the relative path less its "Libraries" word.
std::u16string LocalLibraryTarget(const std::u16string& folder, const std::u16string& relative);

// Starts the download of a placeholder library: a failed job is restarted,
// a queued one left alone, else a job is added and its worker started.
// False when nothing started (no server, no library path, a running job).
bool StartLibraryDownload(CMVLibrary& library);
// A new worker for the library's existing job; false without one.
bool RestartLibraryDownload(CMVLibrary* library);
// Whether a library file of this path could come from the content server:
// a server is set, the library folder is known and the path holds a plain
// relative part from the folder word "Libraries" on.
bool CanDownloadLibrary(const std::u16string& path);
// A library's name: its file name less a final ".mvl" (any case).
std::u16string LibraryNameOf(const std::u16string& path);
// A template's missing libraries (paths as the template names them). One
// whose name a job already downloads leaves the list (a failed job is
// restarted). For each other one that can be downloaded, `placeholder`
// makes the empty library that its download fills (the library of that
// path, titled with its name, shown), and the download starts; those stay
// in the list, as do the ones that cannot be downloaded.
void StartMissingLibraryDownloads(std::vector<std::u16string>& missing,
                                  const std::function<CMVLibrary*(const std::u16string& path)>& placeholder);
// Stops the job's transfer (the cancel gate reset around it).
void CancelLibraryDownload(CMVLibrary* library);
// For a library that closes: its download stops and drops what it received;
// a job without a worker (a failed one) goes at once.
void DropLibraryDownload(CMVLibrary* library);
// Every job is asked to drop its file and its transfer is stopped; then
// waits up to `timeoutMs` for the workers. True when none is left running.
bool CancelAllDownloads(unsigned timeoutMs);
// True once no worker runs (waits at most `timeoutMs`).
bool WaitForDownloadWorkers(unsigned timeoutMs);
// On the UI thread: the library's title from its job (progress or error).
void ApplyDownloadTitle(CMVLibrary* library);

}  // namespace mv::library
