#include "platform/base/clock.h"

#include <chrono>
#include <ctime>
#include <limits>
#include <thread>

namespace mv {
namespace {

std::atomic<Clock*> g_clock{nullptr};

constexpr std::int64_t kMsPerDay = 86'400'000;

}  // namespace

std::int64_t ToUnixMs(const DateTime& time) {
  using namespace std::chrono;
  const sys_days date = year{time.year} / month{static_cast<unsigned>(time.month)} /
                        day{static_cast<unsigned>(time.day)};
  return static_cast<std::int64_t>(date.time_since_epoch().count()) * kMsPerDay +
         ((time.hour * 60LL + time.minute) * 60 + time.second) * 1000 + time.millisecond;
}

DateTime FromUnixMs(std::int64_t unixMs) {
  using namespace std::chrono;
  std::int64_t days = unixMs / kMsPerDay;
  std::int64_t rest = unixMs % kMsPerDay;
  if (rest < 0) {
    rest += kMsPerDay;
    --days;
  }
  const sys_days date{std::chrono::days{days}};
  const year_month_day ymd{date};
  DateTime out;
  out.year = static_cast<int>(ymd.year());
  out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  out.hour = static_cast<int>(rest / 3'600'000);
  out.minute = static_cast<int>(rest / 60'000 % 60);
  out.second = static_cast<int>(rest / 1000 % 60);
  out.millisecond = static_cast<int>(rest % 1000);
  out.dayOfWeek = static_cast<int>(weekday{date}.c_encoding());
  return out;
}

WaitHub& TheWaitHub() {
  static WaitHub hub;
  return hub;
}

DateTime SystemClock::Now() const {
  const std::int64_t ms = UnixMs();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  DateTime out;
  out.year = local.tm_year + 1900;
  out.month = local.tm_mon + 1;
  out.day = local.tm_mday;
  out.hour = local.tm_hour;
  out.minute = local.tm_min;
  out.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second is not a field value
  out.millisecond = static_cast<int>(ms % 1000);
  out.dayOfWeek = local.tm_wday;
  return out;
}

std::int64_t SystemClock::UnixMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::uint64_t SystemClock::TickMs() const {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::WaitUntilTick(std::unique_lock<std::mutex>& hubLock, std::uint64_t deadline) {
  WaitHub& hub = TheWaitHub();
  ++hub.waiters;
  // A deadline beyond a few centuries is "never": it would overflow the
  // steady clock's nanosecond count.
  constexpr std::uint64_t kNever = std::uint64_t{1} << 52;
  if (deadline >= kNever) {
    hub.cv.wait(hubLock);
  } else {
    const auto when = std::chrono::steady_clock::time_point(std::chrono::milliseconds(deadline));
    hub.cv.wait_until(hubLock, when);
  }
  --hub.waiters;
}

FakeClock::FakeClock(const DateTime& localStart, int utcOffsetMinutes, std::uint64_t startTick)
    : m_startUnixMs(ToUnixMs(localStart) - std::int64_t{utcOffsetMinutes} * 60'000),
      m_utcOffsetMinutes(utcOffsetMinutes),
      m_startTick(startTick),
      m_tick(startTick) {}

DateTime FakeClock::Now() const {
  return FromUnixMs(UnixMs() + std::int64_t{m_utcOffsetMinutes} * 60'000);
}

std::int64_t FakeClock::UnixMs() const {
  return m_startUnixMs + static_cast<std::int64_t>(m_tick.load() - m_startTick);
}

void FakeClock::WaitUntilTick(std::unique_lock<std::mutex>& hubLock, std::uint64_t deadline) {
  if (m_tick.load() >= deadline) return;
  WaitHub& hub = TheWaitHub();
  ++hub.waiters;
  // Advance() notifies under the hub mutex, which this thread holds from the
  // tick check until it sleeps, so no step of the clock is missed.
  hub.cv.wait(hubLock);
  --hub.waiters;
}

void FakeClock::Advance(std::uint64_t ms) {
  m_tick += ms;
  WaitHub& hub = TheWaitHub();
  std::lock_guard lock(hub.mutex);
  hub.cv.notify_all();
}

void FakeClock::AwaitWaiters(int count) {
  WaitHub& hub = TheWaitHub();
  for (;;) {
    {
      std::lock_guard lock(hub.mutex);
      if (hub.waiters >= count) return;
    }
    std::this_thread::yield();
  }
}

Clock& CurrentClock() {
  static SystemClock systemClock;
  Clock* clock = g_clock.load();
  return clock ? *clock : systemClock;
}

ScopedClock::ScopedClock(Clock& clock) : m_previous(g_clock.exchange(&clock)) {}
ScopedClock::~ScopedClock() { g_clock.store(m_previous); }

}  // namespace mv

DWORD GetTickCount() { return static_cast<DWORD>(mv::CurrentClock().TickMs()); }
ULONGLONG GetTickCount64() { return mv::CurrentClock().TickMs(); }

void Sleep(DWORD ms) {
  mv::Clock& clock = mv::CurrentClock();
  const std::uint64_t deadline = ms == 0xFFFFFFFFu ? std::numeric_limits<std::uint64_t>::max()
                                                   : clock.TickMs() + ms;
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  mv::WaitHub& hub = mv::TheWaitHub();
  std::unique_lock lock(hub.mutex);
  while (clock.TickMs() < deadline) clock.WaitUntilTick(lock, deadline);
}
