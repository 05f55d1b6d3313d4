// CMVShape: the drawn shape with free geometry. Its outline is an ordered
// list of geometry sections in the shape's local coordinates; the shape
// flattens, rounds, bounds and draws them, gives geometry cells their
// default formulas relative to Width and Height, and answers the formula
// functions that read its elliptic rows.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/mv_command.h"
#include "core/util/tail_vector.h"
#include "model/geometry/arrow_draw_paint.h"
#include "model/geometry/geometry_owner.h"
#include "model/geometry/geometry_section.h"

class CMVArrow;
class CMVLineSegment;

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

// What a vertex selection or a geometry drag of a shape keeps between steps.
struct ShapeDragState {
  std::vector<MVGeometryDrag> vertexSelection;
  MVDPoint dragMin{1e301, 1e301};  // drag bounds, local
  MVDPoint dragMax{-1e301, -1e301};
  MVGeometryHandle dragHit;        // the handle a path-continuing drag started on
  std::vector<MVGeometryHandle> dragHits;  // the hit records of the geometry drag under way
  MVDPoint dragStart;                      // page point a frame drag started at
};

// Command 52: the frame before a fit (its origin in the parent's space, its
// size and its local pin, which the fit sets without a command of its own).
struct MVFrameRecord final : MVCommandRecord {
  MVFrameRecord(MVDPoint o, double w, double h, MVDPoint l) : origin(o), width(w), height(h), locPin(l) {}
  MVDPoint origin;
  double width;
  double height;
  MVDPoint locPin;
};

// Command 297: the spline creation data before a change of smoothness.
struct MVSplineInfoRecord final : MVCommandRecord {
  explicit MVSplineInfoRecord(const CMVCreateSplineInfo& i, bool m = false) : info(i), moved(m) {}
  CMVCreateSplineInfo info;
  // The points before a move of the curve: its rows are as they were, and
  // only the points go back.
  bool moved;
};

class CMVShape : public CMVArrowDrawPaint, public mv::IGeometryOwner {
 public:
  static constexpr int kTypeCode = 59;
  static constexpr int kCmdFrame = 52;
  static constexpr int kCmdSplineInfo = 297;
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

  CMVShape* AsShape() override { return this; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVArrowDrawPaint::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }

  // --- Stored form ---------------------------------------------------------------
  // The arrow-ended object's data, then the sections (Visible and Filled,
  // each row's kind and cells) and the spline creation data. Reading
  // replaces the sections and rebuilds the caches and bounds.
  mv::Status Serialize(mv::ObjectStream& ar) override;

  // --- Copies ------------------------------------------------------------------
  // Everything: the arrow-ended object's copy and, from another shape, its
  // sections (cloned) and spline data; then the caches and bounds.
  int CopyFrom(const CMVPaint& other) override;
  // A copy under `owner` with a new identifier.
  std::unique_ptr<CMVCommonObj> Clone(CMVPaintOwner* owner, std::uint32_t id) override;

  // --- Property tables (shape_tables.cpp) -------------------------------------------
  static constexpr std::uint32_t kTableGeometry = 64;
  // One table per section: Visible and Filled, the column captions, a row
  // per segment.
  void AppendGeometryTables(std::vector<std::unique_ptr<CMVSITable>>& list);
  // The placement tables, the geometry tables, then the others in the grid's
  // order; true.
  bool ListSectionTables(std::vector<std::unique_ptr<CMVSITable>>& list) override;

