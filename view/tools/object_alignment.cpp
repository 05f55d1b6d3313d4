// Object snapping: the dragged selection's bounding rectangle is aligned
// edge to edge, centre to centre or at equal spacing with the other visible
// shapes and the page margin. The pass stores the correction that SnapPoint
// applies and the alignment segments the overlay painter draws.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/dc/mv_tool.h"
#include "model/document/mv_document.h"
#include "model/shapes/master_group.h"
#include "view/tools/snapping_internal.h"
#include "view/tools/view_snapping.h"

namespace {

// Gestures during which nothing is aligned: idle, the first steps of moves,
// resizes and control-handle drags, figures being drawn or appended,
// rotation, connectors from a connection point, control-handle and
// connector-segment drags.
bool SkipsAlignment(int operation) {
  switch (operation) {
    case 0: case 16: case 19: case 24: case 32: case 33: case 35: case 38: case 39: case 40: case 41: case 53:
    case 54: case 57: case 58:
      return true;
    default:
      return false;
  }
}

// The dragged rectangle U with, per edge, whether the drag leaves it in place.
struct DraggedRect {
  MVDRect rect;
  bool fixedLeft = false, fixedTop = false, fixedRight = false, fixedBottom = false;
};

// The ten differences between U and a candidate Q that alignment compares.
struct EdgeDifferences {
  double leftLeft, leftRight, rightLeft, rightRight, centreX;
  double topTop, topBottom, bottomTop, bottomBottom, centreY;
};

EdgeDifferences Differences(const MVDRect& u, const MVDRect& q) {
  const MVDPoint uc = u.GetCenter();
  const MVDPoint qc = q.GetCenter();
  return {u.left - q.left, u.left - q.right, u.right - q.left, u.right - q.right, uc.x - qc.x,
          u.top - q.top,   u.top - q.bottom, u.bottom - q.top, u.bottom - q.bottom, uc.y - qc.y};
}

// The correction of one axis that a candidate offers: the smallest of the
// edge and centre differences when it lies within the threshold. A resize
// keeps one edge on its shape, so an exact difference there counts only
// when the moving edge comes near: `sameStart` and `sameEnd` are the two
// like-edge differences.
std::optional<double> AxisCorrection(std::initializer_list<double> differences, double start, bool resizing,
                                     double sameStart, double sameEnd, double threshold) {
  double smallest = start;
  for (double d : differences) {
    if (std::fabs(d) < std::fabs(smallest)) smallest = d;
  }
  if (resizing && smallest == 0) {
    if (sameEnd == 0 && std::fabs(sameStart) < threshold) return -sameStart;
    if (sameStart == 0 && std::fabs(sameEnd) < threshold) return -sameEnd;
    return std::nullopt;
  }
  if (std::fabs(smallest) < threshold) return -smallest;
  return std::nullopt;
}

// Gaps along one axis between the dragged rectangle and shapes lined up
// with it on one side.
struct SpacingAxis {
  double (*nearEdge)(const MVDRect&);  // edge facing the dragged rectangle
  double (*farEdge)(const MVDRect&);
  double (*uFacing)(const MVDRect&);   // edge of U facing the shapes
  double sign;                         // +1: shapes after U along the axis
};

double Gap(const SpacingAxis& axis, double from, double to) { return axis.sign * (to - from); }

}  // namespace

void CViewSnapping::AddAlignmentSegment(double x1, double y1, double x2, double y2, CMVPlaceObject* group,
                                        std::int32_t kind) {
  MVDPoint a{x1, y1};
  MVDPoint b{x2, y2};
  if (group != nullptr) {
    a = group->LocalToWorld(a);
    b = group->LocalToWorld(b);
  }
  m_alignmentSegments.push_back({a.x, a.y, b.x, b.y, kind});
}

void CViewSnapping::InvalidateSegments() {
  CMVTool* mapper = m_view.GetCoordinateMapper();
  if (mapper == nullptr) return;
  for (const AlignmentSegment& s : m_alignmentSegments) {
    const POINT a = mapper->DocToDevice({s.x1, s.y1}, true);
    const POINT b = mapper->DocToDevice({s.x2, s.y2}, true);
    m_view.InvalidateDeviceRect(RECT{std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1,
                                     std::max(a.y, b.y) + 1});
  }
}

