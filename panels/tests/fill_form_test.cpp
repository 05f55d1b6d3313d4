// The fill and shadow form end to end: the idle pass shows the first
// selected shape's fill and shadow, and the colour buttons and pattern list
// change every selected shape, one undo step per change.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/dc/texture_decoder.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/tests/texture_gallery_script.h"
#include "dialogs/win_color_button.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/texture_images.h"
#include "panels/dock_fill_style.h"
#include "panels/dock_form_factory.h"
#include "panels/look_form_commands.h"
#include "panels/tests/panel_fixture.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "view/commands/object_prop_commands.h"

namespace mv::paneltests {
namespace {

using namespace mv::lookform;

class FillForm : public PanelFixture {
 protected:
  static void SetUpTestSuite() {
    PanelFixture::SetUpTestSuite();
    RegisterObjectPropCommands();
    RegisterLookFormCommands();
  }
  void SetUp() override {
    PanelFixture::SetUp();
    if (HasFatalFailure()) return;
    m_first = &Box(100, 100, 300, 200);
    m_second = &Box(400, 100, 600, 200);
    MakeBar({{mv::forms::kFill}});
    m_form = dynamic_cast<CDockFillStyle*>(FindFormInDialogBars(mv::forms::kFill));
    ASSERT_NE(m_form, nullptr);
    ASSERT_NE(m_form->GetSafeHwnd(), nullptr);
  }
  HWND Item(int id) const { return ::GetDlgItem(m_form->GetSafeHwnd(), id); }
  CWinColorButton& Button(int id) const {
    return *dynamic_cast<CWinColorButton*>(CWnd::FromHandlePermanent(Item(id)));
  }
  int Selected(int id) const { return static_cast<int>(::SendMessageW(Item(id), CB_GETCURSEL, 0, 0)); }
  void SelectBoth() {
    ASSERT_TRUE(m_view->SelectObject(m_first));
    ASSERT_TRUE(m_view->SelectObject(m_second));
  }
  // What the colour popup reports to a button when the user picks a colour.
  void PickColour(int button, COLORREF color, BYTE alpha) {
    ::SendMessageW(Item(button), kColourSelEndOk, color, alpha);
  }
  static std::uint32_t Code(const MV_COLOR* color) { return color != nullptr ? color->GetCode() : 0; }

  CMVShape* m_first = nullptr;
  CMVShape* m_second = nullptr;
  CDockFillStyle* m_form = nullptr;
};

TEST_F(FillForm, ShowsTheFirstSelectedShapeAndGreysWithoutSelection) {
  Idle();
  EXPECT_FALSE(::IsWindowEnabled(m_form->GetSafeHwnd())) << "nothing selected";
  EXPECT_FALSE(::IsWindowEnabled(Item(CDockFillStyle::kFillColorButton)));

  m_first->SetFillPattern(nullptr, 44 + 11);
  m_first->SetFillColor(nullptr, MV_COLOR(0x10000000u | RGB(10, 20, 200)));
  m_first->SetShadowColor(nullptr, MV_COLOR(0x10000000u | RGB(90, 90, 90)));
  SelectBoth();
  Idle();
  EXPECT_TRUE(::IsWindowEnabled(Item(CDockFillStyle::kFillColorButton)));
  EXPECT_EQ(Selected(kFillPattern), 44) << "pattern 55 is entry 44";
  EXPECT_EQ(Button(CDockFillStyle::kFillColorButton).GetColor(), RGB(10, 20, 200));
  EXPECT_EQ(Button(CDockFillStyle::kShadowColorButton).GetColor(), RGB(90, 90, 90));
  EXPECT_FALSE(::IsWindowVisible(Item(kShadowPattern))) << "the shadow pattern is kept, not offered";
  ExpectFormAsBefore(*m_form, "fill_form.png");

  ASSERT_TRUE(m_view->DeselectAll());
  Idle();
  EXPECT_FALSE(::IsWindowEnabled(m_form->GetSafeHwnd()));
}

TEST_F(FillForm, APatternOrColourReachesEverySelectedShapeInOneUndoStep) {
  SelectBoth();
  Idle();
  const int before = m_first->GetFillPattern();
  ::SendMessageW(Item(kFillPattern), CB_SETCURSEL, 7, 0);
  ::SendMessageW(m_form->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kFillPattern, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Item(kFillPattern)));
  EXPECT_EQ(m_first->GetFillPattern(), 7);
  EXPECT_EQ(m_second->GetFillPattern(), 7);
  ASSERT_TRUE(Model().Undo());
  EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "one undo step";
  EXPECT_EQ(m_first->GetFillPattern(), before);
  EXPECT_EQ(m_second->GetFillPattern(), before);

