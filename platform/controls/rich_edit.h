// The rich edit control ("RichEdit20W"): multi-line text with character
// formats (face, size, bold, italic, underline, strike-out, colour),
// a selection in character positions, multi-level undo that groups typing
// word by word, find, printing through EM_FORMATRANGE and streaming as
// plain text or RTF.
//
// Paragraphs end with a single CR (character positions count it as one);
// WM_GETTEXT and GT_USECRLF give CR LF. Text set or pasted with CR LF or LF
// line ends is stored with CR.
#pragma once

#include <cstdint>

#include "platform/controls/controls.h"

inline constexpr const char16_t* RICHEDIT_CLASSW = u"RichEdit20W";
inline constexpr const char16_t* RICHEDIT_CLASSA = u"RichEdit20A";
#define RICHEDIT_CLASS RICHEDIT_CLASSW

// Messages.
constexpr UINT EM_CANPASTE = WM_USER + 50, EM_EXGETSEL = WM_USER + 52, EM_EXLIMITTEXT = WM_USER + 53,
               EM_EXLINEFROMCHAR = WM_USER + 54, EM_EXSETSEL = WM_USER + 55, EM_FINDTEXT = WM_USER + 56,
               EM_FORMATRANGE = WM_USER + 57, EM_GETCHARFORMAT = WM_USER + 58,
               EM_GETEVENTMASK = WM_USER + 59, EM_GETPARAFORMAT = WM_USER + 61,
               EM_GETSELTEXT = WM_USER + 62, EM_HIDESELECTION = WM_USER + 63,
               EM_PASTESPECIAL = WM_USER + 64, EM_SELECTIONTYPE = WM_USER + 66,
               EM_SETBKGNDCOLOR = WM_USER + 67, EM_SETCHARFORMAT = WM_USER + 68,
               EM_SETEVENTMASK = WM_USER + 69, EM_SETPARAFORMAT = WM_USER + 71,
               EM_SETTARGETDEVICE = WM_USER + 72, EM_STREAMIN = WM_USER + 73,
               EM_STREAMOUT = WM_USER + 74, EM_GETTEXTRANGE = WM_USER + 75,
               EM_FINDWORDBREAK = WM_USER + 76, EM_SETOPTIONS = WM_USER + 77,
               EM_GETOPTIONS = WM_USER + 78, EM_FINDTEXTEX = WM_USER + 79,
               EM_SETUNDOLIMIT = WM_USER + 82, EM_REDO = WM_USER + 84, EM_CANREDO = WM_USER + 85,
               EM_GETUNDONAME = WM_USER + 86, EM_GETREDONAME = WM_USER + 87,
               EM_STOPGROUPTYPING = WM_USER + 88, EM_SETTEXTMODE = WM_USER + 89,
               EM_GETTEXTMODE = WM_USER + 90, EM_GETTEXTEX = WM_USER + 94,
               EM_GETTEXTLENGTHEX = WM_USER + 95, EM_SETTEXTEX = WM_USER + 97,
               EM_SETLANGOPTIONS = WM_USER + 120, EM_GETLANGOPTIONS = WM_USER + 121,
               EM_FINDTEXTW = WM_USER + 123, EM_FINDTEXTEXW = WM_USER + 124;

// Notifications: EN_SELCHANGE comes in WM_NOTIFY with a SELCHANGE record.
// EN_CHANGE and EN_UPDATE (WM_COMMAND) and EN_SELCHANGE are sent only when
// the event mask asks for them; EN_SETFOCUS / EN_KILLFOCUS always are.
constexpr UINT EN_MSGFILTER = 0x0700, EN_SELCHANGE = 0x0702;
constexpr DWORD ENM_NONE = 0, ENM_CHANGE = 0x1, ENM_UPDATE = 0x2, ENM_SCROLL = 0x4,
                ENM_KEYEVENTS = 0x10000, ENM_MOUSEEVENTS = 0x20000, ENM_SELCHANGE = 0x80000;

struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;  // -1: the end of the text
};
struct SELCHANGE {
  NMHDR nmhdr;
  CHARRANGE chrg;
  WORD seltyp;  // SEL_EMPTY or SEL_TEXT
};
constexpr WORD SEL_EMPTY = 0x0, SEL_TEXT = 0x1;

// Character formats. Heights are twips (1/1440 inch).
constexpr DWORD CFM_BOLD = 0x1, CFM_ITALIC = 0x2, CFM_UNDERLINE = 0x4, CFM_STRIKEOUT = 0x8,
                CFM_PROTECTED = 0x10, CFM_LINK = 0x20, CFM_WEIGHT = 0x00400000,
                CFM_BACKCOLOR = 0x04000000, CFM_CHARSET = 0x08000000, CFM_OFFSET = 0x10000000,
                CFM_FACE = 0x20000000, CFM_COLOR = 0x40000000, CFM_SIZE = 0x80000000,
                CFM_EFFECTS = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_STRIKEOUT |
                              CFM_PROTECTED | CFM_LINK,
                CFM_ALL = CFM_EFFECTS | CFM_SIZE | CFM_FACE | CFM_OFFSET | CFM_CHARSET;
constexpr DWORD CFE_BOLD = 0x1, CFE_ITALIC = 0x2, CFE_UNDERLINE = 0x4, CFE_STRIKEOUT = 0x8,
                CFE_PROTECTED = 0x10, CFE_LINK = 0x20, CFE_AUTOCOLOR = 0x40000000;
constexpr WPARAM SCF_DEFAULT = 0x0, SCF_SELECTION = 0x1, SCF_WORD = 0x2, SCF_ALL = 0x4;
constexpr int LF_FACESIZE_RE = 32;

struct CHARFORMATW {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  LONG yHeight;  // twips
  LONG yOffset;
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  WCHAR szFaceName[LF_FACESIZE_RE];
};
struct CHARFORMAT2W : CHARFORMATW {
  WORD wWeight;
  SHORT sSpacing;
  COLORREF crBackColor;
  DWORD lcid;
  DWORD dwReserved;
  SHORT sStyle;
  WORD wKerning;
  BYTE bUnderlineType;
  BYTE bAnimation;
  BYTE bRevAuthor;
  BYTE bReserved1;
};
typedef CHARFORMATW CHARFORMAT;
typedef CHARFORMAT2W CHARFORMAT2;

// Paragraph formats: the control keeps one set of tab stops and an
// alignment for the whole text.
constexpr int MAX_TAB_STOPS = 32;
constexpr DWORD PFM_STARTINDENT = 0x1, PFM_RIGHTINDENT = 0x2, PFM_OFFSET = 0x4, PFM_ALIGNMENT = 0x8,
                PFM_TABSTOPS = 0x10;
constexpr WORD PFA_LEFT = 1, PFA_RIGHT = 2, PFA_CENTER = 3;
struct PARAFORMAT {
  UINT cbSize;
  DWORD dwMask;
  WORD wNumbering;
  WORD wReserved;
  LONG dxStartIndent;
  LONG dxRightIndent;
  LONG dxOffset;
  WORD wAlignment;
  SHORT cTabCount;
  LONG rgxTabs[MAX_TAB_STOPS];  // twips
};

// Streaming. The callback moves up to cb bytes into (EM_STREAMIN) or out of
// (EM_STREAMOUT) the buffer, reports the count in *pcb and answers 0 to go
// on; a non-zero answer stops the transfer and lands in dwError.
typedef DWORD (*EDITSTREAMCALLBACK)(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb);
struct EDITSTREAM {
  DWORD_PTR dwCookie;
  DWORD dwError;
  EDITSTREAMCALLBACK pfnCallback;
};
// SF_TEXT is 8-bit text in code page 1252 unless SF_USECODEPAGE names one
// in the high word (only 1252 and 65001, UTF-8, are known); SF_UNICODE is
// UTF-16LE.
constexpr WPARAM SF_TEXT = 0x1, SF_RTF = 0x2, SF_RTFNOOBJS = 0x3, SF_TEXTIZED = 0x4,
                 SF_UNICODE = 0x10, SF_USECODEPAGE = 0x20, SFF_PLAINRTF = 0x4000,
                 SFF_SELECTION = 0x8000;
