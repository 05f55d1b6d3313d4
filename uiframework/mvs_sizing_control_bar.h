// CMVSSizingControlBar: the framework's resizable docking bar. Docked, it
// draws its own non-client area (border, sizing edges towards the frame's
// client area and between neighbouring sizing bars, a caption strip with
// grip lines and hide / expand buttons), shares the length of its dock row
// with the other sizing bars of the row and can be expanded over the whole
// row. It keeps one size per dock orientation and one while floating, and
// stores them in the registry through the workspace. Subclasses put a
// child window into the client area.
#pragma once

#include <list>
#include <vector>

#include "platform/afx/afx_control_bar.h"

class CDC;

class CMVSSizingControlBar : public CControlBar {
  DECLARE_DYNAMIC(CMVSSizingControlBar)

 public:
  // Sizing edge bits of `edges`; kDrawEdges: paint them (set at creation).
  enum Edge : UINT { kEdgeLeft = 1, kEdgeRight = 2, kEdgeTop = 4, kEdgeBottom = 8, kDrawEdges = 16 };
  // Hit code of the hide button (the expand button answers HTMAXBUTTON).
  static constexpr int kHitHide = 19;
  static constexpr UINT kTipHide = 16011, kTipExpand = 16012, kTipContract = 16013;

  struct CaptionButton {
    BOOL pushed = FALSE;
    BOOL hot = FALSE;
    int hitCode = 0;
    UINT tipTextId = 0;
    CPoint pos;  // top-left, relative to the window's top-left corner
    CRect Rect() const;  // window-relative
  };

  CMVSSizingControlBar();
  ~CMVSSizingControlBar() override;

  virtual BOOL Create(LPCTSTR title, CWnd* parent, CSize defaultSize, BOOL hasCaption, UINT id,
                      DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP);
  // The class library's docking, then the framework's docking context.
  void EnableDocking(DWORD dockStyle);
  virtual void SetMinSize(CSize size);
  virtual void SetMaxSize(CSize size);
  virtual void LoadState(LPCTSTR profile);
  virtual void SaveState(LPCTSTR profile);
  // Asked before the hide button or the floating frame hides the bar.
  virtual BOOL OnCloseBar() { return TRUE; }
  virtual void BeginEdgeDrag(UINT hitCode);
  virtual void EndEdgeDrag();
  virtual void UpdateDraggedEdge(CPoint point);
  virtual void InvertDragTracker();
  virtual void AlignRowBars();
  virtual void DrawCaption(CDC* dc, const CRect& rect);
  // Customize mode disables the child windows.
  virtual void OnCustomizeMode(BOOL on);
  virtual BOOL UseUpdateRegion() { return TRUE; }

  BOOL DestroyWindow() override;
  // The caption buttons' tips (tools 1 hide, 2 expand or contract); other
  // points as the class library's (child windows).
  INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const override;
  // Docking changes the bar style; the caption tips stay on.
  void OnBarStyleChange(DWORD oldStyle, DWORD newStyle) override;
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

  // Expands the bar over its row or gives the row its saved lengths back.
  void ToggleExpand();
  BOOL IsDockedHorizontally() const;
  BOOL IsDockedVertically() const;
  BOOL IsFloating() const;
  // The docked size of the current side (sizeHorz or sizeVert).
  CSize& DockedSize() { return IsDockedHorizontally() ? sizeHorz : sizeVert; }

  // The visible sizing bars of the bar's row, in row order; *self gets the
  // bar's index among them.
  std::vector<CMVSSizingControlBar*> GetRowBars(int* self = nullptr) const;
  // The entries of the bar's row in its dock bar (first, last index); false
  // when the bar is in no dock bar.
  BOOL GetRowBounds(int& first, int& last) const;
  BOOL IsLastInRow() const;
  // The edge's rectangle in screen coordinates; false when it is not sizable.
  BOOL GetSizingEdgeRect(UINT edge, CRect& rect) const;
  BOOL CanDragEdge(UINT edge) const;

