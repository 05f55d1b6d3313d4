// Image lists and the common controls that report through WM_NOTIFY beyond
// the up-down, trackbar and progress bar: tooltips, status bar, header, tab
// control, list view, tree view and date-time picker. Numbers, structures
// and notification orders are the ones code written for the desktop
// controls expects; text is UTF-16 and the wide message forms are the only
// ones answered (the narrow notification codes exist for code that
// compares against both).
#pragma once

#include "platform/controls/common_controls.h"

// ---- notifications shared by the controls ----
constexpr UINT NM_OUTOFMEMORY = NM_FIRST - 1, NM_CLICK = NM_FIRST - 2, NM_DBLCLK = NM_FIRST - 3,
               NM_RETURN = NM_FIRST - 4, NM_RCLICK = NM_FIRST - 5, NM_RDBLCLK = NM_FIRST - 6,
               NM_SETFOCUS = NM_FIRST - 7, NM_KILLFOCUS = NM_FIRST - 8;
// NM_CLICK / NM_DBLCLK / NM_RCLICK of a status bar: the part clicked.
struct NMMOUSE {
  NMHDR hdr;
  DWORD_PTR dwItemSpec;  // the part (SB_SIMPLEID in simple mode)
  DWORD_PTR dwItemData;
  POINT pt;              // client coordinates
  LPARAM dwHitInfo;
};
// Owner-drawn common controls (WM_DRAWITEM / WM_MEASUREITEM CtlType).
constexpr UINT ODT_HEADER = 100, ODT_TAB = 101, ODT_LISTVIEW = 102;
// Messages every common control answers.
constexpr UINT CCM_FIRST = 0x2000, CCM_SETBKCOLOR = CCM_FIRST + 1;
// Placement styles of the status bar (and tool bars).
constexpr DWORD CCS_TOP = 0x1, CCS_NOMOVEY = 0x2, CCS_BOTTOM = 0x3, CCS_NORESIZE = 0x4,
                CCS_NOPARENTALIGN = 0x8, CCS_ADJUSTABLE = 0x20, CCS_NODIVIDER = 0x40, CCS_VERT = 0x80;
// Asks the parent for text on demand.
inline LPWSTR const LPSTR_TEXTCALLBACKW = reinterpret_cast<LPWSTR>(static_cast<std::intptr_t>(-1));
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKW
constexpr int I_IMAGECALLBACK = -1, I_IMAGENONE = -2, I_CHILDRENCALLBACK = -1;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF, CLR_HILIGHT = CLR_DEFAULT;

// ---- icons (image-list images handed out and taken back as icons) ----
struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;   // white where the icon is transparent
  HBITMAP hbmColor;
};
// Icons made here keep copies of the bitmaps; LoadIcon's standard icons
// have no pixels and draw as nothing.
HICON CreateIconIndirect(const ICONINFO* info);
BOOL GetIconInfo(HICON icon, ICONINFO* out);  // the caller deletes the two bitmaps
BOOL DestroyIcon(HICON icon);
constexpr UINT DI_MASK = 0x1, DI_IMAGE = 0x2, DI_NORMAL = 0x3;
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                HBRUSH flicker, UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// ---- image lists ----
struct IMAGELIST;
typedef IMAGELIST* HIMAGELIST;
constexpr UINT ILC_MASK = 0x1, ILC_COLOR = 0x0, ILC_COLORDDB = 0xFE, ILC_COLOR4 = 0x4,
               ILC_COLOR8 = 0x8, ILC_COLOR16 = 0x10, ILC_COLOR24 = 0x18, ILC_COLOR32 = 0x20;
constexpr UINT ILD_NORMAL = 0x0, ILD_TRANSPARENT = 0x1, ILD_BLEND25 = 0x2, ILD_FOCUS = 0x2,
               ILD_BLEND50 = 0x4, ILD_SELECTED = 0x4, ILD_BLEND = 0x4, ILD_MASK = 0x10,
               ILD_IMAGE = 0x20;
struct IMAGEINFO {
  HBITMAP hbmImage;  // the list's image strip (owned by the list)
  HBITMAP hbmMask;   // its mask strip, null without ILC_MASK
  int Unused1;
  int Unused2;
  RECT rcImage;      // the image's cell in the strips
};
// Handles stay valid until ImageList_Destroy; every call on a destroyed or
// unknown list fails (0, FALSE, -1 or null).
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
// Grows with blank images or drops images from the end.
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count);
// Adds as many images as the bitmap holds (its width / the image width);
// returns the index of the first, or -1. The mask bitmap (white =
// transparent) is used by lists created with ILC_MASK.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels of `maskColor` become transparent (and black in the image).
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// index -1 appends; returns the index used, or -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
BOOL ImageList_Remove(HIMAGELIST list, int index);  // -1 removes every image
inline BOOL ImageList_RemoveAll(HIMAGELIST list) { return ImageList_Remove(list, -1); }
BOOL ImageList_Copy(HIMAGELIST dst, int dstIndex, HIMAGELIST src, int srcIndex, UINT flags);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy,
                      COLORREF background, COLORREF foreground, UINT style);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);  // removes every image
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
// Image dragging: one drag image for the whole program. BeginDrag copies
// the image; DragEnter locks a window (null: the screen) and shows the
// image at (x, y) relative to the window's top-left corner, less the hot
// spot; DragMove follows the pointer; DragShowNolock hides and shows it;
// DragLeave hides it and unlocks; EndDrag forgets it.
BOOL ImageList_BeginDrag(HIMAGELIST track, int index, int dxHotspot, int dyHotspot);
BOOL ImageList_DragEnter(HWND lock, int x, int y);
BOOL ImageList_DragMove(int x, int y);
BOOL ImageList_DragShowNolock(BOOL show);
BOOL ImageList_DragLeave(HWND lock);
void ImageList_EndDrag();
// The list being dragged (null when none), the pointer's position and the
// hot spot; for tests and for code that redraws under the image.
HIMAGELIST ImageList_GetDragImage(POINT* pt, POINT* hotspot);

