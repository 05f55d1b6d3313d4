#include "view/commands/scroll_placement.h"

#include <algorithm>
#include <memory>

#include "model/shapes/place_object.h"
#include "view/core/mavel_view.h"

BEGIN_MESSAGE_MAP(CScrollPlacement, CMVViewExtension)
  ON_COMMAND(mv::kCmdPageStart, OnPageStart)
  ON_COMMAND(mv::kCmdPageEnd, OnPageEnd)
  ON_COMMAND(mv::kCmdPageUp, OnPageUp)
  ON_COMMAND(mv::kCmdPageDown, OnPageDown)
END_MESSAGE_MAP()

namespace {
POINT ClientCentre(const RECT& client) { return POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2}; }
}  // namespace

void CScrollPlacement::GetScrollPositions(int& h, int& v) {
  const POINT origin = m_view.GetTool().m_deviceOrigin;
  h = -origin.x;
  v = -origin.y;
}

void CScrollPlacement::ScrollToPositions(int h, int v, bool repaint) {
  int currentH = 0, currentV = 0;
  GetScrollPositions(currentH, currentV);
  if (repaint)
    (void)m_view.ScrollBy(h - currentH, v - currentV);
  else
    (void)m_view.OffsetScrollPosition(h - currentH, v - currentV);
}

bool CScrollPlacement::ScrollPointToPoint(POINT target, const POINT* source, bool repaint) {
  const POINT s = source ? *source : ClientCentre(m_view.GetClientArea());
  if (target.x == s.x && target.y == s.y) return false;
  if (repaint)
    (void)m_view.ScrollBy(target.x - s.x, target.y - s.y);
  else
    (void)m_view.OffsetScrollPosition(target.x - s.x, target.y - s.y);
  return true;
}

bool CScrollPlacement::ScrollRectIntoView(const RECT& r, int mode, const POINT* target) {
  const POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  if (target != nullptr) return ScrollPointToPoint(c, target, true);
  const RECT client = m_view.GetClientArea();
  if (mode == 1 && ::PtInRect(&client, c)) return false;
  if (mode != 1 && mode != 2) {
    const POINT centre = ClientCentre(client);
    return ScrollPointToPoint(c, &centre, true);
  }
  auto place = [](int low, int high, int lowEdge, int highEdge, int centre) {
    const int width = high - low;
    if (width >= highEdge - lowEdge) return (lowEdge + highEdge) / 2;
    if (high > highEdge) return highEdge - width / 2 - 10;
    if (low < lowEdge) return lowEdge + width / 2 + 10;
    return centre;
  };
  const POINT to{place(r.left, r.right, client.left, client.right, c.x),
                 place(r.top, r.bottom, client.top, client.bottom, c.y)};
  return ScrollPointToPoint(c, &to, true);
}

bool CScrollPlacement::ScrollObjectIntoView(CMVPlaceObject* object, int mode, const POINT* target) {
  if (object == nullptr) return false;
  const RECT device = m_view.GetTool().DocToDeviceRect(object->GetExtentBoundsIn(nullptr), true);
  return ScrollRectIntoView(device, mode, target);
}

void CScrollPlacement::ClampScrollOrigin(POINT& origin) {
  const RECT client = m_view.GetClientArea();
  const RECT page = m_view.GetPageClientRect();
  RECT contents = page;
  RECT shapes;
  if (m_view.GetContentsDeviceBounds(shapes)) ::UnionRect(&contents, &page, &shapes);
  const MVDPoint pageOrigin = m_view.GetPageOriginDevice();
  auto clamp = [](int value, int extent, int pageLow, int pageHigh, int low, int high, int offset) {
    const int margin = pageHigh - pageLow < extent ? static_cast<int>((extent - (pageHigh - pageLow)) * 0.5 + offset) : 20;
    const int contentsMargin = high - low < extent ? static_cast<int>((extent - (high - low)) * 0.5 + offset) : 20;
    const int upper = pageLow - std::min(pageLow - margin, low - contentsMargin);
    const int lower = extent - std::max(pageHigh + margin, high + contentsMargin) + pageLow;
    return std::max(std::min(value, upper), lower);
  };
  origin.x = clamp(origin.x, client.right - client.left, page.left, page.right, contents.left, contents.right,
                   static_cast<int>(pageOrigin.x));
  origin.y = clamp(origin.y, client.bottom - client.top, page.top, page.bottom, contents.top, contents.bottom,
                   static_cast<int>(pageOrigin.y));
}

void CScrollPlacement::PlacePageEdge(bool end) {
  const RECT client = m_view.GetClientArea();
  const int width = client.right - client.left, height = client.bottom - client.top;
  const MVDPoint size = m_view.GetPageDeviceSize();
  int x = static_cast<int>((width - size.x) * 0.5);
  if (x < 0) x = 5;
  int y = static_cast<int>((height - size.y) * 0.5);
  if (y < 0) y = end ? static_cast<int>(height - size.y - 5) : 5;
  m_view.GetTool().SetDeviceOrigin(x, y);
  m_view.RenderBackground(nullptr);
  m_view.RedrawAll();
}

void CScrollPlacement::OnPageStart() { PlacePageEdge(false); }

void CScrollPlacement::OnPageEnd() { PlacePageEdge(true); }

void CScrollPlacement::PageBy(int direction) {
  // A page step is 90 % of the client height; the page's own margins are
  // the scroll limit.
  const RECT client = m_view.GetClientArea();
  const int step = static_cast<int>((client.bottom - client.top) * 0.9);
  POINT origin = m_view.GetTool().m_deviceOrigin;
  POINT moved{origin.x, origin.y - direction * step};
  ClampScrollOrigin(moved);
  if (direction > 0) moved.y = std::min(moved.y, origin.y);  // never back up when paging down
  if (direction < 0) moved.y = std::max(moved.y, origin.y);
  if (moved.y != origin.y) (void)m_view.ScrollBy(0, origin.y - moved.y);
}

void CScrollPlacement::OnPageUp() { PageBy(-1); }

void CScrollPlacement::OnPageDown() { PageBy(1); }

namespace {
std::unique_ptr<CMVViewExtension> MakeScrollPlacement(CMavelView& view) {
  return std::make_unique<CScrollPlacement>(view);
}
}  // namespace

void RegisterScrollPlacement() { RegisterViewExtension(MakeScrollPlacement); }
