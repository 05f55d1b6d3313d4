// CMVShape: the drawn shape with free geometry. Its outline is an ordered
// list of geometry sections in the shape's local coordinates; the shape
// flattens, rounds, bounds and draws them, gives geometry cells their
// default formulas relative to Width and Height, and answers the formula
// functions that read its elliptic rows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/mv_command.h"
#include "model/geometry/arrow_draw_paint.h"
#include "model/geometry/geometry_owner.h"
#include "model/geometry/geometry_section.h"

class CMVArrow;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

// What the spline tool builds a spline from: its smoothing (0 to 100) and
// the points the user placed.
class CMVCreateSplineInfo {
 public:
  static constexpr std::int32_t kDefaultParameter = 50;

  virtual ~CMVCreateSplineInfo() = default;
  // Copies the points; a non-empty list also sets the parameter to its size.
  void SetPoints(const MVDPoint* points, int count);
  void AppendPoint(MVDPoint point) { m_points.push_back(point); }
  const std::vector<MVDPoint>& GetPoints() const { return m_points; }
  std::int32_t GetParameter() const { return m_parameter; }
  void SetParameter(std::int32_t value) { m_parameter = value; }

 private:
  std::int32_t m_parameter = kDefaultParameter;
  std::vector<MVDPoint> m_points;
};

// Command 52: the frame before a fit (its origin in the parent's space and
// its size).
struct MVFrameRecord final : MVCommandRecord {
  MVFrameRecord(MVDPoint o, double w, double h) : origin(o), width(w), height(h) {}
  MVDPoint origin;
  double width;
  double height;
};

class CMVShape : public CMVArrowDrawPaint, public mv::IGeometryOwner {
 public:
  static constexpr int kTypeCode = 59;
  static constexpr int kCmdFrame = 52;
  // Drawing modes (PaintText's flags): everything, no shadow, shadow only,
  // fill only.
  static constexpr int kDrawAll = 0;
  static constexpr int kDrawNoShadow = 1;
  static constexpr int kDrawShadowOnly = 2;
  static constexpr int kDrawFillOnly = 3;

  // No section yet; the factories add the first.
  CMVShape(CMVPaintOwner* owner, std::uint32_t id);
  CMVShape(CMVPaintOwner* owner, std::uint32_t id, double x, double y);
  CMVShape(CMVPaintOwner* owner, std::uint32_t id, const MVDPoint& pin, double width, double height);
  ~CMVShape() override;

