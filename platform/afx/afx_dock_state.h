// The dock state: where every bar of a frame is (dock bar rows, floating
// frames, visibility, most recent places), read from the frame, stored in
// the application's profile and applied back.
//
// Profile layout, for a profile name P:
//   section "P-Summary": "Bars" (count), "ScreenCX", "ScreenCY"
//   section "P-Bar<i>" for each bar i: "BarID", "Visible", "Horz",
//     "Floating", "XPos", "YPos", "MRUWidth", "Docking", "MRUDockID",
//     "MRUDockLeftPos", "MRUDockTopPos", "MRUDockRightPos",
//     "MRUDockBottomPos", "MRUFloatStyle", "MRUFloatXPos", "MRUFloatYPos",
//     and for dock bars "Bars" with "Bar#<j>" entries: a bar id, 0 for a
//     row end, id | 0x10000 for a placeholder.
// Values equal to their defaults are not written.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx/afx_object.h"
#include "platform/afx/afx_types.h"

class CControlBar;
class CFrameWnd;

struct CControlBarInfo {
  UINT m_nBarID = 0;
  BOOL m_bVisible = FALSE;
  BOOL m_bFloating = FALSE;  // a floating frame's dock bar
  BOOL m_bHorz = FALSE;
  BOOL m_bDockBar = FALSE;
  CPoint m_pointPos{-1, -1};  // floating frame position (screen)
  int m_nMRUWidth = 32767;
  BOOL m_bDocking = FALSE;    // the bar has a docking context
  UINT m_uMRUDockID = 0;
  CRect m_rectMRUDockPos;
  DWORD m_dwMRUFloatStyle = 0;
  CPoint m_ptMRUFloatPos{-1, -1};
  // Dock bars: their entries (bar id, 0 row end, id | 0x10000 placeholder).
  std::vector<UINT> m_arrBarID;
  // Applying: the object the id stands for (the bar, or the new floating
  // frame's dock bar).
  CControlBar* m_pBar = nullptr;

  BOOL LoadState(LPCTSTR profileName, int index);
  BOOL SaveState(LPCTSTR profileName, int index) const;
};

class CDockState : public CObject {
  DECLARE_DYNAMIC(CDockState)

 public:
  CDockState() = default;
  ~CDockState() override = default;

  std::vector<std::unique_ptr<CControlBarInfo>> m_arrBarInfo;
  CSize m_sizeScreen;  // the screen the positions were taken on

  // Through the application's profile; false without an application or
  // when nothing is stored.
  BOOL LoadState(LPCTSTR profileName);
  BOOL SaveState(LPCTSTR profileName) const;
  void Clear() { m_arrBarInfo.clear(); }
  // Scales a stored screen position to the current screen.
  CPoint ScalePoint(CPoint point) const;
};
