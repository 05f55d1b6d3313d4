// The docked forms that show the active document let go of it the moment it
// closes: a repaint before the next idle pass (closing the last document
// lays the bars out again) must not reach the document, and the next
// document is shown whole, whatever its address.
#include <gtest/gtest.h>

#include "docwindows/doc_manager.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "panels/dock_form_factory.h"
#include "panels/dock_info_dlg.h"
#include "panels/dock_layer_dlg.h"
#include "panels/dock_page_nav_dlg.h"
#include "panels/look_form_commands.h"
#include "panels/tests/panel_fixture.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "view/commands/object_prop_commands.h"

namespace mv::paneltests {
namespace {

class FormsLettingGo : public PanelFixture {
 protected:
  static void SetUpTestSuite() {
    PanelFixture::SetUpTestSuite();
    RegisterObjectPropCommands();
    RegisterLookFormCommands();
  }
  void SetUp() override {
    PanelFixture::SetUp();
    if (HasFatalFailure()) return;
    // One panel each, so that every form is the shown one of its panel.
    m_bar = &MakeBar({{mv::forms::kLine},
                      {mv::forms::kFill},
                      {mv::forms::kInformation},
                      {mv::forms::kLayers},
                      {mv::forms::kPageNavigator}});
    for (UINT id : kForms) ASSERT_NE(FindFormInDialogBars(id), nullptr) << id;
  }
  CDlgForm& Form(UINT id) { return *FindFormInDialogBars(id); }
  int LayerRows() {
    return static_cast<int>(dynamic_cast<CDockLayerDlg&>(Form(mv::forms::kLayers)).List().SendMessage(LVM_GETITEMCOUNT));
  }
  int PageRows() {
    return static_cast<int>(
        dynamic_cast<CDockPageNavDlg&>(Form(mv::forms::kPageNavigator)).List().SendMessage(LVM_GETITEMCOUNT));
  }
  int InfoLayers() {
    return static_cast<int>(
        ::SendDlgItemMessageW(Form(mv::forms::kInformation).GetSafeHwnd(), CDockInfoDlg::kLayerField, CB_GETCOUNT, 0, 0));
  }
  // Every form shows the document of the active view, with a shape selected.
  void ShowSelectedBox() {
    ASSERT_TRUE(m_view->SelectObject(&Box(100, 100, 300, 200)));
    Idle();
    ASSERT_EQ(LayerRows(), Model().GetLayerCount());
    ASSERT_EQ(PageRows(), Model().GetPageCount());
    ASSERT_EQ(InfoLayers(), Model().GetLayerCount());
  }
  // Paints the whole bar now, owner-drawn entries and rows included, as the
  // main frame's new layout does.
  void RepaintBar() {
    m_frame->RecalcLayout();
    ::RedrawWindow(m_bar->GetSafeHwnd(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    mv::PumpMessages();
  }

  static constexpr UINT kForms[] = {mv::forms::kLine, mv::forms::kFill, mv::forms::kInformation, mv::forms::kLayers,
                                    mv::forms::kPageNavigator};
  CDragDlg* m_bar = nullptr;
};

TEST_F(FormsLettingGo, AClosedDocumentIsForgottenBeforeTheBarsRepaint) {
  ASSERT_TRUE(Model().SetLayerName(nullptr, Model().AddLayer(nullptr), u"Walls"));
  ShowSelectedBox();

  m_doc->OnCloseDocument();
  m_doc = nullptr;
  m_view = nullptr;
  // Rows and lists of the closed document are gone before the idle pass;
  // painting them would read the closed document.
  EXPECT_EQ(LayerRows(), 0);
  EXPECT_EQ(PageRows(), 0);
  EXPECT_EQ(InfoLayers(), 0);
  RepaintBar();
  Idle();
  EXPECT_EQ(LayerRows(), 0);
  EXPECT_EQ(PageRows(), 0);

  // The next document (wherever it is allocated) is shown whole.
  m_doc = dynamic_cast<CMavelDoc*>(static_cast<CMavelDocManager*>(m_app.m_pDocManager.get())->OnFileNew());
  ASSERT_NE(m_doc, nullptr);
  POSITION at = m_doc->GetFirstViewPosition();
  m_view = dynamic_cast<CMavelView*>(m_doc->GetNextView(at));
  ASSERT_NE(m_view, nullptr);
  Settle();
  ShowSelectedBox();
  EXPECT_EQ(LayerRows(), 1) << "the new document's own layer only";
  RepaintBar();
}

}  // namespace
}  // namespace mv::paneltests
