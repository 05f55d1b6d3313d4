// CMVPlaceObject: everything that has a position on a page or in a group.
// It owns the placement cells (size, pin, angle, flips, local pin and, for
// line-like objects, the begin and end points), the event cells, the
// connection cells of a line-like object, and the two cached rectangles
// (extent and frame) in local coordinates. It maps between its local space
// (origin at frame corner (0, 0), x along Width, y along Height), its
// owner's space and the page.
//
// An object is two-dimensional (a box: pin, size, angle, flips, local pin)
// or one-dimensional (a line: begin and end points, with Width, Angle and
// the pin following from them by formulas).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/event_cells.h"
#include "core/property_cells.h"
#include "model/shapes/common_obj.h"
#include "model/shapes/transformer.h"

class CMVCommand;
class CMVTool;
struct CMVCharCommand;
struct CMVParaCommand;
struct CMVTabsCommand;
struct CMVTextBlockCommand;
struct CMVTextLinkArea;
struct MVGeometryHandle;

namespace mv {
class IPastedIdMap;
struct AppliedStyle;

// What a handle hit test of a placed object reports: the kind (1 resize
// handle, 2 begin point, 4 end point, 8 pin, 256 rotation handle) and the
// index (handle position 0-7, 0 begin and 1 end point, -1 the pin). Shapes
// copy it into the first field and the section key of their handle record.
struct HandleHit {
  std::int32_t kind = 0;
  std::int32_t index = 0;
};

// One step of a resize drag as the view hands it over.
struct ResizeRecord {
  int handle = 0;                 // 0-7, see CMVPlaceObject::GetHandlePoint
  std::uint32_t modifiers = 0;    // the view's modifier word; 0x01 and 0x02 are Shift
  double startWidth = 0;
  double startHeight = 0;
};

// What only a move or resize needs between its steps: the summed offset of
// the moves and the record of a resize. Most objects are never dragged, so
// an object makes it on the first move or resize.
struct DragState {
  MVDPoint offset;
  ResizeRecord resize;
};

// What the view hands to a drag step: the page vector of the step (moves,
// ends, pin, resize), the angle and centre of a rotation, and the resize
// record of a resize drag.
struct DragStepData {
  MVDPoint offset;
  double angle = 0;
  const MVDPoint* centre = nullptr;  // owner space, null for none
  ResizeRecord resize;
  // Geometry drags of shapes: the pointer (page), the hit records (the
  // first names the handle the drag started on; none for a new figure), the
  // handle offset of a handle step (page units; null in a plain step) and
  // the smoothness of a sketched spline.
  MVDPoint point;
  const std::vector<MVGeometryHandle>* hits = nullptr;
  const MVDPoint* handleOffset = nullptr;
  std::int32_t smoothness = 50;
};

// One selection glyph: page position, glyph type (1 resize, 2 end point,
// 8 pin, 256 rotation) and style (the caller's base, 3 locked formula,
// 4 glued, 5 highlighted, 6 protected, 9 glued with automatic route).
struct HandleGlyph {
  MVDPoint at;
  int type = 0;
  int style = 0;
};
}  // namespace mv

// What lies under a dragged end for gluing: the record the glue hit tests
// fill and a drop hands to the end of an end drag.
struct CMVGlueTarget {
  static constexpr std::int32_t kConnectionPoint = 16;
  static constexpr std::int32_t kShapeSide = 4096;
  static constexpr std::int32_t kShapeCentre = 8192;

  std::int32_t kind = 0;    // one of the kinds above; anything else glues nothing
  std::int32_t index = 0;   // connection point (from 0), or the route type 1-5 for the shape kinds
  CMVPlaceObject* target = nullptr;  // not owned; null: nothing under the cursor
};

namespace mv {
// "Parent.LocalX(ShapeID<id>.WorldX(...);ShapeID<id>.WorldY(...));
// ShapeID<id>.EventMove;ConnectTypeBegin" and its siblings: the end follows
// connection point `row` (from 1) of object `id`, mapped into the owner.
std::u16string PointGlueFormula(std::int32_t id, int row, bool wantX, bool atBegin);
// "ConnectBeginX(ConnectObjBegin,ConnectObjEnd,ConnectTypeBegin)" and its
// siblings; `semicolons` separates the arguments by ';', else by ','.
std::u16string ShapeGlueFormula(bool wantX, bool atBegin, bool semicolons);
// "<id>;ShapeID<id>.EventMove": the glued id, recalculated when it moves.
std::u16string GluedIdFormula(std::int32_t id);
}  // namespace mv

// The begin and end points of a one-dimensional object, in the owner's
// space like the pin.
struct CMVEndPointCells {
  CMVDoubleProp beginX;  // 10
  CMVDoubleProp beginY;  // 11
  CMVDoubleProp endX;    // 12
  CMVDoubleProp endY;    // 13
};

// What the ends of a one-dimensional object are glued to.
struct CMVConnectCells {
  CMVConnectCells() {
    objBegin.SetLong(-1);
    objEnd.SetLong(-1);
    typeBegin.SetByte(255);
    typeEnd.SetByte(255);
  }
  CMVLongProp objBegin;  // 129 identifier glued at the begin, -1 none
  CMVLongProp objEnd;    // 130
  CMVByteProp typeBegin; // 131 route type: 1 left 2 top 3 right 4 bottom 5 automatic, 255 none
  CMVByteProp typeEnd;   // 132
};

struct CMVPlacement {
  CMVEndPointCells& EnsureEnds() {
    if (!ends) ends = std::make_unique<CMVEndPointCells>();
    return *ends;
  }

  CMVDoubleProp width;    // 1
  CMVDoubleProp height;   // 2
  CMVDoubleProp angle;    // 3 radians
  CMVDoubleProp pinX;     // 4 owner space
  CMVDoubleProp pinY;     // 5
  CMVDoubleProp locPinX;  // 8 local space
  CMVDoubleProp locPinY;  // 9
  std::unique_ptr<CMVEndPointCells> ends;  // null until the object first became one-dimensional
  CMVBoolProp flipX;      // 6
  // Last and overlappable: the holder of the placement may lay small
  // fields in the padding after its byte.
  [[no_unique_address]] CMVBoolProp flipY;  // 7
};

