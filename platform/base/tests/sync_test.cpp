#include "platform/base/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/clock.h"

namespace mv {
namespace {

// Every test runs on a fake clock, so no timeout depends on machine speed.
class SyncTest : public ::testing::Test {
 protected:
  FakeClock m_clock;
  ScopedClock m_use{m_clock};
};

TEST_F(SyncTest, ManualResetEventStaysSetForEveryWaiter) {
  Event event(Event::ResetMode::kManual);
  EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);
  event.Set();
  EXPECT_EQ(event.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(event.Wait(INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(event.IsSet());
  event.Reset();
  EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);
}

TEST_F(SyncTest, AutoResetEventReleasesExactlyOneWaiter) {
  Event event(Event::ResetMode::kAuto, true);
  EXPECT_EQ(event.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);  // the first wait reset it

  std::atomic<int> released{0};
  std::vector<std::unique_ptr<Thread>> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.push_back(std::make_unique<Thread>([&] {
      const DWORD result = event.Wait(INFINITE);
      ++released;
      return result;
    }));
  }
  FakeClock::AwaitWaiters(3);
  event.Set();
  // Exactly one goes; the others are blocked again once they re-checked.
  while (released.load() < 1) std::this_thread::yield();
  FakeClock::AwaitWaiters(2);
  EXPECT_EQ(released.load(), 1);
  EXPECT_FALSE(event.IsSet());
  event.Set();
  while (released.load() < 2) std::this_thread::yield();
  FakeClock::AwaitWaiters(1);
  EXPECT_EQ(released.load(), 2);
  event.Set();
  waiters.clear();
  EXPECT_EQ(released.load(), 3);
}

TEST_F(SyncTest, TimeoutExpiresOnlyWhenTheClockReachesIt) {
  Event event(Event::ResetMode::kManual);
  Thread waiter([&] { return event.Wait(100); });
  FakeClock::AwaitWaiters(1);
  m_clock.Advance(99);
  EXPECT_EQ(waiter.Wait(0), WAIT_TIMEOUT);  // the thread itself has not ended
  m_clock.Advance(1);
  EXPECT_EQ(waiter.Wait(INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(waiter.ExitCode(), WAIT_TIMEOUT);
}

TEST_F(SyncTest, SignalBeforeTimeoutWins) {
  Event event(Event::ResetMode::kManual);
  Thread waiter([&] { return event.Wait(10'000); });
  FakeClock::AwaitWaiters(1);
  event.Set();
  EXPECT_EQ(waiter.Wait(INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(waiter.ExitCode(), WAIT_OBJECT_0);
}

TEST_F(SyncTest, WaitForManyAnswersTheLowestSignalledIndex) {
  Event a(Event::ResetMode::kAuto);
  Event b(Event::ResetMode::kAuto, true);
  Event c(Event::ResetMode::kAuto, true);
  Waitable* const objects[] = {&a, &b, &c};
  EXPECT_EQ(WaitForMany(objects, false, 0), WAIT_OBJECT_0 + 1);
  EXPECT_FALSE(b.IsSet());
  EXPECT_TRUE(c.IsSet());  // only the object that released the wait is taken
  EXPECT_EQ(WaitForMany(objects, false, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMany(objects, false, 0), WAIT_TIMEOUT);
}

TEST_F(SyncTest, WaitAllTakesNothingUntilAllAreSignalled) {
  Event a(Event::ResetMode::kAuto, true);
  Event b(Event::ResetMode::kAuto);
  Waitable* const objects[] = {&a, &b};
  EXPECT_EQ(WaitForMany(objects, true, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(a.IsSet());  // not consumed by the failed wait
  Thread waiter([&] { return WaitForMany(objects, true, 500); });
  FakeClock::AwaitWaiters(1);
  b.Set();
  EXPECT_EQ(waiter.Wait(INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(waiter.ExitCode(), WAIT_OBJECT_0);
  EXPECT_FALSE(a.IsSet());
  EXPECT_FALSE(b.IsSet());
}

TEST_F(SyncTest, BadWaitListsFail) {
  Event a(Event::ResetMode::kManual, true);
  Waitable* const twice[] = {&a, &a};
  Waitable* const withNull[] = {&a, nullptr};
  std::vector<Waitable*> tooMany(MAXIMUM_WAIT_OBJECTS + 1, &a);
  EXPECT_EQ(WaitForMany(twice, true, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForMany(twice, false, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMany(withNull, false, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForMany(tooMany, false, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForMany({}, false, 0), WAIT_FAILED);
}

TEST_F(SyncTest, MutexIsRecursiveAndOwnedByOneThread) {
  Mutex mutex;
  EXPECT_FALSE(mutex.Release());  // not owned
  EXPECT_EQ(mutex.Wait(0), WAIT_OBJECT_0);
  {
    std::lock_guard again(mutex);  // recursion
  }
  Thread other([&] { return mutex.Wait(20); });
  FakeClock::AwaitWaiters(1);
  m_clock.Advance(20);
  EXPECT_EQ(other.Wait(INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(other.ExitCode(), WAIT_TIMEOUT);

  Thread stranger([&] { return static_cast<DWORD>(mutex.Release()); });
  (void)stranger.Wait(INFINITE);
  EXPECT_EQ(stranger.ExitCode(), 0u);  // a thread cannot release another's mutex

  Thread taker([&] {
    const DWORD result = mutex.Wait(INFINITE);
    mutex.unlock();
    return result;
  });
  FakeClock::AwaitWaiters(1);
  EXPECT_TRUE(mutex.Release());
  EXPECT_EQ(taker.Wait(INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(taker.ExitCode(), WAIT_OBJECT_0);
}

TEST_F(SyncTest, MutexGuardsSharedCounter) {
  Mutex mutex;
  int counter = 0;
  {
    std::vector<std::unique_ptr<Thread>> threads;
    for (int t = 0; t < 4; ++t) {
      threads.push_back(std::make_unique<Thread>([&] {
        for (int i = 0; i < 1000; ++i) {
          std::lock_guard lock(mutex);
          ++counter;
        }
        return DWORD{0};
      }));
    }
  }
  EXPECT_EQ(counter, 4000);
}

TEST_F(SyncTest, ThreadReportsExitCode) {
  Event go(Event::ResetMode::kManual);
  Thread thread([&] {
    (void)go.Wait(INFINITE);
    return DWORD{7};
  });
  EXPECT_EQ(thread.ExitCode(), STILL_ACTIVE);
  EXPECT_FALSE(thread.Finished());
  go.Set();
  EXPECT_EQ(thread.Wait(INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(thread.ExitCode(), 7u);
}

TEST_F(SyncTest, NamedEventsAreSharedByName) {
  bool existed = true;
  auto first = CreateNamedEvent(u"scan-done", Event::ResetMode::kManual, false, &existed);
  EXPECT_FALSE(existed);
  auto second = CreateNamedEvent(u"scan-done", Event::ResetMode::kAuto, true, &existed);
  EXPECT_TRUE(existed);
  EXPECT_EQ(first, second);
  EXPECT_FALSE(second->IsSet());  // the existing event keeps its state
  EXPECT_EQ(OpenNamedEvent(u"scan-done"), first);
  EXPECT_EQ(OpenNamedEvent(u"Scan-Done"), nullptr);
  first.reset();
  second.reset();
  EXPECT_EQ(OpenNamedEvent(u"scan-done"), nullptr);  // gone with its last holder
  EXPECT_NE(CreateNamedEvent(u"", Event::ResetMode::kAuto, false),
            CreateNamedEvent(u"", Event::ResetMode::kAuto, false));
}

}  // namespace
}  // namespace mv
