// The rebar: a strip of bands along the top of a window, each holding one
// child window (a toolbar) behind a gripper. Bands sit in rows; a band
// with the break style starts a new row and the last band of a row takes
// what is left of its width. Dragging a gripper sideways moves the band's
// left edge (the band before it grows or shrinks), dragging it up or down
// moves the band into the row there, or below the last row into a row of
// its own. The control keeps its own width; its height follows its rows,
// and the parent hears of a change through RBN_HEIGHTCHANGE.
#pragma once

#include "platform/controls/common_controls_ext.h"

inline constexpr const char16_t* REBARCLASSNAMEW = u"ReBarWindow32";
#define REBARCLASSNAME REBARCLASSNAMEW

// Control styles: etched lines between bands and between rows.
constexpr DWORD RBS_BANDBORDERS = 0x0400;

// Band styles.
constexpr UINT RBBS_BREAK = 0x0001, RBBS_FIXEDSIZE = 0x0002, RBBS_CHILDEDGE = 0x0004, RBBS_HIDDEN = 0x0008,
               RBBS_GRIPPERALWAYS = 0x0080, RBBS_NOGRIPPER = 0x0100;

// Which fields of REBARBANDINFOW a call reads or fills.
constexpr UINT RBBIM_STYLE = 0x0001, RBBIM_COLORS = 0x0002, RBBIM_TEXT = 0x0004, RBBIM_IMAGE = 0x0008,
               RBBIM_CHILD = 0x0010, RBBIM_CHILDSIZE = 0x0020, RBBIM_SIZE = 0x0040, RBBIM_BACKGROUND = 0x0080,
               RBBIM_ID = 0x0100, RBBIM_IDEALSIZE = 0x0200, RBBIM_LPARAM = 0x0400, RBBIM_HEADERSIZE = 0x0800;

constexpr UINT RB_DELETEBAND = WM_USER + 2, RB_GETRECT = WM_USER + 9, RB_INSERTBANDW = WM_USER + 10,
               RB_SETBANDINFOW = WM_USER + 11, RB_GETBANDCOUNT = WM_USER + 12, RB_GETROWCOUNT = WM_USER + 13,
               RB_GETROWHEIGHT = WM_USER + 14, RB_IDTOINDEX = WM_USER + 16, RB_GETBARHEIGHT = WM_USER + 27,
               RB_GETBANDINFOW = WM_USER + 28, RB_MOVEBAND = WM_USER + 39;
#define RB_INSERTBAND RB_INSERTBANDW
#define RB_SETBANDINFO RB_SETBANDINFOW
#define RB_GETBANDINFO RB_GETBANDINFOW

constexpr UINT RBN_FIRST = 0u - 831u, RBN_HEIGHTCHANGE = RBN_FIRST - 0, RBN_LAYOUTCHANGED = RBN_FIRST - 2;

// One band. cbSize names how much of the record the caller has (the
// fields from cxIdeal on are read only when it covers them).
struct REBARBANDINFOW {
  UINT cbSize;
  UINT fMask;
  UINT fStyle;
  COLORREF clrFore;
  COLORREF clrBack;
  LPWSTR lpText;
  UINT cch;
  int iImage;
  HWND hwndChild;
  UINT cxMinChild;
  UINT cyMinChild;
  UINT cx;  // the band's width, gripper included
  HBITMAP hbmBack;
  UINT wID;
  UINT cyChild;
  UINT cyMaxChild;
  UINT cyIntegral;
  UINT cxIdeal;
  LPARAM lParam;
  UINT cxHeader;  // width of the gripper and text before the child
};
using REBARBANDINFO = REBARBANDINFOW;

namespace mv::controls_detail {
void RegisterRebarClass();
}
