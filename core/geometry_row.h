// A geometry row as the drawing contexts and the formula functions read it.
// The rows themselves belong to the geometry model above the core; they
// implement this interface so that drawing can walk them without knowing
// their classes. It is an object itself, so that a row, one heap block of
// a drawing's hundreds of thousands, carries one table pointer, not two.
#pragma once

#include <span>

#include "core/geometry.h"
#include "core/mv_object.h"

class CMVDoubleProp;
class CMVTool;

namespace mv {

class IGeometryRow : public CMVObject {
 public:
  // Row kinds the drawing contexts tell apart (the low six bits of the
  // row's kind byte).
  static constexpr int kStart = 1;
  static constexpr int kLine = 2;
  static constexpr int kCircularArc = 4;
  static constexpr int kEllipticArc = 8;
  static constexpr int kSpline = 16;
  static constexpr int kSplineStart = 32;

  ~IGeometryRow() override = default;

  // The low six bits of the kind byte.
  virtual int GetRowKind() const = 0;
  // The row before this one in its section; null for a section's first row.
  virtual IGeometryRow* GetPreviousRow() const = 0;
  // The end-point and control-point cells; null where the row has none (A
  // and B are the control point of arcs and splines).
  virtual CMVDoubleProp* GetXCell() = 0;
  virtual CMVDoubleProp* GetYCell() = 0;
  virtual CMVDoubleProp* GetACell() = 0;
  virtual CMVDoubleProp* GetBCell() = 0;
  // The step, at least 1, by which a drawing pass walks GetPoints() at the
  // zoom of `mapper`.
  virtual float GetDrawStride(const CMVTool* mapper) const = 0;
  // The row's flattened outline points in the shape's local coordinates.
  virtual std::span<const MVDPoint> GetPoints() const = 0;
  // Circle through the row's begin, control and end points: centre, radius,
  // start angle and sweep in radians; radius 0 for (nearly) collinear points
  // and for rows that are not circular arcs.
  virtual void GetCircularArc(MVDPoint* centre, double* radius, double* start, double* sweep) const = 0;
  // The row's ellipse: centre, semi-axes, start parameter and sweep in
  // radians; the axis rotation is the row's D cell. False, with the midpoint
  // of begin and end as centre, for straight or degenerate rows. Every
  // output may be null.
  virtual bool GetEllipticArc(MVDPoint* centre, double* rx, double* ry, double* start, double* sweep,
                              double* rotation) const = 0;
};

}  // namespace mv
