// What geometry rows ask of the shape that holds them: the cell protocol of
// its property-owner part (default formulas, formula removal, the two change
// notices), its size and angle, its local/page mapping, and where a row sits
// in its sections. The signatures match those of the placed object, so the
// shape implements it by forwarding to its placed-object part; tests
// implement it on a small owner of their own.
#pragma once

#include "core/geometry.h"

class CMVProperty;
class CMVSIOwner;
class CMVTransformer;
class CMVUndoManager;
class CMVSegment;
struct MVGeometryHandle;

namespace mv {

class IGeometryOwner {
 public:
  virtual ~IGeometryOwner() = default;

  // The property-owner part: formula commands, compilation and the graph.
  virtual CMVSIOwner& GetCellOwner() = 0;
  // Local <-> page mapping of the shape.
  virtual const CMVTransformer& GetTransformer() const = 0;

  // Gives a cell the formula it gets when its own is taken away or an edit
  // set its value (proportional to Width and Height for geometry cells);
  // records the old formula when an undo manager is given.
  virtual void SetDefaultFormula(CMVProperty* cell, int number, bool afterEdit, CMVUndoManager* undo) = 0;
  // Removes a cell's formula and keeps its value (command 199 with undo);
  // false when there was none.
  virtual bool DropFormula(CMVUndoManager* undo, CMVProperty* cell, int number) = 0;
  // The cell's value was set: dependents recalculate, the cell is valid.
  virtual void NotifyCellSet(CMVProperty* cell) = 0;
  // The cell's formula must re-decide; its valid flag is left alone.
  virtual void PropagateCellChange(CMVProperty* cell) = 0;

  virtual double GetWidthValue() const = 0;
  virtual double GetHeightValue() const = 0;
  virtual double GetAngleValue() const = 0;
  // Bit 0 of the placed-object flags.
  virtual bool IsOneDimensional() const = 0;
  // The shape's spline smoothness percentage (50 by default).
  virtual double GetSplineSmoothness() const = 0;
  // Whether the handle (kind, keys, index) is part of the view's selection.
  virtual bool IsHandleSelected(const MVGeometryHandle& handle) const = 0;
  // 0-based section and row of `row`; false when it is in no section.
  virtual bool FindRow(const CMVSegment& row, int& section, int& rowIndex) const = 0;
};

}  // namespace mv
