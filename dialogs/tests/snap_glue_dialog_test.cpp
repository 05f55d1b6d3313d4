// The snap and glue dialog: the switches shown, the targets following the
// master switch, and OK writing only the changed switches as one undo step.
#include "dialogs/snap_glue_dialog.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "dialogs/tests/dialog_test_support.h"
#include "model/document/mv_document.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"

namespace {

struct BoxState {
  bool checked;
  bool enabled;
  bool visible;
};

// Records the boxes when the dialog opens and when OK is pressed.
class SnapProbe : public CMVDlgSnapAndGlue {
 public:
  using CMVDlgSnapAndGlue::CMVDlgSnapAndGlue;
  BOOL OnInitDialog() override {
    const BOOL result = CMVDlgSnapAndGlue::OnInitDialog();
    opened = Read();
    return result;
  }
  void OnOK() override {
    atOk = Read();
    CMVDlgSnapAndGlue::OnOK();
  }
  std::map<int, BoxState> opened, atOk;

 private:
  std::map<int, BoxState> Read() const {
    std::map<int, BoxState> states;
    for (const Switch& entry : Switches()) {
      const CMVButtonControl* box = Box(entry.control);
      states[entry.control] = {box->GetCheck() == BST_CHECKED, box->IsEnabled(), box->IsVisible()};
    }
    return states;
  }
};

void AltKey(UINT vk) {
  mv::input::KeyDown(VK_MENU);
  mv::input::Key(vk);
  mv::input::KeyUp(VK_MENU);
}

std::vector<int> LastGroupTypes(CMVDocument& document) {
  std::vector<int> types;
  if (MVUndoGroup* group = document.GetUndoManager().CurrentGroup())
    for (const auto& command : *group) types.push_back(command->GetType());
  return types;
}

using SnapAndGlue = mvtest::DialogTest;

constexpr std::uint32_t kSmartGeometry = 1u << 9;  // shown by no visible box
constexpr std::uint32_t kUnshownBit = 1u << 17;

TEST_F(SnapAndGlue, SnapOffShowsTargetsDisabledAndTheMasterSwitchEnablesThem) {
  CMVDocument document;
  document.AddPage(u"Page-1");
  const std::uint32_t stored =
      CMVDocument::kSnapGrid | CMVDocument::kSnapGuides | CMVDocument::kGlueToGuides | kSmartGeometry | kUnshownBit;
  document.SetSnapFlags(stored);
  SnapProbe dialog(document);
  AltKey('S');  // snap to: on
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(dialog.DoModal(), IDOK);

  for (int target : {2595, 2596, 2597, 2598, 2599, 2600, 2601, 2609}) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(dialog.opened[target].enabled);
    EXPECT_TRUE(dialog.atOk[target].enabled);
  }
  EXPECT_TRUE(dialog.opened[2596].checked);
  EXPECT_TRUE(dialog.opened[2597].checked);
  EXPECT_FALSE(dialog.opened[2598].checked);
  EXPECT_TRUE(dialog.opened[kGlueToGuidesId].enabled);
  EXPECT_TRUE(dialog.opened[kGlueToGuidesId].checked);
  EXPECT_FALSE(dialog.opened[2603].visible);
  EXPECT_FALSE(dialog.opened[kSmartGuidesId].visible);

  // Only the master switch was written; hidden and unshown bits kept.
  EXPECT_EQ(document.GetSnapFlags(), stored | CMVDocument::kSnapOn);
  EXPECT_EQ(LastGroupTypes(document), std::vector<int>{224});
  EXPECT_TRUE(document.IsModified());
  ASSERT_TRUE(document.Undo());
  EXPECT_EQ(document.GetSnapFlags(), stored);
}

TEST_F(SnapAndGlue, TwoChangedTargetsAreTwoCommandsOfOneUndoGroup) {
  CMVDocument document;
  document.AddPage(u"Page-1");
  document.SetSnapFlags(CMVDocument::kSnapOn | CMVDocument::kSnapGrid);
  SnapProbe dialog(document);
  AltKey('G');  // grid off
  AltKey('U');  // guides on
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(document.GetSnapFlags(), CMVDocument::kSnapOn | CMVDocument::kSnapGuides);
  EXPECT_EQ(LastGroupTypes(document), (std::vector<int>{226, 227}));
  ASSERT_TRUE(document.Undo());
  EXPECT_EQ(document.GetSnapFlags(), CMVDocument::kSnapOn | CMVDocument::kSnapGrid);
  EXPECT_FALSE(document.GetUndoManager().CanUndo());
}

TEST_F(SnapAndGlue, OkWithoutChangesAndCancelWriteNothing) {
  CMVDocument document;
  document.AddPage(u"Page-1");
  document.SetSnapFlags(CMVDocument::kSnapOn | CMVDocument::kSnapGrid);
  {
    CMVDlgSnapAndGlue dialog(document);
    mv::input::Key(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_FALSE(document.GetUndoManager().CanUndo());
  EXPECT_FALSE(document.IsModified());
  CMVDlgSnapAndGlue dialog(document);
  AltKey('G');
  mv::input::Key(VK_ESCAPE);
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(document.GetSnapFlags(), CMVDocument::kSnapOn | CMVDocument::kSnapGrid);
  EXPECT_FALSE(document.IsModified());
}

}  // namespace
