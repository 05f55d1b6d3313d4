// Fuzz targets: one function over a byte buffer that must return normally on
// any input. Built by the fuzz preset (MV_FUZZ_LIBFUZZER) a target becomes
// libFuzzer's entry point; in ordinary builds it registers itself so that the
// owning library's test binary replays its seed corpus on every test run.
//
//   MV_FUZZ_TARGET(native_document) {
//     (void)ReadDocument(std::span(data, size));
//   }
//
// Seeds live in tests/fuzz/<name>/ beside tests/fuzz/<name>.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mv::fuzz {

using TargetFn = void (*)(const std::uint8_t* data, std::size_t size);

// Returns true so that it can initialise a namespace-scope constant.
bool RegisterTarget(const char* name, TargetFn fn);

}  // namespace mv::fuzz

#ifdef MV_FUZZ_LIBFUZZER
#define MV_FUZZ_TARGET(name)                                                          \
  static void MvFuzzTarget_##name(const std::uint8_t* data, std::size_t size);         \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {  \
    MvFuzzTarget_##name(data, size);                                                   \
    return 0;                                                                          \
  }                                                                                    \
  static void MvFuzzTarget_##name(const std::uint8_t* data, std::size_t size)
#else
#define MV_FUZZ_TARGET(name)                                                          \
  static void MvFuzzTarget_##name(const std::uint8_t* data, std::size_t size);         \
  [[maybe_unused]] static const bool kMvFuzzRegistered_##name =                        \
      ::mv::fuzz::RegisterTarget(#name, &MvFuzzTarget_##name);                         \
  static void MvFuzzTarget_##name(const std::uint8_t* data, std::size_t size)
#endif