  // --- Sections ------------------------------------------------------------------
  int GetSectionCount() const { return static_cast<int>(m_sections.size()); }
  CMVGeometrySection* GetSection(int index) const;
  std::span<const std::unique_ptr<CMVGeometrySection>> Sections() const { return m_sections; }
  // Appends a section holding a start row at (0, 0).
  CMVGeometrySection& AddEmptySection();
  // Before `index` when it is inside the list, else appended; the section's
  // caches are rebuilt. With `undo`, command 61 holds `index`.
  void InsertGeometrySection(std::unique_ptr<CMVGeometrySection> section, int index);
  void InsertGeometrySection(std::unique_ptr<CMVGeometrySection> section, CMVUndoManager* undo, int index);
  // With `undo`: refit, then the section moves into command 58 (60 for an
  // index outside the list, which names the last section). Without: the
  // section is destroyed, no refit.
  void RemoveGeometrySection(CMVUndoManager* undo, int index);
  // Takes the section out (the last one for an index outside the list) and
  // refits when one remains; the section is answered to the caller.
  std::unique_ptr<CMVGeometrySection> RemoveSectionAt(int index, CMVUndoManager* undo);
  // Destroys every section, without undo; their cells leave the dependency
  // graph first, which would otherwise recalculate freed cells.
  void DeleteAllSections();
  // Undo replay only: takes the section out with no refit and no graph work.
  std::unique_ptr<CMVGeometrySection> TakeSectionOut(int index);
  // A new section holding a start row at local (x, y) with default formulas;
  // not yet in the list.
  [[nodiscard]] std::unique_ptr<CMVGeometrySection> AddGeometrySection(double x, double y);

  // --- Geometry rows (undoable) ------------------------------------------------------
  // Each answers without change for a section index outside the list.
  // Removes the row at `position` (kAppend: the last); with `undo` (and
  // `noUndo` clear) command 54 (55 for the last row) keeps it, else it is
  // destroyed. False when nothing was removed.
  bool RemoveSegmentRow(CMVUndoManager* undo, int section, int position, bool adjust, bool noUndo);
  virtual void InsertSegmentAfter(CMVUndoManager* undo, int section, std::unique_ptr<CMVSegment> segment,
                                  int position, bool adjust, bool noUndo);
  virtual void InsertSegmentAt(CMVUndoManager* undo, int section, std::unique_ptr<CMVSegment> segment, int position,
                               bool adjust, bool noUndo);
  // The property table's Insert Row: a copy of the row at `position` (a
  // spline knot after spline rows, else a line) unless `segment` is given.
  void InsertRow(CMVUndoManager* undo, int section, int position, bool adjust, std::unique_ptr<CMVSegment> segment);
  // The property table's Delete Row; a spline's only knot takes its start along.
  void DeleteRow(CMVUndoManager* undo, int section, int position);
  virtual void DeleteRowSplineAware(CMVUndoManager* undo, int section, int position, bool adjust, bool noUndo);

  // --- Vertex and section commands -----------------------------------------------------
  // A row of kind 2, 4, 8, 16 or 32 ending at a page point; null otherwise.
  [[nodiscard]] std::unique_ptr<CMVSegment> MakeSegmentOfKind(int kind, MVDPoint pagePoint) const;
  void InsertVertexAfter(CMVUndoManager* undo, int section, MVDPoint pagePoint, int kind, int row, bool adjust);
  void InsertVertexAt(CMVUndoManager* undo, int section, MVDPoint pagePoint, int kind, int row, bool adjust);
  // The number of rows that disappeared.
  int DeleteVertex(CMVUndoManager* undo, int section, int row, bool adjust);
  // Cuts section `section` at the page point lying on `row`: an open path
  // becomes two, a closed one an open path starting and ending there.
  bool BreakPathAt(int section, int row, MVDPoint pagePoint, CMVUndoManager* undo);
  // Insert Section: a line from (0, 0) to (Width, Height) as a new section.
  void InsertDiagonalSection(CMVUndoManager* undo);
  void StartSplineFromTool(MVDPoint pagePoint);
  // A point on side 0-4 (bottom, top, left, right, centre) of `object`'s
  // frame, `clearance` outside it, in the object's parent space.
  static MVDPoint GetSidePoint(const CMVPlaceObject& object, int side, double clearance);

