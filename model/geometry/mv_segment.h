// CMVSegment: one row of a geometry section (its end point as two formula
// cells, the link to the row before, the kind byte and the cache of its
// flattened points), and CMVStartSegment, the move-to row that opens every
// section. Coordinates are the owner shape's local coordinates (0.1 mm).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/geometry_row.h"
#include "core/property_cells.h"
#include "core/util/small_vector.h"
#include "model/geometry/corner_rounding.h"
#include "platform/gdi/gdi_types.h"

class CMVSIOwner;
class CMVTransformer;
class CMVUndoManager;

namespace mv {
class IGeometryOwner;
class PropertyTableBuilder;
}

// Type codes of the row classes.
namespace mv::type {
inline constexpr int kSegment = 30;
inline constexpr int kStartSegment = 31;
inline constexpr int kLineSegment = 32;
inline constexpr int kSplineStart = 34;
inline constexpr int kSplineSegment = 35;
}  // namespace mv::type

// Property numbers of the geometry cells.
namespace mv::prop {
inline constexpr int kGeometryX = 14;
inline constexpr int kGeometryY = 15;
inline constexpr int kGeometryA = 16;
inline constexpr int kGeometryB = 17;
inline constexpr int kGeometryC = 18;
inline constexpr int kGeometryD = 19;
}  // namespace mv::prop

// A handle of a row as hit tests, handle drawing and drags exchange it.
struct MVGeometryHandle {
  static constexpr std::int32_t kVertex = 64;
  static constexpr std::int32_t kControl = 128;   // control point or straight-line midpoint
  static constexpr std::int32_t kFurther = 2048;  // spline handle or elliptic aspect handle
  static constexpr std::int32_t kStateLocked = 3;
  static constexpr std::int32_t kStateSelected = 5;

  std::int32_t kind = 0;
  std::int32_t key1 = 0;   // filled by the caller: section
  std::int32_t key2 = 0;   // filled by the caller: row
  std::int32_t index = 0;  // 0 vertex, 1 control point or midpoint, 2 and 3 further handles
  std::int32_t state = 0;
};

// One handle glyph a row asks the view to draw, in local coordinates.
struct MVHandleMark {
  MVDPoint point;
  std::int32_t glyph = 0;  // handle glyph type (64 vertex, 128 control, 2048 further, 2 and 4 marked vertices)
  std::int32_t state = 0;  // 3 locked, 5 selected, else the caller's state
};

// What a row draws for its handles: guide lines first, then the glyphs.
struct MVHandleDrawing {
  std::vector<std::pair<MVDPoint, MVDPoint>> guides;
  std::vector<MVHandleMark> marks;
};

class CMVSegment;

// A drag: the grabbed handle and the rows that begin or end at it.
struct MVGeometryDrag {
  MVGeometryHandle handle;
  std::vector<CMVSegment*> rows;  // not owned
};

class CMVSegment : public mv::IGeometryRow {
 public:
  static constexpr std::uint8_t kKindMask = 0x3F;
  static constexpr std::uint8_t kFlagMask = 0xC0;  // owned by the shape's editing and drawing code

  CMVSegment(int kind, CMVSegment* previous);
  CMVSegment(int kind, CMVSegment* previous, MVDPoint point);
  CMVSegment(const CMVSegment&) = delete;
  CMVSegment& operator=(const CMVSegment&) = delete;
  ~CMVSegment() override = default;

  bool IsKindOf(int typeCode) const override { return typeCode == mv::type::kSegment || CMVObject::IsKindOf(typeCode); }
  int GetTypeCode() const override { return mv::type::kSegment; }
  // The stored row object: X and Y.
  mv::Status Serialize(mv::ObjectStream& ar) override;

