// The keys of a real drawing view, typed through the headless message loop:
// nudging by half a pixel and by grid steps with one undo step per held key,
// rotation, marked handles, tool switching, the keys that run commands, Esc
// during a drag, and characters and compositions that start text editing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/connectors/connector.h"
#include "model/connectors/connector_glue.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/smart_connector.h"
#include "platform/gdi/dib32.h"

#include "view/input/key_input.h"
#include "view/input/tests/sketched_curve.h"
#include "view/input/text_editor_view.h"
#include "view/tools/tests/scroll_fixture.h"

namespace mv::testing {
namespace {

// Answers the commands the keys send, counting them.
class CommandProbe : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;
  void OnDelete() { ++deletes; }
  void OnNext() { ++nexts; }
  void OnPrevious() { ++previous; }
  int deletes = 0, nexts = 0, previous = 0;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CommandProbe, CMVViewExtension)
  ON_COMMAND(CKeyInput::kDeleteCommand, OnDelete)
  ON_COMMAND(CKeyInput::kSelectNextCommand, OnNext)
  ON_COMMAND(CKeyInput::kSelectPreviousCommand, OnPrevious)
END_MESSAGE_MAP()

std::unique_ptr<CMVViewExtension> MakeProbe(CMavelView& view) { return std::make_unique<CommandProbe>(view); }

// Snaps both coordinates to multiples of 100 document units.
class HundredGrid : public IViewSnapper {
 public:
  int SnapPoint(CMavelView&, MVDPoint& point) override {
    point = MVDPoint{std::round(point.x / 100) * 100, std::round(point.y / 100) * 100};
    return 3;
  }
};

class KeyInputTest : public DrawingViewFixture {
 protected:
  static void SetUpTestSuite() {
    RegisterTextEditorView();
    RegisterKeyInput();
    RegisterViewExtension(MakeProbe);
    DrawingViewFixture::SetUpTestSuite();
  }
  static void TearDownTestSuite() { DrawingViewFixture::TearDownTestSuite(); }

  void SetUp() override {
    DrawingViewFixture::SetUp();
    m_keys = m_view->FindExtension<CKeyInput>();
    m_editor = m_view->FindExtension<CTextEditorView>();
    m_probe = m_view->FindExtension<CommandProbe>();
    ASSERT_TRUE(m_keys && m_editor && m_probe);
    m_view->SetSnapper(&m_grid);
  }

  CMVShape& Selected(double x0, double y0, double x1, double y1, std::u16string_view label = {}) {
    CMVShape& box = Box(x0, y0, x1, y1, label);
    m_view->ClickSelect(&box, m_view->GetSelection().empty());
    return box;
  }

  // The window's pixels as the screen shows them, top row first.
  std::vector<std::uint8_t> WindowPixels() {
    const RECT client = m_view->GetClientArea();
    std::uint8_t* bits = nullptr;
    HBITMAP bitmap = mv::CreateTopDownDib32(client.right, client.bottom, &bits);
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    HDC window = ::GetDC(Window());
    ::BitBlt(memory, 0, 0, client.right, client.bottom, window, 0, 0, SRCCOPY);
    ::ReleaseDC(Window(), window);
    std::vector<std::uint8_t> copy(bits, bits + std::size_t{4} * client.right * client.bottom);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
    return copy;
  }

  double HalfPixel() { return 0.5 / (m_view->GetZoom() * m_view->GetTool().m_pixelsPerUnit.x); }

  // A plain connector glued from `from` to `to` on the page.
  CMVPlaceObject* Connect(CMVShape& from, CMVShape& to) {
    auto made = CMVConnector::CreateBetween(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), &from, &to);
    if (made == nullptr) return nullptr;
    return &static_cast<CMVPlaceObject&>(Model().AddObject(std::move(made), Page(), -1, nullptr));
  }

  void Hold(UINT vk, int repeats, std::initializer_list<UINT> modifiers = {}) {
    for (UINT m : modifiers) input::KeyDown(m);
    for (int i = 0; i < repeats; ++i) input::KeyDown(vk);
    input::KeyUp(vk);
    for (UINT m : modifiers) input::KeyUp(m);
    PumpMessages();
  }

  void Type(std::u16string_view text) {
    for (char16_t c : text) ::SendMessage(Window(), WM_CHAR, c, 0);
  }

  CKeyInput* m_keys = nullptr;
  CTextEditorView* m_editor = nullptr;
  CommandProbe* m_probe = nullptr;
  HundredGrid m_grid;
};

