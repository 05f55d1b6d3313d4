// Replace: copies of the source take the places of the other selected
// shapes, keeping their placement and what is glued to them, in one undo
// step; a master selected in the library panel is the source when there is
// one.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "commands_fixture.h"
#include "library_panel_stub.h"
#include "model/connectors/connector.h"
#include "model/geometry/mv_shape.h"
#include "view/commands/editing_command_ids.h"
#include "view/commands/replace_commands.h"

namespace cmdtests {
namespace {

using ReplaceCommands = CommandsFixture;

TEST_F(ReplaceCommands, CopiesOfTheFirstShapeTakeTheOthersPlaces) {
  // An ellipse: its outline is drawn to the frame by its geometry, so a
  // copy must look as the ellipse itself does when resized to that frame.
  const auto ellipseAt = [this](double x0, double y0, double x1, double y1) -> CMVShape& {
    auto made = CMVShape::CreateAtPoint(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), x0, y0);
    made->AddEllipseGeometry(x0, y0, x1, y1);
    return static_cast<CMVShape&>(Model().AddObject(std::move(made), Page(), -1, nullptr));
  };
  const auto resizedExtent = [&](double width, double height) {
    CMVShape& twin = ellipseAt(100, 100, 200, 150);
    m_view->BeginDocumentChange(false);
    (void)twin.ResizeTo(MVDPoint{width, height}, 0, 0, nullptr);
    (void)m_view->EndDocumentChange(false);
    const MVDRect extent = twin.GetExtentBoundsIn(nullptr);
    EXPECT_TRUE(Model().RemoveObjectFrom(twin, Page(), nullptr));
    return MVDPoint{extent.right - extent.left, extent.bottom - extent.top};
  };
  const MVDPoint expected[] = {resizedExtent(200, 200), resizedExtent(100, 100)};
  CMVShape& source = ellipseAt(100, 100, 200, 150);
  source.SetFillPattern(nullptr, 1);
  source.SetFillRGB(nullptr, RGB(10, 160, 60));
  CMVShape& second = Box(400, 100, 600, 300);
  CMVShape& third = Box(800, 100, 900, 200);
  auto made = CMVConnector::CreateBetween(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), &second, &third);
  CMVPaint& link = Model().AddObject(std::move(made), Page(), -1, nullptr);
  Model().RecalculateAll();
  const MVDPoint linkEnd = link.GetEndPoint();
  const auto thirdId = static_cast<std::int32_t>(third.GetObjectIdValue());
  ASSERT_EQ(link.GetConnectCellsIfAny()->objEnd.GetLong(), thirdId);

  Select({&source});
  EXPECT_FALSE(Update(mv::cmd::kReplace).enabled) << "one shape and no library master";
  Select({&source, &second, &third});
  EXPECT_TRUE(Update(mv::cmd::kReplace).enabled);
  const std::int32_t undoSteps = Model().GetUndoManager().GetPosition();
  ASSERT_TRUE(Run(mv::cmd::kReplace));
  EXPECT_EQ(Model().GetUndoManager().GetPosition(), undoSteps + 1) << "one undo step";

  const std::vector<CMVPaint*> after = Members(Page());
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[0], &source);
  EXPECT_EQ(after[3], &link);
  for (const auto& [copy, width, height, pinX, outline] : {std::tuple{after[1], 200.0, 200.0, 500.0, expected[0]},
                                                           std::tuple{after[2], 100.0, 100.0, 850.0, expected[1]}}) {
    EXPECT_EQ(copy->GetFillRGB(nullptr), RGB(10, 160, 60)) << "a copy of the source";
    EXPECT_DOUBLE_EQ(copy->GetWidth(), width) << "the replaced shape's size";
    EXPECT_DOUBLE_EQ(copy->GetHeight(), height);
    EXPECT_DOUBLE_EQ(copy->GetPinX(), pinX);
    const MVDRect drawn = copy->GetExtentBoundsIn(nullptr);
    EXPECT_NEAR(drawn.right - drawn.left, outline.x, 1e-6) << "the outline follows the new frame";
    EXPECT_NEAR(drawn.bottom - drawn.top, outline.y, 1e-6);
  }
  EXPECT_EQ(Model().FindShapeById(thirdId), after[2]) << "the copy carries the replaced shape's identifier";
  EXPECT_EQ(link.GetConnectCellsIfAny()->objEnd.GetLong(), thirdId) << "the connector stays glued";
  EXPECT_NEAR(link.GetEndPoint().x, linkEnd.x, 1e-6);
  ASSERT_EQ(m_view->GetSelection().size(), 3u);
  EXPECT_EQ(m_view->GetSelection()[0].shape, &source);
  EXPECT_EQ(m_view->GetSelection()[1].shape, after[1]);
  EXPECT_EQ(m_view->GetSelection()[2].shape, after[2]);

  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_EQ(Members(Page()), (std::vector<CMVPaint*>{&source, &second, &third, &link}));
  EXPECT_EQ(Model().FindShapeById(thirdId), &third);
  EXPECT_EQ(second.GetFillRGB(nullptr), RGB(250, 200, 40));
}

TEST_F(ReplaceCommands, ALibraryMasterReplacesEverySelectedShape) {
  StubLibraryPanel panel;
  auto master = std::make_unique<CMVMasterObject>(&panel.library);
  auto drawing = CMVShape::CreateAtPoint(master.get(), master->NewObjectId(), 0, 0);
  drawing->AddRectangleGeometry(0, 0, 50, 50);
  drawing->SetFillPattern(nullptr, 1);
  drawing->SetFillRGB(nullptr, RGB(200, 0, 200));
  master->SetShape(std::move(drawing));
  CMVMasterObject& added = panel.library.AddMaster(std::move(master));

  CMVShape& only = Box(400, 100, 600, 300);
  Select({&only});
  EXPECT_FALSE(Update(mv::cmd::kReplace).enabled) << "no master selected yet";
  panel.selected = &added;
  EXPECT_TRUE(Update(mv::cmd::kReplace).enabled);
  ASSERT_TRUE(Run(mv::cmd::kReplace));
  const std::vector<CMVPaint*> after = Members(Page());
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NE(after[0], &only);
  EXPECT_EQ(after[0]->GetFillRGB(nullptr), RGB(200, 0, 200));
  EXPECT_DOUBLE_EQ(after[0]->GetWidth(), 200);
  EXPECT_DOUBLE_EQ(after[0]->GetPinX(), 500);
  EXPECT_NE(added.GetShape(), nullptr) << "the master keeps its drawing";
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_EQ(Members(Page()), (std::vector<CMVPaint*>{&only}));
}

}  // namespace
}  // namespace cmdtests
