// The document login dialog, its validation loop and the access errors.
#include "dialogs/login_dialog.h"

#include <gtest/gtest.h>

#include "dialogs/tests/dialog_test_support.h"
#include "model/document/access_list.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"

namespace {

using LoginDialog = mvtest::DialogTest;

TEST_F(LoginDialog, LoginStaysOpenUntilTheCallbackAccepts) {
  CMVLoginDlg dialog;
  dialog.m_user = u"ann";
  dialog.m_password = u"pw";
  int calls = 0;
  std::u16string seenUser, seenPassword;
  dialog.SetCallback([&](const std::u16string& user, const std::u16string& password, int flag) {
    EXPECT_EQ(flag, 0);
    seenUser = user;
    seenPassword = password;
    return ++calls == 3;
  });
  for (int i = 0; i < 3; ++i) mv::input::Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(seenUser, u"ann");
  EXPECT_EQ(seenPassword, u"pw");
}

TEST_F(LoginDialog, EditsTakeAtMost31Characters) {
  CMVLoginDlg dialog;
  mv::input::Text(std::u16string(40, u'x'));
  mv::input::Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);  // no callback: Login closes
  EXPECT_EQ(dialog.m_user, std::u16string(31, u'x'));
}

TEST_F(LoginDialog, CancelEndsWithCancel) {
  CMVLoginDlg dialog;
  dialog.SetCallback([](const std::u16string&, const std::u16string&, int) { return false; });
  mv::input::Key(VK_RETURN);
  mv::input::Key(VK_ESCAPE);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(LoginDialog, DocumentLoginRefusesWrongPairsThenAcceptsTheRightOne) {
  CMVAccessList list(1000);
  ASSERT_EQ(AddUser(list, u"bob", u"secret"), 0);
  list.SetProtection(1);
  mv::input::Text(u"bob");
  mv::input::Key(VK_TAB);
  mv::input::Text(u"wrong");
  mv::input::Key(VK_RETURN);
  // Back to the user field and on to the password, whose text is then selected.
  mv::input::KeyDown(VK_SHIFT);
  mv::input::Key(VK_TAB);
  mv::input::KeyUp(VK_SHIFT);
  mv::input::Key(VK_TAB);
  mv::input::Text(u"secret");
  mv::input::Key(VK_RETURN);
  EXPECT_TRUE(mv::RunLoginForDocument(list, true, nullptr));
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, u"Invalid password or user name!");
  EXPECT_EQ(m_boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
}

TEST_F(LoginDialog, DocumentLoginWithoutDialog) {
  CMVAccessList list(1000);
  list.SetProtection(1);  // protection on, but nobody in the list
  EXPECT_TRUE(mv::RunLoginForDocument(list, true, nullptr));
  ASSERT_EQ(AddUser(list, u"bob", u"secret"), 0);
  EXPECT_FALSE(mv::RunLoginForDocument(list, false, nullptr));  // asking not allowed
  mv::input::Key(VK_ESCAPE);
  EXPECT_FALSE(mv::RunLoginForDocument(list, true, nullptr));
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(LoginDialog, AccessErrorsShowTheirMessage) {
  EXPECT_TRUE(ShowAccessError(2));
  EXPECT_TRUE(ShowAccessError(9));
  EXPECT_FALSE(ShowAccessError(10));
  EXPECT_FALSE(ShowAccessError(0));
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes[0].text, u"User with same name already exist!");
  EXPECT_EQ(m_boxes[0].type & MB_ICONMASK, MB_ICONERROR);
  EXPECT_EQ(m_boxes[1].text, u"No users found!");
}

}  // namespace
