// The rounded values of pi the picture converters were written with, kept so
// that stored pictures convert alike.
#pragma once

inline constexpr double kPi = 3.1415926535;
inline constexpr double kTwoPi = 6.283185307;