// ---- tooltips ----
inline constexpr const char16_t* TOOLTIPS_CLASSW = u"tooltips_class32";
#define TOOLTIPS_CLASS TOOLTIPS_CLASSW
constexpr DWORD TTS_ALWAYSTIP = 0x1, TTS_NOPREFIX = 0x2, TTS_NOANIMATE = 0x10, TTS_NOFADE = 0x20,
                TTS_BALLOON = 0x40;
constexpr UINT TTF_IDISHWND = 0x1, TTF_CENTERTIP = 0x2, TTF_RTLREADING = 0x4, TTF_SUBCLASS = 0x10,
               TTF_TRACK = 0x20, TTF_ABSOLUTE = 0x80, TTF_TRANSPARENT = 0x100,
               TTF_DI_SETITEM = 0x8000;
constexpr WPARAM TTDT_AUTOMATIC = 0, TTDT_RESHOW = 1, TTDT_AUTOPOP = 2, TTDT_INITIAL = 3;
constexpr UINT TTM_ACTIVATE = WM_USER + 1, TTM_SETDELAYTIME = WM_USER + 3,
               TTM_RELAYEVENT = WM_USER + 7, TTM_GETTOOLCOUNT = WM_USER + 13,
               TTM_WINDOWFROMPOINT = WM_USER + 16, TTM_TRACKACTIVATE = WM_USER + 17,
               TTM_TRACKPOSITION = WM_USER + 18, TTM_SETTIPBKCOLOR = WM_USER + 19,
               TTM_SETTIPTEXTCOLOR = WM_USER + 20, TTM_GETDELAYTIME = WM_USER + 21,
               TTM_GETTIPBKCOLOR = WM_USER + 22, TTM_GETTIPTEXTCOLOR = WM_USER + 23,
               TTM_SETMAXTIPWIDTH = WM_USER + 24, TTM_GETMAXTIPWIDTH = WM_USER + 25,
               TTM_POP = WM_USER + 28, TTM_UPDATE = WM_USER + 29,
               TTM_ADDTOOLW = WM_USER + 50, TTM_DELTOOLW = WM_USER + 51,
               TTM_NEWTOOLRECTW = WM_USER + 52, TTM_GETTOOLINFOW = WM_USER + 53,
               TTM_SETTOOLINFOW = WM_USER + 54, TTM_HITTESTW = WM_USER + 55,
               TTM_GETTEXTW = WM_USER + 56, TTM_UPDATETIPTEXTW = WM_USER + 57,
               TTM_ENUMTOOLSW = WM_USER + 58, TTM_GETCURRENTTOOLW = WM_USER + 59;
constexpr UINT TTM_ADDTOOL = TTM_ADDTOOLW, TTM_DELTOOL = TTM_DELTOOLW,
               TTM_NEWTOOLRECT = TTM_NEWTOOLRECTW, TTM_GETTOOLINFO = TTM_GETTOOLINFOW,
               TTM_SETTOOLINFO = TTM_SETTOOLINFOW, TTM_HITTEST = TTM_HITTESTW,
               TTM_GETTEXT = TTM_GETTEXTW, TTM_UPDATETIPTEXT = TTM_UPDATETIPTEXTW,
               TTM_ENUMTOOLS = TTM_ENUMTOOLSW, TTM_GETCURRENTTOOL = TTM_GETCURRENTTOOLW;
constexpr UINT TTN_FIRST = 0u - 520u, TTN_GETDISPINFOA = TTN_FIRST - 0, TTN_SHOW = TTN_FIRST - 1,
               TTN_POP = TTN_FIRST - 2, TTN_GETDISPINFOW = TTN_FIRST - 10,
               TTN_GETDISPINFO = TTN_GETDISPINFOW, TTN_NEEDTEXT = TTN_GETDISPINFOW,
               TTN_NEEDTEXTW = TTN_GETDISPINFOW;
struct TOOLINFOW {
  UINT cbSize;
  UINT uFlags;     // TTF_*
  HWND hwnd;       // the window that holds the tool (and gets TTN_GETDISPINFO)
  UINT_PTR uId;    // tool id, or the tool's window with TTF_IDISHWND
  RECT rect;       // the tool's area in hwnd's client coordinates
  HINSTANCE hinst;
  LPWSTR lpszText; // the text, or LPSTR_TEXTCALLBACK
  LPARAM lParam;
};
typedef TOOLINFOW TOOLINFO;
typedef TOOLINFOW TTTOOLINFOW;
struct TTHITTESTINFOW {
  HWND hwnd;
  POINT pt;
  TOOLINFOW ti;
};
struct NMTTDISPINFOW {
  NMHDR hdr;        // idFrom: the tool id (or the tool's window)
  LPWSTR lpszText;  // out: the text (may point at szText)
  WCHAR szText[80];
  HINSTANCE hinst;
  UINT uFlags;      // TTF_IDISHWND when idFrom is a window; the callee may add TTF_DI_SETITEM
  LPARAM lParam;
};
typedef NMTTDISPINFOW NMTTDISPINFO;
typedef NMTTDISPINFOW TOOLTIPTEXTW;

// ---- status bar ----
inline constexpr const char16_t* STATUSCLASSNAMEW = u"msctls_statusbar32";
#define STATUSCLASSNAME STATUSCLASSNAMEW
constexpr DWORD SBARS_SIZEGRIP = 0x100, SBARS_TOOLTIPS = 0x800;
constexpr UINT SB_SETTEXTW = WM_USER + 11, SB_GETTEXTW = WM_USER + 13,
               SB_GETTEXTLENGTHW = WM_USER + 12, SB_SETPARTS = WM_USER + 4,
               SB_GETPARTS = WM_USER + 6, SB_GETBORDERS = WM_USER + 7,
               SB_SETMINHEIGHT = WM_USER + 8, SB_SIMPLE = WM_USER + 9, SB_GETRECT = WM_USER + 10,
               SB_ISSIMPLE = WM_USER + 14, SB_SETTIPTEXTW = WM_USER + 17,
               SB_GETTIPTEXTW = WM_USER + 19, SB_SETBKCOLOR = CCM_SETBKCOLOR;