class CMVPlaceObject : public CMVCommonObj, public virtual CMVTransformer {
 public:
  static constexpr int kTypeCode = 54;
  static constexpr int kPaintTypeCode = 55;
  // Property numbers of the placement cells, as formulas and undo records
  // name them.
  static constexpr int kPropWidth = 1;
  static constexpr int kPropHeight = 2;
  static constexpr int kPropAngle = 3;
  static constexpr int kPropPinX = 4;
  static constexpr int kPropPinY = 5;
  static constexpr int kPropLocPinX = 8;
  static constexpr int kPropLocPinY = 9;

  // Change-flag bits (beside CMVSIOwner::kChanged).
  static constexpr std::uint32_t kSizeChanged = 0x02;
  static constexpr std::uint32_t kBoundsStale = 0x04;

  // Kinds of IsLocked.
  static constexpr int kLockAspect = 0;
  static constexpr int kLockRotate = 1;
  static constexpr int kLockMoveX = 3;
  static constexpr int kLockMoveY = 4;
  static constexpr int kLockWidth = 5;
  static constexpr int kLockHeight = 6;
  static constexpr int kLockDelete = 7;
  static constexpr int kLockBegin = 8;
  static constexpr int kLockEnd = 9;
  static constexpr int kLockCalcWH = 11;
  static constexpr int kLockFlipX = 12;
  static constexpr int kLockFlipY = 13;
  static constexpr int kLockVertex = 14;

  // Undo command types this object creates (mv::ApplyPlacementCommand
  // applies them).
  static constexpr int kCmdAngle = 45;          // the Angle value
  static constexpr int kCmdPlacement = 47;      // PinX, PinY, Width, Height before a resize
  static constexpr int kCmdLocPin = 77;         // LocPinX, LocPinY
  static constexpr int kCmdBeginPoint = 78;     // begin point, page coordinates
  static constexpr int kCmdEndPoint = 79;       // end point, page coordinates
  static constexpr int kCmdEndsDetached = 80;   // holds the detached end-point block
  static constexpr int kCmdEndsAttached = 81;   // end-point block created or attached
  static constexpr int kCmdFlipX = 82;          // FlipX toggled; value: Angle negated too
  static constexpr int kCmdFlipY = 83;
  static constexpr int kCmdAnglePin = 85;       // Angle and a rotation centre
  static constexpr int kCmdPin = 86;            // the pin, page coordinates
  static constexpr int kCmdDimension = 114;     // one-dimensional flag set (1) or cleared (0)
  static constexpr int kCmdGlueDetached = 115;  // holds the detached connection cells
  static constexpr int kCmdGlueAttached = 116;  // connection cells created or attached
  static constexpr int kCmdGlueBegin = 270;     // previous ConnectObjBegin and ConnectTypeBegin
  static constexpr int kCmdGlueEnd = 271;       // the same for the end
  static constexpr int kCmdTypeEnd = 298;       // previous ConnectTypeEnd
  static constexpr int kCmdTypeBegin = 299;     // previous ConnectTypeBegin

  explicit CMVPlaceObject(CMVPaintOwner* owner);
  CMVPlaceObject(CMVPaintOwner* owner, const MVDPoint& pin);
  CMVPlaceObject(CMVPaintOwner* owner, const MVDPoint& pin, double width, double height);
  ~CMVPlaceObject() override;

  // --- Life cycle ------------------------------------------------------
  // Default formulas of the local pin, the owner's defaults of pin, size
  // and EventMove, then the bounds.
  void Init() override;
  void Release(int keep) override;
  CMVPlaceObject* AsPlaceObject() override { return this; }
  CMVTransformer* AsTransformer() override { return this; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVCommonObj::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }
  // Stored form: flags byte, the nine placement cells, the three event
  // cells, then a presence byte and the four end cells, a presence byte and
  // the four connection cells.
  mv::Status Serialize(mv::ObjectStream& ar) override;
  // The common removal, then the connection-table entries of a glued
  // one-dimensional paint object.
  void RemoveFromGraph(CMVUndoManager* undo) override;
  void TouchAllCells() override { PropagateAllCells(); }
  // Propagates the connection cells, the end cells (when present), then the
  // nine placement cells.
  virtual void PropagateAllCells();
  bool OnCellChanged(CMVProperty* cell) override;
  // EventResize and EventDblClick while their block is not made.
  const CMVProperty* UnmadeCell(int number) override;
  void AddUnmadeNumbers(mv::NumberSet& numbers) override;
  // Recompiles the event, connection, end and placement formulas after the
  // identifiers they name changed; with `ids`, a connection id written as
  // "%d;ShapeID%d.EventMove" is translated through it.
  virtual void RecompileFormulas(const mv::IPastedIdMap* ids);
  void RemapPastedFormulas(const mv::IPastedIdMap& map) override { RecompileFormulas(&map); }
  // A pasted line's glued ids follow the paste's renumbering (cells and the
  // document's connection table), then the formulas are recompiled.
  void RemapPastedIds(const mv::IPastedIdMap& map) override;
  // After loading: the glued ids go into the connection table; bit 0 of
  // `flags` rebuilds the bounds.
  void AttachIds(std::uint32_t flags, CMVProgressInterface* progress) override;
  // Rebuilds the bounds when a change left them stale.
  bool AfterRecalc() override;
  void SetDefaultFormula(CMVProperty* cell, int number, bool afterEdit, CMVUndoManager* undo) override;
  bool SetOwner(CMVPaintOwner* owner) override;
  // Copies rectangles, state, placement, end and connection cells.
  virtual void CopyPlacementFrom(const CMVPlaceObject& other);
  // Makes the object one- or two-dimensional like `other` (no undo), copies
  // drag kind, flags and the event cells.
  void CopyStateFrom(const CMVPlaceObject& other);
  void CopyConnectCellsFrom(const CMVConnectCells& cells);

