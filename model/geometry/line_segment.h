// CMVLineSegment: the row class of straight lines (kind 2), circular arcs
// through a control point (kind 4) and elliptic arcs (kind 8), with the arc
// parameters every drawing context and exporter derives from it, and the
// formulas that keep elliptic arcs attached to a resized shape.
#pragma once

#include <memory>
#include <string>

#include "core/mv_command.h"
#include "model/geometry/mv_segment.h"

// The arc part of a line row: control point, ellipse aspect and axis angle,
// and two auxiliary points of the elliptic row.
struct MVArcData {
  MVArcData();
  MVArcData(const MVArcData& other);
  MVArcData& operator=(const MVArcData& other);

  CMVDoubleProp a;  // x of the control point (16)
  CMVDoubleProp b;  // y of the control point (17)
  CMVDoubleProp c;  // aspect: semi-axis along D / the other one (18); 1 for a circle
  CMVDoubleProp d;  // axis angle in radians, kept in 0 <= D < pi (19)
  // A fourth point of the ellipse: fractions of the owner's Width and
  // Height once the formulas are bound, local coordinates while building.
  double refX = 0;
  double refY = 0;
  // Offset from the control point to the aspect handle being dragged.
  double anchorX = 0;
  double anchorY = 0;
};

// Command 62: the ellipse reference point of a row.
struct MVEllipseDataRecord final : MVCommandRecord {
  MVEllipseDataRecord(CMVLineSegment* r, double x, double y) : row(r), refX(x), refY(y) {}
  CMVLineSegment* row;  // not owned
  double refX;
  double refY;
};

// Commands 127-132: a row whose kind changed, and for 127 and 130 the arc
// part it lost.
struct MVArcKindRecord final : MVCommandRecord {
  MVArcKindRecord(CMVLineSegment* r, std::unique_ptr<MVArcData> d) : row(r), data(std::move(d)) {}
  void Detach() override { (void)data.release(); }
  CMVLineSegment* row;  // not owned
  std::unique_ptr<MVArcData> data;
};

class CMVLineSegment : public CMVSegment {
 public:
  static constexpr int kCommandEllipseData = 62;
  static constexpr int kCommandCircularToLine = 127;
  static constexpr int kCommandLineToCircular = 128;
  static constexpr int kCommandAttachElliptic = 129;
  static constexpr int kCommandEllipticToLine = 130;
  static constexpr int kCommandCircularToElliptic = 131;
  static constexpr int kCommandEllipticToCircular = 132;

  explicit CMVLineSegment(int kind = mv::IGeometryRow::kLine, CMVSegment* previous = nullptr);
  // Kinds 4 and 8 also get their arc part, control point at `point`.
  CMVLineSegment(int kind, CMVSegment* previous, MVDPoint point);

  CMVLineSegment* AsLineSegment() override { return this; }
  bool IsKindOf(int typeCode) const override {
    return typeCode == mv::type::kLineSegment || CMVSegment::IsKindOf(typeCode);
  }
  int GetTypeCode() const override { return mv::type::kLineSegment; }

  // --- IGeometryRow ------------------------------------------------------
  CMVDoubleProp* GetACell() override { return m_arc ? &m_arc->a : nullptr; }
  CMVDoubleProp* GetBCell() override { return m_arc ? &m_arc->b : nullptr; }
  float GetDrawStride(const CMVTool* mapper) const override;
  // Circle through begin, control and end: centre (0, 0) and radius 0 for a
  // straight row or begin and end closer than 1 unit (start and sweep
  // untouched then).
  void GetCircularArc(MVDPoint* centre, double* radius, double* start, double* sweep) const override;
  // The row's ellipse; false for straight and degenerate rows (centre the
  // chord midpoint, rx 0, ry -1) and collinear ones (rx 0, ry 1).
  bool GetEllipticArc(MVDPoint* centre, double* rx, double* ry, double* start, double* sweep,
                      double* rotation) const override;

  // --- Row protocol --------------------------------------------------------
  std::unique_ptr<CMVSegment> Clone() const override;
  mv::Status SerializeCells(mv::ObjectStream& ar) override;
  MVDPoint GetPoint(int index) const override;
  void Flatten() override;
  bool HitTestHandle(MVDPoint tolerance, MVDPoint point, int handleType, MVGeometryHandle& hit,
                     const CMVSegment* next) override;
  void PrepareEdit(CMVUndoManager* undo, const MVGeometryDrag& drag, mv::IGeometryOwner& owner) override;
  void DragHandle(MVGeometryDrag& drag, double dx, double dy, mv::IGeometryOwner& owner) override;
  void AdjustHit(MVGeometryHandle& hit) override;
  void CollectHandles(int state, int handleType, const std::vector<MVGeometryHandle>& selection, int key1, int key2,
                      const CMVSegment* next, MVHandleDrawing& out) const override;
  void GetHandlePair(MVDPoint& out1, MVDPoint& out2, const CMVSegment* next) const override;
  void GetHandlePoint(MVDPoint& out, int index) const override;
  void ExtendBoundsByHandles(int handleType, MVDRect& box, const CMVSegment* next) const override;
  void GetBounds(MVDPoint& min, MVDPoint& max) override;
  void ExtendBounds(MVDRect& box, const CMVTransformer* transformer) override;
  std::pair<double, double> EllipseFromCentre(double fx, double fy, mv::IGeometryOwner& owner) override;
  void RederiveAfterInsert(mv::IGeometryOwner& owner, CMVSegment* next, CMVUndoManager* undo) override;
  void RecentreControlPoint(mv::IGeometryOwner& owner, CMVUndoManager* undo) override;
  void ChangeOwner(mv::IGeometryOwner& newOwner, mv::IGeometryOwner& oldOwner) override;
  void MoveBy(MVDPoint offset, mv::IGeometryOwner* owner, CMVUndoManager* undo, bool notify) override;
  void RotateAbout(MVDPoint centre, double angle, mv::IGeometryOwner* owner, CMVUndoManager* undo) override;
  void RemapEllipseFractions(double a, double b, double c, double d, MVDPoint offset, mv::IGeometryOwner& owner,
                             CMVUndoManager* undo) override;
  void SetEllipseRow(int n) override;
  void SetEllipseSection(int n) override;
  // Straight rows: the corner at the begin, between the row before (the
  // closing row when that is the start row) and this one, gets a fillet of
  // `radius`, held by the row before the corner; below 1e-11 it is dropped.
  // False unless both rows are straight.
  bool SetCornerRounding(double radius) override;
  CMVDoubleProp* GetCCell() override { return m_arc ? &m_arc->c : nullptr; }
  CMVDoubleProp* GetDCell() override { return m_arc ? &m_arc->d : nullptr; }
  void ScaleBy(double factor) override;