TEST_F(KeyInputTest, HeldArrowNudgesByHalfPixelsAsOneUndoStep) {
  CMVShape& box = Selected(1000, 1000, 1400, 1200);
  const double x = box.GetPinX(), y = box.GetPinY();
  struct Case {
    UINT key;
    double dx, dy;
  } const cases[] = {{VK_RIGHT, 1, 0}, {VK_LEFT, -1, 0}, {VK_DOWN, 0, 1}, {VK_UP, 0, -1}};
  for (const Case& c : cases) {
    Hold(c.key, 3);
    EXPECT_NEAR(box.GetPinX(), x + 3 * c.dx * HalfPixel(), 1e-6) << c.key;
    EXPECT_NEAR(box.GetPinY(), y + 3 * c.dy * HalfPixel(), 1e-6) << c.key;
    ASSERT_TRUE(Model().Undo());
    EXPECT_NEAR(box.GetPinX(), x, 1e-9) << "one undo puts a whole hold back";
    EXPECT_NEAR(box.GetPinY(), y, 1e-9);
  }
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

TEST_F(KeyInputTest, GluedConnectorFollowsEachPressOfAHeldKey) {
  CMVShape& a = Box(1000, 1000, 1400, 1200);
  CMVShape& b = Box(3000, 1000, 3400, 1200);
  CMVPlaceObject* made = Connect(a, b);
  ASSERT_NE(made, nullptr);
  CMVPlaceObject& link = *made;
  Model().RecalculateAll();
  Model().GetUndoManager().Clear();
  m_view->ClickSelect(&b, true);
  const MVDPoint end = link.GetEndPoint();
  const double pinY = b.GetPinY();
  for (int press = 1; press <= 3; ++press) {
    input::KeyDown(VK_DOWN);
    PumpMessages();
    ASSERT_GT(b.GetPinY(), pinY);
    EXPECT_NEAR(link.GetEndPoint().y - end.y, b.GetPinY() - pinY, 1e-6) << "press " << press << ", the key still down";
  }
  input::KeyUp(VK_DOWN);
  PumpMessages();
  EXPECT_NEAR(link.GetEndPoint().y - end.y, b.GetPinY() - pinY, 1e-6) << "after the release";
  ASSERT_TRUE(Model().Undo());
  EXPECT_NEAR(link.GetEndPoint().y, end.y, 1e-6);
}

// A selected connector moved with the shape its begin is glued to: the
// free end has no shape to follow and takes the press from the move itself,
// the glued one from its shape.
TEST_F(KeyInputTest, SelectedConnectorsFreeEndMovesWithThePress) {
  CMVShape& a = Selected(1000, 1000, 1400, 1200);
  CMVPlaceObject* link = Connect(a, Box(3000, 1000, 3400, 1200));
  ASSERT_NE(link, nullptr);
  link->UnglueEnd();
  Model().RecalculateAll();
  Model().GetUndoManager().Clear();
  m_view->ClickSelect(link, false);
  const MVDPoint begin = link->GetBeginPoint(), end = link->GetEndPoint();
  Hold(VK_RIGHT, 2);
  EXPECT_NEAR(link->GetBeginPoint().x - begin.x, 2 * HalfPixel(), 1e-6);
  EXPECT_NEAR(link->GetEndPoint().x - end.x, 2 * HalfPixel(), 1e-6) << "the free end";
  EXPECT_NEAR(link->GetEndPoint().y, end.y, 1e-9);
  ASSERT_TRUE(Model().Undo());
  EXPECT_NEAR(link->GetEndPoint().x, end.x, 1e-9);
}

// Every cell of every object on the page, members and their cells
// included, as exact text, in page order.
std::vector<std::u16string> EveryCell(CMVPage& page) {
  std::vector<std::u16string> cells;
  std::vector<CMVPaint*> objects = page.GetMembers();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (CMVGroup* group = objects[i]->AsGroup())
      for (CMVPaint* member : group->GetMembers()) objects.push_back(member);
    for (const auto& [cell, number] : objects[i]->ListCells()) {
      const std::string name = std::to_string(number) + "=";
      cells.push_back(std::u16string(name.begin(), name.end()) + cell->GetExactText());
    }
  }
  return cells;
}

// The presses of a held key move boxes, a group and the connectors glued
// to them, to whole shapes, to a group's member and to a connection point,
// all selected: every cell of the drawing ends as setting each moved
// shape's pin to where the presses took it, one shape at a time, leaves it.
TEST_F(KeyInputTest, SteppedDrawingEndsAsItsShapesMovedOneByOne) {
  CMVShape& a = Selected(1000, 1000, 1400, 1200, u"A");
  CMVShape& b = Selected(3000, 1000, 3400, 1200);
  CMVShape& c = Selected(1000, 3000, 1400, 3200);
  CMVShape& first = Box(3000, 3000, 3300, 3200);
  CMVShape& second = Box(3600, 3400, 3900, 3600);
  CMVGroup* group = Model().GroupObjects({&first, &second}, nullptr);
  ASSERT_NE(group, nullptr);
  m_view->ClickSelect(group, false);
  const int point = c.AddConnectionPointAt(nullptr, MVDPoint{1400, 3100}, -1);
  ASSERT_GE(point, 0);
  const auto join = [&](auto made) -> CMVPlaceObject& {
    EXPECT_NE(made, nullptr);
    auto& line = static_cast<CMVPlaceObject&>(Model().AddObject(std::move(made), Page(), -1, nullptr));
    m_view->ClickSelect(&line, false);
    return line;
  };
  const auto id = [&] { return static_cast<std::uint32_t>(Model().NewObjectId()); };
  (void)join(CMVConnector::CreateBetween(&Page(), id(), &a, &b));
  (void)join(CMVConnector::CreateBetween(&Page(), id(), &a, &first));
  (void)join(CMVSmartConnector::CreateBetween(&Page(), id(), &b, &second));
  CMVPlaceObject& toPoint = join(CMVConnector::CreateBetween(&Page(), id(), &b, &c));
  ASSERT_TRUE(mv::GlueEndTo(toPoint, false, CMVGlueTarget{CMVGlueTarget::kConnectionPoint, point, &c}, true, nullptr));
  Model().RecalculateAll();
  Model().GetUndoManager().Clear();
  ASSERT_EQ(m_view->GetSelection().size(), 8u);

  // Both ways start where an undone move leaves the drawing: the glued
  // ends a full recalculation places differ from it in the fourth decimal.
  Hold(VK_LEFT, 1);
  ASSERT_TRUE(Model().Undo());
  const std::vector<std::u16string> before = EveryCell(Page());
  Hold(VK_RIGHT, 3);
  Hold(VK_DOWN, 2);
  const std::vector<std::u16string> stepped = EveryCell(Page());
  ASSERT_NE(stepped, before);
  const std::vector<CMVPlaceObject*> shapes{&a, &b, &c, group};
  std::vector<MVDPoint> pins;
  for (CMVPlaceObject* shape : shapes) pins.push_back({shape->GetPinX(), shape->GetPinY()});

  ASSERT_TRUE(Model().Undo());
  ASSERT_TRUE(Model().Undo());
  ASSERT_EQ(EveryCell(Page()), before);
  CMVDependencyGraph& graph = *Model().GetDependencyGraph();
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    graph.Begin();
    EXPECT_TRUE(shapes[i]->SetDouble(&shapes[i]->PinXCell(), 4, pins[i].x, nullptr, 0));
    EXPECT_TRUE(shapes[i]->SetDouble(&shapes[i]->PinYCell(), 5, pins[i].y, nullptr, 0));
    EXPECT_TRUE(graph.End());
  }
  EXPECT_EQ(EveryCell(Page()), stepped);
}