  // --- IGeometryRow ------------------------------------------------------
  int GetRowKind() const override { return m_kind & kKindMask; }
  mv::IGeometryRow* GetPreviousRow() const override { return m_previous; }
  CMVDoubleProp* GetXCell() override { return &m_x; }
  CMVDoubleProp* GetYCell() override { return &m_y; }
  CMVDoubleProp* GetACell() override { return nullptr; }
  CMVDoubleProp* GetBCell() override { return nullptr; }
  float GetDrawStride(const CMVTool*) const override { return 1.0f; }
  std::span<const MVDPoint> GetPoints() const override { return {m_points.data(), m_points.size()}; }
  // Rows that are no circular arcs: centre (0, 0), radius 0.
  void GetCircularArc(MVDPoint* centre, double* radius, double* start, double* sweep) const override;
  // Rows that are no elliptic arcs: false, the chord midpoint as centre.
  bool GetEllipticArc(MVDPoint* centre, double* rx, double* ry, double* start, double* sweep,
                      double* rotation) const override;

  // --- Row protocol --------------------------------------------------------
  // Each cell in stored order (X, Y, then the kind's own).
  virtual mv::Status SerializeCells(mv::ObjectStream& ar);
  // X and Y with their formulas, the whole kind byte, the previous link and
  // the point cache; not the corner rounding.
  virtual void CopyFrom(const CMVSegment& source);
  virtual void RecompileFormulas(mv::IGeometryOwner& owner, CMVUndoManager* undo);
  [[nodiscard]] virtual std::unique_ptr<CMVSegment> Clone() const = 0;
  virtual void NotifyChanged(mv::IGeometryOwner& owner);
  MVDPoint GetEndPoint() const { return {m_x.GetDouble(), m_y.GetDouble()}; }
  virtual MVDPoint GetPoint(int index) const;
  virtual void Flatten() = 0;
  virtual bool HitTestHandle(MVDPoint tolerance, MVDPoint point, int handleType, MVGeometryHandle& hit,
                             const CMVSegment* next) = 0;
  // Before a drag: the cells the drag moves get their default formulas.
  virtual void PrepareEdit(CMVUndoManager* undo, const MVGeometryDrag& drag, mv::IGeometryOwner& owner) = 0;
  virtual void DragHandle(MVGeometryDrag& drag, double dx, double dy, mv::IGeometryOwner& owner) = 0;
  virtual void AdjustHit(MVGeometryHandle&) {}
  void SetEndPointValues(double x, double y);
  // The glyphs and guide lines of the row's handles for a handle type;
  // `selection` holds the view's selected handles, matched by key1, key2.
  virtual void CollectHandles(int state, int handleType, const std::vector<MVGeometryHandle>& selection, int key1,
                              int key2, const CMVSegment* next, MVHandleDrawing& out) const = 0;
  // Draws what CollectHandles gives, mapped to the page through `transformer`.
  void DrawHandles(CMVTool& view, const CMVTransformer& transformer, int state, int handleType,
                   const std::vector<MVGeometryHandle>& selection, int key1, int key2, const CMVSegment* next) const;
  // Only the guide lines.
  void DrawHandleGuides(CMVTool& view, int handleType, const CMVTransformer& transformer,
                        const CMVSegment* next) const;
  // A 1-pixel grey line between two local points.
  static void DrawGuideLine(CMVTool& view, const CMVTransformer& transformer, MVDPoint p1, MVDPoint p2);
  virtual void GetHandlePair(MVDPoint&, MVDPoint&, const CMVSegment*) const {}
  virtual void GetHandlePoint(MVDPoint&, int) const {}
  virtual void ExtendBoundsByHandles(int, MVDRect&, const CMVSegment*) const {}
  // Widens a min/max pair by the row's geometry.
  virtual void GetBounds(MVDPoint& min, MVDPoint& max) = 0;
  // Widens a box by the row's geometry, mapped local to page when a
  // transformer is given.
  virtual void ExtendBounds(MVDRect& box, const CMVTransformer* transformer) = 0;
  // Aspect ratio and axis angle of the row's ellipse about a centre given as
  // fractions of the owner's size; (0, 0) for rows that are no ellipses.
  virtual std::pair<double, double> EllipseFromCentre(double, double, mv::IGeometryOwner&) { return {0.0, 0.0}; }
  virtual void RederiveAfterInsert(mv::IGeometryOwner&, CMVSegment*, CMVUndoManager*) {}
  virtual void RecentreControlPoint(mv::IGeometryOwner&, CMVUndoManager*) {}
  virtual void CollapseToPrevious();
  virtual void ChangeOwner(mv::IGeometryOwner& newOwner, mv::IGeometryOwner& oldOwner);
  virtual void MoveBy(MVDPoint offset, mv::IGeometryOwner* owner, CMVUndoManager* undo, bool notify);
  // The cells MoveBy leaves alone: those an active formula computes, with
  // their property numbers.
  std::vector<std::pair<CMVDoubleProp*, int>> FormulaCells();
  virtual void ApplyDefaultFormulas(mv::IGeometryOwner& owner);
  virtual void RotateAbout(MVDPoint centre, double angle, mv::IGeometryOwner* owner, CMVUndoManager* undo);
  virtual void RemapEllipseFractions(double, double, double, double, MVDPoint, mv::IGeometryOwner&,
                                     CMVUndoManager*) {}
  virtual void SetEllipseRow(int) {}
  virtual void SetEllipseSection(int) {}
  // Rounds the corner at this row's begin; only straight rows can (false here).
  virtual bool SetCornerRounding(double) { return false; }
  // The fillet of the corner at this row's end; null when sharp.
  const CMVCornerRounding* GetCornerRounding() const { return m_rounding.get(); }
  void SetCornerRoundingRecord(std::unique_ptr<const CMVCornerRounding> record) { m_rounding = std::move(record); }
  void ClearCornerRounding() { m_rounding.reset(); }
  // The point cache for passes that reshape it in place (corner rounding).
  mv::SmallVector<MVDPoint, 1>& MutablePoints() { return m_points; }
  // Appends every cached point mapped local to page; answers their number.
  int AppendTransformedPoints(std::vector<MVDPoint>& out, mv::IGeometryOwner& owner) const;
  virtual void RemoveCellsFromGraph(mv::IGeometryOwner& owner, CMVUndoManager* undo);
  // Takes each cell out of the dependents' lists of the owner's graph.
  virtual void RemoveCellDependents(mv::IGeometryOwner& owner);
  virtual CMVDoubleProp* GetCCell() { return nullptr; }
  virtual CMVDoubleProp* GetDCell() { return nullptr; }
  // Multiplies the values about the local origin.
  virtual void ScaleBy(double factor);
  void SetKind(int kind) { m_kind = static_cast<std::uint8_t>((kind & kKindMask) | (m_kind & kFlagMask)); }
  std::uint8_t GetKindByte() const { return m_kind; }
  void SetKindByte(std::uint8_t kind) { m_kind = kind; }

