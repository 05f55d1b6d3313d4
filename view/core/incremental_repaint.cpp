// The incremental repaint of drags and live edits: the unchanged page stays
// in the scene buffer; the changed shapes are drawn over a copy of it in the
// composition buffer, in full, as outlines or as dotted frames, whichever
// keeps a repaint under 20 ms.
#include <algorithm>

#include "core/dc/gdiplus_dc.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/base/clock.h"
#include "platform/gdi/gdi.h"
#include "view/core/mavel_view.h"
#include "view/core/view_internal.h"
#include "view/core/view_region.h"

namespace {

constexpr std::uint64_t kFastRepaintMs = 19;
constexpr UINT_PTR kDeferredRedrawTimer = 101;

// Process-wide: only one gesture runs at a time.
struct DragDrawing {
  bool live = false;
  bool outline = false;
  int upgrades = 0;
  bool noFurtherUpgrades = false;
  bool segmentsBefore = true;  // so that the first repaint of the process renders the scene
};

DragDrawing& Drawing() {
  static DragDrawing state;
  return state;
}

CMVPaint* TopLevelOf(CMVPlaceObject* shape) {
  CMVCommonObj* object = shape;
  while (object != nullptr) {
    CMVPaintOwner* owner = object->GetOwner();
    CMVGroup* group = owner ? owner->AsGroup() : nullptr;
    if (group == nullptr) return object->AsPaint();
    object = group;
  }
  return nullptr;
}

}  // namespace

namespace mv {
void SetLiveDrawingPreference(bool on) { Drawing().live = on; }
}  // namespace mv

int CMavelView::GetDragDrawingLevel() { return Drawing().live ? 3 : Drawing().outline ? 4 : 5; }

void CMavelView::SetDragDrawingLevel(int level) {
  Drawing().live = level == 3;
  Drawing().outline = level == 3 || level == 4;
}

void CMavelView::ResetDragDrawingLevel() {
  DragDrawing& d = Drawing();
  d.live = d.outline = d.noFurtherUpgrades = false;
  d.upgrades = 0;
  m_upgradeAllowed = true;
  // The scene still shows the shapes the gesture is about to change; its
  // first repaint renders it again without them, or the copies of the scene
  // under them would show them where they were.
  m_sceneNeedsRender = true;
}

void CMavelView::StepDragDrawingLevel(std::uint64_t elapsedMs) {
  DragDrawing& d = Drawing();
  if (elapsedMs > kFastRepaintMs) {
    if (d.upgrades > 0) {
      d.noFurtherUpgrades = true;
      d.upgrades = 0;
    }
    m_sceneNeedsRender = false;
    if (d.live) {
      d.live = false;
      m_sceneNeedsRender = true;
    } else if (d.outline) {
      d.outline = false;
    }
    return;
  }
  m_sceneNeedsRender = false;
  if (d.noFurtherUpgrades || !m_upgradeAllowed || d.live) return;
  if (d.outline) {
    d.live = true;
    m_sceneNeedsRender = true;
    m_upgradeAllowed = false;
  } else {
    d.outline = true;
    m_sceneNeedsRender = true;
    ++d.upgrades;
  }
}

void CMavelView::PreferFullContent() {
  m_sceneNeedsRender = false;
  DragDrawing& d = Drawing();
  if (!d.live) return;
  if (!d.outline) d.outline = true;
  else m_sceneNeedsRender = true;
}