// A member's size follows its group's through rounded ratios, and an end
// glued to the member reads that size: a full recalculation that reaches
// the end first must still place it by the size it then gives the member,
// so a second one, or a press and its undo, changes no cell.
TEST_F(KeyInputTest, EndGluedToAGroupMemberSettlesInOneFullRecalculation) {
  CMVShape& first = Box(3000, 3000, 3300, 3200);
  CMVShape& second = Box(3600, 3400, 3900, 3600);
  CMVGroup* group = Model().GroupObjects({&first, &second}, nullptr);
  ASSERT_NE(group, nullptr);
  ASSERT_NE(Connect(Box(1000, 1000, 1400, 1200), first), nullptr);
  Model().RecalculateAll();
  const std::vector<std::u16string> once = EveryCell(Page());
  Model().RecalculateAll();
  EXPECT_EQ(EveryCell(Page()), once);
  Model().GetUndoManager().Clear();
  m_view->ClickSelect(group, true);
  Hold(VK_UP, 1);
  ASSERT_NE(EveryCell(Page()), once);
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(EveryCell(Page()), once);
}

// Each press repaints only what it changes: what the presses and the
// release leave must be what a full repaint draws, the places the box and
// its glued connector left included.
TEST_F(KeyInputTest, SteppedSelectionLeavesTheWindowAsAFullRepaintDrawsIt) {
  CMVShape& a = Box(1000, 1000, 1400, 1200, u"A");
  CMVShape& b = Box(3000, 1000, 3400, 1200);
  auto made = CMVConnector::CreateBetween(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), &a, &b);
  ASSERT_NE(made, nullptr);
  (void)Model().AddObject(std::move(made), Page(), -1, nullptr);
  Model().RecalculateAll();
  Model().GetUndoManager().Clear();
  m_view->ClickSelect(&a, true);
  m_view->RedrawAll();
  const std::vector<std::uint8_t> before = WindowPixels();

  Hold(VK_DOWN, 3, {VK_SHIFT});
  Hold(VK_RIGHT, 2, {VK_SHIFT});
  const std::vector<std::uint8_t> stepped = WindowPixels();
  EXPECT_NE(stepped, before) << "the box moved in sight";
  m_view->RedrawAll();
  EXPECT_EQ(stepped, WindowPixels());
}

// A step of more shapes than the window's region keeps apart merges their
// places into one box, which may grow past the whole window (boxes all
// round it and beyond; the press repaints all of it) or stay in a part of
// it (the upper left quarter). Either way each press repaints the place a
// box far from the others, moved last, leaves: its middle shows what a full
// repaint draws there before the release. The steps go left, towards the
// others, so that the place left lies outside the merged box of every other
// place the step repaints: only its own refresh covers it.
TEST_F(KeyInputTest, AStepOfManyShapesRepaintsThePlaceAFarBoxLeaves) {
  const RECT client = m_view->GetClientArea();
  MVDRect w;
  m_view->GetTool().DeviceRectToDocQuad(client, true).GetBounds(w, true);
  const double left = std::min(w.left, w.right), right = std::max(w.left, w.right);
  const double top = std::min(w.top, w.bottom), bottom = std::max(w.top, w.bottom);
  const double width = right - left, height = bottom - top;
  struct Case {
    const char* name;
    double x0, y0, x1, y1;  // the area the boxes are spread over
    bool whole;             // the press repaints the whole window
  };
  for (const Case& c :
       {Case{"past the window", left - width / 4, top - height / 4, right + width / 4, bottom + height / 4, true},
        Case{"upper left quarter", left + width / 16, top + height / 16, left + width / 2, top + height / 2, false}}) {
    SCOPED_TRACE(c.name);
    m_view->DeselectAllShapes();
    constexpr int kSide = 16;  // more shapes than the window asks its cover test for
    const double cellX = (c.x1 - c.x0) / kSide, cellY = (c.y1 - c.y0) / kSide;
    for (int row = 0; row < kSide; ++row)
      for (int column = 0; column < kSide; ++column) {
        const double x = c.x0 + column * cellX, y = c.y0 + row * cellY;
        (void)Selected(x, y, x + cellX / 2, y + cellY / 2);
      }
    // On the grid, and so much narrower than a step that the first step
    // takes it off its middle by more than the margin its frame is
    // repainted with.
    const double farX = std::round((right - width / 4) / 100) * 100, farY = std::round((bottom - height / 4) / 100) * 100;
    (void)Selected(farX, farY, farX + 20, farY + 20);
    Model().GetUndoManager().Clear();
    m_view->RedrawAll();
    const POINT middle = Device(MVDPoint{farX + 10, farY + 10});
    const auto pixel = [&](const std::vector<std::uint8_t>& pixels) {
      const std::size_t i = 4 * (static_cast<std::size_t>(middle.y) * client.right + middle.x);
      return std::vector<std::uint8_t>(pixels.begin() + i, pixels.begin() + i + 3);
    };
    const std::vector<std::uint8_t> before = WindowPixels();

    input::KeyDown(VK_SHIFT);
    for (int press = 0; press < 3; ++press) {
      input::KeyDown(VK_LEFT);
      PumpMessages();
    }
    const std::vector<std::uint8_t> pressed = WindowPixels();
    m_view->RedrawAll();
    const std::vector<std::uint8_t> whole = WindowPixels();
    EXPECT_NE(pixel(before), pixel(whole)) << "the far box left its place";
    EXPECT_EQ(pixel(pressed), pixel(whole));
    if (c.whole) {
      EXPECT_EQ(pressed, whole);
    }
    input::KeyUp(VK_LEFT);
    input::KeyUp(VK_SHIFT);
    PumpMessages();
  }
}

