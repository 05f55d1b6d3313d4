#include "view/core/edit_group_view.h"

#include <algorithm>
#include <cmath>

#include "docwindows/mavel_doc.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"

IMPLEMENT_DYNCREATE(CEditGroupView, CMavelView)

namespace {
constexpr double kLeastGroupZoom = 0.01;
constexpr double kMostGroupZoom = 25.0;
constexpr double kDeviceLimit = 32767;  // pixels a coordinate may reach
constexpr double kZoomMargin = 200;     // document units around the group
}  // namespace

CMVPaint* CEditGroupView::GetShownGroup() const {
  CMVDocument* model = GetModel();
  if (model == nullptr || m_groupId == 0) return nullptr;
  return dynamic_cast<CMVPaint*>(model->FindObjectById(m_groupId));
}

void CEditGroupView::AttachGroup(CMVPaint* group) {
  m_groupId = group ? static_cast<std::int32_t>(group->GetId()) : 0;
  if (group == nullptr) return;
  BindPage(dynamic_cast<CMVPage*>(group->GetPage()));
  if (GetSafeHwnd()) FitToGroup();
}

void CEditGroupView::OnInitialUpdate() {
  // Not the drawing view's: it would fit and centre the page.
  CMavMsgView::OnInitialUpdate();
  FitToGroup();
  RenderBackground(nullptr);
}

void CEditGroupView::FitToGroup() {
  CMVPaint* group = GetShownGroup();
  CMVDocument* model = GetModel();
  if (group == nullptr || model == nullptr) return;
  CMVTool& tool = GetTool();
  SetZoomValue(1.0);
  // The group's local axes become the window's: its turn and mirroring on
  // the page are undone by the mapper, its local origin is the mapper's.
  bool flipX = false, flipY = false;
  group->FlipsToWorld(flipX, flipY);
  tool.m_flipX = flipX;
  tool.m_flipY = flipY;
  tool.m_rotation = group->AngleToWorld(0);
  tool.m_docOrigin = group->LocalToWorld(MVDPoint{0, 0});
  CopyPageOrigin(tool, *model);
  // The contents in local coordinates, with the group's own rectangle.
  MVDRect box{0, 0, group->GetWidth(), group->GetHeight()};
  if (CMVMasterGroup* members = group->AsMasterGroup())
    for (CMVPaint* member : members->GetMembers()) {
      const MVQuad quad = member->RectToWorldQuad(member->GetExtentRect());
      for (int i = 0; i < 4; ++i) {
        const MVDPoint local = group->WorldToLocal(quad[i]);
        box.left = std::min(box.left, local.x);
        box.top = std::min(box.top, local.y);
        box.right = std::max(box.right, local.x);
        box.bottom = std::max(box.bottom, local.y);
      }
    }
  const RECT client = GetClientArea();
  const double clientWidth = client.right - client.left, clientHeight = client.bottom - client.top;
  const MVDPoint contentPixels = tool.DocToDeviceSize(MVDPoint{box.right - box.left, box.bottom - box.top});
  if (!(contentPixels.x > 0 && contentPixels.y > 0) || clientWidth <= 0 || clientHeight <= 0) return;
  SetZoomValue(std::min(clientWidth / contentPixels.x, clientHeight / contentPixels.y));
  // The content box centred in the client.
  const MVDPoint scaled = tool.DocToDeviceSize(MVDPoint{box.left, box.top});
  const MVDPoint size = tool.DocToDeviceSize(MVDPoint{box.right - box.left, box.bottom - box.top});
  tool.SetDeviceOrigin(static_cast<int>(std::lround((clientWidth - size.x) / 2 - scaled.x)),
                       static_cast<int>(std::lround((clientHeight - size.y) / 2 - scaled.y)));
  m_refit = false;
}

void CEditGroupView::RefitIfNeeded() {
  if (!m_refit || GetShownGroup() == nullptr) return;
  FitToGroup();
  RenderBackground(nullptr);
  GetTool().InvalidateDeviceRect(GetClientArea(), true);
}

void CEditGroupView::RedrawAll() {
  if (GetShownGroup() == nullptr) return;
  RefitIfNeeded();
  CMavelView::RedrawAll();
}

void CEditGroupView::RefreshObject(CMVSIOwner* object) {
  CMVPaint* group = GetShownGroup();
  if (group == nullptr) return;
  CMavelView::RefreshObject(object);
  if (object != nullptr && object == static_cast<CMVSIOwner*>(group)) m_refit = true;
}

void CEditGroupView::RefreshObjects(const std::vector<CMVSIOwner*>& owners) {
  CMavelView::RefreshObjects(owners);
  CMVPaint* group = GetShownGroup();
  if (group == nullptr) return;
  for (CMVSIOwner* owner : owners) {
    auto* paint = dynamic_cast<CMVPaint*>(owner);
    if (paint != nullptr && (paint == group || paint->GetOwner() == static_cast<CMVPaintOwner*>(group))) {
      m_refit = true;
      break;
    }
  }
}

double CEditGroupView::GetPageWidth() const {
  const CMVPaint* group = GetShownGroup();
  return group ? group->GetWidth() : CMavelView::GetPageWidth();
}

double CEditGroupView::GetPageHeight() const {
  const CMVPaint* group = GetShownGroup();
  return group ? group->GetHeight() : CMavelView::GetPageHeight();
}

MVDPoint CEditGroupView::GetPageDeviceSize() const {
  const CMVPaint* group = GetShownGroup();
  const CMVDocument* model = GetModel();
  if (group == nullptr || model == nullptr) return CMavelView::GetPageDeviceSize();
  const double scale = model->GetDrawingScale() > 0 ? model->GetDrawingScale() : 1.0;
  CMVTool& tool = const_cast<CEditGroupView*>(this)->GetTool();
  return MVDPoint{group->GetWidth() / scale * tool.m_pixelsPerUnit.x * GetZoom(),
                  group->GetHeight() / scale * tool.m_pixelsPerUnit.y * GetZoom()};
}

void CEditGroupView::DrawShownContent(CMVTool& tool) {
  if (CMVPaint* group = GetShownGroup()) (void)group->PaintText(tool, 0);
}

double CEditGroupView::GetMaxZoom() const {
  const CMVPaint* group = GetShownGroup();
  const CMVDocument* model = GetModel();
  if (group == nullptr || model == nullptr) return kMostGroupZoom;
  const double scale = model->GetDrawingScale() > 0 ? model->GetDrawingScale() : 1.0;
  const MVDPoint perUnit = const_cast<CEditGroupView*>(this)->GetTool().m_pixelsPerUnit;
  double limit = kMostGroupZoom;
  const double extents[2][2] = {{perUnit.x, group->GetWidth() / scale}, {perUnit.y, group->GetHeight() / scale}};
  for (const auto& [p, w] : extents) {
    const double denominator = p * w + p * kZoomMargin;
    if (denominator > 0) limit = std::min(limit, kDeviceLimit / denominator);
  }
  limit = std::floor(limit * 100) * 0.01;
  return limit > kLeastGroupZoom ? limit : kLeastGroupZoom;
}
