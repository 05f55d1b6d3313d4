// Puts the snapping engine into every drawing view: one extension per view
// owns a CViewSnapping over the view (the view answers ISnapView through
// it) and is the view's IViewSnapper, so that pointer tracking snaps to the
// grid, guides and shapes as the document's snap flags say.
#pragma once

#include "view/core/mavel_view.h"
#include "view/core/view_extension.h"
#include "view/tools/snap_view.h"
#include "view/tools/view_snapping.h"

class CMVSnapExtension : public CMVViewExtension, public ISnapView, public IViewSnapper {
 public:
  explicit CMVSnapExtension(CMavelView& view);
  ~CMVSnapExtension() override;

  CViewSnapping& Engine() { return m_engine; }

  // IViewSnapper: the engine's snap; the alignment lines it leaves become
  // the view's feedback.
  int SnapPoint(CMavelView& view, MVDPoint& point) override;

  // ISnapView over the drawing view.
  CMVDocument* GetDocument() override;
  CMVMasterGroup* GetCurrentPage() override;
  CMVPlaceObject* GetEditedGroup() override { return nullptr; }
  CMVTool* GetCoordinateMapper() override { return &m_view.GetTool(); }
  double GetZoom() override { return m_view.GetZoom(); }
  double GetGridStepX() override { return m_view.GetGridStepX(); }
  double GetGridStepY() override { return m_view.GetGridStepY(); }
  MVDPoint GetGridFirstLine() override { return m_view.GetGridFirstLine(); }
  int GetMouseOperation() override { return m_view.GetMouseOperation(); }
  int GetToolMode() override { return m_view.GetToolMode(); }
  bool IsAltDown() override;
  bool IsWholeObjectRotation() override { return m_view.m_wholeObjectRotation; }
  int GetDraggedHandle() override;
  MVDPoint GetCurrentPoint() override { return m_view.m_currentPoint[1]; }
  void SetCurrentPoint(const MVDPoint& point) override;
  MVDPoint GetPressPoint() override { return m_view.m_pressPoint[1]; }
  int GetSelectionCount() override { return static_cast<int>(m_view.GetSelection().size()); }
  CMVCommonObj* GetSelectedObject(int index) override;
  MVDRect GetSelectionBounds(int index) override;
  bool IsObjectSelected(const CMVCommonObj* object) override;
  CMVPlaceObject* GetGrabbedObject() override { return m_view.m_hitStart.object; }
  CMVGlueTarget GetHitTarget() override;
  RECT GetVisibleClientRect() override;
  void InvalidateDeviceRect(const RECT& rect) override;
  void RefreshObject(CMVCommonObj& object) override { m_view.RefreshObject(&object); }

 private:
  CViewSnapping m_engine;
};

// Every view made afterwards gets the extension (the program calls it once
// at start, tests in their fixture).
void RegisterViewSnapping();
// The engine of the view; null when none was registered.
CViewSnapping* FindViewSnapping(CMavelView& view);
