// The owner-draw painters, read back pixel by pixel from a window (as a
// combo box hands them its window's device context):
// bar thickness and number columns, palette swatches, the white text on a
// black colour, the patterns beyond the table and the empty combo item.
#include "dialogs/preview_painters.h"

#include <gtest/gtest.h>

#include "core/dc/port_dc.h"
#include "dialogs/style_combo_boxes.h"
#include "dialogs/tests/dialog_test_support.h"
#include "model/document/mv_document.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class PreviewPainters : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    ASSERT_TRUE(m_window.CreateEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr));
    mv::PumpMessages();
    m_dc = ::GetDC(m_window.GetSafeHwnd());
    m_services.document = &m_document;
    m_port = std::make_unique<CMVPortDC>(&m_document.GetIndexDecoder(), m_dc);
  }
  void TearDown() override {
    m_port.reset();
    ::ReleaseDC(m_window.GetSafeHwnd(), m_dc);
    m_window.DestroyWindow();
    mvtest::DialogTest::TearDown();
  }

  // A white item of the list's size at the top left; the painter draws item `index`.
  PreviewPaintContext Item(int index) {
    const RECT all{0, 0, kWidth, kHeight};
    ::FillRect(m_dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    PreviewPaintContext context;
    context.port = m_port.get();
    context.rect = RECT{0, 0, kWidth, kItemHeight};
    context.item = index;
    return context;
  }
  COLORREF At(int x, int y) const { return ::GetPixel(m_dc, x, y); }
  // Rows of column x that are black.
  int BlackRows(int x) const {
    int rows = 0;
    for (int y = 0; y < kItemHeight; ++y) rows += At(x, y) == kBlack ? 1 : 0;
    return rows;
  }
  bool AllWhite() const {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (At(x, y) != kWhite) return false;
    return true;
  }
  // Text is smoothed: it shows as pixels that differ from the ground.
  bool AnyBut(COLORREF ground, const RECT& area) const {
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (At(x, y) != ground) return true;
    return false;
  }
  bool AnyOf(COLORREF color, const RECT& area) const {
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (At(x, y) == color) return true;
    return false;
  }

  static constexpr int kWidth = 120, kHeight = 24, kItemHeight = 20;
  CMVDocument m_document;
  CWnd m_window;
  HDC m_dc = nullptr;
  std::unique_ptr<CMVPortDC> m_port;
};

// Item 3 is weight 4, a 3-pixel bar after a one-digit column; item 9 is
// weight 28, 15 pixels after a two-digit column; both end at the right edge.
TEST_F(PreviewPainters, LineWeightBarsHaveTheirThicknessAndColumn) {
  struct Case {
    int item, thickness, column;
  };
  for (const Case& c : {Case{1, 1, 12}, Case{3, 3, 12}, Case{9, 15, 18}}) {
    SCOPED_TRACE(c.item);
    mv::DrawLineWeightComboItem(Item(c.item));
    EXPECT_EQ(BlackRows(c.column + 2), c.thickness);
    EXPECT_EQ(BlackRows(kWidth - 1), c.thickness);
    // The bar is centred on the item's middle row.
    EXPECT_EQ(At(c.column + 2, kItemHeight / 2), kBlack);
    EXPECT_EQ(BlackRows(c.column - 1), 0) << "the gap between number and bar";
  }
  // The custom entry shows the weight beside its text, the menu's never.
  PreviewPaintContext custom = Item(10);
  custom.extra = 12;
  mv::DrawLineWeightComboItem(custom);
  EXPECT_TRUE(AnyBut(kWhite, RECT{1, 0, 12, kItemHeight}));
  custom = Item(10);
  custom.extra = 12;
  mv::DrawLineWeightMenuItem(custom);
  EXPECT_FALSE(AnyBut(kWhite, RECT{1, 0, 12, kItemHeight}));
  EXPECT_TRUE(AnyBut(kWhite, RECT{12, 0, kWidth, kItemHeight})) << "More Line Weights...";
}

// The colour combo's second block shows the palette's last sixteen: item
// 16 is colour 240, drawn after its three-digit number.
TEST_F(PreviewPainters, ColourItemsShowPaletteColoursAndLabels) {
  const MV_COLOR_STORAGE* palette = m_document.GetIndexDecoder().GetPalette();
  for (const auto& [item, index, column] : {std::tuple{5, 5, 12}, std::tuple{16, 240, 24}, std::tuple{31, 255, 24}}) {
    SCOPED_TRACE(item);
    mv::DrawColorComboItem(Item(item));
    const COLORREF swatch = MV_COLOR(static_cast<std::uint32_t>(index)).GetRGB(palette);
    EXPECT_EQ(At(column + 4, kItemHeight / 2), swatch);
    EXPECT_EQ(At(kWidth - 3, 2), swatch);
    EXPECT_EQ(At(kWidth - 1, kItemHeight / 2), kWhite) << "2 pixels left free at the right";
    EXPECT_EQ(At(column + 4, 1), kWhite) << "2 pixels left free at the top";
    EXPECT_TRUE(AnyBut(kWhite, RECT{1, 0, column - 1, kItemHeight})) << "the palette number beside the swatch";
  }
  // Custom... over a black colour is written in white, over white in black.
  PreviewPaintContext custom = Item(32);
  custom.colors[1] = MV_COLOR_WA(kColorRgb);
  mv::DrawColorComboItem(custom);
  const RECT text{30, 2, kWidth - 1, kItemHeight - 2};
  EXPECT_TRUE(AnyBut(kBlack, text));
  EXPECT_EQ(At(kWidth - 3, 3), kBlack);
  custom = Item(32);
  custom.colors[1] = MV_COLOR_WA(kColorRgb | 0xFFFFFF);
  mv::DrawColorComboItem(custom);
  EXPECT_TRUE(AnyBut(kWhite, text));
}