constexpr UINT SB_SETTEXT = SB_SETTEXTW, SB_GETTEXT = SB_GETTEXTW,
               SB_GETTEXTLENGTH = SB_GETTEXTLENGTHW;
// SB_SETTEXT wParam: part index in the low byte (SB_SIMPLEID for the simple
// mode's text) and drawing flags above it.
constexpr WPARAM SBT_NOBORDERS = 0x100, SBT_POPOUT = 0x200, SBT_RTLREADING = 0x400,
                 SBT_NOTABPARSING = 0x800, SBT_OWNERDRAW = 0x1000, SB_SIMPLEID = 0xFF;

// ---- header ----
inline constexpr const char16_t* WC_HEADERW = u"SysHeader32";
#define WC_HEADER WC_HEADERW
constexpr DWORD HDS_HORZ = 0x0, HDS_BUTTONS = 0x2, HDS_HOTTRACK = 0x4, HDS_HIDDEN = 0x8,
                HDS_DRAGDROP = 0x40, HDS_FULLDRAG = 0x80;
constexpr UINT HDM_FIRST = 0x1200, HDM_GETITEMCOUNT = HDM_FIRST + 0, HDM_DELETEITEM = HDM_FIRST + 2,
               HDM_LAYOUT = HDM_FIRST + 5, HDM_HITTEST = HDM_FIRST + 6,
               HDM_GETITEMRECT = HDM_FIRST + 7, HDM_SETIMAGELIST = HDM_FIRST + 8,
               HDM_GETIMAGELIST = HDM_FIRST + 9, HDM_INSERTITEMW = HDM_FIRST + 10,
               HDM_GETITEMW = HDM_FIRST + 11, HDM_SETITEMW = HDM_FIRST + 12,
               HDM_ORDERTOINDEX = HDM_FIRST + 15, HDM_GETORDERARRAY = HDM_FIRST + 17,
               HDM_SETORDERARRAY = HDM_FIRST + 18;
constexpr UINT HDM_INSERTITEM = HDM_INSERTITEMW, HDM_GETITEM = HDM_GETITEMW, HDM_SETITEM = HDM_SETITEMW;
constexpr UINT HDI_WIDTH = 0x1, HDI_HEIGHT = HDI_WIDTH, HDI_TEXT = 0x2, HDI_FORMAT = 0x4,
               HDI_LPARAM = 0x8, HDI_BITMAP = 0x10, HDI_IMAGE = 0x20, HDI_DI_SETITEM = 0x40,
               HDI_ORDER = 0x80;
constexpr int HDF_LEFT = 0x0, HDF_RIGHT = 0x1, HDF_CENTER = 0x2, HDF_JUSTIFYMASK = 0x3,
              HDF_RTLREADING = 0x4, HDF_IMAGE = 0x800, HDF_BITMAP_ON_RIGHT = 0x1000,
              HDF_BITMAP = 0x2000, HDF_STRING = 0x4000, HDF_OWNERDRAW = 0x8000;
constexpr UINT HHT_NOWHERE = 0x1, HHT_ONHEADER = 0x2, HHT_ONDIVIDER = 0x4, HHT_ONDIVOPEN = 0x8,
               HHT_ABOVE = 0x100, HHT_BELOW = 0x200, HHT_TORIGHT = 0x400, HHT_TOLEFT = 0x800;
constexpr UINT HDN_FIRST = 0u - 300u, HDN_ITEMCHANGINGA = HDN_FIRST - 0,
               HDN_ITEMCHANGEDA = HDN_FIRST - 1, HDN_ITEMCLICKA = HDN_FIRST - 2,
               HDN_ITEMDBLCLICKA = HDN_FIRST - 3, HDN_DIVIDERDBLCLICKA = HDN_FIRST - 5,
               HDN_BEGINTRACKA = HDN_FIRST - 6, HDN_ENDTRACKA = HDN_FIRST - 7,
               HDN_TRACKA = HDN_FIRST - 8, HDN_ITEMCHANGINGW = HDN_FIRST - 20,
               HDN_ITEMCHANGEDW = HDN_FIRST - 21, HDN_ITEMCLICKW = HDN_FIRST - 22,
               HDN_ITEMDBLCLICKW = HDN_FIRST - 23, HDN_DIVIDERDBLCLICKW = HDN_FIRST - 25,
               HDN_BEGINTRACKW = HDN_FIRST - 26, HDN_ENDTRACKW = HDN_FIRST - 27,
               HDN_TRACKW = HDN_FIRST - 28;
constexpr UINT HDN_ITEMCHANGING = HDN_ITEMCHANGINGW, HDN_ITEMCHANGED = HDN_ITEMCHANGEDW,
               HDN_ITEMCLICK = HDN_ITEMCLICKW, HDN_ITEMDBLCLICK = HDN_ITEMDBLCLICKW,
               HDN_DIVIDERDBLCLICK = HDN_DIVIDERDBLCLICKW, HDN_BEGINTRACK = HDN_BEGINTRACKW,
               HDN_ENDTRACK = HDN_ENDTRACKW, HDN_TRACK = HDN_TRACKW;
