#include <cstdint>
#include <vector>

#include "platform/controls/tests/common_controls_test_support.h"
#include "platform/gdi/gdi.h"

namespace mv::testing {
namespace {

// A strip of `count` 4 x 4 images: image k is filled with colours[k], with
// a 2 x 2 top-left corner in `corner`.
HBITMAP Strip(const std::vector<COLORREF>& colours, COLORREF corner) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = ColourBitmap(4 * static_cast<int>(colours.size()), 4);
  HGDIOBJ old = SelectObject(dc, bmp);
  for (std::size_t k = 0; k < colours.size(); ++k) {
    FillSolidRect(dc, static_cast<int>(k) * 4, 0, 4, 4, colours[k]);
    FillSolidRect(dc, static_cast<int>(k) * 4, 0, 2, 2, corner);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

COLORREF PixelAfterDraw(HIMAGELIST list, int index, UINT style, int x, int y, COLORREF background) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = ColourBitmap(8, 8);
  HGDIOBJ old = SelectObject(dc, target);
  FillSolidRect(dc, 0, 0, 8, 8, background);
  ImageList_Draw(list, index, dc, 2, 2, style);
  const COLORREF c = GetPixel(dc, 2 + x, 2 + y);
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  return c;
}

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kKey = RGB(192, 192, 192),
                   kWhite = RGB(255, 255, 255);

TEST(ImageList, AddCutsTheStripIntoImages) {
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24, 1, 1);
  HBITMAP strip = Strip({kRed, kGreen}, kRed);
  EXPECT_EQ(ImageList_Add(list, strip, nullptr), 0);
  EXPECT_EQ(ImageList_Add(list, strip, nullptr), 2);
  EXPECT_EQ(ImageList_GetImageCount(list), 4);
  EXPECT_EQ(PixelAfterDraw(list, 1, ILD_NORMAL, 3, 3, kWhite), kGreen);
  EXPECT_TRUE(ImageList_Remove(list, 0));
  EXPECT_EQ(PixelAfterDraw(list, 0, ILD_NORMAL, 3, 3, kWhite), kGreen);
  EXPECT_TRUE(ImageList_SetImageCount(list, 1));
  EXPECT_EQ(ImageList_GetImageCount(list), 1);
  EXPECT_FALSE(ImageList_Draw(list, 1, nullptr, 0, 0, ILD_NORMAL));
  EXPECT_TRUE(ImageList_Destroy(list));
  // A destroyed list is unknown from then on, even once a new one exists.
  HIMAGELIST next = ImageList_Create(4, 4, ILC_COLOR24, 1, 1);
  EXPECT_NE(next, list);
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_EQ(ImageList_Add(list, strip, nullptr), -1);
  ImageList_Destroy(next);
  DeleteObject(strip);
}

TEST(ImageList, MaskColourMakesPixelsTransparent) {
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 1, 1);
  HBITMAP strip = Strip({kRed}, kKey);
  ASSERT_EQ(ImageList_AddMasked(list, strip, kKey), 0);
  struct Case {
    const char* name;
    UINT style;
    int x, y;
    COLORREF want;
  };
  const Case cases[] = {
      {"masked corner shows the background", ILD_TRANSPARENT, 0, 0, kGreen},
      {"the rest is the image", ILD_TRANSPARENT, 3, 3, kRed},
      {"normal draw without a background colour is transparent too", ILD_NORMAL, 1, 1, kGreen},
      {"the mask alone: white where transparent", ILD_MASK, 0, 0, kWhite},
      {"the mask alone: black where opaque", ILD_MASK, 3, 3, RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PixelAfterDraw(list, 0, c.style, c.x, c.y, kGreen), c.want);
  }
  // With a background colour an ILD_NORMAL draw fills the transparent parts.
  ImageList_SetBkColor(list, RGB(0, 0, 255));
  EXPECT_EQ(PixelAfterDraw(list, 0, ILD_NORMAL, 0, 0, kGreen), RGB(0, 0, 255));
  // Selected images are blended with the highlight colour.
  EXPECT_NE(PixelAfterDraw(list, 0, ILD_TRANSPARENT | ILD_SELECTED, 3, 3, kGreen), kRed);
  ImageList_Destroy(list);
  DeleteObject(strip);
}

TEST(ImageList, ReplaceInPlaceAndIconsRoundTrip) {
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 2);
  HBITMAP red = Strip({kRed}, kKey), green = Strip({kGreen}, kGreen);
  ImageList_AddMasked(list, red, kKey);
  ImageList_AddMasked(list, red, kKey);
  EXPECT_TRUE(ImageList_Replace(list, 1, green, nullptr));
  EXPECT_FALSE(ImageList_Replace(list, 2, green, nullptr));
  EXPECT_EQ(PixelAfterDraw(list, 1, ILD_NORMAL, 0, 0, kWhite), kGreen);
  EXPECT_EQ(PixelAfterDraw(list, 0, ILD_TRANSPARENT, 0, 0, kWhite), kWhite);

  HICON icon = ImageList_GetIcon(list, 0, ILD_NORMAL);
  ASSERT_TRUE(icon);
  EXPECT_EQ(ImageList_ReplaceIcon(list, 1, icon), 1);
  EXPECT_EQ(PixelAfterDraw(list, 1, ILD_TRANSPARENT, 0, 0, kWhite), kWhite);  // the icon's mask came along
  EXPECT_EQ(PixelAfterDraw(list, 1, ILD_TRANSPARENT, 3, 3, kWhite), kRed);
  EXPECT_EQ(ImageList_AddIcon(list, icon), 2);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bm{};
  GetObjectW(info.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 4);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_EQ(ImageList_ReplaceIcon(list, -1, icon), -1);  // gone
  ImageList_Destroy(list);
  DeleteObject(red);
  DeleteObject(green);
}

class DragImage : public CommonControlTest {};

TEST_F(DragImage, FollowsThePointerOverTheScreenAndLeavesNothingBehind) {
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 1, 1);
  HBITMAP strip = Strip({kRed}, kKey);
  ImageList_AddMasked(list, strip, kKey);
  PumpMessages();
  const COLORREF desk = ScreenPixel(40, 40);
  ASSERT_TRUE(ImageList_BeginDrag(list, 0, 1, 1));
  ImageList_Destroy(list);  // the drag keeps its own copy
  ASSERT_TRUE(ImageList_DragEnter(m_parent, 41, 41));
  PumpMessages();
  POINT hot{};
  HIMAGELIST dragged = ImageList_GetDragImage(nullptr, &hot);
  EXPECT_EQ(ImageList_GetImageCount(dragged), 1);
  EXPECT_EQ(hot.x, 1);
  EXPECT_EQ(ScreenPixel(42, 42), kRed);
  EXPECT_EQ(ScreenPixel(40, 40), desk);  // the transparent corner shows what is below
  ImageList_DragMove(101, 51);
  PumpMessages();
  EXPECT_EQ(ScreenPixel(102, 52), kRed);
  EXPECT_NE(ScreenPixel(42, 42), kRed);
  ImageList_DragShowNolock(FALSE);
  PumpMessages();
  EXPECT_NE(ScreenPixel(102, 52), kRed);
  ImageList_DragShowNolock(TRUE);
  ImageList_DragLeave(m_parent);
  ImageList_EndDrag();
  PumpMessages();
  EXPECT_NE(ScreenPixel(102, 52), kRed);
  EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
  EXPECT_EQ(ImageList_GetImageCount(dragged), 0);
  DeleteObject(strip);
}

}  // namespace
}  // namespace mv::testing