constexpr UINT CP_UTF8_RE = 65001, CP_UNICODE_RE = 1200;

// Find.
constexpr WPARAM FR_DOWN = 0x1, FR_WHOLEWORD = 0x2, FR_MATCHCASE = 0x4;
struct FINDTEXTW {
  CHARRANGE chrg;  // forward: cpMin..cpMax; backward (no FR_DOWN): from cpMin back to cpMax
  LPCWSTR lpstrText;
};
struct FINDTEXTEXW {
  CHARRANGE chrg;
  LPCWSTR lpstrText;
  CHARRANGE chrgText;  // out: the match
};
typedef FINDTEXTW FINDTEXT;
typedef FINDTEXTEXW FINDTEXTEX;

struct TEXTRANGEW {
  CHARRANGE chrg;
  LPWSTR lpstrText;  // room for the range and a terminator
};
typedef TEXTRANGEW TEXTRANGE;

// Printing: rc and rcPage are twips on hdc; the answer is the position
// after the last character that fits (the start of the next page). wParam
// 0 measures only; a null lParam frees the formatting cache.
struct FORMATRANGE {
  HDC hdc;
  HDC hdcTarget;
  RECT rc;
  RECT rcPage;
  CHARRANGE chrg;
};

// Text access.
constexpr DWORD GT_DEFAULT = 0, GT_USECRLF = 1, GT_SELECTION = 2;
struct GETTEXTEX {
  DWORD cb;        // bytes of the buffer
  DWORD flags;     // GT_*
  UINT codepage;   // 1200 for UTF-16, else 1252 or 65001
  const char* lpDefaultChar;
  BOOL* lpUsedDefChar;
};
constexpr DWORD GTL_DEFAULT = 0, GTL_USECRLF = 1, GTL_PRECISE = 2, GTL_CLOSE = 4, GTL_NUMCHARS = 8,
                GTL_NUMBYTES = 16;
struct GETTEXTLENGTHEX {
  DWORD flags;
  UINT codepage;
};
constexpr DWORD ST_DEFAULT = 0, ST_KEEPUNDO = 1, ST_SELECTION = 2;
struct SETTEXTEX {
  DWORD flags;
  UINT codepage;  // 1200: the text is UTF-16; it may be RTF ("{\rtf...")
};

// Modes and options.
constexpr WPARAM TM_PLAINTEXT = 1, TM_RICHTEXT = 2, TM_SINGLELEVELUNDO = 4, TM_MULTILEVELUNDO = 8,
                 TM_SINGLECODEPAGE = 16, TM_MULTICODEPAGE = 32;
constexpr LPARAM IMF_AUTOKEYBOARD = 0x1, IMF_AUTOFONT = 0x2, IMF_IMECANCELCOMPLETE = 0x4,
                 IMF_IMEALWAYSSENDNOTIFY = 0x8, IMF_AUTOFONTSIZEADJUST = 0x10, IMF_UIFONTS = 0x20,
                 IMF_DUALFONT = 0x80;
constexpr WPARAM ECOOP_SET = 1, ECOOP_OR = 2, ECOOP_AND = 3, ECOOP_XOR = 4;
constexpr LPARAM ECO_AUTOWORDSELECTION = 0x1, ECO_AUTOVSCROLL = 0x40, ECO_AUTOHSCROLL = 0x80,
                 ECO_NOHIDESEL = 0x100, ECO_READONLY = 0x800, ECO_WANTRETURN = 0x1000,
                 ECO_SELECTIONBAR = 0x01000000;
// EM_GETUNDONAME / EM_GETREDONAME answers.
constexpr LRESULT UID_UNKNOWN = 0, UID_TYPING = 1, UID_DELETE = 2, UID_DRAGDROP = 3, UID_CUT = 4,
                  UID_PASTE = 5;

namespace mv {
// Registers "RichEdit20W" (and "RichEdit20A", the same control); called by
// InitCommonControls-style start-up code and by the first creation helper.
void RegisterRichEditClass();
}  // namespace mv