// A step whose selected shapes reach across the window from the start
// repaints all of it, and what it shows is what a full repaint draws: the
// selected boxes, a box left out of the selection and a connector from a
// selected box to it, which follows only at its glued end, during the hold
// and after the release; undo puts the boxes and the connector back where
// they were drawn.
TEST_F(KeyInputTest, AStepAcrossTheWindowShowsWhatAFullRepaintDraws) {
  const RECT client = m_view->GetClientArea();
  MVDRect w;
  m_view->GetTool().DeviceRectToDocQuad(client, true).GetBounds(w, true);
  const double left = std::min(w.left, w.right), top = std::min(w.top, w.bottom);
  const double width = std::max(w.left, w.right) - left, height = std::max(w.top, w.bottom) - top;
  // A grid of boxes from a little past the window's edges.
  constexpr int kSide = 6;
  const double x0 = left - width / 8, y0 = top - height / 8;
  const double cellX = width * 1.25 / kSide, cellY = height * 1.25 / kSide;
  std::vector<CMVShape*> boxes;
  for (int row = 0; row < kSide; ++row)
    for (int column = 0; column < kSide; ++column) {
      const double x = x0 + column * cellX, y = y0 + row * cellY;
      boxes.push_back(&Selected(x + cellX / 8, y + cellY / 8, x + cellX / 2, y + cellY / 2, u"B"));
    }
  const double x = x0 + 2 * cellX + cellX * 0.55, y = y0 + 2 * cellY + cellY * 0.55;
  CMVShape& still = Box(x, y, x + cellX / 3, y + cellY / 3, u"S");
  auto made = CMVConnector::CreateBetween(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()),
                                          boxes.front(), &still);
  ASSERT_NE(made, nullptr);
  auto& link = static_cast<CMVPlaceObject&>(Model().AddObject(std::move(made), Page(), -1, nullptr));
  Model().RecalculateAll();
  Model().GetUndoManager().Clear();
  m_view->RedrawAll();
  const std::vector<std::uint8_t> before = WindowPixels();
  const MVDPoint begin = link.GetBeginPoint(), end = link.GetEndPoint();
  const double firstPinY = boxes.front()->GetPinY();

  input::KeyDown(VK_SHIFT);
  for (int press = 0; press < 2; ++press) {
    input::KeyDown(VK_DOWN);
    PumpMessages();
  }
  EXPECT_GT(link.GetBeginPoint().y, begin.y) << "the connector follows its selected end";
  EXPECT_EQ(link.GetEndPoint().y, end.y) << "and keeps the other";
  const std::vector<std::uint8_t> pressed = WindowPixels();
  m_view->RedrawAll();
  EXPECT_NE(pressed, before);
  EXPECT_EQ(pressed, WindowPixels()) << "during the hold";
  input::KeyUp(VK_DOWN);
  input::KeyUp(VK_SHIFT);
  PumpMessages();
  const std::vector<std::uint8_t> released = WindowPixels();
  m_view->RedrawAll();
  EXPECT_EQ(released, WindowPixels()) << "after the release";
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(boxes.front()->GetPinY(), firstPinY);
  EXPECT_EQ(link.GetBeginPoint().y, begin.y);
  EXPECT_EQ(link.GetEndPoint().y, end.y);
  m_view->RedrawAll();
  EXPECT_EQ(WindowPixels(), before);
}

// Smart connectors glued to a moved and an unmoved box each, crossing one
// another: after a step their routes and line jumps are those a
// recalculation of the whole drawing makes of it as it now stands.
TEST_F(KeyInputTest, SteppedSmartConnectorsCrossAsAFullRecalculationHasThem) {
  std::vector<CMVSmartConnector*> links;
  const auto link = [&](CMVShape& from, CMVShape& to) {
    auto made = CMVSmartConnector::CreateBetween(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), &from, &to);
    ASSERT_NE(made, nullptr);
    links.push_back(static_cast<CMVSmartConnector*>(&Model().AddObject(std::move(made), Page(), -1, nullptr)));
  };
  // Rows joined left to right and columns top to bottom: each row's
  // connector crosses each column's.
  for (int i = 0; i < 3; ++i) {
    const double at = 1500 + 700 * i;
    link(Selected(500, at, 800, at + 200), Box(4200, at + 300, 4500, at + 500));
    link(Selected(at, 500, at + 200, 800), Box(at + 300, 4200, at + 500, 4500));
  }
  Model().RecalculateAll();
  Model().SetLineJumpDirection(mvVertJumps, nullptr);
  Model().GetUndoManager().Clear();
  ASSERT_TRUE(std::any_of(links.begin(), links.end(), [](const CMVSmartConnector* c) { return c->HasCrossings(); }));
  const auto routes = [&] {
    std::vector<std::vector<double>> all;
    for (const CMVSmartConnector* c : links) {
      std::vector<double>& route = all.emplace_back();
      for (const CMVRoutePoint& p : c->GetRoute()) {
        route.insert(route.end(), {p.x, p.y, static_cast<double>(p.flags)});
        for (const CMVLineJump& j : p.Jumps()) route.insert(route.end(), {j.x, j.y, static_cast<double>(j.id)});
      }
    }
    return all;
  };
  const std::vector<std::vector<double>> before = routes();
  Hold(VK_RIGHT, 3);
  const std::vector<std::vector<double>> stepped = routes();
  EXPECT_NE(stepped, before);
  Model().RecalculateAll();
  EXPECT_EQ(stepped, routes());
}

