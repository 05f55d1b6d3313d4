#include "platform/base/sync.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <mutex>

#include "platform/base/clock.h"

namespace mv {

class WaitAccess {
 public:
  static bool Signalled(const Waitable& w, std::thread::id self) { return w.IsSignalledLocked(self); }
  static void Take(Waitable& w, std::thread::id self) { w.TakeLocked(self); }
};

namespace {

// Answers the result when the wait is satisfied now, else nothing.
std::optional<DWORD> TryTake(std::span<Waitable* const> objects, bool waitAll, std::thread::id self) {
  if (waitAll) {
    for (Waitable* w : objects)
      if (!WaitAccess::Signalled(*w, self)) return std::nullopt;
    for (Waitable* w : objects) WaitAccess::Take(*w, self);
    return WAIT_OBJECT_0;
  }
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (WaitAccess::Signalled(*objects[i], self)) {
      WaitAccess::Take(*objects[i], self);
      return WAIT_OBJECT_0 + static_cast<DWORD>(i);
    }
  }
  return std::nullopt;
}

void NotifyAllLocked() { TheWaitHub().cv.notify_all(); }

}  // namespace

DWORD WaitForOne(Waitable& object, DWORD timeoutMs) {
  Waitable* const objects[] = {&object};
  return WaitForMany(objects, false, timeoutMs);
}

DWORD WaitForMany(std::span<Waitable* const> objects, bool waitAll, DWORD timeoutMs) {
  if (objects.empty() || objects.size() > MAXIMUM_WAIT_OBJECTS) return WAIT_FAILED;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i]) return WAIT_FAILED;
    if (waitAll && std::find(objects.begin(), objects.begin() + i, objects[i]) != objects.begin() + i)
      return WAIT_FAILED;
  }
  Clock& clock = CurrentClock();
  const std::uint64_t deadline = timeoutMs == INFINITE ? std::numeric_limits<std::uint64_t>::max()
                                                       : clock.TickMs() + timeoutMs;
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock lock(TheWaitHub().mutex);
  for (;;) {
    if (const auto result = TryTake(objects, waitAll, self)) return *result;
    if (clock.TickMs() >= deadline) return WAIT_TIMEOUT;
    clock.WaitUntilTick(lock, deadline);
  }
}

Event::Event(ResetMode mode, bool initiallySet)
    : m_autoReset(mode == ResetMode::kAuto), m_set(initiallySet) {}

void Event::Set() {
  std::lock_guard lock(TheWaitHub().mutex);
  m_set = true;
  NotifyAllLocked();
}

void Event::Reset() {
  std::lock_guard lock(TheWaitHub().mutex);
  m_set = false;
}

bool Event::IsSet() const {
  std::lock_guard lock(TheWaitHub().mutex);
  return m_set;
}

bool Event::IsSignalledLocked(std::thread::id) const { return m_set; }

void Event::TakeLocked(std::thread::id) {
  if (m_autoReset) m_set = false;
}

namespace {

struct NamedEvents {
  std::mutex mutex;
  std::map<std::u16string, std::weak_ptr<Event>, std::less<>> byName;
};

NamedEvents& TheNamedEvents() {
  static NamedEvents table;
  return table;
}

}  // namespace

std::shared_ptr<Event> CreateNamedEvent(std::u16string_view name, Event::ResetMode mode, bool initiallySet,
                                        bool* existed) {
  if (existed) *existed = false;
  if (name.empty()) return std::make_shared<Event>(mode, initiallySet);
  NamedEvents& table = TheNamedEvents();
  std::lock_guard lock(table.mutex);
  auto it = table.byName.find(name);
  if (it != table.byName.end()) {
    if (auto live = it->second.lock()) {
      if (existed) *existed = true;
      return live;
    }
  }
  // Drop names whose events are gone, so the table does not grow for ever.
  std::erase_if(table.byName, [](const auto& entry) { return entry.second.expired(); });
  auto event = std::make_shared<Event>(mode, initiallySet);
  table.byName[std::u16string(name)] = event;
  return event;
}

std::shared_ptr<Event> OpenNamedEvent(std::u16string_view name) {
  NamedEvents& table = TheNamedEvents();
  std::lock_guard lock(table.mutex);
  auto it = table.byName.find(name);
  return it == table.byName.end() ? nullptr : it->second.lock();
}

bool Mutex::Release() {
  std::lock_guard lock(TheWaitHub().mutex);
  if (m_count == 0 || m_owner != std::this_thread::get_id()) return false;
  if (--m_count == 0) {
    m_owner = std::thread::id();
    NotifyAllLocked();
  }
  return true;
}

bool Mutex::IsSignalledLocked(std::thread::id self) const { return m_count == 0 || m_owner == self; }

void Mutex::TakeLocked(std::thread::id self) {
  m_owner = self;
  ++m_count;
}

Thread::Thread(std::function<DWORD()> body) : m_thread(&Thread::Run, this, std::move(body)) {}

Thread::~Thread() {
  if (m_thread.joinable()) m_thread.join();
}

void Thread::Run(std::function<DWORD()> body) {
  const DWORD code = body();
  std::lock_guard lock(TheWaitHub().mutex);
  m_exitCode = code;
  m_finished = true;
  NotifyAllLocked();
}

DWORD Thread::ExitCode() const {
  std::lock_guard lock(TheWaitHub().mutex);
  return m_exitCode;
}

bool Thread::Finished() const {
  std::lock_guard lock(TheWaitHub().mutex);
  return m_finished;
}

bool Thread::IsSignalledLocked(std::thread::id) const { return m_finished; }

}  // namespace mv
