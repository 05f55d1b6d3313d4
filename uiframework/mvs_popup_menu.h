// CMVSPopupMenu: the framework's popup menu, a borderless top-level window
// that never takes activation and hosts one CMVSPopupMenuBar. It places
// itself on the monitor's work area, paints its frame, drop shadow and
// scroll buttons, animates its opening, and forms a chain with the popups
// it opens from its items (submenus).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_frame.h"
#include "uiframework/mvs_popup_menu_bar.h"

class CMVSToolbarMenuButton;

class CMVSPopupMenu : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CMVSPopupMenu)

 public:
  CMVSPopupMenu();
  // The captioned form, owned by `captionOwner` (used to edit a menu).
  CMVSPopupMenu(CWnd* captionOwner, const char16_t* title);
  ~CMVSPopupMenu() override;

  // Hit-test results of HitTest.
  enum Hit { kHitClient = 0, kHitRightShadow = 1, kHitBottomShadow = 2, kHitLogo = 3, kHitOutside = 4, kHitTearOff = 5 };
  // Animation timer and scroll-repeat timer ids.
  static constexpr UINT_PTR kAnimationTimer = 1, kScrollTimer = 2;
  static constexpr UINT kAnimationPeriod = 30, kScrollPeriod = 80;

  virtual CMVSPopupMenuBar* GetMenuBar() { return &menuBar; }
  virtual BOOL IsSendingCommand() { return GetMenuBar()->sendingCommand; }
  virtual void TearOff(int x, int y);
  virtual CMVSToolBar* CreateTearOffBar(CFrameWnd* frame, UINT barId, const char16_t* title);
  // Opens the popup at the screen point (-1, -1: just inside the parent)
  // with the items of `menu`, which it then owns. A null parent fails.
  virtual BOOL Create(CWnd* parent, int x, int y, HMENU menu, BOOL locked = FALSE, BOOL ownMessage = FALSE);

  void RecalcLayout(BOOL notify = TRUE) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Builds the items (again for ShowAllItems); FALSE when the import failed
  // or the frame refused the popup.
  BOOL Initialize();
  void ShowAllItems();
  void CloseMenu(BOOL setFocusToToolBar);
  // Asks the frame to accept `popup` as the active popup (null: none).
  static BOOL NotifyFrame(CFrameWnd* frame, CMVSPopupMenu* popup);
  BOOL PostCommand(UINT id);
  int HitTest(POINT screen) const;
  void SaveCustomizedItems();
  void CloseSubmenus();

  // Forwarders to the bar.
  int InsertItem(const CMVSToolbarMenuButton& button, int index = -1);
  int InsertSeparator(int index = -1);
  CMVSToolbarMenuButton* GetMenuItem(int index);
  BOOL RemoveItem(int index);
  void RemoveAllItems();
  int GetMenuItemCount();
  CMVSToolbarMenuButton* GetHighlightedMenuButton();
  CMVSPopupMenu* GetParentPopup() const;
  CMVSToolBar* GetParentToolBar() const;
  BOOL IsFromMenuBar() const;
  CMVSToolbarMenuButton* GetParentButton() const { return parentButton; }
  void SetParentButton(CMVSToolbarMenuButton* button) { parentButton = button; }
  // The frame the popup chain belongs to (the owner's top-level frame).
  CFrameWnd* GetTopLevelFrame() const;

  // Painting and scrolling.
  void DrawFrame(CDC* dc);
  void DrawShadow(CDC* dc, const CRect& rect);
  void CheckShadowFits(BOOL keepSize);
  void PaintAnimated(CDC* dc);
  BOOL LayoutScrollButtons(BOOL force);
  BOOL CanScrollDown();
  void DrawScrollButton(CDC* dc, const CRect& rect, int glyph, BOOL active);
  // One animation step (timer 1), exposed so the clock arithmetic is testable.
  void AnimationStep();

  // The process-wide animation clock (ms of the current clock).
  static std::uint64_t& AnimationClock();

  BOOL closeParentOnDestroy = TRUE;
  CWnd* messageTarget = nullptr;  // receives the chosen command; null: the bar's target
  HMENU menu = nullptr;
  int x = 0, y = 0;
  int initialX = 0, initialY = 0;
  int width = 0, height = 0;      // without the shadow
  int visibleBarHeight = 0;
  BOOL destroyMenuOnClose = TRUE;
  BOOL shown = FALSE;
  BOOL closing = FALSE;
  int maxTextWidth = -1;
  CWnd* captionOwner = nullptr;
  CString title;
  int animWidth = 0, animHeight = 0;
  BOOL animFromLeft = TRUE, animFromTop = TRUE;
  BOOL animationDone = TRUE;
  BOOL scrollable = FALSE;
  CRect scrollUpRect, scrollDownRect;
  int scrollDirection = 0;
  int scrollButtonHeight = 13;
  HBITMAP screenImage = nullptr, menuImage = nullptr, blendImage = nullptr;
  std::uint32_t *screenBits = nullptr, *menuBits = nullptr, *blendBits = nullptr;
  int fadePercent = 0;
  int shadowDepth = 0;
  HBITMAP shadowRightStrip = nullptr, shadowBottomStrip = nullptr;
  BOOL tearOffCaptured = FALSE;
  BOOL tearOffHot = FALSE;
  CRect tearOffRect;
  // A strip down the popup's left side that the frame paints
  // (OnPaintMenuLogo): its width, set before Create (0: no strip), and its
  // place inside the frame, set by the layout.
  int logoWidth = 0;
  CRect logoRect;
  HWND toolTip = nullptr;  // the tear-off strip's tooltip, made once
  // String 16028: the strip's tooltip, a hint that dragging floats the menu.
  static constexpr UINT kTearOffTipText = 16028;

 protected:
  int OnCreate(CREATESTRUCT* cs);
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  void OnDestroy();
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnTimer(UINT_PTR id);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  LRESULT OnActivateApp(WPARAM active, LPARAM);
  LRESULT OnMouseActivate(WPARAM, LPARAM) { return MA_NOACTIVATE; }
  LRESULT OnEraseBackground(WPARAM, LPARAM) { return TRUE; }
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

  // A popup whose items live in a bar of another class (the colour popup).
  explicit CMVSPopupMenu(std::unique_ptr<CMVSPopupMenuBar> bar);

  CMVSToolbarMenuButton* parentButton = nullptr;
  std::unique_ptr<CMVSPopupMenuBar> m_ownedBar;
  CMVSPopupMenuBar& menuBar;

 private:
  void InitFields();
  void ExpandRecentFiles();
  // The user tools, each with its program's icon, in place of the tools'
  // placeholder item.
  void ExpandUserTools();
  void FreeImages();
  void ScrollHighlightedIntoView();
  void ShowTearOffTip();
  BOOL m_animate = FALSE;      // this popup animates its opening
  BOOL m_inLayout = FALSE;
  BOOL m_creating = FALSE;     // inside Create: a refused popup closes once Create is done
};

// The popup that keyboard input goes to: normally the innermost open one.
// The frames keep it; NotifyFrame sets it when a frame accepts a popup.
extern CMVSPopupMenu* CurrentPopup;
