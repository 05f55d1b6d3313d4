// The program's name and version number, as shown on start-up and compared
// with the creator version stored in files.
#pragma once

#include <cstdint>

namespace mv {

// Six decimal digits: major, minor, revision, then a three-digit build.
inline constexpr std::int32_t kProgramVersion = 801000;
inline constexpr const char kProgramName[] = "Mavelin Prime 8";

std::int32_t GetProgramVersion();

}  // namespace mv
