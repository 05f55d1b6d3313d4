// Add to library and Replace library object: masters made of the selected
// shapes (a group of copies framing several), with an icon, named after the
// first shape; the drawing's undo history stays as it was.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "commands_fixture.h"
#include "library_panel_stub.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_shape.h"
#include "view/commands/library_commands.h"

namespace cmdtests {
namespace {

using LibraryCommands = CommandsFixture;

TEST_F(LibraryCommands, AddToLibraryNeedsALibraryWindowAndASelection) {
  CMVShape& box = Box(100, 100, 200, 200);
  Select({&box});
  EXPECT_FALSE(Update(mv::cmd::kAddToLibrary).enabled) << "no library window";
  StubLibraryPanel panel;
  EXPECT_TRUE(Update(mv::cmd::kAddToLibrary).enabled);
  (void)m_view->DeselectAll();
  EXPECT_FALSE(Update(mv::cmd::kAddToLibrary).enabled);
  ASSERT_TRUE(Run(mv::cmd::kAddToLibrary));
  EXPECT_EQ(panel.library.GetMasterCount(), 0) << "nothing selected, nothing added";
}

TEST_F(LibraryCommands, TwoShapesBecomeOneMasterHoldingAGroup) {
  StubLibraryPanel panel;
  CMVShape& first = Box(100, 100, 300, 200);
  CMVShape& second = Box(500, 400, 600, 600);
  ASSERT_TRUE(first.SetName(nullptr, u"Pump"));
  Select({&first, &second});
  const std::int32_t undoSteps = Model().GetUndoManager().GetPosition();
  ASSERT_TRUE(Run(mv::cmd::kAddToLibrary));

  ASSERT_EQ(panel.library.GetMasterCount(), 1);
  CMVMasterObject* master = panel.library.GetMasterAt(0);
  EXPECT_EQ(master->GetName(), u"Pump");
  EXPECT_TRUE(master->HasIcon());
  EXPECT_EQ(master->GetIconWidth(), 32);
  EXPECT_EQ(panel.selected, master) << "the new master is selected in its window";
  EXPECT_EQ(panel.repaints, 1);
  EXPECT_EQ(Model().GetUndoManager().GetPosition(), undoSteps) << "the drawing's history is not touched";

  CMVPaint* drawing = master->GetShape();
  ASSERT_NE(drawing, nullptr);
  CMVGroup* group = drawing->AsGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_DOUBLE_EQ(group->GetWidth(), 500);
  EXPECT_DOUBLE_EQ(group->GetHeight(), 500);
  const std::vector<CMVPaint*> members = group->GetMembers();
  ASSERT_EQ(members.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    CMVPaint& original = i == 0 ? static_cast<CMVPaint&>(first) : second;
    EXPECT_NEAR(members[i]->GetPinWorld().x, original.GetPinWorld().x, 1e-6) << i;
    EXPECT_NEAR(members[i]->GetPinWorld().y, original.GetPinWorld().y, 1e-6) << i;
    EXPECT_DOUBLE_EQ(members[i]->GetWidth(), original.GetWidth()) << i;
  }
  EXPECT_EQ(Members(Page()), (std::vector<CMVPaint*>{&first, &second})) << "the page keeps its shapes";
}

TEST_F(LibraryCommands, ReplaceLibraryObjectGivesTheMasterACopyOfTheSelection) {
  StubLibraryPanel panel;
  CMVShape& box = Box(100, 100, 300, 200);
  box.SetFillRGB(nullptr, RGB(0, 90, 200));
  Select({&box});
  EXPECT_FALSE(Update(mv::cmd::kReplaceLibraryObject).enabled) << "no master selected";
  ASSERT_TRUE(Run(mv::cmd::kReplaceLibraryObject));

  auto made = std::make_unique<CMVMasterObject>(&panel.library);
  made->SetShape(CMVShape::CreateAtPoint(made.get(), made->NewObjectId(), 0, 0));
  CMVMasterObject& master = panel.library.AddMaster(std::move(made));
  panel.selected = &master;
  EXPECT_TRUE(Update(mv::cmd::kReplaceLibraryObject).enabled);
  ASSERT_TRUE(Run(mv::cmd::kReplaceLibraryObject));
  ASSERT_NE(master.GetShape(), nullptr);
  EXPECT_EQ(master.GetShape()->GetFillRGB(nullptr), RGB(0, 90, 200));
  EXPECT_DOUBLE_EQ(master.GetShape()->GetWidth(), 200);
  EXPECT_TRUE(panel.library.IsModified());
  EXPECT_EQ(panel.repaints, 1);
}

}  // namespace
}  // namespace cmdtests