  // --- Cells and values ------------------------------------------------
  CMVPlacement& Placement() { return m_placement; }
  const CMVPlacement& Placement() const { return m_placement; }
  CMVDoubleProp& WidthCell() { return m_placement.width; }
  CMVDoubleProp& HeightCell() { return m_placement.height; }
  CMVDoubleProp& AngleCell() { return m_placement.angle; }
  CMVDoubleProp& PinXCell() { return m_placement.pinX; }
  CMVDoubleProp& PinYCell() { return m_placement.pinY; }
  CMVBoolProp& FlipXCell() { return m_placement.flipX; }
  CMVBoolProp& FlipYCell() { return m_placement.flipY; }
  CMVDoubleProp& LocPinXCell() { return m_placement.locPinX; }
  CMVDoubleProp& LocPinYCell() { return m_placement.locPinY; }
  CMVEndPointCells* GetEndPointCells() { return m_placement.ends.get(); }
  const CMVEndPointCells* GetEndPointCells() const { return m_placement.ends.get(); }
  // The object's own placement cells by number (1-13), as this class's
  // GetSingleCell answers them (a text block answers its shape's instead);
  // null for the ends (10-13) of an object without them and for any other
  // number.
  static constexpr int kLastPlacementNumber = 13;
  CMVProperty* PlacementCell(int number);
  CMVEventProp& EventMoveCell() { return m_events.move; }
  // EventResize and EventDblClick, made on first use.
  CMVEventProp& EventResizeCell() { return m_events.EditRare().resize; }
  CMVEventProp& EventDblClickCell() { return m_events.EditRare().dblClick; }
  bool HasRareEventCells() const { return m_events.rare != nullptr; }
  CMVConnectCells* GetConnectCellsIfAny() { return m_connect.get(); }
  // Whether the cell is an end point, glue or move event cell: none is a
  // look, size or geometry cell, and only this class answers its change.
  bool IsEndGlueOrEventCell(const CMVProperty* cell) const;
  // The connection cells, created on first use.
  CMVConnectCells& GetConnectCells();

  double GetWidth() const { return m_placement.width.GetDouble(); }
  double GetHeight() const { return m_placement.height.GetDouble(); }
  double GetAngle() const { return m_placement.angle.GetDouble(); }
  double GetPinX() const { return m_placement.pinX.GetDouble(); }
  double GetPinY() const { return m_placement.pinY.GetDouble(); }
  bool GetFlipX() const { return m_placement.flipX.GetBool(); }
  bool GetFlipY() const { return m_placement.flipY.GetBool(); }
  double GetLocPinX() const { return m_placement.locPinX.GetDouble(); }
  double GetLocPinY() const { return m_placement.locPinY.GetDouble(); }
  MVDPoint GetLocalCentre() const { return {GetWidth() * 0.5, GetHeight() * 0.5}; }
  MVDPoint GetDefaultLocPin() override { return GetLocalCentre(); }

  // --- Placement setters -----------------------------------------------
  // Each refuses (false) when a lock or a formula forbids the change; else
  // stores the value (command 260 with `undo`) and gives the cell its
  // default formula as after an edit.
  bool SetWidth(CMVUndoManager* undo, double value);
  bool SetHeight(CMVUndoManager* undo, double value);
  bool SetPinX(CMVUndoManager* undo, double value);
  bool SetPinY(CMVUndoManager* undo, double value);
  void SetSize(CMVUndoManager* undo, const MVDPoint& size);
  // Undo and redo: stores pin and size without recording.
  void SetPlacement(double pinX, double pinY, double width, double height);
  // Width (Height) may change: no active formula, no locked formula, no lock.
  bool CanChangeWidth() const;
  bool CanChangeHeight() const;
  virtual bool CanRotate() const;
  virtual bool CanDelete() const { return true; }
  // Protection: the paint object answers from its lock cells.
  virtual bool IsLocked(int) const { return false; }

  // --- Dimension -------------------------------------------------------
  bool IsOneDimensional() const override { return (m_flags & kOneDimensional) != 0; }
  // Simple move: the object's moves skip snapping to other shapes' points.
  bool IsSimpleMove() const { return (m_flags & kSimpleMove) != 0; }
  void SetSimpleMove(bool on) { m_flags = static_cast<std::uint8_t>(on ? (m_flags | kSimpleMove) : (m_flags & ~kSimpleMove)); }
  int GetDimensionCount() const override { return IsOneDimensional() ? 1 : 2; }
  void SetOneDimensionalFlag(CMVUndoManager* undo);
  void ClearOneDimensionalFlag(CMVUndoManager* undo);
  // Turns a box into a line through its local pin (or along the bottom of a
  // single-segment shape), with formulas for Width, Angle and the pin.
  virtual void MakeOneDimensional(CMVUndoManager* undo);
  virtual void MakeTwoDimensional(CMVUndoManager* undo);
  // Makes the object a line from (bx, by) to (ex, ey) (object building, no undo).
  virtual void SetLine(double bx, double by, double ex, double ey);
  // Takes the end-point block away: to command 80 with `undo`, else freed
  // when `freeBlock` is set, else left to the caller (the pointer cleared).
  std::unique_ptr<CMVEndPointCells> RemoveEndPoints(CMVUndoManager* undo, bool freeBlock);
  // Adopts `block` (from an undo command), or makes sure a block exists.
  void AttachEndPointCells(CMVUndoManager* undo, std::unique_ptr<CMVEndPointCells> block);
  // "Width*k" kept as the cell's own (guarded) formula.
  void SetProportionalFormula(CMVProperty* cell, int number, CMVProperty* reference, int referenceNumber,
                              double defaultFactor, CMVUndoManager* undo);
  void UpdateProportionalFormula(CMVProperty* cell, int number, CMVProperty* reference, int referenceNumber,
                                 CMVUndoManager* undo);
  // Multiplies ends, size, pin and local pin by `factor`; false for 1.
  virtual bool ScaleBy(double factor);
  // Whether this is a shape whose geometry is one segment (shapes answer).
  virtual bool IsSingleSegmentShape() const { return false; }