void CViewSnapping::AlignSelectionToObjects(double dx, double dy) {
  namespace op = mv::mouse_op;
  const int count = m_view.GetSelectionCount();
  if (count == 0) return;
  m_alignmentSegments.clear();
  const int operation = m_view.GetMouseOperation();
  if ((count == 1 && m_view.GetSelectedObject(0) == nullptr) || SkipsAlignment(operation)) return;
  CMVDocument* document = m_view.GetDocument();
  CMVTool* mapper = m_view.GetCoordinateMapper();
  CMVMasterGroup* page = m_view.GetCurrentPage();
  if (document == nullptr || mapper == nullptr || page == nullptr) return;

  const double s = document->GetScaleFactor();
  const double g = 50 * s;
  const double pageW = document->GetPageWidth() * s;
  const double pageH = document->GetPageHeight() * s;
  CMVPlaceObject* group = m_view.GetEditedGroup();
  const double threshold =
      mapper->DeviceToDocLength(document->GetSnapSensitivity(), group != nullptr ? group->GetAngle() : 0) / 3;
  const bool resizing = operation == op::kResize;

  // In the edit-group view rectangles and the offset are the group's.
  const auto toGroup = [group](const MVDRect& r) {
    if (group == nullptr) return r;
    MVDRect out;
    MVQuad(group->WorldToLocal({r.left, r.top}), group->WorldToLocal({r.right, r.bottom})).GetBounds(out, true);
    return out;
  };
  if (group != nullptr) {
    const MVDPoint origin = group->WorldToLocal({0, 0});
    const MVDPoint moved = group->WorldToLocal({dx, dy});
    dx = moved.x - origin.x;
    dy = moved.y - origin.y;
  }

  // The dragged rectangle U and which of its edges stay put.
  DraggedRect u{MVDRect(pageW, pageH, 0, 0)};
  bool alignX = true;
  bool alignY = true;
  int taken = 0;
  for (int i = 0; i < count; ++i) {
    CMVCommonObj* object = m_view.GetSelectedObject(i);
    CMVPlaceObject* shape = object ? object->AsPlaceObject() : nullptr;
    if (shape == nullptr || mv::snapping::IsConnector(*object)) continue;
    const MVDRect r = toGroup(m_view.GetSelectionBounds(i));
    const bool lockX = shape->IsLocked(CMVPlaceObject::kLockMoveX);
    const bool lockY = shape->IsLocked(CMVPlaceObject::kLockMoveY);
    alignX = alignY = !(lockX && lockY && !resizing);
    ++taken;
    if (resizing) {
      if (taken == 1) u.rect = r;
      continue;
    }
    if (r.left < u.rect.left) {
      u.rect.left = r.left;
      u.fixedLeft = lockX;
    }
    if (r.right > u.rect.right) {
      u.rect.right = r.right;
      u.fixedRight = lockX;
    }
    if (r.top < u.rect.top) {
      u.rect.top = r.top;
      u.fixedTop = lockY;
    }
    if (r.bottom > u.rect.bottom) {
      u.rect.bottom = r.bottom;
      u.fixedBottom = lockY;
    }
  }
  if (taken == 0 || (taken == 1 && !alignX && !alignY)) return;
  if (operation == op::kDrawRectangle || operation == op::kDrawEllipse || operation == op::kDrawLine || resizing) {
    // Only the edge of the dragged handle moves.
    const int handle = m_view.GetDraggedHandle();
    u.fixedLeft = handle != 7;
    u.fixedTop = handle < 0 || handle > 2;
    u.fixedRight = handle != 3;
    u.fixedBottom = handle < 4 || handle > 6;
  }
  if (!u.fixedTop) u.rect.top += dy;
  if (!u.fixedBottom) u.rect.bottom += dy;
  if (!u.fixedLeft) u.rect.left += dx;
  if (!u.fixedRight) u.rect.right += dx;
  const MVDRect& ur = u.rect;
  const MVDPoint uc = ur.GetCenter();

  // First pass: the correction of each axis from the candidate nearest
  // along the other axis.
  RECT visible = m_view.GetVisibleClientRect();
  std::vector<MVDRect> kept;
  for (int i = 0; i < page->GetPaintCount(); ++i) {
    CMVPaint* shape = page->GetPaintAt(i);
    if (shape == nullptr || !shape->IsOnVisibleLayer() || m_view.IsObjectSelected(shape) ||
        mv::snapping::IsConnector(*shape))
      continue;
    const MVDRect q = group != nullptr ? shape->GetFrameBoundsInParent(nullptr) : shape->GetBoundsIn(nullptr);
    const RECT device = mapper->DocToDeviceRect(shape->GetBoundsIn(nullptr), true);
    if (device.right < visible.left || device.left > visible.right || device.bottom < visible.top ||
        device.top > visible.bottom)
      continue;
    kept.push_back(q);
  }
  std::vector<MVDRect> candidates = kept;
  if (group == nullptr) candidates.push_back(MVDRect(g, g, pageW - g, pageH - g));

  double correctionX = 0;
  double correctionY = 0;
  double nearestInY = pageH;
  double nearestInX = pageW;
  for (const MVDRect& q : candidates) {
    const EdgeDifferences d = Differences(ur, q);
    const MVDPoint qc = q.GetCenter();
    if (alignX) {
      const auto c = AxisCorrection({d.leftLeft, d.leftRight, d.rightLeft, d.rightRight, d.centreX}, pageW,
                                    resizing, d.leftLeft, d.rightRight, threshold);
      const double distance = uc.y < qc.y ? std::fabs(ur.bottom - q.top) : std::fabs(ur.top - q.bottom);
      if (c && distance < nearestInY) {
        nearestInY = distance;
        correctionX = *c;
      }
    }
    if (alignY) {
      const auto c = AxisCorrection({d.topTop, d.topBottom, d.bottomTop, d.bottomBottom, d.centreY}, pageH,
                                    resizing, d.topTop, d.bottomBottom, threshold);
      const double distance = uc.x < qc.x ? std::fabs(ur.right - q.left) : std::fabs(ur.left - q.right);
      if (c && distance < nearestInX) {
        nearestInX = distance;
        correctionY = *c;
      }
    }
  }

  // Second pass: a segment along every edge or centre line that coincides
  // after the correction; shapes lined up with U are kept for the spacing.
  std::vector<MVDRect> before, after;      // lined up in x: above U, below U
  std::vector<MVDRect> leftOf, rightOf;    // lined up in y: left of U, right of U
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const MVDRect& q = candidates[i];
    const bool margin = i >= kept.size();
    const std::int32_t kind = margin ? AlignmentSegment::kPageMargin : AlignmentSegment::kShape;
    const EdgeDifferences d = Differences(ur, q);
    const MVDPoint qc = q.GetCenter();
    if (alignX) {
      std::optional<double> at;
      if ((d.leftLeft + correctionX == 0 && !u.fixedLeft) || (d.rightLeft + correctionX == 0 && !u.fixedRight))
        at = q.left;
      else if ((d.rightRight + correctionX == 0 && !u.fixedRight) || (d.leftRight + correctionX == 0 && !u.fixedLeft))
        at = q.right;
      else if (!resizing && d.centreX + correctionX == 0)
        at = qc.x;
      if (at) {
        if (uc.y < qc.y) {
          AddAlignmentSegment(*at, (margin ? q.top : ur.top) - g, *at, q.bottom + g, group, kind);
          if (!margin) after.push_back(q);
        } else {
          AddAlignmentSegment(*at, (margin ? q.bottom : ur.bottom) + g, *at, q.top - g, group, kind);
          if (!margin) before.push_back(q);
        }
      }
    }
    if (alignY) {
      std::optional<double> at;
      if ((d.topTop + correctionY == 0 && !u.fixedTop) || (d.bottomTop + correctionY == 0 && !u.fixedBottom))
        at = q.top;
      else if ((d.bottomBottom + correctionY == 0 && !u.fixedBottom) || (d.topBottom + correctionY == 0 && !u.fixedTop))
        at = q.bottom;
      else if (!resizing && d.centreY + correctionY == 0)
        at = qc.y;
      if (at) {
        if (margin) {
          AddAlignmentSegment(q.left - g, *at, q.right + g, *at, group, kind);
        } else if (uc.x < qc.x) {
          AddAlignmentSegment(ur.left - g, *at, q.right + g, *at, group, kind);
          rightOf.push_back(q);
        } else {
          AddAlignmentSegment(ur.right + g, *at, q.left - g, *at, group, kind);
          leftOf.push_back(q);
        }
      }
    }
  }

  // Equal spacing: the gap from U to the nearest lined-up shape N1 matches
  // the gap from N1 to the next one, N2.
  const auto equalSpacing = [&](std::vector<MVDRect>& shapes, const SpacingAxis& axis, double& correction,
                                bool vertical) {
    const auto gapFrom = [&](double from, const MVDRect& r) { return Gap(axis, from, axis.nearEdge(r)); };
    auto n1 = std::min_element(shapes.begin(), shapes.end(), [&](const MVDRect& a, const MVDRect& b) {
      return gapFrom(axis.uFacing(ur), a) < gapFrom(axis.uFacing(ur), b);
    });
    const MVDRect first = *n1;
    shapes.erase(n1);
    const auto n2 = std::min_element(shapes.begin(), shapes.end(), [&](const MVDRect& a, const MVDRect& b) {
      return gapFrom(axis.farEdge(first), a) < gapFrom(axis.farEdge(first), b);
    });
    const double gapU = gapFrom(axis.uFacing(ur), first);
    const double gapN = gapFrom(axis.farEdge(first), *n2);
    if (std::fabs(gapU - gapN) >= threshold) return;
    correction = axis.sign * (gapU - gapN);
    // The four edges that bound the two gaps, U's where the correction puts it.
    const auto add = [&](double at, const MVDRect& r, double shift) {
      if (vertical)
        AddAlignmentSegment(r.left + shift - g, at, r.right + shift + g, at, group, AlignmentSegment::kSpacing);
      else
        AddAlignmentSegment(at, r.top + shift - g, at, r.bottom + shift + g, group, AlignmentSegment::kSpacing);
    };
    add(axis.uFacing(ur) + correction, ur, vertical ? correctionX : correctionY);
    add(axis.nearEdge(first), first, 0);
    add(axis.farEdge(first), first, 0);
    add(axis.nearEdge(*n2), *n2, 0);
  };
  const auto top = [](const MVDRect& r) { return r.top; };
  const auto bottom = [](const MVDRect& r) { return r.bottom; };
  const auto left = [](const MVDRect& r) { return r.left; };
  const auto right = [](const MVDRect& r) { return r.right; };
  if (after.size() >= 2)
    equalSpacing(after, SpacingAxis{+top, +bottom, +bottom, 1}, correctionY, true);
  else if (before.size() >= 2)
    equalSpacing(before, SpacingAxis{+bottom, +top, +top, -1}, correctionY, true);
  if (rightOf.size() >= 2)
    equalSpacing(rightOf, SpacingAxis{+left, +right, +right, 1}, correctionX, false);
  else if (leftOf.size() >= 2)
    equalSpacing(leftOf, SpacingAxis{+right, +left, +left, -1}, correctionX, false);

  // The extent of a multi-shape selection where the correction puts it.
  if (taken > 1 && (correctionX != 0 || correctionY != 0) && !resizing) {
    MVDRect e = ur;
    if (!u.fixedLeft) e.left += correctionX;
    if (!u.fixedRight) e.right += correctionX;
    if (!u.fixedTop) e.top += correctionY;
    if (!u.fixedBottom) e.bottom += correctionY;
    AddAlignmentSegment(e.left, e.top, e.right, e.top, group, AlignmentSegment::kSpacing);
    AddAlignmentSegment(e.right, e.top, e.right, e.bottom, group, AlignmentSegment::kSpacing);
    AddAlignmentSegment(e.right, e.bottom, e.left, e.bottom, group, AlignmentSegment::kSpacing);
    AddAlignmentSegment(e.left, e.bottom, e.left, e.top, group, AlignmentSegment::kSpacing);
  }

  m_alignment = {correctionX, correctionY};
  m_alignmentActive = correctionX != 0 || correctionY != 0;
  InvalidateSegments();
}
