#include "platform/base/runtime_random.h"

#include <atomic>

namespace {

// The classic linear congruential sequence of C run-time libraries: 15-bit
// results from the high half of a 32-bit state.
std::atomic<std::uint32_t> g_state{1};

std::uint32_t Step(std::uint32_t state) { return state * 214013u + 2531011u; }

}  // namespace

int mv::RuntimeRandom() {
  std::uint32_t state = g_state.load(std::memory_order_relaxed);
  std::uint32_t next = Step(state);
  // Threads drawing at once each get their own step of the sequence.
  while (!g_state.compare_exchange_weak(state, next, std::memory_order_relaxed)) next = Step(state);
  return static_cast<int>((next >> 16) & 0x7FFF);
}

void mv::SeedRuntimeRandom(std::uint32_t seed) { g_state.store(seed, std::memory_order_relaxed); }
