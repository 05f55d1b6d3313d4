#include "library/content_download.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/util/string_path.h"
#include "fileformat/binary/library_file.h"
#include "library/main_frame_messages.h"
#include "library/net_session.h"
#include "model/document/mv_library.h"
#include "platform/base/sync.h"
#include "platform/base/utf16.h"
#include "platform/user/user.h"

namespace {

constexpr std::u16string_view kLibrariesWord = u"Libraries";
constexpr std::u16string_view kServerRoot = u"/Materials/mvv/";
constexpr std::u16string_view kErrorMark = u"(Error!!!)";

// The session shared by the downloads.
std::mutex g_sessionCountLock;
IXSession* g_downloadSession = nullptr;
int g_downloadSessionCount = 0;

// Locks of the worker's steps that touch shared state.
std::mutex g_sessionStepLock, g_listenerStepLock, g_finishStepLock;

std::mutex g_servicesLock;
mv::library::DownloadServices g_services;
std::atomic<HWND> g_mainWindow{nullptr};

// Workers still running, for shut-down and tests.
std::mutex g_workersLock;
std::condition_variable g_workersDone;
int g_workers = 0;

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// One name of a relative path: no navigation, drive or device syntax.
bool IsPlainName(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  return std::none_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20 || c == u':' || c == 0x7F; });
}

// A library that a template names may belong in a folder of the library
// folder that this user does not have yet.
bool MakeLibraryTargetFolder(const std::u16string& target) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(mv::ToFileSystemPath(target)).parent_path();
  return folder.empty() || std::filesystem::is_directory(folder, error) ||
         std::filesystem::create_directories(folder, error);
}

}  // namespace

using mv::library::DownloadServices;

DownloadTime DownloadTimeFrom(const std::tm& t) {
  return {t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon, t.tm_year, t.tm_wday, t.tm_yday, t.tm_isdst};
}

DownloadTime DownloadTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return DownloadTimeFrom(local);
}

std::int64_t DownloadSecondsBetween(const DownloadTime& from, const DownloadTime& to) {
  const auto calendar = [](const DownloadTime& t) {
    std::tm tm{};
    tm.tm_sec = t[0];
    tm.tm_min = t[1];
    tm.tm_hour = t[2];
    tm.tm_mday = t[3];
    tm.tm_mon = t[4];
    tm.tm_year = t[5];
    tm.tm_isdst = t[8];
    return std::mktime(&tm);
  };
  if (from[3] == 0 || to[3] == 0) return 0;  // a day of month 0: no time stored
  const std::time_t a = calendar(from), b = calendar(to);
  if (a == -1 || b == -1 || b < a) return 0;
  return static_cast<std::int64_t>(b - a);
}

// ---- job list ----

DownloadJobList& DownloadJobList::Instance() {
  static DownloadJobList list;
  return list;
}

DownloadJob* DownloadJobList::Find(CMVLibrary* library) {
  for (DownloadJob& job : m_jobs)
    if (job.library == library) return &job;
  return nullptr;
}

int DownloadJobList::GetCount() {
  std::lock_guard lock(m_lock);
  return static_cast<int>(m_jobs.size());
}

void DownloadJobList::AddJob(double received, double total, const DownloadTime& start, CMVLibrary* library,
                             const std::u16string& path, const std::u16string& title, bool thread, bool running) {
  DownloadJob job;
  job.received = received;
  job.total = total;
  job.start = start;
  job.lastProgress = start;
  job.library = library;
  job.path = path;
  job.title = title;
  job.thread = thread;
  job.running = running;
  std::lock_guard lock(m_lock);
  m_jobs.push_back(std::move(job));
}

bool DownloadJobList::ResetJob(CMVLibrary* library, const DownloadTime& time) {
  std::lock_guard lock(m_lock);
  DownloadJob* job = Find(library);
  if (!job) return false;
  job->received = job->total = 0;
  job->failed = job->cancelRequested = job->ended = false;
  job->connection = nullptr;
  job->start = job->lastProgress = time;
  job->running = true;
  job->shownTitle.clear();
  return true;
}