// Pattern items up to 38 go through the port, 39 and on are pattern 50 and
// beyond through the anti-aliased layer; both fill the sample between the
// number column and the right edge, two pixels in from top and bottom.
TEST_F(PreviewPainters, FillPatternsFillTheirSampleAndNothingBeyondTheTable) {
  PreviewPaintContext solid = Item(1);
  solid.colors[1] = MV_COLOR_WA(kColorRgb | 0x0000FF);
  mv::DrawFillPatternComboItem(solid);
  EXPECT_EQ(At(11, 10), RGB(255, 0, 0));
  EXPECT_EQ(At(kWidth - 1, 2), RGB(255, 0, 0));
  EXPECT_EQ(At(20, 1), kWhite);
  EXPECT_EQ(At(20, kItemHeight - 2), kWhite);
  for (int item : {38, 39, 62}) {
    SCOPED_TRACE(item);
    PreviewPaintContext context = Item(item);
    context.colors[0] = MV_COLOR_WA(kColorRgb | 0x00FF00);
    context.colors[1] = MV_COLOR_WA(kColorRgb | 0xFF0000);
    mv::DrawFillPatternComboItem(context);
    EXPECT_FALSE(AnyOf(kWhite, RECT{20, 4, kWidth - 1, kItemHeight - 4})) << "the sample is filled";
    EXPECT_EQ(At(17 + 2, 1), kWhite);
  }
  // Shadow lists take the shadow colours, not the fill colours.
  PreviewPaintContext shadow = Item(1);
  shadow.colors[1] = MV_COLOR_WA(kColorRgb | 0x0000FF);
  shadow.colors[3] = MV_COLOR_WA(kColorRgb | 0x00FF00);
  mv::DrawShadowPatternComboItem(shadow);
  EXPECT_EQ(At(20, 10), RGB(0, 255, 0));

  for (int item : {65, 100, -1}) {
    mv::DrawFillPatternComboItem(Item(item));
    EXPECT_TRUE(AllWhite()) << item;
  }
  mv::DrawBeginArrowComboItem(Item(-1));
  EXPECT_TRUE(AllWhite()) << "an empty arrow combo draws nothing";
  mv::DrawLinePatternComboItem(Item(-1));
  EXPECT_TRUE(AllWhite());
}

// The line between the number and the right edge less 7 pixels: solid for
// pattern 1, broken for a dashed pattern; an arrowhead adds pixels above
// and below the middle at its end only.
TEST_F(PreviewPainters, LinesAndArrowsSpanTheItem) {
  mv::DrawLinePatternComboItem(Item(1));
  const int middle = kItemHeight / 2;
  for (int x = 30; x < kWidth - 8; ++x) ASSERT_EQ(At(x, middle), kBlack) << x;
  EXPECT_EQ(At(kWidth - 4, middle), kWhite);
  mv::DrawLinePatternComboItem(Item(3));
  EXPECT_TRUE(AnyOf(kWhite, RECT{30, middle, kWidth - 8, middle + 1})) << "dashed";

  mv::DrawEndArrowComboItem(Item(5));
  EXPECT_TRUE(AnyOf(kBlack, RECT{kWidth - 16, middle - 4, kWidth - 6, middle - 1})) << "head at the end";
  EXPECT_FALSE(AnyOf(kBlack, RECT{20, middle - 4, 40, middle - 1}));
  mv::DrawBeginArrowComboItem(Item(5));
  EXPECT_FALSE(AnyOf(kBlack, RECT{kWidth - 16, middle - 4, kWidth - 6, middle - 1}));
}

// Layer entries: the colour box of the layer of the item data and its
// name; an unknown layer draws nothing.
TEST_F(PreviewPainters, LayerItemsShowTheLayerColour) {
  const std::int32_t id = m_document.AddLayer(nullptr);
  CMVLayer* layer = m_document.FindLayer(id);
  ASSERT_NE(layer, nullptr);
  layer->SetColor(MV_COLOR(kColorRgb | 0x0000FF));
  PreviewPaintContext context = Item(0);
  context.data = id;
  mv::DrawLayerListItem(context);
  EXPECT_EQ(At(6, kItemHeight / 2), RGB(255, 0, 0));
  EXPECT_EQ(At(2, kItemHeight / 2), kBlack) << "the box's frame";
  EXPECT_TRUE(AnyBut(kWhite, RECT{15, 0, kWidth, kItemHeight})) << "the name";
  context = Item(0);
  context.data = id + 100;
  mv::DrawLayerListItem(context);
  EXPECT_TRUE(AllWhite());
}

// A combo box of the style pages draws its items with the painters and
// frames the chosen one in the highlight colour.
TEST_F(PreviewPainters, StyleListsFrameTheChosenItem) {
  CLineWidthComboBox weights;
  DRAWITEMSTRUCT draw{};
  draw.hDC = m_dc;
  draw.rcItem = RECT{0, 0, kWidth, kItemHeight};
  draw.itemID = 3;
  draw.itemState = ODS_SELECTED;
  weights.DrawItem(draw, &m_document.GetIndexDecoder());
  EXPECT_EQ(At(0, 0), ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(BlackRows(kWidth - 3), 5) << "list item 3 is weight 8";
  draw.itemState = 0;
  weights.DrawItem(draw, &m_document.GetIndexDecoder());
  EXPECT_EQ(At(0, 0), kWhite);
}

}  // namespace
