// Spline rows: CMVSplineSegment, a knot drawing one cubic Bezier piece from
// the previous row's end point, and CMVSplineStart, the row that opens a
// spline. A knot stores only its incoming handle (A, B); its outgoing handle
// is that handle mirrored through the knot, so consecutive pieces join
// smoothly.
#pragma once

#include "model/geometry/mv_segment.h"

class CMVSplineSegment : public CMVSegment {
 public:
  explicit CMVSplineSegment(int kind = mv::IGeometryRow::kSpline, CMVSegment* previous = nullptr);
  CMVSplineSegment(int kind, CMVSegment* previous, MVDPoint point);

  bool IsKindOf(int typeCode) const override {
    return typeCode == mv::type::kSplineSegment || CMVSegment::IsKindOf(typeCode);
  }
  int GetTypeCode() const override { return mv::type::kSplineSegment; }

  CMVDoubleProp* GetACell() override { return &m_a; }
  CMVDoubleProp* GetBCell() override { return &m_b; }

  std::unique_ptr<CMVSegment> Clone() const override;
  MVDPoint GetPoint(int index) const override;
  // P0 once, then 33 points of the piece (P0 appears twice).
  void Flatten() override;
  bool HitTestHandle(MVDPoint tolerance, MVDPoint point, int handleType, MVGeometryHandle& hit,
                     const CMVSegment* next) override;
  void PrepareEdit(CMVUndoManager* undo, const MVGeometryDrag& drag, mv::IGeometryOwner& owner) override;
  void DragHandle(MVGeometryDrag& drag, double dx, double dy, mv::IGeometryOwner& owner) override;
  void CollectHandles(int state, int handleType, const std::vector<MVGeometryHandle>& selection, int key1, int key2,
                      const CMVSegment* next, MVHandleDrawing& out) const override;
  void GetHandlePair(MVDPoint& out1, MVDPoint& out2, const CMVSegment* next) const override;
  void GetHandlePoint(MVDPoint& out, int index) const override;
  void ExtendBoundsByHandles(int handleType, MVDRect& box, const CMVSegment* next) const override;
  void GetBounds(MVDPoint& min, MVDPoint& max) override;
  void ExtendBounds(MVDRect& box, const CMVTransformer* transformer) override;
  void RederiveAfterInsert(mv::IGeometryOwner& owner, CMVSegment* next, CMVUndoManager* undo) override;
  void CollapseToPrevious() override;
  void ChangeOwner(mv::IGeometryOwner& newOwner, mv::IGeometryOwner& oldOwner) override;
  void MoveBy(MVDPoint offset, mv::IGeometryOwner* owner, CMVUndoManager* undo, bool notify) override;
  void ApplyDefaultFormulas(mv::IGeometryOwner& owner) override;
  void ScaleBy(double factor) override;

  // CopyFrom, then A and B with their formulas (not the last point).
  void Assign(const CMVSplineSegment& source);
  MVDPoint GetHandle() const { return {m_a.GetDouble(), m_b.GetDouble()}; }
  // The handle the next piece starts with: (A, B) of a start, the mirror of
  // a knot's.
  virtual MVDPoint GetOutgoingHandle() const { return {2 * m_x.GetDouble() - m_a.GetDouble(), 2 * m_y.GetDouble() - m_b.GetDouble()}; }
  MVDPoint GetLastPoint() const { return m_last; }

  // Freehand sketching (smoothness s is a percentage).
  virtual void PlaceKnot(CMVSegment* next, MVDPoint point, double smoothness, CMVSegment* afterNext);
  bool SlideKnot(CMVSegment* next, MVDPoint point, double smoothness, double tolerance);
  // Derives (A, B) from the neighbouring knots.
  virtual void RecomputeHandle(CMVSegment* next, double smoothness);

 protected:
  std::vector<std::pair<CMVDoubleProp*, int>> Cells() override;
  bool HitHandle(MVDPoint tolerance, MVDPoint point, MVDPoint handle, int index, MVGeometryHandle& hit) const;
  static bool IsKnot(const CMVSegment* row) { return row && row->GetTypeCode() == mv::type::kSplineSegment; }

  CMVDoubleProp m_a;  // x of the handle (16)
  CMVDoubleProp m_b;  // y of the handle (17)
  MVDPoint m_last;    // last raw input point of a sketch; not saved, not copied
};

class CMVSplineStart : public CMVSplineSegment {
 public:
  explicit CMVSplineStart(int kind = mv::IGeometryRow::kSplineStart, CMVSegment* previous = nullptr)
      : CMVSplineSegment(kind, previous) {}
  CMVSplineStart(int kind, CMVSegment* previous, MVDPoint point) : CMVSplineSegment(kind, previous, point) {}

  bool IsKindOf(int typeCode) const override {
    return typeCode == mv::type::kSplineStart || CMVSplineSegment::IsKindOf(typeCode);
  }
  int GetTypeCode() const override { return mv::type::kSplineStart; }

  std::unique_ptr<CMVSegment> Clone() const override;
  MVDPoint GetPoint(int index) const override;
  void Flatten() override;
  bool HitTestHandle(MVDPoint tolerance, MVDPoint point, int handleType, MVGeometryHandle& hit,
                     const CMVSegment* next) override;
  void GetHandlePair(MVDPoint& out1, MVDPoint& out2, const CMVSegment* next) const override;
  void GetHandlePoint(MVDPoint& out, int index) const override;
  void ExtendBoundsByHandles(int handleType, MVDRect& box, const CMVSegment* next) const override;
  void GetBounds(MVDPoint& min, MVDPoint& max) override;
  void ExtendBounds(MVDRect& box, const CMVTransformer* transformer) override;
  void CollectHandles(int state, int handleType, const std::vector<MVGeometryHandle>& selection, int key1, int key2,
                      const CMVSegment* next, MVHandleDrawing& out) const override;
  MVDPoint GetOutgoingHandle() const override { return GetHandle(); }

  void PlaceKnot(CMVSegment* next, MVDPoint point, double smoothness, CMVSegment* afterNext) override;
  void RecomputeHandle(CMVSegment* next, double smoothness) override;
  bool SlideStart(CMVSegment* next, MVDPoint point, double smoothness, double tolerance, CMVSegment* afterNext);
};
