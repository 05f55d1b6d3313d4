// Helpers shared by the drawing contexts of this library; not part of its API.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"

class CMVTool;
namespace mv {
class IGeometryRow;
class PointTransformer;
}  // namespace mv

namespace mv::dc_detail {

inline constexpr double kPi = 3.1415926535;
inline constexpr double kDegreesPerRadian = 180 / kPi;

// Device coordinates as ints; far-off and undefined values (a damaged
// picture's) are pinned well inside the int range instead of overflowing.
int TruncInt(double v);

// The flat graphics interface takes base-class handles.
inline GpImage* AsImage(GpBitmap* b) { return reinterpret_cast<GpImage*>(b); }
inline GpBrush* AsBrush(auto* b) { return reinterpret_cast<GpBrush*>(b); }

// A local point of a shape on the device: to the page by the transformer
// (when given), then by the mapper (when given; else truncated).
POINT MapRowPoint(MVDPoint p, const CMVTool* tool, const mv::PointTransformer* tr);

// A geometry row's end point (its X and Y cells; the last computed point
// when it has no cells); false when it has neither.
bool RowEndPoint(mv::IGeometryRow& row, MVDPoint& out);
// The control point of a row (its A and B cells); false when it has none.
bool RowControlPoint(mv::IGeometryRow& row, MVDPoint& out);

// Room for n items: on the stack for the few points most drawing calls
// pass, on the heap beyond that.
template <class T, std::size_t kInline = 16>
class SmallArray {
 public:
  explicit SmallArray(std::size_t n) {
    if (n > kInline) {
      m_large.resize(n);
      m_data = m_large.data();
    }
  }
  SmallArray(const SmallArray&) = delete;
  SmallArray& operator=(const SmallArray&) = delete;
  T* data() { return m_data; }
  const T* data() const { return m_data; }
  T& operator[](std::size_t i) { return m_data[i]; }

 private:
  std::array<T, kInline> m_small{};
  std::vector<T> m_large;
  T* m_data = m_small.data();
};

// Box blur of one byte channel of 32-bit pixels (byte `channel` of each),
// `passes` times with the given radius, from `src` into `dst` (rows packed,
// width * 4 bytes each; both buffers width * height * 4 bytes).
void BlurBox(const std::uint8_t* src, std::uint8_t* dst, int width, int height, int channel, int radius,
             int passes);

// Saves the graphics state of the anti-aliased layer and restores it when
// the scope ends; nothing for a null graphics.
class StateScope {
 public:
  explicit StateScope(GpGraphics* g) : m_g(g) {
    if (m_g) GdipSaveGraphics(m_g, &m_state);
  }
  ~StateScope() {
    if (m_g) GdipRestoreGraphics(m_g, m_state);
  }
  StateScope(const StateScope&) = delete;
  StateScope& operator=(const StateScope&) = delete;

 private:
  GpGraphics* m_g;
  Gdiplus::GraphicsState m_state = 0;
};

}  // namespace mv::dc_detail
