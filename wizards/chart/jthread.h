// The small thread kernel of the scanners: a thread body, the kernel that
// runs it, named auto-reset events and a bounded wait for a thread's end.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace mv::wizards {

class JThreadKernel;

// A named auto-reset event: a wait consumes the signal it sees. Events made
// with the same name share one state while any holds it.
class JEvent {
 public:
  explicit JEvent(std::u16string name) : m_name(std::move(name)) {}
  const std::u16string& Name() const { return m_name; }
  void Set();
  // Negative: no time limit. False on a time-out.
  bool Wait(std::int32_t milliseconds);

 private:
  std::u16string m_name;
  std::mutex m_mutex;
  std::condition_variable m_signal;
  bool m_signalled = false;
};

using JEventHandle = std::shared_ptr<JEvent>;

// Set by a thread's routine when its body has returned.
struct JThreadState {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
};

using JThreadHandle = std::shared_ptr<JThreadState>;

class JThread {
 public:
  JThread() = default;
  JThread(const JThread&) = delete;
  JThread& operator=(const JThread&) = delete;
  virtual ~JThread();

  virtual void Run() = 0;
  // Asks the kernel to start the thread; null without a kernel.
  virtual JThreadHandle Start();
  virtual void Kill();

  void SetKernel(std::unique_ptr<JThreadKernel> kernel);

 private:
  std::unique_ptr<JThreadKernel> m_kernel;
};

class JThreadKernel {
 public:
  JThreadKernel(JThread& thread, std::int32_t stackSize) : m_thread(thread), m_stackSize(stackSize) {}
  // Neither waits for nor stops the thread.
  virtual ~JThreadKernel() = default;
  // Starts the thread once; a second call gives the same handle. Null when
  // the system refuses a thread.
  virtual JThreadHandle Start();
  // Forgets the thread. Threads are never stopped from outside: the thread
  // runs its body to the end, and its waiters still see that end.
  virtual void Kill();
  std::uint32_t ThreadId() const { return m_threadId; }

 private:
  JThread& m_thread;
  std::uint32_t m_threadId = 0;
  std::int32_t m_stackSize;
  JThreadHandle m_handle;
};

class JThreadWaiter {
 public:
  static constexpr std::int32_t kWaitMilliseconds = 10000;
  explicit JThreadWaiter(JThreadHandle handle) : m_handle(std::move(handle)) {}
  // True when the thread ended within 10 seconds (or was never started).
  bool Wait() const;

 private:
  JThreadHandle m_handle;
};

class JThreadManager {
 public:
  explicit JThreadManager(std::int32_t stackSize = 4096) : m_stackSize(stackSize) {}
  virtual ~JThreadManager() = default;

  virtual std::unique_ptr<JThreadKernel> NewKernel(JThread& thread);
  // A new auto-reset event, not signalled. Without a name it is named
  // "jthreadevent#N", N counting every event made in the process.
  virtual JEventHandle CreateEvent(const char* name);
  virtual void SetEvent(const JEventHandle& event);
  // Negative: wait until signalled. False on a time-out.
  virtual bool Wait(const JEventHandle& event, std::int32_t milliseconds);
  virtual std::unique_ptr<JThreadWaiter> NewWaiter(const JThreadHandle& thread);
  virtual void CloseEvent(JEventHandle& event);

 private:
  std::int32_t m_stackSize;
};

}  // namespace mv::wizards
