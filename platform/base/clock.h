// The one source of time for the program: wall-clock date and time, and a
// millisecond tick count for intervals and timeouts. Everything that reads
// time goes through CurrentClock(), so tests can pin it with a FakeClock and
// advance it by hand; waits with timeouts (sync.h) follow the same clock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/base/scalar_types.h"

namespace mv {

// A broken-down calendar time.
struct DateTime {
  int year = 1970;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int dayOfWeek = 4;  // 0 = Sunday; filled in by the clock, ignored on input

  bool operator==(const DateTime&) const = default;
};

// Milliseconds since 1970-01-01 00:00 of a date-time taken as UTC, and back
// (the proleptic Gregorian calendar; dayOfWeek is computed).
std::int64_t ToUnixMs(const DateTime& time);
DateTime FromUnixMs(std::int64_t unixMs);

class Clock {
 public:
  virtual ~Clock() = default;
  // Local date and time.
  virtual DateTime Now() const = 0;
  // UTC milliseconds since 1970.
  virtual std::int64_t UnixMs() const = 0;
  // Milliseconds since an arbitrary start; never goes backwards.
  virtual std::uint64_t TickMs() const = 0;

  // Blocks on the wait hub (below), whose mutex `hubLock` holds, until the hub
  // is notified or the tick count reaches `deadline`; may return early, so the
  // caller re-checks its condition. This is what lets waits follow a fake clock.
  virtual void WaitUntilTick(std::unique_lock<std::mutex>& hubLock, std::uint64_t deadline) = 0;
};

// One process-wide mutex and condition variable under which every waitable
// object (sync.h) changes state and every wait blocks. One pair for all makes
// waiting on several objects at once simple and lets a fake clock wake every
// waiter when it moves; the program has few threads, so the shared wake-ups
// cost little.
struct WaitHub {
  std::mutex mutex;
  std::condition_variable cv;
  int waiters = 0;  // threads inside Clock::WaitUntilTick, guarded by mutex
};
WaitHub& TheWaitHub();

// The operating system's clock: local time from the process time zone,
// ticks from the monotonic clock.
class SystemClock final : public Clock {
 public:
  DateTime Now() const override;
  std::int64_t UnixMs() const override;
  std::uint64_t TickMs() const override;
  void WaitUntilTick(std::unique_lock<std::mutex>& hubLock, std::uint64_t deadline) override;
};

// A clock that moves only when told. Local time is UTC plus a fixed offset.
// Waits blocked on it wake when Advance() passes their deadline.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(const DateTime& localStart = DateTime{2004, 1, 2, 12, 0, 0, 0},
                     int utcOffsetMinutes = 0, std::uint64_t startTick = 1000);

  DateTime Now() const override;
  std::int64_t UnixMs() const override;
  std::uint64_t TickMs() const override { return m_tick.load(); }
  void WaitUntilTick(std::unique_lock<std::mutex>& hubLock, std::uint64_t deadline) override;

  void Advance(std::uint64_t ms);
  // Blocks (in real time) until at least `count` threads wait on the hub, so
  // that a test steps the clock only once its workers have started waiting.
  static void AwaitWaiters(int count);

 private:
  std::int64_t m_startUnixMs;
  int m_utcOffsetMinutes;
  std::uint64_t m_startTick;
  std::atomic<std::uint64_t> m_tick;
};

// The clock in use: the system clock unless a test installed another.
Clock& CurrentClock();

// Installs a clock for its lifetime, restoring the previous one after.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* m_previous;
};

}  // namespace mv

// Milliseconds since start-up, wrapping every 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// Suspends the calling thread for `ms` milliseconds of the current clock.
void Sleep(DWORD ms);