  // --- Whole geometry -------------------------------------------------------------
  bool IsSingleSegment() const;
  bool IsSingleSegmentShape() const override { return IsSingleSegment(); }
  // Every row turns by `angle` about the local pin.
  void RotateGeometry(double angle, CMVUndoManager* undo);
  // Width and Height become the geometry's extent; nothing moves.
  void SizeToGeometry() override;
  // Fit without undo or formula checks: size, pin and local pin from the
  // geometry's bounds, the rows moved into the frame.
  void FitFrameDirect();
  // A line becomes a box whose frame holds the geometry turned by the old
  // Angle; nothing moves on the page.
  void MakeTwoDimensionalKeepingGeometry(CMVUndoManager* undo);
  // Circular arcs become elliptic arcs bound by their formulas.
  void OnBeginDrag(CMVUndoManager* undo) override;
  void PropagateAllCells() override;
  bool ScaleBy(double factor, bool honourLocks) override;

  // --- Builders and path appends ---------------------------------------------------------
  // Points of the figures are in the parent's space; appends are local.
  void AddRectangleGeometry(double x1, double y1, double x2, double y2);
  void AddEllipseGeometry(double x1, double y1, double x2, double y2);
  void MakeLine(MVDPoint begin, MVDPoint end);
  void MakeArc(MVDPoint begin, MVDPoint end);
  void MakeEllipticArc(MVDPoint begin, MVDPoint end);
  void MakeArcThrough(MVDPoint begin, MVDPoint middle, MVDPoint end);
  // Null for a section index outside the list.
  CMVSegment* SetSectionStart(int section, double x, double y);
  CMVSegment* AppendLineTo(double x, double y);
  CMVSegment* AppendArcTo(double x, double y, double a, double b);
  CMVSegment* AppendEllipticArcTo(double x, double y, double a, double b, double c, double d);
  CMVSegment* AppendSplineStart(double x, double y, double a, double b);
  CMVSegment* AppendSplineTo(double x, double y, double a, double b);
  void NormalizeLastSectionArcs();

  // --- Script drawing ---------------------------------------------------------------------
  // Local coordinates, no undo. A shape whose only section holds just its
  // start row moves itself (its pin) so that the figure starts at its origin.
  // MOVETO: reuses a lone start row of the last section, else opens a
  // section; the shape moves only while it was never fitted (0 x 0 frame).
  CMVSegment* StartSection(MVDPoint p);
  // The path commands; each refits the frame afterwards.
  void ScriptMoveTo(double x, double y);
  void ScriptLineTo(double x, double y);
  void ScriptArcTo(double x, double y, double a, double b);
  // A second SPLINESTART in a row replaces the first.
  void ScriptSplineStart(double x, double y, double a, double b);
  // Adds a knot only after a spline row; refits in any case.
  void ScriptSplineTo(double x, double y, double a, double b);
  // The figures; the caller fits the frame afterwards (FitToGeometryNoUndo).
  void DrawLine(MVDPoint p1, MVDPoint p2);
  // Closed by formulas and filled; the pin gets its default formulas.
  void DrawRect(MVDPoint p1, MVDPoint p2);
  // The ellipse inscribed in the box as two elliptic rows (arcs of a
  // circle when the box is square); needs p1.y != p2.y.
  void DrawOval(MVDPoint p1, MVDPoint p2);
  // An open circular arc from p1 to p2 passing through `through`.
  void DrawSector(MVDPoint p1, MVDPoint through, MVDPoint p2);

  // --- Combine, Join, Separate ---------------------------------------------------------------
  // Copies of the source's sections, unchanged (Combine) or chained onto open
  // sections whose ends are near at the tool's scale (Join). The first source
  // also gives its style.
  void CombineFrom(CMVShape& source);
  void JoinFrom(CMVShape& source, const CMVTool& tool);
  // A new shape in `container` holding a copy of section `index`, with this
  // shape's angle and style; null without sections or document.
  [[nodiscard]] std::unique_ptr<CMVShape> SeparateSection(CMVPaintOwner& container, int index);