bool DownloadJobList::RemoveJob(CMVLibrary* library) {
  std::lock_guard lock(m_lock);
  const auto found = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const DownloadJob& j) { return j.library == library; });
  if (found == m_jobs.end()) return false;
  m_jobs.erase(found);
  return true;
}

bool DownloadJobList::HasJob(CMVLibrary* library) {
  std::lock_guard lock(m_lock);
  return Find(library) != nullptr;
}

bool DownloadJobList::GetPath(CMVLibrary* library, std::u16string& path) {
  std::lock_guard lock(m_lock);
  const DownloadJob* job = Find(library);
  if (job) path = job->path;
  return job != nullptr;
}

std::u16string DownloadJobList::GetTitle(CMVLibrary* library) {
  std::lock_guard lock(m_lock);
  const DownloadJob* job = Find(library);
  return job ? job->title : std::u16string();
}

bool DownloadJobList::IsQueuedPath(const std::u16string& path) {
  std::lock_guard lock(m_lock);
  return std::any_of(m_jobs.begin(), m_jobs.end(), [&](const DownloadJob& j) { return j.path == path; });
}

bool DownloadJobList::IsQueuedTitle(const std::u16string& title) { return FindByTitle(title) != nullptr; }

CMVLibrary* DownloadJobList::FindByTitle(const std::u16string& title) {
  std::lock_guard lock(m_lock);
  for (const DownloadJob& job : m_jobs)
    if (job.title == title) return job.library;
  return nullptr;
}

CMVLibrary* DownloadJobList::FindByConnection(IXConnection* connection) {
  std::lock_guard lock(m_lock);
  for (const DownloadJob& job : m_jobs)
    if (connection != nullptr && job.connection == connection) return job.library;
  return nullptr;
}

// The setters and getters of one field share one shape.
#define MV_JOB_SET(name, type, field)                      \
  bool DownloadJobList::name(CMVLibrary* library, type v) { \
    std::lock_guard lock(m_lock);                          \
    DownloadJob* job = Find(library);                      \
    if (job) job->field = v;                               \
    return job != nullptr;                                 \
  }
#define MV_JOB_GET(name, type, field, none)      \
  type DownloadJobList::name(CMVLibrary* library) { \
    std::lock_guard lock(m_lock);                \
    const DownloadJob* job = Find(library);      \
    return job ? static_cast<type>(job->field) : none; \
  }

MV_JOB_SET(SetConnection, IXHTTPConnection*, connection)
MV_JOB_GET(GetJobFor, IXHTTPConnection*, connection, nullptr)
MV_JOB_SET(SetThread, bool, thread)
MV_JOB_GET(GetThread, bool, thread, false)
MV_JOB_SET(SetReceived, std::uint32_t, received)
MV_JOB_GET(GetReceived, std::uint32_t, received, 0)
MV_JOB_SET(SetTotal, std::uint32_t, total)
MV_JOB_GET(GetTotal, std::uint32_t, total, 0)
MV_JOB_SET(SetLastTime, const DownloadTime&, lastProgress)
MV_JOB_GET(GetLastTime, DownloadTime, lastProgress, DownloadTime{})
MV_JOB_GET(GetStartTime, DownloadTime, start, DownloadTime{})
MV_JOB_GET(IsRunning, bool, running, false)
MV_JOB_GET(IsCancelRequested, bool, cancelRequested, false)
MV_JOB_GET(IsFailed, bool, failed, false)
MV_JOB_SET(SetShownTitle, const std::u16string&, shownTitle)
MV_JOB_GET(GetShownTitle, std::u16string, shownTitle, std::u16string())
#undef MV_JOB_SET
#undef MV_JOB_GET

