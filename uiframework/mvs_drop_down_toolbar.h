// Drop-down toolbars: a toolbar button that stands for a whole palette of
// commands. It shows the palette command chosen last and runs it on a short
// click; held for half a second it drops the palette open under itself in a
// small borderless frame, where releasing the mouse over another command
// makes that one the button's face and runs it.
#pragma once

#include "platform/afx/afx_dock.h"
#include "uiframework/mvs_toolbar.h"

class CMVSDropDownFrame;

// The palette: a locked toolbar loaded from a toolbar resource. The
// application creates it hidden; drop-down buttons name it.
class CMVSDropDownToolBar : public CMVSToolBar {
  DECLARE_SERIAL(CMVSDropDownToolBar)

 public:
  CMVSDropDownToolBar() = default;

  BOOL LoadBitmap(UINT resourceId, UINT coldId = 0, UINT menuId = 0, BOOL lockedBar = FALSE, UINT disabledId = 0,
                  UINT menuDisabledId = 0) override;
  // Always locked, never with a hot strip: the palette keeps its own images.
  virtual BOOL LoadToolBar(UINT resourceId, UINT coldId, UINT menuId, BOOL lockedBar, UINT disabledId,
                           UINT menuDisabledId);
  BOOL OnButtonCommand(CMVSToolbarButton* button) override;
  CWnd* GetCommandTarget() const override;

  // Shares the palette's strips and sizes (the frame's bar shows them).
  void BorrowLook(const CMVSDropDownToolBar& palette);
  CMVSImageStrip& PaletteImages() { return m_ownStrips.standard; }
  CMVSImageStrip& PaletteDisabledImages() { return m_ownStrips.disabled; }

  // Where chosen commands go (the frame's owner); null: the bar's owner.
  HWND commandOwner = nullptr;

 protected:
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  CMVSDropDownFrame* HoldingFrame() const;
};

class CMVSDropDownToolbarButton : public CMVSToolbarButton {
  DECLARE_SERIAL(CMVSDropDownToolbarButton)

 public:
  static constexpr UINT_PTR kHoldTimer = 1;
  static constexpr UINT kHoldDelay = 500;

  CMVSDropDownToolbarButton();
  CMVSDropDownToolbarButton(const char16_t* name, CMVSDropDownToolBar* palette);
  ~CMVSDropDownToolbarButton() override;

  // The palette command that the button shows and runs.
  void SetDefaultCommand(UINT command);
  // Opens the palette under (or beside) the button; FALSE without a palette,
  // while open, or when the window cannot be made.
  BOOL DropDownToolbar(CWnd* window);
  BOOL IsDroppedDown() const { return dropFrame != nullptr; }

  void AssignFrom(const CMVSToolbarButton& source) override;
  void DrawButton(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL horizontal, BOOL customizeMode,
                  BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) override;
  SIZE ComputeSize(CDC* dc, SIZE defaultSize, BOOL horizontal) override;
  BOOL HandleClick(CWnd* parent, BOOL delay) override;
  BOOL HandleClickRelease() override;
  void AttachToParent(CWnd* parent) override;
  BOOL TransferToMenuButton(CMVSToolbarButton& target) const override;
  void CancelPopup() override;
  int DrawListItem(CDC* dc, const CRect& rect, BOOL selected) override;
  void Serialize(CArchive& ar) override;

  CMVSDropDownToolBar* paletteBar = nullptr;
  CString paletteName;
  CMVSDropDownFrame* dropFrame = nullptr;
  CWnd* parentBar = nullptr;
  UINT_PTR holdTimer = 0;
  int currentPosition = 0;

 private:
  friend class CMVSDropDownFrame;
  static void OnHoldTimer(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
  void StopHoldTimer();
  void CloseDropDown();
  BOOL ParentIsHorizontal() const;
};

// The borderless popup that shows a copy of the palette; it never takes
// activation and deletes itself when its window is gone.
class CMVSDropDownFrame : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CMVSDropDownFrame)

 public:
  static constexpr UINT kBarId = 59431;

  CMVSDropDownFrame() = default;
  ~CMVSDropDownFrame() override;

  BOOL Create(CWnd* parent, int x, int y, CMVSDropDownToolBar* palette);
  void RecalcLayout(BOOL notify = TRUE) override;

  // Closes the open drop-down of the process, if any (Escape does this).
  static BOOL CloseOpen();

  CMVSDropDownToolBar bar;
  CMVSDropDownToolbarButton* parentButton = nullptr;
  CMVSDropDownToolBar* sourceBar = nullptr;
  CPoint position{0, 0};
  CString title;

 protected:
  int OnCreate(CREATESTRUCT* cs);
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  void OnDestroy();
  LRESULT OnEraseBackground(WPARAM dc, LPARAM);
  LRESULT OnMouseActivate(WPARAM, LPARAM) { return MA_NOACTIVATE; }
  LRESULT OnActivateApp(WPARAM active, LPARAM);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  BOOL ParentBarHorizontal() const;
};
