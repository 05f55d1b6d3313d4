// CMVSToolbarButton: one item of a toolbar, menu bar or popup menu bar: a
// command with an image from the strips, optional text, style bits and its
// rectangle in the bar. The bar owns, places and routes input to it; the
// button measures, draws and stores itself.
#pragma once

#include "platform/afx/afx_object.h"
#include "platform/afx/afx_string.h"
#include "platform/afx/afx_types.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

class CArchive;
class CDC;
class CMVSImageStrip;
class CMVSToolBar;
class CWnd;
struct TOOLINFOW;
namespace mv {
struct DragData;
// The clipboard format of a dragged toolbar button, private to this process.
UINT ToolbarButtonFormat();
}  // namespace mv

// Toolbar button style bits.
constexpr UINT TBBS_SEPARATOR = 0x00000001;
constexpr UINT TBBS_CHECKBOX = 0x00000002;
constexpr UINT TBBS_CHECKED = 0x00010000;
constexpr UINT TBBS_PRESSED = 0x00020000;
constexpr UINT TBBS_DISABLED = 0x00040000;
constexpr UINT TBBS_INDETERMINATE = 0x00100000;
// In a menu: this item starts a new column (the menu flag MF_MENUBREAK).
constexpr UINT TBBS_MVS_MENUBREAK = 0x20000000;

class CMVSToolbarButton : public CObject {
  DECLARE_SERIAL(CMVSToolbarButton)

 public:
  CMVSToolbarButton();
  CMVSToolbarButton(UINT command, int image, const char16_t* text = nullptr, BOOL userImage = FALSE,
                    BOOL locked = FALSE);
  ~CMVSToolbarButton() override;
  CMVSToolbarButton(const CMVSToolbarButton&) = delete;
  CMVSToolbarButton& operator=(const CMVSToolbarButton&) = delete;

  void Serialize(CArchive& ar) override;

  virtual BOOL CanDropOnBar(CMVSToolBar* bar) const;
  virtual void AssignFrom(const CMVSToolbarButton& source);
  virtual void DrawButton(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL horizontal,
                          BOOL customizeMode, BOOL highlighted, BOOL drawBorder, BOOL greyDisabled);
  virtual SIZE ComputeSize(CDC* dc, SIZE defaultSize, BOOL horizontal);
  virtual BOOL HandleClick(CWnd* parent, BOOL delay);
  virtual BOOL HandleClickRelease();
  virtual void AttachToParent(CWnd* parent);
  virtual BOOL TransferToMenuButton(CMVSToolbarButton& target) const;
  virtual void OnRectChanged();
  virtual void OnWidthChanged(int width);
  virtual HWND GetControlWindow() const;
  virtual BOOL CanStretch() const;
  virtual BOOL HandleControlNotify(UINT code);
  virtual void SyncWithCommandButtons();
  virtual HBRUSH GetControlBrush(CDC* dc, UINT controlType);
  virtual void HandleDoubleClick(CWnd* parent);
  virtual BOOL IsStorable() const;
  virtual BOOL DrawsHotBorder() const;
  virtual void CancelPopup();
  virtual BOOL IsCustomizable() const;
  virtual BOOL HandleHelpClick(CWnd* parent);
  virtual int DrawListItem(CDC* dc, const CRect& rect, BOOL selected);
  virtual BOOL IsPopupOpen() const;
  virtual BOOL PrepareForDrag();
  // Fills the tooltip record of the button; 0 when it filled nothing and
  // the bar shows its ordinary tip. The base asks the framework frame of
  // `parent` (of the main window when null), which fills nothing unless an
  // application frame overrides its hook.
  virtual int FillToolTipInfo(CWnd* parent, TOOLINFOW* info);
  virtual void SaveMenuCustomization();
  virtual void ShowControl(BOOL show);
  virtual CRect GetRedrawRect() const;
  virtual void ApplyStyle(UINT style);
  virtual void AssignImage(int image);
  virtual void ShowAsRadio();
  // A picture of the button's own in place of its strip image: its size
  // ({0, 0}: none), and drawing it with its top-left corner at (x, y).
  virtual SIZE GetOwnImageSize() const { return SIZE{0, 0}; }
  virtual void DrawOwnImage(HDC dc, int x, int y) { (void)dc, (void)x, (void)y; }

  static BOOL IsNonCustomizableCommand(UINT command);

  // Drag data: the button's record (with its from-command-list flag) in the
  // toolbar-button format; and the button made back from such data (null
  // when the data hold none or a damaged record).
  void PrepareDrag(mv::DragData& data) const;
  static CMVSToolbarButton* CreateButtonFromData(const mv::DragData& data);

  // The effective image: the user index when userImage is set.
  int EffectiveImage() const { return userImage ? userImageIndex : imageIndex; }
  BOOL IsSeparator() const { return (style & TBBS_SEPARATOR) ? TRUE : FALSE; }

  // Text labels under images may wrap onto several lines.
  static BOOL wrapTextLabels;

  BOOL userImage = FALSE;        // the image index refers to the user strip
  UINT command = 0;              // 0: separator or no command; (UINT)-1: opens a sub-menu
  UINT style = 0;                // TBBS_* bits
  CString text;                  // may hold a tab and the shortcut in menus
  BOOL showText = FALSE;
  BOOL showImage = TRUE;
  BOOL wrapAfter = FALSE;        // set by the bar's layout: the row breaks after this button
  BOOL textFits = TRUE;          // set by menu layout
  BOOL textBelow = FALSE;        // the bar shows labels under the images
  BOOL fromCommandList = FALSE;  // just dragged from the customize command list
  CRect rect;                    // in the bar's client coordinates
  int imageIndex = -1;           // standard strip index; for a separator its width
  int userImageIndex = -1;
  BOOL locked = FALSE;           // belongs to a locked bar: never enters the shared image map
  BOOL hidden = FALSE;           // did not fit in the bar
  int labelWidth = 0;            // extent of the label (textBelow), width includes 6 pixels
  int labelHeight = 0;

  // The text as drawn: without its '&' prefixes (a doubled "&&" stays one '&').
  static CString StripMnemonics(const CString& text);
};