bool DownloadJobList::ClearRunning(CMVLibrary* library) {
  std::lock_guard lock(m_lock);
  DownloadJob* job = Find(library);
  if (job) job->running = false;
  return job != nullptr;
}

bool DownloadJobList::SetEnded(CMVLibrary* library) {
  std::lock_guard lock(m_lock);
  DownloadJob* job = Find(library);
  if (job) job->ended = true;
  return job != nullptr;
}

bool DownloadJobList::IsEndedOrMissing(CMVLibrary* library) {
  std::lock_guard lock(m_lock);
  const DownloadJob* job = Find(library);
  return job == nullptr || job->ended;
}

bool DownloadJobList::RequestCancel(CMVLibrary* library) {
  std::lock_guard lock(m_lock);
  DownloadJob* job = Find(library);
  if (job) job->cancelRequested = true;
  return job != nullptr;
}

bool DownloadJobList::SetFailed(CMVLibrary* library) {
  std::lock_guard lock(m_lock);
  DownloadJob* job = Find(library);
  if (job) job->failed = true;
  return job != nullptr;
}

std::vector<CMVLibrary*> DownloadJobList::Libraries() {
  std::lock_guard lock(m_lock);
  std::vector<CMVLibrary*> libraries;
  for (const DownloadJob& job : m_jobs) libraries.push_back(job.library);
  return libraries;
}

// ---- session ----

IXSession* AcquireDownloadSession() {
  std::lock_guard lock(g_sessionCountLock);
  ++g_downloadSessionCount;
  if (!g_downloadSession) g_downloadSession = new CXSession();
  return g_downloadSession;
}

void ReleaseDownloadSession() {
  IXSession* gone = nullptr;
  {
    std::lock_guard lock(g_sessionCountLock);
    if (g_downloadSessionCount > 0 && --g_downloadSessionCount == 0) std::swap(gone, g_downloadSession);
  }
  delete gone;  // waits for and deletes its connections
}

// ---- listener ----

namespace {

void DiscardResponse(IXConnection* connection) {
  IXFileRef file;
  connection->GetFile(file);
  if (!file.IsEmpty()) file->SaveAs(nullptr);
}

}  // namespace

void DownLoadConnectionListner::OnCancel(IXConnection* connection, const char16_t*) {
  DownloadJobList& jobs = DownloadJobList::Instance();
  if (CMVLibrary* library = jobs.FindByConnection(connection)) jobs.SetEnded(library);
  DiscardResponse(connection);
}

void DownLoadConnectionListner::OnError(IXConnection* connection, const char16_t*, int) {
  DiscardResponse(connection);
  DownloadJobList& jobs = DownloadJobList::Instance();
  CMVLibrary* library = jobs.FindByConnection(connection);
  if (!library) return;
  if (!jobs.IsEndedOrMissing(library)) jobs.SetFailed(library);
  jobs.SetEnded(library);
}

void DownLoadConnectionListner::OnProgress(IXConnection* connection, const char16_t*, int received, int expected) {
  DownloadJobList& jobs = DownloadJobList::Instance();
  CMVLibrary* library = jobs.FindByConnection(connection);
  if (!library) return;
  jobs.SetTotal(library, static_cast<std::uint32_t>(std::max(expected, 0)));
  jobs.SetReceived(library, static_cast<std::uint32_t>(std::max(received, 0)));
  jobs.SetShownTitle(library, mv::library::ProgressTitle(jobs.GetTitle(library), jobs.GetReceived(library),
                                                         jobs.GetTotal(library)));
  mv::library::GetDownloadServices().notifyBar(library);
  jobs.SetLastTime(library, DownloadTimeNow());
}

