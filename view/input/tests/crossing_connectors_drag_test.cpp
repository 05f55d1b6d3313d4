// Smart connectors that cross one another, glued to shapes a mouse drag
// moves or resizes: the drag ends with the routes and line jumps a
// recalculation of the whole drawing gives, and the connectors settle with
// their page's nearby-connector index open, at each step of the drag, at
// its release and at the undo of a move, as they do at an arrow-key step.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/connectors/connector.h"
#include "model/connectors/tests/watched_connector.h"
#include "view/input/tests/mouse_fixture.h"

namespace mv::mousetests {
namespace {

using mv::connector_tests::WatchedConnector;

class CrossingConnectorsDrag : public MouseFixture {
 protected:
  // Three rows joined left to right and three columns top to bottom, each
  // row's connector crossing each column's; the left and top boxes are
  // returned, the others stay put.
  std::vector<CMVShape*> Lattice() {
    std::vector<CMVShape*> movable;
    const auto link = [&](CMVShape& from, CMVShape& to) {
      auto made = CreateConnectorBetween<WatchedConnector>(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()),
                                                           &from, &to);
      m_links.push_back(static_cast<WatchedConnector*>(&Model().AddObject(std::move(made), Page(), -1, nullptr)));
      movable.push_back(&from);
    };
    for (int i = 0; i < 3; ++i) {
      const double at = 700 + 300 * i;
      link(Box(150, at, 300, at + 100), Box(1700, at + 150, 1850, at + 250));
      link(Box(at, 150, at + 100, 300), Box(at + 150, 2300, at + 250, 2450));
    }
    Model().RecalculateAll();
    Model().SetLineJumpDirection(mvVertJumps, nullptr);
    Model().GetUndoManager().Clear();
    return movable;
  }

  std::vector<std::vector<double>> Routes() const { return mv::connector_tests::RoutesOf(m_links); }

  // Drags by real pointer events: a move of all the movable boxes, or a
  // resize of the first one by its bottom right handle.
  void ExpectDragEndsAsAFullRecalculation(bool resize) {
    const std::vector<CMVShape*> movable = Lattice();
    ASSERT_TRUE(std::any_of(m_links.begin(), m_links.end(), [](const CMVSmartConnector* l) { return l->HasCrossings(); }));
    CMVShape& pressed = *movable.front();
    const MVDRect frame = pressed.GetBoundsIn(nullptr);
    if (resize) {
      (void)m_view->SelectObject(&pressed);
    } else {
      for (CMVShape* shape : movable) (void)m_view->SelectObject(shape);
    }
    const std::vector<std::vector<double>> before = Routes();
    for (WatchedConnector* link : m_links) link->indexed = link->walked = 0;

    const MVDPoint from = resize ? MVDPoint{frame.right, frame.bottom} : Centre(pressed);
    const POINT start = ScreenOf(*m_view, from), end = ScreenOf(*m_view, MVDPoint{from.x + 200, from.y + 120});
    input::MoveTo(start.x, start.y);
    input::Press();
    for (int i = 1; i <= 4; ++i) input::MoveTo(start.x + (end.x - start.x) * i / 4, start.y + (end.y - start.y) * i / 4);
    input::Release();
    PumpMessages();

    const MVDRect after = pressed.GetBoundsIn(nullptr);
    if (resize) {
      ASSERT_GT(after.right - after.left, frame.right - frame.left + 100) << "the drag resized the box";
    } else {
      ASSERT_GT(after.left, frame.left + 100) << "the drag moved the box";
    }
    const std::vector<std::vector<double>> dragged = Routes();
    EXPECT_NE(dragged, before);
    for (const WatchedConnector* link : m_links) EXPECT_EQ(link->walked, 0) << "a connector settled walking the page";
    EXPECT_TRUE(std::any_of(m_links.begin(), m_links.end(), [](const WatchedConnector* l) { return l->indexed > 0; }));
    Model().RecalculateAll();
    EXPECT_EQ(dragged, Routes());

    // The undo brings the box's frame and the routes back, the connectors
    // settling with the index open as at the drag.
    for (WatchedConnector* link : m_links) link->indexed = link->walked = 0;
    ASSERT_TRUE(Model().Undo());
    const MVDRect undone = pressed.GetBoundsIn(nullptr);
    EXPECT_DOUBLE_EQ(undone.left, frame.left);
    EXPECT_DOUBLE_EQ(undone.top, frame.top);
    EXPECT_DOUBLE_EQ(undone.right, frame.right);
    EXPECT_DOUBLE_EQ(undone.bottom, frame.bottom);
    EXPECT_EQ(Routes(), before);
    for (const WatchedConnector* link : m_links) EXPECT_EQ(link->walked, 0) << "a connector settled walking the page";
  }

  std::vector<WatchedConnector*> m_links;
};

TEST_F(CrossingConnectorsDrag, MoveOfTheSelection) { ExpectDragEndsAsAFullRecalculation(false); }

TEST_F(CrossingConnectorsDrag, ResizeOfOneBox) { ExpectDragEndsAsAFullRecalculation(true); }

}  // namespace
}  // namespace mv::mousetests
