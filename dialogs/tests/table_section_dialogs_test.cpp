// The section dialogs of the shape table: boxes enabled by availability,
// OK reporting the boxes' checks by entry, Cancel leaving the arrays alone.
#include "dialogs/table_section_dialogs.h"

#include <gtest/gtest.h>

#include "dialogs/tests/dialog_test_support.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"

namespace {

void SectionsAltKey(UINT vk) {
  mv::input::KeyDown(VK_MENU);
  mv::input::Key(vk);
  mv::input::KeyUp(VK_MENU);
}

// Records each box's state as the dialog opens.
template <typename Dialog>
class SectionDialogProbe : public Dialog {
 public:
  BOOL OnInitDialog() override {
    const BOOL result = Dialog::OnInitDialog();
    for (std::size_t i = 0; i < Dialog::kEntryCount; ++i) {
      enabled[i] = this->Box(i)->IsEnabled();
      checked[i] = this->Box(i)->GetCheck() == BST_CHECKED;
    }
    return result;
  }
  std::array<bool, Dialog::kEntryCount> enabled{}, checked{};
};

using TableSectionDialogs = mvtest::DialogTest;

TEST_F(TableSectionDialogs, InsertSectionOffersOnlyTheAvailableSectionsUnchecked) {
  SectionDialogProbe<CMVDlgInsSection> dialog;
  dialog.available = {true, false, true, false, false, false, true};  // geometry, control handles, text
  SectionsAltKey('G');  // geometry
  SectionsAltKey('N');  // connection points: disabled, stays off
  SectionsAltKey('T');  // text
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.enabled, dialog.available);
  EXPECT_EQ(dialog.checked, (std::array<bool, 7>{}));
  EXPECT_EQ(dialog.chosen, (std::array<bool, 7>{true, false, false, false, false, false, true}));
}

TEST_F(TableSectionDialogs, InsertSectionWithNothingAvailableChoosesNothing) {
  SectionDialogProbe<CMVDlgInsSection> dialog;
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.enabled, (std::array<bool, 7>{}));
  EXPECT_EQ(dialog.chosen, (std::array<bool, 7>{}));
}

TEST_F(TableSectionDialogs, ShowSectionsReportsTheChecksAndKeepsThoseOfMissingSections) {
  SectionDialogProbe<CMVDlgViewSections> dialog;
  dialog.available.fill(true);
  dialog.visible.fill(true);
  // No text: its entries are disabled, and one of them was given unchecked.
  for (std::size_t text : {9u, 10u, 11u, 12u, 13u, 14u}) dialog.available[text] = false;
  dialog.visible[12] = false;
  SectionsAltKey('O');  // object transform off
  SectionsAltKey('X');  // text fields: disabled, keeps its check
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.enabled, dialog.available);
  EXPECT_TRUE(dialog.checked[0]);
  EXPECT_FALSE(dialog.checked[12]);
  std::array<bool, 19> want;
  want.fill(true);
  want[0] = false;
  want[12] = false;
  EXPECT_EQ(dialog.visible, want);
}

TEST_F(TableSectionDialogs, CancelLeavesTheArraysAsGiven) {
  CMVDlgViewSections view;
  view.available.fill(true);
  view.visible[3] = true;
  SectionsAltKey('O');
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(view.DoModal(), IDCANCEL);
  std::array<bool, 19> want{};
  want[3] = true;
  EXPECT_EQ(view.visible, want);

  CMVDlgInsSection insert;
  insert.available.fill(true);
  SectionsAltKey('G');
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(insert.DoModal(), IDCANCEL);
  EXPECT_EQ(insert.chosen, (std::array<bool, 7>{}));
}

}  // namespace