  CMVSegment* GetPrevious() const { return m_previous; }
  void SetPrevious(CMVSegment* previous) { m_previous = previous; }
  // The previous row's end point, or this row's own when it has none.
  MVDPoint GetBeginPoint() const { return m_previous ? m_previous->GetEndPoint() : GetEndPoint(); }

  // One row of the shape's geometry table: "<n>.<row name>", then the cells
  // the row kind shows (segment_table_row.cpp).
  void FillTableRow(mv::PropertyTableBuilder& table, int rowNumber);

  // X = "Geometry<s>.X<r>", Y likewise, 1-based from the 0-based indices.
  bool BindEndToVertex(mv::IGeometryOwner& owner, int section, int row);
  // X and Y read exactly the given cells (a guarded formula never counts).
  bool IsBoundTo(const CMVProperty* xCell, const CMVProperty* yCell) const;

 protected:
  // Every cell of the row with its property number, in stored order.
  virtual std::vector<std::pair<CMVDoubleProp*, int>> Cells();
  // Moves one cell by an offset unless it has an active formula (the base
  // rule of MoveBy); `afterEdit` and `zeroIfFormula` are the variations the
  // kinds need.
  static void MoveCell(CMVDoubleProp& cell, int number, double offset, mv::IGeometryOwner* owner,
                       CMVUndoManager* undo, bool notify, bool afterEdit, bool zeroIfFormula);
  // Re-expresses a local point cell pair in another owner's coordinates.
  static void ChangeCellPairOwner(CMVDoubleProp& x, CMVDoubleProp& y, int xNumber, mv::IGeometryOwner& newOwner,
                                  mv::IGeometryOwner& oldOwner);
  static void RecordFormula(CMVUndoManager* undo, mv::IGeometryOwner& owner, CMVProperty* cell, int number);
  // `cell` gets the default formula unless its own formula is locked.
  static void DefaultUnlessLocked(mv::IGeometryOwner& owner, CMVProperty* cell, int number, CMVUndoManager* undo);
  // The vertex-drag step shared by every row: X and Y move by the offset
  // along unlocked axes, are announced and get their default formulas.
  void MoveVertexCells(double dx, double dy, mv::IGeometryOwner& owner);
  bool HitVertex(MVDPoint tolerance, MVDPoint point, MVGeometryHandle& hit) const;
  // The vertex glyph: 64, or 2 / 4 by the flag bits of a selection entry
  // (its kind), state 3 when X and Y are locked, 5 when selected.
  MVHandleMark VertexMark(int state, const std::vector<MVGeometryHandle>& selection, int key1, int key2) const;
  static bool IsHandleSet(int handleType) {
    return handleType == 5 || handleType == 6 || handleType == 7 || handleType == 9 || handleType == 14;
  }
  static bool IsSelected(const std::vector<MVGeometryHandle>& selection, int key1, int key2, int index);
  bool BothLocked(const CMVProperty* a, const CMVProperty* b) const { return a->IsLocked() && b->IsLocked(); }