// A sketched curve keeps the points it was sketched through with it, in
// page coordinates: every held key moves them by what it moved the curve,
// once, whether the curve is a shape or a line, and whatever the earlier
// holds summed.
TEST_F(KeyInputTest, HeldArrowMovesASketchedCurvesPointsWithIt) {
  CMVShape& curve = AddSketchedCurve(Model(), Page());
  Model().RecalculateAll();
  ASSERT_TRUE(curve.IsSketchedSpline());
  m_view->ClickSelect(&curve, true);
  const MVDPoint pin = curve.GetPinWorld();
  // The points moved as far as the curve's pin.
  const auto expectPointsFollow = [&](const char* when) {
    const MVDPoint moved = curve.GetPinWorld();
    const double dx = moved.x - pin.x, dy = moved.y - pin.y;
    EXPECT_TRUE(dx != 0 || dy != 0) << when;
    ExpectSketchedPointsMovedBy(curve, {dx, dy}, when);
  };
  Hold(VK_RIGHT, 2, {VK_SHIFT});
  expectPointsFollow("a shape");
  curve.MakeOneDimensional(nullptr);
  Model().RecalculateAll();
  ASSERT_TRUE(curve.IsOneDimensional());
  Hold(VK_DOWN, 1, {VK_SHIFT});
  expectPointsFollow("a line, after the shape's steps");
  Hold(VK_LEFT, 3);
  expectPointsFollow("a line's half-pixel steps");
}

// Each press of a held key repaints the places it leaves itself, before
// the release: the middle of a box's first place, which the box has left
// by the third grid step, shows what a full repaint draws there.
TEST_F(KeyInputTest, EachPressRepaintsThePlaceItLeaves) {
  (void)Selected(1000, 1000, 1400, 1200, u"A");
  CMVShape& b = Selected(3000, 1000, 3400, 1200);
  Model().GetUndoManager().Clear();
  m_view->RedrawAll();
  const RECT client = m_view->GetClientArea();
  const POINT middle = Device(MVDPoint{3200, 1100});
  const auto pixel = [&](const std::vector<std::uint8_t>& pixels) {
    const std::size_t i = 4 * (static_cast<std::size_t>(middle.y) * client.right + middle.x);
    return std::vector<std::uint8_t>(pixels.begin() + i, pixels.begin() + i + 3);
  };
  const std::vector<std::uint8_t> before = pixel(WindowPixels());

  input::KeyDown(VK_SHIFT);
  for (int press = 0; press < 3; ++press) {
    input::KeyDown(VK_DOWN);
    PumpMessages();
  }
  EXPECT_DOUBLE_EQ(b.GetBoundsIn(nullptr).top, 1300);
  const std::vector<std::uint8_t> pressed = pixel(WindowPixels());
  m_view->RedrawAll();
  const std::vector<std::uint8_t> whole = pixel(WindowPixels());
  EXPECT_NE(before, whole) << "the box left its first place";
  EXPECT_EQ(pressed, whole);
  input::KeyUp(VK_DOWN);
  input::KeyUp(VK_SHIFT);
  PumpMessages();
}

// A step moves the places the view measured with the shapes that changed
// nothing but their pin, and measures again those that changed more (here
// a width that a formula takes from the box's own pin): a repaint of a few
// pixels just inside each box's new right edge, over a wiped scene, draws
// there what a full repaint draws, during the hold and after it.
TEST_F(KeyInputTest, SteppedShapesAreFoundWhereTheyNowPaint) {
  CMVShape& plain = Selected(1000, 1000, 1400, 1200, u"A");
  CMVShape& growing = Selected(1000, 1600, 1400, 1800);
  ASSERT_TRUE(growing.SetCellFormula(nullptr, &growing.WidthCell(), 1, u"GPinY*4-6400", true, false));
  CMVShape& target = Box(3000, 1000, 3400, 1200);
  auto made = CMVConnector::CreateBetween(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), &plain, &target);
  ASSERT_NE(made, nullptr);
  (void)Model().AddObject(std::move(made), Page(), -1, nullptr);
  Model().RecalculateAll();
  Model().GetUndoManager().Clear();
  ASSERT_DOUBLE_EQ(growing.GetWidth(), 400);
  m_view->RedrawAll();

  // Four pixels inside the right edges, the growing box's far past where
  // its edge would be had it only moved.
  const auto probes = [&] {
    std::vector<POINT> points;
    for (CMVShape* box : {&plain, &growing}) {
      const MVDRect r = box->GetBoundsIn(nullptr);
      POINT d = Device(MVDPoint{r.right, (r.top + r.bottom) / 2});
      d.x += Device(MVDPoint{r.left, r.top}).x < d.x ? -4 : 4;
      points.push_back(d);
    }
    return points;
  };
  const auto expectFound = [&](const char* when) {
    SCOPED_TRACE(when);
    const ViewBuffer& scene = m_view->SceneBuffer();
    const std::vector<POINT> at = probes();
    std::vector<COLORREF> repainted;
    for (const POINT& d : at) {
      const RECT all{0, 0, scene.size.cx, scene.size.cy};
      ::FillSolidRect(scene.dc, &all, RGB(255, 0, 255));
      m_view->GetTool().InvalidateDeviceRect(RECT{d.x - 2, d.y - 2, d.x + 2, d.y + 2}, true);
      m_view->FlushInvalidRegions();
      repainted.push_back(scene.Pixel(d.x, d.y));
    }
    m_view->RedrawWhole();
    for (std::size_t i = 0; i < at.size(); ++i) {
      EXPECT_EQ(repainted[i], scene.Pixel(at[i].x, at[i].y)) << "probe " << i;
      EXPECT_EQ(scene.Pixel(at[i].x, at[i].y), RGB(250, 220, 120)) << "probe " << i << " lies in its box";
    }
  };
  input::KeyDown(VK_SHIFT);
  for (int press = 0; press < 4; ++press) {
    input::KeyDown(VK_DOWN);
    PumpMessages();
  }
  EXPECT_DOUBLE_EQ(plain.GetBoundsIn(nullptr).top, 1400);
  EXPECT_NE(growing.GetWidth(), 400) << "the width follows the pin";
  expectFound("during the hold");
  input::KeyUp(VK_DOWN);
  input::KeyUp(VK_SHIFT);
  PumpMessages();
  Hold(VK_RIGHT, 2, {VK_SHIFT});
  expectFound("after a second hold");
}

