#include "core/util/search_thread_base.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

class CountingWorker : public CSearchThreadBase {
 public:
  enum class Mode { kReturn, kUntilStopped, kThrow };
  explicit CountingWorker(Mode mode) : m_mode(mode) {}
  ~CountingWorker() override { Stop(); }
  void Run() override {
    if (m_mode == Mode::kThrow) throw std::runtime_error("worker failed");
    while (m_mode == Mode::kUntilStopped && !IsStopRequested()) std::this_thread::sleep_for(5ms);
    ++m_runs;
  }
  std::atomic<int> m_runs{0};

 private:
  Mode m_mode;
};

TEST(SearchThreadBaseTest, WorkersEndOnStopOrWhenRunEnds) {
  {
    CountingWorker done(CountingWorker::Mode::kReturn);
    done.Start();
    done.WaitFinished();
    EXPECT_TRUE(done.IsFinished());
    const auto before = std::chrono::steady_clock::now();
    done.Stop();  // already finished: one idle and one wait
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_EQ(done.m_runs, 1);
  }
  {
    CountingWorker waiting(CountingWorker::Mode::kUntilStopped);
    waiting.Start();
    waiting.WaitStarted();
    EXPECT_FALSE(waiting.IsFinished());
    waiting.Stop();
    EXPECT_TRUE(waiting.IsFinished());
    EXPECT_EQ(waiting.m_runs, 1);
  }
  {
    CountingWorker failing(CountingWorker::Mode::kThrow);
    failing.Start();
    failing.WaitFinished();  // the exception ended it quietly
    EXPECT_TRUE(failing.IsFinished());
  }
  // Deleted without being started: ends without running.
  auto never = std::make_unique<CountingWorker>(CountingWorker::Mode::kUntilStopped);
  never.reset();
}

}  // namespace