  // Each makes the shape and attaches it: one section holding a start row
  // at (0, 0).
  static std::unique_ptr<CMVShape> CreateEmpty(CMVPaintOwner* owner, std::uint32_t id);
  static std::unique_ptr<CMVShape> CreateAtPoint(CMVPaintOwner* owner, std::uint32_t id, double x, double y);
  static std::unique_ptr<CMVShape> CreateInRect(CMVPaintOwner* owner, std::uint32_t id, double x, double y,
                                                double width, double height);

  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVArrowDrawPaint::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }

  // --- Copies ------------------------------------------------------------------
  // Everything: the arrow-ended object's copy and, from another shape, its
  // sections (cloned) and spline data; then the caches and bounds.
  int CopyFrom(const CMVPaint& other) override;
  // A copy under `owner` with a new identifier.
  std::unique_ptr<CMVCommonObj> Clone(CMVPaintOwner* owner, std::uint32_t id) override;

  // --- Sections ------------------------------------------------------------------
  int GetSectionCount() const { return static_cast<int>(m_sections.size()); }
  CMVGeometrySection* GetSection(int index) const;
  const std::vector<std::unique_ptr<CMVGeometrySection>>& Sections() const { return m_sections; }
  // Appends a section holding a start row at (0, 0).
  CMVGeometrySection& AddEmptySection();
  // Before `index` when it is inside the list, else appended; the section's
  // caches are rebuilt.
  void InsertGeometrySection(std::unique_ptr<CMVGeometrySection> section, int index);
  void DeleteAllSections();
  CMVCreateSplineInfo& SplineInfo() { return m_splineInfo; }
  const CMVCreateSplineInfo& SplineInfo() const { return m_splineInfo; }

  // --- Cells -------------------------------------------------------------------------
  // Geometry X and A follow Width, Y and B follow Height (guarded
  // proportional formulas); other cells as for every paint object.
  void SetDefaultFormula(CMVProperty* cell, int number, bool afterEdit, CMVUndoManager* undo) override;
  bool OnCellChanged(CMVProperty* cell) override;
  // Rebuilds the caches when the geometry or the rounding changed.
  bool AfterRecalc() override;
  mv::IGeometryRow* GetGeometryRow(int section, int row) override;
  bool GetRowEllipse(int section, int row, double x, double y, double& aspect, double& angle) override;

  // --- mv::IGeometryOwner -----------------------------------------------------------
  CMVSIOwner& GetCellOwner() override { return *this; }
  const CMVTransformer& GetTransformer() const override { return *this; }
  bool DropFormula(CMVUndoManager* undo, CMVProperty* cell, int number) override {
    return CMVCommonObj::DropFormula(undo, cell, number);
  }
  void NotifyCellSet(CMVProperty* cell) override { CMVCommonObj::NotifyCellSet(cell); }
  void PropagateCellChange(CMVProperty* cell) override { CMVCommonObj::PropagateCellChange(cell); }
  double GetWidthValue() const override { return GetWidth(); }
  double GetHeightValue() const override { return GetHeight(); }
  double GetAngleValue() const override { return GetAngle(); }
  bool IsOneDimensional() const override { return CMVPlaceObject::IsOneDimensional(); }
  double GetSplineSmoothness() const override { return m_splineInfo.GetParameter(); }
  bool IsHandleSelected(const MVGeometryHandle& handle) const override;
  bool FindRow(const CMVSegment& row, int& section, int& rowIndex) const override;

  // --- Caches and bounds --------------------------------------------------------------
  // Re-flattens the rows (only the edited ones during a vertex drag) and,
  // with a corner radius, rounds every section's corners.
  void RebuildGeometryCaches() override;
  // Frame: the geometry's bounds; extent: widened by heads, line and shadow.
  void RecalcBounds() override;
  void GetGeometryBounds(MVDPoint& min, MVDPoint& max) const;
  // Grows by the quick estimate of the heads, then the line and shadow.
  void ExtendShapeDrawingBounds(MVDPoint& min, MVDPoint& max);

  // --- Fitting the frame -------------------------------------------------------------------
  // FitFrame, then the caches and the bounds.
  void FitToGeometry(CMVUndoManager* undo);
  void FitToGeometryNoUndo() { FitToGeometry(nullptr); }
  // Makes the frame the geometry's bounding box while the shape keeps its
  // place on the page; nothing when the frame is held by formulas (Width and
  // Height, or all four end cells of a line).
  void FitFrame(CMVUndoManager* undo, bool notify);
  // The frame becomes width x height and the geometry moves by `offset`
  // (local units); the pin follows so that nothing moves on the page.
  void ApplyFrame(MVDPoint offset, double width, double height, CMVUndoManager* undo, bool notify);

  // --- Hit testing and snapping ------------------------------------------------------------
  // Points are page points unless said otherwise. Each answers the shape or null.
  // Text block, arrowheads, edges within half the line width, then the
  // filled area of the visible filled sections (holes stay open).
  CMVPlaceObject* HitTestPoint(const CMVTool& tool, const MVDPoint& point) override;
  // The pick quad touches the outline (or, for a box, the frame).
  CMVPlaceObject* HitTestRegion(const MVQuad& quad) override;
  // 1 when an edge of any section (visible or not) crosses the page line.
  int CrossesLine(const MVDPoint& a, const MVDPoint& b) override;
  CMVCommonObj* HitTestOutline(const CMVTool& tool, const MVDPoint& point) override;
  // The geometry handle under the point (handle types 5, 6, 7, 9 and 14);
  // fills the record's section, row and index.
  CMVShape* HitTestGeometryHandles(const MVDPoint& tolerance, const MVDPoint& point, int handleType,
                                   MVGeometryHandle& hit);
  // The kind of the row whose edge lies within 2 device pixels; the point
  // moves onto the edge. Section -1 and segment -2 with 0 when none.
  int FindEdgeAt(const CMVTool& tool, MVDPoint& point, int& section, int& segment);
  bool NearestVertex(const MVDPoint& point, MVDPoint& out) override;
  // Snaps a point of the parent's space onto the outline within the
  // tolerances; false (out untouched) when no edge is near.
  bool IsNearOutline(const MVDPoint& point, MVDPoint& out, double tx, double ty);
  MVDPoint GetHitVertexPoint(const MVGeometryHandle& hit) const;
  bool IsVertexSelected(const MVGeometryHandle& hit) const { return IsHandleSelected(hit); }
  // A local point within `tolerance` plus the tool's hit tolerance of the
  // edge p-q.
  static bool IsPointNearEdge(MVDPoint p, MVDPoint q, MVDPoint point, double tolerance, const CMVTool& tool);

  // --- Drawing ---------------------------------------------------------------------------
  // Shadow, fill, lines with arrowheads, then the text; `flags` is the
  // drawing mode. False when the object is not drawn for this tool.
  bool PaintText(CMVTool& tool, int flags) override;
  void DrawShadow(CMVTool& tool) override;
  void FillShadow(CMVTool& tool);
  void DrawLineShadow(CMVTool& tool);
  void FillPaths(CMVTool& tool);
  void DrawLines(CMVTool& tool);
  void DrawSectionLine(CMVTool& tool, const CMVGeometrySection& section, bool withArrowheads);

  // The head a LineBegin or LineEnd number (>= 1) stands for.
  static const CMVArrow& ArrowForNumber(std::int32_t number);

 protected:
  CMVProperty* GetGeometryCell(int number, int section, int row) override;
  CMVProperty* GetSectionCell(int number, int section) override;
  int GetGeometrySectionCount() const override { return GetSectionCount(); }
  int GetGeometryRowCount(int section) const override;

 private:
  bool AnySectionFilled() const;
  bool IsGeometryCell(const CMVProperty* cell) const;
  void RoundCorners(CMVGeometrySection& section, double radius);
  // Moves to the section's first outline point and appends its rows.
  void TraceOutline(CMVTool& tool, const CMVGeometrySection& section);
  // Appends every visible filled section for the fills.
  void TraceFilledSections(CMVTool& tool, bool plain);
  void ReleaseDeviceCaches();
  // Adds the document's shadow offset (device pixels) to the tool's origin;
  // answers the previous origin.
  POINT ShiftOriginByShadow(CMVTool& tool);

  CMVCreateSplineInfo m_splineInfo;
  std::vector<std::unique_ptr<CMVGeometrySection>> m_sections;
  std::vector<MVGeometryDrag> m_vertexSelection;
  int m_drawMode = kDrawAll;  // of the PaintText running
};

#pragma GCC diagnostic pop
