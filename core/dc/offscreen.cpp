#include "core/dc/offscreen.h"

#include <cmath>

#include "core/dc/mv_tool.h"

namespace {

int EdgeOf(double v) {
  const int rounded = RoundHalfAway(v);
  if (std::fabs(v - rounded) <= 1e-6) return rounded;
  return static_cast<int>(std::trunc(v));
}

}  // namespace

bool MapRectSizeAtOrigin(const MVDRect& rect, RECT& out, CMVTool* tool) {
  if (tool == nullptr) return false;
  const MVDPoint savedOrigin = tool->m_docOrigin;
  tool->m_docOrigin = {savedOrigin.x + rect.left, savedOrigin.y + rect.top};
  MVDPoint a{rect.left, rect.top}, b{rect.right, rect.bottom};
  tool->DocToDevicePrecise(a, true);
  tool->DocToDevicePrecise(b, true);
  tool->m_docOrigin = savedOrigin;
  out = RECT{static_cast<int>(std::trunc(a.x)), static_cast<int>(std::trunc(a.y)), EdgeOf(b.x), EdgeOf(b.y)};
  return true;
}
