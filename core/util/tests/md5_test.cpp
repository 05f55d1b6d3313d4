#include "core/util/md5.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "core/util/tests/tool_runner.h"

namespace {

std::string Hex(const mv::Md5Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : digest) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

mv::Md5Digest Md5Of(std::string_view text) {
  return mv::Md5({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(Md5, TestSuiteOfRfc1321) {
  struct Case {
    std::string text;
    const char* digest;
  };
  const Case kCases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Hex(Md5Of(c.text)), c.digest);
  }
}

TEST(Md5, PiecewiseUpdatesMatchOneUpdate) {
  std::string text(1000, '\0');
  std::mt19937 random(7);
  for (char& c : text) c = static_cast<char>(random());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  // Piece sizes that straddle the 64-byte block and the 56-byte padding edge.
  for (std::size_t piece : {1u, 7u, 55u, 56u, 63u, 64u, 65u, 200u}) {
    SCOPED_TRACE(piece);
    mv::Md5Context context;
    MD5Init(context);
    for (std::size_t i = 0; i < text.size(); i += piece) MD5Update(context, bytes + i, std::min(piece, text.size() - i));
    mv::Md5Digest digest;
    MD5Final(digest.data(), context);
    EXPECT_EQ(digest, Md5Of(text));
  }
}

TEST(Md5, AgreesWithMd5sum) {
  MV_REQUIRE_TOOL(tool, "md5sum");
  mv::test::ScratchFolder folder("md5");
  std::mt19937 random(99);
  for (std::size_t size : {0u, 55u, 56u, 64u, 119u, 120u, 100'000u}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    const std::filesystem::path input = folder.Path() / "input.bin";
    std::ofstream(input, std::ios::binary) << bytes;
    const mv::test::ToolOutput result = mv::test::RunTool(*tool, {"-b", input.string()});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.substr(0, 32), Hex(Md5Of(bytes)));
  }
}

}  // namespace
