// What the snapping and guide-glue engine (CViewSnapping) needs of the
// drawing view it works for: the document and the page shown, the
// coordinate mapper and zoom, the grid, the selection, the hit records of
// the current mouse gesture and the view's invalidation. The drawing view
// implements it; tests implement it over a fixture document.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "model/shapes/place_object.h"
#include "platform/gdi/gdi_types.h"
#include "view/core/view_types.h"
#include "view/tools/mouse_operation.h"

class CMVCommonObj;
class CMVDocument;
class CMVMasterGroup;
class CMVTool;

class ISnapView {
 public:
  virtual ~ISnapView() = default;

  // The document and the objects shown: the page, or the interior of the
  // group edited in an edit-group view. Null: nothing snaps or glues.
  virtual CMVDocument* GetDocument() = 0;
  virtual CMVMasterGroup* GetCurrentPage() = 0;
  // The group edited in an edit-group view, null in a plain drawing view.
  virtual CMVPlaceObject* GetEditedGroup() = 0;

  // The coordinate mapper (null: nothing snaps) and the zoom (1.0 = 100 %).
  virtual CMVTool* GetCoordinateMapper() = 0;
  virtual double GetZoom() = 0;
  // The grid and snap steps in document units, and the first grid line:
  // the grid origin reduced into the first cell of its fixed spacing, as the
  // grid is drawn.
  virtual double GetGridStepX() = 0;
  virtual double GetGridStepY() = 0;
  virtual MVDPoint GetGridFirstLine() = 0;

  // State of the gesture: MouseOperation, ViewToolMode, whether Alt is
  // held, the whole-object rotation flag of a rotation drag and the handle
  // (0-7) a resize or a drawing stroke drags.
  virtual int GetMouseOperation() = 0;
  virtual int GetToolMode() = 0;
  virtual bool IsAltDown() = 0;
  virtual bool IsWholeObjectRotation() = 0;
  virtual int GetDraggedHandle() = 0;

  // The pointer's current document point and the press point of the
  // gesture; snapping a move corrects the current point.
  virtual MVDPoint GetCurrentPoint() = 0;
  virtual void SetCurrentPoint(const MVDPoint& point) = 0;
  virtual MVDPoint GetPressPoint() = 0;

  // The selection: entries in order, the first the primary one; an entry's
  // model object is null when it is gone. Bounds are page rectangles.
  virtual int GetSelectionCount() = 0;
  virtual CMVCommonObj* GetSelectedObject(int index) = 0;
  virtual MVDRect GetSelectionBounds(int index) = 0;
  virtual bool IsObjectSelected(const CMVCommonObj* object) = 0;

  // The object grabbed at the press (button-down hit record; null for
  // none) and what the current hit record names as glue target.
  virtual CMVPlaceObject* GetGrabbedObject() = 0;
  virtual CMVGlueTarget GetHitTarget() = 0;

  // The device rectangle in which shapes count as visible (the page's
  // client rectangle within the window's), and the view's repaint requests.
  virtual RECT GetVisibleClientRect() = 0;
  virtual void InvalidateDeviceRect(const RECT& rect) = 0;
  virtual void RefreshObject(CMVCommonObj& object) = 0;
};
