#include "exchange/export/block_deflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <charconv>
#include <random>
#include <string>

#include "exchange/export/pdf_output.h"

namespace {

// Inflates a whole zlib stream (header and checksum checked); empty with
// `ok` false when it is not one complete, valid stream.
std::vector<std::uint8_t> InflateAll(const std::vector<std::uint8_t>& packed, bool& ok) {
  std::vector<std::uint8_t> out;
  z_stream z{};
  ok = inflateInit(&z) == Z_OK;
  if (!ok) return out;
  z.next_in = const_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  std::uint8_t chunk[65536];
  int result = Z_OK;
  while (result == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    result = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
  }
  ok = result == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  return out;
}

std::vector<std::uint8_t> OneCall(const std::vector<std::uint8_t>& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> out(size);
  EXPECT_EQ(compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9), Z_OK);
  out.resize(size);
  return out;
}

// Page-content-like text with some noise, so that matches reach back across
// block boundaries but the data is not trivially repetitive.
std::vector<std::uint8_t> ContentLike(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) {
    text += std::to_string(random() % 600) + ".0000 " + std::to_string(random() % 800) + ".0000 l\r\n";
    if (random() % 7 == 0) text += "0.122 0.306 0.475 RG\r\n";
  }
  text.resize(size);
  return {text.begin(), text.end()};
}

TEST(BlockDeflaterTest, JoinedBlocksInflateToTheInput) {
  struct Case {
    const char* name;
    std::size_t size;
    std::size_t block;
    unsigned workers;
    std::size_t piece;  // bytes per Append
  };
  const Case kCases[] = {
      {"empty", 0, 4096, 2, 1},
      {"one byte", 1, 4096, 2, 1},
      {"exactly one block", 4096, 4096, 2, 4096},
      {"one block and one byte", 4097, 4096, 2, 100},
      {"blocks shorter than the window, no workers", 200000, 1000, 0, 333},
      {"blocks shorter than the window, workers", 200000, 1000, 3, 7},
      {"window-sized blocks", 300000, 32768, 3, 65536},
      {"large pieces over many blocks", 3000000, 65536, 7, 1000000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto input = ContentLike(c.size, static_cast<unsigned>(c.size));
    mv::BlockDeflater deflater(c.block, c.workers);
    for (std::size_t at = 0; at < input.size(); at += c.piece)
      deflater.Append(input.data() + at, std::min(c.piece, input.size() - at));
    const auto packed = deflater.Finish();
    bool ok = false;
    EXPECT_EQ(InflateAll(packed, ok), input);
    EXPECT_TRUE(ok);
    // Level 9 on every block, each primed with the window before it: about
    // as small as one call over the whole, less a block's own code tables.
    EXPECT_LE(packed.size(), OneCall(input).size() + input.size() / c.block * 64 + 16);
  }
}

TEST(BlockDeflaterTest, SmallInputIsTheOneCallStream) {
  for (const std::size_t size : {0, 10, 5000, 65536}) {
    const auto input = ContentLike(size, 7);
    EXPECT_EQ(mv::Deflate(input), OneCall(input)) << size;
  }
}

TEST(BlockDeflaterTest, MatchesReachIntoThePreviousBlock) {
  // 1 KB of noise repeated: a block that could not see the one before would
  // store its first kilobyte as literals again (100 KB in all).
  std::mt19937 random(3);
  std::vector<std::uint8_t> noise(1024);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
  std::vector<std::uint8_t> input;
  for (int i = 0; i < 400; ++i) input.insert(input.end(), noise.begin(), noise.end());
  mv::BlockDeflater deflater(4096, 2);
  deflater.Append(input.data(), input.size());
  const auto packed = deflater.Finish();
  EXPECT_LT(packed.size(), 1024u + 100 * 64);
  bool ok = false;
  EXPECT_EQ(InflateAll(packed, ok), input);
}

TEST(BlockDeflaterTest, ReusedAfterFinishAndDroppedMidStream) {
  mv::BlockDeflater deflater(1000, 2);
  const auto first = ContentLike(5000, 1), second = ContentLike(7000, 2);
  deflater.Append(first.data(), first.size());
  (void)deflater.Finish();
  deflater.Append(second.data(), second.size());
  bool ok = false;
  EXPECT_EQ(InflateAll(deflater.Finish(), ok), second);
  EXPECT_TRUE(ok);
  // Destroyed with blocks queued and in the workers' hands: joins, no leak.
  mv::BlockDeflater dropped(1000, 3);
  const auto big = ContentLike(500000, 3);
  dropped.Append(big.data(), big.size());
}

// The fast fixed-point path against the library's exact conversion.
std::string Exact(double value, int decimals) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);
  return text;
}

std::string Fast(double value, int decimals) {
  char buffer[400];
  return std::string(buffer, mv::FormatFixed(buffer, value, decimals));
}

TEST(FormatFixedTest, PrintsAsTheExactConversion) {
  struct Case {
    double value;
    int decimals;
    const char* want;
  };
  const Case kCases[] = {
      {0, 4, "0.0000"},          {-0.0, 3, "0.000"},          {-0.00004, 4, "0.0000"},
      {-0.00005001, 4, "-0.0001"}, {0.99994999, 4, "0.9999"},   {0.99995, 4, "1.0000"},
      {1.0625, 3, "1.062"},       {1.0635, 3, "1.063"},        {2.5, 0, "2"},
      {123456.78125, 4, "123456.7812"}, {-36.5, 4, "-36.5000"}, {1e20, 3, "100000000000000000000.000"},
      {0.1, 3, "0.100"},          {72.0 / 254.0, 4, "0.2835"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Fast(c.value, c.decimals), c.want) << c.value;
    EXPECT_EQ(Fast(c.value, c.decimals), Exact(c.value, c.decimals)) << c.value;
  }
  // Page coordinates, colour components and sizes as floats and doubles,
  // and values on and beside every half of the last printed digit.
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> page(-20000, 20000);
  for (int i = 0; i < 200000; ++i) {
    const double d = page(random);
    const float f = static_cast<float>(d / 100);
    ASSERT_EQ(Fast(d, 4), Exact(d, 4)) << d;
    ASSERT_EQ(Fast(f, 3), Exact(f, 3)) << f;
    const double half = (static_cast<double>(static_cast<std::int64_t>(d * 1000)) + 0.5) / 1000;
    for (const double near : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e9)})
      ASSERT_EQ(Fast(near, 3), Exact(near, 3)) << near;
  }
}

}  // namespace
