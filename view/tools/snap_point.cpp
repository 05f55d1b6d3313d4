// Point snapping: one document point pulled onto the grid, a guide or a
// characteristic point of another shape, or moved by the alignment
// correction of the dragged selection.
#include <algorithm>
#include <cmath>

#include "core/dc/mv_tool.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/master_group.h"
#include "view/core/grid_step.h"
#include "view/tools/snapping_internal.h"
#include "view/tools/view_snapping.h"

namespace {

// The point's own coordinates, never snapped ones, are what candidates
// are measured against.
constexpr double kNoDistance = 1e23;
// Snap radii below this many document units would make snapping useless
// at high zoom.
constexpr double kMinimumTolerance = 10;

// Tools that draw lines, arcs and connectors: they snap to connection
// points (ViewToolMode values).
bool DrawsLines(int tool) { return tool == 5 || tool == 6 || tool == 7 || tool == 9 || tool == 12 || tool == 18; }
bool DrawsConnectors(int tool) { return tool == 12 || tool == 18; }

}  // namespace

bool CViewSnapping::IsSnapActive() {
  CMVDocument* document = m_view.GetDocument();
  if (document == nullptr) return false;
  return ((document->GetSnapFlags() & CMVDocument::kSnapOn) != 0) != m_view.IsAltDown();
}