// A shape of the series changed again after the last press (as a script
// or another window could) is measured anew at the release: a later repaint
// of only its new place draws it there.
TEST_F(KeyInputTest, ReleaseTakesInAChangeMadeAfterTheLastPress) {
  (void)Selected(1000, 1000, 1400, 1200);
  CMVShape& other = Selected(2000, 1000, 2400, 1200);
  input::KeyDown(VK_DOWN);
  PumpMessages();
  ASSERT_GT(Model().GetDependencyGraph()->GetDepth(), 0) << "the series is open";
  other.MoveBy(MVDPoint{0, 1500}, Model().GetRecordingUndo());
  input::KeyUp(VK_DOWN);
  PumpMessages();
  const MVDRect now = other.GetBoundsIn(nullptr);
  const POINT centre = m_view->GetTool().DocToDevice(MVDPoint{(now.left + now.right) / 2, (now.top + now.bottom) / 2}, true);
  m_view->GetTool().InvalidateDeviceRect(RECT{centre.x - 2, centre.y - 2, centre.x + 2, centre.y + 2}, true);
  m_view->FlushInvalidRegions();
  EXPECT_EQ(m_view->SceneBuffer().Pixel(centre.x, centre.y), RGB(250, 220, 120));
}

// A step whose shapes fill the window repaints all of it, so the release
// has nothing to repaint: a mark drawn on the window after the press stays,
// and the steps leave the window as a full repaint draws it.
TEST_F(KeyInputTest, StepOverTheWholeWindowSparesTheReleaseItsRepaint) {
  const RECT client = m_view->GetClientArea();
  const MVDPoint from = m_view->GetTool().DeviceToDoc(POINT{client.left - 20, client.top - 20}, true);
  const MVDPoint to = m_view->GetTool().DeviceToDoc(POINT{client.right + 20, client.bottom + 20}, true);
  constexpr int kSide = 4;
  const double w = (to.x - from.x) / kSide, h = (to.y - from.y) / kSide;
  std::vector<CMVShape*> boxes;
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c)
      boxes.push_back(&Box(from.x + c * w, from.y + r * h, from.x + (c + 0.9) * w, from.y + (r + 0.9) * h, u"B"));
  auto made = CMVConnector::CreateBetween(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), boxes[0], boxes[5]);
  ASSERT_NE(made, nullptr);
  (void)Model().AddObject(std::move(made), Page(), -1, nullptr);
  Model().RecalculateAll();
  Model().GetUndoManager().Clear();
  for (CMVShape* box : boxes) m_view->ClickSelect(box, box == boxes.front());
  m_view->RedrawAll();
  const std::vector<std::uint8_t> before = WindowPixels();

  Hold(VK_RIGHT, 2, {VK_SHIFT});
  const std::vector<std::uint8_t> stepped = WindowPixels();
  EXPECT_NE(stepped, before) << "the boxes moved in sight";
  m_view->RedrawAll();
  EXPECT_EQ(stepped, WindowPixels());

  const double x = boxes.front()->GetPinX();
  input::KeyDown(VK_LEFT);
  PumpMessages();
  HDC window = ::GetDC(Window());
  const RECT mark{10, 10, 14, 14};
  HBRUSH black = ::CreateSolidBrush(RGB(0, 0, 0));
  ::FillRect(window, &mark, black);
  ::DeleteObject(black);
  ::ReleaseDC(Window(), window);
  const std::vector<std::uint8_t> marked = WindowPixels();
  input::KeyUp(VK_LEFT);
  PumpMessages();
  EXPECT_EQ(marked, WindowPixels()) << "the release repainted the window";
  EXPECT_NEAR(boxes.front()->GetPinX(), x - HalfPixel(), 1e-6);
  ASSERT_TRUE(Model().Undo());
  EXPECT_NEAR(boxes.front()->GetPinX(), x, 1e-9) << "the press is one undo step";
}

TEST_F(KeyInputTest, ShiftArrowWalksTheGridAlongTheMoveOnly) {
  // Right edge at x 1397, three units short of a grid line; the middle of
  // that edge at y 1150, which the grid would pull too.
  CMVShape& first = Selected(997, 1100, 1397, 1200);
  CMVShape& second = Selected(2000, 1000, 2100, 1100);
  const double step = m_view->GetGridStepX();
  ASSERT_GT(step, 0);
  Hold(VK_RIGHT, 1, {VK_SHIFT});
  EXPECT_NEAR(first.GetPinX(), 1197 + step + 3, 1e-6);
  EXPECT_NEAR(first.GetPinY(), 1150, 1e-9);
  EXPECT_NEAR(second.GetPinX(), 2050 + step + 3, 1e-6) << "every shape moves by the first one's correction";
  Hold(VK_RIGHT, 1, {VK_SHIFT});
  EXPECT_NEAR(first.GetPinX(), 1197 + 2 * step + 3, 1e-6) << "on the grid already: one step";
}

