// mv::ContainerDrawing: the drawing, container and free-form shape
// operations that scripts call on a page or on a group (the PAGE and SHAPE
// script classes): lines, rectangles, ellipses, sectors, guides,
// connectors and groups; a shape built segment by segment; removing,
// finding and reordering children. Coordinates are the container's own
// (page coordinates for a page, the group's local frame for a group).
//
// The object keeps the shape under construction between calls, so the
// script binding keeps one per container for as long as the container
// lives. The document above supplies redraws, undoable removal and the
// recalculation through mv::IDrawingHost.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"

class CMVCommonObj;
class CMVGuide;
class CMVMasterGroup;
class CMVPaint;
class CMVServiceObj;
class CMVShape;
class CMVUndoManager;

namespace mv {

class IDrawingHost {
 public:
  virtual ~IDrawingHost() = default;
  // Views redraw the object's area.
  virtual void InvalidateObject(CMVPaint&) {}
  // The paint object whose own script runs now; it is never removed.
  virtual const CMVPaint* GetRunningScriptShape() const { return nullptr; }
  // The undo manager while it records a group, else null.
  virtual CMVUndoManager* GetRecordingUndo() { return nullptr; }
  // Takes the object out of the container with the document's bookkeeping
  // (glue, graph, identifiers): recorded as command 91 in `undo` when
  // given, else released and deleted. False when it is not a member.
  virtual bool RemoveObjectFrom(CMVPaint& object, CMVMasterGroup& container, CMVUndoManager* undo) = 0;
  // Puts a guide at the end of the container's service list, known by its
  // identifier to glue; without a document it is only inserted.
  virtual CMVServiceObj& AddServiceTo(std::unique_ptr<CMVServiceObj> object, CMVMasterGroup& container);
  // Takes a guide out and deletes it; a document first has its views let
  // go of it and forgets its identifier. False when it is not a member.
  virtual bool RemoveServiceFrom(CMVServiceObj& object, CMVMasterGroup& container);
  // The dependency graph recalculates after glue was written.
  virtual void Recalculate() {}
  // A new object joined a container: a document learns its identifiers (and
  // its members'), so that formulas and glue naming them find them.
  virtual void ObjectAdded(CMVPaint&) {}
};

class ContainerDrawing {
 public:
  // Neither is owned; both outlive this object.
  ContainerDrawing(CMVMasterGroup& container, IDrawingHost& host) : m_container(container), m_host(host) {}

  int ShapesNum() const;
  int ServiceObjectsNum() const;

  // --- Drawing (null for degenerate input) ----------------------------------------
  CMVGuide* DrawGuide(double x, double y, double angle);
  // Equal points give null.
  CMVPaint* DrawLine(MVDPoint p1, MVDPoint p2);
  // Equal corners give null; a zero-width or zero-height rectangle is drawn.
  CMVPaint* DrawRect(MVDPoint p1, MVDPoint p2);
  // Equal x coordinates give null.
  CMVPaint* DrawOval(MVDPoint p1, MVDPoint p2);
  // An arc from p1 to p2 through p3; equal p1 and p2 give null.
  CMVPaint* DrawSector(MVDPoint p1, MVDPoint p2, MVDPoint p3);
  // The ends are page points; each end is glued to the topmost shape under
  // it (as a whole, automatic side).
  CMVPaint* DrawConnector(MVDPoint begin, MVDPoint end);
  CMVPaint* DrawSmartConnector(MVDPoint begin, MVDPoint end);
  CMVPaint* DrawGroup(MVDPoint p1, MVDPoint p2);

  // --- Free-form shapes -------------------------------------------------------------
  // `record` puts the addition in the document's recording undo group.
  CMVShape* BeginShape(bool record);
  // Fits the frame and ends the construction; null without one.
  CMVShape* EndShape();
  CMVShape* MoveTo(MVDPoint p);
  CMVShape* LineTo(MVDPoint p);
  CMVShape* ArcTo(MVDPoint a, MVDPoint b);
  CMVShape* SplineStart(MVDPoint a, MVDPoint b);
  CMVShape* SplineTo(MVDPoint a, MVDPoint b);
  CMVShape* GetShapeUnderConstruction() const { return m_shape; }

  // --- Removing (1-based indexes; each answers the count left) ----------------------
  int RemoveShape(int index, bool undoable);
  // Only a child of this container itself.
  int RemoveShapeById(std::int32_t id, bool undoable);
  void RemoveAllShapes(bool undoable);
  int RemoveServiceObject(int index);
  int RemoveServiceObjectById(std::int32_t id);
  void RemoveAllServiceObjects();

  // --- Finding and reordering (0-based indexes) ---------------------------------------
  CMVPaint* GetShapeBySubId(std::uint32_t subId) const;
  bool ReorderShape(int from, int to);
  bool ReorderServiceObject(int from, int to);
  bool ReorderShapeById(std::int32_t id, std::int32_t targetId);
  bool ReorderServiceObjectById(std::int32_t id, std::int32_t targetId);

 protected:
  CMVMasterGroup& Container() const { return m_container; }
  IDrawingHost& Host() const { return m_host; }
  // Each end of `line` (a one-dimensional member) is glued to the topmost
  // two-dimensional member under it, as a whole, automatic side.
  void GlueEndsToShapesUnder(CMVPaint& line);

 private:
  std::uint32_t NewId();
  MVDPoint ToLocal(MVDPoint p) const;  // container -> the shape under construction
  CMVPaint& Add(std::unique_ptr<CMVPaint> object, CMVUndoManager* undo);
  CMVPaint* DrawConnectorOf(std::unique_ptr<CMVPaint> connector, MVDPoint begin, MVDPoint end);
  bool RemovePaint(CMVPaint& shape, bool undoable);
  int IndexOfId(std::int32_t id) const;
  int ServiceIndexOfId(std::int32_t id) const;

  CMVMasterGroup& m_container;
  IDrawingHost& m_host;
  CMVShape* m_shape = nullptr;  // the shape under construction; owned by the container
};

}  // namespace mv