  // Every created sizing bar (the row algorithms' test for "a sizing bar"),
  // and every sizing bar window (the workspace loads and saves these).
  static std::vector<CMVSSizingControlBar*> SizingBarArray;
  static std::list<CMVSSizingControlBar*> SizingBarList;
  // True while any sizing bar drags an edge.
  static BOOL SizingBarTracking;
  static constexpr const char16_t* kStatePostfix = u"MVSSizingControlBar";

  CSize sizeHorz{200, 200};
  CSize sizeVert{200, 200};
  CSize sizeFloat{200, 200};
  UINT edges = 0;
  UINT trackedEdge = 0;
  CSize sizeMax{-1, -1};
  CSize sizeMin{33, 32};
  CSize trackMin, trackMax;
  CSize sizeSaved{0, 0};
  CPoint trackStart{0, 0};
  BOOL tracking = FALSE;
  BOOL justShown = FALSE;
  BOOL relayoutRow = FALSE;
  UINT dockBarId = 0;
  int edgeWidth = 6;
  int captionSize = 0;
  BOOL expanded = FALSE;
  BOOL singleInRow = FALSE;
  BOOL captionActive = FALSE;
  CRect buttonRepaintRect;
  int borderWidth = 5;
  int rollMode = 0;
  BOOL rolledUp = FALSE;
  CaptionButton buttons[2];

 protected:
  // Shares the row's length among its sizing bars; false (and the bar on a
  // row of its own) when the row is too short for their minimums.
  BOOL ShareRow(int available, BOOL horizontal);
  // The row algorithms run on the side this bar is docked at.
  int LengthOf(CSize size) const { return IsDockedHorizontally() ? size.cx : size.cy; }
  int& LengthOf(CSize& size) const { return IsDockedHorizontally() ? size.cx : size.cy; }
  int& ThicknessOf(CSize& size) const { return IsDockedHorizontally() ? size.cy : size.cx; }
  BOOL IsDraggingAcrossRow() const;
  void RedrawButton(int index);
  void ResetButtons();
  void UpdateButtonsHover(CPoint screen);
  void PaintButton(CDC* dc, int index);
  // The dock site, or without one the parent frame.
  CWnd* PopupMenuTarget() const;
  void SendPopupMenuRequest(CPoint screen);

  LRESULT OnCreateMessage(WPARAM, LPARAM);
  LRESULT OnDestroyMessage(WPARAM, LPARAM);
  LRESULT OnNcCalcSize(WPARAM, LPARAM);
  LRESULT OnNcHitTest(WPARAM, LPARAM);
  LRESULT OnNcPaint(WPARAM, LPARAM);
  LRESULT OnPaintMessage(WPARAM, LPARAM);
  LRESULT OnSetCursorMessage(WPARAM, LPARAM);
  LRESULT OnNcLButtonDown(WPARAM, LPARAM);
  LRESULT OnLButtonDownMessage(WPARAM, LPARAM);
  LRESULT OnLButtonUpMessage(WPARAM, LPARAM);
  LRESULT OnMouseMoveMessage(WPARAM, LPARAM);
  LRESULT OnNcMouseMove(WPARAM, LPARAM);
  LRESULT OnLButtonDblClkMessage(WPARAM, LPARAM);
  LRESULT OnNcLButtonDblClk(WPARAM, LPARAM);
  LRESULT OnRButtonDownMessage(WPARAM, LPARAM);
  LRESULT OnNcRButtonUp(WPARAM, LPARAM);
  LRESULT OnCaptureChangedMessage(WPARAM, LPARAM);
  LRESULT OnWindowPosChanging(WPARAM, LPARAM);
  LRESULT OnSetTextMessage(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // The neighbour of an edge drag across the row; null when none.
  CMVSSizingControlBar* DragNeighbour() const;
};
