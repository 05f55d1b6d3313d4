// Line ends, widths, patterns and colours on the selection and as the
// document's defaults for new shapes.
#include <gtest/gtest.h>

#include <filesystem>

#include "view_commands_fixture.h"
#include "core/dc/index_decoder.h"
#include "core/dc/texture_decoder.h"
#include "dialogs/tests/texture_gallery_script.h"
#include "dialogs/color_menu_button.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/texture_images.h"
#include "uiframework/mvs_color_menu_button.h"
#include "uiframework/mvs_toolbar.h"
#include "view/commands/style_commands.h"

namespace commandtests {
namespace {

using StyleCommands = CommandsFixture;

TEST_F(StyleCommands, LineEndItemsSetTheEndsAndTheDefaults) {
  struct Case {
    UINT id;
    int begin, end;
  };
  const Case cases[] = {{35032, 1, 0}, {35033, 0, 1}, {35037, 3, 3}, {35041, 7, 0}, {35042, 0, 7},
                        {35040, 5, 5}, {mv::kCmdLineEndsNone, 0, 0}, {mv::kCmdLineEnds, 0, 0}};
  CMVShape& line = Line({100, 100}, {900, 100});
  line.SetLineEnds(nullptr, 2);
  Select({&line});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(Run(c.id));
    EXPECT_EQ(line.GetLineBegin(), c.begin);
    EXPECT_EQ(line.GetLineEnd(), c.end);
    EXPECT_EQ(Model().LookDefaults().lineBegin, c.begin);
    EXPECT_EQ(Model().LookDefaults().lineEnd, c.end);
  }
  ASSERT_TRUE(Run(35037));
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_EQ(line.GetLineBegin(), 0) << "one undo step per command";
  EXPECT_EQ(line.GetLineEnd(), 0);
}

TEST_F(StyleCommands, LineWidthNoneHidesTheLineAndALineColourBringsItBack) {
  CMVShape& line = Line({100, 100}, {900, 100});
  Select({&line});
  ASSERT_TRUE(Run(35077));  // 16
  EXPECT_EQ(line.GetLineWeight(), 16);
  ASSERT_TRUE(Run(mv::kCmdLineWidthNone));
  EXPECT_EQ(line.GetLinePattern(), 0);
  EXPECT_EQ(line.GetLineWeight(), 16) << "the weight stays";
  EXPECT_EQ(Model().LookDefaults().line.GetPattern(), 0);

  CMVSColorMenuButton button(mv::kCmdLineColor, u"Line");
  button.SelectColor(RGB(200, 10, 10), FALSE);
  ASSERT_TRUE(Run(mv::kCmdLineColor));
  EXPECT_EQ(line.GetLinePattern(), 1);
  EXPECT_EQ(line.GetLineRGB(nullptr), RGB(200, 10, 10));
  EXPECT_EQ(Model().LookDefaults().line.GetPattern(), 1);
}

TEST_F(StyleCommands, PatternsOnEveryShapeAndAsDefaultForNewShapes) {
  CMVShape& a = Box(0, 0, 100, 100);
  CMVShape& b = Box(200, 0, 300, 100);
  Select({&a, &b});
  ASSERT_TRUE(Run(35055));  // fill pattern 4
  ASSERT_TRUE(Run(35093));  // line pattern 2
  for (CMVShape* s : {&a, &b}) {
    EXPECT_EQ(s->GetFillPattern(), 4);
    EXPECT_EQ(s->GetLinePattern(), 2);
  }
  CMVShape& drawn = Line({0, 500}, {100, 500});
  EXPECT_EQ(drawn.GetLinePattern(), 2) << "a new shape starts with the document's default";
  ASSERT_TRUE(Run(mv::kCmdFillPatternNone));
  EXPECT_EQ(a.GetFillPattern(), 0);
}

TEST_F(StyleCommands, FillColourWithAPendingTransparencyAppliesItOnce) {
  CMVShape& a = Box(0, 0, 100, 100);
  CMVShape& b = Box(200, 0, 300, 100);
  CMVShape& c = Box(400, 0, 500, 100);
  a.SetFillPattern(nullptr, 0);
  Select({&a, &b, &c});
  CMVSColorMenuButton button(mv::kCmdFillColor, u"Fill");
  button.SelectColor(RGB(0, 128, 255), FALSE);
  mv::SetPendingColorTransparency(40);
  ASSERT_TRUE(Run(mv::kCmdFillColor));
  for (CMVShape* s : {&a, &b, &c}) {
    EXPECT_EQ(s->GetFillRGB(nullptr), RGB(0, 128, 255));
    EXPECT_EQ(s->GetFillAlpha(), 40);
  }
  EXPECT_EQ(a.GetFillPattern(), 1) << "a shape without fill gets a solid one so that the colour shows";
  EXPECT_FALSE(mv::GetPendingColorTransparency());
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_EQ(b.GetFillRGB(nullptr), RGB(250, 220, 120));
  EXPECT_EQ(b.GetFillAlpha(), 0);
  ASSERT_TRUE(Run(mv::kCmdFillColor));
  EXPECT_EQ(b.GetFillAlpha(), 0) << "the next colour command applies no transparency";
}

// The fill button's "Texture Fill..." entry reports no colour; the command
// takes the gallery's choice instead, or changes nothing after Cancel.
TEST_F(StyleCommands, FillColourTakesTheTextureGalleryChoiceAsOneStep) {
  mv::InstallTextureImageReader();
  const std::filesystem::path oak = std::filesystem::temp_directory_path() / "style_commands_oak.png";
  mvtest::WritePng(oak, 16, [](int, int) { return 0x00FF00u; });
  CMVShape& a = Box(0, 0, 100, 100);
  CMVShape& b = Box(200, 0, 300, 100);
  a.SetFillPattern(nullptr, 0);
  b.SetFillColor(nullptr, MV_COLOR(3));
  Select({&a, &b});
  CMVSColorMenuButton button(mv::kCmdFillColor, u"Fill");
  button.SelectColor(CMVSColorMenuButton::kNoColor, FALSE);
  mv::TextureGalleryResults& gallery = mv::TextureGalleryState();

  gallery.state = 2;
  ASSERT_TRUE(Run(mv::kCmdFillColor));
  EXPECT_EQ(gallery.state, 0) << "the cancellation is consumed";
  EXPECT_EQ(a.GetFillPattern(), 0);
  EXPECT_EQ(b.GetFillColor()->GetCode(), 3u);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());

