// Program version numbers as the file headers store them: major x 100000 +
// minor and release digits run together x 1000 + build (8.0.1 is 801000).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// 801000 -> "8.0.1", 801100 -> "8.0.1.100": major, minor and release digit
// joined by points, then the build without leading zeros when not 0.
std::u16string FormatVersionNumber(std::int32_t number);
// "major.minor.release.build" -> the number above; missing parts count as
// 0, reading stops at the first character that is neither digit nor point,
// and a result beyond int32 gives 0.
std::int32_t ParseVersionNumber(std::u16string_view text);