namespace mv::library {

namespace {

struct WorkerRecord {
  std::u16string relative;
  CMVLibrary* library;
};

void WorkerEnded() {
  std::lock_guard lock(g_workersLock);
  --g_workers;
  g_workersDone.notify_all();
}

void RunDownloadWorker(std::unique_ptr<WorkerRecord> record) {
  const std::u16string relative = std::move(record->relative);
  CMVLibrary* const library = record->library;
  record.reset();
  DownloadJobList& jobs = DownloadJobList::Instance();
  const DownloadServices services = GetDownloadServices();
  const std::u16string target = LocalLibraryTarget(services.librariesFolder(), relative);
  const std::u16string serverPath = ContentServerPath(relative);

  IXHTTPConnection* http = nullptr;
  {
    std::lock_guard lock(g_sessionStepLock);
    IXSession* session = AcquireDownloadSession();
    const ContentServer& server = services.server;
    IXConnection* made = session->CreateHTTPConnection(server.host.c_str(), 0, server.user.c_str(),
                                                       server.password.c_str());
    http = made ? made->AsHTTPConnection() : nullptr;
  }
  auto listener = std::make_unique<DownLoadConnectionListner>();
  IXFileRef file;
  if (http) {
    std::lock_guard lock(g_listenerStepLock);
    http->SetListener(listener.get());
    jobs.SetConnection(library, http);
    http->Get(file, serverPath.c_str(), nullptr);
  }
  if (http) http->WaitForCompletion();
  const bool received = http && !file.IsEmpty() && http->GetResult() == 0;
  if (!received && !jobs.IsEndedOrMissing(library)) {
    jobs.SetFailed(library);  // no connection could be made: no listener told it
    jobs.SetEnded(library);
  }
  // A canceller takes the connection under the gate: once it is cleared
  // here, none can reach it any more; one that already has it is waited for.
  jobs.SetConnection(library, nullptr);
  (void)DownloadCancelGate().Wait(INFINITE);
  if (http) http->SetListener(nullptr);
  listener.reset();
  jobs.ClearRunning(library);

  const auto discard = [&] {
    if (!file.IsEmpty()) file->SaveAs(nullptr);
  };
  if (jobs.IsCancelRequested(library)) {  // the library closed or the program ends
    jobs.RemoveJob(library);
    discard();
  } else {
    (void)DownloadOpenGate().Wait(INFINITE);
    std::lock_guard lock(g_finishStepLock);
    // The placeholder is replaced only by a complete body, and in one move.
    const bool complete = !jobs.IsFailed(library) && !jobs.IsEndedOrMissing(library) && received;
    const bool moved = complete && MakeLibraryTargetFolder(target) && file->SaveAs(target.c_str());
    if (complete && !moved) {
      jobs.SetFailed(library);
      jobs.SetEnded(library);
    }
    if (jobs.IsFailed(library)) {
      discard();
      jobs.SetShownTitle(library, jobs.GetTitle(library) + std::u16string(kErrorMark));
      jobs.SetThread(library, false);
      services.notifyBar(library);
    } else if (!moved) {  // cancelled from the panel
      discard();
      services.closeLibrary(library);
      jobs.RemoveJob(library);
    } else {
      services.closeLibrary(library);
      jobs.RemoveJob(library);
      services.openLibrary(target);
    }
  }
  file.Release();
  {
    std::lock_guard lock(g_sessionStepLock);
    ReleaseDownloadSession();
  }
  WorkerEnded();
}

bool StartWorker(CMVLibrary* library) {
  std::u16string path, relative;
  DownloadJobList& jobs = DownloadJobList::Instance();
  if (!jobs.GetPath(library, path) || !RelativeLibraryPath(path, relative)) return false;
  auto record = std::make_unique<WorkerRecord>(WorkerRecord{relative, library});
  jobs.ResetJob(library, DownloadTimeNow());
  jobs.SetThread(library, true);
  {
    std::lock_guard lock(g_workersLock);
    ++g_workers;
  }
  try {
    std::thread(RunDownloadWorker, std::move(record)).detach();
  } catch (const std::system_error&) {
    jobs.SetThread(library, false);
    jobs.ClearRunning(library);
    jobs.SetFailed(library);
    WorkerEnded();
    return false;
  }
  return true;
}

void PostTo(HWND window, UINT message, WPARAM wParam) {
  if (window) ::PostMessageW(window, message, wParam, 0);
}

}  // namespace

void SetDownloadServices(DownloadServices services) {
  std::lock_guard lock(g_servicesLock);
  g_services = std::move(services);
}

void SetDownloadMainWindow(void* hwnd) { g_mainWindow = static_cast<HWND>(hwnd); }

DownloadServices GetDownloadServices() {
  DownloadServices services;
  {
    std::lock_guard lock(g_servicesLock);
    services = g_services;
  }
  if (!services.librariesFolder) services.librariesFolder = [] { return std::u16string(); };
  // Which bar shows the library is asked on the user-interface thread.
  if (!services.notifyBar)
    services.notifyBar = [](CMVLibrary* library) {
      PostTo(g_mainWindow, kMsgDownloadProgress, reinterpret_cast<WPARAM>(library));
    };
  if (!services.closeLibrary)
    services.closeLibrary = [](CMVLibrary* library) {
      if (HWND window = g_mainWindow) (void)mv::PostCloseLibrary(window, library);
    };
  if (!services.openLibrary)
    services.openLibrary = [](const std::u16string& path) {
      if (HWND window = g_mainWindow) (void)mv::PostOpenLibrary(window, path);
    };
  return services;
}

mv::Event& DownloadCancelGate() {
  static mv::Event gate(mv::Event::ResetMode::kManual, true);
  return gate;
}

mv::Event& DownloadOpenGate() {
  static mv::Event gate(mv::Event::ResetMode::kManual, true);
  return gate;
}

std::u16string ProgressTitle(const std::u16string& title, double received, double total) {
  const double percent = received != 0 && total != 0 ? received * 100.0 / total : 0.0;
  char text[64];
  std::snprintf(text, sizeof text, " %.2f%%", percent);
  return title + mv::Utf8ToUtf16(text);
}

bool RelativeLibraryPath(const std::u16string& fullPath, std::u16string& relative) {
  // The folder word as a whole name, searched from the second character on.
  std::size_t at = 1;
  while ((at = fullPath.find(kLibrariesWord, at)) != std::u16string::npos) {
    const std::size_t end = at + kLibrariesWord.size();
    if (IsSeparator(fullPath[at - 1]) && end < fullPath.size() && IsSeparator(fullPath[end])) break;
    at = end;
  }
  if (at == std::u16string::npos) return false;
  const std::u16string rest = fullPath.substr(at + kLibrariesWord.size() + 1);
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t next = start;
    while (next < rest.size() && !IsSeparator(rest[next])) ++next;
    if (!IsPlainName(std::u16string_view(rest).substr(start, next - start))) return false;
    start = next + 1;
  }
  relative = fullPath.substr(at);
  return true;
}