TEST_F(KeyInputTest, NudgingOutOfSightScrollsTheShapeBack) {
  // A shape just beyond the right edge of the window.
  const MVDPoint edge = [&] {
    MVDPoint p{static_cast<double>(kClientWidth + 5), 100};
    m_view->GetTool().DeviceToDocPrecise(p, true);
    return p;
  }();
  CMVShape& box = Selected(edge.x, edge.y, edge.x + 400, edge.y + 200);
  const POINT origin = m_view->GetTool().m_deviceOrigin;
  const RECT before = m_view->GetTool().DocToDeviceRect(box.GetBoundsIn(nullptr), true);
  Hold(VK_RIGHT, 1);
  const int width = std::abs(before.right - before.left) + 100;
  EXPECT_NEAR(m_view->GetTool().m_deviceOrigin.x, origin.x - width, 1) << "by its width and 50 pixels each side";
  EXPECT_EQ(m_view->GetTool().m_deviceOrigin.y, origin.y);
  const RECT after = m_view->GetTool().DocToDeviceRect(box.GetBoundsIn(nullptr), true);
  EXPECT_LT(std::min(after.left, after.right), kClientWidth) << "in sight again";
}

TEST_F(KeyInputTest, CtrlArrowsRotateTheSelection) {
  CMVShape& box = Selected(1000, 1000, 1400, 1200);
  Hold(VK_LEFT, 1, {VK_CONTROL});
  EXPECT_NEAR(box.GetAngle(), -0.01745329252, 1e-9);
  Hold(VK_RIGHT, 2, {VK_CONTROL, VK_SHIFT});
  EXPECT_NEAR(box.GetAngle(), -0.01745329252 + 2 * 0.001745329252, 1e-9);
  EXPECT_NEAR(box.GetPinX(), 1200, 1e-9) << "a lone shape turns about its own centre";
  // Without Ctrl and without a marked rotation handle the keys nudge.
  Hold(VK_LEFT, 1);
  EXPECT_NEAR(box.GetAngle(), -0.01745329252 + 2 * 0.001745329252, 1e-9);
  EXPECT_LT(box.GetPinX(), 1200);
  // With its rotation handle marked the plain arrow turns it.
  const double x = box.GetPinX();
  m_view->Selection()[0].subItems = {SubItemRecord{256}};
  Hold(VK_RIGHT, 1);
  EXPECT_NEAR(box.GetAngle(), -0.01745329252 + 2 * 0.001745329252 + 0.01745329252, 1e-9);
  EXPECT_NEAR(box.GetPinX(), x, 1e-9);
}

TEST_F(KeyInputTest, MarkedHandlesMoveByWholePixels) {
  CMVShape& box = Selected(1000, 1000, 1400, 1200);
  m_view->Selection()[0].subItems.push_back(SubItemRecord{1, 4});  // the bottom-right corner
  const double width = box.GetWidth();
  Hold(VK_RIGHT, 2);
  EXPECT_NEAR(box.GetWidth(), width + 4 * HalfPixel(), 1e-6) << "one screen pixel a press";
  const double pinX = box.GetPinX();
  ASSERT_TRUE(Model().Undo());
  EXPECT_NEAR(box.GetWidth(), width, 1e-9);
  EXPECT_NE(box.GetPinX(), pinX);
}

TEST_F(KeyInputTest, NudgeMovesPickedPartsOnly) {
  CMVShape& box = Selected(1000, 1000, 1400, 1200);
  SelectionNudge& nudge = m_keys->Nudge();
  const MVDRect frame = box.GetBoundsIn(nullptr);

  // The pin moves, the frame stays.
  m_view->Selection()[0].subItems = {SubItemRecord{8}};
  const double pinX = box.GetPinX();
  EXPECT_TRUE(nudge.NudgeRight(false));
  EXPECT_NEAR(box.GetPinX(), pinX + HalfPixel(), 1e-6);
  EXPECT_NEAR(box.GetBoundsIn(nullptr).left, frame.left, 1e-6);

  // A picked sizing handle or begin point is not this step's.
  m_view->Selection()[0].subItems = {SubItemRecord{1, 4}, SubItemRecord{2}};
  const double width = box.GetWidth();
  EXPECT_FALSE(nudge.NudgeRight(false));
  EXPECT_NEAR(box.GetWidth(), width, 1e-9);
  EXPECT_NEAR(box.GetBoundsIn(nullptr).left, frame.left, 1e-6);
}

TEST_F(KeyInputTest, ConnectionPointToolMovesPickedPointsAndStopsAtAnEntryWithout) {
  CMVShape& a = Selected(1000, 1000, 1400, 1200);
  CMVShape& b = Selected(2000, 1000, 2400, 1200);
  const int index = a.AddConnectionPointAt(nullptr, MVDPoint{1100, 1000}, -1);
  ASSERT_GE(index, 0);
  m_view->SetToolMode(kToolConnectionPoint);
  SelectionNudge& nudge = m_keys->Nudge();
  const double bx = b.GetPinX();

  // The first entry has nothing picked: the walk ends there, b stays.
  EXPECT_FALSE(nudge.NudgeDown(false));
  EXPECT_NEAR(b.GetPinX(), bx, 1e-9);

  m_view->Selection()[0].subItems = {SubItemRecord{16, index}};
  MVDPoint before;
  ASSERT_TRUE(a.GetConnectionPoint(index, before));
  (void)nudge.NudgeDown(false);  // false again: the walk still ends at b
  MVDPoint after;
  ASSERT_TRUE(a.GetConnectionPoint(index, after));
  EXPECT_NEAR(after.y, before.y + HalfPixel(), 1e-6);
  EXPECT_NEAR(after.x, before.x, 1e-9);
  EXPECT_NEAR(b.GetPinX(), bx, 1e-9) << "the second entry has nothing picked either";
}

