// mv::DocumentDrawing: the script drawing methods of a page or group that
// reach beyond the container into its document: stamps (copies of any
// object, or of the window's selection, drawn into a rectangle or dropped at
// a point), picture files inserted, vector pictures taken apart into groups
// and objects turned into vector pictures. The container drawing of the
// base class runs with the document as its host.
//
// Coordinates are the container's own (page coordinates for a page, the
// group's local frame for a group). Each operation opens its own edit
// transaction on the document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/connectors/container_drawing.h"

class CMVDocument;

namespace mv {

// What the container drawing asks of a document: redraws, the undo group
// while it records, undoable removal and the recalculation.
class DocumentDrawingHost : public IDrawingHost {
 public:
  // `running`: the paint object whose own script makes the calls (never
  // removed by them); null when none.
  DocumentDrawingHost(CMVDocument& document, const CMVPaint* running) : m_document(document), m_running(running) {}
  void InvalidateObject(CMVPaint& object) override;
  const CMVPaint* GetRunningScriptShape() const override { return m_running; }
  CMVUndoManager* GetRecordingUndo() override;
  bool RemoveObjectFrom(CMVPaint& object, CMVMasterGroup& container, CMVUndoManager* undo) override;
  CMVServiceObj& AddServiceTo(std::unique_ptr<CMVServiceObj> object, CMVMasterGroup& container) override;
  bool RemoveServiceFrom(CMVServiceObj& object, CMVMasterGroup& container) override;
  void Recalculate() override;
  void ObjectAdded(CMVPaint& object) override;

 private:
  CMVDocument& m_document;
  const CMVPaint* m_running;  // not owned
};

// Holds the host ahead of the container drawing that refers to it.
struct DocumentDrawingHostHolder {
  DocumentDrawingHost m_documentHost;
};

class DocumentDrawing : private DocumentDrawingHostHolder, public ContainerDrawing {
 public:
  // The container must belong to `document`; neither is owned.
  DocumentDrawing(CMVMasterGroup& container, CMVDocument& document, const CMVPaint* running = nullptr);

  // --- Stamps ------------------------------------------------------------------
  // A copy of `source` (from this or any other document or library, with
  // the tables it needs) put on top of the container. A two-dimensional
  // copy fills the rectangle of the corners; a one-dimensional one runs from
  // corner 1 to corner 2 with its ends glued to the shapes under them. With
  // `notify` the views are told of the copy. Null without source or when
  // the copy cannot be made.
  CMVPaint* DrawStamp(CMVPaint* source, MVDPoint corner1, MVDPoint corner2, bool notify);
  // The same copy with its pin moved to `at`.
  CMVPaint* DropStamp(CMVPaint* source, MVDPoint at, bool notify);
  // Copies of the selected objects (`selection`: the window's selection,
  // null when no window shows the current page), taken into stacking order:
  // one copy on its own, several in a new group, put on top of the container
  // and drawn into the rectangle (resp. dropped with its pin at `at`). With
  // `undoable` the changes join the document's recording undo group. Null
  // for no window or an empty selection.
  CMVPaint* DrawStampSelection(const std::vector<CMVPaint*>* selection, MVDPoint corner1, MVDPoint corner2,
                               bool undoable);
  CMVPaint* DropStampSelection(const std::vector<CMVPaint*>* selection, MVDPoint at, bool undoable);
  // The first step of the selection stamps: copies of the selected objects,
  // each in its own container with a fresh identifier (the additions
  // recorded in `undo` when given), collected in stacking order, and the
  // bounding box of their frames in this container's coordinates. The first
  // copy; null for an empty selection.
  CMVPaint* GetSelectionBounds(const std::vector<CMVPaint*>& selection, std::vector<CMVPaint*>& copies,
                               MVDPoint& minimum, MVDPoint& maximum, CMVUndoManager* undo);

  // --- Pictures ------------------------------------------------------------------
  // The picture file (an enhanced or Windows metafile, a PICT file or a raster
  // image, told apart by their contents) as a picture with its pin at `at`,
  // put on top of the container. Null when the file does not load.
  CMVPaint* InsertPicture(MVDPoint at, const std::u16string& path, bool notify);
  // A vector picture that is a direct member becomes a group of shapes
  // built from its records, in its place. Null for another object, one
  // inside a member group, or a failed conversion.
  CMVPaint* ConvertToGroup(std::int32_t id);
  // A group, drawn shape or connector that is a direct member becomes a vector picture
  // of its drawing (a group holding raster, metafile or PICT pictures
  // becomes a group of those pictures with the vector picture on top); a
  // metafile or PICT picture becomes a vector picture of its resource. In
  // the old object's place; null for other objects or a failed conversion.
  CMVPaint* ConvertToVectorPicture(std::int32_t id);

 private:
  CMVPaint* StampSelection(const std::vector<CMVPaint*>* selection, MVDPoint corner1, MVDPoint corner2, bool draw,
                           bool undoable);
  CMVPaint* ImportObjectCopy(CMVPaint& source, bool notify);
  // Fits `object` into the rectangle, or runs it from corner 1 to corner 2
  // and glues its ends.
  void DrawInto(CMVPaint& object, MVDPoint corner1, MVDPoint corner2, CMVUndoManager* undo);
  // A direct member by identifier, null for none.
  CMVPaint* DirectMember(std::int32_t id) const;
  // `made` takes the place of `old`, which leaves the model; both steps
  // join the document's recording undo group.
  CMVPaint* Replace(CMVPaint& old, std::unique_ptr<CMVPaint> made);

  CMVDocument& m_document;
};

}  // namespace mv
