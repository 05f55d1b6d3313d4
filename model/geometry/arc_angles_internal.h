// Angle constants shared by the line-segment and ellipse code: the rounded
// values they were written with, kept so that stored arcs convert alike.
#pragma once

inline constexpr double kEighthPi = 0.3926990816875;
inline constexpr double kQuarterPi = 0.785398163375;
inline constexpr double kPiPlusTolerance = 3.1415936535;