  // --- End of geometry edits ------------------------------------------------------------
  // What every geometry edit ends with: the edited section closes when its
  // ends meet (and fills unless Filled is locked), the frame refits, and the
  // frame cells get their default formulas back. False when PinY stays held
  // by guide glue.
  bool FinishGeometryEdit(CMVUndoManager* undo, const CMVTool& tool, const MVGeometryHandle& hit);
  // The end of frame drags 15 and 16: PinX and PinY get the parent's default
  // formulas unless their formulas are locked.
  void GivePinDefaultFormulas();

  // --- Mouse edits of the geometry --------------------------------------------------------
  // Fits the frame to the box (local) while a drag goes on, without undo; a
  // frame held by formulas stays, LockCalcWH only re-binds the rows.
  void AdjustFrameDuringDrag(MVDPoint min, MVDPoint max);
  // Flags the dragged row and the rows whose drawing it changes (two more
  // on each side with rounded corners).
  void FlagDraggedRows(int section, int row);
  // Clears the dragged flag of every row after the first of each section.
  void ClearEditedFlags();
  static bool IsRowEdited(const CMVSegment& row);
  // Kind 14, the end of a new line: Width follows the pointer; the steps
  // move EndX and EndY (page offset) and give the end cells their default
  // formulas, through which Width, Angle and the pin follow.
  int BeginLineEnd(CMVUndoManager* undo, MVDPoint parentPoint);
  int LineEndStep(MVDPoint offset);
  int EndLineEnd();
  // Kind 19, continuing a path with a line from the end the hit names (its
  // kind carries CMVGeometrySection::kOpenBegin for the first vertex). A
  // step with a handle offset does nothing.
  int BeginVertexDrag(const MVGeometryHandle& hit);
  int VertexDragStep(MVDPoint offset, const MVDPoint* handleOffset);
  // Kind 26: the selected handles move together. Begin takes the selection
  // (the start of a section closed by formulas takes its last row along);
  // the steps move every entry by a page offset; the end normalises arcs,
  // closes sections whose ends meet and refits when asked. End answers 0
  // when a handle's row no longer exists.
  int BeginMoveSelectedVertices(CMVUndoManager* undo, const std::vector<MVGeometryHandle>& selected);
  int MoveSelectedVertices(MVDPoint offset);
  int EndMoveSelectedVertices(CMVUndoManager* undo, const CMVTool& tool, const std::vector<MVGeometryHandle>& hits,
                              bool refit);
  // The three in one call without refit (keyboard nudging).
  int MoveVerticesBy(CMVUndoManager* undo, const CMVTool& tool, const std::vector<MVGeometryHandle>& hits,
                     MVDPoint offset);
  const std::vector<MVGeometryDrag>& VertexSelection() const { return DragView().vertexSelection; }
  // The drag bounds the steps keep (local).
  MVDRect GetDragBounds() const {
    const ShapeDragState& drag = DragView();
    return MVDRect(drag.dragMin.x, drag.dragMin.y, drag.dragMax.x, drag.dragMax.y);
  }
  // One section of a spline start followed by knots, sketched from at least
  // two creation points; its creation points move, turn and flip with it.
  bool IsSketchedSpline() const;
  void OnMovedBy(const MVDPoint& offset) override;
  void OnBeginMove(CMVUndoManager* undo) override;
  void OnRotated(double x, double y, double angle) override;
  void OnFlippedHorizontally(const MVDPoint& centre) override;
  void OnFlippedVertically(const MVDPoint& centre) override;

