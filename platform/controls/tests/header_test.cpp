#include "platform/controls/tests/common_controls_test_support.h"

namespace mv::testing {
namespace {

class Header : public CommonControlTest {
 protected:
  HWND MakeHeader(DWORD style = HDS_BUTTONS) {
    HWND h = Make(WC_HEADER, style, 70, 0, 0, 300, 20);
    for (int i = 0; i < 2; ++i) {
      HDITEMW item{};
      item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
      item.cxy = 100;
      item.pszText = const_cast<LPWSTR>(i ? u"Two" : u"One");
      item.fmt = HDF_STRING;
      SendMessageW(h, HDM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    return h;
  }
  static int Width(HWND h, int i) {
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    SendMessageW(h, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    return item.cxy;
  }
  static void Drag(HWND h, int fromX, int toX) {
    const POINT a = ScreenOf(h, POINT{fromX, 10});
    input::MoveTo(a.x, a.y);
    input::Press();
    input::MoveTo(a.x + (toX - fromX) / 2, a.y);
    input::MoveTo(a.x + toX - fromX, a.y);
    input::Release();
    PumpMessages();
  }
};

TEST_F(Header, DividerDragTracksThenChangesTheWidth) {
  HWND h = MakeHeader();
  std::vector<int> trackWidths;
  m_answer = [&](NMHDR* hdr) -> std::optional<LRESULT> {
    if (hdr->code == HDN_TRACKW) trackWidths.push_back(reinterpret_cast<NMHEADERW*>(hdr)->pitem->cxy);
    return std::nullopt;
  };
  Drag(h, 100, 140);
  EXPECT_EQ(Width(h, 0), 140);
  EXPECT_EQ(trackWidths, (std::vector<int>{120, 140}));
  EXPECT_EQ(Only({HDN_BEGINTRACKW, HDN_TRACKW, HDN_ENDTRACKW, HDN_ITEMCHANGINGW, HDN_ITEMCHANGEDW}),
            (std::vector<UINT>{HDN_BEGINTRACKW, HDN_TRACKW, HDN_TRACKW, HDN_ENDTRACKW, HDN_ITEMCHANGINGW,
                               HDN_ITEMCHANGEDW}));
  RECT second{};
  SendMessageW(h, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  EXPECT_EQ(second.left, 140);
}

TEST_F(Header, VetoesStopTrackingAndChanges) {
  struct Case {
    const char* name;
    UINT vetoed;
  };
  const Case cases[] = {{"begin track", HDN_BEGINTRACKW}, {"item changing", HDN_ITEMCHANGINGW}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND h = MakeHeader();
    m_answer = [&](NMHDR* hdr) -> std::optional<LRESULT> {
      return hdr->code == c.vetoed ? std::optional<LRESULT>(TRUE) : std::nullopt;
    };
    Drag(h, 100, 150);
    EXPECT_EQ(Width(h, 0), 100);
    DestroyWindow(h);
  }
}

TEST_F(Header, ButtonClickAndHitTest) {
  HWND h = MakeHeader();
  int clicked = -1;
  m_answer = [&](NMHDR* hdr) -> std::optional<LRESULT> {
    if (hdr->code == HDN_ITEMCLICKW) clicked = reinterpret_cast<NMHEADERW*>(hdr)->iItem;
    return std::nullopt;
  };
  ClickAt(h, POINT{150, 10});
  EXPECT_EQ(clicked, 1);
  struct Case {
    const char* name;
    int x;
    int item;
    UINT flags;
  };
  const Case cases[] = {
      {"on the first", 50, 0, HHT_ONHEADER},
      {"on the divider", 101, 0, HHT_ONDIVIDER},
      {"past the items", 250, -1, HHT_NOWHERE},
      {"left of the header", -3, -1, HHT_TOLEFT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HDHITTESTINFO hit{};
    hit.pt = POINT{c.x, 10};
    EXPECT_EQ(SendMessageW(h, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item);
    EXPECT_EQ(hit.flags, c.flags);
  }
}

TEST_F(Header, BitmapItemsAreDrawnCentred) {
  HWND h = MakeHeader();
  // A 13 x 13 red bitmap centred in the second item.
  HDC screen = CreateCompatibleDC(nullptr);
  HBITMAP bmp = ColourBitmap(13, 13);
  HGDIOBJ old = SelectObject(screen, bmp);
  RECT all{0, 0, 13, 13};
  FillSolidRect(screen, &all, RGB(255, 0, 0));
  SelectObject(screen, old);
  DeleteDC(screen);
  HDITEMW item{};
  item.mask = HDI_FORMAT | HDI_BITMAP;
  item.fmt = HDF_BITMAP | HDF_CENTER;
  item.hbm = bmp;
  SendMessageW(h, HDM_SETITEMW, 1, reinterpret_cast<LPARAM>(&item));
  UpdateWindow(h);
  const POINT centre = ScreenOf(h, POINT{150, 10});
  EXPECT_EQ(ScreenPixel(centre.x, centre.y), RGB(255, 0, 0));
  const POINT beside = ScreenOf(h, POINT{120, 10});
  EXPECT_EQ(ScreenPixel(beside.x, beside.y), GetSysColor(COLOR_BTNFACE));
  item.mask = HDI_BITMAP;
  item.hbm = nullptr;
  ASSERT_TRUE(SendMessageW(h, HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.hbm, bmp);
  DestroyWindow(h);
  DeleteObject(bmp);
}

}  // namespace
}  // namespace mv::testing