struct HDITEMW {
  UINT mask;      // HDI_*
  int cxy;        // width
  LPWSTR pszText;
  HBITMAP hbm;    // HDF_BITMAP: drawn beside (or instead of) the text; not owned
  int cchTextMax;
  int fmt;        // HDF_*
  LPARAM lParam;
  int iImage;     // HDF_IMAGE: index in the header's image list
  int iOrder;
};
typedef HDITEMW HDITEM;
struct HDHITTESTINFO {
  POINT pt;
  UINT flags;  // HHT_*
  int iItem;
};
struct HDLAYOUT {
  RECT* prc;          // in: the parent's area; out: what is left below the header
  WINDOWPOS* pwpos;   // out: where the header goes
};
// HDN_*: the item and button (0 left, 1 right); pitem describes the change
// (HDN_ITEMCHANGING / HDN_BEGINTRACK / HDN_TRACK answer non-zero to veto).
struct NMHEADERW {
  NMHDR hdr;
  int iItem;
  int iButton;
  HDITEMW* pitem;
};
typedef NMHEADERW NMHEADER;

// ---- tab control ----
inline constexpr const char16_t* WC_TABCONTROLW = u"SysTabControl32";
#define WC_TABCONTROL WC_TABCONTROLW
constexpr DWORD TCS_SCROLLOPPOSITE = 0x1, TCS_BOTTOM = 0x2, TCS_RIGHT = 0x2, TCS_MULTISELECT = 0x4,
                TCS_FLATBUTTONS = 0x8, TCS_FORCEICONLEFT = 0x10, TCS_FORCELABELLEFT = 0x20,
                TCS_HOTTRACK = 0x40, TCS_VERTICAL = 0x80, TCS_TABS = 0x0, TCS_BUTTONS = 0x100,
                TCS_SINGLELINE = 0x0, TCS_MULTILINE = 0x200, TCS_RIGHTJUSTIFY = 0x0,
                TCS_FIXEDWIDTH = 0x400, TCS_RAGGEDRIGHT = 0x800, TCS_FOCUSONBUTTONDOWN = 0x1000,
                TCS_OWNERDRAWFIXED = 0x2000, TCS_TOOLTIPS = 0x4000, TCS_FOCUSNEVER = 0x8000;
constexpr UINT TCM_FIRST = 0x1300, TCM_GETIMAGELIST = TCM_FIRST + 2,
               TCM_SETIMAGELIST = TCM_FIRST + 3, TCM_GETITEMCOUNT = TCM_FIRST + 4,
               TCM_DELETEITEM = TCM_FIRST + 8, TCM_DELETEALLITEMS = TCM_FIRST + 9,
               TCM_GETITEMRECT = TCM_FIRST + 10, TCM_GETCURSEL = TCM_FIRST + 11,
               TCM_SETCURSEL = TCM_FIRST + 12, TCM_HITTEST = TCM_FIRST + 13,
               TCM_ADJUSTRECT = TCM_FIRST + 40, TCM_SETITEMSIZE = TCM_FIRST + 41,
               TCM_GETROWCOUNT = TCM_FIRST + 44, TCM_GETCURFOCUS = TCM_FIRST + 47,
               TCM_SETCURFOCUS = TCM_FIRST + 48, TCM_GETITEMW = TCM_FIRST + 60,
               TCM_SETITEMW = TCM_FIRST + 61, TCM_INSERTITEMW = TCM_FIRST + 62;
constexpr UINT TCM_GETITEM = TCM_GETITEMW, TCM_SETITEM = TCM_SETITEMW, TCM_INSERTITEM = TCM_INSERTITEMW;
constexpr UINT TCIF_TEXT = 0x1, TCIF_IMAGE = 0x2, TCIF_RTLREADING = 0x4, TCIF_PARAM = 0x8,
               TCIF_STATE = 0x10;
constexpr UINT TCHT_NOWHERE = 0x1, TCHT_ONITEMICON = 0x2, TCHT_ONITEMLABEL = 0x4,
               TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;
constexpr UINT TCN_FIRST = 0u - 550u, TCN_KEYDOWN = TCN_FIRST - 0, TCN_SELCHANGE = TCN_FIRST - 1,
               TCN_SELCHANGING = TCN_FIRST - 2;
struct TCITEMW {
  UINT mask;  // TCIF_*
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;  // -1: none
  LPARAM lParam;
};
typedef TCITEMW TCITEM;
typedef TCITEMW TC_ITEM;
struct TCHITTESTINFO {
  POINT pt;
  UINT flags;  // TCHT_*
};
struct NMTCKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

// ---- list view ----
inline constexpr const char16_t* WC_LISTVIEWW = u"SysListView32";
#define WC_LISTVIEW WC_LISTVIEWW
constexpr DWORD LVS_ICON = 0x0, LVS_REPORT = 0x1, LVS_SMALLICON = 0x2, LVS_LIST = 0x3,
                LVS_TYPEMASK = 0x3, LVS_SINGLESEL = 0x4, LVS_SHOWSELALWAYS = 0x8,
                LVS_SORTASCENDING = 0x10, LVS_SORTDESCENDING = 0x20, LVS_SHAREIMAGELISTS = 0x40,
                LVS_NOLABELWRAP = 0x80, LVS_AUTOARRANGE = 0x100, LVS_EDITLABELS = 0x200,
                LVS_OWNERDRAWFIXED = 0x400, LVS_ALIGNTOP = 0x0, LVS_ALIGNLEFT = 0x800,
                LVS_OWNERDATA = 0x1000, LVS_NOSCROLL = 0x2000, LVS_NOCOLUMNHEADER = 0x4000,
                LVS_NOSORTHEADER = 0x8000;
constexpr DWORD LVS_EX_GRIDLINES = 0x1, LVS_EX_SUBITEMIMAGES = 0x2, LVS_EX_CHECKBOXES = 0x4,
                LVS_EX_TRACKSELECT = 0x8, LVS_EX_HEADERDRAGDROP = 0x10,
                LVS_EX_FULLROWSELECT = 0x20, LVS_EX_ONECLICKACTIVATE = 0x40;
