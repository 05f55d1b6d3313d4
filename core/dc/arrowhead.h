// Arrowheads: a head is a small figure in an integer head frame (origin at
// the tip, the head lying along +x towards the line's body), made of
// polygons of straight and elliptic-arc pieces. This file holds the
// definition, the built-in catalogue and the operations that put a head on a
// polyline: placement by intersecting the head's attach circle with the
// line, cutting the line back, drawing through a drawing context, bounds and
// hit testing. Operations on a shape's geometry sections live in the model,
// which flattens its sections and calls these.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "platform/gdi/gdi_types.h"

class CMVMetaDC;
namespace mv {
class PointTransformer;
}

// Size factor of a LineEndsSize index: 0 -> 0.5, 1 -> 0.75, 3 -> 1.5,
// 4 -> 2.0, any other index 1.0.
double ArrowSizeFactor(int sizeIndex);

// One piece of a head polygon's outline, continuing from the point before it.
class ArrowPathSegment {
 public:
  static constexpr std::int32_t kLineKind = 0;
  static constexpr std::int32_t kArcKind = 1;

  explicit ArrowPathSegment(std::int32_t kind) : m_kind(kind) {}
  virtual ~ArrowPathSegment() = default;
  ArrowPathSegment(const ArrowPathSegment&) = delete;
  ArrowPathSegment& operator=(const ArrowPathSegment&) = delete;

  std::int32_t GetKind() const { return m_kind; }
  // How many points AppendPoints writes.
  virtual int GetPointCount() const = 0;
  // Writes the piece's points rotated about the frame origin by `angle`
  // (radians) and moved by `origin`, and advances the cursor.
  virtual void AppendPoints(MVDPoint*& cursor, MVDPoint origin, double angle) const = 0;
  // The same with each rotated point multiplied by `scale` before the origin
  // is added, rounded half away from zero.
  virtual void AppendDevicePoints(POINT*& cursor, MVDPoint origin, double scale, double angle) const = 0;
  // Continues the drawing context's current path with the piece.
  virtual void DrawTo(CMVMetaDC& dc, MVDPoint origin, double angle, double scale) const = 0;

 private:
  std::int32_t m_kind;
};

class ArrowPathSegmentLine final : public ArrowPathSegment {
 public:
  ArrowPathSegmentLine(std::int32_t x, std::int32_t y) : ArrowPathSegment(kLineKind), m_x(x), m_y(y) {}
  int GetPointCount() const override { return 1; }
  void AppendPoints(MVDPoint*& cursor, MVDPoint origin, double angle) const override;
  void AppendDevicePoints(POINT*& cursor, MVDPoint origin, double scale, double angle) const override;
  void DrawTo(CMVMetaDC& dc, MVDPoint origin, double angle, double scale) const override;
  std::int32_t GetX() const { return m_x; }
  std::int32_t GetY() const { return m_y; }

 private:
  std::int32_t m_x, m_y;  // end point, head frame
};

// An elliptic arc inside a box; angles in whole degrees, positive angles
// running towards negative y.
class ArrowPathSegmentArc final : public ArrowPathSegment {
 public:
  ArrowPathSegmentArc(const MVIRect& box, std::int16_t startDegrees, std::int16_t sweepDegrees)
      : ArrowPathSegment(kArcKind), m_box(box), m_start(startDegrees), m_sweep(sweepDegrees) {}
  int GetPointCount() const override;
  void AppendPoints(MVDPoint*& cursor, MVDPoint origin, double angle) const override;
  void AppendDevicePoints(POINT*& cursor, MVDPoint origin, double scale, double angle) const override;
  void DrawTo(CMVMetaDC& dc, MVDPoint origin, double angle, double scale) const override;
  const MVIRect& GetBox() const { return m_box; }
  std::int16_t GetStart() const { return m_start; }
  std::int16_t GetSweep() const { return m_sweep; }

 private:
  // The arc's points in the unrotated frame (the start point excluded).
  std::vector<MVDPoint> FramePoints() const;

  MVIRect m_box;
  std::int16_t m_start, m_sweep;  // degrees
};

// One polygon (filled) or polyline (stroked) of a head. Copies share the
// pieces, which are immutable.
class ArrowPoly {
 public:
  ArrowPoly() = default;
  ArrowPoly(bool filled, std::int32_t x, std::int32_t y) : m_filled(filled), m_startX(x), m_startY(y) {}
  virtual ~ArrowPoly() = default;
  ArrowPoly(const ArrowPoly&) = default;
  ArrowPoly& operator=(const ArrowPoly&) = default;

  void AddLine(std::int32_t x, std::int32_t y);
  void AddArc(const MVIRect& box, std::int16_t startDegrees, std::int16_t sweepDegrees);

  bool IsFilled() const { return m_filled; }
  void SetFilled(bool filled) { m_filled = filled; }
  MVDPoint GetStart() const { return {double(m_startX), double(m_startY)}; }
  void SetStart(std::int32_t x, std::int32_t y) {
    m_startX = x;
    m_startY = y;
  }
  const std::vector<std::shared_ptr<const ArrowPathSegment>>& Segments() const { return m_segments; }
  // 1 + the points of every piece.
  int GetPointCount() const;
  // The outline (start point, then the pieces' points), rotated by `angle`
  // about the frame origin and moved by `origin`.
  std::vector<MVDPoint> GetPoints(MVDPoint origin, double angle) const;

 private:
  bool m_filled = false;
  std::vector<std::shared_ptr<const ArrowPathSegment>> m_segments;
  std::int32_t m_startX = 0, m_startY = 0;
};

