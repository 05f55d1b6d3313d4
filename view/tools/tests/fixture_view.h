// A drawing view stand-in for the snapping tests and benchmarks: it answers
// ISnapView from public fields over a real document, and records what the
// engine asks it to repaint.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "core/dc/mv_tool.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "view/tools/snap_view.h"

namespace mv::testing {

class FixtureView : public ISnapView {
 public:
  FixtureView(CMVDocument& doc, CMVPage& shown) : document(&doc), page(&shown) { SetZoom(1); }

  // 96 dpi: 5 pixels are 13.23 document units at 100 %.
  void SetZoom(double z) {
    zoom = z;
    mapper.SetScale(document->GetScaleFactor(), z);
  }

  CMVDocument* GetDocument() override { return document; }
  CMVMasterGroup* GetCurrentPage() override { return page; }
  CMVPlaceObject* GetEditedGroup() override { return nullptr; }
  CMVTool* GetCoordinateMapper() override { return &mapper; }
  double GetZoom() override { return zoom; }
  double GetGridStepX() override { return gridStep; }
  double GetGridStepY() override { return gridStep; }
  MVDPoint GetGridFirstLine() override { return gridFirst; }
  int GetMouseOperation() override { return mouseOperation; }
  int GetToolMode() override { return toolMode; }
  bool IsAltDown() override { return alt; }
  bool IsWholeObjectRotation() override { return wholeRotation; }
  int GetDraggedHandle() override { return draggedHandle; }
  MVDPoint GetCurrentPoint() override { return current; }
  void SetCurrentPoint(const MVDPoint& p) override { current = p; }
  MVDPoint GetPressPoint() override { return press; }
  int GetSelectionCount() override { return static_cast<int>(selection.size()); }
  CMVCommonObj* GetSelectedObject(int index) override { return selection[index]; }
  MVDRect GetSelectionBounds(int index) override {
    CMVPlaceObject* placed = selection[index] ? selection[index]->AsPlaceObject() : nullptr;
    return placed ? placed->GetBoundsIn(nullptr) : MVDRect();
  }
  bool IsObjectSelected(const CMVCommonObj* object) override {
    return std::find(selection.begin(), selection.end(), object) != selection.end();
  }
  CMVPlaceObject* GetGrabbedObject() override { return grabbed; }
  CMVGlueTarget GetHitTarget() override { return hit; }
  RECT GetVisibleClientRect() override { return visible; }
  void InvalidateDeviceRect(const RECT& rect) override { invalidated.push_back(rect); }
  void RefreshObject(CMVCommonObj& object) override { refreshed.push_back(&object); }

  CMVDocument* document;
  CMVPage* page;
  CMVTool mapper{96, 96, nullptr};
  double zoom = 1;
  double gridStep = 100;
  MVDPoint gridFirst;
  int mouseOperation = mv::mouse_op::kMove;
  int toolMode = 0;
  bool alt = false;
  bool wholeRotation = false;
  int draggedHandle = -1;
  MVDPoint current;
  MVDPoint press;
  std::vector<CMVCommonObj*> selection;
  CMVPlaceObject* grabbed = nullptr;
  CMVGlueTarget hit;
  RECT visible{0, 0, 4000, 4000};
  std::vector<RECT> invalidated;
  std::vector<CMVCommonObj*> refreshed;
};

// A rectangle of real geometry on the page whose frame spans (left, top)
// to (left + w, top + h), turned by `angle` about its centre.
inline CMVShape& AddBox(CMVDocument& doc, CMVPage& page, double left, double top, double w, double h,
                        double angle = 0) {
  auto made = CMVShape::CreateInRect(&page, static_cast<std::uint32_t>(doc.NewObjectId()), left + w / 2,
                                     top + h / 2, w, h);
  made->Init();
  made->LocPinXCell().SetDouble(w / 2);
  made->LocPinYCell().SetDouble(h / 2);
  (void)made->SetSectionStart(0, 0, 0);
  for (const MVDPoint& p : {MVDPoint{w, 0}, MVDPoint{w, h}, MVDPoint{0, h}, MVDPoint{0, 0}})
    (void)made->AppendLineTo(p.x, p.y);
  made->RebuildGeometryCaches();
  auto& shape = static_cast<CMVShape&>(doc.AddObject(std::move(made), page, -1, nullptr));
  if (angle != 0) (void)shape.RotateToNoUndo(angle);
  shape.RecalcBounds();
  return shape;
}

}  // namespace mv::testing
