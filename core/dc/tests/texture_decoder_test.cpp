// Texture entries and the texture table: identifiers hash the pixel bytes,
// equal images are kept once, placeholders take the real image, and use
// counts see a fill with and without its scale bit.
#include "core/dc/texture_decoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<CMVTextureEntry> Entry(int width, int height, std::vector<std::uint32_t> pixels) {
  auto entry = std::make_unique<CMVTextureEntry>();
  EXPECT_TRUE(entry->SetImage(width, height, std::move(pixels)));
  return entry;
}

TEST(TextureEntry, IdentifierHashesSignedBytesShiftedByPosition) {
  struct Case {
    const char* name;
    std::uint32_t pixel;  // one pixel: bytes b0..b3 little-endian
    std::int32_t want;
  };
  const Case kCases[] = {
      // -1 at position 0, nothing else: the sum -1 masked to 27 bits.
      {"byte above 127 counts negative", 0x000000FFu, 0x7FFFFFF},
      {"positions shift left", 0x04030201u, 1 + (2 << 1) + (3 << 2) + (4 << 3)},
      {"all zero", 0u, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto entry = Entry(1, 1, {c.pixel});
    EXPECT_EQ(entry->GetId(), CMVTextureEntry::kNoId) << "not computed until asked";
    EXPECT_EQ(entry->ComputeID(), c.want);
    EXPECT_EQ(entry->GetId(), c.want);
  }
  // Past 13 bytes the shift starts again: byte 13 counts unshifted.
  std::vector<std::uint32_t> pixels(4, 0);
  pixels[3] = 0x00000100u;  // byte 13 = 1
  EXPECT_EQ(Entry(4, 1, pixels)->ComputeID(), 1);

  CMVTextureEntry empty;
  EXPECT_EQ(empty.ComputeID(), CMVTextureEntry::kNoId);
  EXPECT_EQ(empty.GetID(true), CMVTextureEntry::kNoId);
}

TEST(TextureEntry, ScaleBitOnlyWhenAskedAndFlagged) {
  auto entry = Entry(1, 1, {0x04030201u});
  const std::int32_t plain = entry->GetID(false);
  EXPECT_EQ(entry->GetID(true), plain | 0x8000000);
  entry->SetScaleFlag(false);
  EXPECT_EQ(entry->GetID(true), plain);
  EXPECT_FALSE(entry->IsScaledFill(0x48000000u));
}

TEST(TextureDecoder, SameImageKeptOncePlaceholderTakesTheRealOne) {
  CMVTextureDecoder textures;
  const CMVTextureEntry& first = textures.AddTexture(Entry(2, 1, {0xFF102030u, 0x80405060u}));
  const CMVTextureEntry& again = textures.AddTexture(Entry(2, 1, {0xFF102030u, 0x80405060u}));
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(textures.Textures().size(), 1u);

  // A 2 x 2 placeholder without file bytes under the identifier of a real
  // image takes that image; the key stays.
  auto real = Entry(3, 1, {1, 2, 3});
  const std::int32_t id = real->ComputeID();
  auto placeholder = Entry(2, 2, {0, 0, 0, 0});
  placeholder->SetId(id);
  const CMVTextureEntry& kept = textures.AddTexture(std::move(placeholder));
  const CMVTextureEntry& filled = textures.AddTexture(std::move(real));
  EXPECT_EQ(&kept, &filled);
  EXPECT_EQ(filled.GetWidth(), 3);
  EXPECT_EQ(filled.GetId(), id);

  // Any other entry of a taken identifier stays as it is.
  auto other = Entry(1, 1, {9});
  other->SetId(id);
  EXPECT_EQ(textures.AddTexture(std::move(other)).GetWidth(), 3);
}

TEST(TextureDecoder, LookupsAndUseCountsTryTheScaleBitBothWays) {
  CMVTextureDecoder textures;
  auto entry = Entry(1, 1, {7});
  entry->SetId(0x123 | 0x8000000);
  (void)textures.AddTexture(std::move(entry));
  EXPECT_NE(textures.Find(0x123), nullptr);
  EXPECT_NE(textures.Find(0x123 | 0x8000000), nullptr);
  EXPECT_EQ(textures.Find(0x124), nullptr);

  textures.CountUse(0x55 | 0x8000000);
  EXPECT_TRUE(textures.IsUsed(0x55));
  EXPECT_TRUE(textures.IsUsed(0x55 | 0x8000000));
  EXPECT_FALSE(textures.IsUsed(0x56));
  textures.ClearUse();
  EXPECT_FALSE(textures.IsUsed(0x55));

  CMVTextureDecoder merged;
  merged.AddAll(textures);
  ASSERT_NE(merged.Find(0x123), nullptr);
  EXPECT_NE(merged.Find(0x123), textures.Find(0x123)) << "a copy, not the same entry";
}

TEST(TextureEntry, FileBytesDecodeThroughTheInstalledReader) {
  CMVTextureEntry::ImageReader reader;
  reader.decode = [](std::span<const std::uint8_t> bytes, const CMVTextureEntry::FormatCode&, int& width,
                     int& height, std::vector<std::uint32_t>& pixels) {
    if (bytes.size() != 1) return false;
    width = height = 1;
    pixels = {bytes[0]};
    return true;
  };
  CMVTextureEntry::SetImageReader(reader);
  CMVTextureEntry entry;
  entry.SetEncoded({0x42}, {'p', 'n', 'g', 0});
  EXPECT_TRUE(entry.DecodeImage());
  EXPECT_EQ(entry.GetPixels()[0], 0x42);
  CMVTextureEntry copy;
  copy.SetEncoded({0x42}, {'p', 'n', 'g', 0});
  CMVTextureEntry fromBytes;
  fromBytes.CopyFrom(copy);
  EXPECT_TRUE(fromBytes.HasImage()) << "a copy of bytes without image decodes them";
  entry.SetEncoded({1, 2}, {'p', 'n', 'g', 0});
  EXPECT_FALSE(entry.DecodeImage());
  EXPECT_FALSE(entry.HasImage());
  CMVTextureEntry::SetImageReader({});
}

}  // namespace