  // --- Glue (connection cells) -----------------------------------------
  void SetBeginRoute(std::int32_t targetId, int routeType, CMVUndoManager* undo);
  void SetEndRoute(std::int32_t targetId, int routeType, CMVUndoManager* undo);
  void SetConnectTypeBegin(CMVUndoManager* undo, int type);
  void SetConnectTypeEnd(CMVUndoManager* undo, int type);
  // Adopts `record` or makes sure one exists; command 116 with `undo`.
  void SetGlueRecord(CMVUndoManager* undo, std::unique_ptr<CMVConnectCells> record);
  // Takes the connection cells away: to command 115 with `undo` unless
  // `discard`, else destroyed.
  void RemoveGlueRecord(CMVUndoManager* undo, bool discard);
  void UnglueBegin();
  void UnglueEnd();
  // Glues one end to the drop's target: a connection point (kind 16) puts
  // point-glue formulas in the end cells and keeps the route type; a side or
  // the centre (4096, 8192) puts shape-glue formulas there, stores the route
  // type and gives the connection id its "<id>;ShapeID<id>.EventMove"
  // formula; any other kind frees the end. `registerTarget` keeps the
  // document's connection table in step. Refused (false, nothing written)
  // for a two-dimensional object, a drop without target, a locked route type
  // 0, a group containing the target, or a locked route type other than the
  // drop's (shape kinds). Locked end cells keep their formulas. Every write
  // is recorded in `undo` when given.
  bool BuildBeginGlueFormulas(const CMVGlueTarget& drop, bool registerTarget, CMVUndoManager* undo);
  bool BuildEndGlueFormulas(const CMVGlueTarget& drop, bool registerTarget, CMVUndoManager* undo);
  // The handle position (0-7) and guide id a guide-glue formula of the pin
  // names; -1 when the pin is not glued to a guide.
  int GetGuidePointX() const;
  int GetGuidePointY() const;
  std::int32_t GetGuideIdX() const;
  std::int32_t GetGuideIdY() const;
  // Whether handle k (two-dimensional) or end k (one-dimensional: 0 begin,
  // 1 end) is glued to a guide.
  bool IsGluedToGuide(int k) const;
  // With `undo`: saves the formulas that glue the pin (a box) or the ends
  // (a line) to guides, so that undo can put the glue back.
  void RecordGuideGlueFormulas(CMVUndoManager* undo);
  static bool GuideSideMatches(bool gluedInY, double angle, int gluedSide, int askedSide);
  // Values of the ConnectBeginX/Y and ConnectEndX/Y functions: the glue
  // point on `target` (may be null) for the connection type, in this
  // object's owner space.
  double GlueBeginX(CMVPlaceObject* target, int type);
  double GlueBeginY(CMVPlaceObject* target, int type);
  double GlueEndX(CMVPlaceObject* target, int type);
  double GlueEndY(CMVPlaceObject* target, int type);
  // The same for formulas: begin coordinates from the begin object, end
  // coordinates from the end object. The placement cells of both glued
  // objects (and of the painted objects around them) are brought up to
  // date first: the automatic side reads where both ends lie.
  bool GetConnectionCoordinate(int which, CMVSIOwner* begin, CMVSIOwner* end, std::int32_t type, CMVProperty* twin,
                               double& value) override;
  // _GLUETOSERVICE(: the pin coordinate that puts handle `n` on the guide
  // `service` (guide_glue.cpp).
  bool GetGlueToService(CMVSIOwner* service, std::int32_t n, double& value) override;
  // The side an automatic connection takes, from the document's table
  // (0-3; above 3 none).
  int GetBeginAutoSide(std::int32_t id);
  int GetEndAutoSide(std::int32_t id);
  // Whether this object's last automatic side choice at that end would be
  // the same if asked again with nothing changed: the table's heuristic
  // keeps the side it gives.
  virtual bool AutoSideHolds(bool /*begin*/) const { return true; }

  // --- Glue queries and glue by position (place_object_glue_queries.cpp) --
  // Glue kinds of an end: none, glued to a shape (side or centre), glued to
  // a connection point.
  static constexpr int kGlueNone = 0;
  static constexpr int kGlueShape = 1;
  static constexpr int kGluePoint = 2;
  // The cell holds the compiled "ConnectBeginX(...)" form or a sibling.
  static bool IsShapeGlueFormula(const CMVProperty& cell);
  // The cell holds the compiled connection-point form of
  // mv::PointGlueFormula.
  static bool IsPointGlueFormula(const CMVProperty& cell);
  // kGlueShape (kGluePoint) when both end cells hold shape-glue
  // (point-glue) formulas; kGlueNone otherwise and without end cells.
  int GetBeginGlueKind() const;
  int GetEndGlueKind() const;
  bool IsBeginXPointGlued() const;
  bool IsBeginYPointGlued() const;
  bool IsEndXPointGlued() const;
  bool IsEndYPointGlued() const;
  // The 1-based connection-point row of the target that the end's point
  // glue names; the target's row count + 1 when no row matches, -1 when the
  // end is not glued to a connection point.
  int GetBeginConnectionPoint();
  int GetEndConnectionPoint();
  // Glues each end of a line to what the owning page or group offers under
  // it (FindGlueTarget, top to bottom); a target whose frame holds the whole
  // line counts only on a connection point. With `onlyLook` nothing is
  // written. The targets (null: none) and hits are answered; true when an
  // end was glued. False at once for a box.
  bool GlueEndsToShapesUnder(const MVDPoint& tolerance, bool onlyLook, CMVPlaceObject** beginTarget,
                             CMVPlaceObject** endTarget, CMVGlueTarget& beginHit, CMVGlueTarget& endHit);
  // Formula writers of the glue-to-guides command: the cell gets `text`
  // (recorded in `undo`) and is propagated; the pin writers also give the
  // local pin its default formula.
  void SetPinXFormula(CMVUndoManager* undo, std::u16string_view text);
  void SetPinYFormula(CMVUndoManager* undo, std::u16string_view text);
  void SetBeginXFormula(CMVUndoManager* undo, std::u16string_view text);
  void SetBeginYFormula(CMVUndoManager* undo, std::u16string_view text);
  void SetEndXFormula(CMVUndoManager* undo, std::u16string_view text);
  void SetEndYFormula(CMVUndoManager* undo, std::u16string_view text);
  // Widens a local rectangle by the size of the connection marks: the
  // larger of 1.5 x 16 and 0.5 x 11 device units on each axis.
  virtual void AddGlueMargins(const CMVTool& tool, int handleSet, MVDRect& rect);
  // The point of the frame's outline nearest to (x, y) (owner space),
  // answered on the page in `nearest`; false when the point lies outside the
  // extent widened by the margins. A side counts with the foot of the
  // perpendicular when that lies on it (within `tolerance` of its ends),
  // else with its nearer corner.
  virtual bool IsNearOutline(double x, double y, MVDPoint& nearest, double marginX, double marginY, double tolerance);
  // GetBoundsIn widened on every side by the document's minimum distance
  // between connectors and shapes (nothing without a document).
  MVDRect GetBoundsWithClearance(const CMVTool* tool);