constexpr UINT LVM_FIRST = 0x1000, LVM_GETBKCOLOR = LVM_FIRST + 0, LVM_SETBKCOLOR = LVM_FIRST + 1,
               LVM_GETIMAGELIST = LVM_FIRST + 2, LVM_SETIMAGELIST = LVM_FIRST + 3,
               LVM_GETITEMCOUNT = LVM_FIRST + 4, LVM_DELETEITEM = LVM_FIRST + 8,
               LVM_DELETEALLITEMS = LVM_FIRST + 9, LVM_GETNEXTITEM = LVM_FIRST + 12,
               LVM_GETITEMRECT = LVM_FIRST + 14, LVM_SETITEMPOSITION = LVM_FIRST + 15,
               LVM_GETITEMPOSITION = LVM_FIRST + 16, LVM_HITTEST = LVM_FIRST + 18,
               LVM_ENSUREVISIBLE = LVM_FIRST + 19, LVM_SCROLL = LVM_FIRST + 20,
               LVM_REDRAWITEMS = LVM_FIRST + 21, LVM_ARRANGE = LVM_FIRST + 22,
               LVM_GETEDITCONTROL = LVM_FIRST + 24, LVM_DELETECOLUMN = LVM_FIRST + 28,
               LVM_GETCOLUMNWIDTH = LVM_FIRST + 29, LVM_SETCOLUMNWIDTH = LVM_FIRST + 30,
               LVM_GETHEADER = LVM_FIRST + 31, LVM_CREATEDRAGIMAGE = LVM_FIRST + 33,
               LVM_GETVIEWRECT = LVM_FIRST + 34, LVM_GETTEXTCOLOR = LVM_FIRST + 35,
               LVM_SETTEXTCOLOR = LVM_FIRST + 36, LVM_GETTEXTBKCOLOR = LVM_FIRST + 37,
               LVM_SETTEXTBKCOLOR = LVM_FIRST + 38, LVM_GETTOPINDEX = LVM_FIRST + 39,
               LVM_GETCOUNTPERPAGE = LVM_FIRST + 40, LVM_GETORIGIN = LVM_FIRST + 41,
               LVM_UPDATE = LVM_FIRST + 42, LVM_SETITEMSTATE = LVM_FIRST + 43,
               LVM_GETITEMSTATE = LVM_FIRST + 44, LVM_SETITEMCOUNT = LVM_FIRST + 47,
               LVM_SORTITEMS = LVM_FIRST + 48, LVM_GETSELECTEDCOUNT = LVM_FIRST + 50,
               LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54,
               LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55, LVM_GETSUBITEMRECT = LVM_FIRST + 56,
               LVM_SUBITEMHITTEST = LVM_FIRST + 57, LVM_GETSELECTIONMARK = LVM_FIRST + 66,
               LVM_SETSELECTIONMARK = LVM_FIRST + 67, LVM_GETITEMW = LVM_FIRST + 75,
               LVM_SETITEMW = LVM_FIRST + 76, LVM_INSERTITEMW = LVM_FIRST + 77,
               LVM_SORTITEMSEX = LVM_FIRST + 81, LVM_FINDITEMW = LVM_FIRST + 83,
               LVM_GETSTRINGWIDTHW = LVM_FIRST + 87, LVM_GETCOLUMNW = LVM_FIRST + 95,
               LVM_SETCOLUMNW = LVM_FIRST + 96, LVM_INSERTCOLUMNW = LVM_FIRST + 97,
               LVM_GETITEMTEXTW = LVM_FIRST + 115, LVM_SETITEMTEXTW = LVM_FIRST + 116,
               LVM_EDITLABELW = LVM_FIRST + 118;
constexpr UINT LVM_GETITEM = LVM_GETITEMW, LVM_SETITEM = LVM_SETITEMW,
               LVM_INSERTITEM = LVM_INSERTITEMW, LVM_FINDITEM = LVM_FINDITEMW,
               LVM_GETSTRINGWIDTH = LVM_GETSTRINGWIDTHW, LVM_GETCOLUMN = LVM_GETCOLUMNW,
               LVM_SETCOLUMN = LVM_SETCOLUMNW, LVM_INSERTCOLUMN = LVM_INSERTCOLUMNW,
               LVM_GETITEMTEXT = LVM_GETITEMTEXTW, LVM_SETITEMTEXT = LVM_SETITEMTEXTW,
               LVM_EDITLABEL = LVM_EDITLABELW;
constexpr UINT LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_PARAM = 0x4, LVIF_STATE = 0x8,
               LVIF_INDENT = 0x10, LVIF_DI_SETITEM = 0x1000;
constexpr UINT LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2, LVIS_CUT = 0x4, LVIS_DROPHILITED = 0x8,
               LVIS_OVERLAYMASK = 0xF00, LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }
constexpr int LVNI_ALL = 0x0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2, LVNI_CUT = 0x4,
              LVNI_DROPHILITED = 0x8, LVNI_ABOVE = 0x100, LVNI_BELOW = 0x200,
              LVNI_TOLEFT = 0x400, LVNI_TORIGHT = 0x800;
constexpr int LVIR_BOUNDS = 0, LVIR_ICON = 1, LVIR_LABEL = 2, LVIR_SELECTBOUNDS = 3;
constexpr UINT LVHT_NOWHERE = 0x1, LVHT_ONITEMICON = 0x2, LVHT_ONITEMLABEL = 0x4,
               LVHT_ONITEMSTATEICON = 0x8, LVHT_ONITEM = 0xE, LVHT_ABOVE = 0x8,
               LVHT_BELOW = 0x10, LVHT_TORIGHT = 0x20, LVHT_TOLEFT = 0x40;
constexpr WPARAM LVSIL_NORMAL = 0, LVSIL_SMALL = 1, LVSIL_STATE = 2;
constexpr UINT LVCF_FMT = 0x1, LVCF_WIDTH = 0x2, LVCF_TEXT = 0x4, LVCF_SUBITEM = 0x8,
               LVCF_IMAGE = 0x10, LVCF_ORDER = 0x20;
constexpr int LVCFMT_LEFT = 0x0, LVCFMT_RIGHT = 0x1, LVCFMT_CENTER = 0x2,
              LVCFMT_JUSTIFYMASK = 0x3;
