// The common dialogs of our own, in the classic look and driven like any
// dialog (keyboard and mouse, so tests script them): file open and save,
// colour, font, print and page setup. Each returns TRUE when the user
// confirmed; FALSE with CommDlgExtendedError() 0 when cancelled, or with an
// error code when the call itself was wrong.
#pragma once

#include <functional>
#include <string>

#include "platform/controls/dialog_box.h"
#include "platform/controls/print_provider.h"

// ---- errors ----
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF, CDERR_STRUCTSIZE = 0x0001, CDERR_INITIALIZATION = 0x0002,
                PDERR_RETDEFFAILURE = 0x1009, PDERR_NODEVICES = 0x1007, PDERR_NODEFAULTPRN = 0x1008,
                PDERR_PRINTERNOTFOUND = 0x100B, CFERR_NOFONTS = 0x2001, CFERR_MAXLESSTHANMIN = 0x2002,
                FNERR_SUBCLASSFAILURE = 0x3001, FNERR_INVALIDFILENAME = 0x3002, FNERR_BUFFERTOOSMALL = 0x3003;
DWORD CommDlgExtendedError();

typedef UINT_PTR (*LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

// ---- file open and save ----
constexpr DWORD OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4,
                OFN_NOCHANGEDIR = 0x8, OFN_SHOWHELP = 0x10, OFN_ENABLEHOOK = 0x20,
                OFN_NOVALIDATE = 0x100, OFN_ALLOWMULTISELECT = 0x200, OFN_EXTENSIONDIFFERENT = 0x400,
                OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000, OFN_CREATEPROMPT = 0x2000,
                OFN_NOREADONLYRETURN = 0x8000, OFN_NOTESTFILECREATE = 0x10000, OFN_EXPLORER = 0x80000,
                OFN_NODEREFERENCELINKS = 0x100000, OFN_ENABLESIZING = 0x800000,
                OFN_DONTADDTORECENT = 0x2000000, OFN_FORCESHOWHIDDEN = 0x10000000;
// Control ids of the file dialog.
constexpr int kFileFolderLabel = 1091, kFileFolder = 1088, kFileList = 1120, kFileNameLabel = 1090,
              kFileName = 1152, kFileTypeLabel = 1089, kFileType = 1136, kFileReadOnly = 1040;

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;        // "Drawings\0*.mvd;*.mvx\0All files\0*.*\0\0"
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;         // 1-based; in and out
  LPWSTR lpstrFile;           // in: initial name; out: the path (see GetOpenFileNameW)
  DWORD nMaxFile;             // characters of lpstrFile
  LPWSTR lpstrFileTitle;      // out: the name without its folder (may be null)
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;           // out: where the name starts in lpstrFile
  WORD nFileExtension;        // out: where the extension starts (after the dot); 0 for none
  LPCWSTR lpstrDefExt;        // appended (with a dot) to names typed without an extension
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
typedef OPENFILENAMEW OPENFILENAME;

// Shows the open dialog. With OFN_ALLOWMULTISELECT and several files
// chosen, lpstrFile holds the folder, then each name, each ended by a null,
// and a final null; one file gives its full path. FNERR_BUFFERTOOSMALL
// leaves the size needed (characters) in the first character.
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);
// Shows the save dialog: lpstrDefExt (or the chosen filter's extension) is
// added to a name without one; OFN_OVERWRITEPROMPT asks before an existing
// file is chosen.
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn);
// The open dialog with a preview pane beside the list: the picture of the
// file the name field names, made by `load` (the dialog deletes it; null
// shows the pane's no-preview text) while the "Show preview" box is on.
// `on` is the box's state going in and, confirmed or not, coming out.
struct OpenFilePreview {
  std::function<HBITMAP(const std::u16string& path)> load;
  bool on = true;
};
constexpr int kFilePreview = 1111, kFilePreviewCheck = 1211;
BOOL GetOpenFileNameWithPreview(OPENFILENAMEW* ofn, OpenFilePreview* preview);
#define GetOpenFileName GetOpenFileNameW
#define GetSaveFileName GetSaveFileNameW

// ---- colour ----
constexpr DWORD CC_RGBINIT = 0x1, CC_FULLOPEN = 0x2, CC_PREVENTFULLOPEN = 0x4, CC_SHOWHELP = 0x8,
                CC_ENABLEHOOK = 0x10, CC_SOLIDCOLOR = 0x80, CC_ANYCOLOR = 0x100;
// Control ids: the 48 basic swatches from kColorBasic, the 16 custom ones
// from kColorCustom, the red/green/blue fields and "Add to Custom Colors".
constexpr int kColorBasic = 720, kColorCustom = 780, kColorRed = 706, kColorGreen = 707,
              kColorBlue = 708, kColorAdd = 712, kColorSample = 709;
struct CHOOSECOLORW {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;      // in with CC_RGBINIT; out
  COLORREF* lpCustColors;  // 16 colours, kept between calls by the caller
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
};
typedef CHOOSECOLORW CHOOSECOLOR;
BOOL ChooseColorW(CHOOSECOLORW* cc);
#define ChooseColor ChooseColorW

// ---- font ----
constexpr DWORD CF_SCREENFONTS = 0x1, CF_PRINTERFONTS = 0x2, CF_BOTH = 0x3, CF_SHOWHELP = 0x4,
                CF_ENABLEHOOK = 0x8, CF_INITTOLOGFONTSTRUCT = 0x40, CF_USESTYLE = 0x80,
                CF_EFFECTS = 0x100, CF_APPLY = 0x200, CF_ANSIONLY = 0x400, CF_SCRIPTSONLY = CF_ANSIONLY,
                CF_NOVECTORFONTS = 0x800, CF_NOSIMULATIONS = 0x1000, CF_LIMITSIZE = 0x2000,
                CF_FIXEDPITCHONLY = 0x4000, CF_FORCEFONTEXIST = 0x10000, CF_SCALABLEONLY = 0x20000,
                CF_TTONLY = 0x40000, CF_NOFACESEL = 0x80000, CF_NOSTYLESEL = 0x100000,
                CF_NOSIZESEL = 0x200000;