  gallery.state = 1;
  gallery.fit = false;
  gallery.path = oak.u16string();
  ASSERT_TRUE(Run(mv::kCmdFillColor));
  EXPECT_EQ(gallery.state, 0);
  const std::uint32_t code = b.GetFillColor()->GetCode();
  EXPECT_EQ(code & kColorKindMask, kColorTexture);
  EXPECT_EQ(a.GetFillColor()->GetCode(), code);
  EXPECT_EQ(a.GetFillPattern(), 1) << "an unfilled shape becomes solid so that the texture shows";
  EXPECT_NE(Model().GetIndexDecoder().FindTexture(static_cast<std::int32_t>(code & CMVTextureEntry::kIdMask)), nullptr);
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "one step";
  EXPECT_EQ(b.GetFillColor()->GetCode(), 3u);
  EXPECT_EQ(a.GetFillPattern(), 0);
  std::filesystem::remove(oak);
}

// A colour picked on the program's colour button is the document colour
// itself (here palette entry 5), and "More colors" brings its transparency
// along for one command.
TEST_F(StyleCommands, RememberedPaletteColourAndThePickedTransparency) {
  CMVShape& a = Box(0, 0, 100, 100);
  Select({&a});
  CMVSColorMenuButton button(mv::kCmdFillColor, u"Fill");
  button.SelectColor(RGB(1, 2, 3), FALSE);
  mv::RememberedColorMap()[mv::kCmdFillColor] = MV_COLOR(5);
  mv::LastPickedColor() = {true, MV_COLOR_WA(5, 30, CColorMenuButton::kAlphaChanged), 30};
  ASSERT_TRUE(Run(mv::kCmdFillColor));
  EXPECT_EQ(a.GetFillColor()->GetCode(), 5u);
  EXPECT_EQ(a.GetFillAlpha(), 30);
  EXPECT_FALSE(mv::LastPickedColor().valid);
  mv::RememberedColorMap().clear();
  ASSERT_TRUE(Run(mv::kCmdFillColor));
  EXPECT_EQ(a.GetFillRGB(nullptr), RGB(1, 2, 3)) << "without a remembered colour the button's RGB";
}

