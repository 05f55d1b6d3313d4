// CRulerBar: one of the two rulers of a page window, docked along the top
// (horizontal) or the left (vertical) of the drawing view. It shows the
// document's length unit at the view's zoom and scroll position, a mouse
// line where the pointer is, and, at the top of the vertical ruler, a corner
// box with the unit's short name that opens the unit menu. A drag from a
// ruler into the view pulls out a new guide.
//
// Everything is drawn into an off-screen bitmap of the client size; a
// scroll of the view moves the bitmap and draws only the strip it uncovers,
// and the mouse line is drawn over the screen copy in XOR, so that moving it
// never repaints.
#pragma once

#include <functional>

#include "panels/ruler_ticks.h"
#include "platform/afx/afx_control_bar.h"

class CMavelView;

class CRulerBar : public CControlBar {
  DECLARE_DYNAMIC(CRulerBar)

 public:
  static constexpr int kThickness = 18;
  static constexpr int kCornerSize = 18;
  static constexpr UINT kUnitCommandFirst = 35436;  // + unit 0..11
  static constexpr int kMenuUnitCount = 12;
  static constexpr UINT kDocumentPropertiesCommand = 32966;
  static constexpr UINT kGridAndRulersCommand = 35232;
  // Cursors by resource number: over the horizontal ruler, the corner box,
  // the vertical ruler, and where no guide can be pulled out.
  static constexpr int kCursorHorizontal = 3033;
  static constexpr int kCursorCorner = 3030;
  static constexpr int kCursorVertical = 3032;
  static constexpr int kCursorNoGuide = 3029;
  static constexpr COLORREF kTickColor = RGB(0x46, 0x46, 0x46);
  static constexpr COLORREF kMouseLineColor = RGB(0, 255, 255);

  CRulerBar();
  ~CRulerBar() override;

  // `style`: CBRS_ALIGN_TOP for the horizontal ruler, CBRS_ALIGN_LEFT for
  // the vertical one, with the window style bits.
  BOOL Create(CWnd* parent, DWORD style, UINT id = 1);
  bool IsHorizontal() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }
  // The docked length by the thickness.
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;

  // The view scrolled by `delta` pixels along the ruler's axis.
  void ScrollContents(int delta);
  // The pointer moved to a screen point over the view.
  void TrackMouse(POINT screen);
  void ResetMouseLine();
  // The mouse line in client coordinates; (-1, -1) when none is shown.
  POINT GetMouseLine() const { return m_mouseLine; }
  // After the view painted: a ruler whose mapping changed scrolls (only the
  // origin moved along its axis) or repaints.
  void FollowView();
  // The idle pass: a change the view has not painted yet (the unit, the
  // ruler origin, the drawing scale) shows then.
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

  // The drawing view of the page window; null without one.
  CMavelView* GetView() const;
  // The axis's mapping as the view has it now; false without a view.
  bool GetScale(mv::rulers::RulerScale& scale) const;
  // The resource number of the ruler's cursor now.
  int GetCursorId() const { return m_cursorId; }

  // Shows a popup menu at a screen point for an owner window. Tests put
  // their own in place of the system's menu tracking (null restores it).
  using MenuTracker = std::function<void(HMENU menu, POINT screen, HWND owner)>;
  static void SetMenuTracker(MenuTracker tracker);

  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  BOOL OnEraseBkgnd(HDC dc);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  LRESULT OnSetCursorMessage(WPARAM wParam, LPARAM lParam);

 private:
  // What the bitmap was last drawn for.
  struct Mapping {
    double origin = 0;
    double zoom = 0;
    int unit = -1;
    double pixelsPerUnit = 0;
    double drawingScale = 0;
    bool operator==(const Mapping&) const = default;
  };

  void RecreateBitmap();
  void DestroyBitmap();
  // Background, frame line, corner box and the ticks within `clip` into the
  // bitmap.
  void Render(const RECT& clip);
  void RenderTicks(HDC dc, const RECT& clip);
  void CopyToScreen();
  void DrawMouseLine(HDC dc, POINT at);
  void ShowMenu(HMENU menu, POINT client);
  void SetRulerCursor(int id);
  bool InCornerBox(POINT client) const;
  // The view client's offset from the ruler's client along the axis.
  int ViewOffset(CMavelView& view) const;

  HDC m_memory = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_savedBitmap = nullptr;
  RECT m_client{0, 0, 0, 0};
  bool m_sized = false;  // m_client took a new size whose bitmap the next paint makes
  HFONT m_labelFont = nullptr;
  HFONT m_cornerFont = nullptr;
  POINT m_mouseLine{-1, -1};
  int m_dragCursorState = -1;
  int m_cursorId = kCursorNoGuide;
  Mapping m_drawn;

  DECLARE_MESSAGE_MAP()
};
