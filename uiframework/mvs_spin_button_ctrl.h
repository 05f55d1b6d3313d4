// The spin (up-down) control painted by the current look when the look has a
// spin theme; it tracks its pressed and hot halves itself, since the system
// control keeps them to itself. Without a spin theme it paints as usual.
#pragma once

#include "platform/afx/afx_wnd.h"

class CMVSPSpinButtonCtrl : public CWnd {
  DECLARE_DYNCREATE(CMVSPSpinButtonCtrl)

 public:
  CMVSPSpinButtonCtrl() = default;

  // The two state words the look receives: 1 first half pressed, 2 second
  // half pressed, 4 first half hot, 8 second half hot, 16 disabled; a word
  // also gets 16 when the position stands at its end of the range.
  void GetStateWords(int& first, int& second);

  BOOL firstPressed = FALSE;   // upper half, or left half of a horizontal control
  BOOL secondPressed = FALSE;
  BOOL firstHot = FALSE;
  BOOL secondHot = FALSE;
  BOOL trackingLeave = FALSE;

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(HDC dc);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  LRESULT OnMouseLeave(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL IsHorizontal() const;
  // Which half the point lies in: true for the first.
  BOOL InFirstHalf(CPoint point) const;
};
