#include "view/tools/view_snap_adapter.h"

#include <algorithm>

#include "core/dc/mv_tool.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "platform/user/user.h"

namespace {

std::unique_ptr<CMVViewExtension> MakeSnapExtension(CMavelView& view) {
  return std::make_unique<CMVSnapExtension>(view);
}

// Glue kinds a hit record carries in its handle flags.
bool IsGlueKind(std::int32_t flags) {
  return flags == CMVGlueTarget::kConnectionPoint || flags == CMVGlueTarget::kShapeSide ||
         flags == CMVGlueTarget::kShapeCentre;
}

}  // namespace

CMVSnapExtension::CMVSnapExtension(CMavelView& view) : CMVViewExtension(view), m_engine(*this) {
  view.SetSnapper(this);
}

CMVSnapExtension::~CMVSnapExtension() { m_view.SetSnapper(nullptr); }

int CMVSnapExtension::SnapPoint(CMavelView& view, MVDPoint& point) {
  const int code = m_engine.SnapPoint(point);
  view.AlignmentSegments() = m_engine.GetAlignmentSegments();
  return code;
}

CMVDocument* CMVSnapExtension::GetDocument() { return m_view.GetModel(); }

CMVMasterGroup* CMVSnapExtension::GetCurrentPage() { return m_view.GetActivePage(); }

bool CMVSnapExtension::IsAltDown() { return ::GetKeyState(VK_MENU) < 0; }

int CMVSnapExtension::GetDraggedHandle() {
  const ViewHitRecord& start = m_view.m_hitStart;
  return (start.handle.flags & 1) != 0 ? start.handle.a : -1;
}

void CMVSnapExtension::SetCurrentPoint(const MVDPoint& point) {
  m_view.m_currentPoint[1] = point;
  m_view.m_hitCurrent.snapped = point;
}

CMVCommonObj* CMVSnapExtension::GetSelectedObject(int index) {
  const auto& selection = m_view.GetSelection();
  return index >= 0 && index < static_cast<int>(selection.size()) ? selection[index].shape : nullptr;
}

MVDRect CMVSnapExtension::GetSelectionBounds(int index) {
  CMVCommonObj* object = GetSelectedObject(index);
  CMVPlaceObject* placed = object ? object->AsPlaceObject() : nullptr;
  return placed ? placed->GetBoundsIn(nullptr) : MVDRect();
}

bool CMVSnapExtension::IsObjectSelected(const CMVCommonObj* object) {
  const auto& selection = m_view.GetSelection();
  return std::any_of(selection.begin(), selection.end(), [object](const SelectionEntry& e) { return e.shape == object; });
}

CMVGlueTarget CMVSnapExtension::GetHitTarget() {
  const ViewHitRecord& hit = m_view.m_hitCurrent;
  CMVGlueTarget target;
  if (hit.object == nullptr || !IsGlueKind(hit.handle.flags)) return target;
  target.kind = hit.handle.flags;
  target.index = hit.handle.a;
  target.target = hit.object;
  return target;
}

RECT CMVSnapExtension::GetVisibleClientRect() {
  const RECT page = m_view.GetPageClientRect();
  const RECT client = m_view.GetClientArea();
  return RECT{std::max(page.left, client.left), std::max(page.top, client.top), std::min(page.right, client.right),
              std::min(page.bottom, client.bottom)};
}

void CMVSnapExtension::InvalidateDeviceRect(const RECT& rect) { m_view.GetTool().InvalidateDeviceRect(rect, false); }

void RegisterViewSnapping() { RegisterViewExtension(MakeSnapExtension); }

CViewSnapping* FindViewSnapping(CMavelView& view) {
  auto* extension = view.FindExtension<CMVSnapExtension>();
  return extension ? &extension->Engine() : nullptr;
}