  // --- Drag dispatch of the geometry kinds (shape_drag_dispatch.cpp) -----------------------
  // Kinds 11-26 through the placed object's protocol; the pointer, hit
  // records and handle offset come in the drag data, the hit records are
  // kept for the end. Other kinds answer 0 and go on to the placed object.
  int BeginDragHook(CMVUndoManager* undo, int mode, std::int32_t kind, const mv::DragStepData& data) override;
  int DragHook(int mode, const mv::DragStepData& data) override;
  int EndDragHook(CMVUndoManager* undo, CMVTool* tool) override;
  // The geometry handles of the editing sets 5, 6, 7, 9 and 14 after the
  // paint object's own.
  int DrawHandles(CMVTool& tool, int style, int extra, int handleSet,
                  const std::vector<mv::HandleHit>* highlights) override;
  // The same with the view's selected geometry handles highlighted.
  int DrawGeometryHandles(CMVTool& tool, int style, int handleSet, std::vector<MVGeometryHandle>& selection);

  // --- Arc ends and arc continuations (shape_drag_arcs.cpp) --------------------------------
  // Kinds 11 and 13: the end of a new arc follows the pointer (page); a
  // handle step moves the handle the hit names instead.
  int BeginArcEnd(CMVUndoManager* undo, MVDPoint pagePoint);
  int BeginEllipticArcEnd(CMVUndoManager* undo, MVDPoint pagePoint);
  int ArcEndStep(MVDPoint pagePointer, const MVGeometryHandle* hit, const MVDPoint* handleOffset);
  int EllipticArcEndStep(MVDPoint offset, const MVDPoint* handleOffset);
  int EndArcEnd(const CMVTool& tool);
  int EndEllipticArcEnd(CMVUndoManager* undo, const CMVTool& tool);
  // Kinds 20 and 21: a path goes on with an arc from the end the hit names.
  int BeginArcControlDrag(const MVGeometryHandle& hit, MVDPoint pagePoint);
  int BeginEllipticControlDrag(const MVGeometryHandle& hit, MVDPoint pagePoint);
  int ArcControlDragStep(MVDPoint pagePointer, const MVDPoint* handleOffset);
  int EllipticEndStep(MVDPoint offset, const MVDPoint* handleOffset);
  int EndVertexDrag(CMVUndoManager* undo, const CMVTool& tool);
  int EndArcControlDrag(CMVUndoManager* undo, const CMVTool& tool);
  int EndEllipticControlDrag(CMVUndoManager* undo, const CMVTool& tool);

  // --- Freehand splines (shape_drag_spline.cpp) ---------------------------------------------
  // Kind 12: 0 without a document. `hit` names the end being continued
  // (null: a new sketch); knots are added once the pointer leaves the line
  // by `tolerance`.
  int BeginSplineSketch(CMVUndoManager* undo, const MVGeometryHandle* hit, std::int32_t smoothness);
  int SplineSketchStep(CMVUndoManager* undo, MVDPoint pagePointer, const MVGeometryHandle* hit,
                       std::int32_t smoothness, double tolerance);
  int EndSplineSketch(CMVUndoManager* undo, const CMVTool* tool, const MVGeometryHandle* hit);
  // Every knot's handle again from its neighbours at the creation smoothness.
  void RecomputeSplineHandles();
  // Command 297 keeps the creation data first.
  void SetSplineSmoothness(CMVUndoManager* undo, std::int32_t value);

  // --- Support --------------------------------------------------------------------------
  // False only when the pin is glued to a guide that the glued handle lies on.
  bool IsPinXFreeOfGuide();
  bool IsPinYFreeOfGuide();
  // Drag kinds 15-17: the frame spans two page corners.
  int BeginFrameDrag();
  int FrameDragStep(const MVDRect& corners, const void* extra);
  // Clamped to 0-100.
  void SetSplineSmooth(std::int32_t value);
  // The spline tool's record, made on first use.
  CMVCreateSplineInfo& SplineInfo();
  // Reads answer the defaults while the shape has made no record.
  const CMVCreateSplineInfo& SplineInfo() const { return HasSplineInfo() ? *m_rare->spline : kNoSplineInfo; }
  bool HasSplineInfo() const { return m_rare && m_rare->spline; }

