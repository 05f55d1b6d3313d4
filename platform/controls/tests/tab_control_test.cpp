#include "platform/controls/tests/common_controls_test_support.h"

namespace mv::testing {
namespace {

class TabControl : public CommonControlTest {
 protected:
  HWND MakeTabs(DWORD style = 0) {
    HWND tab = Make(WC_TABCONTROL, style, 60, 10, 10, 300, 200);
    for (const char16_t* text : {u"Fill", u"Line", u"Layers"}) {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<LPWSTR>(text);
      SendMessageW(tab, TCM_INSERTITEMW, 99, reinterpret_cast<LPARAM>(&item));
    }
    return tab;
  }
  static RECT TabRect(HWND tab, int i) {
    RECT r{};
    SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static LRESULT Cur(HWND tab) { return SendMessageW(tab, TCM_GETCURSEL, 0, 0); }
};

TEST_F(TabControl, ClickAsksBeforeChangingAndAVetoKeepsTheTab) {
  HWND tab = MakeTabs();
  EXPECT_EQ(Cur(tab), 0);  // the first tab inserted becomes current
  LRESULT veto = FALSE;
  std::vector<LRESULT> curAtChanging;
  m_answer = [&](NMHDR* hdr) -> std::optional<LRESULT> {
    if (hdr->code == TCN_SELCHANGING) {
      curAtChanging.push_back(Cur(tab));
      return veto;
    }
    return std::nullopt;
  };
  ClickAt(tab, Middle(TabRect(tab, 2)));
  EXPECT_EQ(Cur(tab), 2);
  EXPECT_EQ(Only({TCN_SELCHANGING, TCN_SELCHANGE}), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(curAtChanging, (std::vector<LRESULT>{0}));  // asked while the old tab is current

  m_codes.clear();
  veto = TRUE;
  ClickAt(tab, Middle(TabRect(tab, 1)));
  EXPECT_EQ(Cur(tab), 2);
  EXPECT_EQ(Only({TCN_SELCHANGING, TCN_SELCHANGE}), (std::vector<UINT>{TCN_SELCHANGING}));

  // Arrow keys go through the same question; TCM_SETCURSEL asks nothing.
  veto = FALSE;
  m_codes.clear();
  SetFocus(tab);
  Keys({VK_LEFT});
  EXPECT_EQ(Cur(tab), 1);
  EXPECT_EQ(Only({TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}),
            (std::vector<UINT>{TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}));
  m_codes.clear();
  EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 0, 0), 1);
  EXPECT_TRUE(m_codes.empty());
  EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 7, 0), -1);
}

TEST_F(TabControl, AdjustRectRoundTripsAndHitTestFindsTabs) {
  HWND tab = MakeTabs();
  RECT client;
  GetClientRect(tab, &client);
  RECT display = client;
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  // The display area lies below the tabs and inside the frame.
  EXPECT_GE(display.top, TabRect(tab, 0).bottom);
  EXPECT_GT(display.left, client.left);
  EXPECT_LT(display.right, client.right);
  RECT back = display;
  SendMessageW(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&back));
  EXPECT_TRUE(EqualRect(&back, &client));

  TCHITTESTINFO hit{};
  hit.pt = Middle(TabRect(tab, 1));
  EXPECT_EQ(SendMessageW(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  EXPECT_EQ(hit.flags, TCHT_ONITEMLABEL);
  hit.pt = POINT{150, 150};
  EXPECT_EQ(SendMessageW(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  EXPECT_EQ(hit.flags, TCHT_NOWHERE);
}

TEST_F(TabControl, ItemsKeepTextImageAndParameterAndDeletionMovesTheSelection) {
  HWND tab = MakeTabs();
  HIMAGELIST images = ImageList_Create(16, 15, ILC_COLOR24 | ILC_MASK, 1, 1);
  ImageList_SetImageCount(images, 3);
  SendMessageW(tab, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
  const RECT before = TabRect(tab, 1);
  TCITEMW item{};
  item.mask = TCIF_IMAGE | TCIF_PARAM;
  item.iImage = 2;
  item.lParam = 2626;
  SendMessageW(tab, TCM_SETITEMW, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_GT(TabRect(tab, 1).right - TabRect(tab, 1).left, before.right - before.left);  // room for the image
  char16_t buffer[16] = {};
  TCITEMW out{};
  out.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
  out.pszText = buffer;
  out.cchTextMax = 16;
  ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&out)));
  EXPECT_EQ(std::u16string(buffer), u"Line");
  EXPECT_EQ(out.iImage, 2);
  EXPECT_EQ(out.lParam, 2626);

  SendMessageW(tab, TCM_SETCURSEL, 2, 0);
  SendMessageW(tab, TCM_DELETEITEM, 0, 0);
  EXPECT_EQ(Cur(tab), 1);  // still the same tab
  SendMessageW(tab, TCM_DELETEITEM, 1, 0);
  EXPECT_EQ(Cur(tab), -1);
  EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 1);
  ImageList_Destroy(images);
}

TEST_F(TabControl, MultiLineRowsTurnToBringTheCurrentRowDown) {
  HWND tab = Make(WC_TABCONTROL, TCS_MULTILINE, 61, 10, 10, 120, 200);
  for (const char16_t* text : {u"Fill", u"Line", u"Layers", u"Protection", u"Behaviour"}) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(text);
    SendMessageW(tab, TCM_INSERTITEMW, 99, reinterpret_cast<LPARAM>(&item));
  }
  const LRESULT rows = SendMessageW(tab, TCM_GETROWCOUNT, 0, 0);
  ASSERT_GE(rows, 2);
  const LONG firstTop = TabRect(tab, 0).top, lastTop = TabRect(tab, 4).top;
  EXPECT_GT(firstTop, lastTop);  // the current (first) tab's row is the lowest
  ClickAt(tab, Middle(TabRect(tab, 4)));
  EXPECT_EQ(Cur(tab), 4);
  EXPECT_GT(TabRect(tab, 4).top, TabRect(tab, 0).top);
  EXPECT_EQ(TabRect(tab, 4).top, firstTop);
  // The display area lies below every row.
  RECT display;
  GetClientRect(tab, &display);
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  EXPECT_GE(display.top, TabRect(tab, 4).bottom);
}

}  // namespace
}  // namespace mv::testing