constexpr int LVSCW_AUTOSIZE = -1, LVSCW_AUTOSIZE_USEHEADER = -2;
constexpr UINT LVFI_PARAM = 0x1, LVFI_STRING = 0x2, LVFI_PARTIAL = 0x8, LVFI_WRAP = 0x20;
constexpr UINT LVN_FIRST = 0u - 100u, LVN_ITEMCHANGING = LVN_FIRST - 0,
               LVN_ITEMCHANGED = LVN_FIRST - 1, LVN_INSERTITEM = LVN_FIRST - 2,
               LVN_DELETEITEM = LVN_FIRST - 3, LVN_DELETEALLITEMS = LVN_FIRST - 4,
               LVN_BEGINLABELEDITA = LVN_FIRST - 5, LVN_ENDLABELEDITA = LVN_FIRST - 6,
               LVN_COLUMNCLICK = LVN_FIRST - 8, LVN_BEGINDRAG = LVN_FIRST - 9,
               LVN_BEGINRDRAG = LVN_FIRST - 11, LVN_GETDISPINFOA = LVN_FIRST - 50,
               LVN_SETDISPINFOA = LVN_FIRST - 51, LVN_KEYDOWN = LVN_FIRST - 55,
               LVN_BEGINLABELEDITW = LVN_FIRST - 75, LVN_ENDLABELEDITW = LVN_FIRST - 76,
               LVN_GETDISPINFOW = LVN_FIRST - 77, LVN_SETDISPINFOW = LVN_FIRST - 78;
constexpr UINT LVN_BEGINLABELEDIT = LVN_BEGINLABELEDITW, LVN_ENDLABELEDIT = LVN_ENDLABELEDITW,
               LVN_GETDISPINFO = LVN_GETDISPINFOW, LVN_SETDISPINFO = LVN_SETDISPINFOW;
struct LVITEMW {
  UINT mask;        // LVIF_*
  int iItem;
  int iSubItem;
  UINT state;       // LVIS_*
  UINT stateMask;
  LPWSTR pszText;   // or LPSTR_TEXTCALLBACK: asked for with LVN_GETDISPINFO
  int cchTextMax;
  int iImage;       // or I_IMAGECALLBACK
  LPARAM lParam;
  int iIndent;
};
typedef LVITEMW LVITEM;
typedef LVITEMW LV_ITEM;
struct LVCOLUMNW {
  UINT mask;  // LVCF_*
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
};
typedef LVCOLUMNW LVCOLUMN;
typedef LVCOLUMNW LV_COLUMN;
struct LVHITTESTINFO {
  POINT pt;
  UINT flags;  // LVHT_*
  int iItem;
  int iSubItem;
};
struct LVFINDINFOW {
  UINT flags;  // LVFI_*
  LPCWSTR psz;
  LPARAM lParam;
  POINT pt;
  UINT vkDirection;
};
typedef LVFINDINFOW LVFINDINFO;
// LVN_ITEMCHANGING (non-zero answer vetoes), LVN_ITEMCHANGED, LVN_BEGINDRAG,
// LVN_COLUMNCLICK, LVN_DELETEITEM, LVN_INSERTITEM.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;  // LVIF_* of what changes
  POINT ptAction;
  LPARAM lParam;
};
typedef NMLISTVIEW NM_LISTVIEW;
typedef NMLISTVIEW* LPNMLISTVIEW;
// NM_CLICK / NM_DBLCLK / NM_RCLICK of a list view.
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};
// LVN_GETDISPINFO / LVN_BEGINLABELEDIT / LVN_ENDLABELEDIT (item.pszText null
// when the edit was cancelled; a non-zero answer keeps the new text).
struct NMLVDISPINFOW {
  NMHDR hdr;
  LVITEMW item;
};
typedef NMLVDISPINFOW NMLVDISPINFO;
typedef NMLVDISPINFOW LV_DISPINFO;
struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};
typedef NMLVKEYDOWN LV_KEYDOWN;
typedef int (*PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);

// ---- tree view ----
inline constexpr const char16_t* WC_TREEVIEWW = u"SysTreeView32";
#define WC_TREEVIEW WC_TREEVIEWW
struct TREEITEM;
typedef TREEITEM* HTREEITEM;
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0xFFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0xFFFE));
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0xFFFD));
constexpr DWORD TVS_HASBUTTONS = 0x1, TVS_HASLINES = 0x2, TVS_LINESATROOT = 0x4,
                TVS_EDITLABELS = 0x8, TVS_DISABLEDRAGDROP = 0x10, TVS_SHOWSELALWAYS = 0x20,
                TVS_RTLREADING = 0x40, TVS_NOTOOLTIPS = 0x80, TVS_CHECKBOXES = 0x100,
                TVS_TRACKSELECT = 0x200, TVS_SINGLEEXPAND = 0x400, TVS_INFOTIP = 0x800,
                TVS_FULLROWSELECT = 0x1000;
constexpr UINT TV_FIRST = 0x1100, TVM_DELETEITEM = TV_FIRST + 1, TVM_EXPAND = TV_FIRST + 2,
               TVM_GETITEMRECT = TV_FIRST + 4, TVM_GETCOUNT = TV_FIRST + 5,
               TVM_GETINDENT = TV_FIRST + 6, TVM_SETINDENT = TV_FIRST + 7,
               TVM_GETIMAGELIST = TV_FIRST + 8, TVM_SETIMAGELIST = TV_FIRST + 9,
               TVM_GETNEXTITEM = TV_FIRST + 10, TVM_SELECTITEM = TV_FIRST + 11,
               TVM_GETEDITCONTROL = TV_FIRST + 15, TVM_GETVISIBLECOUNT = TV_FIRST + 16,
               TVM_HITTEST = TV_FIRST + 17, TVM_CREATEDRAGIMAGE = TV_FIRST + 18,
               TVM_SORTCHILDREN = TV_FIRST + 19, TVM_ENSUREVISIBLE = TV_FIRST + 20,
               TVM_SORTCHILDRENCB = TV_FIRST + 21, TVM_ENDEDITLABELNOW = TV_FIRST + 22,
               TVM_SETITEMHEIGHT = TV_FIRST + 27, TVM_GETITEMHEIGHT = TV_FIRST + 28,
               TVM_GETITEMSTATE = TV_FIRST + 39, TVM_INSERTITEMW = TV_FIRST + 50,
               TVM_GETITEMW = TV_FIRST + 62, TVM_SETITEMW = TV_FIRST + 63,
               TVM_EDITLABELW = TV_FIRST + 65;
