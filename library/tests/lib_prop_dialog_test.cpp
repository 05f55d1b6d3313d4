// The library and library item property dialogs show the object's texts
// and write back, on OK, the ones that changed (letter case counts).
#include <gtest/gtest.h>

#include "dialogs/app_message_box.h"
#include "library/lib_prop_dialog.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/geometry/mv_shape.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/utf16.h"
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

// The application's text 397, the name of a shape nobody named.
class UnnamedText final : public mv::DialogServices {
 public:
  std::u16string AppString(int number) const override { return number == 397 ? u"Unnamed" : u""; }
  std::u16string HelpFolder() const override { return {}; }
  std::u16string SuiteHelpFolder() const override { return {}; }
  CMVDocument* ActiveDocument() const override { return nullptr; }
};

TEST_F(LibPropDialog, ARenamedItemRenamesItsShapeOnlyWhenTheShapeHasNoNameOfItsOwn) {
  UnnamedText texts;
  mv::SetDialogServices(&texts);
  struct Case {
    const char16_t* shapeName;
    const char16_t* typed;
    const char16_t* shapeAfter;
  };
  for (const Case c : {Case{u"", u"Valve", u"Valve"}, Case{u"Unnamed", u"Valve", u"Valve"},
                       Case{u"Pump", u"Valve", u"Pump"}, Case{u"", u"box", u"box"}}) {
    SCOPED_TRACE(mv::Utf16ToUtf8(c.shapeName));
    CMVMasterObject master(&m_library);
    auto box = CMVShape::CreateAtPoint(&master, master.NewObjectId(), 0, 0);
    (void)box->SetName(nullptr, c.shapeName);
    master.SetShape(std::move(box));
    master.SetName(u"Box");
    master.SetPrompt(u"A box");
    CMVLibItemDlg dialog(&master);
    ASSERT_TRUE(dialog.Create(CMVLibItemDlg::kTemplateId));
    EXPECT_EQ(BoxText(dialog, CMVLibItemDlg::kNameId), u"Box");
    EXPECT_EQ(BoxText(dialog, CMVLibItemDlg::kDescriptionId), u"A box");
    dialog.GetDlgItem(CMVLibItemDlg::kNameId)->SetWindowText(c.typed);
    dialog.OnOK();
    EXPECT_EQ(master.GetName(), c.typed);
    EXPECT_EQ(master.GetShape()->NameCell().GetText(), c.shapeAfter);
    EXPECT_EQ(master.GetPrompt(), u"A box");
  }
  mv::SetDialogServices(nullptr);
}

}  // namespace
