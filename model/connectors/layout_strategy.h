// CMVLayoutStrategy: the base of the automatic layouts that arrange an item
// tree's shapes (CMVTreeLayout, CMVFlowChartTreeLayout), and the document
// services a layout needs (mv::ILayoutDocument).
#pragma once

#include "core/geometry.h"
#include "model/connectors/layout_params.h"

class CMVLayoutNode;
class CMVPlaceObject;
class CMVProgressInterface;
class CMVUndoManager;

namespace mv {

// What a layout asks of the document it runs in. The document class lives
// above this library; it (or a test) implements this.
class ILayoutDocument {
 public:
  virtual ~ILayoutDocument() = default;
  // Size of the current page in page units; the area a drawing is centred
  // in when the parameters give none.
  virtual MVDPoint GetCurrentPageSize() const = 0;
  // Grows the page to at least this size; never shrinks it.
  virtual void EnsurePageSize(double width, double height) = 0;
  // The undo group being recorded, or null when none is open.
  virtual CMVUndoManager* GetOpenUndoGroup() = 0;
  // Height of the shape's text block; 0 when it has none.
  virtual double GetTextBlockHeight(const CMVPlaceObject& shape) const = 0;
};

}  // namespace mv

// A strategy is made on the stack with its parameters and the document (or
// none), run once and dropped.
class CMVLayoutStrategy {
 public:
  CMVLayoutStrategy(const CMVLayoutParams& params, mv::ILayoutDocument* document)
      : m_params(params), m_document(document) {}
  CMVLayoutStrategy(const CMVLayoutStrategy&) = delete;
  CMVLayoutStrategy& operator=(const CMVLayoutStrategy&) = delete;
  virtual ~CMVLayoutStrategy() = default;

  // Places the shapes of the root's descendants (the root itself has no
  // shape), grows the page when the drawing does not fit and centres it.
  // `progress` counts one item per node; may be null.
  virtual void Run(CMVLayoutNode& root, CMVProgressInterface* progress) = 0;
  // Shifts the drawing (width, height) into the middle of the area of the
  // parameters, or of the current page where the area is 0. Without a
  // document a zero area width leaves the drawing where it is, and a zero
  // area height leaves it where it is vertically.
  virtual void Center(CMVLayoutNode& root, double width, double height);
  // Move the node's shape and all of its descendants' shapes, without undo.
  virtual void ShiftX(CMVLayoutNode& node, double dx);
  virtual void ShiftY(CMVLayoutNode& node, double dy);

  const CMVLayoutParams& GetParams() const { return m_params; }

 protected:
  // Moves the node's pin to the page point, recorded in the open undo group.
  void MovePinTo(const CMVLayoutNode& node, double x, double y);
  // Moves the node's shape by a page offset, recorded when `record` is set
  // and an undo group is open.
  void Offset(const CMVLayoutNode& node, const MVDPoint& offset, bool record);
  double TextBlockHeight(const CMVLayoutNode& node) const;
  CMVUndoManager* UndoGroup() const;
  void GrowPage(double width, double height);
  void StepProgress();

  CMVLayoutParams m_params;
  mv::ILayoutDocument* m_document;             // may be null; not owned
  CMVProgressInterface* m_progress = nullptr;  // set for the length of Run
};
