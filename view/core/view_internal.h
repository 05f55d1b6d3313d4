// Helpers shared by the drawing view's painting files.
#pragma once

#include <vector>

#include "core/dc/port_dc.h"
#include "model/shapes/place_object.h"
#include "platform/gdi/gdi.h"

class CMavelView;

namespace mv {

// A GDI pen selected into a context's device for the life of the guard,
// with the raster operation and background mode it needs.
class DevicePen {
 public:
  DevicePen(CMVPortDC& context, int style, COLORREF colour, int width = 1, int rop = R2_COPYPEN)
      : m_access(context), m_pen(::CreatePen(style, width, colour)) {
    if (!m_access) return;
    m_old = ::SelectObject(m_access.get(), m_pen);
    m_oldRop = ::SetROP2(m_access.get(), rop);
    m_oldMode = ::SetBkMode(m_access.get(), TRANSPARENT);
  }
  ~DevicePen() {
    if (m_access) {
      ::SetBkMode(m_access.get(), m_oldMode);
      ::SetROP2(m_access.get(), m_oldRop);
      ::SelectObject(m_access.get(), m_old);
    }
    ::DeleteObject(m_pen);
  }
  DevicePen(const DevicePen&) = delete;
  DevicePen& operator=(const DevicePen&) = delete;
  HDC dc() const { return m_access.get(); }
  HPEN pen() const { return m_pen; }
  void Line(POINT a, POINT b) const {
    if (!m_access) return;
    ::MoveToEx(m_access.get(), a.x, a.y, nullptr);
    ::LineTo(m_access.get(), b.x, b.y);
  }

 private:
  CMVDCAccess m_access;
  HPEN m_pen;
  HGDIOBJ m_old = nullptr;
  int m_oldRop = R2_COPYPEN;
  int m_oldMode = OPAQUE;
};

// Adds a shape to a list of objects the painters skip, as the painters name
// it when they ask: some by the placed part, the drawn shapes, connectors,
// pictures and texts by the whole object, whose address differs.
inline void ExcludeFromPainting(std::vector<const void*>& exclusions, const CMVPlaceObject* shape) {
  exclusions.push_back(shape);
  if (const void* whole = dynamic_cast<const void*>(shape); whole != shape) exclusions.push_back(whole);
}

// The shapes the running mouse gesture has changed so far; none between
// gestures.
std::vector<CMVPlaceObject*> ShapesOfRunningGesture(CMavelView& view);

// Where a running gesture's shapes were just drawn over the scene, its next
// step repaints, so that they do not stay behind there: a step that moves
// them on invalidates only their new place.
void KeepGestureShapesPending(CMavelView& view);

}  // namespace mv
