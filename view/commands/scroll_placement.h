// Bringing points, rectangles and shapes into the drawing view, placing the
// page at its start or end, paging up and down, and the limit of the page's
// position that zooming keeps to. The view scrolls by moving its mapper's
// device origin; a scroll position is that origin negated.
#pragma once

#include "view/core/view_extension.h"

class CMVPlaceObject;

namespace mv {
constexpr UINT kCmdPageStart = 35250;  // Ctrl+Home
constexpr UINT kCmdPageEnd = 35251;    // Ctrl+End
constexpr UINT kCmdPageUp = 37508;
constexpr UINT kCmdPageDown = 37509;
}  // namespace mv

class CScrollPlacement : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  void GetScrollPositions(int& h, int& v);
  void ScrollToPositions(int h, int v, bool repaint);
  // Moves the content at `target` to `source` (the client centre when
  // null); false when they are the same point.
  bool ScrollPointToPoint(POINT target, const POINT* source, bool repaint);
  // Modes 1 and 2 bring the rectangle's centre just inside the client (mode
  // 1 does nothing while the centre is visible); others centre it. With
  // `target` the centre goes there.
  bool ScrollRectIntoView(const RECT& device, int mode, const POINT* target);
  bool ScrollObjectIntoView(CMVPlaceObject* object, int mode, const POINT* target);
  // Keeps the page (and the shapes beyond it) within 20 pixels of the
  // client's edges, or centred where it is narrower than the client.
  void ClampScrollOrigin(POINT& origin);

  void OnPageStart();
  void OnPageEnd();
  void OnPageUp();
  void OnPageDown();

 private:
  void PlacePageEdge(bool end);
  void PageBy(int direction);

  DECLARE_MESSAGE_MAP()
};

void RegisterScrollPlacement();
