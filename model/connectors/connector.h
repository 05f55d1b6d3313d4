// CMVConnector: the direct connector. A one-dimensional arrow-ended paint
// object drawn as one straight line from its begin point to its end point,
// each end optionally glued to another shape, to one of its connection points
// or to the shape as a whole. Everything about its placement lives in cells:
// the end cells hold glue formulas naming the target, Width, Angle and the pin
// follow from the ends, so a glued connector follows its shapes through the
// recalculation alone. The smart connector derives from it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/util/cached_cast.h"
#include "model/connectors/connector_glue.h"
#include "model/geometry/arrow_draw_paint.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

class CMVConnector : public CMVArrowDrawPaint {
 public:
  static constexpr int kTypeCode = 60;

  // Handle kinds the hit test reports and the glyphs drawn for them.
  static constexpr std::int32_t kHandleBegin = 2;
  static constexpr std::int32_t kHandleEnd = 4;
  static constexpr std::int32_t kHandleConnection = 16;
  static constexpr std::int32_t kHandleControl = 32;
  static constexpr std::int32_t kHandleRotate = 256;

  // Constructs the arrow-ended part only; Create completes the object.
  CMVConnector(CMVPaintOwner* owner, std::uint32_t id);
  ~CMVConnector() override;

  // A new connector for `owner` (not yet inserted there), attached.
  static std::unique_ptr<CMVConnector> Create(CMVPaintOwner* owner, std::uint32_t id);
  // Create, then GlueBetween: the connect-selected-shapes commands and the
  // importers join two shapes this way. Either shape may be null.
  static std::unique_ptr<CMVConnector> CreateBetween(CMVPaintOwner* owner, std::uint32_t id, CMVPlaceObject* begin,
                                                     CMVPlaceObject* end);

  CMVConnector* AsConnector() override { return this; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVArrowDrawPaint::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }
  int GetObjectKind() const override { return kKindConnector; }

  // --- Life cycle and copies ------------------------------------------------
  // The paint object's initialisation, then the connector's cells: glue and
  // end cells, the one-dimensional flag, the placement formulas over the
  // ends, the local pin's defaults and Height 1.
  virtual void OnAttach();
  // A copy under `owner` with identifier `id`: a new connector copied from
  // this one. Null when this is not a connector owned by a paint owner.
  std::unique_ptr<CMVCommonObj> Clone(CMVPaintOwner* owner, std::uint32_t id) override;
  std::unique_ptr<CMVConnector> Duplicate(CMVPaintOwner* owner, std::uint32_t id);
  virtual int CopyConnectorFrom(const CMVConnector& other) { return CopyFrom(other); }
  // A connector always stays one-dimensional with its placement formulas.
  void MakeOneDimensional(CMVUndoManager*) override {}
  void MakeTwoDimensional(CMVUndoManager*) override {}

  // --- Placing and glue -------------------------------------------------------
  // Places the connector between two points of the owner's space (values
  // right before any recalculation) and glues the begin to the record's
  // target when it has one. No undo: the connector is new.
  virtual void PlaceAndGlueBegin(double beginX, double beginY, double endX, double endY,
                                 const CMVGlueTarget& target);
  // Glues each end whose shape is given to that shape as a whole, route type
  // automatic; the begin cells are announced at once, the end cells take
  // their values at the next recalculation. No undo.
  void GlueBetween(CMVPlaceObject* begin, CMVPlaceObject* end);
  // The end dropped on a target (connection point or shape), recorded in
  // `undo`; false when the record glues nothing.
  bool GlueEnd(const CMVGlueTarget& target, CMVUndoManager* undo);
  // Releases an end (see mv::UnglueLineEnd); false when protection refuses.
  bool Unglue(bool atBegin, CMVUndoManager* undo);

  // --- Geometry ---------------------------------------------------------------------
  // Appends the end point, then the begin point, in the owner's space.
  void GetOutlinePoints(std::vector<MVDPoint>& points);
  void AppendRoutePoints(std::vector<MVDPoint>& points) override { GetOutlinePoints(points); }
  // The local bounds: a band 2 units wide around the line, grown by the
  // heads, the line width and the shadow offset.
  void RecalcBounds() override;

