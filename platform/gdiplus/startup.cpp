// Process-wide start-up count. The calls of this layer need no start-up;
// the count only answers callers that pair start-up and shut-down.
#include "platform/gdiplus/gdiplus_internal.h"

#include <atomic>

using namespace Gdiplus;

namespace {
std::atomic<int> g_startCount{0};
}

GpStatus GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  if (input->SuppressBackgroundThread && !output) return InvalidParameter;
  if (output) *output = {nullptr, nullptr};
  *token = ULONG_PTR(++g_startCount);
  return Ok;
}

void GdiplusShutdown(ULONG_PTR) {
  int count = g_startCount.load();
  while (count > 0 && !g_startCount.compare_exchange_weak(count, count - 1)) {
  }
}