void CMavelView::RepaintChanged(const std::vector<CMVSIOwner*>& owners) {
  InvalidateGlueFeedback();
  if (m_tool.m_invalid.IsEmpty() || !HasBuffers()) return;
  std::vector<CMVPlaceObject*> changed;
  std::vector<const void*> exclusions;
  for (CMVSIOwner* owner : owners)
    if (CMVPlaceObject* shape = owner ? owner->AsPlaceObject() : nullptr) {
      changed.push_back(shape);
      mv::ExcludeFromPainting(exclusions, shape);
    }
  MVQuadRegion quads;
  m_tool.MapRegionToDevice(m_tool.m_invalid.Quads(), quads, true);
  HRGN region = nullptr;
  const bool clipped = mv::MakeRegionFromQuads(quads.Quads(), region);
  const RECT client = GetClientArea();
  RECT area = mv::DeviceBounds(quads);
  ::IntersectRect(&area, &area, &client);

  DragDrawing& d = Drawing();
  const bool segmentsNow = !m_alignmentSegments.empty();
  if ((m_upgradeAllowed && d.live) || m_sceneNeedsRender || m_alignmentDrawn || (!segmentsNow && d.segmentsBefore)) {
    m_sceneContext->SelectClipRgn(clipped ? region : nullptr);
    m_tool.m_exclusions = &exclusions;
    RenderPage(*m_sceneContext);
    m_tool.m_exclusions = nullptr;
    m_sceneContext->SelectClipRgn(nullptr);
    m_sceneNeedsRender = false;
  }
  d.segmentsBefore = segmentsNow;

  CMVGdiPlusDC& composition = *m_compositionContext;
  HRGN areaRegion = ::CreateRectRgn(area.left, area.top, area.right, area.bottom);
  composition.SelectClipRgn(areaRegion);
  ::DeleteObject(areaRegion);
  composition.BitBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, m_sceneContext.get(), area.left,
                     area.top, SRCCOPY);
  CMVPortDC* previous = m_tool.GetDC();
  m_tool.AttachDC(&composition);
  DrawDragPicture(composition, changed);
  DrawContainerFrames(composition, true);
  DrawRotationLines(composition);
  DrawAlignmentSegments(composition);
  m_tool.AttachDC(previous);
  composition.SelectClipRgn(nullptr);

  if (GetSafeHwnd()) {
    HDC window = ::GetDC(GetSafeHwnd());
    ::SelectClipRgn(window, clipped ? region : nullptr);
    ::BitBlt(window, area.left, area.top, area.right - area.left, area.bottom - area.top, m_composition.dc, area.left,
             area.top, SRCCOPY);
    ::SelectClipRgn(window, nullptr);
    ::ReleaseDC(GetSafeHwnd(), window);
  }
  if (region != nullptr) ::DeleteObject(region);
  m_tool.m_previousInvalid.CopyAll(m_tool.m_invalid);
  m_tool.m_invalid.RemoveAll();
  // The segments just drawn stay pending, so that the next repaint erases
  // them even when it draws none.
  for (const RECT& area : m_segmentAreas) m_tool.InvalidateDeviceRect(area, true);
  m_segmentAreas.clear();
  // So do the shapes the gesture draws: its next step moves them on.
  mv::KeepGestureShapesPending(*this);
}

void CMavelView::DrawDragPicture(CMVPortDC& context, const std::vector<CMVPlaceObject*>& changed) {
  m_repaintStartTime = mv::CurrentClock().TickMs();
  DragDrawing& d = Drawing();
  CMVPen black(1, 0, RGB(0, 0, 0), 0);
  CMVBasePen* oldPen = context.SelectPen(&black);
  if (d.live && m_activePage != nullptr) {
    // Only the changed top-level shapes: every other one is excluded.
    std::vector<CMVPaint*> changedTop;
    for (CMVPlaceObject* shape : changed)
      if (CMVPaint* top = TopLevelOf(shape)) changedTop.push_back(top);
    std::vector<const void*> others;
    for (CMVPaint* member : m_activePage->GetMembers())
      if (std::find(changedTop.begin(), changedTop.end(), member) == changedTop.end())
        mv::ExcludeFromPainting(others, member);
    m_tool.m_exclusions = &others;
    DrawShownContent(m_tool);
    m_tool.m_exclusions = nullptr;
    DrawLiveSelectionMarks(context);
  } else if (d.outline && !changed.empty()) {
    for (CMVPlaceObject* shape : changed)
      if (LiesOnActivePage(shape)) shape->DrawOutline(m_tool);
    DrawXorFrames(context);
  } else {
    DrawXorFrames(context);
  }
  DrawGlueFeedback(context, true);
  context.SelectPen(oldPen);
  StepDragDrawingLevel(mv::CurrentClock().TickMs() - m_repaintStartTime);
}

void CMavelView::RenderFinalFrame() {
  if (m_deferredRedrawTimer != -1) {
    if (GetSafeHwnd()) KillTimer(kDeferredRedrawTimer);
    m_deferredRedrawTimer = -1;
  }
  ++m_tool.m_freeze;
  MVQuadRegion all;
  m_tool.CombineInvalidRegions(all, true, true);
  m_tool.m_invalid.CopyAll(all);
  --m_tool.m_freeze;
  Drawing().live = true;
  m_upgradeAllowed = false;
  CMVDocument* model = GetModel();
  const std::vector<CMVSIOwner*> owners = model ? model->GetDependencyGraph()->GetPending() : std::vector<CMVSIOwner*>{};
  RepaintChanged(owners);
  Drawing().live = false;
}

void CMavelView::RenderSceneRegion(const std::vector<const void*>* exclusions, const MVQuadRegion& region) {
  if (!HasBuffers()) return;
  MVQuadRegion quads;
  m_tool.MapRegionToDevice(region.Quads(), quads, true);
  m_tool.m_exclusions = exclusions;
  m_sceneContext->ClipToQuadRegion(&quads, RGN_COPY);
  RenderPage(*m_sceneContext);
  m_sceneContext->ClipToQuadRegion(nullptr, RGN_COPY);
  m_tool.m_exclusions = nullptr;
}
