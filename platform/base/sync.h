// Events, a recursive mutex and threads with the wait semantics of the
// desktop system the program came from: objects are signalled or not, a wait
// takes one or several objects and a timeout in milliseconds, and answers
// which object released it or that the time ran out. Timeouts run on
// CurrentClock(), so with a FakeClock a test decides when they expire.
//
// All objects change state under the one WaitHub mutex (clock.h). An object
// must outlive every wait on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "platform/base/scalar_types.h"

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
inline constexpr DWORD STILL_ACTIVE = 259;

namespace mv {

class Waitable {
 public:
  Waitable() = default;
  Waitable(const Waitable&) = delete;
  Waitable& operator=(const Waitable&) = delete;
  virtual ~Waitable() = default;

 private:
  friend class WaitAccess;
  // Both run with the hub mutex held. Taking is what a successful wait does
  // to the object: an auto-reset event resets, a mutex becomes owned.
  virtual bool IsSignalledLocked(std::thread::id self) const = 0;
  virtual void TakeLocked(std::thread::id) {}
};

// WAIT_OBJECT_0 or WAIT_TIMEOUT. A timeout of 0 only tests; INFINITE never expires.
DWORD WaitForOne(Waitable& object, DWORD timeoutMs);
// With waitAll false: WAIT_OBJECT_0 + the lowest index of a signalled object,
// and only that object is taken. With waitAll true: WAIT_OBJECT_0 once all
// are signalled at the same moment, and all are taken together. WAIT_TIMEOUT
// when the time runs out; WAIT_FAILED for an empty list, more than
// MAXIMUM_WAIT_OBJECTS objects, a null entry, or (waitAll) an object twice.
DWORD WaitForMany(std::span<Waitable* const> objects, bool waitAll, DWORD timeoutMs);

class Event final : public Waitable {
 public:
  enum class ResetMode { kManual, kAuto };
  explicit Event(ResetMode mode, bool initiallySet = false);

  // Set releases every waiter of a manual-reset event; of an auto-reset event
  // exactly one waiter, after which the event is reset again.
  void Set();
  void Reset();
  bool IsSet() const;
  DWORD Wait(DWORD timeoutMs) { return WaitForOne(*this, timeoutMs); }

 private:
  bool IsSignalledLocked(std::thread::id self) const override;
  void TakeLocked(std::thread::id self) override;

  const bool m_autoReset;
  bool m_set;  // guarded by the hub mutex
};

// Events shared by name within the process. Creating a name that exists
// answers the existing event (its reset kind and state unchanged) and sets
// *existed; an empty name gives an unnamed event.
std::shared_ptr<Event> CreateNamedEvent(std::u16string_view name, Event::ResetMode mode, bool initiallySet,
                                        bool* existed = nullptr);
// Null when no live event has that name (names compare exactly).
std::shared_ptr<Event> OpenNamedEvent(std::u16string_view name);

// A recursive mutex that can also be waited on with other objects: it is
// signalled when free or owned by the waiting thread; a wait that takes it
// counts one more acquisition. Lock/Unlock make it usable with std::lock_guard.
class Mutex final : public Waitable {
 public:
  Mutex() = default;
  void lock() { (void)WaitForOne(*this, INFINITE); }
  bool try_lock() { return WaitForOne(*this, 0) == WAIT_OBJECT_0; }
  void unlock() { (void)Release(); }
  // False when the calling thread does not own the mutex.
  bool Release();
  DWORD Wait(DWORD timeoutMs) { return WaitForOne(*this, timeoutMs); }

 private:
  bool IsSignalledLocked(std::thread::id self) const override;
  void TakeLocked(std::thread::id self) override;

  std::thread::id m_owner;  // guarded by the hub mutex
  int m_count = 0;
};

// A thread that starts at construction and is signalled when its body has
// returned. The destructor waits for the body to end: a handle on a running
// thread never dangles.
class Thread final : public Waitable {
 public:
  explicit Thread(std::function<DWORD()> body);
  ~Thread() override;

  // STILL_ACTIVE while running, then the body's result.
  DWORD ExitCode() const;
  bool Finished() const;
  DWORD Wait(DWORD timeoutMs) { return WaitForOne(*this, timeoutMs); }
  std::thread::id Id() const { return m_thread.get_id(); }

 private:
  bool IsSignalledLocked(std::thread::id self) const override;
  void Run(std::function<DWORD()> body);

  bool m_finished = false;  // guarded by the hub mutex
  DWORD m_exitCode = STILL_ACTIVE;
  std::thread m_thread;  // last: starts once the fields above exist
};

}  // namespace mv