  // --- Mapping ---------------------------------------------------------
  void LocalToParentPt(MVDPoint& p, const CMVTool* tool = nullptr) const override;
  MVDPoint LocalToParent(const MVDPoint& p, const CMVTool* tool = nullptr) const override;
  void LocalToWorldPt(MVDPoint& p, const CMVTool* tool = nullptr) const override;
  MVDPoint LocalToWorld(const MVDPoint& p, const CMVTool* tool = nullptr) const override;
  void WorldToLocalPt(MVDPoint& p, const CMVTool* tool = nullptr) const override;
  MVDPoint WorldToLocal(const MVDPoint& p, const CMVTool* tool = nullptr) const override;
  void ParentToLocalPt(MVDPoint& p, const CMVTool* tool = nullptr) const override;
  MVDPoint ParentToLocal(const MVDPoint& p, const CMVTool* tool = nullptr) const override;
  double AngleToWorld(double angle) const override;
  double AngleToLocal(double angle) const override;
  void FlipsToWorld(bool& flipX, bool& flipY) const override;
  MVQuad RectToWorldQuad(const MVDRect& rect, const CMVTool* tool = nullptr) const override;

  // The pin, begin and end point on the page; (0, 0) for the ends of a
  // two-dimensional object.
  MVDPoint GetPinWorld() const;
  MVDPoint GetBeginPoint() const;
  MVDPoint GetEndPoint() const;

  // --- Bounds ----------------------------------------------------------
  // Both rectangles become (0, 0, Width, Height); subclasses widen the extent.
  virtual void RecalcBounds();
  const MVDRect& GetExtentRect() const { return m_extent; }
  const MVDRect& GetFrameRect() const { return m_frame; }
  void SetExtentRect(const MVDRect& r) { m_extent = r; }
  // Page bounding rectangles of the frame (0, 0, Width, Height), the
  // extent rectangle and the cached frame rectangle.
  MVDRect GetBoundsIn(const CMVTool* tool) const;
  MVDRect GetExtentBoundsIn(const CMVTool* tool) const;
  void GetExtentCornersIn(const CMVTool* tool, MVDPoint& minimum, MVDPoint& maximum) const;
  MVDRect GetFrameBoundsIn(const CMVTool* tool) const;
  MVDRect GetFrameBoundsInParent(const CMVTool* tool) const;
  // rect := rect united with (0, 0, W', H'); a size below 1 grows by 1.
  void AddFrameToRect(const CMVTool* tool, MVDRect& rect) const;
  // Grows rect by the four extent corners on the page (or in `target`'s
  // local space when given).
  void AddExtentToRect(MVDRect& rect, const CMVTransformer* target, const CMVTool* tool) const;
  // Maps only the two corners of rect united with the extent: cheap, and not
  // a bounding box once rotated.
  void AddExtentToRectQuick(MVDRect& rect, const CMVTransformer* target, const CMVTool* tool) const;
  // Whether the object covers its owner's frame exactly.
  bool FillsOwnerFrame();

  // --- Text formats --------------------------------------------------------
  // A text block applies the change record to itself; a paint object hands
  // it to its text block (made when missing); a group to every member.
  virtual void ApplyCharFormat(const CMVCharCommand&) {}
  virtual void ApplyParaFormat(const CMVParaCommand&) {}
  virtual void ApplyTextBlockFormat(const CMVTextBlockCommand&) {}
  virtual void ApplyTabFormat(const CMVTabsCommand&, CMVUndoManager*) {}
  // A text block appends the areas of its hyperlinked runs; the answer
  // counts them.
  virtual std::int32_t CollectHyperlinkAreas(std::vector<CMVTextLinkArea>&) { return 0; }

  // --- Text block content (the text engine implements these) -------------
  // A text block becomes a copy of `other` (string, runs, paragraphs, block
  // cells, placement); false, changing nothing, when either is no text block.
  virtual bool CopyTextBlockFrom(const CMVPlaceObject&) { return false; }
  // A text block takes every one of its cells out of the dependency graph.
  virtual void DetachTextCells() {}
  // A text block binds the text groups a style carries (0x10 characters,
  // 0x20 paragraphs, 0x40 the block) to it, or unbinds them all without one.
  virtual void ApplyTextStyle(const mv::AppliedStyle*, CMVUndoManager*) {}
  // A text block draws its background and characters all in `color`.
  virtual void DrawTextInColor(CMVTool&, const MV_COLOR&) {}

  // --- Property tables (place_object_tables.cpp) -----------------------
  // Table kinds of the placement sections.
  static constexpr std::uint32_t kTableTransform = 1;
  static constexpr std::uint32_t kTableEndPoints = 0x2000;
  static constexpr std::uint32_t kTableGlue = 0x40000;
  // Transform always; end points and glue information for a line only.
  std::unique_ptr<CMVSITable> GetPropertyTable(std::uint32_t kind) override;