  CMVDoubleProp m_x;
  CMVDoubleProp m_y;
  std::uint8_t m_kind;
  CMVSegment* m_previous;          // not owned
  // Flattened points, rebuilt by Flatten: a straight row's one end point is
  // kept in place, without a heap block per row.
  mv::SmallVector<MVDPoint, 1> m_points;
  // Fillet of the corner at this row's end; never copied with the row.
  std::unique_ptr<const CMVCornerRounding> m_rounding;
};

class CMVStartSegment : public CMVSegment {
 public:
  explicit CMVStartSegment(int kind = mv::IGeometryRow::kStart, CMVSegment* previous = nullptr)
      : CMVSegment(kind, previous) {}
  CMVStartSegment(int kind, CMVSegment* previous, MVDPoint point) : CMVSegment(kind, previous, point) {}

  bool IsKindOf(int typeCode) const override {
    return typeCode == mv::type::kStartSegment || CMVSegment::IsKindOf(typeCode);
  }
  int GetTypeCode() const override { return mv::type::kStartSegment; }

  std::unique_ptr<CMVSegment> Clone() const override;
  // Its cells are the base's x and y: stored as such, without the list of
  // Cells() built for every start row read.
  mv::Status SerializeCells(mv::ObjectStream& ar) override { return CMVSegment::Serialize(ar); }
  void Flatten() override;
  bool HitTestHandle(MVDPoint tolerance, MVDPoint point, int handleType, MVGeometryHandle& hit,
                     const CMVSegment* next) override;
  void PrepareEdit(CMVUndoManager* undo, const MVGeometryDrag& drag, mv::IGeometryOwner& owner) override;
  // Moves the section's first vertex; arcs that begin or end there keep
  // their shape (their control points and ellipse axes follow).
  void DragHandle(MVGeometryDrag& drag, double dx, double dy, mv::IGeometryOwner& owner) override;
  void GetBounds(MVDPoint& min, MVDPoint& max) override;
  void ExtendBounds(MVDRect& box, const CMVTransformer* transformer) override;
  void CollectHandles(int state, int handleType, const std::vector<MVGeometryHandle>& selection, int key1, int key2,
                      const CMVSegment* next, MVHandleDrawing& out) const override;

  // The first cached point as a device point of a GDI pass, clamped to
  // -32000..32000.
  void AppendDevicePoint(std::vector<POINT>& out, MVDPoint origin, MVDPoint scale) const;
};

namespace mv {
// Registers the creators of every row kind with the segment factory; the
// program calls it once at start-up.
void RegisterGeometryClasses();

// Widens a (left, top, right, bottom) box by a point.
void ExtendBox(MVDRect& box, MVDPoint p);
// `p` mapped local to page when a transformer is given.
MVDPoint MapToPage(const CMVTransformer* transformer, MVDPoint p);
}  // namespace mv