// "None" on the program's colour button takes the fill away (pattern 0,
// the colour kept) rather than applying the default colour, shows as
// chosen on the button, and one Undo brings the fill back.
TEST_F(StyleCommands, NoneOnTheProgramsColourButtonTakesTheFillAwayAsOneStep) {
  CMVShape& a = Box(0, 0, 100, 100);
  Select({&a});
  CColorMenuButton button(mv::kCmdFillColor, u"Fill");
  ASSERT_GT(button.colors.size(), 10u);
  const COLORREF offered = button.colors[10];  // a cell of the popup
  button.SelectColor(offered, TRUE);
  ASSERT_TRUE(Run(mv::kCmdFillColor));
  ASSERT_EQ(a.GetFillPattern(), 1);
  ASSERT_EQ(a.GetFillRGB(nullptr), offered);
  const int steps = Model().GetUndoManager().GetGroupCount();

  button.SelectColor(CMVSColorMenuButton::kNoColor, TRUE);  // what the popup's "None" entry does
  EXPECT_EQ(CMVSColorMenuButton::GetCommandColor(mv::kCmdFillColor), CMVSColorMenuButton::kNoColor)
      << "the button shows None, not the last colour";
  ASSERT_TRUE(Run(mv::kCmdFillColor));
  EXPECT_EQ(a.GetFillPattern(), 0);
  EXPECT_EQ(a.GetFillRGB(nullptr), offered) << "the colour stays for a later fill";
  EXPECT_EQ(Model().LookDefaults().fill.GetPatternNumber(), 0);
  EXPECT_EQ(Model().GetUndoManager().GetGroupCount(), steps + 1);
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_EQ(a.GetFillPattern(), 1);
  mv::RememberedColorMap().clear();
  CMVSColorMenuButton::ClearColorTables();
}

TEST_F(StyleCommands, NothingSelectedChangesOnlyTheDefaults) {
  CMVShape& a = Box(0, 0, 100, 100);
  m_view->DeselectAll();
  ASSERT_TRUE(Run(35078));  // weight 20
  EXPECT_EQ(a.GetLineWeight(), 12);
  EXPECT_EQ(Model().LookDefaults().line.GetWidth(), 20);
}

TEST_F(StyleCommands, ColourButtonsOnEveryToolbarShowTheSelectedShapesColour) {
  CMVSToolBar one, two;
  ASSERT_TRUE(one.Create(&m_host));
  ASSERT_TRUE(two.Create(&m_host, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 1));
  one.InsertButton(std::make_unique<CMVSColorMenuButton>(mv::kCmdFillColor, u"Fill"));
  two.InsertButton(std::make_unique<CMVSColorMenuButton>(mv::kCmdFillColor, u"Fill"));
  CMVShape& a = Box(0, 0, 100, 100);
  Select({&a});
  EXPECT_EQ(Update(mv::kCmdFillColor).enabled, 1);
  for (CMVSToolBar* bar : {&one, &two})
    EXPECT_EQ(dynamic_cast<CMVSColorMenuButton*>(bar->GetButton(0))->color, RGB(250, 220, 120));
  // Nothing selected: the document's default fill.
  m_view->DeselectAll();
  Model().LookDefaults().fill.SetSecondRGB(RGB(9, 9, 9));
  (void)Update(mv::kCmdFillColor);
  EXPECT_EQ(dynamic_cast<CMVSColorMenuButton*>(one.GetButton(0))->color, RGB(9, 9, 9));
}

}  // namespace
}  // namespace commandtests
