// CMVSToolBar: the framework's toolbar, a control bar owning an ordered list
// of buttons that it lays out in rows (columns when docked at a side),
// paints, updates from the command handlers and drives with the mouse and
// keyboard. Class-wide state (live bars, modes, shared image strips and the
// command-to-image maps) is shared by every toolbar.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "platform/afx/afx_control_bar.h"
#include "uiframework/mvs_image_strip.h"
#include "uiframework/mvs_toolbar_button.h"

class CFrameWnd;
class CMVSToolbarMenuButton;
class CCustomizeButton;
class CMVSToolbarDropTarget;
namespace mv {
struct DragData;
}

// Toolbar control messages the bar answers.
constexpr UINT TB_GETBUTTON = 0x0417, TB_BUTTONCOUNT = 0x0418, TB_GETITEMRECT = 0x041D,
               TB_GETBUTTONTEXTW = 0x044B;
constexpr DWORD TBSTYLE_FLAT = 0x0800, TBSTYLE_TRANSPARENT = 0x8000;

struct TBBUTTON {
  int iBitmap;
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  DWORD_PTR dwData;
  INT_PTR iString;
};

// Counts how often each command is used, to tell rarely used commands apart.
class MVSCommandUsage : public CObject {
  DECLARE_SERIAL(MVSCommandUsage)

 public:
  void Serialize(CArchive& ar) override;
  void CountCommandUse(UINT command);
  BOOL IsFrequentlyUsed(UINT command) const;
  void ResetUsage();
  UINT GetTotal() const { return m_total; }
  UINT GetCount(UINT command) const;

 private:
  std::map<UINT, UINT> m_counts;
  UINT m_total = 0;
};

// Options of the popup menus that the toolbar options key stores with the
// toolbar options (read by the popup menus and the menu bar).
struct MVSMenuOptions {
  static int animationType;  // 0 none, 1 unfold, 2 slide, 3 fade
  static BOOL recentlyUsedMenus;
  static BOOL menuShadows;
  static BOOL showAllMenusAfterDelay;
};

// The registered window messages of the toolbars, by name.
namespace mv {
struct ToolbarMessages {
  UINT popupMenu, customize, create, deleteBar, customizeHelp, resetToolbar, resetMenu,
      showRegularMenu, resetContextMenu, resetKeyboard, resetAllToDefault;
};
const ToolbarMessages& GetToolbarMessages();
// The outermost frame holding the window (a bar, a view); null for none.
CFrameWnd* TopLevelFrameOf(const CWnd* wnd);
}  // namespace mv

class CMVSToolBar : public CControlBar {
  DECLARE_SERIAL(CMVSToolBar)

 public:
  CMVSToolBar();
  ~CMVSToolBar() override;

  // ---- creation ----
  virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  virtual BOOL CreateEx(CWnd* parent, DWORD controlStyle = TBSTYLE_FLAT,
                        DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect borders = CRect(1, 1, 1, 1),
                        UINT id = AFX_IDW_TOOLBAR);

  // ---- images and sizes ----
  virtual BOOL LoadBitmap(UINT resourceId, UINT coldId = 0, UINT menuId = 0, BOOL lockedBar = FALSE,
                          UINT disabledId = 0, UINT menuDisabledId = 0);
  virtual BOOL LoadToolBar(UINT resourceId, UINT coldId = 0, UINT menuId = 0, BOOL lockedBar = FALSE,
                           UINT disabledId = 0, UINT menuDisabledId = 0, UINT hotId = 0);
  static void SetSizes(SIZE button, SIZE image);
  void SetOwnSizes(SIZE button, SIZE image);
  CSize GetButtonSize() const;
  CSize GetImageSize() const;
  void UseScaledSizes(BOOL scaled) { m_scaleWithLargeIcons = scaled; }
  static void SwitchLargeIcons(BOOL on);
  static CSize GetMenuItemImageSize() { return s_defaultImageSize; }
  static COLORREF GetHighlightTextColor();

  // ---- command-to-image maps ----
  static int GetCommandImage(UINT command, BOOL user);
  static void SetCommandImage(UINT command, int image, BOOL user);
  static BOOL ForgetUserImage(UINT command);
  static void ClearCommandImages();
  static CMVSImageStrip& GetStandardImages() { return SharedStrips().standard; }
  static CMVSImageStrip& GetColdImages() { return SharedStrips().cold; }
  static CMVSImageStrip& GetMenuImages() { return SharedStrips().menu; }
  static CMVSImageStrip& GetDisabledImages() { return SharedStrips().disabled; }
  static CMVSImageStrip& GetMenuDisabledImages() { return SharedStrips().menuDisabled; }
  static void ReleaseSharedImages();