constexpr WORD SCREEN_FONTTYPE = 0x2000, BOLD_FONTTYPE = 0x100, ITALIC_FONTTYPE = 0x200,
               REGULAR_FONTTYPE = 0x400;
// Control ids: face, style and size lists, strike-out and underline boxes,
// the colour list and the sample.
constexpr int kFontFace = 1136, kFontStyle = 1137, kFontSize = 1138, kFontStrikeOut = 1040,
              kFontUnderline = 1041, kFontColor = 1139, kFontSample = 1092;
struct CHOOSEFONTW {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LOGFONTW* lpLogFont;  // in with CF_INITTOLOGFONTSTRUCT; out
  INT iPointSize;       // out: tenths of a point
  DWORD Flags;
  COLORREF rgbColors;   // in and out with CF_EFFECTS
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  HINSTANCE hInstance;
  LPWSTR lpszStyle;
  WORD nFontType;
  INT nSizeMin;         // points, with CF_LIMITSIZE
  INT nSizeMax;
};
typedef CHOOSEFONTW CHOOSEFONT;
BOOL ChooseFontW(CHOOSEFONTW* cf);
#define ChooseFont ChooseFontW

// ---- print ----
constexpr DWORD PD_ALLPAGES = 0x0, PD_SELECTION = 0x1, PD_PAGENUMS = 0x2, PD_NOSELECTION = 0x4,
                PD_NOPAGENUMS = 0x8, PD_COLLATE = 0x10, PD_PRINTTOFILE = 0x20, PD_PRINTSETUP = 0x40,
                PD_NOWARNING = 0x80, PD_RETURNDC = 0x100, PD_RETURNIC = 0x200, PD_RETURNDEFAULT = 0x400,
                PD_SHOWHELP = 0x800, PD_ENABLEPRINTHOOK = 0x1000, PD_USEDEVMODECOPIES = 0x40000,
                PD_USEDEVMODECOPIESANDCOLLATE = 0x40000, PD_DISABLEPRINTTOFILE = 0x80000,
                PD_HIDEPRINTTOFILE = 0x100000, PD_NONETWORKBUTTON = 0x200000, PD_CURRENTPAGE = 0x400000,
                PD_NOCURRENTPAGE = 0x800000;
// Control ids of the print dialog.
constexpr int kPrintPrinter = 1139, kPrintWhere = 1075, kPrintComment = 1076, kPrintToFile = 1040,
              kPrintAll = 1056, kPrintSelection = 1057, kPrintPages = 1058, kPrintFrom = 1152,
              kPrintTo = 1153, kPrintCopies = 1154, kPrintCollate = 1041;

struct PRINTDLGW {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;   // in and out (the dialog frees the old block when it replaces it)
  HGLOBAL hDevNames;
  HDC hDC;            // out with PD_RETURNDC / PD_RETURNIC
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnPrintHook;
  LPCCHOOKPROC lpfnSetupHook;
  LPCWSTR lpPrintTemplateName;
  LPCWSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
typedef PRINTDLGW PRINTDLG;
// PD_RETURNDEFAULT fills hDevMode and hDevNames (which must be null) with
// the default printer without showing anything. PD_RETURNDC makes a
// printer context that draws into a PDF file in the temporary folder
// (mv::LastPrintOutputPath names it); the caller hands the file to
// ThePrintProvider().Submit once the document is done.
BOOL PrintDlgW(PRINTDLGW* pd);
#define PrintDlg PrintDlgW

// ---- page setup ----
constexpr DWORD PSD_DEFAULTMINMARGINS = 0x0, PSD_MINMARGINS = 0x1, PSD_MARGINS = 0x2,
                PSD_INTHOUSANDTHSOFINCHES = 0x4, PSD_INHUNDREDTHSOFMILLIMETERS = 0x8,
                PSD_DISABLEMARGINS = 0x10, PSD_DISABLEPRINTER = 0x20, PSD_NOWARNING = 0x80,
                PSD_DISABLEORIENTATION = 0x100, PSD_DISABLEPAPER = 0x200, PSD_RETURNDEFAULT = 0x400,
                PSD_SHOWHELP = 0x800;
// Control ids of the page-setup dialog.
constexpr int kSetupPrinter = 1139, kSetupPaper = 1137, kSetupPortrait = 1056, kSetupLandscape = 1057,
              kSetupLeft = 1155, kSetupTop = 1156, kSetupRight = 1157, kSetupBottom = 1158;
struct PAGESETUPDLGW {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  DWORD Flags;
  POINT ptPaperSize;  // out, with the orientation applied
  RECT rtMinMargin;   // in with PSD_MINMARGINS, else out: the printer's unprintable edges
  RECT rtMargin;      // in with PSD_MARGINS; out
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnPageSetupHook;
  LPCCHOOKPROC lpfnPagePaintHook;
  LPCWSTR lpPageSetupTemplateName;
  HGLOBAL hPageSetupTemplate;
};
typedef PAGESETUPDLGW PAGESETUPDLG;
// Units: PSD_INHUNDREDTHSOFMILLIMETERS or PSD_INTHOUSANDTHSOFINCHES
// (thousandths when neither is given).
BOOL PageSetupDlgW(PAGESETUPDLGW* psd);
#define PageSetupDlg PageSetupDlgW

namespace mv {
// The file a PD_RETURNDC context of the last PrintDlg call writes to.
std::string LastPrintOutputPath();
}  // namespace mv