// Where a head sits on a polyline (filled by CMVArrow::PlaceOnPolyline).
struct ArrowPlacement {
  MVDPoint cut;             // where the line meets the head's circle, or the tip
  MVDPoint farEnd;          // far end of the piece the search stopped on (relative to the tip when found)
  MVDPoint tip;             // the line's end point the head sits on
  double angle = 0;         // radians, from the tip towards the line's body
  double scale = 1.0;       // size factor x unit scale
  double param = -1.0;      // position of the cut on its piece; outside 0..1 when none was found
  std::int32_t index = 0;   // point starting (at the begin) or ending (at the end) the crossed piece
  double defaultAngle = 0;  // input: the angle when the line gives no direction
  bool cutNow = false;      // input: PlaceOnPolyline shortens the polyline itself

  bool Found() const { return param >= 0 && param <= 1; }
};

class CMVArrow {
 public:
  CMVArrow() = default;
  virtual ~CMVArrow() = default;
  CMVArrow(const CMVArrow&) = default;
  CMVArrow& operator=(const CMVArrow&) = default;

  // Definition.
  void SetAttach(std::int32_t x, std::int32_t y) {
    m_attachX = x;
    m_attachY = y;
  }
  MVDPoint GetAttach() const { return {double(m_attachX), double(m_attachY)}; }
  void SetBounds(const MVIRect& r) { m_bounds = r; }
  const MVIRect& GetBounds() const { return m_bounds; }
  void SetKeepLine(bool keep) { m_keepLine = keep; }
  // The line runs on to the tip under the head (it is never cut back).
  bool KeepsLine() const { return m_keepLine; }
  void AddPoly(const ArrowPoly& poly) { m_polys.push_back(poly); }
  const std::vector<ArrowPoly>& Polys() const { return m_polys; }
  void ClearPolys() { m_polys.clear(); }

  MVDRect GetScaledBounds(int sizeIndex) const;
  MVDPoint GetScaledAttachPoint(int sizeIndex) const;

  // Places the head at the begin or the end of the polyline: the first
  // crossing of the circle of radius |attach| x size factor x unitScale
  // around the tip with the line, walking from the tip. Pieces shorter than
  // 1e-6 in both coordinates are skipped. With out.cutNow set the polyline is
  // cut back at once.
  void PlaceOnPolyline(double unitScale, MVDPoint* points, int& count, bool atBegin, int sizeIndex,
                       ArrowPlacement& out) const;
  // Cuts the polyline back to the cut point of a placement; nothing when the
  // parameter lies outside 0..1 or the head keeps the line.
  void CutPolyline(MVDPoint* points, int& count, bool atBegin, double param, int index, MVDPoint cut) const;
  // Draws every polygon as placed: filled with the selected brush or
  // stroked with the selected pen.
  void DrawPlaced(CMVMetaDC& dc, const ArrowPlacement& placement) const;

  // Quick, direction-free bounds estimate at a tip (document units).
  void ExtendBoundsAtTip(MVDPoint& min, MVDPoint& max, MVDPoint tip, int sizeIndex) const;
  // The angle a head takes at an end of a flattened outline (points in
  // order): the direction of the first crossing of its circle, else that of
  // the first two distinct points, else `defaultAngle`.
  double HeadAngleOnPoints(const MVDPoint* points, int count, bool atBegin, int sizeIndex,
                           double defaultAngle) const;
  // Grows the box by every outline point of the head placed at the tip in
  // the angle, mapped by the transformer when one is given.
  void ExtendBoundsByPlacedHead(MVDPoint& min, MVDPoint& max, MVDPoint tip, double angle, int sizeIndex,
                                const mv::PointTransformer* transformer) const;

  // Crossing of the head's circle around `centre` with the pieces of
  // `polylines` taken in order after `start` (each piece belongs to the
  // polyline holding its later point): the 1-based number of that polyline
  // and the crossing point, or -1.
  int FindCrossingForward(const std::vector<std::vector<MVDPoint>>& polylines, MVDPoint start, MVDPoint centre,
                          MVDPoint& result, int sizeIndex) const;
  // The same walking from the back; `start` is the point after the last
  // polyline (a crossing on the piece joining it answers count + 1).
  int FindCrossingBackward(const std::vector<std::vector<MVDPoint>>& polylines, MVDPoint start, MVDPoint centre,
                           MVDPoint& result, int sizeIndex) const;
  // Whether `point` lies within `tolerance` of the head placed at `tip` in the
  // angle (or inside a filled polygon of it).
  bool HitTestPlaced(double tolerance, MVDPoint point, MVDPoint tip, double angle, int sizeIndex) const;
  // Hit test of the head at an end of an outline given as its start point and
  // the polylines after it: the direction comes from the crossing of the
  // factor-1 circle with the outline, walking from its start; no crossing,
  // no hit.
  bool HitTestOnPolylines(double tolerance, MVDPoint point, MVDPoint tip,
                          const std::vector<std::vector<MVDPoint>>& polylines, MVDPoint start,
                          int sizeIndex) const;

 private:
  double AttachRadiusSq(double factor) const;

  std::int32_t m_attachX = 0, m_attachY = 0;
  MVIRect m_bounds;
  bool m_keepLine = false;
  std::vector<ArrowPoly> m_polys;
};

// The 60 built-in heads, built once.
const std::vector<CMVArrow>& ArrowCatalogue();
inline constexpr int kArrowCatalogueSize = 60;