  // ---- buttons ----
  BOOL SetButtons(const UINT* commands, int count, BOOL remapImages = TRUE);
  int InsertButton(std::unique_ptr<CMVSToolbarButton> button, int index = -1);
  int InsertSeparator(int index = -1);
  int InsertButtonCopy(const CMVSToolbarButton& button, int index = -1);
  int ReplaceButton(UINT command, const CMVSToolbarButton& button, BOOL all = FALSE);
  BOOL RemoveButton(int index);
  virtual void RemoveAllButtons();
  CMVSToolbarButton* GetButton(int index) const;
  int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
  int CommandToIndex(UINT command, int first = 0) const;
  int ButtonToIndex(const CMVSToolbarButton* button) const;
  CMVSToolbarButton* GetHotButton() const { return GetButton(m_hotIndex); }
  // Puts a customize button at the end of the bar (a customisation entry of
  // `command` when it is positive), or takes it away.
  void EnableCustomizeButton(BOOL enable, int command = 0, const char16_t* text = nullptr);
  CCustomizeButton* GetCustomizeButton() const { return m_customizeButton; }
  virtual void GetItemRect(int index, RECT* rect) const;
  virtual void GetItemRedrawRect(int index, RECT* rect) const;
  void InvalidateButton(int index);
  virtual void SetButtonStyle(int index, UINT style);
  UINT GetButtonStyle(int index) const;
  BOOL SetButtonText(int index, const char16_t* text);
  CString GetButtonText(int index) const;
  void SetButtonLabel(int index, const char16_t* text = nullptr, BOOL showText = TRUE, BOOL showImage = TRUE);
  virtual BOOL FillDefaultButtonText(CMVSToolbarButton& button);
  void RebuildMnemonics();
  CMVSToolbarButton* FindMnemonic(char16_t upper) const;
  static int GetCommandButtons(UINT command, std::vector<CMVSToolbarButton*>& out);
  static const std::list<CMVSToolBar*>& GetLiveToolbars();
  // Context help: while the hook is on, the thread's mouse moves reach the
  // toolbar under the pointer, so its buttons light up under the help
  // cursor while the frame holds the capture. Off cancels every bar's
  // tracking.
  static void SetMouseHook(BOOL on);
  static BOOL HasMouseHook() { return s_mouseHook != nullptr ? TRUE : FALSE; }
  void ShowTextLabels(BOOL on);
  static void AddAlwaysShownCommand(UINT command);
  static BOOL HasAlwaysShownCommands();
  static BOOL IsCommandSeldomUsed(UINT command);
  static MVSCommandUsage& CommandUsage();

  // ---- customize mode (buttons dragged, dropped and changed) ----
  // Class-wide: FALSE when the mode is already so.
  static BOOL SetCustomizeMode(BOOL on);
  virtual void OnCustomizeMode(BOOL on);
  virtual DWORD OnDragEnter(const mv::DragData& data, DWORD keyState, CPoint point);
  virtual DWORD OnDragOver(const mv::DragData& data, DWORD keyState, CPoint point);
  virtual void OnDragLeave();
  virtual BOOL OnDrop(const mv::DragData& data, DWORD effect, CPoint point);
  // Where a drop at `point` (client coordinates) goes, with the mark's
  // rectangle; -1 and an empty mark for no place.
  virtual int FindDropIndex(CPoint point, CRect& mark) const;
  virtual void DrawDragMarker(CDC* dc);
  virtual std::unique_ptr<CMVSToolbarButton> CreateDroppedButton(const mv::DragData& data);
  virtual BOOL EnableContextMenuItems(CMVSToolbarButton* button, HMENU menu);
  void ChangeGroupByDrag(CMVSToolbarButton* button, CPoint start, CPoint end);
  int GetSelectedIndex() const { return m_selectedIndex; }
  int GetDropIndex() const { return m_dropIndex; }

  // ---- stored state ----
  void Serialize(CArchive& ar) override;
  virtual BOOL SaveState(const char16_t* profile = nullptr, int index = -1, int extraId = -1);
  virtual BOOL LoadState(const char16_t* profile = nullptr, int index = -1, int extraId = -1);
  virtual BOOL DeleteStoredState(const char16_t* profile = nullptr, int index = -1, int extraId = -1);
  virtual BOOL ResetToResource();
  static BOOL SaveToolbarOptions(const char16_t* profile);
  static BOOL LoadToolbarOptions(const char16_t* profile);
  static void SetLook2000(BOOL on);

