#include "platform/base/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace mv {
namespace {

TEST(ClockTest, UnixMsConversionRoundTrips) {
  struct Case {
    const char* name;
    DateTime time;
    std::int64_t unixMs;
  };
  const Case kCases[] = {
      {"epoch", {1970, 1, 1, 0, 0, 0, 0, 4}, 0},
      {"leap day", {2004, 2, 29, 23, 59, 59, 999, 0}, 1078099199999},
      {"before the epoch", {1969, 12, 31, 23, 59, 59, 500, 3}, -500},
      {"serial-date origin", {1899, 12, 30, 0, 0, 0, 0, 6}, -2209161600000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToUnixMs(c.time), c.unixMs);
    EXPECT_EQ(FromUnixMs(c.unixMs), c.time);
  }
}

TEST(ClockTest, FakeClockMovesOnlyWhenAdvanced) {
  FakeClock clock(DateTime{2004, 1, 2, 23, 59, 59, 900}, 60, 5000);
  ScopedClock use(clock);
  EXPECT_EQ(&CurrentClock(), &clock);
  EXPECT_EQ(GetTickCount(), 5000u);
  EXPECT_EQ(CurrentClock().Now().hour, 23);
  EXPECT_EQ(CurrentClock().UnixMs(), ToUnixMs(DateTime{2004, 1, 2, 22, 59, 59, 900}));

  clock.Advance(100);
  EXPECT_EQ(GetTickCount64(), 5100u);
  const DateTime now = CurrentClock().Now();
  EXPECT_EQ(now, (DateTime{2004, 1, 3, 0, 0, 0, 0, 6}));  // a Saturday
}

TEST(ClockTest, ScopedClockRestoresThePrevious) {
  Clock* system = &CurrentClock();
  {
    FakeClock outer;
    ScopedClock a(outer);
    {
      FakeClock inner;
      ScopedClock b(inner);
      EXPECT_EQ(&CurrentClock(), &inner);
    }
    EXPECT_EQ(&CurrentClock(), &outer);
  }
  EXPECT_EQ(&CurrentClock(), system);
}

TEST(ClockTest, SystemClockTicksForward) {
  SystemClock clock;
  const std::uint64_t first = clock.TickMs();
  ::Sleep(2);
  EXPECT_GE(clock.TickMs(), first + 2);
  const DateTime now = clock.Now();
  EXPECT_GE(now.year, 2020);
}

TEST(ClockTest, SleepFollowsTheFakeClock) {
  FakeClock clock;
  ScopedClock use(clock);
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    ::Sleep(50);
    woke = true;
  });
  FakeClock::AwaitWaiters(1);
  clock.Advance(49);
  FakeClock::AwaitWaiters(1);  // woken, saw 49 < 50, sleeping again
  EXPECT_FALSE(woke);
  clock.Advance(1);
  sleeper.join();
  EXPECT_TRUE(woke);
}

}  // namespace
}  // namespace mv
