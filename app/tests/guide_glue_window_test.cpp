// Glue to guides in the running program: a shape that a nudge with the
// arrow keys, a flip, Group or Fit to Text leaves on a guide is glued to it,
// and follows the guide when the guide moves afterwards. Keys and commands
// go through the program's message loop and accelerators.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/program_window.h"
#include "app/tests/test_shapes.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_page.h"
#include "model/shapes/guide.h"
#include "model/text/text_object.h"
#include "platform/user/headless.h"

namespace guide_glue_window {

constexpr UINT kFitToText = 36428;
// The level guide runs through the middle of both boxes.
constexpr double kGuideY = 1200;

class GuideGlueWindow : public mv::apptest::ProgramWindow {
 protected:
  // A box with centred text and a smaller box beside it, both centred on a
  // level guide; nothing glued yet.
  std::string WriteDrawing() {
    return SaveDrawing("guides.mvd", [](CMVDocument& doc, CMVPage& page) {
      CMVShape& box = apptest::Box(doc, page, 1000, 800, 1800, 1600, RGB(250, 220, 150));
      CMVPlaceObject* block = box.EnsureTextBlock();
      EXPECT_NE(block, nullptr);
      if (block != nullptr) {
        // Centred text: fitting the box to it keeps the box's middle.
        CMVText& text = *block->AsText();
        text.SetTextString(u"Label", 5);
        text.GetParagraph(0)->horizontalAlign.SetByte(1);
        text.EditTextBlock().verticalAlign.SetByte(1);
      }
      (void)apptest::Box(doc, page, 2200, 1000, 2600, 1400, RGB(170, 220, 250));
      auto guide = CMVGuide::CreateGuide(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 0, kGuideY, 0);
      EXPECT_NE(guide, nullptr);
      if (guide) (void)doc.AddServiceObject(std::move(guide), page, -1, nullptr);
    });
  }

  CMVPage& Page() { return *m_doc->GetModel().GetPageAt(0); }
  CMVGuide* TheGuide() {
    for (int i = 0; i < Page().GetServiceCount(); ++i) {
      CMVCommonObj* object = Page().GetServiceAt(i);
      CMVServiceObj* service = object ? object->AsServiceObj() : nullptr;
      if (service != nullptr && service->AsGuide() != nullptr) return service->AsGuide();
    }
    return nullptr;
  }
  static double MiddleY(const CMVPlaceObject& object) {
    MVDRect frame = object.GetBoundsIn(nullptr);
    frame.Normalize();
    return (frame.top + frame.bottom) / 2;
  }
};

TEST_F(GuideGlueWindow, ShapesLeftOnAGuideAreGluedToItAndFollowIt) {
  struct Case {
    const char* name;
    std::vector<mv::apptest::Chord> keys;  // after the box is selected
    bool withSecondBox;                    // Shift+click the small box first
    UINT menuCommand;                      // chosen after the keys, 0 for none
  };
  const Case cases[] = {
      {"nudged right with the arrow key", {{VK_RIGHT}}, false, 0},
      {"flipped", {{VK_CONTROL, 'H'}}, false, 0},
      {"grouped", {{VK_CONTROL, 'G'}}, true, 0},
      {"fitted to its text", {}, false, kFitToText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartProgram({WriteDrawing()});
    if (HasFatalFailure()) return;
    TakeDrawingWindow();
    if (HasFatalFailure()) return;
    CMVGuide* guide = TheGuide();
    ASSERT_NE(guide, nullptr);
    ASSERT_EQ(Page().GetMembers().size(), 2u);
    CMVPaint* box = Page().GetMembers()[0];
    ASSERT_EQ(box->GetGuideIdY(), -1) << "nothing glued at the start";
    m_doc->GetModel().SetSnapFlags(m_doc->GetModel().GetSnapFlags() | CMVDocument::kGlueToGuides);

    Click(ScreenAt(1150, 900));
    if (c.withSecondBox) {
      mv::input::KeyDown(VK_SHIFT);
      Click(ScreenAt(2400, 1100));
      mv::input::KeyUp(VK_SHIFT);
      RunLoop();
    }
    ASSERT_EQ(m_view->GetSelection().size(), c.withSecondBox ? 2u : 1u);
    for (const mv::apptest::Chord& chord : c.keys) Press(chord);
    if (c.menuCommand != 0) ChooseMenuCommand(c.menuCommand);

    ASSERT_EQ(m_view->GetSelection().size(), 1u);
    CMVPlaceObject* edited = m_view->GetFirstSelected()->AsPlaceObject();
    ASSERT_NE(edited, nullptr);
    if (c.withSecondBox) {
      ASSERT_NE(edited->AsPaint()->AsGroup(), nullptr) << "the group is selected";
    }
    EXPECT_NEAR(MiddleY(*edited), kGuideY, 1) << "the command left it on the guide";
    EXPECT_EQ(edited->GetGuideIdY(), static_cast<std::int32_t>(guide->GetObjectIdValue())) << "glued to the guide";

    // The guide moves down; the glued shape comes along.
    CMVDocument& model = m_doc->GetModel();
    model.BeginChange(true);
    guide->MoveBy(MVDPoint{0, 300}, model.GetRecordingUndo());
    (void)model.EndChange(false);
    RunLoop();
    EXPECT_NEAR(MiddleY(*edited), kGuideY + 300, 1) << "the shape follows the guide";
    TearDown();
    SetUp();
  }
}

}  // namespace guide_glue_window
