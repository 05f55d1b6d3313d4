#include "platform/base/runtime_random.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

TEST(RuntimeRandomTest, SeedRestartsTheSequence) {
  mv::SeedRuntimeRandom(1);
  // The first numbers of the classic sequence from seed 1.
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int want : expected) EXPECT_EQ(mv::RuntimeRandom(), want);
  mv::SeedRuntimeRandom(12345);
  const int a = mv::RuntimeRandom(), b = mv::RuntimeRandom();
  mv::SeedRuntimeRandom(12345);
  EXPECT_EQ(mv::RuntimeRandom(), a);
  EXPECT_EQ(mv::RuntimeRandom(), b);
}

TEST(RuntimeRandomTest, ConcurrentDrawsEachTakeTheirOwnStep) {
  mv::SeedRuntimeRandom(7);
  std::vector<int> serial(4000);
  for (int& v : serial) v = mv::RuntimeRandom();

  mv::SeedRuntimeRandom(7);
  std::vector<std::vector<int>> drawn(4);
  std::vector<std::thread> threads;
  for (auto& list : drawn)
    threads.emplace_back([&list] {
      for (int i = 0; i < 1000; ++i) list.push_back(mv::RuntimeRandom());
    });
  for (auto& t : threads) t.join();
  std::multiset<int> got, want(serial.begin(), serial.end());
  for (const auto& list : drawn) got.insert(list.begin(), list.end());
  EXPECT_EQ(got, want);
}

}  // namespace
