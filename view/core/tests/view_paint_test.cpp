// The page opened in a drawing view and painted through its buffers: desk,
// shadow, page face, background page, grid, border and shapes, each where
// it belongs, and only inside the area that was invalidated.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/dc/port_dc.h"
#include "core/dc/printer_dc.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_block_commands.h"
#include "model/text/text_object.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "view/core/page_shape_index.h"
#include "view/core/paint_culling.h"
#include "view_fixture.h"

namespace viewtests {
namespace {

class ViewPaint : public ViewFixture {};

TEST_F(ViewPaint, PaintsDeskPageBorderAndShapesIntoTheSceneAndTheWindow) {
  m_view->DisplayOptions().viewOptionFlags = 0;  // no grid: the page face is plain
  (void)Box(200, 200, 900, 700, RGB(230, 40, 40), u"North");
  m_view->RedrawAll();
  const ViewBuffer& scene = m_view->SceneBuffer();
  const RECT page = m_view->GetPageClientRect();
  ASSERT_GT(page.right - page.left, 100);
  ASSERT_GT(page.left, 20) << "the page is centred with desk around it";
  const mv::ViewColors colors;
  struct Probe {
    const char* name;
    POINT at;
    COLORREF want;
  };
  const POINT inBox = Device({550, 300});
  const Probe probes[] = {
      {"desk left of the page", {page.left / 2, (page.top + page.bottom) / 2}, colors.pageBack},
      {"empty page face", {page.right - 10, page.bottom - 30}, colors.pageFore},
      {"box fill", inBox, RGB(230, 40, 40)},
      {"page border", {page.left, (page.top + page.bottom) / 2}, RGB(24, 24, 24)},
  };
  HDC window = ::GetDC(m_view->GetSafeHwnd());
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(scene.Pixel(p.at.x, p.at.y), p.want);
    EXPECT_EQ(::GetPixel(window, p.at.x, p.at.y), p.want) << "the window shows the scene";
  }
  ::ReleaseDC(m_view->GetSafeHwnd(), window);
  // The shadow darkens the desk beside the page's lower right.
  const COLORREF shadow = scene.Pixel(page.right + 5, page.bottom - 30);
  EXPECT_LT(GetGValue(shadow), GetGValue(colors.pageBack));
  EXPECT_TRUE(m_view->GetTool().m_invalid.IsEmpty()) << "a flush empties the pending region";
}

// A page larger than the window continues past the window's edges: its
// border and shadow stay at the page's own edges, outside.
TEST_F(ViewPaint, APageLargerThanTheWindowHasNoBorderAtTheWindowsEdges) {
  m_view->DisplayOptions().viewOptionFlags = 0;
  ASSERT_TRUE(m_view->SetZoom(2.0));
  const RECT client = m_view->GetClientArea();
  for (const POINT step : {POINT{60, 200}, POINT{-40, -30}, POINT{25, 60}}) {
    SCOPED_TRACE(testing::Message() << "scrolled " << step.x << ", " << step.y);
    ASSERT_TRUE(m_view->ScrollBy(step.x, step.y));
    m_view->RedrawAll();
    const RECT page = m_view->GetPageClientRect();
    ASSERT_TRUE(page.left < client.left && page.top < client.top && page.right > client.right &&
                page.bottom > client.bottom)
        << "the page covers the window";
    const mv::ViewColors colors;
    const ViewBuffer& scene = m_view->SceneBuffer();
    const int midX = (client.left + client.right) / 2, midY = (client.top + client.bottom) / 2;
    const POINT edges[] = {{midX, client.top}, {client.left, midY}, {midX, client.bottom - 1}, {client.right - 1, midY}};
    for (const POINT& at : edges) EXPECT_EQ(scene.Pixel(at.x, at.y), colors.pageFore) << at.x << ", " << at.y;
  }
}

// Zoomed out, a line thinner than a pixel is still drawn a pixel wide, not
// as a faint smear of partial coverage.
TEST_F(ViewPaint, ThinLinesStayAPixelWideWhenZoomedOut) {
  m_view->DisplayOptions().viewOptionFlags = 0;  // no grid: the page face is plain
  CMVShape& box = Box(200, 200, 1400, 1000, RGB(255, 255, 255));
  box.SetLineRGB(nullptr, RGB(0, 0, 0));
  box.SetLineWeight(nullptr, 1);
  ASSERT_TRUE(m_view->SetZoom(0.25));
  m_view->RedrawAll();
  const ViewBuffer& scene = m_view->SceneBuffer();
  // The darkest pixel down a column that crosses the top edge.
  const POINT top = Device({800, 200});
  int darkest = 255;
  for (int y = top.y - 4; y <= top.y + 4; ++y) darkest = std::min(darkest, int(GetGValue(scene.Pixel(top.x, y))));
  EXPECT_LT(darkest, 140) << "the edge shows as a line, not a trace";
}

TEST_F(ViewPaint, UpdateRectangleRepaintsOnlyItsInflatedArea) {
  m_view->RedrawAll();
  const ViewBuffer& scene = m_view->SceneBuffer();
  const RECT all{0, 0, scene.size.cx, scene.size.cy};
  ::FillSolidRect(scene.dc, &all, RGB(255, 0, 255));
  const RECT page = m_view->GetPageClientRect();
  const int x = page.left + 40, y = page.top + 40;
  HDC window = ::GetDC(m_view->GetSafeHwnd());
  {
    CMVScreenDC screen(&Model().GetIndexDecoder(), window);
    m_view->RenderToDevice(screen, RECT{x, y, x + 1, y + 1});
  }
  ::ReleaseDC(m_view->GetSafeHwnd(), window);
  // 1 x 1 grows by 2 pixels on every side: 5 x 5 repainted, nothing more.
  EXPECT_NE(scene.Pixel(x - 2, y - 2), RGB(255, 0, 255));
  EXPECT_NE(scene.Pixel(x + 2, y + 2), RGB(255, 0, 255));
  EXPECT_EQ(scene.Pixel(x - 4, y), RGB(255, 0, 255));
  EXPECT_EQ(scene.Pixel(x + 4, y), RGB(255, 0, 255));
  EXPECT_EQ(scene.Pixel(x, y + 4), RGB(255, 0, 255));
}

// A change to many shapes leaves much of the page pending, most of it
// outside the window: only what the window shows is drawn.
TEST_F(ViewPaint, PendingAreaOutsideTheWindowDrawsNothing) {
  CMVShape& shown = Box(200, 200, 400, 400, RGB(230, 40, 40));
  CMVShape& away = Box(-40000, -40000, -39000, -39000, RGB(40, 230, 40), u"far away");
  m_view->RedrawAll();
  const RECT client = m_view->GetClientArea();
  ASSERT_LT(Device({-39000, -39000}).x, client.left) << "the second box lies outside the window";
  CMVTool& tool = m_view->GetTool();
  tool.InvalidateQuad(MVQuad(MVDRect(-41000, -41000, 1000, 1000)));
  EXPECT_TRUE(mv::MayPaintIntoPending(shown, tool));
  EXPECT_FALSE(mv::MayPaintIntoPending(away, tool));
  m_view->FlushInvalidRegions();
  EXPECT_EQ(m_view->SceneBuffer().Pixel(Device({300, 300}).x, Device({300, 300}).y), RGB(230, 40, 40));
}

// A repaint of a small area draws only the shapes that can reach it, and
// text that runs out of its shape counts where it runs.
TEST_F(ViewPaint, ASmallRepaintDrawsOnlyTheShapesThatReachIt) {
  m_view->DisplayOptions().viewOptionFlags = 0;
  CMVShape& far = Box(200, 200, 400, 400, RGB(230, 40, 40));
  CMVShape& overlapping = Box(1050, 1050, 1300, 1300, RGB(40, 230, 40));
  // One word a line in a flat box: the lines run far past its bottom.
  CMVShape& spilling = Box(1500, 1300, 1560, 1330, RGB(40, 40, 230), u"aa bb cc dd ee ff gg hh ii jj kk ll");
  // From the top down, whatever a new drawing's default: the lines run out below.
  ::SetVerticalAlignTop(*spilling.GetTextBlockIfAny(), nullptr);
  m_view->RedrawAll();
  const POINT topLeft = Device({1450, 1450}), bottomRight = Device({1620, 1550});
  const RECT area{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  CMVTool& tool = m_view->GetTool();
  EXPECT_TRUE(mv::MayPaintIntoPending(far, tool)) << "nothing pending: everything is drawn";
  tool.InvalidateDeviceRect(area, true);
  EXPECT_FALSE(mv::MayPaintIntoPending(far, tool));
  EXPECT_FALSE(mv::MayPaintIntoPending(overlapping, tool)) << "left of the area";
  EXPECT_TRUE(mv::MayPaintIntoPending(spilling, tool)) << "its text reaches the area";
  tool.InvalidateDeviceRect(RECT{Device({1200, 1200}).x, Device({1200, 1200}).y, Device({1210, 1210}).x,
                                 Device({1210, 1210}).y},
                            true);
  EXPECT_TRUE(mv::MayPaintIntoPending(overlapping, tool)) << "a second pending area lies inside it";

  // Drawn: the spilled lines show inside the repainted area.
  const ViewBuffer& scene = m_view->SceneBuffer();
  const RECT all{0, 0, scene.size.cx, scene.size.cy};
  ::FillSolidRect(scene.dc, &all, RGB(255, 0, 255));
  m_view->FlushInvalidRegions();
  const mv::ViewColors colors;
  int ink = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const COLORREF pixel = scene.Pixel(x, y);
      EXPECT_NE(pixel, RGB(255, 0, 255)) << "repainted at " << x << "," << y;
      ink += pixel != colors.pageFore && pixel != RGB(255, 0, 255);
    }
  EXPECT_GT(ink, 10) << "the text lines that run out of the box are drawn";
}

// A whole repaint takes a shape for reaching the pending area, and a text
// for visible, without mapping them again when the index measured them well
// inside what shows: every shape and text it takes so passes its own test,
// and one across the window's edge, however little, is left to that test.
TEST_F(ViewPaint, ShapesAndTextsTakenForShownInsideTheWindowPassTheirOwnTests) {
  const CMVTool& mapping = m_view->GetTool();
  const MVDPoint a = mapping.DeviceToDoc(POINT{0, 0}, true);
  const MVDPoint b = mapping.DeviceToDoc(POINT{kClientWidth, kClientHeight}, true);
  const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const double top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  const double w = right - left, h = bottom - top;
  struct Case {
    const char* name;
    double x0, y0, x1, y1;  // the box, in parts of the window's width and height
    bool taken;
  };
  const Case cases[] = {
      {"in the middle", 0.35, 0.35, 0.65, 0.6, true},
      {"near the top left", 0.1, 0.1, 0.4, 0.3, true},
      {"across the right edge", 0.8, 0.4, 1.3, 0.6, false},
      {"across the bottom edge", 0.4, 0.85, 0.6, 1.2, false},
      {"across the left edge", -0.2, 0.5, 0.15, 0.7, false},
      {"beyond the top", 0.4, -0.5, 0.6, -0.2, false},
  };
  std::vector<std::pair<const CMVPaint*, const Case*>> boxes;
  for (const Case& c : cases)
    boxes.emplace_back(&Box(left + c.x0 * w, top + c.y0 * h, left + c.x1 * w, top + c.y1 * h, RGB(200, 220, 240),
                            u"Label text"),
                       &c);
  m_view->RedrawAll();
  CMVTool& tool = m_view->GetTool();
  tool.InvalidateDeviceRect(m_view->GetClientArea(), true);
  tool.AttachDC(m_view->SceneContext());
  const MVDRect shown = tool.ShownBox();
  ASSERT_LT(shown.left, shown.right) << "a whole repaint has a shown box";
  mv::PageShapeIndex index;
  int taken = 0;
  for (const mv::PageShapeIndex::Entry* entry : index.FindPending(Page(), tool)) {
    const auto it = std::find_if(boxes.begin(), boxes.end(), [&](const auto& b) { return b.first == entry->paint; });
    ASSERT_NE(it, boxes.end());
    SCOPED_TRACE(it->second->name);
    const bool shapeSure = mv::ShapeSurelyPaints(entry->bounds, shown, tool);
    EXPECT_EQ(shapeSure, it->second->taken);
    if (shapeSure) {
      EXPECT_TRUE(mv::MayPaintIntoPending(entry->bounds, tool));
    }
    const bool sure = mv::TextSurelyShows(entry->bounds, shown, tool);
    EXPECT_EQ(sure, it->second->taken);
    if (!sure) continue;
    ++taken;
    EXPECT_TRUE(entry->paint->GetTextBlockIfAny()->IsVisibleIn(&tool, 0));
  }
  EXPECT_EQ(taken, 2);
  tool.AttachDC(nullptr);
  m_view->EmptyRegions();
}

TEST_F(ViewPaint, BackgroundPageShowsThroughItsBufferUnderThePageShapes) {
  m_view->DisplayOptions().viewOptionFlags = 0;
  CMVPage& background = Model().AddPage(u"Background");
  (void)Box(200, 200, 900, 700, RGB(230, 40, 40));
  // The background page's shape lies partly under the front page's box.
  CMVDocument& doc = Model();
  auto shape = CMVShape::CreateAtPoint(&background, static_cast<std::uint32_t>(doc.NewObjectId()), 600, 500);
  shape->AddRectangleGeometry(600, 500, 1500, 1200);
  shape->SetShadowPattern(nullptr, 0);
  auto& under = static_cast<CMVShape&>(doc.AddObject(std::move(shape), background, -1, nullptr));
  under.SetFillPattern(nullptr, 1);
  under.SetFillRGB(nullptr, RGB(30, 170, 60));
  Page().SetBackgroundPageId(background.GetId());

  m_view->RenderBackground(nullptr);
  m_view->RedrawAll();
  const POINT onlyBackground = Device({1300, 1000});
  const POINT both = Device({800, 600});
  EXPECT_EQ(m_view->BackgroundBuffer().Pixel(onlyBackground.x, onlyBackground.y), RGB(30, 170, 60));
  EXPECT_EQ(m_view->SceneBuffer().Pixel(onlyBackground.x, onlyBackground.y), RGB(30, 170, 60));
  EXPECT_EQ(m_view->SceneBuffer().Pixel(both.x, both.y), RGB(230, 40, 40)) << "the page's shapes lie on top";

  // A change on the background page marks it stale and repaints the client.
  m_view->RefreshObject(&under);
  EXPECT_TRUE(m_view->IsBackgroundStale());
  EXPECT_FALSE(m_view->GetTool().m_invalid.IsEmpty());
}

TEST_F(ViewPaint, GridLinesFollowTheOptionWord) {
  auto gridPixelsOnRow = [&] {
    m_view->RedrawAll();
    const RECT page = m_view->GetPageClientRect();
    const int y = page.top + 7;
    int count = 0;
    for (int x = page.left + 2; x < page.right - 2; ++x)
      if (m_view->SceneBuffer().Pixel(x, y) == mv::GetViewColors().grid) ++count;
    return count;
  };
  m_view->DisplayOptions().viewOptionFlags = mv::kViewGrid;
  const int withGrid = gridPixelsOnRow();
  m_view->DisplayOptions().viewOptionFlags = 0;
  const int without = gridPixelsOnRow();
  // Millimetres at 25 %: a vertical line every 2.5 mm, about 9.4 pixels.
  const int pageWidth = m_view->GetPageClientRect().right - m_view->GetPageClientRect().left;
  EXPECT_NEAR(withGrid, pageWidth / 9.45, 3);
  EXPECT_EQ(without, 0);
}

TEST_F(ViewPaint, PageBreakMarksFollowTheSheetsHandedIn) {
  m_view->DisplayOptions().viewOptionFlags = mv::kViewPageBreaks;
  m_view->SetSheetTiles({MVDRect{0, 0, 2100, 1485}, MVDRect{0, 1485, 2100, 2970}});
  const mv::ViewColors colors;
  m_view->RedrawAll();
  const POINT middle = Device({1000, 1485});
  const COLORREF mark = m_view->SceneBuffer().Pixel(middle.x, middle.y);
  bool marked = mark != colors.pageFore;
  // The brush is a pattern: a neighbour on the same line may carry the dot.
  for (int dx = 1; dx < 4 && !marked; ++dx) marked = m_view->SceneBuffer().Pixel(middle.x + dx, middle.y) != colors.pageFore;
  EXPECT_TRUE(marked);
  m_view->SetSheetTiles({});
  m_view->RedrawAll();
  for (int dx = 0; dx < 4; ++dx) EXPECT_EQ(m_view->SceneBuffer().Pixel(middle.x + dx, middle.y), colors.pageFore);
}

TEST_F(ViewPaint, BuffersFollowTheClientSizeWithATenPixelFloor) {
  m_view->MoveWindow(0, 0, 0, 0);
  EXPECT_EQ(m_view->SceneBuffer().size.cx, 10);
  EXPECT_EQ(m_view->CompositionBuffer().size.cy, 10);
  m_view->MoveWindow(0, 0, 300, 200);
  EXPECT_EQ(m_view->SceneBuffer().size.cx, 300);
  EXPECT_EQ(m_view->BackgroundBuffer().size.cy, 200);
}

TEST_F(ViewPaint, ScrollingMovesThePictureAndPaintsTheUncoveredStrip) {
  m_view->DisplayOptions().viewOptionFlags = 0;
  (void)Box(200, 200, 900, 700, RGB(230, 40, 40));
  m_view->RedrawAll();
  const POINT corner = Device({200, 200});
  const COLORREF before = m_view->SceneBuffer().Pixel(corner.x + 3, corner.y + 3);
  ASSERT_EQ(before, RGB(230, 40, 40));
  EXPECT_TRUE(m_view->ScrollBy(30, 0));
  EXPECT_EQ(m_view->SceneBuffer().Pixel(corner.x + 3 - 30, corner.y + 3), RGB(230, 40, 40));
  EXPECT_EQ(Device({200, 200}).x, corner.x - 30) << "the mapping moved with the picture";
  const int right = m_view->SceneBuffer().size.cx - 1;
  EXPECT_EQ(m_view->SceneBuffer().Pixel(right, 5), mv::ViewColors{}.pageBack) << "the uncovered strip is painted";
}

// A scroll step moves the buffers' pixels in place and paints the strip it
// uncovers: the scene and the window end as a full repaint at the place
// reached draws them, over the page's edges and its shadow.
TEST_F(ViewPaint, ScrollStepsLeaveThePictureAFullRepaintDraws) {
  m_view->DisplayOptions().viewOptionFlags = 0;
  (void)Box(200, 200, 900, 700, RGB(230, 40, 40), u"North");
  (void)Box(1500, 2400, 2000, 2900, RGB(40, 160, 60), u"South");
  struct Case {
    const char* name;
    std::vector<POINT> steps;
  };
  const Case cases[] = {
      {"down and up", {{0, 40}, {0, -73}, {0, 1}}},
      {"right and left", {{37, 0}, {-90, 0}, {-1, 0}}},
      {"diagonal, across the shadow", {{-25, -60}, {90, 90}, {-7, 3}, {60, -45}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m_view->SetZoom(0.25));  // the page centred again
    for (const POINT& step : c.steps) {
      SCOPED_TRACE(testing::Message() << "step " << step.x << ", " << step.y);
      ASSERT_TRUE(m_view->ScrollBy(step.x, step.y));
      const std::vector<std::uint8_t> scene = SceneSnapshot(), window = WindowSnapshot();
      m_view->RedrawAll();
      EXPECT_EQ(CountDifferingOutside(scene, SceneSnapshot(), kClientWidth, RECT{}), 0);
      EXPECT_EQ(CountDifferingOutside(window, WindowSnapshot(), kClientWidth, RECT{}), 0);
    }
  }
}

// Printing renders through the same pipeline: the shapes, none of the
// screen's aids.
// Select All repaints the marks of what it selects: a few shapes each at
// its own place, a page of hundreds by the whole window. Either way the
// window ends as a full repaint with them selected draws it.
TEST_F(ViewPaint, SelectAllLeavesTheWindowAFullRepaintDraws) {
  m_view->DisplayOptions().viewOptionFlags = 0;
  ASSERT_TRUE(m_view->SetZoom(0.25));
  // Rows of boxes added before each Select All: three, then hundreds.
  struct Case {
    const char* name;
    int columns, rows;
  };
  std::size_t boxes = 0;
  int top = 100;
  for (const Case& c : {Case{"a few shapes", 3, 1}, Case{"hundreds of shapes", 20, 20}}) {
    SCOPED_TRACE(c.name);
    for (int r = 0; r < c.rows; ++r, top += 120)
      for (int k = 0; k < c.columns; ++k)
        (void)Box(100 + k * 100, top, 160 + k * 100, top + 80, RGB(230, 40 + r * 10, 40 + k * 10));
    boxes += static_cast<std::size_t>(c.columns * c.rows);
    m_view->RedrawAll();
    m_view->SelectAll();
    m_view->FlushInvalidRegions();
    ASSERT_EQ(m_view->GetSelection().size(), boxes);
    const std::vector<std::uint8_t> window = WindowSnapshot();
    m_view->RedrawAll();
    EXPECT_EQ(CountDifferingOutside(window, WindowSnapshot(), kClientWidth, RECT{}), 0);
    m_view->DeselectAll();
    m_view->FlushInvalidRegions();
  }
}

TEST_F(ViewPaint, PrinterContextsGetShapesWithoutDeskGridBorderOrMarks) {
  m_view->DisplayOptions().viewOptionFlags = mv::kViewGrid | mv::kViewPageBreaks;
  m_view->SetSheetTiles({MVDRect{0, 0, 2100, 1485}});
  CMVShape& box = Box(200, 200, 900, 700, RGB(230, 40, 40));
  ASSERT_TRUE(m_view->SelectObject(&box));
  std::uint8_t* bits = nullptr;
  HBITMAP sheet = mv::CreateTopDownDib32(kClientWidth, kClientHeight, &bits);
  HDC device = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(device, sheet);
  const RECT all{0, 0, kClientWidth, kClientHeight};
  ::FillSolidRect(device, &all, RGB(255, 255, 255));
  {
    CMVPrinterDC printer(&Model().GetIndexDecoder(), device);
    m_view->RenderToDevice(printer, m_view->GetPageClientRect());
  }
  const mv::ViewColors colors;
  int fill = 0, aids = 0;
  for (int y = 0; y < kClientHeight; ++y)
    for (int x = 0; x < kClientWidth; ++x) {
      const std::uint8_t* p = bits + (static_cast<std::size_t>(y) * kClientWidth + x) * 4;
      const COLORREF c = RGB(p[2], p[1], p[0]);
      if (c == RGB(230, 40, 40)) ++fill;
      if (c == colors.pageBack || c == colors.grid || c == RGB(24, 24, 24) || c == RGB(0, 200, 0)) ++aids;
    }
  ::SelectObject(device, old);
  ::DeleteDC(device);
  ::DeleteObject(sheet);
  EXPECT_GT(fill, 100) << "the shape is printed";
  EXPECT_EQ(aids, 0) << "no desk, grid, border or selection marks on paper";
}

// Whether a shape shows is a matter of its layer's visibility on the
// screen, and of its own print flag and its layer's on paper.
TEST_F(ViewPaint, ScreenShowsVisibleLayersAndPaperPrintableObjects) {
  m_view->DisplayOptions().viewOptionFlags = 0;
  CMVShape& box = Box(200, 200, 900, 700, RGB(230, 40, 40));
  CMVLayer* layer = Model().FindLayer(box.GetLayer());
  ASSERT_NE(layer, nullptr);
  const POINT inBox = Device({550, 450});
  auto onScreen = [&] {
    m_view->RedrawAll();
    return m_view->SceneBuffer().Pixel(inBox.x, inBox.y) == RGB(230, 40, 40);
  };
  auto onPaper = [&] {
    std::uint8_t* bits = nullptr;
    HBITMAP sheet = mv::CreateTopDownDib32(kClientWidth, kClientHeight, &bits);
    HDC device = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(device, sheet);
    const RECT all{0, 0, kClientWidth, kClientHeight};
    ::FillSolidRect(device, &all, RGB(255, 255, 255));
    {
      CMVPrinterDC printer(&Model().GetIndexDecoder(), device);
      m_view->RenderToDevice(printer, m_view->GetPageClientRect());
    }
    const std::uint8_t* p = bits + (static_cast<std::size_t>(inBox.y) * kClientWidth + inBox.x) * 4;
    const bool printed = RGB(p[2], p[1], p[0]) == RGB(230, 40, 40);
    ::SelectObject(device, old);
    ::DeleteDC(device);
    ::DeleteObject(sheet);
    return printed;
  };
  struct Case {
    const char* what;
    bool nonPrinting, layerVisible, layerPrintable;
    bool screen, paper;
  };
  const Case cases[] = {
      {"plain", false, true, true, true, true},
      {"not printed by its own flag", true, true, true, true, false},
      {"on a layer that does not print", false, true, false, true, false},
      {"on a hidden layer that prints", false, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.EditMisc().nonPrinting.SetBool(c.nonPrinting);
    layer->SetFlags(static_cast<std::uint8_t>((c.layerVisible ? CMVLayer::kVisible : 0) |
                                              (c.layerPrintable ? CMVLayer::kPrintable : 0)));
    EXPECT_EQ(onScreen(), c.screen);
    EXPECT_EQ(onPaper(), c.paper);
  }
}

}  // namespace
}  // namespace viewtests
