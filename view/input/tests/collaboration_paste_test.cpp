// Task plans and mind maps from the companion programs dropped on the
// drawing view: boxes joined by glued connectors, laid out as a tree (a
// dropped mind map from the drop point), line jumps off, one undo for the
// whole; data neither reader takes records nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/property_numbers.h"
#include "model/text/text_object.h"
#include "platform/user/clipboard.h"
#include "view/input/tests/mouse_fixture.h"
#include "view/tools/collaboration_paste.h"

namespace mv::mousetests {
namespace {

const std::string kPlan =
    "<?xml version='1.0' encoding='utf-8'?>"
    "<CopyPasteCollaborationXMLFormat Sender='Tasks'>"
    "<Task Name='House' ID='1'><Task Name='Walls' ID='2'/><Task Name='Garden' ID='3'>"
    "<Task Name='Trees' ID='4'/></Task></Task>"
    "</CopyPasteCollaborationXMLFormat>";
const std::string kMap =
    "<?xml version='1.0'?><CopyPasteCollaborationXMLFormat Sender='MindMap'>"
    "<Topic Text='Trip'><Topic Text='Train'/><Topic Text='Hotel'/></Topic></CopyPasteCollaborationXMLFormat>";

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

using CollaborationDrops = MouseFixture;

// The boxes' frames: the shapes that carry a text.
std::vector<MVDRect> BoxFrames(CMVPage& page) {
  std::vector<MVDRect> frames;
  for (CMVPaint* paint : page.GetMembers())
    if (paint->GetTextBlockIfAny() != nullptr && !paint->GetTextBlockIfAny()->GetString().empty())
      frames.push_back(Frame(*paint));
  return frames;
}

TEST_F(CollaborationDrops, ATaskPlanBecomesAChartInOneUndoStep) {
  Model().SetLineJumpDirection(1, nullptr);
  ASSERT_TRUE(collaboration::DropCollaborationData(*m_view, Bytes(kPlan), MVDPoint{500, 500}));
  EXPECT_EQ(ShapeCount(), 7) << "four tasks and three connectors";
  const std::vector<MVDRect> boxes = BoxFrames(Page());
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_NE(boxes[0].top, boxes[1].top) << "a level below its parent";
  EXPECT_EQ(Model().GetLineJumpDirection(), 0) << "line jumps switched off";
  EXPECT_TRUE(Model().IsModified());

  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(ShapeCount(), 0) << "one undo takes the whole chart";
  EXPECT_EQ(Model().GetLineJumpDirection(), 1);
}

TEST_F(CollaborationDrops, ADroppedMindMapIsLaidOutFromTheDropPoint) {
  const MVDPoint at{700, 900};
  ASSERT_TRUE(collaboration::DropCollaborationData(*m_view, Bytes(kMap), at));
  const std::vector<MVDRect> boxes = BoxFrames(Page());
  ASSERT_EQ(boxes.size(), 3u);
  double left = boxes[0].left, top = boxes[0].top;
  for (const MVDRect& box : boxes) {
    left = std::min(left, box.left);
    top = std::min(top, box.top);
  }
  EXPECT_NEAR(left, at.x, 1e-6);
  EXPECT_NEAR(top, at.y, 1e-6);
  EXPECT_GT(boxes[1].left, boxes[0].right) << "the children stand in the next column";
}

TEST_F(CollaborationDrops, DataNeitherReaderTakesRecordsNothing) {
  for (const std::string& data : {std::string("<CopyPasteCollaborationXMLFormat Sender='Other'/>"),
                                  std::string("not xml at all"), std::string()}) {
    SCOPED_TRACE(data);
    EXPECT_FALSE(collaboration::DropCollaborationData(*m_view, Bytes(data), MVDPoint{500, 500}));
    EXPECT_EQ(ShapeCount(), 0);
    EXPECT_FALSE(Model().GetUndoManager().CanUndo());
    EXPECT_FALSE(Model().IsModified());
  }
}

TEST_F(CollaborationDrops, TheClipboardsMindMapIsPastedWhereTheLayoutPutsIt) {
  ASSERT_TRUE(::OpenClipboard(m_view->GetSafeHwnd()));
  ASSERT_TRUE(::EmptyClipboard());
  ASSERT_TRUE(mv::SetClipboardBytes(::RegisterClipboardFormatW(collaboration::kFormatName),
                                    std::vector<std::uint8_t>(kMap.begin(), kMap.end())));
  ::CloseClipboard();
  ASSERT_TRUE(collaboration::PasteCollaborationFromClipboard(*m_view));
  EXPECT_EQ(BoxFrames(Page()).size(), 3u);
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(ShapeCount(), 0);
}

}  // namespace
}  // namespace mv::mousetests
