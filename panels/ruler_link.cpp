#include "panels/ruler_link.h"

#include <memory>

#include "docwindows/frames.h"
#include "panels/ruler_bar.h"
#include "view/core/mavel_view.h"

namespace {

std::unique_ptr<CMVViewExtension> MakeRulerLink(CMavelView& view) { return std::make_unique<CRulerLink>(view); }

}  // namespace

CRulerBar* CRulerLink::GetRuler(bool horizontal) const {
  auto* frame = dynamic_cast<CPageFrame*>(m_view.GetParentFrame());
  return frame ? dynamic_cast<CRulerBar*>(frame->GetRuler(horizontal)) : nullptr;
}

bool CRulerLink::OnViewMessage(UINT message, WPARAM, LPARAM lParam, LRESULT*) {
  if (message != WM_MOUSEMOVE) return false;
  POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ClientToScreen(m_view.GetSafeHwnd(), &screen);
  for (bool horizontal : {false, true})
    if (CRulerBar* ruler = GetRuler(horizontal)) ruler->TrackMouse(screen);
  return false;  // the view's own handling goes on
}

void CRulerLink::OnViewPainted(CMVPortDC&, const RECT&) {
  for (bool horizontal : {false, true})
    if (CRulerBar* ruler = GetRuler(horizontal)) ruler->FollowView();
}

void CreatePageRulers(CPageFrame& frame) {
  // Only drawing views have rulers to follow.
  if (::GetDlgItem(frame.GetSafeHwnd(), AFX_IDW_PANE_FIRST) == nullptr ||
      dynamic_cast<CMavelView*>(CWnd::FromHandlePermanent(::GetDlgItem(frame.GetSafeHwnd(), AFX_IDW_PANE_FIRST))) ==
          nullptr)
    return;
  for (bool horizontal : {false, true}) {
    auto ruler = std::make_unique<CRulerBar>();
    const DWORD style = WS_CHILD | WS_VISIBLE | (horizontal ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
    if (!ruler->Create(&frame, style)) continue;
    // A child window of the frame from now on: its object goes with it.
    ruler->m_bAutoDelete = TRUE;
    frame.AddRuler(ruler.release(), horizontal);
  }
}

void RegisterRulers() {
  RegisterViewExtension(MakeRulerLink);
  CPageFrame::SetRulerMaker(CreatePageRulers);
}