std::uint8_t CViewSnapping::SnapPoint(MVDPoint& point) {
  namespace op = mv::mouse_op;
  CMVDocument* document = m_view.GetDocument();
  CMVTool* mapper = m_view.GetCoordinateMapper();
  CMVMasterGroup* page = m_view.GetCurrentPage();
  if (document == nullptr || mapper == nullptr || page == nullptr) return 0;
  const int operation = m_view.GetMouseOperation();
  if (operation == op::kZoomClick || operation == op::kZoomRectangle) return 0;

  const std::uint32_t flags = document->GetSnapFlags();
  const double scale = document->GetScaleFactor();
  const double radius = static_cast<float>(document->GetSnapSensitivity()) * scale / m_view.GetZoom();
  double tolX = std::max(radius / mapper->m_pixelsPerUnit.x, kMinimumTolerance);
  double tolY = std::max(radius / mapper->m_pixelsPerUnit.y, kMinimumTolerance);
  const double radiusSq = tolX * tolX + tolY * tolY;
  const double x = point.x;
  const double y = point.y;

  // An axis the alignment corrected is taken from the correction alone.
  if (m_alignmentActive && (flags & CMVDocument::kSnapObjects) != 0) {
    if (m_alignment.x != 0 && m_alignment.y != 0) {
      point.x += m_alignment.x;
      point.y += m_alignment.y;
      return 3;
    }
    if (m_alignment.x != 0) tolX = -1;
    if (m_alignment.y != 0) tolY = -1;
  }

  int code = -1;
  double bestDX = kNoDistance;
  double bestDY = kNoDistance;
  bool snappedX = false;
  bool snappedY = false;
  MVDPoint candidate = point;

  if ((flags & CMVDocument::kSnapGrid) != 0) {
    const MVDPoint first = m_view.GetGridFirstLine();
    double gx = x;
    double gy = y;
    if (mv::SnapToGridLine(first.x, m_view.GetGridStepX(), x, tolX, gx, document->GetPageWidth() * scale)) {
      code = 3;
      bestDX = std::fabs(gx - x);
      snappedX = true;
      candidate.x = gx;
    }
    if (mv::SnapToGridLine(first.y, m_view.GetGridStepY(), y, tolY, gy, document->GetPageHeight() * scale)) {
      code = 3;
      bestDY = std::fabs(gy - y);
      snappedY = true;
      candidate.y = gy;
    }
  }

  // Guides outrank the grid within five times its distance; the first
  // guide in page order wins, so the walk runs last to first.
  if ((flags & CMVDocument::kSnapGuides) != 0) {
    for (int i = page->GetServiceCount() - 1; i >= 0; --i) {
      CMVCommonObj* object = page->GetServiceAt(i);
      CMVServiceObj* guide = object ? object->AsServiceObj() : nullptr;
      if (guide == nullptr || guide->AsGuide() == nullptr || m_view.IsObjectSelected(guide)) continue;
      if (std::fabs(guide->GetAngle()) < 1e-20) {
        const double d = std::fabs(guide->GetPinY() - y);
        if (d < tolY && d < 5 * bestDY) {
          candidate.y = guide->GetPinY();
          snappedY = true;
        }
      } else {
        const double d = std::fabs(guide->GetPinX() - x);
        if (d < tolX && d < 5 * bestDX) {
          candidate.x = guide->GetPinX();
          snappedX = true;
        }
      }
    }
  }

  double best = (candidate.x != x || candidate.y != y) ? radiusSq : -1;
  constexpr std::uint32_t kShapeBits = CMVDocument::kSnapGeometry | CMVDocument::kSnapHandles |
                                       CMVDocument::kSnapVertices | CMVDocument::kSnapConnectionPoints;
  if ((flags & kShapeBits) != 0) {
    const auto accept = [&](const MVDPoint& p) {
      const double dx = p.x - x;
      const double dy = p.y - y;
      if (std::fabs(dx) > tolX || std::fabs(dy) > tolY) return;
      const double d2 = dx * dx + dy * dy;
      if (best < 0 || best > d2 || code < 3) {
        best = d2;
        code = 3;
        candidate = p;
        snappedX = snappedY = true;
      }
    };
    const int tool = m_view.GetToolMode();
    const bool endDrag = operation == op::kDragBeginPoint || operation == op::kDragEndPoint;
    const bool connectionPoints =
        ((flags & CMVDocument::kSnapConnectionPoints) != 0 && DrawsLines(tool)) || endDrag ||
        operation == op::kMove || operation == op::kDragControlHandle;
    const bool sidePoints = DrawsConnectors(tool) || endDrag;
    for (int i = 0; i < page->GetPaintCount(); ++i) {
      CMVPaint* shape = page->GetPaintAt(i);
      if (shape == nullptr || !shape->IsOnVisibleLayer() || m_view.IsObjectSelected(shape)) continue;
      MVDPoint vertex;
      if ((flags & CMVDocument::kSnapVertices) != 0 && shape->NearestVertex(point, vertex)) accept(vertex);
      // The frame's centre stands for the shape as a whole: it follows the
      // handles, and the sides a connector attaches to.
      const MVDPoint centre = shape->LocalToWorld(shape->GetLocalCentre());
      if ((flags & CMVDocument::kSnapHandles) != 0 && !shape->IsOneDimensional()) {
        for (int k = 0; k < 8; ++k) accept(shape->LocalToWorld(shape->GetHandlePoint(k)));
        accept(centre);
      }
      if (connectionPoints) {
        for (int k = shape->GetConnectionPointCount() - 1; k >= 0; --k) {
          MVDPoint p;
          if (shape->GetConnectionPoint(k, p)) accept(p);
        }
        if (sidePoints) {
          for (int k = 1; k < 8; k += 2) accept(shape->LocalToWorld(shape->GetHandlePoint(k)));
          accept(centre);
        }
      }
      auto* geometry = dynamic_cast<CMVShape*>(shape);
      MVDPoint onOutline;
      if ((flags & CMVDocument::kSnapGeometry) != 0 && geometry != nullptr &&
          geometry->IsNearOutline(point, onOutline, tolX, tolY)) {
        const double dx = onOutline.x - x;
        const double dy = onOutline.y - y;
        const double d2 = dx * dx + dy * dy;
        if ((best < 0 || d2 < best || code < 3) && std::fabs(dx) < tolX && std::fabs(dy) < tolY) {
          best = d2;
          code = 3;
          candidate = onOutline;
          snappedX = snappedY = true;
        }
      }
    }
  }

  std::uint8_t result = 0;
  if (tolX < 0) {
    point.x = x + m_alignment.x;
    result = 3;
  } else if (snappedX) {
    point.x = candidate.x;
    result = static_cast<std::uint8_t>(code);
  }
  if (tolY < 0) {
    point.y = y + m_alignment.y;
    return 3;
  }
  if (snappedY) {
    point.y = candidate.y;
    return static_cast<std::uint8_t>(code);
  }
  return result;
}
