// CMVSButton: a push button that paints itself: a bitmap or a menu glyph
// beside its text, four border styles, hot tracking, its own colours, font
// and cursor, and a tooltip with the text when the text does not fit.
// CMVSMenuButton drops a menu from such a button and tells its parent the
// chosen command as a click.
#pragma once

#include "platform/afx/afx_wnd.h"

class CDC;

class CMVSButton : public CWnd {
  DECLARE_DYNAMIC(CMVSButton)

 public:
  enum BorderStyle { kRaised = 0, kFlat = 1, kSemiFlat = 2, kNoBorder = 3 };
  enum TextAlign { kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2 };

  CMVSButton() = default;
  ~CMVSButton() override;

  // A new button window; its type becomes owner-draw, never a default button.
  BOOL Create(const char16_t* text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Takes over a dialog's button the same way.
  BOOL SubclassDlgItem(UINT id, CWnd* parent);

  // The pictures: the normal bitmap (owned when `owned`) and one shown while
  // the pointer is over the button; the disabled look is made from the first.
  void SetBitmaps(HBITMAP normal, BOOL owned, HBITMAP hot = nullptr);
  void LoadBitmaps(UINT resourceId, UINT hotResourceId = 0);
  // Shows `text` as the button's tooltip; null turns the tooltip off.
  void SetTooltip(const char16_t* text);
  // The size that fits image and text; the window takes it unless `sizeOnly`.
  virtual CSize FitSizeToContent(BOOL sizeOnly = FALSE);

  int borderStyle = kRaised;
  int textAlign = kAlignCenter;
  BOOL imageOnRight = FALSE;
  BOOL transparent = FALSE;    // the parent paints the background
  BOOL drawFocus = TRUE;
  int glyphIndex = -1;         // a menu glyph drawn in place of the image
  HCURSOR cursor = nullptr;    // shown over the button; null: the default
  int pushOffsetX = 2, pushOffsetY = 2;
  COLORREF textColor = static_cast<COLORREF>(-1);     // -1: the button-text colour
  COLORREF hotTextColor = static_cast<COLORREF>(-1);  // -1: none
  COLORREF faceColor = static_cast<COLORREF>(-1);     // -1: the button-face colour
  HFONT font = nullptr;                               // null: the default GUI font

  BOOL IsPushed() const { return m_pushed; }
  BOOL IsHot() const { return m_hot; }
  HWND GetToolTipWindow() const { return m_toolTip; }
  // The text of the button's tooltip; empty without one.
  CString GetTooltipText() const;

 protected:
  virtual void FreeImages();
  virtual void PaintBackground(CDC* dc, const CRect& rect);
  // Draws the border and shrinks the rectangle to what is inside it.
  virtual void PaintBorder(CDC* dc, CRect& rect, UINT state);
  virtual void PaintFocus(CDC* dc, const CRect& rect);
  virtual void PaintImageAndText(CDC* dc, const CRect& rect, UINT state);
  virtual void PaintText(CDC* dc, const CRect& rect, const CString& text, UINT format, UINT state);
  virtual BOOL MakeDisabledBitmap();
  virtual HGDIOBJ SelectButtonFont(CDC* dc);

  BOOL PreTranslateMessage(MSG* msg) override;
  void OnPaint();
  LRESULT OnEraseBackground(WPARAM, LPARAM) { return TRUE; }
  LRESULT OnMouseMoveMessage(WPARAM, LPARAM);
  LRESULT OnLButtonDownMessage(WPARAM, LPARAM);
  LRESULT OnLButtonUpMessage(WPARAM, LPARAM);
  LRESULT OnCancelModeMessage(WPARAM, LPARAM);
  LRESULT OnKillFocusMessage(WPARAM, LPARAM);
  LRESULT OnEnableMessage(WPARAM, LPARAM);
  LRESULT OnSetCursorMessage(WPARAM, LPARAM);
  LRESULT OnSetFontMessage(WPARAM, LPARAM);
  LRESULT OnGetFontMessage(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(font); }
  LRESULT OnSizeMessage(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  // Releases the capture and clears the press and hot flags.
  void ResetTracking(BOOL repaint);
  void MakeOwnerDraw();
  COLORREF EffectiveFace() const;

  BOOL m_pushed = FALSE, m_buttonDown = FALSE, m_hot = FALSE, m_captured = FALSE, m_pointerInside = FALSE;
  int m_imageWidth = 0, m_imageHeight = 0;
  HBITMAP m_bitmap = nullptr, m_hotBitmap = nullptr, m_disabledBitmap = nullptr;
  BOOL m_imagesOwned = FALSE;
  BOOL m_tooltipCheckPending = FALSE;
  HWND m_toolTip = nullptr;
};

class CMVSMenuButton : public CMVSButton {
  DECLARE_DYNAMIC(CMVSMenuButton)

 public:
  // Drops the menu at the button's bottom-left (top-right with the arrow to
  // the right); a chosen command reaches the parent as a click.
  virtual void OpenMenu();
  CSize FitSizeToContent(BOOL sizeOnly = FALSE) override;

  BOOL arrowRight = FALSE;
  HMENU menu = nullptr;        // not owned
  int chosenCommand = 0;       // the last menu's result; 0 when none was chosen
  BOOL stayPushed = TRUE;      // drawn pushed while the menu is open
  BOOL menuOpen = FALSE;

 protected:
  void PaintImageAndText(CDC* dc, const CRect& rect, UINT state) override;
  LRESULT OnMenuButtonDown(WPARAM, LPARAM);
  LRESULT OnMenuKeyDown(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};
