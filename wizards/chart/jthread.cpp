#include "wizards/chart/jthread.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>

namespace mv::wizards {

namespace {

std::atomic<int> g_eventCounter{0};
std::atomic<std::uint32_t> g_threadIds{0};

std::mutex g_namedEventsMutex;
std::map<std::u16string, std::weak_ptr<JEvent>> g_namedEvents;

struct ThreadStart {
  JThread* body;
  JThreadHandle state;
};

void* ThreadRoutine(void* argument) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
  start->body->Run();
  {
    std::lock_guard lock(start->state->mutex);
    start->state->done = true;
  }
  start->state->ended.notify_all();
  return nullptr;
}

}  // namespace

void JEvent::Set() {
  {
    std::lock_guard lock(m_mutex);
    m_signalled = true;
  }
  m_signal.notify_one();
}

bool JEvent::Wait(std::int32_t milliseconds) {
  std::unique_lock lock(m_mutex);
  if (milliseconds < 0)
    m_signal.wait(lock, [this] { return m_signalled; });
  else if (!m_signal.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_signalled; }))
    return false;
  m_signalled = false;
  return true;
}

JThread::~JThread() = default;

JThreadHandle JThread::Start() { return m_kernel ? m_kernel->Start() : nullptr; }

void JThread::Kill() {
  if (m_kernel) m_kernel->Kill();
}

void JThread::SetKernel(std::unique_ptr<JThreadKernel> kernel) { m_kernel = std::move(kernel); }

JThreadHandle JThreadKernel::Start() {
  if (m_handle) return m_handle;
  auto state = std::make_shared<JThreadState>();
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return nullptr;
  // The scanners ask for small stacks; the system has a floor.
  const auto stack = std::max<std::size_t>(static_cast<std::size_t>(std::max(m_stackSize, 0)), 256 * 1024);
  pthread_attr_setstacksize(&attributes, stack);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  auto* start = new ThreadStart{&m_thread, state};
  pthread_t thread;
  const int failed = pthread_create(&thread, &attributes, &ThreadRoutine, start);
  pthread_attr_destroy(&attributes);
  if (failed) {
    delete start;
    return nullptr;
  }
  m_threadId = ++g_threadIds;
  m_handle = state;
  return m_handle;
}

void JThreadKernel::Kill() {
  m_handle.reset();
  m_threadId = 0;
}

bool JThreadWaiter::Wait() const {
  if (!m_handle) return true;
  std::unique_lock lock(m_handle->mutex);
  return m_handle->ended.wait_for(lock, std::chrono::milliseconds(kWaitMilliseconds),
                                  [this] { return m_handle->done; });
}

std::unique_ptr<JThreadKernel> JThreadManager::NewKernel(JThread& thread) {
  return std::make_unique<JThreadKernel>(thread, m_stackSize);
}

JEventHandle JThreadManager::CreateEvent(const char* name) {
  const int number = ++g_eventCounter;
  std::u16string wide;
  if (name) {
    for (const char* p = name; *p; ++p) wide += static_cast<char16_t>(static_cast<unsigned char>(*p));
  } else {
    char generated[32];
    std::snprintf(generated, sizeof generated, "jthreadevent#%d", number);
    for (const char* p = generated; *p; ++p) wide += static_cast<char16_t>(*p);
  }
  std::lock_guard lock(g_namedEventsMutex);
  if (auto existing = g_namedEvents[wide].lock()) return existing;
  auto event = std::make_shared<JEvent>(wide);
  g_namedEvents[wide] = event;
  return event;
}

void JThreadManager::SetEvent(const JEventHandle& event) {
  if (event) event->Set();
}

bool JThreadManager::Wait(const JEventHandle& event, std::int32_t milliseconds) {
  return event && event->Wait(milliseconds);
}

std::unique_ptr<JThreadWaiter> JThreadManager::NewWaiter(const JThreadHandle& thread) {
  return std::make_unique<JThreadWaiter>(thread);
}

void JThreadManager::CloseEvent(JEventHandle& event) {
  if (!event) return;
  const std::u16string name = event->Name();
  event.reset();
  std::lock_guard lock(g_namedEventsMutex);
  auto found = g_namedEvents.find(name);
  if (found != g_namedEvents.end() && found->second.expired()) g_namedEvents.erase(found);
}

}  // namespace mv::wizards