  // --- Cells -------------------------------------------------------------------------
  // Geometry X and A follow Width, Y and B follow Height (guarded
  // proportional formulas); other cells as for every paint object.
  void SetDefaultFormula(CMVProperty* cell, int number, bool afterEdit, CMVUndoManager* undo) override;
  // Geometry cells mark the rows and bounds stale; Width (Height) also
  // re-decides every generated X, A, C (Y, B, D) formula of the rows.
  bool OnCellChanged(CMVProperty* cell) override;
  // The arrow-ended object's cells, then every section's.
  void RecompileFormulas(const mv::IPastedIdMap* ids) override;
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
  double GetSplineSmoothness() const override { return ReadSplineInfo().GetParameter(); }
  bool IsHandleSelected(const MVGeometryHandle& handle) const override;
  bool FindRow(const CMVSegment& row, int& section, int& rowIndex) const override;

  // --- Caches and bounds --------------------------------------------------------------
  // Re-flattens the rows (only the edited ones during a vertex drag) and,
  // with a corner radius, rounds every section's corners.
  void RebuildGeometryCaches() override;
  // Image-map areas (shape_link_areas.cpp): with a link and a visible line
  // or fill, the page outline of every visible section; then the text's
  // areas, its frame forced when the shape itself shows nothing.
  std::int32_t CollectHyperlinkAreas(std::vector<CMVTextLinkArea>& areas, CMVHyperLink* target) override;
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
  // The frame's origin goes to a point of the parent's space with the given
  // size while the geometry stays where it is on the page.
  void SetFrameAt(MVDPoint parentPoint, double width, double height, CMVUndoManager* undo);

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
  void DrawShadow(CMVTool& tool) override { DrawShadowInMode(tool, kDrawAll); }
  void FillShadow(CMVTool& tool);
  void DrawLineShadow(CMVTool& tool);
  // Each draws what the drawing mode (PaintText's flags) asks for.
  void DrawShadowInMode(CMVTool& tool, int mode);
  // True when the fill traced the shape's one section just as DrawLines
  // traces its outline: the context may still hold that path for the lines.
  bool FillPaths(CMVTool& tool, int mode = kDrawAll);
  void DrawLines(CMVTool& tool, bool outlineFilled, int mode = kDrawAll);
  void DrawSectionLine(CMVTool& tool, const CMVGeometrySection& section, bool withArrowheads);

  // Drag feedback (shape_feedback.cpp): the rows being edited for the
  // geometry drags, else (WYSIWYG or text drags) the real picture, the
  // geometry's outline (the view's outline-feedback flag) or the frame;
  // then the handle guides of moved vertices and the text block's outline.
  void DrawOutline(CMVTool& tool) override;
  // Strokes every row flagged for redraw (0x40) that is not being edited
  // and clears the flag.
  void DrawFlaggedSegments(CMVTool& tool) override;
  // Flags every row but the start rows for redraw.
  void FlagAllSegments();
  // Grows `rect` by every row's page bounds; with `frame` the rectangle is
  // given and answered in that object's local space.
  virtual void UnionGeometryBounds(MVDRect& rect, const CMVTransformer* frame);
  // The paint object's margins, then every row's handle areas of the set.
  void AddGlueMargins(const CMVTool& tool, int handleSet, MVDRect& rect) override;

  // The head a LineBegin or LineEnd number (>= 1) stands for.
  static const CMVArrow& ArrowForNumber(std::int32_t number);

 protected:
  CMVProperty* GetGeometryCell(int number, int section, int row) override;
  CMVProperty* GetSectionCell(int number, int section) override;
  int GetGeometrySectionCount() const override { return GetSectionCount(); }
  int GetGeometryRowCount(int section) const override;