constexpr UINT TVM_INSERTITEM = TVM_INSERTITEMW, TVM_GETITEM = TVM_GETITEMW,
               TVM_SETITEM = TVM_SETITEMW, TVM_EDITLABEL = TVM_EDITLABELW;
constexpr UINT TVIF_TEXT = 0x1, TVIF_IMAGE = 0x2, TVIF_PARAM = 0x4, TVIF_STATE = 0x8,
               TVIF_HANDLE = 0x10, TVIF_SELECTEDIMAGE = 0x20, TVIF_CHILDREN = 0x40,
               TVIF_DI_SETITEM = 0x1000;
constexpr UINT TVIS_SELECTED = 0x2, TVIS_CUT = 0x4, TVIS_DROPHILITED = 0x8, TVIS_BOLD = 0x10,
               TVIS_EXPANDED = 0x20, TVIS_EXPANDEDONCE = 0x40, TVIS_EXPANDPARTIAL = 0x80,
               TVIS_OVERLAYMASK = 0xF00, TVIS_STATEIMAGEMASK = 0xF000;
constexpr WPARAM TVE_COLLAPSE = 0x1, TVE_EXPAND = 0x2, TVE_TOGGLE = 0x3,
                 TVE_EXPANDPARTIAL = 0x4000, TVE_COLLAPSERESET = 0x8000;
constexpr WPARAM TVGN_ROOT = 0x0, TVGN_NEXT = 0x1, TVGN_PREVIOUS = 0x2, TVGN_PARENT = 0x3,
                 TVGN_CHILD = 0x4, TVGN_FIRSTVISIBLE = 0x5, TVGN_NEXTVISIBLE = 0x6,
                 TVGN_PREVIOUSVISIBLE = 0x7, TVGN_DROPHILITE = 0x8, TVGN_CARET = 0x9,
                 TVGN_LASTVISIBLE = 0xA;
constexpr UINT TVC_UNKNOWN = 0x0, TVC_BYMOUSE = 0x1, TVC_BYKEYBOARD = 0x2;
constexpr UINT TVHT_NOWHERE = 0x1, TVHT_ONITEMICON = 0x2, TVHT_ONITEMLABEL = 0x4,
               TVHT_ONITEMINDENT = 0x8, TVHT_ONITEMBUTTON = 0x10, TVHT_ONITEMRIGHT = 0x20,
               TVHT_ONITEMSTATEICON = 0x40, TVHT_ONITEM = 0x46, TVHT_ABOVE = 0x100,
               TVHT_BELOW = 0x200, TVHT_TORIGHT = 0x400, TVHT_TOLEFT = 0x800;
constexpr WPARAM TVSIL_NORMAL = 0, TVSIL_STATE = 2;
constexpr UINT TVN_FIRST = 0u - 400u, TVN_SELCHANGINGA = TVN_FIRST - 1,
               TVN_SELCHANGEDA = TVN_FIRST - 2, TVN_GETDISPINFOA = TVN_FIRST - 3,
               TVN_SETDISPINFOA = TVN_FIRST - 4, TVN_ITEMEXPANDINGA = TVN_FIRST - 5,
               TVN_ITEMEXPANDEDA = TVN_FIRST - 6, TVN_BEGINDRAGA = TVN_FIRST - 7,
               TVN_BEGINRDRAGA = TVN_FIRST - 8, TVN_DELETEITEMA = TVN_FIRST - 9,
               TVN_BEGINLABELEDITA = TVN_FIRST - 10, TVN_ENDLABELEDITA = TVN_FIRST - 11,
               TVN_KEYDOWN = TVN_FIRST - 12, TVN_SELCHANGINGW = TVN_FIRST - 50,
               TVN_SELCHANGEDW = TVN_FIRST - 51, TVN_GETDISPINFOW = TVN_FIRST - 52,
               TVN_SETDISPINFOW = TVN_FIRST - 53, TVN_ITEMEXPANDINGW = TVN_FIRST - 54,
               TVN_ITEMEXPANDEDW = TVN_FIRST - 55, TVN_BEGINDRAGW = TVN_FIRST - 56,
               TVN_BEGINRDRAGW = TVN_FIRST - 57, TVN_DELETEITEMW = TVN_FIRST - 58,
               TVN_BEGINLABELEDITW = TVN_FIRST - 59, TVN_ENDLABELEDITW = TVN_FIRST - 60;
constexpr UINT TVN_SELCHANGING = TVN_SELCHANGINGW, TVN_SELCHANGED = TVN_SELCHANGEDW,
               TVN_GETDISPINFO = TVN_GETDISPINFOW, TVN_SETDISPINFO = TVN_SETDISPINFOW,
               TVN_ITEMEXPANDING = TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDED = TVN_ITEMEXPANDEDW,
               TVN_BEGINDRAG = TVN_BEGINDRAGW, TVN_BEGINRDRAG = TVN_BEGINRDRAGW,
               TVN_DELETEITEM = TVN_DELETEITEMW, TVN_BEGINLABELEDIT = TVN_BEGINLABELEDITW,
               TVN_ENDLABELEDIT = TVN_ENDLABELEDITW;