TEST_F(KeyInputTest, EscAndSpaceSwitchTools) {
  m_view->SetToolMode(kToolRectangle);
  Key(VK_ESCAPE);
  EXPECT_EQ(m_view->GetToolMode(), kToolSelect);
  Key(VK_ESCAPE);
  EXPECT_EQ(m_view->GetToolMode(), kToolRectangle);
  // A tapped space bar goes back to the previous tool.
  Key(VK_SPACE);
  EXPECT_EQ(m_view->GetToolMode(), kToolSelect);
  // Held during a press (the mouse code sets the flag), it leaves the tool.
  input::KeyDown(VK_SPACE);
  PumpMessages();
  m_view->m_spaceUsedWithMouse = true;
  input::KeyUp(VK_SPACE);
  PumpMessages();
  EXPECT_EQ(m_view->GetToolMode(), kToolSelect);
  // A space whose press went to an accelerator (Ctrl+Space) leaves the
  // tool alone when it is released.
  m_view->m_spaceUsedWithMouse = false;
  input::KeyUp(VK_SPACE);
  PumpMessages();
  EXPECT_EQ(m_view->GetToolMode(), kToolSelect);
}

TEST_F(KeyInputTest, KeysThatRunCommands) {
  Selected(1000, 1000, 1400, 1200, u"Label");
  Key(VK_DELETE);
  Key(VK_BACK);
  EXPECT_EQ(m_probe->deletes, 2);
  Key(VK_DELETE, {VK_SHIFT});
  EXPECT_EQ(m_probe->deletes, 2) << "Shift+Delete is the accelerator's";
  Key(VK_TAB);
  Key(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(m_probe->nexts, 1);
  EXPECT_EQ(m_probe->previous, 1);
  Key(VK_DELETE, {VK_MENU});
  EXPECT_EQ(m_probe->deletes, 2) << "Alt keys belong to the frame";

  // While a text is edited Tab and Delete are the editor's.
  ASSERT_TRUE(m_editor->BeginTextEdit(m_editor->GetFirstSelectedText(), false, true, false));
  Key(VK_TAB);
  Key(VK_DELETE);
  EXPECT_EQ(m_probe->nexts, 1);
  EXPECT_EQ(m_probe->deletes, 2);
  const bool overwrite = mv::GetTextOverwrite();
  Key(VK_INSERT);
  EXPECT_NE(mv::GetTextOverwrite(), overwrite);
  mv::SetTextOverwrite(overwrite);
}

TEST_F(KeyInputTest, EscCancelsADragAndLeavesNothingToRedo) {
  CMVShape& box = Selected(1000, 1000, 1400, 1200);
  // A move in progress: its group is open as the mouse code leaves it.
  Model().BeginChange(true);
  box.MoveBy(MVDPoint{300, 0}, Model().GetRecordingUndo());
  (void)Model().EndChange(false);
  m_view->SetMouseOperation(46);
  Key(VK_RIGHT);
  EXPECT_NEAR(box.GetPinX(), 1500, 1e-9) << "other keys are swallowed during a drag";
  Key(VK_ESCAPE);
  EXPECT_NEAR(box.GetPinX(), 1200, 1e-9);
  EXPECT_EQ(m_view->GetMouseOperation(), 0);
  EXPECT_FALSE(Model().GetUndoManager().CanRedo());

  // Esc during a begin-point drag is ignored.
  Model().BeginChange(true);
  box.MoveBy(MVDPoint{300, 0}, Model().GetRecordingUndo());
  (void)Model().EndChange(false);
  m_view->SetMouseOperation(44);
  Key(VK_ESCAPE);
  EXPECT_NEAR(box.GetPinX(), 1500, 1e-9);
  EXPECT_EQ(m_view->GetMouseOperation(), 44);
}

TEST_F(KeyInputTest, TypingReplacesTheSelectedShapesTextAsOneUndoStep) {
  CMVShape& box = Selected(1000, 1000, 1400, 1200, u"Old");
  CMVText* text = box.GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  Type(u" ");
  EXPECT_FALSE(m_editor->IsEditing()) << "a space does not start editing";
  Type(u"New");
  ASSERT_TRUE(m_editor->IsEditing());
  EXPECT_EQ(m_editor->GetEditedText(), text);
  EXPECT_EQ(text->GetString(), u"New");
  Key(VK_ESCAPE);
  EXPECT_FALSE(m_editor->IsEditing());
  EXPECT_EQ(text->GetString(), u"New");
  EXPECT_FALSE(text->IsBeingEdited());
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(text->GetString(), u"Old") << "the typing is one undo step";
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

TEST_F(KeyInputTest, CommittedCompositionBecomesTheText) {
  CMVShape& box = Selected(1000, 1000, 1400, 1200, u"Old");
  input::SetKeyboardLayout(0x04110411);
  input::Compose(u"ni", 2);
  PumpMessages();
  ASSERT_TRUE(m_editor->IsEditing());
  EXPECT_EQ(box.GetTextBlockIfAny()->GetString(), u"ni");
  input::CommitComposition(u"\u65e5\u672c");
  PumpMessages();
  EXPECT_EQ(box.GetTextBlockIfAny()->GetString(), u"\u65e5\u672c");
  Key(VK_ESCAPE);
  EXPECT_EQ(box.GetTextBlockIfAny()->GetString(), u"\u65e5\u672c");
  input::SetKeyboardLayout(0x04090409);
}

}  // namespace
}  // namespace mv::testing