  // --- Drags and hooks -------------------------------------------------
  std::int32_t GetDragKind() const override { return m_dragKind; }
  MVDPoint GetDragOffset() const { return m_drag ? m_drag->offset : MVDPoint{}; }
  std::unique_ptr<CMVCommand> NewPinCommand() override;
  // Records the pin for the undo of a move: added to the pins of the
  // recording group's last command when that holds the pins of other moves.
  void RecordPinOfMove(CMVUndoManager& undo);
  std::unique_ptr<CMVCommand> NewAngleCommand() override;
  std::unique_ptr<CMVCommand> NewLocPinCommand();
  std::unique_ptr<CMVCommand> NewBeginPointCommand();
  std::unique_ptr<CMVCommand> NewEndPointCommand();
  virtual void OnMovedBy(const MVDPoint&) {}
  // A move of the whole object begins: what OnMovedBy will move is recorded for undo.
  virtual void OnBeginMove(CMVUndoManager*) {}
  virtual void OnRotated(double, double, double) {}
  virtual void OnFlippedHorizontally(const MVDPoint&) {}
  virtual void OnFlippedVertically(const MVDPoint&) {}
  virtual void OnBeginDrag(CMVUndoManager*) {}
  virtual bool IsHitTestable() { return true; }
  virtual bool HasFrameFeedback() const { return true; }
  virtual void SizeToGeometry() {}
  virtual bool ShowsObjHandles() const { return false; }
  virtual bool ShowsCtrlHandles() const { return false; }
  virtual void RecompileEventFormulas();

  // --- Hit testing, outlines and edits (place_object_edit.cpp) -----------
  // Local point of selection handle 0-7: corners clockwise from (0, 0) with
  // the side middles between them; (0, 0) for any other index.
  MVDPoint GetHandlePoint(int index) const;
  // Handle of a combination of moved edges (1 x = 0, 2 x = Width, 4 y = 0,
  // 8 y = Height).
  static int HandleFromSides(int sides);
  // Each answers the object or null; null at once when not hit-testable.
  // Points are page points; tolerances are local (x, y) half-sizes.
  virtual CMVPlaceObject* HitTestPoint(const CMVTool& tool, const MVDPoint& point);
  // A local box holding the extent and every point HitTestPoint answers,
  // before its tolerance and apart from the text: a look-up of the shapes
  // near a point uses it. A group's members answer for the group.
  virtual MVDRect GetHitReach() const { return m_extent; }
  CMVPlaceObject* HitTestBorder(const MVDPoint& tolerance, const MVDPoint& point);
  // The frame's outline touches the page quadrilateral.
  virtual CMVPlaceObject* HitTestRegion(const MVQuad& region);
  // Handle sets: 0, 8, 10, 19 normal (19 corners only); 1, 3 rotation mode;
  // 12, 18 corners.
  virtual CMVPlaceObject* HitTestHandles(const MVDPoint& tolerance, const MVDPoint& point, int handleSet,
                                         mv::HandleHit& hit);
  virtual CMVPlaceObject* HitTestHandlesNormal(const MVDPoint& tolerance, const MVDPoint& point, int handleSet,
                                               mv::HandleHit& hit);
  virtual CMVPlaceObject* HitTestHandlesRotate(const MVDPoint& tolerance, const MVDPoint& point, mv::HandleHit& hit);
  virtual CMVPlaceObject* HitTestCorners(const MVDPoint& tolerance, const MVDPoint& point, mv::HandleHit& hit);
  static bool PointNearSegment(const MVDPoint& p, const MVDPoint& a, const MVDPoint& b, double tolerance);
  // The local point lies in the extent widened by (tx, ty).
  bool PointNearExtent(const MVDPoint& p, double tx, double ty) const;
  // Adds the extent and frame, widened by 6 device pixels, to the tool's
  // invalid regions.
  virtual void InvalidateArea(CMVTool& tool);
  // Drag feedback through the tool's drawing port: the segment of a line,
  // the closed frame of a box.
  virtual void DrawOutline(CMVTool& tool);
  // The align box. The option is the selection mark's kind (8: a further
  // selected member of a group); the tool mode picks the text tools' box.
  virtual void DrawFrameFeedback(CMVTool& tool, int option = 0, int toolMode = 0);
  // Redraws the parts flagged for redraw on the view's feedback port and
  // clears their flags; shapes have such parts, a placed object none.
  virtual void DrawFlaggedSegments(CMVTool&) {}
  // Draws the object for a drawing pass (0 everything, 1 without shadow, 2
  // the shadow only, 3 the fill only); false when nothing was drawn. A bare
  // placed object has nothing to draw; paint objects and their text blocks
  // answer it.
  virtual bool PaintText(CMVTool&, int) { return false; }
  // The begin and end glyphs of a line (style 6 when the end is locked, 3
  // when its X formula is locked).
  void DrawEndHandles(CMVTool& tool, int style);
  // Device rectangle of the index-th (from 1) 16 x 16 marker the view draws
  // beside the object; empty without a tool.
  MVIRect GetMarkerRect(int index, const CMVTool* tool) const;

  // Moves. Begin operations answer 0 when refused, 1 otherwise; offsets are
  // page vectors.
  int BeginMove2D(CMVUndoManager* undo);
  int MoveBy2D(const MVDPoint& offset, bool force);
  int EndMove2D();
  virtual int BeginMove1D(CMVUndoManager* undo);
  int MoveBy1D(const MVDPoint& offset);
  int EndMove1D();
  // The end cells a line's move wrote take their formulas back (EndMove1D
  // without handing the drag offset on).
  void RestoreEndCells();
  int DragBeginPoint(const MVDPoint& offset);
  int DragEndPoint(const MVDPoint& offset);
  void MoveBy(const MVDPoint& offset, CMVUndoManager* undo) override;
  void MoveTo(double x, double y, CMVUndoManager* undo) override;
  // Moves the pin by the offset while the frame keeps its place on the page.
  int MovePinKeepPlace(const MVDPoint& offset);
  int EndMovePin();

