// Numbers of the placement cells that the geometry code reads and writes by
// number, shared by the files of this library.
#pragma once

inline constexpr int kWidthNumber = 1;
inline constexpr int kHeightNumber = 2;
inline constexpr int kAngleNumber = 3;
inline constexpr int kPinXNumber = 4;
inline constexpr int kPinYNumber = 5;
inline constexpr int kLocPinXNumber = 8;
inline constexpr int kLocPinYNumber = 9;
inline constexpr int kBeginXNumber = 10;
