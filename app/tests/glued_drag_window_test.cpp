// A shape glued to a connector, dragged with the mouse in the running
// program through several pointer positions, keeps both ends of the
// connector on the shapes at every position and after the release, alone
// and inside a group. The program idles, paints and updates its panels
// between the moves, as it does on screen.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/program_window.h"
#include "app/tests/test_shapes.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_page.h"
#include "platform/user/headless.h"
#include "tools/testing/shared_samples.h"

namespace {

class GluedDragWindow : public mv::apptest::ProgramWindow {
 protected:
  // Two boxes on the page joined by a connector; with `grouped`, the right one is in a
  // group with a third box.
  std::string WriteDrawing(bool grouped) {
    return SaveDrawing("glued.mvd", [grouped](CMVDocument& doc, CMVPage& page) {
      CMVShape& a = apptest::Box(doc, page, 200, 800, 800, 1200, RGB(120, 200, 120));
      CMVShape& b = apptest::Box(doc, page, 1300, 800, 1900, 1200, RGB(250, 220, 150));
      auto link = CMVConnector::CreateBetween(&page, static_cast<std::uint32_t>(doc.NewObjectId()), &a, &b);
      EXPECT_NE(link, nullptr);
      if (link) (void)doc.AddObject(std::move(link), page, -1, nullptr);
      if (grouped) {
        CMVShape& partner = apptest::Box(doc, page, 1300, 1500, 1900, 1800, RGB(170, 220, 250));
        EXPECT_NE(doc.GroupObjects({&b, &partner}, nullptr), nullptr);
      }
    });
  }

  static MVDRect Frame(const CMVPlaceObject& object) {
    MVDRect box = object.GetBoundsIn(nullptr);
    box.Normalize();
    return box;
  }
  static bool On(const MVDRect& frame, MVDPoint p) {
    constexpr double kSlack = 15;  // a little more than a device pixel at the window's zoom
    return p.x >= frame.left - kSlack && p.x <= frame.right + kSlack && p.y >= frame.top - kSlack &&
           p.y <= frame.bottom + kSlack;
  }
};

TEST_F(GluedDragWindow, ConnectorEndsStayOnTheDraggedShapeAtEveryStep) {
  for (const bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "a group holding the glued shape" : "the glued shape");
    StartProgram({WriteDrawing(grouped)});
    if (HasFatalFailure()) return;
    TakeDrawingWindow();
    if (HasFatalFailure()) return;
    const std::vector<CMVPaint*> members = m_doc->GetModel().GetPageAt(0)->GetMembers();
    CMVPlaceObject *a = nullptr, *b = nullptr, *link = nullptr;
    for (CMVPaint* member : members) {
      if (member->IsOneDimensional()) link = member;
      else if (a == nullptr) a = member;
      else b = member;
    }
    ASSERT_TRUE(a && b && link);
    // The dragged shape: b, or the group that holds the glued box.
    CMVPlaceObject* glued = b;
    if (CMVGroup* group = b->AsPaint() ? b->AsPaint()->AsGroup() : nullptr) glued = group->GetMembers().at(0);
    ASSERT_TRUE(On(Frame(*glued), link->GetEndPoint()));

    const MVDRect start = Frame(*glued);
    const POINT from = ScreenAt((start.left + start.right) / 2, (start.top + start.bottom) / 2);
    mv::input::MoveTo(from.x, from.y);
    mv::input::Press();
    RunLoop();
    for (int step = 1; step <= 5; ++step) {
      mv::input::MoveTo(from.x - 20 * step, from.y + 12 * step);
      RunLoop();
      ASSERT_NE(m_view->GetMouseOperation(), 0) << "step " << step << ": the drag goes on";
      EXPECT_TRUE(On(Frame(*glued), link->GetEndPoint())) << "step " << step;
      EXPECT_TRUE(On(Frame(*a), link->GetBeginPoint())) << "step " << step;
    }
    mv::input::Release();
    RunLoop();
    EXPECT_GT(Frame(*glued).top, start.top + 50) << "the shape moved";
    EXPECT_TRUE(On(Frame(*glued), link->GetEndPoint())) << "after release";
    EXPECT_TRUE(On(Frame(*a), link->GetBeginPoint())) << "after release";
    TearDown();
    SetUp();
  }
}

