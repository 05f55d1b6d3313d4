// Rotation snapping: a rotated selection takes the angle of another shape
// when it comes within 2 degrees of it, with two alignment segments along
// the facing edges of the two shapes.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/dc/mv_tool.h"
#include "model/document/mv_document.h"
#include "model/shapes/master_group.h"
#include "view/tools/snapping_internal.h"
#include "view/tools/view_snapping.h"

namespace {

// The box spanned by the first corner of a page quad and its third corner
// turned back by `angle` about the first: the frame as if unrotated.
MVDRect UnrotatedFrameBox(const MVQuad& quad, double angle) {
  const MVDPoint far = RotatePointAbout(quad[2], quad[0], -angle);
  return MVDRect(std::min(quad[0].x, far.x), std::min(quad[0].y, far.y), std::max(quad[0].x, far.x),
                 std::max(quad[0].y, far.y));
}

MVQuad PageFrameQuad(CMVPlaceObject& shape) {
  return shape.RectToWorldQuad(MVDRect(0, 0, shape.GetWidth(), shape.GetHeight()));
}

}  // namespace

bool CViewSnapping::SnapRotationToObjects(double& angleDelta) {
  const int count = m_view.GetSelectionCount();
  if (count == 0) return false;
  m_alignmentSegments.clear();
  if (count == 1 && m_view.GetSelectedObject(0) == nullptr) return false;
  CMVDocument* document = m_view.GetDocument();
  CMVMasterGroup* page = m_view.GetCurrentPage();
  if (document == nullptr || page == nullptr) return false;

  CMVPlaceObject* selected = nullptr;
  for (int i = 0; i < count && selected == nullptr; ++i) {
    CMVCommonObj* object = m_view.GetSelectedObject(i);
    if (object != nullptr && !mv::snapping::IsConnector(*object)) selected = object->AsPlaceObject();
  }
  if (selected == nullptr || m_view.IsWholeObjectRotation()) return false;
  const double a = selected->GetAngle();

  constexpr double kThreshold = std::numbers::pi / 90;
  CMVPaint* match = nullptr;
  for (int i = 0; i < page->GetPaintCount() && match == nullptr; ++i) {
    CMVPaint* shape = page->GetPaintAt(i);
    if (shape == nullptr || !shape->IsOnVisibleLayer() || m_view.IsObjectSelected(shape) ||
        mv::snapping::IsConnector(*shape))
      continue;
    if (std::fabs(a - shape->GetAngle() + angleDelta) < kThreshold) match = shape;
  }
  if (match == nullptr) return false;
  const double b = match->GetAngle();
  angleDelta = b - a;

  // Segments along the facing edges, worked out with both frames turned
  // back to the axes and turned by the matched angle afterwards.
  const double margin = 50 * document->GetScaleFactor();
  const MVQuad selectedQuad = PageFrameQuad(*selected);
  const MVQuad matchQuad = PageFrameQuad(*match);
  const MVDRect d = UnrotatedFrameBox(selectedQuad, b);
  const MVDRect e = UnrotatedFrameBox(matchQuad, b);
  const bool dLeft = d.GetCenter().x < e.GetCenter().x;
  const MVDRect& left = dLeft ? d : e;
  const MVDRect& right = dLeft ? e : d;
  const double s1y = d.GetCenter().y < e.GetCenter().y ? e.top : e.bottom;
  const double s2y = d.GetCenter().y < e.GetCenter().y ? d.bottom : d.top;
  const MVDPoint s1a = RotatePointAbout({right.right + margin, s1y}, matchQuad[0], b);
  const MVDPoint s1b = RotatePointAbout({left.left - margin, s1y}, matchQuad[0], b);
  const MVDPoint s2a = RotatePointAbout({d.right + margin, s2y}, selectedQuad[0], b);
  const MVDPoint s2b = RotatePointAbout({d.left - margin, s2y}, selectedQuad[0], b);
  AddAlignmentSegment(s2a.x, s2a.y, s2b.x, s2b.y, nullptr, AlignmentSegment::kShape);
  if (b != 0) AddAlignmentSegment(s1a.x, s1a.y, s1b.x, s1b.y, nullptr, AlignmentSegment::kShape);
  InvalidateSegments();
  return true;
}