  // Rotations; a centre is in the owner's space, null for none.
  virtual int BeginRotate2D(CMVUndoManager* undo, const MVDPoint* centre);
  int Rotate2D(double angle, const MVDPoint* centre);
  int EndRotate2D();
  virtual bool BeginRotate1D(CMVUndoManager* undo, const MVDPoint* centre);
  int Rotate1D(double angle, const MVDPoint* centre);
  int EndRotate1D();
  bool RotateBy(CMVUndoManager* undo, double angle);
  bool RotateAround(CMVUndoManager* undo, double angle, const MVDPoint& centre);
  bool RotateTo(CMVUndoManager* undo, double angle) { return RotateBy(undo, angle - GetAngle()); }
  bool RotateToNoUndo(double angle) { return RotateBy(nullptr, angle - GetAngle()); }
  bool RotateToAround(double angle, const MVDPoint& centre);
  // Command 85: Angle and a rotation centre.
  std::unique_ptr<CMVCommand> NewAnglePinCommand(double x, double y) override;

  // Toggles FlipX (FlipY); `alsoAngle` negates the Angle of a box too.
  void FlipHorizontal(CMVUndoManager* undo, bool alsoAngle);
  void FlipVertical(CMVUndoManager* undo, bool alsoAngle);

  // Resizing; a one-dimensional object changes only its Height.
  int BeginResize2D(CMVUndoManager* undo, const mv::ResizeRecord& record);
  int Resize2D(const mv::ResizeRecord& record, const MVDPoint& offset);
  int EndResize2D(const mv::ResizeRecord& record);
  int BeginResize1D(CMVUndoManager* undo);
  int Resize1D(const mv::ResizeRecord& record, const MVDPoint& offset);
  int EndResize1D();

  // Restore an end cell's default formula from the owner, without undo.
  void RestoreBeginX();
  void RestoreBeginY();
  void RestoreEndX();
  void RestoreEndY();

  // --- Drag dispatch and direct edits (place_object_drag.cpp) -----------
  // Drag kinds: 0, 1 move; 2 begin point; 3 end point; 4, 5 pin; 6, 7
  // rotate; 8, 9 resize; above 9 the subclasses' own (through the hooks).
  // Non-zero when the drag may go on; the kind is held until EndDrag
  // answers non-zero.
  virtual int BeginDrag(CMVUndoManager* undo, int mode, std::int32_t kind, const mv::DragStepData& data);
  // True when the text-box tool drags the object rather than its text
  // block: an object that shows nothing but a text covering its frame.
  bool DragsWholeObject() { return TextFillsFrame(); }
  virtual int Drag(int mode, const mv::DragStepData& data);
  // Ends the drag; an end drag leaves its end free (owner defaults). 1 when
  // no drag is under way.
  // An end drag dropped with a target (`drop`, may be null) glues the end
  // to it.
  virtual int EndDrag(CMVUndoManager* undo, CMVTool* tool, const CMVGlueTarget* drop = nullptr);
  // Hooks asked first by BeginDrag, Drag and EndDrag; a non-zero answer
  // ends that operation with it.
  virtual int BeginDragHook(CMVUndoManager*, int, std::int32_t, const mv::DragStepData&) { return 0; }
  virtual int DragHook(int, const mv::DragStepData&) { return 0; }
  virtual int EndDragHook(CMVUndoManager*, CMVTool*) { return 0; }
  // End drags: refused (false) by LockBegin (LockEnd), by locked formulas of
  // both coordinates or of the connection id; `unglue` frees the end first.
  virtual bool BeginBeginPointDrag(CMVUndoManager* undo, bool unglue);
  virtual bool BeginEndPointDrag(CMVUndoManager* undo, bool unglue);
  // The end of an end drag: glued to the drop's target when it names one
  // (unless the connection id's formula is locked), else the end's owner
  // defaults. The glue is recorded in `undo` when given.
  virtual bool DropBeginPoint(CMVTool* tool, const CMVGlueTarget* drop, CMVUndoManager* undo);
  virtual bool DropEndPoint(CMVTool* tool, const CMVGlueTarget* drop, CMVUndoManager* undo);
  // Pin drag start: local pin and pin lose their formulas (recorded with
  // undo); 0 when LockRotate or both pin formulas are locked.
  int BeginPinDrag(CMVUndoManager* undo);
  // Command 47: PinX, PinY, Width and Height as they are now.
  std::unique_ptr<CMVCommand> NewPlacementCommand();
  // The placement before a resize; with it the local pin when a plain
  // number, which the resize rescales with the size.
  void RecordResizeStart(CMVUndoManager& undo);
  // End points in page coordinates; the end is left free.
  void SetBeginPoint(double x, double y, CMVUndoManager* undo);
  void SetEndPoint(double x, double y, CMVUndoManager* undo);
  // Moves the local pin to local (x, y) while the frame keeps its place.
  void MoveLocPin(double x, double y, CMVUndoManager* undo);
  // Resizes from handle 0-7 by a page displacement.
  void ResizeFromHandle(int handle, const MVDPoint& displacement, bool keepProportions, CMVUndoManager* undo);
  // False when the size is unchanged. Anchor 0 grows about the centre, 1
  // keeps the x = 0 (y = 0) side, any other value the opposite side.
  bool ResizeWidth(CMVUndoManager* undo, double width);
  bool ResizeHeight(CMVUndoManager* undo, double height);
  bool ResizeTo(const MVDPoint& size, int xAnchor, int yAnchor, CMVUndoManager* undo);
  // Mirrors the object about the vertical line at x (horizontal line at y)
  // of the owner's space and toggles FlipX (FlipY).
  void FlipHorizontalAbout(double x, CMVUndoManager* undo);
  void FlipVerticalAbout(double y, CMVUndoManager* undo);