  virtual BOOL MayBeReset() const { return m_resourceId != 0 ? TRUE : FALSE; }
  virtual BOOL MayBeClosed() const { return TRUE; }
  virtual void OnReset() {}
  virtual void OnButtonTextChanged(CMVSToolbarButton* button);
  virtual BOOL MayShowTextLabels() const { return TRUE; }
  virtual BOOL AllowHighlightDisabled() const { return FALSE; }
  virtual BOOL OnButtonCommand(CMVSToolbarButton*) { return FALSE; }
  virtual BOOL IsListedForCustomize() const { return TRUE; }
  virtual BOOL OnKey(UINT) { return FALSE; }

  // ---- layout and painting ----
  virtual int GetRowHeight() const;
  virtual int GetColumnWidth() const;
  virtual CSize CalcSize(BOOL verticalDock);
  int WrapButtons(int width, int height);
  // The same with the bar's layout context taken already.
  int WrapButtons(CDC& dc, int width, int height);
  int SizeToolBar(int length, BOOL vertical);
  virtual CSize CalcLayout(DWORD mode, int length = -1);
  virtual int MeasureLabelHeight();
  virtual void PlaceButtons();
  virtual void AdjustLayout();
  // In a rebar: gives the bar's band the bar's height and ideal width;
  // FALSE when the bar is not a rebar's band.
  BOOL FitRebarBand();
  virtual int HitTest(CPoint point) const;
  // The tip of the button under the point: the record the button fills
  // (FillToolTipInfo), else its command's short name, or its own text; -1
  // with tooltips off, over no button or over a control.
  INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const override;
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  void DoPaint(CDC* dc) override;
  virtual BOOL DrawButton(CDC* dc, CMVSToolbarButton* button, CMVSImageStrip* images, BOOL highlighted,
                          BOOL drawDisabledImages);
  virtual void DrawSeparator(CDC* dc, const CRect& rect, BOOL horizontal);
  virtual void OnFillBackground(CDC*) {}
  // Horizontal unless docked at a side (or floating vertically).
  BOOL IsHorizontal() const;
  // The client rectangle less borders and gripper: where buttons go.
  CRect GetInsideRect() const;

  // ---- command user interface ----
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  void UpdateButton(int index);
  virtual CWnd* GetCommandTarget() const;

  // ---- mouse, keyboard, status prompt ----
  virtual void OnHotChanged(int index);
  virtual void Deactivate();
  virtual BOOL PrevMenu();
  virtual BOOL NextMenu();
  // The first menu button whose popup is open, with its index; null when none.
  CMVSToolbarMenuButton* GetOpenMenuButton(int* index = nullptr) const;
  // Makes the button the menu-hot one (null clears); FALSE when not on the bar.
  BOOL SetHot(CMVSToolbarButton* button);
  // Opens a menu button's popup with its first item selected.
  BOOL DropDownMenu(CMVSToolbarButton* button);
  virtual BOOL TranslateChar(UINT key);
  virtual void ShowCommandPrompt(UINT command);
  BOOL ProcessCommand(CMVSToolbarButton* button);
  void RestoreFocus();
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int GetPressedIndex() const { return m_pressedIndex; }
  int GetHotIndex() const { return m_hotIndex; }
  int GetMenuHotIndex() const { return m_menuHotIndex; }
  BOOL IsMenuMode() const { return m_menuMode; }
  BOOL IsLocked() const { return m_locked; }
  void SetLocked(BOOL on) { m_locked = on; }
  UINT GetResourceId() const { return m_resourceId; }
  int GetImageOffset() const { return m_imageOffset; }
  BOOL HasTextLabels() const { return m_textLabels; }

  // Class-wide modes and options.
  static BOOL customizeMode;
  static BOOL altCustomizing;
  static BOOL altCustomizeAllowed;
  static BOOL largeIcons;
  static BOOL look2000;
  static BOOL showTooltips;
  static BOOL showShortcutKeys;
  static CMVSImageStrip* userImages;             // not owned; null without user images
  static std::map<UINT, int> defaultImages;      // command -> image index in its toolbar resource

