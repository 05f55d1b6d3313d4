// CMVSmartConnector: the routed connector. Like the direct connector it
// joins a begin and an end point, glued or free, but it is drawn as a
// polyline of horizontal and vertical segments (the route) that the router
// computes around the shapes in its way. The route runs from the END point
// to the BEGIN point. It is recomputed whenever an end moves unless the user
// switched automatic routing off, in which case it keeps its shape and only
// its end segments follow the ends. Route points also carry the line jumps
// over the other smart connectors it crosses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "model/connectors/connector.h"
#include "model/connectors/route_point.h"

class CMVCommand;

namespace mv {
class IConnectorSettings;
class RouteEngine;
}  // namespace mv

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

class CMVSmartConnector : public CMVConnector {
 public:
  static constexpr int kTypeCode = 63;

  // Routing flag bits.
  static constexpr std::uint8_t kNoAutoRoute = 0x01;
  static constexpr std::uint8_t kRouteAround = 0x02;

  // Undo command types.
  static constexpr int kCmdSegment = 243;        // one segment: midpoint, user bit, index
  static constexpr int kCmdRouteSnapshot = 244;  // the whole route
  static constexpr int kCmdRouteAround = 275;    // previous route-around bit
  static constexpr int kCmdNoAutoRoute = 276;    // previous no-automatic-routing bit

  // Drag kinds of route editing and the handle kinds the hit test reports.
  static constexpr std::int32_t kDragSegments = 24;
  static constexpr std::int32_t kDragRoutePoint = 25;
  static constexpr std::int32_t kHandleRoutePoint = 0x4000;
  static constexpr std::int32_t kHandleSegment = 0x8000;
  static constexpr std::int32_t kHandleFirstInner = 0x10000;  // route point 1
  static constexpr std::int32_t kHandleLastInner = 0x20000;   // route point n-2
  static constexpr std::int32_t kHandleVerticalSegment = 0x48000;
  static constexpr std::int32_t kHandleHorizontalSegment = 0x88000;
  // Glyph types of the route handles.
  static constexpr int kGlyphRoutePoint = 64;
  static constexpr int kGlyphSegment = 32;

  CMVSmartConnector(CMVPaintOwner* owner, std::uint32_t id);
  ~CMVSmartConnector() override;

  static std::unique_ptr<CMVSmartConnector> Create(CMVPaintOwner* owner, std::uint32_t id);
  // As Create, but Width and Height keep their values instead of following
  // the ends: for a reader whose file gives the size or leaves it to the
  // ends, which then asks for FollowEnds.
  static std::unique_ptr<CMVSmartConnector> CreateUnsized(CMVPaintOwner* owner, std::uint32_t id);
  // Create, then glue each given shape as a whole with automatic sides.
  static std::unique_ptr<CMVSmartConnector> CreateBetween(CMVPaintOwner* owner, std::uint32_t id,
                                                          CMVPlaceObject* begin, CMVPlaceObject* end);

