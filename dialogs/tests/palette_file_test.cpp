// Palette text files and the palette dialog: saving and loading back, the
// accepted line forms, malformed and short files, refused files.
#include "dialogs/palette_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/mv_color.h"
#include "dialogs/mv_palette_dlg.h"
#include "dialogs/tests/dialog_test_support.h"
#include "model/document/mv_document.h"
#include "platform/base/utf16.h"
#include "platform/user/headless.h"

namespace {

namespace fs = std::filesystem;

std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return kColorRgb | r | g << 8 | b << 16; }
std::uint32_t Cmyk(int c, int m, int y, int k) {
  MV_COLOR color;
  color.SetCMYK(c, m, y, k);
  return color.GetCode();
}

TEST(PaletteText, LinesReadAsTheyAreWritten) {
  struct Case {
    const char* line;
    std::uint32_t code;
  } cases[] = {
      {"RGB(12,34,56)\n", Rgb(12, 34, 56)},
      {"12\t34\t56\n", Rgb(12, 34, 56)},
      {"RGB(300,0,0)\n", Rgb(44, 0, 0)},            // the low 8 bits
      {"CMYK(10,20,30,40)\n", Cmyk(10, 20, 30, 40)},
      {"CMYK(150,0,0,0)\n", Cmyk(49, 0, 0, 0)},     // modulo 101
      {"RGB(1,2)\n", Rgb(0, 0, 0)},                  // too few numbers
      {"CMYK(1,2,3)\n", Cmyk(0, 0, 0, 0)},
      {"hello\n", Rgb(0, 0, 0)},
  };
  for (const Case& c : cases) {
    // Each line followed by a good one: a bad line costs its own entry only.
    const mv::PaletteCodes codes = mv::ReadPaletteText(std::string(c.line) + "RGB(7,8,9)\n");
    EXPECT_EQ(codes[0], c.code) << c.line;
    EXPECT_EQ(codes[1], Rgb(7, 8, 9)) << "after " << c.line;
    EXPECT_EQ(codes[2], Rgb(0, 0, 0));
  }
}

TEST(PaletteText, ShortFileFillsTheRestWithBlack) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "RGB(" + std::to_string(i + 1) + ",0,0)\n";
  int colours = 0;
  const mv::PaletteCodes codes = mv::ReadPaletteText(text, &colours);
  EXPECT_EQ(colours, 10);
  EXPECT_EQ(codes[9], Rgb(10, 0, 0));
  EXPECT_EQ(std::count(codes.begin(), codes.end(), Rgb(0, 0, 0)), 246);
}

TEST(PaletteText, SavedAndLoadedBackEqual) {
  mv::PaletteCodes codes;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    codes[i] = i % 3 == 0 ? Cmyk(int(i % 101), int(i * 7 % 101), 100, 0) : Rgb(unsigned(i), 255 - unsigned(i), 77);
  }
  const fs::path file = fs::path(MV_TEST_BINARY_DIR) / "round_trip.pal";
  ASSERT_TRUE(mv::SavePaletteFile(file.string(), codes).ok());
  const mv::Result<mv::PaletteCodes> loaded = mv::LoadPaletteFile(file.string());
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.value(), codes);

  // Index colours and codes of no kind keep their line, written as black,
  // so the entries after them stay in place.
  codes[5] = 17;
  codes[6] = kColorTexture | 3;
  ASSERT_TRUE(mv::SavePaletteFile(file.string(), codes).ok());
  const mv::PaletteCodes again = mv::LoadPaletteFile(file.string()).value();
  EXPECT_EQ(again[5], Rgb(0, 0, 0));
  EXPECT_EQ(again[6], Rgb(0, 0, 0));
  EXPECT_EQ(again[7], codes[7]);
  fs::remove(file);
}

using PaletteDialog = mvtest::DialogTest;

TEST_F(PaletteDialog, BadFilesAreRefusedAndTheWorkingPaletteKept) {
  CMVDocument document;
  m_services.document = &document;
  CMVPaletteDlg dialog(&document);
  const mv::PaletteCodes before = dialog.palette;
  EXPECT_EQ(before[0], document.GetIndexDecoder().GetPalette()[0].GetCode());

  const fs::path dir = fs::path(MV_TEST_BINARY_DIR) / "palette_dialog";
  fs::create_directories(dir);
  std::ofstream(dir / "picture.pal") << "\x89PNG\r\n\x1a\n not a palette";
  EXPECT_FALSE(dialog.LoadPalette((dir / "picture.pal").u16string()));
  EXPECT_FALSE(dialog.LoadPalette((dir / "missing.pal").u16string()));
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_NE(m_boxes[0].text.find(u"picture.pal"), std::u16string::npos);
  EXPECT_NE(m_boxes[0].text.find(u"no line of the file holds a palette colour"), std::u16string::npos);
  EXPECT_EQ(dialog.palette, before);

  std::ofstream(dir / "two.pal") << "RGB(1,2,3)\nCMYK(0,100,100,0)\n";
  EXPECT_TRUE(dialog.LoadPalette((dir / "two.pal").u16string()));
  EXPECT_EQ(dialog.palette[0], Rgb(1, 2, 3));
  EXPECT_EQ(dialog.palette[2], Rgb(0, 0, 0));

  // Saving where no file can be made says so and leaves nothing behind.
  EXPECT_FALSE(dialog.SavePalette((dir / "no_folder" / "x.pal").u16string()));
  ASSERT_EQ(m_boxes.size(), 3u);
  EXPECT_FALSE(fs::exists(dir / "no_folder"));
  fs::remove_all(dir);
}

// An entry edited in the colour dialog: a palette-index colour that comes
// back is replaced by the document palette's colour, CMYK made RGB.
TEST_F(PaletteDialog, EditedEntryTakesTheDialogsColour) {
  CMVDocument document;
  m_services.document = &document;
  document.GetIndexDecoder().Palette()[5].SetCode(Cmyk(0, 100, 100, 0));
  CMVPaletteDlg dialog(&document);
  dialog.palette[3] = 5;  // an index colour in the working copy
  mv::input::Key(VK_RETURN);
  dialog.EditEntry(3);
  // The dialog hands the index back untouched; the entry takes the
  // palette's colour, made RGB (100 x 2.55 truncates to 254).
  EXPECT_EQ(dialog.palette[3], Rgb(255, 1, 1));
  dialog.palette[4] = Rgb(1, 2, 3);
  mv::input::Key(VK_ESCAPE);
  dialog.EditEntry(4);
  EXPECT_EQ(dialog.palette[4], Rgb(1, 2, 3));
}

}  // namespace
