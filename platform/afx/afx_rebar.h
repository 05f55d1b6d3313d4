// CReBar: the class library's rebar bar. Its window is the rebar control
// itself; the frame lays it out along its top like any bar, and each bar
// added to it (a toolbar) becomes the child of one band. The rebar's own
// painting and gripper drags are the control's.
#pragma once

#include "platform/afx/afx_control_bar.h"
#include "platform/controls/rebar.h"

constexpr UINT AFX_IDW_REBAR = 0xE804;

class CReBar : public CControlBar {
  DECLARE_DYNAMIC(CReBar)

 public:
  CReBar() = default;

  BOOL Create(CWnd* parent, DWORD ctrlStyle = RBS_BANDBORDERS,
              DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
              UINT id = AFX_IDW_REBAR);
  // A band holding `bar`, as wide as the bar wants at least and as high as
  // it is; a bar of the class library gets no borders of its own there.
  BOOL AddBar(CWnd* bar, LPCTSTR text = nullptr, DWORD bandStyle = RBBS_GRIPPERALWAYS | RBBS_CHILDEDGE);
  int GetBandCount() const;

  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
