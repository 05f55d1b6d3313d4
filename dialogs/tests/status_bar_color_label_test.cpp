// The status bar's colour sample: a grey frame with lighter corner pixels
// around the stored colour, painted only inside the rectangle given.
#include <gtest/gtest.h>

#include "dialogs/status_bar_color_label.h"
#include "platform/gdi/gdi.h"

namespace {

TEST(StatusBarColorLabel, PaintsFrameCornersAndColour) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(40, 20, 1, 32, nullptr);  // colour, not the memory DC's one bit
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT everything{0, 0, 40, 20};
  const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &everything, white);
  DeleteObject(white);

  CExtStatusBarColorLabel label;
  label.SetColor(RGB(10, 160, 30), true);  // no window yet: stored only
  EXPECT_EQ(label.GetColor(), RGB(10, 160, 30));
  label.PaintSample(dc, RECT{2, 2, 30, 16});

  struct Pixel {
    int x, y;
    COLORREF color;
  };
  const Pixel pixels[] = {
      {2, 2, RGB(200, 200, 200)},   {29, 15, RGB(200, 200, 200)}, {29, 2, RGB(200, 200, 200)},
      {3, 2, RGB(100, 100, 100)},   {2, 9, RGB(100, 100, 100)},   {29, 9, RGB(100, 100, 100)},
      {15, 15, RGB(100, 100, 100)}, {3, 3, RGB(10, 160, 30)},     {28, 14, RGB(10, 160, 30)},
      {30, 9, RGB(255, 255, 255)},  {1, 1, RGB(255, 255, 255)},   {15, 16, RGB(255, 255, 255)},
  };
  for (const Pixel& p : pixels) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(GetPixel(dc, p.x, p.y), p.color);
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