// While the shape moves, the places it left show the page again: no copy of
// it stays behind at an earlier pointer position, also when the window is
// painted whole in the middle of the drag (as on a display, when a window
// over it goes away).
TEST_F(GluedDragWindow, ADraggedShapeLeavesNoGhostBehind) {
  for (const bool exposed : {false, true}) {
    SCOPED_TRACE(exposed ? "painted whole at the second step" : "moves alone");
    StartProgram({WriteDrawing(false)});
    if (HasFatalFailure()) return;
    TakeDrawingWindow();
    if (HasFatalFailure()) return;
    const COLORREF fill = RGB(250, 220, 150);  // the right box
    const MVDRect start{1300, 800, 1900, 1200};
    const POINT from = ScreenAt((start.left + start.right) / 2, (start.top + start.bottom) / 2);
    const POINT corner = ScreenAt(start.right, start.bottom);
    // Just inside the box's far corner where it stood at the press and at
    // step 2; from step 3 on the box has left both points.
    const POINT atPress{corner.x - 4, corner.y - 4};
    const POINT atStep2{corner.x - 54, corner.y - 44};
    ASSERT_EQ(mv::ScreenPixel(atPress.x, atPress.y), fill);
    mv::input::MoveTo(from.x, from.y);
    mv::input::Press();
    RunLoop();
    for (int step = 1; step <= 5; ++step) {
      mv::input::MoveTo(from.x - 25 * step, from.y - 20 * step);
      RunLoop();
      ASSERT_NE(m_view->GetMouseOperation(), 0);
      if (step == 2 && exposed) {
        ::InvalidateRect(m_view->GetSafeHwnd(), nullptr, FALSE);
        RunLoop();
      }
      if (step < 3) continue;
      EXPECT_NE(mv::ScreenPixel(atPress.x, atPress.y), fill) << "step " << step;
      EXPECT_NE(mv::ScreenPixel(atStep2.x, atStep2.y), fill) << "step " << step;
    }
    mv::input::Release();
    RunLoop();
    EXPECT_NE(mv::ScreenPixel(atPress.x, atPress.y), fill) << "after release";
    EXPECT_NE(mv::ScreenPixel(atStep2.x, atStep2.y), fill) << "after release";
    TearDown();
    SetUp();
  }
}

// A drawing of another program whose connector is glued to a connection
// point of a rectangle: the end follows the whole way, not the first step.
TEST_F(GluedDragWindow, AnImportedConnectorFollowsItsShapeThroughTheWholeDrag) {
  const std::filesystem::path sample = mv::test::SharedSamples("vdx") / "basic_tests.vdx";
  if (!std::filesystem::exists(sample)) {
    if (mv::test::UnderCi()) FAIL() << sample << " is missing";
    GTEST_SKIP() << sample << " is missing";
  }
  std::filesystem::copy_file(sample, m_dir / "basic_tests.vdx");
  StartProgram({(m_dir / "basic_tests.vdx").string()});
  if (HasFatalFailure()) return;
  TakeDrawingWindow();
  if (HasFatalFailure()) return;
  CMVPlaceObject* link = nullptr;
  for (CMVPaint* member : m_doc->GetModel().GetPageAt(0)->GetMembers())
    if (member->IsOneDimensional() && member->GetEndPointCells() && member->GetEndPointCells()->endX.HasFormula())
      link = member;
  ASSERT_NE(link, nullptr) << "the drawing's glued connector";
  // The rectangle under the connector's end: the smallest shape there.
  CMVPlaceObject* glued = nullptr;
  const auto area = [](const MVDRect& r) { return (r.right - r.left) * (r.bottom - r.top); };
  for (CMVPaint* member : m_doc->GetModel().GetPageAt(0)->GetMembers())
    if (member != link && !member->IsOneDimensional() && On(Frame(*member), link->GetEndPoint()) &&
        (glued == nullptr || area(Frame(*member)) < area(Frame(*glued))))
      glued = member;
  ASSERT_NE(glued, nullptr);
  const MVDRect start = Frame(*glued);
  const MVDPoint endAtStart = link->GetEndPoint();
  const POINT from = ScreenAt((start.left + start.right) / 2, (start.top + start.bottom) / 2);
  mv::input::MoveTo(from.x, from.y);
  mv::input::Press();
  RunLoop();
  for (int step = 1; step <= 5; ++step) {
    mv::input::MoveTo(from.x + 15 * step, from.y + 15 * step);
    RunLoop();
    const MVDRect now = Frame(*glued);
    const MVDPoint end = link->GetEndPoint();
    EXPECT_NEAR(end.x - endAtStart.x, now.left - start.left, 2) << "step " << step;
    EXPECT_NEAR(end.y - endAtStart.y, now.top - start.top, 2) << "step " << step;
  }
  mv::input::Release();
  RunLoop();
  const MVDRect now = Frame(*glued);
  EXPECT_GT(now.left, start.left + 50) << "the rectangle moved";
  EXPECT_NEAR(link->GetEndPoint().x - endAtStart.x, now.left - start.left, 2) << "after release";
  EXPECT_NEAR(link->GetEndPoint().y - endAtStart.y, now.top - start.top, 2) << "after release";
}

}  // namespace
