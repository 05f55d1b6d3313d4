#include "view/input/hover_tip.h"

#include "core/dc/mv_tool.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_rows.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"
#include "view/input/hover_action_button.h"

namespace {

bool g_shapeTips = true;
bool g_controlHandleTips = true;

std::unique_ptr<CMVViewExtension> MakeHoverTips(CMavelView& view) { return std::make_unique<CHoverTips>(view); }

}  // namespace

void mv::SetHoverTipPreferences(bool shapeTips, bool controlHandleTips) {
  g_shapeTips = shapeTips;
  g_controlHandleTips = controlHandleTips;
}

void RegisterHoverTips() { RegisterViewExtension(MakeHoverTips); }

CHoverTips::CHoverTips(CMavelView& view) : CMVViewExtension(view) {}

CHoverTips::~CHoverTips() = default;

CBaloonTipWnd& CHoverTips::TipWindow() {
  if (m_tip == nullptr) {
    m_tip = std::make_unique<CBaloonTipWnd>();
    (void)m_tip->CreateTipWindow(&m_view);
  }
  return *m_tip;
}

void CHoverTips::HideTip() {
  if (m_tip != nullptr) m_tip->HideTip();
}

bool CHoverTips::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
  switch (message) {
    case WM_MOUSEMOVE:
      if ((wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0)
        UpdateHoverTip(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      else
        HideTip();
      break;
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_MOUSELEAVE:
    case WM_KILLFOCUS:
      HideTip();
      break;
    case WM_DESTROY:
      m_tip.reset();
      break;
    default:
      break;
  }
  return false;  // the view and the other extensions see every message too
}

void CHoverTips::OnViewPainted(CMVPortDC&, const RECT&) {
  if (m_tip == nullptr || m_tip->GetText().empty()) return;
  const POINT origin = m_view.GetTool().m_deviceOrigin;
  if (origin.x != m_originAtTip.x || origin.y != m_originAtTip.y) HideTip();
}

std::u16string CHoverTips::GetShapeTip(CMVPaint& shape) {
  CMVPaint* answering = &shape;
  if (!m_view.IsObjectSelected(&shape)) {
    for (CMVPaint* owner = dynamic_cast<CMVPaint*>(shape.GetOwner()); owner != nullptr;
         owner = dynamic_cast<CMVPaint*>(owner->GetOwner()))
      answering = owner;
  }
  return answering->DescriptionCell().GetValue();
}

void CHoverTips::UpdateHoverTip(POINT client) {
  if (ShapeActionButton(m_view).HasActions()) {
    HideTip();
    return;
  }
  const ViewHitRecord& hit = m_view.m_hitCurrent;
  CMVPaint* paint = hit.object ? hit.object->AsPaint() : nullptr;
  std::u16string text;
  POINT at = client;
  if (paint != nullptr && hit.handle.flags == CMVPaint::kPartControl && hit.hitKind == 4) {
    CMVControlPoint* handle = g_controlHandleTips ? paint->GetControlPointAt(hit.handle.a) : nullptr;
    if (handle != nullptr) {
      text = handle->comment.GetValue();
      // At the handle itself, not at the pointer.
      at = m_view.GetTool().DocToDevice(paint->LocalToWorld(MVDPoint{handle->x.GetDouble(), handle->y.GetDouble()}),
                                        true);
    }
  } else if (paint != nullptr && g_shapeTips) {
    text = GetShapeTip(*paint);
  }
  if (text.empty()) {
    HideTip();
    return;
  }
  ::ClientToScreen(m_view.GetSafeHwnd(), &at);
  m_originAtTip = m_view.GetTool().m_deviceOrigin;
  TipWindow().ShowTip(text, at.x, at.y);
}