  // --- Hit tests (page points) ------------------------------------------------------
  // Nothing glues to a connector as a whole: only its connection points.
  CMVPlaceObject* HitGlueFrame(const MVDPoint&, const MVDPoint&, CMVGlueTarget&) override { return nullptr; }
  // Inside the frame widened by the tool's hit tolerance.
  CMVPlaceObject* HitTestPoint(const CMVTool& tool, const MVDPoint& point) override;
  // The extent and the frame, which the hit test takes as it stands.
  MVDRect GetHitReach() const override;
  // An end inside the quad, or the line crossing one of its edges.
  CMVPlaceObject* HitTestRegion(const MVQuad& quad) override;
  // The line from begin to end meets the segment a-b (collinear overlap too).
  CMVPlaceObject* CrossesSegment(const MVDPoint& a, const MVDPoint& b);
  int CrossesLine(const MVDPoint& a, const MVDPoint& b) override { return CrossesSegment(a, b) ? 1 : 0; }
  // Handle sets by tool mode: 0, 8, 10, 12, 18, 19 the ends (begin 2/0, end
  // 4/1) then the shown control points (32/index); 1 the ends as rotation
  // handles (256/0, 256/1); 3 and 13 the connection points (16/index) while
  // the document shows them. Protection refuses a handle instead of failing.
  CMVPlaceObject* HitTestHandles(const MVDPoint& tolerance, const MVDPoint& point, int handleSet,
                                 mv::HandleHit& hit) override;

  // --- Drawing ------------------------------------------------------------------------
  // The line with its heads, then the text; false when the object is not
  // drawn for this tool.
  bool PaintText(CMVTool& tool, int flags) override;
  // The placed object's area, then the local bounds grown by the connection
  // points (while the document shows them) and, with handles, by the shown
  // control points in the tool modes that show them; widened by half a handle
  // (5.5 device pixels) with handles, else by 2 pixels.
  void InvalidateArea(CMVTool& tool, int toolMode, bool withHandles);
  // The end handles for a tool mode (0, 8, 10, 12, 18, 19: begin type 2 and
  // end type 4; 1: both type 256), the paint object's for 2 and 3 (the text
  // block's). A handle listed in `hot` (may be null) shows kind 5. 1 when
  // handles were drawn, else the mode.
  int DrawHandles(CMVTool& tool, int defaultKind, int extra, int toolMode,
                  const std::vector<mv::HandleHit>* hot) override;

 protected:
  // The tool modes in which a connector shows and hits its handles as the
  // pointer tool does.
  static bool IsNormalToolMode(int mode);

  // The four end cells take the values directly (a placement before any
  // recalculation).
  void StoreEnds(double beginX, double beginY, double endX, double endY);

 private:
  // The glyph kind of one end handle in the normal tool modes.
  int EndHandleKind(bool atBegin, int defaultKind, bool hot);
};

#pragma GCC diagnostic pop

namespace mv {
// Registers the creators of the connector (type code 60) and the smart
// connector (63) with the object factory, for the document readers.
void RegisterConnectorClasses();

// What both connector classes' factories do: a new connector of class T for
// `owner`, attached; the same glued between two shapes (either may be null);
// and a reader's empty one, constructed only, since the stored cells bring
// the one-dimensional state, the formulas and the glue.
template <typename T>
std::unique_ptr<T> CreateConnector(CMVPaintOwner* owner, std::uint32_t id) {
  auto connector = std::make_unique<T>(owner, id);
  connector->OnAttach();
  return connector;
}
template <typename T>
std::unique_ptr<T> CreateConnectorBetween(CMVPaintOwner* owner, std::uint32_t id, CMVPlaceObject* begin,
                                          CMVPlaceObject* end) {
  auto connector = CreateConnector<T>(owner, id);
  connector->GlueBetween(begin, end);
  return connector;
}
template <typename T>
std::unique_ptr<CMVObject> MakeConnectorForReader(CMVSIOwner* container) {
  // Kept: the reader makes every object of a page in the same container.
  auto* owner = CachedCast<CMVPaintOwner>(container);
  const std::uint32_t id = owner ? owner->NewObjectId() : 0;
  auto connector = std::make_unique<T>(owner, id);
  return std::unique_ptr<CMVObject>(static_cast<CMVPlaceObject*>(connector.release()));
}
}  // namespace mv
