// The toolbar's layer box: filled from the view's document and showing its
// active layer; choosing a layer makes it active as one undo step, only
// when the box itself sent the choice; cancelling puts the box back.
#include <gtest/gtest.h>

#include <memory>

#include "commands_fixture.h"
#include "platform/controls/controls.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_control_buttons.h"
#include "view/commands/editing_command_ids.h"
#include "view/commands/layer_box_commands.h"

namespace cmdtests {
namespace {

using LayerBox = CommandsFixture;

DWORD SelectedData(CMVSToolbarComboBoxButton& box) {
  const LRESULT index = ::SendMessageW(box.control, CB_GETCURSEL, 0, 0);
  return index < 0 ? static_cast<DWORD>(-1) : box.GetItemData(static_cast<int>(index));
}

TEST_F(LayerBox, ShowsChoosesAndPutsBackTheActiveLayer) {
  InitCommonControls();
  CMVSToolBar bar;
  ASSERT_TRUE(bar.Create(&m_host));
  bar.InsertButton(std::make_unique<CMVSToolbarComboBoxButton>(mv::cmd::kLayerBox, -1));
  auto* box = dynamic_cast<CMVSToolbarComboBoxButton*>(bar.GetButton(0));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->control, nullptr);
  ::ShowWindow(bar.GetSafeHwnd(), SW_SHOW);
  ::ShowWindow(box->control, SW_SHOW);

  const std::int32_t first = Model().AddLayer(nullptr);
  ASSERT_TRUE(Model().SetActiveLayer(nullptr, first));
  EXPECT_TRUE(Update(mv::cmd::kLayerBox).enabled);
  ASSERT_EQ(box->itemTexts.size(), static_cast<std::size_t>(Model().GetLayerCount()));
  EXPECT_EQ(SelectedData(*box), static_cast<DWORD>(first));

  // A layer added to the document reaches the box at the next update.
  const std::int32_t second = Model().AddLayer(nullptr);
  (void)Update(mv::cmd::kLayerBox);
  ASSERT_EQ(box->itemTexts.size(), static_cast<std::size_t>(Model().GetLayerCount()));
  EXPECT_EQ(std::u16string(box->itemTexts.back().GetString()), Model().FindLayer(second)->GetName());

  const auto choose = [&](std::int32_t layer, int code, HWND sender) {
    ASSERT_TRUE(box->SelectItemByData(static_cast<DWORD>(layer)));
    ::SendMessageW(m_view->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(mv::cmd::kLayerBox, code),
                   reinterpret_cast<LPARAM>(sender));
  };
  choose(second, CBN_SELENDOK, nullptr);
  EXPECT_EQ(Model().GetActiveLayer(), first) << "a choice no box sent is ignored";

  const std::int32_t undoSteps = Model().GetUndoManager().GetPosition();
  choose(second, CBN_SELENDOK, box->control);
  EXPECT_EQ(Model().GetActiveLayer(), second);
  EXPECT_EQ(Model().GetUndoManager().GetPosition(), undoSteps + 1) << "one undo step";

  choose(first, CBN_SELENDCANCEL, box->control);
  EXPECT_EQ(Model().GetActiveLayer(), second);
  EXPECT_EQ(SelectedData(*box), static_cast<DWORD>(second)) << "cancelling shows the active layer again";

  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_EQ(Model().GetActiveLayer(), first);
  (void)Update(mv::cmd::kLayerBox);
  EXPECT_EQ(SelectedData(*box), static_cast<DWORD>(first));
}

}  // namespace
}  // namespace cmdtests