  // --- Selection handles (place_object_handles.cpp) ---------------------
  // The glyphs of a handle set (0, 8, 10, 19 normal, 19 corners only; 1
  // rotation; 3 rotation whatever the object; 12, 18 corners or ends) in
  // drawing order; `highlights` names handles (glyph type, index) drawn
  // highlighted.
  void CollectHandles(const CMVTool* tool, int style, int handleSet, const std::vector<mv::HandleHit>* highlights,
                      std::vector<mv::HandleGlyph>& out);
  // Draws them through the tool; 1 when a set drew, else the set number.
  virtual int DrawHandles(CMVTool& tool, int style, int extra, int handleSet,
                          const std::vector<mv::HandleHit>* highlights);
  // Whether the tool is to paint the object: mode bit 0 skips the visible
  // area test, the tool's exclusion list always counts.
  virtual bool IsVisibleInTool(CMVTool& tool, int mode);

  // Puts back what one of this object's commands saved (the command types
  // above); the inverse command goes to `inverse` when given. False for
  // other types.
  bool ApplyPlacementCommand(CMVCommand& command, CMVUndoManager* inverse);

 private:
  // Command 86's own step: the pin (page coordinates) put back, a line's ends with it.
  void PutPinBack(const MVDPoint& pin);

 protected:
  CMVProperty* GetSingleCell(int number) override;
  // Asks the owner for the cell's formula as after an edit (a page drops it).
  void RestoreCell(CMVProperty* cell, int number, CMVUndoManager* undo);
  // Restores the pin cells that are not locked, announcing each after its
  // restore when `announce`; a page, the owner of nearly every moved shape,
  // is asked only of those with a formula.
  void RestorePinCells(CMVUndoManager* undo, bool announce);
  // Only a shape writes formulas for its members (a group's); the other
  // owners drop a formula and leave a cell without one alone.
  bool OwnerWritesPins() const;
  // BeginMove2D with the protection of the two axes read.
  int BeginPinMove(CMVUndoManager* undo, bool lockedX, bool lockedY);
  // Puts the pin (page coordinates) back through the owner's mapping.
  void StorePinWorld(const MVDPoint& world);

  static constexpr std::uint8_t kOneDimensional = 0x01;
  static constexpr std::uint8_t kSimpleMove = 0x08;
  static constexpr std::uint8_t kMoveEventHeld = 0x10;  // BeginMove2D passes the move event on once, itself
  static constexpr std::uint8_t kBeginHeld = 0x20;  // the begin is glued while dragged over an object
  static constexpr std::uint8_t kEndHeld = 0x40;

  // An event cell passed on to what reads it: only one with a formula or
  // one that a formula reads has anything to queue or evaluate.
  void PassOnEvent(CMVEventProp& event);
  // Sums a move step into the drag offset (making the drag state).
  void AddDragOffset(const MVDPoint& offset);
  void ResetDragOffset() {
    if (m_drag) m_drag->offset = MVDPoint{};
  }

  std::unique_ptr<mv::DragState> m_drag;  // null until the first move or resize
  static inline const mv::RareEventCells kNoRareEvents{};
  mv::EventCells m_events;        // EventMove 126, EventResize 127, EventDblClick 128
  std::unique_ptr<CMVConnectCells> m_connect;
  [[no_unique_address]] CMVPlacement m_placement;
  // These two take the padding after the placement's last cell, a word of
  // every object.
  std::uint8_t m_flags = 0;       // bit 0: one-dimensional
  std::int32_t m_dragKind = -1;   // -1: no drag
  MVDRect m_extent;               // local: the area the object covers when drawn
  MVDRect m_frame;                // local: (0, 0, Width, Height) here

 private:
  // The end cell of GetConnectionCoordinate's `twin`, with what its formula
  // reads besides this call's operands: the glued objects, and the count of
  // formula side effects when those operands were read.
  struct GlueTwin {
    CMVProperty* cell;
    CMVSIOwner* begin;
    CMVSIOwner* end;
    std::uint64_t sideEffects;
  };
  // The end cells other than the asked one that are out of date are
  // evaluated first; `twin`'s in line while no side effect may have changed
  // its operands: as its formula would, with the glued objects brought up
  // to date, it asks for this glue point's other coordinate.
  // With `point`, a glued end's point the value was taken from is put there.
  double GlueCoordinate(CMVPlaceObject* target, int type, bool begin, bool wantX, const GlueTwin& twin = {},
                        MVDPoint* point = nullptr);
  // The point of `target` a glued end of route type `type` lies on, in this
  // object's owner's coordinates.
  MVDPoint GluePoint(CMVPlaceObject& target, int type, bool begin);
  // Evaluates the out-of-date placement cells (pin, angle, local pin, flips)
  // of the painted objects around this one, outermost first, then its own.
  void BringPlacementUpToDate();
  void FlipAbout(bool vertical, double axis, CMVUndoManager* undo);
  void SetRoute(bool begin, std::int32_t targetId, int routeType, CMVUndoManager* undo);
  bool BuildGlueFormulas(bool begin, const CMVGlueTarget& drop, bool registerTarget, CMVUndoManager* undo);
  bool DropEnd(bool begin, const CMVGlueTarget* drop, CMVUndoManager* undo);
  // Whether `object` sits inside this object at any depth (this being a group).
  bool ContainsAtAnyDepth(const CMVPlaceObject& object) const;
  // The mapping of a point from this object's owner space up to the page
  // and back (identity without owner).
  void OwnerToWorld(MVDPoint& p, const CMVTool* tool) const;
  void WorldToOwner(MVDPoint& p, const CMVTool* tool) const;
  // Re-forms a cell after a change of owner (same-owner form).
  void ReformCell(CMVProperty* cell, int number);
  void ReformSizeCell(CMVProperty* cell, int number, bool notify);
};

namespace mv {
// Whether `type` is one of the placed object's undo command types that
// ApplyPlacementCommand handles.
bool IsPlacementCommand(int type);
// Puts back the state a placed object's command saved; the inverse command
// goes to `inverse` when given. False for other types or targets.
bool ApplyPlacementCommand(CMVCommand& command, CMVUndoManager* inverse);
}  // namespace mv
