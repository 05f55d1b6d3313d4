// The process-wide record of what the framework paints with: system colours,
// brushes made from them, the menu fonts and their text heights. Everything
// follows the display settings and is rebuilt when they change.
#pragma once

#include "platform/afx/afx_types.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user_types.h"

class MVSUiData {
 public:
  // The single instance, built on first use (after the window system exists).
  static MVSUiData& Instance();

  MVSUiData(const MVSUiData&) = delete;
  MVSUiData& operator=(const MVSUiData&) = delete;
  ~MVSUiData();

  // Re-reads every colour and rebuilds the brushes and pens made from them.
  void RefreshSystemColors();
  // Rebuilds the menu fonts and measures their text heights.
  void RefreshFonts();
  void MeasureTextHeights();
  // The 8x8 face/highlight checker behind checkedBrush.
  HBITMAP CreateCheckerBitmap(HDC dc) const;
  void FillCheckedRect(HDC dc, const RECT& rect) const;
  // Paints the part of the child's parent that lies behind the child, by
  // having the parent erase its background through a shifted origin. `rect`
  // (optional, child client coordinates) limits the painting.
  BOOL DrawParentBackground(HWND child, HDC dc, const RECT* rect = nullptr) const;
  // Exit clean-up: stops the menu sounds and frees the brush and fonts that
  // are not system objects.
  void ReleaseResources();

  HBRUSH highlightSysBrush = nullptr;  // system brush COLOR_BTNHIGHLIGHT, not owned
  HBRUSH shadowSysBrush = nullptr;     // system brush COLOR_BTNSHADOW, not owned
  COLORREF buttonFaceColor = 0;
  COLORREF buttonShadowColor = 0;
  COLORREF buttonHighlightColor = 0;
  COLORREF buttonTextColor = 0;
  COLORREF darkShadowColor = 0;
  COLORREF lightColor = 0;
  COLORREF grayTextColor = 0;
  COLORREF selectionColor = 0;
  COLORREF selectionTextColor = 0;
  COLORREF windowColor = 0;
  // The bar set is a second copy of the button set, read separately.
  COLORREF barFaceColor = 0;
  COLORREF barShadowColor = 0;
  COLORREF barHighlightColor = 0;
  COLORREF barDarkShadowColor = 0;
  COLORREF barLightColor = 0;
  COLORREF barTextColor = 0;
  COLORREF barWindowColor = 0;
  COLORREF captionTextColor = 0;
  COLORREF menuTextColor = 0;
  COLORREF activeCaptionColor = 0;
  COLORREF inactiveCaptionColor = 0;
  COLORREF inactiveCaptionTextColor = 0;
  COLORREF inactiveBorderColor = 0;
  HBRUSH buttonFaceBrush = nullptr;     // system brush, not owned
  HBRUSH selectionBrush = nullptr;      // system brush, not owned
  HBRUSH checkedBrush = nullptr;        // owned: checker (8 bits or less) or face/highlight midpoint
  HBRUSH darkShadowBrush = nullptr;     // system brush, not owned
  HBRUSH activeCaptionBrush = nullptr;  // owned
  HBRUSH barFaceBrush = nullptr;        // owned
  HBRUSH windowBrush = nullptr;         // owned, barWindowColor
  HPEN barShadowPen = nullptr;          // owned
  HPEN selectionPen = nullptr;          // owned
  HPEN barFacePen = nullptr;            // owned
  HFONT menuFont = nullptr;          // owned
  HFONT menuBoldFont = nullptr;      // owned
  HFONT verticalDownFont = nullptr;  // owned, escapement 2700
  HFONT verticalUpFont = nullptr;    // owned, escapement 900
  HCURSOR horzResizeCursor = nullptr;  // loaded lazily by the first bar that needs it
  HCURSOR vertResizeCursor = nullptr;
  HICON userToolIcon = nullptr;  // loaded lazily by the first user tool without an icon
  int bitsPerPixel = 0;          // colour depth of the screen
  int textHeight = 0;          // menuFont character height + 2
  int verticalTextHeight = 0;  // verticalDownFont character height + 2

 private:
  MVSUiData();
  void DeleteOwnedColours();
  void DeleteFonts();
};
