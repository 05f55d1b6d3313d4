#include "core/util/mime_code.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <random>

#include "core/util/tests/tool_runner.h"

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string EncodeWithClass(std::string_view text) {
  const CBase64 codec;
  std::string out(static_cast<std::size_t>(CBase64::EncodedLength(static_cast<int>(text.size()))), '?');
  const int written = codec.Encode(reinterpret_cast<const std::uint8_t*>(text.data()), out.data(), static_cast<int>(text.size()));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::string DecodeWithClass(std::string_view text) {
  const CBase64 codec;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(CBase64::DecodedLengthBound(static_cast<int>(text.size()))));
  const int written = codec.Decode(text.data(), out.data(), static_cast<int>(text.size()));
  return {out.begin(), out.begin() + written};
}

TEST(Base64, Encode) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  const Case kCases[] = {
      {"empty gives nothing", "", ""},
      {"one byte pads twice", "a", "YQ=="},
      {"two bytes pad once", "ab", "YWI="},
      {"three bytes", "abc", "YWJj"},
      {"six bytes", "foobar", "Zm9vYmFy"},
      {"high bytes use + and /", "\xfb\xff\xbf", "+/+/"},
      {"zero bytes", std::string("\0\0", 2), "AAA="},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeWithClass(c.bytes), c.text);
    EXPECT_EQ(mv::Base64Encode(Bytes(c.bytes)), c.text);
  }
}

TEST(Base64, Decode) {
  struct Case {
    const char* name;
    std::string text;
    std::string bytes;
  };
  const Case kCases[] = {
      {"padded single byte", "YQ==", "a"},
      {"line break inside a group", "YW\r\nJj", "abc"},
      {"blanks and tabs skipped", " Y W\tJ j ", "abc"},
      {"first = ends the data", "YQ==YWJj", "a"},
      {"unpadded 3 characters give 2 bytes", "YWI", "ab"},
      {"unpadded 2 characters give 1 byte", "YQ", "a"},
      {"lone character gives nothing", "YWJjY", "abc"},
      {"foreign characters skipped", "Y*W-J.j", "abc"},
      {"only padding", "====", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeWithClass(c.text), c.bytes);
    const std::vector<std::uint8_t> decoded = mv::Base64Decode(c.text);
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), c.bytes);
  }
}

TEST(Base64, RefusesNullAndBadLengths) {
  const CBase64 codec;
  const CMIMECode& code = codec;  // used through the interface
  std::uint8_t bytes[4] = {1, 2, 3, 4};
  char text[8] = {};
  EXPECT_EQ(code.Encode(nullptr, text, 3), 0);
  EXPECT_EQ(code.Encode(bytes, nullptr, 3), 0);
  EXPECT_EQ(code.Encode(bytes, text, 0), 0);
  EXPECT_EQ(code.Encode(bytes, text, -1), 0);
  EXPECT_EQ(code.Decode(nullptr, bytes, 4), 0);
  EXPECT_EQ(code.Decode("YWJj", nullptr, 4), 0);
  EXPECT_EQ(code.Decode("YWJj", bytes, 0), 0);
  EXPECT_EQ(CBase64::EncodedLength(INT_MAX), 0) << "a text longer than an int can count";
  EXPECT_EQ(CBase64::EncodedLength(1'610'612'733), 2'147'483'644) << "the largest that fits";
  EXPECT_EQ(CBase64::EncodedLength(1'610'612'734), 0);
}

// The system's base64 and ours must agree both ways on arbitrary bytes.
TEST(Base64, AgreesWithSystemTool) {
  MV_REQUIRE_TOOL(tool, "base64");
  mv::test::ScratchFolder folder("base64");
  std::mt19937 random(1234);
  for (std::size_t size : {1u, 2u, 3u, 57u, 58u, 1000u, 65536u + 1u}) {
    SCOPED_TRACE(size);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    const std::filesystem::path input = folder.Path() / "input.bin";
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));

    const mv::test::ToolOutput unwrapped = mv::test::RunTool(*tool, {"-w", "0", input.string()});
    ASSERT_EQ(unwrapped.exitCode, 0);
    EXPECT_EQ(mv::Base64Encode(bytes), unwrapped.out);

    // The tool wraps at 76 characters by default; our decoder skips the breaks.
    const mv::test::ToolOutput wrapped = mv::test::RunTool(*tool, {input.string()});
    ASSERT_EQ(wrapped.exitCode, 0);
    EXPECT_EQ(mv::Base64Decode(wrapped.out), bytes);

    const std::filesystem::path text = folder.Path() / "text.b64";
    std::ofstream(text, std::ios::binary) << mv::Base64Encode(bytes);
    const mv::test::ToolOutput decoded = mv::test::RunTool(*tool, {"-d", text.string()});
    ASSERT_EQ(decoded.exitCode, 0);
    EXPECT_EQ(decoded.out, std::string(bytes.begin(), bytes.end()));
  }
}

}  // namespace
