// The page chooser of Delete Page and Go to Page.
#include "dialogs/page_dialogs.h"

#include <gtest/gtest.h>

#include "dialogs/tests/dialog_test_support.h"
#include "model/document/mv_document.h"
#include "platform/user/headless.h"

namespace {

class CaptionProbe : public CDlgPageOther {
 public:
  using CDlgPageOther::CDlgPageOther;
  BOOL OnInitDialog() override {
    const BOOL result = CDlgPageOther::OnInitDialog();
    caption = GetWindowText();
    return result;
  }
  CString caption;
};

using PageChooser = mvtest::DialogTest;

TEST_F(PageChooser, ListsThePagesPreselectsAndReturnsTheChoice) {
  CMVDocument document;
  for (const char16_t* name : {u"Cover", u"Plan", u"Details"}) document.AddPage(name);
  CaptionProbe dialog(document, 347);
  dialog.m_selected = 1;
  mv::input::Key(VK_DOWN);
  mv::input::Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_selected, 2);
  EXPECT_EQ(dialog.caption, CString(u"Delete Page"));
}

TEST_F(PageChooser, CancelKeepsTheSelectionAndAnEmptyDocumentGivesNone) {
  CMVDocument document;
  CDlgPageOther dialog(document, 348);
  mv::input::Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_selected, -1);
  document.AddPage(u"Only");
  CDlgPageOther again(document, 348);
  again.m_selected = 0;
  mv::input::Key(VK_ESCAPE);
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(again.m_selected, 0);
}

}  // namespace
