// CZoomPanePanel: the zoom pane a page window's zoom-pane button opens. A
// small translucent pop-up shows a thumbnail of the page with the part the
// view shows framed on it; moving the mouse pans the view (the pointer is
// held in place and every move scrolls), a click closes the pane. While it
// is open the keyboard filter lets no key through and the view keeps no
// scroll history.
#pragma once

#include <memory>

#include "platform/afx/afx_wnd.h"
#include "platform/gdiplus/gdiplus_classes.h"

class CMavelView;

namespace mv {

// The pane's scale (scroll units per pane pixel) and size for scroll ranges
// of `a` by `b` units: the shorter side about 140 pixels, no side over
// about 250. The scale is at least 1.
struct ZoomPaneGeometry {
  int scale;
  SIZE size;
};
ZoomPaneGeometry ComputeZoomPaneGeometry(int a, int b);

}  // namespace mv

class CZoomPanePanel : public CWnd {
 public:
  static constexpr UINT kPanIcon = 414;
  static constexpr BYTE kOpacity = 229;
  static constexpr COLORREF kBackground = 0xB4B4B4;

  // Opens the pane for `view` with its bottom-right corner at `corner`
  // (screen); null when the view's frame has no scroller bars. The window
  // deletes itself when it is destroyed.
  static CZoomPanePanel* Open(CMavelView& view, POINT corner);
  // The pane open now; null when none.
  static CZoomPanePanel* Current();

  int GetScale() const { return m_scale; }
  HBITMAP GetThumbnail() const { return m_thumbnail; }

  // One pan step for a pointer now at `screen`: scrolls the view by the
  // pointer's distance from the anchor times the scale, within the ranges.
  void PanTo(POINT screen);

 protected:
  CZoomPanePanel(CMavelView& view, int scale);
  ~CZoomPanePanel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  bool Build(POINT corner, SIZE size);
  void Paint();
  void OnActivate(bool active);
  int ScrollStep(bool horizontal, int delta);

  CMavelView& m_view;
  int m_scale;
  HBITMAP m_thumbnail = nullptr;
  SIZE m_thumbnailSize{};
  std::unique_ptr<Gdiplus::Image> m_icon;
  POINT m_anchor{};
  SCROLLINFO m_ranges[2]{};  // horizontal, vertical, as last seen
  bool m_captured = false;
  bool m_historyWasOn = false;
};
