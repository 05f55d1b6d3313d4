// A shape glued to a connector, dragged by the mouse alone or inside a group,
// keeps the connector's ends on it at every pointer position of the drag.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "view/input/tests/mouse_fixture.h"

namespace mv::mousetests {
namespace {

using GluedDrag = MouseFixture;

bool Near(const MVDRect& frame, MVDPoint p) {
  constexpr double kSlack = 2;  // a document unit is a tenth of a device pixel here
  return p.x >= frame.left - kSlack && p.x <= frame.right + kSlack && p.y >= frame.top - kSlack &&
         p.y <= frame.bottom + kSlack;
}

TEST_F(GluedDrag, ConnectorEndsStayOnTheDraggedShapeAtEveryStep) {
  struct Case {
    const char* name;
    int tool;  // the connector tool that draws the link from centre to centre, or 0 for a made one
    bool grouped;
    std::uint32_t snapFlags;
  };
  const Case cases[] = {
      {"made connector, shape", 0, false, 0},
      {"made connector, group holding the shape", 0, true, 0},
      {"drawn connector, shape", kToolDirectConnector, false, 0},
      {"drawn connector, group holding the shape", kToolDirectConnector, true, 0},
      {"smart connector, shape", kToolSmartConnector, false, 0},
      {"snapping on, shape", 0, false, ~0u},
      {"snapping on, group holding the shape", kToolDirectConnector, true, ~0u},
  };
  double top = 300;  // each case on a band of the page of its own
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model().SetSnapFlags(c.snapFlags);
    CMVShape& a = Box(1000, top, 1400, top + 200);
    CMVShape& b = Box(3000, top, 3400, top + 200);
    CMVPlaceObject* drawn = nullptr;
    if (c.tool == 0) {
      auto made = CMVConnector::CreateBetween(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), &a, &b);
      ASSERT_NE(made, nullptr);
      drawn = &static_cast<CMVPlaceObject&>(Model().AddObject(std::move(made), Page(), -1, nullptr));
    } else {
      m_view->SetToolMode(c.tool);
      Drag(Centre(a), Centre(b), 4);
      drawn = TopShape();
      m_view->SetToolMode(kToolSelect);
      ASSERT_TRUE(drawn->IsOneDimensional());
    }
    CMVPlaceObject& link = *drawn;
    if (c.grouped) {
      CMVShape& partner = Box(3000, top + 300, 3400, top + 450);
      ASSERT_NE(Model().GroupObjects({&b, &partner}, nullptr), nullptr);
    }
    Model().RecalculateAll();
    (void)m_view->DeselectAll();
    ASSERT_TRUE(Near(Frame(b), link.GetEndPoint()));

    const MVDPoint from = Centre(b);
    Press(from);
    for (int step = 1; step <= 5; ++step) {
      MoveTo(MVDPoint{from.x - 150.0 * step, from.y + 60.0 * step});
      // The window paints and idles between pointer moves, as on screen.
      m_view->UpdateWindow();
      mv::PumpMessages();
      EXPECT_TRUE(Near(Frame(b), link.GetEndPoint())) << "step " << step;
      EXPECT_TRUE(Near(Frame(a), link.GetBeginPoint())) << "step " << step;
    }
    Release(MVDPoint{from.x - 750, from.y + 300});
    EXPECT_NEAR(Centre(b).y, from.y + 300, 20) << "the shape moved";
    EXPECT_TRUE(Near(Frame(b), link.GetEndPoint())) << "after release";
    EXPECT_TRUE(Near(Frame(a), link.GetBeginPoint())) << "after release";
  }
}

}  // namespace
}  // namespace mv::mousetests