std::u16string ContentServerPath(const std::u16string& relative) {
  std::u16string path(kServerRoot);
  for (const char16_t c : relative) {
    switch (c) {
      case u'\\': path += u'/'; break;
      case u' ': path += u"%20"; break;
      // These would end the path or start an escape: kept as the name's own.
      case u'%': path += u"%25"; break;
      case u'#': path += u"%23"; break;
      case u'?': path += u"%3F"; break;
      default: path += c;
    }
  }
  return path;
}

std::u16string LocalLibraryTarget(const std::u16string& folder, const std::u16string& relative) {
  std::u16string rest = relative.substr(std::min(relative.size(), kLibrariesWord.size()));
  while (!rest.empty() && IsSeparator(rest.front())) rest.erase(0, 1);
  std::replace(rest.begin(), rest.end(), u'\\', u'/');
  std::u16string target = folder;
  if (!target.empty() && !IsSeparator(target.back())) target += u'/';
  return target + rest;
}

bool StartLibraryDownload(CMVLibrary& library) {
  const DownloadServices services = GetDownloadServices();
  std::u16string relative;
  if (services.server.host.empty() || services.librariesFolder().empty() ||
      !RelativeLibraryPath(library.GetPathName(), relative))
    return false;
  DownloadJobList& jobs = DownloadJobList::Instance();
  if (jobs.HasJob(&library)) return jobs.IsFailed(&library) && RestartLibraryDownload(&library);
  jobs.AddJob(0, 0, DownloadTimeNow(), &library, library.GetPathName(), library.GetTitle(), false, true);
  if (StartWorker(&library)) return true;
  jobs.RemoveJob(&library);
  return false;
}

