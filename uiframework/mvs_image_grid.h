// CMVSImageGrid: the images of the user image strip shown as a grid of
// buttons over a dialog's owner-drawn button; a click selects one and
// notifies the parent (WM_COMMAND, BN_CLICKED). Rows that do not fit
// scroll with a vertical scroll bar.
#pragma once

#include <vector>

#include "platform/afx/afx_wnd.h"

class CMVSImageStrip;
class CMVSToolbarButton;

class CMVSImageGrid : public CWnd {
 public:
  CMVSImageGrid() = default;

  // The strip the buttons draw from; empties the grid.
  void SetImages(CMVSImageStrip* images);
  // Appends a button (not owned) and lays the grid out again.
  void AddButton(CMVSToolbarButton* button);
  // Detaches every button (they are not deleted) and resets the scrolling.
  void RemoveAll();
  void SelectButton(CMVSToolbarButton* button);
  // Selects the first button showing `image`; a negative image selects
  // none. FALSE (selection unchanged) when no button shows it.
  BOOL SelectByImage(int image);
  CMVSToolbarButton* GetSelected() const { return m_selected; }
  int GetScrollPos() const { return m_scrollPos; }
  int GetScrollMax() const { return m_scrollMax; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Layout();
  void Paint(HDC dc);
  int RowStep() const { return m_itemSize.cy + 5; }
  void ScrollTo(int position);
  void OnVScroll(int code, int thumb);

  std::vector<CMVSToolbarButton*> m_buttons;  // not owned
  CMVSImageStrip* m_images = nullptr;
  SIZE m_itemSize{0, 0};  // image + (6, 7); its height is every row's
  BOOL m_laidOut = FALSE;
  CMVSToolbarButton* m_selected = nullptr;
  int m_scrollPos = 0, m_scrollMax = 0;  // pixels
  int m_visibleRows = 0;
  HWND m_scrollBar = nullptr;
};
