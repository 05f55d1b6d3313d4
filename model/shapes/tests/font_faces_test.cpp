#include "model/shapes/font_faces.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::shared_ptr<const MVFaceRecord> StoredFace(const std::u16string& name) {
  MV_FONTREF ref;
  ref.SetFace(name);
  return ref.face;
}

TEST(InstalledFontFaceTest, CharsetsStaySortedWithoutRepeats) {
  const struct {
    const char* name;
    std::uint8_t first;
    std::vector<std::uint8_t> added;
    std::vector<std::uint8_t> want;
  } kCases[] = {
      {"repeat ignored", 0, {204, 238, 0}, {0, 204, 238}},
      {"unsigned order", 0, {238, 255, 2}, {0, 2, 238, 255}},
      {"insert before first", 186, {161, 0}, {0, 161, 186}},
      {"only the first", 128, {}, {128}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    InstalledFontFace face(StoredFace(u"Arial"), InstalledFontFace::kTrueType, c.first, InstalledFontFace::kBold);
    for (std::uint8_t charset : c.added) face.AddCharset(charset);
    EXPECT_EQ(face.GetCharsets(), c.want);
    for (std::uint8_t charset : c.want) EXPECT_TRUE(face.HasCharset(charset)) << int(charset);
    EXPECT_FALSE(face.HasCharset(161 + 1));
    // Adding character sets never touches what the first entry reported.
    EXPECT_EQ(face.GetFontType(), InstalledFontFace::kTrueType);
    EXPECT_EQ(face.GetStyle(), InstalledFontFace::kBold);
  }
}

TEST(InstalledFontFaceTest, NameComesFromTheSharedFaceStore) {
  const InstalledFontFace face(StoredFace(u"Liberation Serif"), InstalledFontFace::kDeviceFont, 204,
                               InstalledFontFace::kItalic | InstalledFontFace::kUnderline);
  EXPECT_EQ(face.GetFaceName(), u"Liberation Serif");
  // The font tables hand out the very same record for that name.
  EXPECT_EQ(face.GetFaceRecord(), StoredFace(u"Liberation Serif"));
  EXPECT_EQ(face.GetCharsets(), std::vector<std::uint8_t>{204});
  EXPECT_TRUE(face.HasCharset(204));
  EXPECT_FALSE(face.HasCharset(161));
  EXPECT_EQ(face.GetStyle(), 0x06);
}

}  // namespace