 protected:
  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(HDC dc);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnSetFocus(CWnd* oldWnd);
  void OnKillFocus(CWnd* newWnd);
  LRESULT OnMouseLeave(WPARAM, LPARAM);
  LRESULT OnCancelMode(WPARAM, LPARAM);
  // Context help: the help of the button's command; -1 (stay in help mode)
  // over no button, with a beep, or when the button handled the click.
  LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
  LRESULT OnContextMenu(WPARAM, LPARAM);
  LRESULT OnShowWindowMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnWindowPosChangedMessage(WPARAM, LPARAM lParam);
  LRESULT OnWindowPosChangingMessage(WPARAM, LPARAM);
  void TellSheetVisibility(BOOL visible);
  LRESULT OnNcHitTest(WPARAM, LPARAM);
  LRESULT OnSysColorChange(WPARAM, LPARAM);
  LRESULT OnSettingChange(WPARAM, LPARAM);
  LRESULT OnButtonCountMessage(WPARAM, LPARAM);
  LRESULT OnGetItemRectMessage(WPARAM, LPARAM);
  LRESULT OnGetButtonMessage(WPARAM, LPARAM);
  LRESULT OnGetButtonTextMessage(WPARAM, LPARAM);
  // WM_DRAWITEM and WM_MEASUREITEM of a hosted control: the control's own
  // object draws it; otherwise the toolbar's owner is asked.
  LRESULT OnDrawItemMessage(WPARAM wParam, LPARAM lParam) { return ForwardOwnerDraw(WM_DRAWITEM, wParam, lParam); }
  LRESULT OnMeasureItemMessage(WPARAM wParam, LPARAM lParam) {
    return ForwardOwnerDraw(WM_MEASUREITEM, wParam, lParam);
  }
  LRESULT ForwardOwnerDraw(UINT message, WPARAM wParam, LPARAM lParam);
  // Completes a tooltip record that button `index` filled: its rectangle and
  // window unless given, and an id of the button's own (index + 1) unless
  // given, so the tip follows the pointer from button to button even where
  // they share a command. -1, freeing the text, when the text is empty.
  INT_PTR FinishFilledToolInfo(int index, TOOLINFOW* info) const;

  DECLARE_MESSAGE_MAP()

  struct Strips {
    CMVSImageStrip standard, cold, menu, disabled, menuDisabled;
  };
  static Strips& SharedStrips();
  Strips& ActiveStrips();
  // The font layout measures with: the menu font, or the vertical one.
  HFONT LayoutFont(BOOL vertical) const;
  void RedrawButton(int index);
  // A copy of the customize button (null without one), to append again after
  // the buttons are rebuilt.
  std::unique_ptr<CMVSToolbarButton> CopyCustomizeButton() const;
  void AppendCustomizeButton(std::unique_ptr<CMVSToolbarButton> copy);
  // Buttons before the customize button.
  int OrdinaryButtonCount() const { return GetButtonCount() - (m_customizeButton ? 1 : 0); }
  void CancelPress();
  // Customize mode's side of the mouse and the context menu.
  void CustomizePress(UINT flags, CPoint point, int index);
  // Widening or narrowing a stretchable button by its right edge; each
  // answers whether it took the message.
  BOOL ResizeMove(CPoint point);
  BOOL ResizeRelease(CPoint point);
  BOOL CancelResize();
  void CustomizeContextMenu(CPoint screenPoint);
  BOOL OnCustomizeCommand(UINT command);
  void SelectForCustomize(int index);
  // Runs the button appearance dialog; FALSE when cancelled.
  BOOL RunAppearanceDialog(CMVSToolbarButton* button);

  Strips m_ownStrips;
  BOOL m_locked = FALSE;
  BOOL m_scaleWithLargeIcons = TRUE;
  BOOL m_textLabels = FALSE;
  BOOL m_labelsNeedHeight = FALSE;
  int m_labelRowHeight = 0;
  CSize m_lockedButtonSize{23, 22};
  CSize m_lockedImageSize{16, 15};
  CSize m_scaledButtonSize{23, 22};
  CSize m_scaledImageSize{16, 15};
  int m_pressedIndex = -1;
  int m_hotIndex = -1;
  int m_selectedIndex = -1;
  int m_menuHotIndex = -1;
  std::vector<std::unique_ptr<CMVSToolbarButton>> m_buttons;
  CCustomizeButton* m_customizeButton = nullptr;  // owned by m_buttons, always last
  int m_dropIndex = -1;
  CRect m_dropRect;
  CMVSToolbarButton* m_dragButton = nullptr;  // the button being dragged off this bar
  CPoint m_dragStart{-1, -1};
  BOOL m_dragCopy = FALSE;
  BOOL m_resizing = FALSE;
  CRect m_resizeRect;
  std::unique_ptr<CMVSToolbarDropTarget> m_dropTarget;
  HPEN m_insertPen = nullptr;
  int m_imageOffset = 0;
  UINT m_resourceId = 0;
  BOOL m_trackingLeave = FALSE;
  CPoint m_lastMousePoint{-1, -1};
  BOOL m_menuMode = FALSE;
  HWND m_savedCapture = nullptr;
  HWND m_focusBefore = nullptr;
  std::map<char16_t, CMVSToolbarButton*> m_mnemonics;

  static CSize s_defaultButtonSize, s_defaultImageSize, s_scaledButtonSize, s_scaledImageSize;
  static LRESULT MouseHookProc(int code, WPARAM wParam, LPARAM lParam);
  static HHOOK s_mouseHook;
  static CMVSToolBar* s_hookedBar;  // under the last hooked move; null when none
};