 private:
  // Every constructor lends the list its room before anything is added.
  void LendSectionRoom();
  bool AnySectionFilled() const;
  // The figures' common start at `p`; with `shift` (the offset the other
  // points of the figure lose) the shape may move onto p, which becomes 0.
  CMVSegment* StartFigure(MVDPoint& p, bool fromMoveTo, MVDPoint* shift);
  void PlacePinDirectly(MVDPoint pin);
  void FitAfterScriptPath();
  CMVLineSegment& AppendFigureRow(int kind, MVDPoint end);
  // The shared end of a drag step: frame adjusted to the box, the drag
  // bounds moved with the geometry, the extent rectangle set.
  void FinishDragStep(MVDPoint min, MVDPoint max);
  // The union of the bounds of all rows but `except`.
  void ResetDragBounds(const CMVSegment* except);
  // The row whose end a path-continuing drag moves (with `flagStart`, for a
  // drag at the begin, the start row is flagged and its successor answered).
  CMVSegment* DraggedEndRow(const MVGeometryHandle& hit, bool flagStart);
  // A page offset in local units.
  MVDPoint OffsetToLocal(MVDPoint offset) const;
  // The parent gives BeginX, BeginY, EndX and EndY their default formulas.
  void GiveEndsDefaultFormulas();
  // The arc row a path-continuing arc drag edits, its control point at the
  // pressed point; null when the hit names no row.
  CMVLineSegment* BeginArcContinuation(const MVGeometryHandle& hit, MVDPoint pagePoint, bool elliptic);
  template <typename Change>
  void ChangeSplinePoints(Change change);
  // Adds the last-row partner of every selected start of a section closed
  // by formulas.
  void AddClosingPartners(std::vector<MVGeometryHandle>& records) const;
  void TranslateGeometry(MVDPoint offset, CMVUndoManager* undo, bool notify);
  // The figure builders' end: pin, local pin and size from the bounds, the
  // rows moved into the frame; answers (W, H).
  MVDPoint PlaceFrameOnBounds(bool defaultFormulas);
  // The source's look (and, with `placement`, its placement values and text),
  // taken by the first source of Combine/Join and by Separate's shapes.
  void TakeStyleFrom(CMVShape& source, bool placement);
  // The closing formulas of section `index` when it has rows and its ends
  // meet; Filled becomes 1.
  void CloseIfEndsCoincide(int index);
  bool IsPinFreeOfGuide(bool y);
  bool IsGeometryCell(const CMVProperty* cell) const;
  void RoundCorners(CMVGeometrySection& section, double radius);
  // Moves to the section's first outline point and appends its rows.
  void TraceOutline(CMVTool& tool, const CMVGeometrySection& section);
  // Appends every visible filled section for the fills.
  void TraceFilledSections(CMVTool& tool, bool plain);
  void ReleaseDeviceCaches();
  // Strokes every visible row flagged 0x80 from its predecessor's last point.
  void DrawEditedSegments(CMVTool& tool);

  // The drag state, made on first use; DragView reads the initial state
  // of a shape that has none without making one.
  ShapeDragState& Drag();
  const ShapeDragState& DragView() const;

  // The spline record as read: the defaults while the shape has made none.
  const CMVCreateSplineInfo& ReadSplineInfo() const { return SplineInfo(); }

  static inline const CMVCreateSplineInfo kNoSplineInfo{};
  // The records few shapes make: they share one pointer of the shape.
  struct RareRecords {
    // Null until spline points or a smoothing are given (the spline tool, a
    // stored form, a copy).
    std::unique_ptr<CMVCreateSplineInfo> spline;
    // Made by the first vertex selection or drag.
    std::unique_ptr<ShapeDragState> drag;
  };
  RareRecords& Rare();
  // Room for the first section, lent to the list: nearly every shape with
  // geometry has one section, and a heap block for the one pointer took 32
  // bytes. Declared first, so that it outlives the list.
  alignas(std::unique_ptr<CMVGeometrySection>) unsigned char m_sectionRoom[sizeof(std::unique_ptr<CMVGeometrySection>)];
  mv::TailVector<std::unique_ptr<CMVGeometrySection>> m_sections;
  // Null while the shape has neither record: nearly every shape.
  std::unique_ptr<RareRecords> m_rare;
};

#pragma GCC diagnostic pop