struct TVITEMW {
  UINT mask;  // TVIF_*
  HTREEITEM hItem;
  UINT state;  // TVIS_*
  UINT stateMask;
  LPWSTR pszText;  // or LPSTR_TEXTCALLBACK
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;  // or I_CHILDRENCALLBACK
  LPARAM lParam;
};
typedef TVITEMW TVITEM;
typedef TVITEMW TV_ITEM;
struct TVINSERTSTRUCTW {
  HTREEITEM hParent;      // TVI_ROOT or null for a top-level item
  HTREEITEM hInsertAfter; // an item, TVI_FIRST, TVI_LAST or TVI_SORT
  TVITEMW item;
};
typedef TVINSERTSTRUCTW TVINSERTSTRUCT;
typedef TVINSERTSTRUCTW TV_INSERTSTRUCT;
struct TVHITTESTINFO {
  POINT pt;
  UINT flags;  // TVHT_*
  HTREEITEM hItem;
};
typedef int (*PFNTVCOMPARE)(LPARAM, LPARAM, LPARAM);
struct TVSORTCB {
  HTREEITEM hParent;
  PFNTVCOMPARE lpfnCompare;
  LPARAM lParam;
};
// TVN_SELCHANGING / TVN_ITEMEXPANDING (non-zero answer vetoes), TVN_SELCHANGED,
// TVN_ITEMEXPANDED (action: TVE_*), TVN_BEGINDRAG, TVN_DELETEITEM (itemOld).
struct NMTREEVIEWW {
  NMHDR hdr;
  UINT action;  // TVC_* for selection, TVE_* for expansion
  TVITEMW itemOld;
  TVITEMW itemNew;
  POINT ptDrag;
};
typedef NMTREEVIEWW NMTREEVIEW;
typedef NMTREEVIEWW NM_TREEVIEW;
typedef NMTREEVIEWW* LPNMTREEVIEW;
struct NMTVDISPINFOW {
  NMHDR hdr;
  TVITEMW item;
};
typedef NMTVDISPINFOW NMTVDISPINFO;
typedef NMTVDISPINFOW TV_DISPINFO;
struct NMTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

// ---- date-time picker ----
inline constexpr const char16_t* DATETIMEPICK_CLASSW = u"SysDateTimePick32";
#define DATETIMEPICK_CLASS DATETIMEPICK_CLASSW
struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;      // 1-12
  WORD wDayOfWeek;  // 0 = Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
constexpr DWORD DTS_UPDOWN = 0x1, DTS_SHOWNONE = 0x2, DTS_SHORTDATEFORMAT = 0x0,
                DTS_LONGDATEFORMAT = 0x4, DTS_SHORTDATECENTURYFORMAT = 0xC, DTS_TIMEFORMAT = 0x9,
                DTS_APPCANPARSE = 0x10, DTS_RIGHTALIGN = 0x20;
constexpr UINT DTM_FIRST = 0x1000, DTM_GETSYSTEMTIME = DTM_FIRST + 1,
               DTM_SETSYSTEMTIME = DTM_FIRST + 2, DTM_GETRANGE = DTM_FIRST + 3,
               DTM_SETRANGE = DTM_FIRST + 4, DTM_GETMONTHCAL = DTM_FIRST + 8,
               DTM_SETFORMATW = DTM_FIRST + 50;
constexpr UINT DTM_SETFORMAT = DTM_SETFORMATW;
constexpr LRESULT GDT_ERROR = -1, GDT_VALID = 0, GDT_NONE = 1;
constexpr WPARAM GDTR_MIN = 0x1, GDTR_MAX = 0x2;
constexpr UINT DTN_FIRST = 0u - 740u, DTN_FIRST2 = 0u - 753u, DTN_USERSTRINGW = DTN_FIRST - 5,
               DTN_WMKEYDOWNW = DTN_FIRST - 4, DTN_CLOSEUP = DTN_FIRST2,
               DTN_DROPDOWN = DTN_FIRST2 - 1, DTN_USERSTRINGA = DTN_FIRST2 - 5,
               DTN_DATETIMECHANGE = DTN_FIRST2 - 6;
constexpr UINT DTN_USERSTRING = DTN_USERSTRINGW;
struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags;  // GDT_VALID or GDT_NONE
  SYSTEMTIME st;
};
// DTN_USERSTRING (DTS_APPCANPARSE): the text typed; the parent fills st and
// dwFlags (GDT_VALID, GDT_NONE, or GDT_ERROR to keep the old date).
struct NMDATETIMESTRINGW {
  NMHDR nmhdr;
  LPCWSTR pszUserString;
  SYSTEMTIME st;
  DWORD dwFlags;
};
typedef NMDATETIMESTRINGW NMDATETIMESTRING;

// ---- the picker's drop-down month calendar (DTM_GETMONTHCAL while it is open) ----
constexpr UINT MCM_FIRST = 0x1000, MCM_GETCURSEL = MCM_FIRST + 1, MCM_GETTODAY = MCM_FIRST + 13,
               MCM_HITTEST = MCM_FIRST + 14;
constexpr UINT MCHT_NOWHERE = 0x0, MCHT_TITLE = 0x10000, MCHT_CALENDAR = 0x20000,
               MCHT_NEXT = 0x1000000, MCHT_PREV = 0x2000000,
               MCHT_TITLEBTNNEXT = MCHT_TITLE | MCHT_NEXT | 0x3,
               MCHT_TITLEBTNPREV = MCHT_TITLE | MCHT_PREV | 0x3,
               MCHT_CALENDARDATE = MCHT_CALENDAR | 0x1, MCHT_CALENDARDAY = MCHT_CALENDAR | 0x2,
               MCHT_CALENDARDATENEXT = MCHT_CALENDARDATE | MCHT_NEXT,
               MCHT_CALENDARDATEPREV = MCHT_CALENDARDATE | MCHT_PREV;
// MCM_HITTEST: pt in the calendar's client coordinates; answers uHit (MCHT_*)
// and, on a date, st.
struct MCHITTESTINFO {
  UINT cbSize;
  POINT pt;
  UINT uHit;
  SYSTEMTIME st;
};
