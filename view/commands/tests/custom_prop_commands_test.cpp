// The view's Custom Properties command with scripted keys: defining the
// first properties of a shape on the way to the values dialog is one undo
// step; declining changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/app_message_box.h"
#include "dialogs/dialog_resources.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/custom_property.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"
#include "view/commands/custom_prop_commands.h"
#include "view_commands_fixture.h"

namespace commandtests {
namespace {

class QuestionText : public mv::DialogServices {
 public:
  std::u16string AppString(int number) const override {
    return number == 296 ? u"No custom properties exist.\nWould you like to define custom properties now?"
                         : std::u16string{};
  }
  std::u16string HelpFolder() const override { return {}; }
  std::u16string SuiteHelpFolder() const override { return {}; }
  CMVDocument* ActiveDocument() const override { return nullptr; }
};

class CustomPropCommands : public CommandsFixture {
 protected:
  static void SetUpTestSuite() {
    CommandsFixture::SetUpTestSuite();
    // Another suite of this program may have registered them already.
    const mv::Status registered = mv::RegisterDialogResources();
    ASSERT_TRUE(registered.ok() || registered.error().message.find("already registered") != std::string::npos);
  }
  void SetUp() override {
    CommandsFixture::SetUp();
    mv::SetDialogServices(&m_texts);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_questions.push_back(request.text);
      return m_answer;
    });
  }
  void TearDown() override {
    mv::SetMessageBoxAnswerer(nullptr);
    mv::SetDialogServices(nullptr);
    CommandsFixture::TearDown();
  }
  QuestionText m_texts;
  std::vector<std::u16string> m_questions;
  int m_answer = IDYES;
};

TEST_F(CustomPropCommands, DefiningFirstPropertiesIsOneUndoStep) {
  CMVShape& a = Box(0, 0, 400, 200);
  EXPECT_EQ(Update(mv::kCmdCustomProperties).enabled, 0) << "nothing selected";
  Select({&a});
  EXPECT_EQ(Update(mv::kCmdCustomProperties).enabled, 1);
  mv::input::Key(VK_RETURN);  // the define dialog's OK with its one new definition
  mv::input::Text(u"first");  // into the values dialog's row
  mv::input::Key(VK_ESCAPE);  // its Cancel: the definition stays, the value is not written
  const int before = Model().GetUndoManager().GetGroupCount();
  ASSERT_TRUE(Run(mv::kCmdCustomProperties));
  ASSERT_EQ(m_questions.size(), 1u);
  EXPECT_NE(m_questions[0].find(u"No custom properties exist."), std::u16string::npos);
  ASSERT_EQ(a.GetCustomPropCount(), 1);
  EXPECT_EQ(a.GetCustomPropAt(0)->GetValue(), u"");
  EXPECT_EQ(Model().GetUndoManager().GetGroupCount(), before + 1);
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(a.GetCustomPropCount(), 0);
}

TEST_F(CustomPropCommands, ValuesAreWrittenAndDecliningDefinesNothing) {
  CMVShape& a = Box(0, 0, 400, 200);
  Select({&a});
  m_answer = IDNO;
  ASSERT_TRUE(Run(mv::kCmdCustomProperties));
  EXPECT_EQ(a.GetCustomPropCount(), 0);

  (void)a.AddCustomProp(nullptr, 0);
  mv::input::Text(u"North");  // the first row's edit has the focus
  mv::input::Key(VK_TAB);     // on to "?", Define...
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_TAB);     // ... and OK
  mv::input::Key(VK_SPACE);
  mv::input::Key(VK_ESCAPE);  // a safety net should the keys not reach OK
  ASSERT_TRUE(Run(mv::kCmdCustomProperties));
  EXPECT_EQ(a.GetCustomPropAt(0)->GetValue(), u"North");
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(a.GetCustomPropAt(0)->GetValue(), u"");
}

}  // namespace
}  // namespace commandtests
