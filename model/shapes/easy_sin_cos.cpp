#include "model/shapes/easy_sin_cos.h"

#include <cmath>

namespace {
struct AngleCache {
  double angle;
  double value;
};
// One cache per thread: the model runs on the user-interface thread, and a
// worker that maps points must not race with it.
thread_local AngleCache t_sin{0.0, 0.0};
thread_local AngleCache t_cos{0.0, 1.0};
}  // namespace

double CMVEasy_Sin_Cos::Sin(double angle) {
  if (angle != t_sin.angle) t_sin = {angle, std::sin(angle)};
  return t_sin.value;
}

double CMVEasy_Sin_Cos::Cos(double angle) {
  if (angle != t_cos.angle) t_cos = {angle, std::cos(angle)};
  return t_cos.value;
}
