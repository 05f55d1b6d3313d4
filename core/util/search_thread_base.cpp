#include "core/util/search_thread_base.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

namespace mv {

void WorkerEvent::Set() {
  {
    std::lock_guard lock(m_lock);
    m_set = true;
  }
  m_changed.notify_all();
}

bool WorkerEvent::IsSet() const {
  std::lock_guard lock(m_lock);
  return m_set;
}

void WorkerEvent::Wait() const {
  std::unique_lock lock(m_lock);
  m_changed.wait(lock, [this] { return m_set; });
}

bool WorkerEvent::WaitFor(int milliseconds) const {
  std::unique_lock lock(m_lock);
  return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_set; });
}

void SetCurrentThreadPriority(WorkerPriority priority) {
  // Linux schedules threads one by one: the calling thread's id stands for
  // it. Idle is the weakest nice level rather than the idle scheduling
  // class, which a busy machine may never give a turn. A refused change
  // leaves the thread at normal priority.
  const int nice = priority == WorkerPriority::kNormal ? 0 : priority == WorkerPriority::kIdle ? 19 : 5;
  (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), nice);
}

}  // namespace mv

void CSearchThreadBaseClass::Stop() {
  m_stop.Set();
  WaitFinished();
}

void CSearchThreadBaseClass::WaitStarted() { m_started.Wait(); }

void CSearchThreadBaseClass::WaitFinished() {
  do {
    Idle();
  } while (!m_finished.WaitFor(100));
}

CSearchThreadBase::CSearchThreadBase(std::uint32_t parameter) : CSearchThreadBaseClass(parameter) {
  m_thread = std::thread(&CSearchThreadBase::ThreadProc, this);
}

void CSearchThreadBase::CancelIfNotStarted() {
  {
    std::lock_guard lock(m_gateLock);
    if (m_gate == Gate::kWaiting) m_gate = Gate::kCancel;
  }
  m_gateChanged.notify_all();
}

void CSearchThreadBase::Stop() {
  CancelIfNotStarted();
  CSearchThreadBaseClass::Stop();
}

CSearchThreadBase::~CSearchThreadBase() {
  CancelIfNotStarted();
  m_stop.Set();
  if (m_thread.joinable()) m_thread.join();
}

void CSearchThreadBase::Start() {
  {
    std::lock_guard lock(m_gateLock);
    if (m_gate != Gate::kWaiting) return;
    m_gate = Gate::kRun;
  }
  m_gateChanged.notify_all();
}

void CSearchThreadBase::Idle() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

void CSearchThreadBase::ThreadProc() {
  {
    std::unique_lock lock(m_gateLock);
    m_gateChanged.wait(lock, [this] { return m_gate != Gate::kWaiting; });
    if (m_gate == Gate::kCancel) {
      m_finished.Set();
      return;
    }
  }
  mv::SetCurrentThreadPriority(mv::WorkerPriority::kBelowNormal);
  m_started.Set();
  try {
    Run();
  } catch (...) {
    // A failing worker ends quietly; its owner sees it finished.
  }
  m_finished.Set();
}
