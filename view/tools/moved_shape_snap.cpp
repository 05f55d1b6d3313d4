// Snapping of moved shapes: each step of a move (or of shapes being dropped)
// is corrected so that a characteristic point of the moved shapes lands on
// what SnapPoint snaps to. Corners and line ends (group A) are preferred to
// edge midpoints and centres (group B) unless B finds a stronger target.
#include <cmath>
#include <limits>

#include "model/document/mv_document.h"
#include "model/text/text_object.h"
#include "view/tools/snapping_internal.h"
#include "view/tools/view_snapping.h"

namespace {

void AddRect(MVDRect& rect, const MVDRect& more) {
  rect.left = std::min(rect.left, more.left);
  rect.top = std::min(rect.top, more.top);
  rect.right = std::max(rect.right, more.right);
  rect.bottom = std::max(rect.bottom, more.bottom);
}

}  // namespace

void GetObjectsBounds(std::span<CMVCommonObj* const> objects, MVDRect& rect) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  rect = MVDRect(kLargest, kLargest, -kLargest, -kLargest);
  for (CMVCommonObj* object : objects) {
    CMVPlaceObject* placed = object ? object->AsPlaceObject() : nullptr;
    if (placed == nullptr) continue;
    AddRect(rect, placed->GetBoundsIn(nullptr));
    CMVText* text = object->GetTextBlockIfAny();
    if (text != nullptr && !text->GetTextBounds().IsEmpty()) {
      MVDRect textRect;
      text->RectToWorldQuad(text->GetTextBounds()).GetBounds(textRect, true);
      AddRect(rect, textRect);
    }
  }
}

void CViewSnapping::CollectMovedSet(std::span<CMVCommonObj* const> objects) {
  std::vector<CMVCommonObj*> present;
  for (CMVCommonObj* object : objects) {
    if (object != nullptr) present.push_back(object);
  }
  m_movedSetCount = static_cast<int>(present.size());
  if (present.empty())
    m_movedSetBounds = MVDRect();
  else
    GetObjectsBounds(present, m_movedSetBounds);
}

bool CViewSnapping::OfferCandidate(const MVDPoint& point, const MVDPoint& step, SnapCandidateGroup& group,
                                   SnapAxes axes) {
  const MVDPoint moved{point.x + step.x, point.y + step.y};
  MVDPoint snapped = moved;
  const int code = SnapPoint(snapped);
  if (code < group.code) return false;
  if (code > group.code) {
    group.code = code;
    group.distance = -1;
  }
  const MVDPoint correction{axes == SnapAxes::kY ? 0 : snapped.x - moved.x,
                            axes == SnapAxes::kX ? 0 : snapped.y - moved.y};
  const double distance = std::hypot(correction.x, correction.y);
  if (group.distance != -1 && distance >= group.distance) return false;
  group.distance = distance;
  group.correction = correction;
  return true;
}

void CViewSnapping::SnapShapePoints(CMVCommonObj& object, const MVDPoint& step, SnapCandidateGroup& groupA,
                                    SnapCandidateGroup& groupB) {
  if (CMVPlaceObject* shape = object.AsPlaceObject()) {
    if (shape->IsOneDimensional()) {
      const bool beginImproved = OfferCandidate(shape->GetBeginPoint(), step, groupA);
      const bool endImproved = OfferCandidate(shape->GetEndPoint(), step, groupA);
      if (beginImproved || endImproved) (void)OfferCandidate(shape->GetEndPoint(), step, groupB);
      return;
    }
    for (int k = 0; k < 8; k += 2) (void)OfferCandidate(shape->LocalToWorld(shape->GetHandlePoint(k)), step, groupA);
    for (int k = 1; k < 8; k += 2) (void)OfferCandidate(shape->LocalToWorld(shape->GetHandlePoint(k)), step, groupB);
    (void)OfferCandidate(shape->LocalToWorld(shape->GetLocalCentre()), step, groupB);
    return;
  }
  // A moved guide snaps only across its line.
  CMVServiceObj* guide = object.AsServiceObj();
  if (guide == nullptr) return;
  (void)OfferCandidate({guide->GetPinX(), guide->GetPinY()}, step, groupA,
                       mv::snapping::IsHorizontalGuide(*guide) ? SnapAxes::kY : SnapAxes::kX);
}

MVDPoint CViewSnapping::SnapBoundsCorners(const MVDRect& bounds, const MVDPoint& step) {
  // Offering the corners a second time with a raised code threshold cannot
  // change the answer: the first round already keeps the strongest code.
  SnapCandidateGroup group;
  for (const MVDPoint& corner : {MVDPoint{bounds.left, bounds.top}, MVDPoint{bounds.left, bounds.bottom},
                                 MVDPoint{bounds.right, bounds.bottom}, MVDPoint{bounds.right, bounds.top}})
    (void)OfferCandidate(corner, step, group);
  return group.distance == -1 ? MVDPoint{} : group.correction;
}

MVDPoint CViewSnapping::CorrectMoveStep(std::span<CMVCommonObj* const> objects, bool dropPoint) {
  const MVDPoint press = m_view.GetPressPoint();
  MVDPoint pointer = m_view.GetCurrentPoint();
  const MVDPoint raw{pointer.x - press.x + m_carriedOffset.x, pointer.y - press.y + m_carriedOffset.y};
  MVDPoint step = raw;
  CMVDocument* document = m_view.GetDocument();
  if (document != nullptr && IsSnapActive()) {
    if ((document->GetSnapFlags() & CMVDocument::kSnapObjects) != 0) AlignSelectionToObjects(raw.x, raw.y);
    MVDPoint correction;
    if (m_movedSetCount > document->GetMovedShapeSnapLimit()) {
      correction = SnapBoundsCorners(m_movedSetBounds, raw);
    } else {
      SnapCandidateGroup groupA;
      SnapCandidateGroup groupB;
      for (CMVCommonObj* object : objects) {
        if (object != nullptr) SnapShapePoints(*object, raw, groupA, groupB);
      }
      correction = (groupA.distance == -1 || groupA.code < groupB.code) ? groupB.correction : groupA.correction;
    }
    step = {raw.x + correction.x, raw.y + correction.y};
    pointer = {pointer.x + correction.x, pointer.y + correction.y};
    m_view.SetCurrentPoint(pointer);
  }
  m_carriedOffset = {press.x - pointer.x, press.y - pointer.y};
  return dropPoint ? pointer : step;
}

MVDPoint CViewSnapping::SnapMovedSelection() {
  std::vector<CMVCommonObj*> objects;
  for (int i = 0; i < m_view.GetSelectionCount(); ++i) objects.push_back(m_view.GetSelectedObject(i));
  return CorrectMoveStep(objects, false);
}

MVDPoint CViewSnapping::SnapMovedObjects(std::span<CMVCommonObj* const> objects) {
  CollectMovedSet(objects);
  return CorrectMoveStep(objects, true);
}
