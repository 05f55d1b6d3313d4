#include "core/util/screen_metrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

mv::PreviewScreenSize& PreviewSize() {
  static mv::PreviewScreenSize size;
  return size;
}

// A device context of the desktop for the length of one query.
class DesktopDC {
 public:
  DesktopDC() : m_dc(GetDC(nullptr)) {}
  ~DesktopDC() {
    if (m_dc) ReleaseDC(nullptr, m_dc);
  }
  DesktopDC(const DesktopDC&) = delete;
  DesktopDC& operator=(const DesktopDC&) = delete;

  int Caps(int index) const { return m_dc ? GetDeviceCaps(m_dc, index) : 0; }

 private:
  HDC m_dc;
};

// The document rounding (half away from zero, a hair generous) for a pixel
// count, kept inside the int range.
int RoundPixels(double v) {
  const double r = std::trunc(v >= 0 ? v + 0.5000001 : v - 0.5000001);
  constexpr double kMax = std::numeric_limits<int>::max();
  constexpr double kMin = std::numeric_limits<int>::min();
  return static_cast<int>(std::clamp(r, kMin, kMax));
}

double PerTenthMillimetre(int pixels, int millimetres) {
  return millimetres > 0 ? pixels * 0.1 / millimetres : 0;
}

}  // namespace

const mv::PreviewScreenSize& mv::GetPreviewScreenSize() { return PreviewSize(); }

mv::ScreenResolution mv::GetScreenResolution() {
  const DesktopDC dc;
  ScreenResolution r;
  r.logicalX = dc.Caps(LOGPIXELSX) / 254.0;
  r.logicalY = dc.Caps(LOGPIXELSY) / 254.0;
  r.physicalX = PerTenthMillimetre(dc.Caps(HORZRES), dc.Caps(HORZSIZE));
  r.physicalY = PerTenthMillimetre(dc.Caps(VERTRES), dc.Caps(VERTSIZE));
  return r;
}

void mv::ScaleForResolution(int& x, int& y, const ScreenResolution& r, bool toPhysical) {
  if (r.logicalX <= 0 || r.logicalY <= 0 || r.physicalX <= 0 || r.physicalY <= 0) return;
  const double fx = toPhysical ? r.physicalX / r.logicalX : r.logicalX / r.physicalX;
  const double fy = toPhysical ? r.physicalY / r.logicalY : r.logicalY / r.physicalY;
  x = RoundPixels(x * fx);
  y = RoundPixels(y * fy);
}

void MVScreenSize() {
  const DesktopDC dc;
  PreviewSize().width = std::max(dc.Caps(HORZRES), 640);
  PreviewSize().height = std::max(dc.Caps(VERTRES), 480);
}

void ScaleForPhysicalDpi(int& x, int& y, UINT flags, bool toPhysical) {
  if ((flags & kScalePhysicalDpiFlag) == 0) return;
  mv::ScaleForResolution(x, y, mv::GetScreenResolution(), toPhysical);
}
