// The library properties dialog shows the library's five texts and writes
// back, on OK, the ones that changed (letter case counts).
#include <gtest/gtest.h>

#include "library/lib_prop_dialog.h"
#include "model/document/mv_library.h"
#include "platform/afx/afx_resource.h"
#include "platform/user/headless.h"

namespace {

class LibPropDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(800, 600);
    (void)m_library.SetTitle(u"Shapes");
    (void)m_library.SetSubject(u"Basic");
    (void)m_library.SetDescription(u"Boxes\r\nand lines");
    m_library.SetModified(false);
  }
  void TearDown() override {
    CWnd::DeleteTempMap();
    mv::ResetWindowSystem();
  }

  static std::u16string BoxText(CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItem(id)->GetWindowText(text);
    return text.Str();
  }

  CMVLibrary m_library;
};

TEST_F(LibPropDialog, ShowsTheTextsAndWritesBackWhatChanged) {
  CMVLibPropDlg dialog(&m_library);
  ASSERT_TRUE(dialog.Create(CMVLibPropDlg::kTemplateId));
  EXPECT_EQ(BoxText(dialog, 1191), u"Shapes");
  EXPECT_EQ(BoxText(dialog, 1192), u"Basic");
  EXPECT_EQ(BoxText(dialog, 1193), u"");
  EXPECT_EQ(BoxText(dialog, 1195), u"Boxes\r\nand lines");

  // Unchanged texts call no setter: the library stays unmodified.
  dialog.OnOK();
  EXPECT_FALSE(m_library.IsModified());

  CMVLibPropDlg again(&m_library);
  ASSERT_TRUE(again.Create(CMVLibPropDlg::kTemplateId));
  again.GetDlgItem(1192)->SetWindowText(u"basic");
  again.GetDlgItem(1194)->SetWindowText(u"Drawing Works");
  again.OnOK();
  EXPECT_TRUE(m_library.IsModified());
  EXPECT_EQ(m_library.GetSubject(), u"basic");
  EXPECT_EQ(m_library.GetCompany(), u"Drawing Works");
  EXPECT_EQ(m_library.GetTitle(), u"Shapes");
  EXPECT_EQ(m_library.GetDescription(), u"Boxes\r\nand lines");
}

TEST_F(LibPropDialog, WithoutALibraryTheBoxesAreEmptyAndOkChangesNothing) {
  CMVLibPropDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Create(CMVLibPropDlg::kTemplateId));
  EXPECT_EQ(BoxText(dialog, 1191), u"");
  dialog.GetDlgItem(1191)->SetWindowText(u"Typed");
  dialog.OnOK();
  EXPECT_EQ(dialog.Texts()[0], u"Typed");
  EXPECT_FALSE(m_library.IsModified());
}

}  // namespace
