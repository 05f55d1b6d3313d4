// Duplicate and paste ask for the custom properties marked Verify of each
// new shape, in the command's undo step.
#include <gtest/gtest.h>

#include <string>

#include "commands_fixture.h"
#include "dialogs/dialog_resources.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/custom_property.h"
#include "platform/user/headless.h"
#include "view/commands/editing_command_ids.h"

namespace cmdtests {
namespace {

class DuplicateVerify : public CommandsFixture {
 protected:
  static void SetUpTestSuite() {
    CommandsFixture::SetUpTestSuite();
    // Another suite of this program may have registered them already.
    const mv::Status registered = mv::RegisterDialogResources();
    ASSERT_TRUE(registered.ok() || registered.error().message.find("already registered") != std::string::npos);
  }
};

TEST_F(DuplicateVerify, DuplicateAsksForTheCopysPropertiesMarkedVerify) {
  CMVShape& a = Box(0, 0, 400, 200);
  auto owner = std::make_unique<CMVCustomProp>();
  owner->SetLabel(u"Owner");
  owner->SetVerify(1);
  (void)a.InsertCustomProp(nullptr, std::move(owner), 0);
  Select({&a});
  mv::input::Text(u"Bob");
  mv::input::Key(VK_TAB);  // on to "?", Define... and OK
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_SPACE);
  mv::input::Key(VK_ESCAPE);  // a safety net should the keys not reach OK
  ASSERT_TRUE(Run(mv::cmd::kDuplicate));
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  CMVPaint* copy = m_view->GetSelection()[0].shape->AsPaint();
  ASSERT_NE(copy, &a);
  EXPECT_EQ(copy->GetCustomPropAt(0)->GetValue(), u"Bob");
  EXPECT_EQ(a.GetCustomPropAt(0)->GetValue(), u"");
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(Page().GetPaintCount(), 1) << "the copy and its answer are one undo step";
}

// Paste asks as duplicate does; Cancel writes no answer and keeps the
// pasted shape.
TEST_F(DuplicateVerify, PasteAsksForThePastedShapesPropertiesMarkedVerify) {
  CMVShape& a = Box(0, 0, 400, 200);
  auto owner = std::make_unique<CMVCustomProp>();
  owner->SetLabel(u"Owner");
  owner->SetVerify(1);
  (void)a.InsertCustomProp(nullptr, std::move(owner), 0);
  Select({&a});
  ASSERT_TRUE(Run(mv::cmd::kCopy));
  (void)m_view->DeselectAll();

  mv::input::Key(VK_ESCAPE);
  ASSERT_TRUE(Run(mv::cmd::kPaste));
  ASSERT_EQ(Page().GetPaintCount(), 2);
  CMVPaint* cancelled = m_view->GetSelection().at(0).shape->AsPaint();
  ASSERT_NE(cancelled, &a);
  EXPECT_EQ(cancelled->GetCustomPropAt(0)->GetValue(), u"");

  (void)m_view->DeselectAll();
  mv::input::Text(u"Ann");
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_SPACE);
  mv::input::Key(VK_ESCAPE);
  ASSERT_TRUE(Run(mv::cmd::kPaste));
  ASSERT_EQ(Page().GetPaintCount(), 3);
  CMVPaint* pasted = m_view->GetSelection().at(0).shape->AsPaint();
  EXPECT_EQ(pasted->GetCustomPropAt(0)->GetValue(), u"Ann");
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(Page().GetPaintCount(), 2) << "the paste and its answer are one undo step";
}

}  // namespace
}  // namespace cmdtests
