// CViewSnapping: the drawing view's snapping and glue engine. While the
// user drags it pulls points onto the grid, guides and other shapes
// (SnapPoint), rotations onto other shapes' angles (SnapRotationToObjects)
// and the dragged selection into alignment with other shapes and the page
// margin (AlignSelectionToObjects), leaving the alignment segments the
// overlay painter draws; it corrects each step of a move so that a
// characteristic point of the moved shapes lands on a target
// (SnapMovedSelection); and when an edit ends it glues shapes to nearby
// guides by formulas (GlueToServicePoints) and decides whether a dragged
// line end may glue to the shape under the pointer (CanGlueAtTarget).
// Everything it needs of the view comes through ISnapView.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "view/tools/snap_view.h"

class CMVCommonObj;
class CMVDocument;
class CMVPlaceObject;

// The page bounds of the objects: a placed object's frame bounds, grown by
// the bounds of its text when it shows any. Starts from an inverted
// rectangle (left = top = the largest double, right = bottom = its
// negative), which an empty list leaves as it is.
void GetObjectsBounds(std::span<CMVCommonObj* const> objects, MVDRect& rect);

class CViewSnapping {
 public:
  // The best answer of one group of candidate points of a move: the snap
  // code to beat (a code-0 answer never counts), the distance of the best
  // correction (-1: none yet) and that correction.
  struct SnapCandidateGroup {
    int code = 1;
    double distance = -1;
    MVDPoint correction;
  };

  // Which guides and pin GlueToGuidesByPoints works with.
  enum class GuideAxis {
    kHorizontal,  // y against horizontal guides, written into PinY
    kVertical,    // x against vertical guides, written into PinX
  };

  explicit CViewSnapping(ISnapView& view) : m_view(view) {}

  // --- Point, rotation and alignment snapping ------------------------------
  // Snapping is on for this drag: the document's snap bit, inverted while
  // Alt is held.
  bool IsSnapActive();
  // Moves a document point onto the grid, a guide, a point of another shape
  // or by the alignment correction. 0: not moved; 3: moved by the grid, a
  // shape point or the alignment; 255: moved by guides alone.
  std::uint8_t SnapPoint(MVDPoint& point);
  // Replaces the rotation (radians) a drag would apply so that the
  // selection takes the angle of a shape within 2 degrees; true when it did.
  bool SnapRotationToObjects(double& angleDelta);
  // Aligns the selection dragged by (dx, dy) with the other visible shapes
  // and the page margin: stores the correction that SnapPoint applies and
  // rebuilds the alignment segments.
  void AlignSelectionToObjects(double dx, double dy);
  // Appends a segment; with a group its ends are first mapped from the
  // group's coordinates to the page.
  void AddAlignmentSegment(double x1, double y1, double x2, double y2, CMVPlaceObject* group, std::int32_t kind);

  const std::vector<AlignmentSegment>& GetAlignmentSegments() const { return m_alignmentSegments; }
  MVDPoint GetAlignmentCorrection() const { return m_alignment; }
  bool IsAlignmentActive() const { return m_alignmentActive; }
  // A drag that starts with snapping active, and the release of the button,
  // zero the correction; the release then clears the active flag.
  void ZeroAlignmentCorrection() { m_alignment = {}; }
  void ClearAlignmentActive() { m_alignmentActive = false; }

  // --- Snapping of moved shapes ----------------------------------------------
  // The moved-set count (objects present) and their bounds.
  void CollectMovedSet(std::span<CMVCommonObj* const> objects);
  int GetMovedSetCount() const { return m_movedSetCount; }
  const MVDRect& GetMovedSetBounds() const { return m_movedSetBounds; }
  // The view starts tracking the pointer at the press.
  void BeginPointerTrack() { m_carriedOffset = {}; }
  // The corrected step of a selection move (after CollectMovedSet over the
  // selection), and the corrected pointer point of shapes being dropped.
  MVDPoint SnapMovedSelection();
  MVDPoint SnapMovedObjects(std::span<CMVCommonObj* const> objects);
  // Offers the characteristic points of one object, moved by the step, to
  // the two groups (corners and line ends to A, edge midpoints and centre
  // to B).
  void SnapShapePoints(CMVCommonObj& object, const MVDPoint& step, SnapCandidateGroup& groupA,
                       SnapCandidateGroup& groupB);
  // The correction that snaps the best corner of the bounds moved by the
  // step; (0, 0) when none snaps.
  MVDPoint SnapBoundsCorners(const MVDRect& bounds, const MVDPoint& step);

  // --- Glue to guides and glue permission ---------------------------------------
  // Glues the shape to the nearest guides in x and in y by formulas, within
  // the document's open edit transaction.
  void GlueToServicePoints(CMVPlaceObject* shape);
  // Glues a shape whose size changed to the first guide of the axis that one
  // of the handles (0-7) lies on.
  void GlueToGuidesByPoints(CMVPlaceObject* shape, std::span<const int> handles, GuideAxis axis);
  // Whether the shape grabbed at the press may glue to the current hit
  // target, and the rules proper.
  bool CanGlueAtTarget();
  bool CheckGlueRules();

 private:
  struct SnapTolerance {
    double x = 0;
    double y = 0;
  };
  // The glue tolerance: the sensitivity in document units, no lower bound.
  bool GetGlueTolerance(CMVDocument& document, SnapTolerance& tolerance);
  // The correction of one step over the moved objects; `dropPoint` asks for
  // the corrected pointer point instead of the step.
  MVDPoint CorrectMoveStep(std::span<CMVCommonObj* const> objects, bool dropPoint);
  // Which axes of a snapped candidate its correction keeps.
  enum class SnapAxes { kBoth, kX, kY };
  // Offers one point moved by the step to a group; true when it improved
  // the group.
  bool OfferCandidate(const MVDPoint& point, const MVDPoint& step, SnapCandidateGroup& group,
                      SnapAxes axes = SnapAxes::kBoth);
  void InvalidateSegments();

  ISnapView& m_view;
  MVDPoint m_alignment;          // alignment correction, document units
  bool m_alignmentActive = false;
  std::vector<AlignmentSegment> m_alignmentSegments;
  int m_movedSetCount = 0;
  MVDRect m_movedSetBounds;
  MVDPoint m_carriedOffset;      // press point minus the corrected pointer point
};
