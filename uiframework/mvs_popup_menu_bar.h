// CMVSPopupMenuBar: the vertical toolbar inside every popup menu, one item
// per row in one or more columns. It turns a menu handle into buttons and
// back, hides rarely used commands, opens and closes submenus after the
// menu show delay, handles the menu keys and sends the chosen command.
// CMVSShowAllButton is the chevron that expands a menu with hidden items.
#pragma once

#include <map>
#include <vector>

#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"

class CMVSPopupMenu;

class CMVSPopupMenuBar : public CMVSToolBar {
  DECLARE_SERIAL(CMVSPopupMenuBar)

 public:
  CMVSPopupMenuBar();
  ~CMVSPopupMenuBar() override;

  // Replaces the buttons by the items of a menu; FALSE for a null or
  // invalid handle. Without showAll, rarely used commands are hidden while
  // personalised menus are on.
  BOOL ImportFromMenu(HMENU menu, BOOL showAll);
  // A new menu handle built from the buttons (the caller owns it).
  HMENU CreateMenu() const;
  // Closes the whole popup chain and posts the command; 0 only closes.
  void SendCommand(UINT id);
  void SetSendingCommand(BOOL on);
  void SetDelayedOpen(CMVSToolbarMenuButton* button);
  void CancelPendingClose();
  void ClosePendingSubmenu();
  // The bar of an ancestor popup, or the toolbar holding the chain's root
  // button, whose client area holds the screen point; null otherwise.
  CMVSToolBar* FindBarUnderPoint(POINT screen) const;
  // The menu keys; TRUE when handled.
  BOOL OnKey(UINT key) override;

  // The popup this bar lives in (null before creation).
  CMVSPopupMenu* GetPopup() const;
  // The window that commands and prompts go to when there is no target.
  void SetBarOwner(HWND owner) { m_barOwner = owner; }
  HWND GetBarOwner() const { return m_barOwner; }
  CMVSToolbarMenuButton* GetDelayedOpenButton() const { return delayedOpenButton; }
  CMVSToolbarMenuButton* GetPendingCloseButton() const { return pendingCloseButton; }
  void SetFirstRow(int row);
  int GetFirstRow() const { return firstRow; }
  void SetHotIndex(int index);

  // Overrides of the toolbar.
  CSize CalcSize(BOOL verticalDock) override;
  void PlaceButtons() override;
  void OnHotChanged(int index) override;
  BOOL OnButtonCommand(CMVSToolbarButton* button) override;
  CWnd* GetCommandTarget() const override;
  void DrawSeparator(CDC* dc, const CRect& rect, BOOL horizontal) override;
  void OnFillBackground(CDC* dc) override;
  void SetButtonStyle(int index, UINT style) override;
  BOOL FillDefaultButtonText(CMVSToolbarButton& button) override;
  BOOL AllowHighlightDisabled() const override { return FALSE; }
  BOOL IsListedForCustomize() const override { return FALSE; }
  BOOL TranslateChar(UINT) override { return FALSE; }
  void ShowCommandPrompt(UINT command) override;

  // Process-wide menu show delay in ms: 500, or the user's "MenuShowDelay"
  // (at most 5000); read when the first bar is created.
  static int GetMenuShowDelay();
  // Forgets the delay read, so the next bar reads it again.
  static void ResetMenuShowDelay();

  UINT defaultItem = 0;                  // bold default command; 0 none
  BOOL noPressYet = TRUE;                // no press or release handled yet
  int separatorLeftIndent = 0;
  int separatorRightIndent = 9;
  BOOL allItemsShown = TRUE;             // FALSE when the import hid items
  int maxWidth = -1;                     // -1 unlimited
  std::vector<int> columnRights;         // right edge of each column from the bar's left
  std::map<char16_t, UINT> hiddenMnemonics;  // upper-case mnemonic -> hidden command
  BOOL sendingCommand = FALSE;

 protected:
  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  void OnTimer(UINT_PTR id);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  LRESULT OnNcNothing(WPARAM, LPARAM) { return 0; }
  LRESULT OnIdleUpdate(WPARAM disableIfNoHandler, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // Forwards a mouse message at a client point to the bar under it.
  void ForwardMouse(UINT message, UINT flags, CPoint point);
  void CloseButtonPopup(CMVSToolbarMenuButton* button);
  // Drops the scheduled close of the pending submenu, leaving the hot item.
  void KeepPendingOpen();
  int NextItem(int from, int step) const;
  void MoveHot(int index);

  CMVSToolbarMenuButton* delayedOpenButton = nullptr;
  CMVSToolbarMenuButton* pendingCloseButton = nullptr;
  int firstRow = 0;
  HWND m_barOwner = nullptr;
};

// The chevron at the end of a popup whose menu hides items.
class CMVSShowAllButton : public CMVSToolbarMenuButton {
  DECLARE_DYNCREATE(CMVSShowAllButton)

 public:
  CMVSShowAllButton();
  SIZE ComputeSize(CDC* dc, SIZE defaultSize, BOOL horizontal) override;
  void DrawButton(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL horizontal, BOOL customizeMode,
                  BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) override;
  BOOL HandleClick(CWnd* parent, BOOL delay) override;
  BOOL ShowPopup(CWnd* parent) override;
  BOOL IsStorable() const override { return FALSE; }
  // The tooltip: "Expand (key)" with the key name of Ctrl+Down.
  CString GetToolTipText() const;
};
