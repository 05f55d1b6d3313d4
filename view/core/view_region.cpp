#include "view/core/view_region.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/geometry.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"

namespace mv {

bool MakeRegionFromQuads(const std::vector<MVQuad>& quads, HRGN& out) {
  if (quads.empty() || quads.size() > kMaxRegionQuads) return false;
  std::vector<POINT> points;
  points.reserve(quads.size() * 4);
  for (const MVQuad& q : quads)
    for (int i = 0; i < 4; ++i)
      points.push_back(POINT{RoundHalfAway(q[i].x), RoundHalfAway(q[i].y)});
  std::vector<INT> counts(quads.size(), 4);
  out = ::CreatePolyPolygonRgn(points.data(), counts.data(), static_cast<int>(quads.size()), WINDING);
  return out != nullptr;
}

RECT DeviceBounds(const MVQuadRegion& deviceRegion) {
  if (deviceRegion.IsEmpty()) return RECT{0, 0, 0, 0};
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  for (const MVQuad& q : deviceRegion.Quads())
    for (int i = 0; i < 4; ++i) {
      left = std::min(left, q[i].x);
      top = std::min(top, q[i].y);
      right = std::max(right, q[i].x);
      bottom = std::max(bottom, q[i].y);
    }
  return RECT{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
              static_cast<int>(std::ceil(right)), static_cast<int>(std::ceil(bottom))};
}

namespace {

// The top row and the row stride of the top-down 32-bit bitmap a context
// of width x height pixels draws into one to one and unclipped, or null.
std::uint8_t* PlainPixels(HDC dc, int width, int height, int& stride) {
  HGDIOBJ bitmap = ::GetCurrentObject(dc, OBJ_BITMAP);
  DIBSECTION dib{};
  if (bitmap == nullptr || ::GetObject(bitmap, sizeof dib, &dib) != static_cast<int>(sizeof dib)) return nullptr;
  if (dib.dsBm.bmBits == nullptr || dib.dsBm.bmBitsPixel != 32 || dib.dsBmih.biHeight >= 0 ||
      dib.dsBm.bmWidth != width || dib.dsBm.bmHeight != height)
    return nullptr;
  POINT corners[] = {{0, 0}, {width, 0}, {0, height}};
  if (!::LPtoDP(dc, corners, 3) || corners[0].x != 0 || corners[0].y != 0 || corners[1].x != width ||
      corners[1].y != 0 || corners[2].x != 0 || corners[2].y != height)
    return nullptr;
  HRGN clip = ::CreateRectRgn(0, 0, 0, 0);
  const int clipped = ::GetClipRgn(dc, clip);
  ::DeleteObject(clip);
  if (clipped != 0) return nullptr;
  stride = dib.dsBm.bmWidthBytes;
  return static_cast<std::uint8_t*>(dib.dsBm.bmBits);
}

}  // namespace

void ScrollDeviceContext(HDC dc, int width, int height, int dx, int dy) {
  if (dc == nullptr || width <= 0 || height <= 0 || (dx == 0 && dy == 0)) return;
  // A plain bitmap's rows are moved in place, each read before it is
  // written over: a scroll step of the view's buffers makes no copy.
  int stride = 0;
  if (std::uint8_t* pixels = PlainPixels(dc, width, height, stride)) {
    const int columns = width - std::abs(dx), rows = height - std::abs(dy);
    if (columns <= 0 || rows <= 0) return;
    const int toX = std::max(dx, 0), fromX = std::max(-dx, 0);
    const auto move = [&](int to) {
      std::memmove(pixels + static_cast<std::ptrdiff_t>(to) * stride + toX * 4,
                   pixels + static_cast<std::ptrdiff_t>(to - dy) * stride + fromX * 4, static_cast<std::size_t>(columns) * 4);
    };
    if (dy > 0) {
      for (int y = height; y-- > dy;) move(y);
    } else {
      for (int y = 0; y < rows; ++y) move(y);
    }
    return;
  }
  // Through a copy: a blit onto its own source may overwrite what it reads.
  HBITMAP copy = CreateTopDownDib32(width, height, static_cast<void**>(nullptr));
  if (copy == nullptr) return;
  HDC memory = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(memory, copy);
  ::BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  ::BitBlt(dc, dx, dy, width, height, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::DeleteObject(copy);
}

void UncoveredRegion(const RECT& client, int dx, int dy, HRGN out) {
  ::SetRectRgn(out, 0, 0, 0, 0);
  auto add = [&](int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return;
    HRGN strip = ::CreateRectRgn(left, top, right, bottom);
    ::CombineRgn(out, out, strip, RGN_OR);
    ::DeleteObject(strip);
  };
  if (dx > 0) add(client.left, client.top, client.left + dx, client.bottom);
  if (dx < 0) add(client.right + dx, client.top, client.right, client.bottom);
  if (dy > 0) add(client.left, client.top, client.right, client.top + dy);
  if (dy < 0) add(client.left, client.bottom + dy, client.right, client.bottom);
}

}  // namespace mv
