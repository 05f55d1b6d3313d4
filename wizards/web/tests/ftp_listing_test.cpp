// Folder listings of FTP servers turned into entry addresses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "wizards/web/ftp_runner.h"
#include "wizards/web/url_filters.h"

namespace mv::wizards::web {
namespace {

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(MV_TEST_DATA_DIR) / "ftp" / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> AsText(const std::vector<std::u16string>& addresses) {
  std::vector<std::string> out;
  for (const auto& address : addresses) out.emplace_back(address.begin(), address.end());
  return out;
}

TEST(FtpListingTest, UnixLongListingMarksFoldersAndTypesEntries) {
  const auto addresses =
      FtpEntryAddresses(u"ftp://h/pub/", ReadFixture("unix_long.txt"), ReadFixture("unix_names.txt"));
  EXPECT_EQ(AsText(addresses), (std::vector<std::string>{"ftp://h/pub/docs/", "ftp://h/pub/readme",
                                                         "ftp://h/pub/tool.zip", "ftp://h/pub/my files/"}));
  // Folders, files by extension and files without one, as the FTP crawl types them.
  const FTPTagSelector selector;
  std::vector<std::int32_t> types;
  for (const auto& address : addresses) types.push_back(selector.SelectType(address));
  EXPECT_EQ(types, (std::vector<std::int32_t>{26, 20, 9, 26}));
}

TEST(FtpListingTest, PairsByPositionAndStaysInItsFolder) {
  const struct {
    const char* name;
    std::string longListing, names;
    std::vector<std::string> expected;
  } cases[] = {
      {"empty folder", "total 0\n", "", {}},
      {"no listing at all", "", "", {}},
      // Without a header line every entry keeps its own folder mark.
      {"no header", "drwx a\n-rw- b\ndrwx c\n", "a\nb\nc\n", {"ftp://h/pub/a/", "ftp://h/pub/b", "ftp://h/pub/c/"}},
      {"dot entries", "total 3\ndrwx .\ndrwx ..\n-rw- f\n", ".\n..\nf\n", {"ftp://h/pub/f"}},
      {"more names than entries", "total 1\n-rw- f\n", "f\ng\n", {"ftp://h/pub/f"}},
      {"line ends", "total 2\n-rw- f\r\n-rw- g\r\n", "f\r\ng\r\n", {"ftp://h/pub/f", "ftp://h/pub/g"}},
      // A name is never read as a scheme, a query or another host.
      {"scheme-like name", "total 1\n-rw- x\n", "http:evil\n", {"ftp://h/pub/http%3Aevil"}},
      {"query-like name", "total 1\n-rw- x\n", "a?b#c\n", {"ftp://h/pub/a%3Fb%23c"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AsText(FtpEntryAddresses(u"ftp://h/pub/", c.longListing, c.names)), c.expected) << c.name;
}

// A name that would reach outside the listed folder, or that holds control
// characters, is passed over; the entries around it stay paired with their
// own folder marks.
TEST(FtpListingTest, NamesLeavingTheFolderAreRefused) {
  const std::string refused[] = {
      // separators
      "../../../../x", "a/../../x", "/etc", "//other.host/x", "sub/file", "\\\\other\\x", "..\\x", "a\\b",
      // control characters
      "f\x01\x02", "a\tb", std::string("a\0b", 3), "x\x7f", "\x01.",
      // cut by the line limit
      std::string(1024, 'n'),
  };
  for (const std::string& name : refused) {
    const auto addresses =
        AsText(FtpEntryAddresses(u"ftp://h/pub/", "total 3\n-rw- a\ndrwx b\n-rw- c\n", "a\n" + name + "\nc\n"));
    EXPECT_EQ(addresses, (std::vector<std::string>{"ftp://h/pub/a", "ftp://h/pub/c"})) << name;
  }
  // A listing the fuzzer found: zero bytes, dots and a slash among the names.
  std::ifstream in(std::filesystem::path(MV_TEST_DATA_DIR) / "../fuzz/web_ftp_listing/names_with_zero_bytes_and_dots",
                   std::ios::binary);
  const std::string found((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_NE(found.find('\0'), std::string::npos);
  const std::size_t split = found.find('\0');
  for (const std::string& address :
       AsText(FtpEntryAddresses(u"ftp://h/pub/", found.substr(0, split), found.substr(split + 1)))) {
    ASSERT_EQ(address.rfind("ftp://h/pub/", 0), 0u) << address;
    std::string entry = address.substr(12);
    if (!entry.empty() && entry.back() == '/') entry.pop_back();
    EXPECT_FALSE(entry.empty());
    for (const unsigned char c : entry) EXPECT_TRUE(c >= 0x20 && c != '/' && c != '\\') << address;
  }
  EXPECT_EQ(AsText(FtpEntryAddresses(u"ftp://h/pub/", "-rw- x\n", std::string(1023, 'n'))),
            (std::vector<std::string>{"ftp://h/pub/" + std::string(1023, 'n')}))
      << "the longest name a line may hold";
}

}  // namespace
}  // namespace mv::wizards::web
