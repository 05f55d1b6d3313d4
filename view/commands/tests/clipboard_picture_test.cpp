// Packed DIBs from other programs: the kinds read, and the damage refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "view/commands/clipboard_picture.h"

namespace {

std::vector<std::uint8_t> Dib(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
                              std::size_t pixelBytes) {
  std::vector<std::uint8_t> out(40, 0);
  const auto put32 = [&out](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<std::uint32_t>(width));
  put32(8, static_cast<std::uint32_t>(height));
  out[12] = 1;
  out[14] = static_cast<std::uint8_t>(bits);
  put32(16, compression);
  if (compression == 3) {
    for (std::uint32_t mask : {0xFF0000u, 0xFF00u, 0xFFu})
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(mask >> (8 * i)));
  }
  for (std::size_t i = 0; i < pixelBytes; ++i) out.push_back(static_cast<std::uint8_t>(i));
  return out;
}

TEST(DecodeDib, RowsComeOutTopDownAndOpaque) {
  // 24 bits, 3 x 2, bottom up: rows of 9 bytes padded to 12.
  const auto image = mv::DecodeDib(Dib(3, 2, 24, 0, 24));
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, 3);
  ASSERT_EQ(image->height, 2);
  ASSERT_EQ(image->pixels.size(), 24u);
  // The first row out is the last stored (bytes 12..), its first pixel 12, 13, 14.
  EXPECT_EQ(image->pixels[0], 12);
  EXPECT_EQ(image->pixels[2], 14);
  EXPECT_EQ(image->pixels[3], 0xFF);
  // 32 bits with bit fields, top down.
  const auto top = mv::DecodeDib(Dib(2, -1, 32, 3, 8));
  ASSERT_TRUE(top.has_value());
  EXPECT_EQ(top->pixels[4], 4);
  EXPECT_EQ(top->pixels[7], 0xFF) << "the fourth byte is not trusted";
}

TEST(DecodeDib, RefusesWhatItCannotRead) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> oddMasks = Dib(1, 1, 32, 3, 4);
  oddMasks[40] = 0x1F;  // red mask 0xFF001F
  const Case kCases[] = {
      {"shorter than a header", std::vector<std::uint8_t>(30, 0)},
      {"rows cut short", Dib(4, 4, 32, 0, 60)},
      {"8 bits a pixel", Dib(4, 4, 8, 0, 64)},
      {"compressed", Dib(4, 4, 32, 1, 64)},
      {"zero width", Dib(0, 4, 32, 0, 64)},
      {"too wide", Dib(mv::kMaxClipboardImageSide + 1, 1, 32, 0, 0)},
      {"too many pixels", Dib(16000, 16000, 32, 0, 0)},
      {"unusual masks", oddMasks},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(mv::DecodeDib(c.bytes).has_value());
  }
}

}  // namespace