  CMVSmartConnector* AsSmartConnector() override { return this; }
  bool SetOwner(CMVPaintOwner* owner) override;
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVConnector::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }
  int GetObjectKind() const override { return kKindSmartConnector; }

  // --- Life cycle, copies, storage ---------------------------------------------
  // The connector's cells as an axis-aligned box spanned by the two ends:
  // Width "ABS(EndX-BeginX)", Height "ABS(EndY-BeginY)", Angle "0", the pin
  // at the middle; the route is to be computed.
  void OnAttach() override;
  // Width "ABS(EndX-BeginX)" and Height "ABS(EndY-BeginY)", as OnAttach
  // gives them; each where asked.
  void FollowEnds(bool width, bool height);
  std::unique_ptr<CMVCommonObj> Clone(CMVPaintOwner* owner, std::uint32_t id) override;
  std::unique_ptr<CMVSmartConnector> DuplicateSmart(CMVPaintOwner* owner, std::uint32_t id);
  // The connector's cells and the route without its jumps; the copy keeps
  // its own routing flags.
  int CopySmartConnectorFrom(const CMVSmartConnector& other);
  // After the arrow-paint part: no-auto-route byte, [two saved words],
  // point count, points (x, y, flags, jumps, jump shapes), route-around byte
  // (read from version 1002 on). Reading keeps the stored route as it is.
  mv::Status Serialize(mv::ObjectStream& ar) override;

  // --- Route -------------------------------------------------------------------
  const std::vector<CMVRoutePoint>& GetRoute() const { return m_route; }
  std::uint8_t GetRouteFlags() const { return m_routeFlags; }
  bool IsRouteCurrent() const { return m_routeCurrent; }
  bool NeedsReroute() const { return m_rerouteNeeded; }
  bool IsNoAutoRoute() const { return (m_routeFlags & kNoAutoRoute) != 0; }
  bool IsRouteAround() const { return (m_routeFlags & kRouteAround) != 0; }
  // Sets the orientation bits: the first point by its segment, then
  // alternating (a single point counts as horizontal).
  void RecomputeOrientation();
  // Recomputes the route (see the router); nothing while the route is
  // current, which it becomes.
  void Reroute();
  // A route decided before a document setting changed is made again, with
  // its jumps and bounds.
  void RouteAgain();
  // Undo and redo of a route snapshot: the route becomes a copy of `route`.
  void SetRoutePoints(const std::vector<CMVRoutePoint>& route);
  // Replaces the route as the user or a reader left it (no re-routing until
  // an end moves).
  void SetRoute(std::vector<CMVRoutePoint> route);
  // While held the route stays as it is: nothing reroutes the connector or
  // records its line jumps, and the jumps of other connectors leave it out.
  // A reader holds a route its file stores until the glue has settled, where
  // routing the connector would only make a route to be thrown away. After
  // ReleaseRoute the route is set (SetRoute) or made again (RouteAgain), and
  // its jumps recorded then.
  void HoldRoute() { m_routeHeld = true; }
  void ReleaseRoute() { m_routeHeld = false; }
  bool IsRouteHeld() const { return m_routeHeld; }

  // --- Routing flags (undo 275 / 276) -----------------------------------------
  void SetRouteAroundObjects(CMVUndoManager* undo, bool value);
  void SetNoAutoRoute(CMVUndoManager* undo, bool value);

  // --- Glue ----------------------------------------------------------------------
  // The placement values of a box between the two points, then the begin
  // glued to the record's target (no undo).
  void PlaceAndGlueBegin(double beginX, double beginY, double endX, double endY,
                         const CMVGlueTarget& target) override;
  // Route snapshot (when user segments exist) before the end is released.
  bool UnglueSmart(bool atBegin, CMVUndoManager* undo);
  // Duplicate points go first when the route is kept by hand.
  bool GlueEndSmart(bool atBegin, const CMVGlueTarget& target, CMVUndoManager* undo);
  // The routed side choice for an automatic end (0 bottom, 1 top, 2 left,
  // 3 right), starting from the connection table's heuristic.
  int ChooseBeginSide();
  int ChooseEndSide();
  // A choice that kept the stored side without routing holds; one that
  // routed the candidates may store another side or exclude an obstacle.
  bool AutoSideHolds(bool begin) const override { return (m_sideHolds & (begin ? 1 : 2)) != 0; }

  // --- Model notices ---------------------------------------------------------------
  // End cells and EventMove flag the route, the bounds and the jumps.
  bool OnCellChanged(CMVProperty* cell) override;
  // Refresh (re-route once) and end of update (jumps, bounds).
  bool AfterRecalc() override;
  void RemoveFromGraph(CMVUndoManager* undo) override;
  // The glue goes into the table; bit 0x04 of `flags` re-routes first; the
  // jumps and bounds are rebuilt.
  void AttachIds(std::uint32_t flags, CMVProgressInterface* progress) override;

  // --- Geometry ----------------------------------------------------------------------
  // The route with its jump shapes, re-routed first when needed, rounded at
  // the corners.
  void GetRoutePolyline(std::vector<MVDPoint>& points);
  void AppendRoutePoints(std::vector<MVDPoint>& points) override { GetRoutePolyline(points); }
  // The rectangle of the two end points on the page, and that grown by the
  // route points.
  MVDRect GetEndPointBounds() const;
  MVDRect GetRouteBounds() const;
  // The middle of the route in the local frame.
  MVDPoint GetRouteCentre() const;
  // Bounds of the route with jumps, heads, line and shadow (cached extent,
  // in the connector's local frame: a smart connector is never rotated).
  void RecalcBounds() override;
  // The page rectangle the route covers (the cached bounds mapped).
  MVDRect GetPageBounds() const;
  bool ScaleBy(double factor, bool honourLocks) override;
  // Moves the ends; without route-around the route moves along.
  void MoveBy(const MVDPoint& offset, CMVUndoManager* undo) override;
  void SetSegmentCoordinate(double x, double y, int segment);
  std::unique_ptr<CMVCommand> CreateSegmentCommand(int segment) const;
  std::unique_ptr<CMVCommand> CreateRouteSnapshotCommand() const;
  void SnapshotIfUserSegments(CMVUndoManager* undo) const;
  // The segment from point i to point i+1 passes through (x, y).
  void PlaceSegment(double x, double y, int segment, bool userPlaced, CMVUndoManager* undo);
  void MoveSegmentTo(double x, double y, const mv::HandleHit& handle, bool userPlaced, CMVUndoManager* undo);
  // Undoes or redoes one of this class's commands; the inverse goes to
  // `inverse`. False for other command types.
  bool ApplySmartCommand(CMVCommand& command, CMVUndoManager* inverse);

  // --- Route editing ------------------------------------------------------------------
  void RemoveDuplicatePoints(CMVUndoManager* undo);
  void RemoveEndJogs(CMVUndoManager* undo);
  void AdaptManualRoute();
  int BeginDragHook(CMVUndoManager* undo, int mode, std::int32_t kind, const mv::DragStepData& data) override;
  int DragHook(int mode, const mv::DragStepData& data) override;
  int EndDragHook(CMVUndoManager* undo, CMVTool* tool) override;
  // The handles of the drag the view is running (kinds and indexes).
  void SetDraggedHandles(std::vector<mv::HandleHit> handles);

  // --- Line jumps --------------------------------------------------------------------
  void ClearLineJumps();
  void DropJumpsOf(std::int32_t connectorId);
  bool RefreshJumps();
  bool HasCrossings() const;
  // Records the crossings with nearby smart connectors and rebuilds the
  // jump shapes of every connector that changed.
  void UpdateLineJumps();
  // The recording alone (the document's refresh of all jumps).
  void RecordLineJumps();
  // Smart connectors of the page (groups entered) whose page bounds meet
  // this one's.
  void CollectNearbyConnectors(std::vector<CMVSmartConnector*>& list);

  // --- Drawing and hit tests ----------------------------------------------------------
  bool PaintText(CMVTool& tool, int flags) override;
  // The route point nearest to a parent point; false outside the bounds
  // widened by the tolerances.
  bool NearestPoint(const MVDPoint& point, double toleranceX, double toleranceY, MVDPoint& out);
  CMVPlaceObject* HitTestPoint(const CMVTool& tool, const MVDPoint& point) override;
  // The connector's reach grown by the route and the ends the hit test
  // follows.
  MVDRect GetHitReach() const override;
  CMVPlaceObject* HitTestRegion(const MVQuad& quad) override;
  CMVPlaceObject* CrossesRoute(const MVDPoint& a, const MVDPoint& b);
  int CrossesLine(const MVDPoint& a, const MVDPoint& b) override { return CrossesRoute(a, b) ? 1 : 0; }
  CMVPlaceObject* HitTestHandles(const MVDPoint& tolerance, const MVDPoint& point, int handleSet,
                                 mv::HandleHit& hit) override;
  int DrawHandles(CMVTool& tool, int defaultKind, int extra, int toolMode,
                  const std::vector<mv::HandleHit>* hot) override;
  void DrawOutline(CMVTool& tool) override;
  // The align box of a routed connector is its route: a polyline through
  // every route point in the port's pen.
  void DrawFrameFeedback(CMVTool& tool, int option = 0, int toolMode = 0) override;
  void InvalidateArea(CMVTool& tool, int toolMode, bool withHandles);
  // The position of a route handle; false (out untouched) for other kinds.
  bool GetRouteHandlePosition(const mv::HandleHit& handle, MVDPoint& out) const;

 private:
  // OnAttach, with or without the size formulas.
  void Attach(bool sized);
  mv::IConnectorSettings* Settings();
  CMVPlaceObject* LoadEndObject(bool atBegin);
  MVDPoint EndPointOnPage(bool atBegin) const;
  MVDPoint ParentToPage(const MVDPoint& p) const;
  // The route's points as ParentToPage gives them, value for value.
  void RouteOnPage(std::vector<MVDPoint>& points) const;
  MVDPoint PageToParent(const MVDPoint& p) const;
  // Announces a route change to the view and the dependents.
  void TouchHeight();
  void StoreRoute(const std::vector<MVDPoint>& pagePoints);
  int ChooseSide(bool forBegin);
  bool PrepareEngine(mv::RouteEngine& engine, int typeBegin, int typeEnd);
  int AutoDirection(bool forBegin, CMVPlaceObject* object, int routeType);
  // A trunk shared with the other connectors leaving the begin shape;
  // `beginDirection` and `endDirection` are AutoDirection's for the ends'
  // own route types.
  void AddTrunk(mv::RouteEngine& engine, int beginDirection, int endDirection);
  void AdjustRouteEnds();
  void AdjustEdge(bool atBegin);
  void BeginSegmentDrag(CMVUndoManager* undo);
  void BeginRoutePointDrag(CMVUndoManager* undo, mv::HandleHit& handle);
  void RecordCrossings(std::vector<CMVSmartConnector*>* changed);
  // Files the connector with the holders of line jumps when its route has any.
  void NoteJumpsHeld();
  bool IsHiddenMiddleRoute() const;

  // The handles of the running drag; none outside one.
  std::span<const mv::HandleHit> DraggedHandles() const;

  std::int32_t m_savedRouteWordA = 5;
  std::int32_t m_savedRouteWordB = 5;
  std::vector<CMVRoutePoint> m_route;   // end point first, begin point last; parent coordinates
  bool m_routeCurrent = false;          // re-routing suppressed while set
  std::uint8_t m_routeFlags = 0;        // kNoAutoRoute, kRouteAround
  bool m_rerouteNeeded = false;         // the route must be recomputed at the next refresh
  bool m_jumpsNeeded = false;           // the line jumps must be recomputed at the end of the update
  bool m_routeHeld = false;             // HoldRoute: no routing, no line jumps
  std::uint8_t m_sideHolds = 0;         // AutoSideHolds: bit 0 begin, bit 1 end
  // Null outside a drag of segments or route points: a connector that is
  // not dragged keeps a pointer where the list took 24 bytes.
  std::unique_ptr<std::vector<mv::HandleHit>> m_dragHandles;
};

#pragma GCC diagnostic pop

namespace mv {
// Direction (1-4) a side of a shape faces on the page: 1 left, 2 top,
// 3 right, 4 bottom, read as the vector from the centre to that side's
// midpoint.
int FacingDirection(const CMVPlaceObject& shape, int side);
// The members of a page or group, bottom to top.
std::vector<CMVPaint*> MembersOf(CMVPaintOwner& owner);
// Visits the smart connectors among the members of a page or group, bottom
// to top, entering groups.
void ForEachSmartConnector(CMVPaintOwner& owner, const std::function<void(CMVSmartConnector&)>& visit);
// Registers the smart connector's creator (type code 63) with the object
// factory; RegisterConnectorClasses calls it.
void RegisterSmartConnectorClass();
}  // namespace mv
