// CStatusBar: the bar along the bottom of a frame with indicator panes.
// The first pane without a command (ID_SEPARATOR) shows the frame's prompt
// (WM_SETMESSAGESTRING reaches it as the window text); simple mode shows
// one text over the whole bar, as while a menu is open. Panes are updated
// from their commands' update handlers at idle time.
#pragma once

#include <vector>

#include "platform/afx/afx_control_bar.h"

constexpr UINT ID_SEPARATOR = 0;
// Pane styles.
constexpr UINT SBPS_NORMAL = 0x0000, SBPS_NOBORDERS = 0x0100, SBPS_POPOUT = 0x0200,
               SBPS_OWNERDRAW = 0x1000, SBPS_DISABLED = 0x04000000, SBPS_STRETCH = 0x08000000;

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)

 public:
  CStatusBar();

  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
              UINT id = AFX_IDW_STATUS_BAR);
  // One pane per id; each pane is as wide as its command's string resource
  // (the text it shows when enabled). The first pane stretches.
  BOOL SetIndicators(const UINT* ids, int count);

  int GetCount() const { return static_cast<int>(m_panes.size()); }
  int CommandToIndex(UINT id) const;  // -1 when no pane has it
  UINT GetItemID(int index) const;
  void GetItemRect(int index, RECT* rect) const;
  CString GetPaneText(int index) const;
  void GetPaneText(int index, CString& text) const { text = GetPaneText(index); }
  BOOL SetPaneText(int index, LPCTSTR text, BOOL update = TRUE);
  void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  UINT GetPaneStyle(int index) const;
  void SetPaneStyle(int index, UINT style);

  // Simple mode: one text over the whole bar, the panes kept underneath.
  void SetSimple(BOOL simple);
  BOOL IsSimple() const { return m_bSimple; }
  const CString& GetSimpleText() const { return m_strSimple; }

  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  void DoPaint(CDC* dc) override;

 protected:
  struct Pane {
    UINT id = 0;
    UINT style = 0;
    int cxText = 0;  // width of the text area, pixels
    CString text;
  };
  // Pane rectangles for the current client size.
  std::vector<CRect> PaneRects() const;
  int TextWidth(const CString& text) const;
  LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT type, int cx, int cy);

  std::vector<Pane> m_panes;
  BOOL m_bSimple = FALSE;
  CString m_strSimple;
  int m_nPaneHeight = 19;  // a line of the 8-point interface font and the pane edges

  DECLARE_MESSAGE_MAP()

  friend class CStatusCmdUI;
};

// The update request for one pane: Enable shows or hides its text,
// SetCheck pops it out, SetText changes its text.
class CStatusCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on = TRUE) override;
  void SetCheck(int check = 1) override;
  void SetText(LPCTSTR text) override;
};
