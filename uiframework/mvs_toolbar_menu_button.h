// CMVSToolbarMenuButton: a toolbar button that carries a menu of items, each
// itself a menu button: a drop-down or split button on a toolbar, a title on
// the menu bar, a row in a popup menu.
#pragma once

#include <memory>
#include <vector>

#include "uiframework/mvs_toolbar_button.h"

class CMVSPopupMenu;

class CMVSToolbarMenuButton : public CMVSToolbarButton {
  DECLARE_SERIAL(CMVSToolbarMenuButton)

 public:
  CMVSToolbarMenuButton();
  CMVSToolbarMenuButton(UINT command, HMENU menu, int image, const char16_t* text = nullptr,
                        BOOL userImage = FALSE);
  ~CMVSToolbarMenuButton() override;

  void Serialize(CArchive& ar) override;
  void AssignFrom(const CMVSToolbarButton& source) override;
  SIZE ComputeSize(CDC* dc, SIZE defaultSize, BOOL horizontal) override;
  void DrawButton(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL horizontal, BOOL customizeMode,
                  BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) override;
  BOOL HandleClick(CWnd* parent, BOOL delay) override;
  void AttachToParent(CWnd* parent) override;
  void CancelPopup() override;
  BOOL IsPopupOpen() const override { return popup != nullptr ? TRUE : FALSE; }
  BOOL DrawsHotBorder() const override { return FALSE; }
  void ShowAsRadio() override;
  BOOL HandleHelpClick(CWnd* parent) override { return HandleClick(parent, FALSE); }
  int DrawListItem(CDC* dc, const CRect& rect, BOOL selected) override;
  BOOL PrepareForDrag() override;
  void SaveMenuCustomization() override;

  // Opens the popup of the items below the button; FALSE when nothing opened.
  virtual BOOL ShowPopup(CWnd* parent);
  // The popup object to open (subclasses give their own popup classes).
  virtual std::unique_ptr<CMVSPopupMenu> CreatePopupObject();
  // The flat look leaves the popup border open towards a button answering TRUE.
  virtual BOOL JoinsPopupBorder() const { return FALSE; }
  // Draws the button as a row of a popup menu.
  void DrawAsMenuItem(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL customizeMode, BOOL highlighted,
                      BOOL greyDisabled);
  // The image column of a menu row.
  CRect GetImageRect() const;
  static void GetMenuMargins(int& leftMargin, int& glyphWidth);

  // Replaces the items by those of a menu; the number of positions.
  int BuildFromMenu(HMENU menu);
  // A new popup menu of the items (the caller owns it), or null.
  HMENU MakeMenuHandle() const;
  virtual BOOL AllowsEmptyMenu() const { return FALSE; }
  BOOL HasTearOffBar() const { return tearOffBar != 0 ? TRUE : FALSE; }
  // With a tear-off id pool the old id is released and the new one taken.
  void AssignTearOffBar(UINT id);
  // The strip at the end of a split button that drops the menu.
  CRect ArrowArea() const;

  // Width and height of the drop-arrow glyph.
  static constexpr int kGlyphSize = 9;

  std::vector<std::unique_ptr<CMVSToolbarMenuButton>> items;
  BOOL hasMenuArrow = FALSE;   // shows a drop arrow and has an arrow area
  BOOL menuMode = FALSE;       // a row of a popup menu
  CMVSPopupMenu* popup = nullptr;  // open popup; not owned: it destroys itself
  CWnd* parentWnd = nullptr;   // the bar the button is on
  BOOL isDefault = FALSE;      // its menu's default item
  BOOL clickedOnArrow = FALSE; // the last click hit the arrow of a split button
  BOOL lastHorizontal = TRUE;
  BOOL closePending = FALSE;
  BOOL menuOnly = FALSE;       // the whole button opens the menu
  UINT tearOffBar = 0;
  BOOL radioLook = FALSE;

 private:
  BOOL HasRealCommand() const { return command != 0 && command != static_cast<UINT>(-1) ? TRUE : FALSE; }
};
