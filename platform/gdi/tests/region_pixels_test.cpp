// Reading a region's rectangles, and contexts over part of a pixel buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_cairo.h"

namespace {

bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(RegionData, ListsTheBandedRectangles) {
  HRGN rgn = CreateRectRgn(0, 0, 10, 10);
  HRGN other = CreateRectRgn(20, 5, 30, 15);
  ASSERT_EQ(CombineRgn(rgn, rgn, other, RGN_OR), COMPLEXREGION);
  const std::vector<RECT> expected = {{0, 0, 10, 5}, {0, 5, 10, 10}, {20, 5, 30, 10}, {20, 10, 30, 15}};
  std::vector<RECT> rects;
  ASSERT_TRUE(mv::GetRegionRects(rgn, &rects));
  ASSERT_EQ(rects.size(), expected.size());
  for (size_t i = 0; i < rects.size(); ++i) EXPECT_TRUE(rects[i] == expected[i]) << i;

  const DWORD need = GetRegionData(rgn, 0, nullptr);
  ASSERT_EQ(need, sizeof(RGNDATAHEADER) + expected.size() * sizeof(RECT));
  std::vector<std::uint8_t> buf(need + 16, 0xAB);
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  EXPECT_EQ(GetRegionData(rgn, need - 1, data), 0u) << "too small: nothing written";
  EXPECT_EQ(buf[0], 0xAB);
  ASSERT_EQ(GetRegionData(rgn, need, data), need);
  EXPECT_EQ(data->rdh.iType, RDH_RECTANGLES);
  EXPECT_EQ(data->rdh.nCount, expected.size());
  EXPECT_TRUE(data->rdh.rcBound == (RECT{0, 0, 30, 15}));
  for (size_t i = 0; i < expected.size(); ++i) {
    RECT r;
    std::memcpy(&r, buf.data() + sizeof(RGNDATAHEADER) + i * sizeof(RECT), sizeof r);
    EXPECT_TRUE(r == expected[i]) << i;
  }
  EXPECT_EQ(buf[need], 0xAB) << "nothing past the size asked for";

  HRGN empty = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetRegionData(empty, 0, nullptr), sizeof(RGNDATAHEADER));
  ASSERT_TRUE(mv::GetRegionRects(empty, &rects));
  EXPECT_TRUE(rects.empty());
  EXPECT_EQ(GetRegionData(nullptr, 0, nullptr), 0u);
  EXPECT_FALSE(mv::GetRegionRects(nullptr, &rects));
  EXPECT_FALSE(mv::GetRegionRects(rgn, nullptr));
  for (HRGN h : {rgn, other, empty}) DeleteObject(h);
}

TEST(PixelsContext, OriginInsideTheBufferClipsToIt) {
  constexpr int kW = 8, kH = 6;
  std::vector<std::uint32_t> buf(kW * kH, 0xFFFFFFFFu);
  auto* top = reinterpret_cast<std::uint8_t*>(buf.data());
  HDC dc = mv::CreateDCForPixels(top, kW, kH, kW * 4, POINT{3, 2});
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), kW - 3);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), kH - 2);
  SetPixel(dc, 0, 0, RGB(0, 0, 255));
  EXPECT_EQ(buf[2 * kW + 3] & 0xFFFFFF, 0x0000FFu) << "the context's (0,0) is buffer pixel (3,2)";
  EXPECT_TRUE(PatBlt(dc, -10, -10, 100, 100, BLACKNESS));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool inside = x >= 3 && y >= 2;
      EXPECT_EQ(buf[size_t(y * kW + x)] & 0xFFFFFF, inside ? 0u : 0xFFFFFFu) << x << "," << y;
    }
  }
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_TRUE(box == (RECT{0, 0, kW - 3, kH - 2}));
  DeleteDC(dc);

  // Bottom-up rows work the same way.
  std::fill(buf.begin(), buf.end(), 0xFFFFFFFFu);
  HDC up = mv::CreateDCForPixels(top + (kH - 1) * kW * 4, kW, kH, -kW * 4, POINT{1, 4});
  ASSERT_NE(up, nullptr);
  SetPixel(up, 1, 1, RGB(255, 0, 0));
  EXPECT_EQ(buf[size_t((kH - 1 - 5) * kW + 2)] & 0xFFFFFF, 0xFF0000u);
  DeleteDC(up);

  for (POINT o : {POINT{-1, 0}, POINT{0, -1}, POINT{kW, 0}, POINT{0, kH}}) {
    EXPECT_EQ(mv::CreateDCForPixels(top, kW, kH, kW * 4, o), nullptr) << o.x << "," << o.y;
  }
  EXPECT_EQ(mv::CreateDCForPixels(nullptr, kW, kH, kW * 4, POINT{0, 0}), nullptr);
}

}  // namespace
