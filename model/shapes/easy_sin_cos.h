// CMVEasy_Sin_Cos: the sine and cosine of the last angle asked, kept so that
// mapping many points of one object costs one evaluation of each.
#pragma once

class CMVEasy_Sin_Cos {
 public:
  // Exact comparison with the last angle: a hit returns the stored result.
  static double Sin(double angle);
  static double Cos(double angle);
};
