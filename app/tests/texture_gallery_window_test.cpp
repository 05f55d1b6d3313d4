// The texture gallery as the running program opens it, from the entry past
// the last colour of the Fill dialog's colour list: it offers the program's
// own textures, and the one chosen fills the selected shape.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/tests/program_window.h"
#include "app/tests/test_shapes.h"
#include "core/dc/index_decoder.h"
#include "core/dc/texture_decoder.h"
#include "core/mv_color.h"
#include "dialogs/tests/texture_gallery_script.h"
#include "model/document/mv_page.h"
#include "platform/user/headless.h"
#include "view/commands/style_commands.h"

namespace {

using TextureGalleryWindow = mv::apptest::ProgramWindow;

TEST_F(TextureGalleryWindow, TheGalleryOffersTheProgramsTexturesAndTheChosenOneFillsTheShape) {
  StartProgram({SaveDrawing("plain.mvd", [](CMVDocument& doc, CMVPage& page) {
    (void)apptest::Box(doc, page, 600, 600, 1400, 1200, RGB(250, 220, 150));
  })});
  if (HasFatalFailure()) return;
  TakeDrawingWindow();
  if (HasFatalFailure()) return;
  Click(ScreenAt(1000, 900));
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  CMVPaint* box = m_view->GetSelection().front().shape->AsPaint();
  ASSERT_NE(box, nullptr);

  // The gallery takes the first picture of its first category, as soon as
  // there is one to take; an empty gallery is cancelled in the end.
  mvtest::TextureGalleryScript script(mvtest::TextureGalleryScript::kOk);
  mvtest::TextureGalleryScript::thenOk = true;
  mv::input::Key(VK_END);  // the fill colour list's entry past the last colour
  ChooseMenuCommand(mv::kCmdFillPatternDetails);
  EXPECT_TRUE(mvtest::TextureGalleryScript::galleryDone) << "the gallery opened";
  const std::uint32_t code = box->GetFillColor()->GetCode();
  ASSERT_EQ(code & kColorKindMask, kColorTexture) << "a texture was there to choose";
  const CMVTextureEntry* texture =
      m_doc->GetModel().GetIndexDecoder().FindTexture(static_cast<std::int32_t>(code & CMVTextureEntry::kIdMask));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 128) << "one of the program's pictures";
}

}  // namespace