  // --- Own operations ------------------------------------------------------
  // CopyFrom, then the arc part (copied, created or dropped as the source has it).
  void Assign(const CMVLineSegment& source);
  void SetControlPoint(double x, double y, mv::IGeometryOwner* owner);
  void SetEndPoint(double x, double y) { SetEndPointValues(x, y); }
  void CentreControlPointOnArc(mv::IGeometryOwner* owner);
  void SetControlPointResetEllipse(double x, double y, mv::IGeometryOwner* owner);
  // Makes the row a quarter of an axis-parallel ellipse ending at (x, y).
  void SetEllipticEnd(double x, double y);
  // Normalises C and D and writes both ellipse formulas for the row's place
  // in the owner's sections.
  void BindEllipseFormulas(mv::IGeometryOwner& owner);
  bool IsStraight() const;
  MVDPoint GetControlPoint() const;
  MVArcData* GetArcData() const { return m_arc.get(); }
  // Moves the control point along unlocked axes.
  void MoveControlPointBy(double dx, double dy, mv::IGeometryOwner& owner);

  // Kind conversions.
  void ConvertToArc(CMVUndoManager* undo, mv::IGeometryOwner& owner);
  void AttachArcData(std::unique_ptr<MVArcData> data, CMVUndoManager* undo, mv::IGeometryOwner& owner);
  void AttachEllipticData(std::unique_ptr<MVArcData> data, CMVUndoManager* undo, mv::IGeometryOwner& owner);
  void ConvertCircularToElliptic(CMVUndoManager* undo, mv::IGeometryOwner& owner);
  void ConvertEllipticToCircular(CMVUndoManager* undo, mv::IGeometryOwner& owner);
  void ConvertToLine(CMVUndoManager* undo, mv::IGeometryOwner& owner);
  // Elliptic rows with rx 0 become straight (unless `keepDegenerate`),
  // nearly circular ones circular; circular rows of radius 0 straight.
  int NormalizeArcKind(mv::IGeometryOwner& owner, CMVUndoManager* undo, bool keepDegenerate);
  [[nodiscard]] std::unique_ptr<CMVCommand> NewEllipseDataCommand();

  // --- Ellipse formulas ------------------------------------------------------
  void SetEllipseFormulas(mv::IGeometryOwner* owner, int section, int row, double cx, double cy);
  void ConvertToEllipticArc(mv::IGeometryOwner& owner, int section, int row, CMVUndoManager* undo);
  // The fraction literals of the formulas; false (outputs untouched) when
  // neither formula holds the function item.
  bool GetEllipseFractions(double& fx, double& fy) const;
  void SetEllipseFractions(double fx, double fy) { TransformEllipseFractions(0, fx, 0, fy); }
  void TransformEllipseFractions(double sx, double ox, double sy, double oy);
  void UpdateEllipseReferencePoint(mv::IGeometryOwner& owner);

  // The formula texts of the two ellipse cells.
  static std::u16string EllipseAspectText(double fx, double fy, int section, int row);
  static std::u16string EllipseAngleText(double fx, double fy, int section, int row);

 protected:
  std::vector<std::pair<CMVDoubleProp*, int>> Cells() override;

 private:
  // Centre, radii, start and sweep of a circular or elliptic row (both radii
  // the radius for circles); false for straight and degenerate rows.
  bool ArcParameters(MVDPoint& centre, double& rx, double& ry, double& t0, double& dt) const;
  // The point of the row's ellipse at parameter t.
  MVDPoint EllipsePoint(MVDPoint centre, double rx, double ry, double t) const;
  // Writes the C and D formula pair.
  void WriteEllipseFormulas(CMVSIOwner& owner, double fx, double fy, int section, int row);
  // Both aspect handles; f limited to 16000 when `limit`.
  void AspectHandles(MVDPoint& h2, MVDPoint& h3, bool limit) const;
  double AspectDistance() const;
  // The ellipse fractions follow the arc's current centre.
  void FollowCentre(mv::IGeometryOwner& owner);
  void RecordEllipseEdit(CMVUndoManager* undo, mv::IGeometryOwner& owner);
  void SetControlCells(double x, double y, mv::IGeometryOwner* owner, bool afterEdit);

  std::unique_ptr<MVArcData> m_arc;
};

namespace mv {
// The arc-following rule of a vertex drag: `row` begins or ends at the
// vertex `vertexRow` ends at, which moves by (dx, dy); arcs keep their
// shape. The offsets may be reduced. True when `row` begins at the vertex.
bool FollowVertex(CMVSegment& vertexRow, CMVSegment& row, double& dx, double& dy, IGeometryOwner& owner);
}  // namespace mv
