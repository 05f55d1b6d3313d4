#include "uiframework/mvs_spin_button_ctrl.h"

#include "platform/afx/afx_dc.h"
#include "platform/controls/common_controls.h"
#include "platform/user/user.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/mvs_visual_manager.h"

IMPLEMENT_DYNCREATE(CMVSPSpinButtonCtrl, CWnd)

BEGIN_MESSAGE_MAP(CMVSPSpinButtonCtrl, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

BOOL CMVSPSpinButtonCtrl::IsHorizontal() const { return (GetStyle() & UDS_HORZ) ? TRUE : FALSE; }

BOOL CMVSPSpinButtonCtrl::InFirstHalf(CPoint point) const {
  CRect client;
  GetClientRect(&client);
  return IsHorizontal() ? point.x < client.CenterPoint().x : point.y < client.CenterPoint().y;
}

void CMVSPSpinButtonCtrl::GetStateWords(int& first, int& second) {
  int bits = 0;
  if (firstPressed) bits |= 1;
  if (secondPressed) bits |= 2;
  if (firstHot) bits |= 4;
  if (secondHot) bits |= 8;
  if (!IsWindowEnabled()) bits |= 16;
  first = second = bits;
  int lower = 0, upper = 0;
  SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  const int position = static_cast<int>(SendMessage(UDM_GETPOS32, 0, 0));
  if (position <= lower) first |= 16;
  if (position >= upper) second |= 16;
}

void CMVSPSpinButtonCtrl::OnPaint() {
  CMVSPVisualManager* look = CMVSPVisualManager::GetInstance();
  if (!look->HasSpinTheme()) {
    Default();
    return;
  }
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  FillRect(dc.GetSafeHdc(), &client, MVSUiData::Instance().windowBrush);
  int first = 0, second = 0;
  GetStateWords(first, second);
  look->PaintSpinButtons(&dc, client, first, second, IsHorizontal(), this);
}

BOOL CMVSPSpinButtonCtrl::OnEraseBkgnd(HDC) {
  // The themed painting covers the whole client.
  if (CMVSPVisualManager::GetInstance()->HasSpinTheme()) return TRUE;
  return static_cast<BOOL>(Default());
}

void CMVSPSpinButtonCtrl::OnLButtonDown(UINT, CPoint point) {
  firstPressed = InFirstHalf(point);
  secondPressed = !firstPressed;
  Invalidate();
  Default();
}

void CMVSPSpinButtonCtrl::OnLButtonUp(UINT, CPoint) {
  firstPressed = secondPressed = FALSE;
  Invalidate();
  Default();
}

void CMVSPSpinButtonCtrl::OnMouseMove(UINT, CPoint point) {
  const BOOL first = InFirstHalf(point);
  if (first != firstHot || first == secondHot) {
    firstHot = first;
    secondHot = !first;
    Invalidate();
  }
  if (!trackingLeave) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    trackingLeave = TrackMouseLeave(&track);
  }
  Default();
}

LRESULT CMVSPSpinButtonCtrl::OnMouseLeave(WPARAM, LPARAM) {
  trackingLeave = FALSE;
  firstHot = secondHot = FALSE;
  Invalidate();
  return Default();
}
