// CCustomizeButton: the small button at the end of a toolbar. Its chevron
// drops the buttons that did not fit as menu items, and its popup ends with
// the bar's customisation command when it has one. Never stored, dragged
// or customised.
#pragma once

#include <vector>

#include "uiframework/mvs_toolbar_menu_button.h"

class CMVSToolBar;

class CCustomizeButton : public CMVSToolbarMenuButton {
  DECLARE_SERIAL(CCustomizeButton)

 public:
  CCustomizeButton();
  CCustomizeButton(int customizeCommand, const char16_t* customizeText);

  void AttachToParent(CWnd* parent) override;
  SIZE ComputeSize(CDC* dc, SIZE defaultSize, BOOL horizontal) override;
  void DrawButton(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL horizontal, BOOL customizeMode,
                  BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) override;
  std::unique_ptr<CMVSPopupMenu> CreatePopupObject() override;
  void AssignFrom(const CMVSToolbarButton& source) override;
  BOOL IsStorable() const override { return FALSE; }
  BOOL IsCustomizable() const override { return FALSE; }
  BOOL DrawsHotBorder() const override { return FALSE; }
  BOOL AllowsEmptyMenu() const override { return TRUE; }
  // Nothing to offer: no customisation entry and no hidden buttons.
  BOOL HasNothingToOffer() const { return customizeCommand <= 0 && hiddenButtons.empty() ? TRUE : FALSE; }

  int customizeCommand = 0;
  CString customizeText;
  CMVSToolBar* toolbar = nullptr;
  BOOL collapsed = FALSE;
  std::vector<CMVSToolbarButton*> hiddenButtons;  // not owned, in bar order
};
