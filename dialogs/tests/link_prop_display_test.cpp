// The hyperlink and custom properties dialogs on a real X server
// (display_shot.sh): each leaves a screenshot for a look. Skipped without one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "dialogs/custom_prop_dialog.h"
#include "dialogs/define_custom_prop_dialog.h"
#include "dialogs/hyperlink_dialog.h"
#include "dialogs/tests/dialog_test_support.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/custom_property.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"

namespace {

class LinkPropOnDisplay : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    mvtest::DialogTest::SetUp();
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    if (IsSkipped()) return;
    mv::StopDisplay();
    mvtest::DialogTest::TearDown();
  }
  static void Shot(CDialog& dialog, const char* name) {
    dialog.ShowWindow(SW_SHOW);
    for (int i = 0; i < 20; ++i) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      ::usleep(25000);
    }
    const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/" + name;
    ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
    dialog.DestroyWindow();
  }
};

TEST_F(LinkPropOnDisplay, EachDialog) {
  CMVDocument document;
  CMVPage& page = document.AddPage(u"Plan");
  (void)document.AddPage(u"Detail");
  m_services.document = &document;
  CMVHyperlinkDlg link;
  link.m_document = &document;
  link.m_kind = CMVHyperlinkDlg::kAddressLink;
  link.m_address = u"https://example.org/plant";
  ASSERT_TRUE(link.Create(kHyperlinkTemplateId));
  Shot(link, "hyperlink_dialog.png");

  auto made = std::make_unique<CMVShape>(&page, static_cast<std::uint32_t>(document.NewObjectId()), MVDPoint{0, 0}, 80,
                                         40);
  made->Init();
  CMVPaint& shape = document.AddObject(std::move(made), page, -1, nullptr);
  const char16_t* labels[] = {u"Tag", u"Flow rate", u"Size", u"Medium", u"Insulated", u"Colour"};
  const char16_t* formats[] = {u"", u"", u"S;M;L", u"Water;Oil", u"", u"#FF0000;#00A000;#0000FF;"};
  const char16_t* values[] = {u"P-101", u"12.5", u"M", u"Steam", u"TRUE", u"#00A000"};
  for (int i = 0; i < 6; ++i) {
    auto row = std::make_unique<CMVCustomProp>();
    row->SetLabel(labels[i]);
    row->SetType(static_cast<std::uint8_t>(i));
    row->SetFormat(formats[i]);
    row->SetValue(values[i]);
    row->SetPrompt(std::u16string(u"The ") + labels[i] + u" of the pump");
    (void)shape.InsertCustomProp(nullptr, std::move(row), i);
  }
  CMVDlgCustomProp values_(nullptr, &shape, CMVDlgCustomProp::kModeNormal);
  ASSERT_TRUE(values_.Create(kCustomPropTemplateId));
  Shot(values_, "custom_prop_dialog.png");
  CMVDlgDefineCustomProp define;
  define.SetProperties(CMVDlgDefineCustomProp::DefinitionsOf(shape));
  ASSERT_TRUE(define.Create(kDefineCustomPropTemplateId));
  Shot(define, "define_custom_prop_dialog.png");
  m_services.document = nullptr;
}

}  // namespace
