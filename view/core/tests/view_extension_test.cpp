// Extensions registered above the view get its messages and commands first.
#include <gtest/gtest.h>

#include "view_fixture.h"

namespace viewtests {
namespace {

constexpr UINT kProbeCommand = 0xE7F0;

class ProbeExtension : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  bool OnViewMessage(UINT message, WPARAM, LPARAM lParam, LRESULT* result) override {
    if (message != WM_LBUTTONDOWN) return false;
    lastPress = lParam;
    *result = 0;
    return true;
  }
  void OnProbe() { ++commands; }
  void OnUpdateProbe(CCmdUI* ui) { ui->Enable(commands == 0); }

  LPARAM lastPress = 0;
  int commands = 0;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbeExtension, CMVViewExtension)
  ON_COMMAND(kProbeCommand, OnProbe)
  ON_UPDATE_COMMAND_UI(kProbeCommand, OnUpdateProbe)
END_MESSAGE_MAP()

std::unique_ptr<CMVViewExtension> MakeProbe(CMavelView& view) { return std::make_unique<ProbeExtension>(view); }

class ViewExtensions : public ViewFixture {
 protected:
  static void SetUpTestSuite() {
    RegisterViewExtension(MakeProbe);
    RegisterViewExtension(MakeProbe);  // twice: still one extension a view
    ViewFixture::SetUpTestSuite();
  }
  static void TearDownTestSuite() { UnregisterViewExtension(MakeProbe); }
};

TEST_F(ViewExtensions, MessagesAndCommandsReachTheExtensionFirst) {
  auto* probe = m_view->FindExtension<ProbeExtension>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(&probe->GetView(), m_view);

  ::SendMessage(m_view->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 34));
  EXPECT_EQ(probe->lastPress, MAKELPARAM(12, 34));

  EXPECT_TRUE(m_view->OnCmdMsg(kProbeCommand, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(probe->commands, 1);
  EXPECT_FALSE(m_view->OnCmdMsg(kProbeCommand + 1, CN_COMMAND, nullptr, nullptr)) << "nobody handles this one";
  // The view's own messages still reach it.
  EXPECT_EQ(::SendMessage(m_view->GetSafeHwnd(), WM_ERASEBKGND, 0, 0), TRUE);
}

TEST_F(ViewExtensions, ViewsMadeAfterUnregisteringHaveNone) {
  UnregisterViewExtension(MakeProbe);
  CMavelView* plain = static_cast<CMavelView*>(RUNTIME_CLASS(CMavelView)->CreateObject());
  EXPECT_EQ(plain->FindExtension<ProbeExtension>(), nullptr);
  delete plain;
  RegisterViewExtension(MakeProbe);
}

}  // namespace
}  // namespace viewtests