bool RestartLibraryDownload(CMVLibrary* library) {
  DownloadJobList& jobs = DownloadJobList::Instance();
  if (!jobs.HasJob(library) || jobs.GetThread(library)) return false;
  return StartWorker(library);
}

bool CanDownloadLibrary(const std::u16string& path) {
  const DownloadServices services = GetDownloadServices();
  std::u16string relative;
  return !services.server.host.empty() && !services.librariesFolder().empty() && RelativeLibraryPath(path, relative);
}

std::u16string LibraryNameOf(const std::u16string& path) {
  const std::size_t cut = path.find_last_of(u"/\\");
  return mv::LibraryNameOfFile(cut == std::u16string::npos ? path : path.substr(cut + 1));
}

void StartMissingLibraryDownloads(std::vector<std::u16string>& missing,
                                  const std::function<CMVLibrary*(const std::u16string& path)>& placeholder) {
  DownloadJobList& jobs = DownloadJobList::Instance();
  // A library already on its way is not queued twice; a failed one tries again.
  if (jobs.GetCount() > 0) {
    for (std::size_t i = 0; i < missing.size();) {
      CMVLibrary* owner = jobs.FindByTitle(LibraryNameOf(missing[i]));
      if (!owner) {
        ++i;
        continue;
      }
      if (jobs.IsFailed(owner)) (void)RestartLibraryDownload(owner);
      missing.erase(missing.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (const std::u16string& path : missing) {
    // An earlier entry of the same name queued it already.
    if (jobs.FindByTitle(LibraryNameOf(path)) || !CanDownloadLibrary(path)) continue;
    CMVLibrary* library = placeholder ? placeholder(path) : nullptr;
    if (library) (void)StartLibraryDownload(*library);
  }
}

void CancelLibraryDownload(CMVLibrary* library) {
  mv::Event& gate = DownloadCancelGate();
  gate.Reset();
  if (IXHTTPConnection* connection = DownloadJobList::Instance().GetJobFor(library)) connection->Cancel();
  gate.Set();
}

bool CancelAllDownloads(unsigned timeoutMs) {
  DownloadJobList& jobs = DownloadJobList::Instance();
  for (CMVLibrary* library : jobs.Libraries()) DropLibraryDownload(library);
  return WaitForDownloadWorkers(timeoutMs);
}

void DropLibraryDownload(CMVLibrary* library) {
  DownloadJobList& jobs = DownloadJobList::Instance();
  if (!jobs.HasJob(library)) return;
  jobs.RequestCancel(library);
  if (jobs.GetThread(library))
    CancelLibraryDownload(library);
  else
    jobs.RemoveJob(library);
}

bool WaitForDownloadWorkers(unsigned timeoutMs) {
  std::unique_lock lock(g_workersLock);
  return g_workersDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return g_workers == 0; });
}

void ApplyDownloadTitle(CMVLibrary* library) {
  const std::u16string text = DownloadJobList::Instance().GetShownTitle(library);
  if (!library || text.empty() || library->GetTitle() == text) return;
  library->SetTitle(text);
  library->SetModified(false);
}

}  // namespace mv::library
