// CMVSMenuBar: the dockable toolbar that replaces a frame's window menu;
// its buttons are the top-level menu titles, each opening a popup menu. It
// follows the menu the frame would show, keeps a button layout per menu,
// and carries a maximised MDI child's system-menu icon and its minimise,
// restore and close buttons.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"

class CDocTemplate;
class CMVSMenuPage;

// Control id of the menu bar, beside the class library's bar ids.
constexpr UINT AFX_IDW_MENUBAR = 0xE807;

class CMVSMenuBar : public CMVSToolBar {
  DECLARE_SERIAL(CMVSMenuBar)

 public:
  CMVSMenuBar();
  ~CMVSMenuBar() override;

  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_MENUBAR) override;
  BOOL CreateEx(CWnd* parent, DWORD controlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                CRect borders = CRect(1, 1, 1, 1), UINT id = AFX_IDW_MENUBAR) override;

  // Shows the buttons of `menu` (the stored layout of that menu when there
  // is one); isDefault makes it the default menu; force rebuilds it.
  virtual void CreateFromMenu(HMENU menu, BOOL isDefault = FALSE, BOOL force = FALSE);
  virtual void OnSetDefaultMenu(HMENU) {}
  void SetDefaultMenuId(UINT id) { defaultMenuResId = id; }
  UINT GetDefaultMenuId() const { return defaultMenuResId; }
  void SetChildMaximized(BOOL maximized, CWnd* child, BOOL recalc);
  void RestoreChildMaximized();
  static BOOL FindMenuItemText(HMENU menu, UINT id, CString& text);
  // The titles of `menu` changed: its stored layout goes, and when it is
  // the menu shown its buttons are built from it again.
  void RebuildFromMenu(HMENU menu);

  // Which title has its menu dropped (null: none).
  void SetDroppedButton(CMVSToolbarMenuButton* button) { m_dropped = button; }
  CMVSToolbarMenuButton* GetDroppedButton() const { return m_dropped; }
  // The dropped title goes with the buttons.
  void RemoveAllButtons() override {
    m_dropped = nullptr;
    CMVSToolBar::RemoveAllButtons();
  }
  HMENU GetCurrentMenu() const { return currentMenu; }
  HMENU GetDefaultMenu() const { return defaultMenu; }
  BOOL IsMaximizeMode() const { return maximizeMode; }
  int GetMdiButtonCount() const { return mdiButtonCount; }

  int GetRowHeight() const override;
  int GetColumnWidth() const override;
  BOOL MayShowTextLabels() const override { return FALSE; }
  BOOL MayBeReset() const override { return TRUE; }
  BOOL MayBeClosed() const override { return FALSE; }
  void OnButtonTextChanged(CMVSToolbarButton*) override { AdjustLayout(); }
  BOOL FillDefaultButtonText(CMVSToolbarButton& button) override;
  void OnHotChanged(int index) override;
  CSize CalcLayout(DWORD mode, int length = -1) override;
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  void PlaceButtons() override;
  BOOL OnButtonCommand(CMVSToolbarButton* button) override;
  int MeasureLabelHeight() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // The buttons of every document template's menu and of the default menu,
  // each under the bar id with the menu's resource id (0 for the default).
  BOOL SaveState(const char16_t* profile = nullptr, int index = -1, int extraId = -1) override;
  BOOL LoadState(const char16_t* profile = nullptr, int index = -1, int extraId = -1) override;
  BOOL ResetToResource() override;

  // The process-wide flag that makes popups show every item.
  static BOOL showAllItems;
  // Delay before an open menu whose title stays hot is expanded.
  static constexpr UINT kExpandDelay = 5000;

  const BOOL includeTemplateMenus = TRUE;
  CFrameWnd* frame = nullptr;
  // The customize sheet's menu page while it is open.
  CMVSMenuPage* menuPage = nullptr;

 protected:
  int OnCreate(CREATESTRUCT* cs);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnSetFocus(CWnd* oldWnd);
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  LRESULT OnSettingChangeMessage(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void ComputeSystemButtonSize();
  BOOL RecomputeHasImages();
  int TitleCount() const { return GetButtonCount() - mdiButtonCount; }
  void SaveLayout(HMENU menu);
  BOOL RestoreLayout(HMENU menu);
  // Replaces the buttons by the titles of a menu.
  void BuildButtons(HMENU menu);
  // The document templates' shared menus with their resource ids, then the
  // default menu with id 0.
  std::vector<std::pair<HMENU, UINT>> StoredMenus() const;
  // The document template whose shared menu this is; null for none.
  static CDocTemplate* TemplateOfMenu(HMENU menu);
  // Shows the current menu's layout again, with the MDI buttons when they were on.
  void ShowCurrentAgain(BOOL wasMaximized);

  BOOL maximizeMode = FALSE;
  HMENU currentMenu = nullptr;
  HMENU defaultMenu = nullptr;
  HMENU childSystemMenu = nullptr;
  HICON childIcon = nullptr;
  UINT defaultMenuResId = 0;
  int mdiButtonCount = 0;
  int savedMdiButtonCount = 0;
  BOOL hasImages = FALSE;
  int systemButtonWidth = 16, systemButtonHeight = 14;
  CMVSToolbarMenuButton* m_dropped = nullptr;
  // Buttons taken off by SetChildMaximized(FALSE), for RestoreChildMaximized.
  std::unique_ptr<CMVSToolbarButton> m_savedSystemButton;
  std::vector<std::unique_ptr<CMVSToolbarButton>> m_savedMdiButtons;
};

// The maximised MDI child's icon at the start of the menu bar; its menu is
// the child's system menu.
class CMVSToolbarSystemMenuButton : public CMVSToolbarMenuButton {
  DECLARE_SERIAL(CMVSToolbarSystemMenuButton)

 public:
  CMVSToolbarSystemMenuButton() = default;
  CMVSToolbarSystemMenuButton(HMENU systemMenu, HICON icon);
  void Serialize(CArchive&) override {}
  BOOL IsStorable() const override { return FALSE; }
  void AssignFrom(const CMVSToolbarButton& source) override;
  SIZE ComputeSize(CDC* dc, SIZE defaultSize, BOOL horizontal) override;
  void DrawButton(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL horizontal, BOOL customizeMode,
                  BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) override;
  void HandleDoubleClick(CWnd* parent) override;

  HICON icon = nullptr;
  HMENU systemMenu = nullptr;  // the child's, not owned
};

// A minimise, restore or close button of the maximised MDI child.
class CMVSToolbarMenuButtonsButton : public CMVSToolbarButton {
  DECLARE_SERIAL(CMVSToolbarMenuButtonsButton)

 public:
  CMVSToolbarMenuButtonsButton() = default;
  explicit CMVSToolbarMenuButtonsButton(UINT systemCommand);
  void Serialize(CArchive&) override {}
  BOOL IsStorable() const override { return FALSE; }
  BOOL DrawsHotBorder() const override { return FALSE; }
  void AssignFrom(const CMVSToolbarButton& source) override;
  SIZE ComputeSize(CDC* dc, SIZE defaultSize, BOOL horizontal) override;
  void DrawButton(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL horizontal, BOOL customizeMode,
                  BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) override;

  UINT systemCommand = 0;
};