  Idle();
  PickColour(CDockFillStyle::kPatColorButton, RGB(1, 2, 3), 0);
  EXPECT_EQ(Code(m_first->GetFillPatColor()), 0x10000000u | RGB(1, 2, 3));
  EXPECT_EQ(Code(m_second->GetFillPatColor()), 0x10000000u | RGB(1, 2, 3));
  ASSERT_TRUE(Model().Undo());
  EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "one undo step";
  EXPECT_NE(Code(m_second->GetFillPatColor()), 0x10000000u | RGB(1, 2, 3));
}

TEST_F(FillForm, ColourButtonsSwitchThePatternFirstWhereTheyMust) {
  for (CMVShape* shape : {m_first, m_second}) {
    shape->SetFillPattern(nullptr, 0);
    shape->SetShadowPattern(nullptr, 0);
  }
  SelectBoth();
  Idle();
  // A fill colour for an unfilled shape: solid first, then the colour.
  PickColour(CDockFillStyle::kFillColorButton, RGB(200, 0, 0), 30);
  for (CMVShape* shape : {m_first, m_second}) {
    EXPECT_EQ(shape->GetFillPattern(), 1);
    EXPECT_EQ(Code(shape->GetFillColor()), 0x10000000u | RGB(200, 0, 0));
    EXPECT_EQ(shape->GetFillAlpha(), 30);
  }
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(m_first->GetFillPattern(), 1) << "the pattern was a change of its own";
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(m_first->GetFillPattern(), 0);

  // A shadow colour does the same for the shadow.
  Idle();
  PickColour(CDockFillStyle::kShadowColorButton, RGB(50, 50, 50), 0);
  EXPECT_EQ(m_second->GetShadowPattern(), 1);
  EXPECT_EQ(Code(m_second->GetShadowColor()), 0x10000000u | RGB(50, 50, 50));

  // No fill colour: no fill; no pattern colour: solid.
  Idle();
  ::SendMessageW(Item(CDockFillStyle::kFillColorButton), kColourSelDefault, kAutomaticColour, 0);
  EXPECT_EQ(m_first->GetFillPattern(), 0);
  EXPECT_EQ(m_second->GetFillPattern(), 0);
  ::SendMessageW(Item(CDockFillStyle::kPatColorButton), kColourSelDefault, kAutomaticColour, 0);
  EXPECT_EQ(m_first->GetFillPattern(), 1);
  EXPECT_EQ(m_second->GetFillPattern(), 1);
}

// The hidden fill colour list's texture entry opens the gallery: Cancel
// sends nothing, OK fills every selected shape with the texture in one step.
TEST_F(FillForm, TextureEntryFillsTheSelectionFromTheGallery) {
  // The gallery's template; another suite of this program may have registered it.
  const mv::Status registered = mv::RegisterDialogResources();
  ASSERT_TRUE(registered.ok() || registered.error().message.find("already registered") != std::string::npos);
  // The gallery's loader thread and the script's timer run in real time.
  mv::SystemClock realTime;
  mv::ScopedClock realTimeScope(realTime);
  mv::InstallTextureImageReader();
  const std::filesystem::path textures = mvtest::MakeTexturesFolder();
  std::filesystem::remove_all(textures / "Stone");  // Wood's Oak is the first picture
  std::filesystem::remove(textures / "Wood" / ".png");
  for (CMVShape* shape : {m_first, m_second}) shape->SetFillColor(nullptr, MV_COLOR(3));
  SelectBoth();
  Idle();
  ASSERT_EQ(::SendMessageW(Item(kFillColor), CB_GETCOUNT, 0, 0), CCommonColorComboBox::kTextureEntry + 1);
  const auto chooseTexture = [this] {
    ::SendMessageW(Item(kFillColor), CB_SETCURSEL, CCommonColorComboBox::kTextureEntry, 0);
    ::SendMessageW(m_form->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kFillColor, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(Item(kFillColor)));
  };
  {
    mvtest::TextureGalleryScript script(mvtest::TextureGalleryScript::kCancel);
    chooseTexture();
    EXPECT_TRUE(mvtest::TextureGalleryScript::galleryDone);
  }
  EXPECT_EQ(Code(m_first->GetFillColor()), 3u);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
  EXPECT_EQ(Selected(kFillColor), 3) << "the list shows the fill colour again";
  {
    mvtest::TextureGalleryScript script(mvtest::TextureGalleryScript::kOk);
    chooseTexture();
    EXPECT_TRUE(mvtest::TextureGalleryScript::galleryDone);
  }
  const std::uint32_t code = Code(m_first->GetFillColor());
  EXPECT_EQ(code & kColorKindMask, kColorTexture);
  EXPECT_EQ(Code(m_second->GetFillColor()), code);
  EXPECT_NE(Model().GetIndexDecoder().FindTexture(static_cast<std::int32_t>(code & CMVTextureEntry::kIdMask)), nullptr);
  Idle();
  EXPECT_EQ(Selected(kFillColor), CCommonColorComboBox::kTextureEntry) << "a texture fill shows as the texture entry";
  ASSERT_TRUE(Model().Undo());
  EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "one undo step";
  EXPECT_EQ(Code(m_second->GetFillColor()), 3u);
  std::filesystem::remove_all(textures);
}

}  // namespace
}  // namespace mv::paneltests
