// Background workers that walk folders and files for a dialog:
// CSearchThreadBaseClass holds the start, finish and stop signals,
// CSearchThreadBase owns the thread. A worker derives from
// CSearchThreadBase, implements Run, tests IsStopRequested between units
// of work and reaches its owner window only by posted messages.
//
// Order of use: construct (the thread exists, waiting), set what Run
// needs, Start, optionally WaitStarted; end it with Stop or by deleting
// it. A worker whose Run uses members of its own class calls Stop in its
// destructor, before those members go.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace mv {

// A manual-reset event.
class WorkerEvent {
 public:
  void Set();
  bool IsSet() const;
  void Wait() const;
  // True when set within the time.
  bool WaitFor(int milliseconds) const;

 private:
  mutable std::mutex m_lock;
  mutable std::condition_variable m_changed;
  bool m_set = false;
};

// Lowers the calling thread's scheduling priority: idle, or below normal.
enum class WorkerPriority { kIdle, kBelowNormal, kNormal };
void SetCurrentThreadPriority(WorkerPriority priority);

}  // namespace mv

class CSearchThreadBaseClass {
 public:
  explicit CSearchThreadBaseClass(std::uint32_t parameter = 0) : m_parameter(parameter) {}
  virtual ~CSearchThreadBaseClass() = default;
  CSearchThreadBaseClass(const CSearchThreadBaseClass&) = delete;
  CSearchThreadBaseClass& operator=(const CSearchThreadBaseClass&) = delete;

  virtual void Start() = 0;
  // Signals stop, then waits until Run has returned.
  virtual void Stop();
  virtual void WaitStarted();
  // Idles and waits up to 100 ms at a time until the finished signal.
  virtual void WaitFinished();
  virtual bool IsFinished() const { return m_finished.IsSet(); }
  virtual void Run() = 0;
  virtual void Idle() {}

  bool IsStopRequested() const { return m_stop.IsSet(); }
  std::uint32_t GetParameter() const { return m_parameter; }

 protected:
  std::uint32_t m_parameter;
  mv::WorkerEvent m_started;
  mv::WorkerEvent m_finished;
  mv::WorkerEvent m_stop;
};

class CSearchThreadBase : public virtual CSearchThreadBaseClass {
 public:
  // The thread is made at once and waits for Start.
  explicit CSearchThreadBase(std::uint32_t parameter = 0);
  // Stops and waits for the thread. A worker never started ends without
  // running (waiting for its finished signal would never return).
  ~CSearchThreadBase() override;

  // Lets the thread run Run at below-normal priority; once.
  void Start() override;
  // A worker never started is let go without running Run.
  void Stop() override;
  // Sleeps 50 ms between the waits for the end.
  void Idle() override;

 private:
  void ThreadProc();
  void CancelIfNotStarted();

  std::mutex m_gateLock;
  std::condition_variable m_gateChanged;
  enum class Gate { kWaiting, kRun, kCancel } m_gate = Gate::kWaiting;
  std::thread m_thread;
};
