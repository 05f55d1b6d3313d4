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
      {"control characters", "total 1\n-rw- f\n", "f\x01\x02\r\n", {"ftp://h/pub/f"}},
      // A name is never read as a scheme, a query or another host.
      {"scheme-like name", "total 1\n-rw- x\n", "http:evil\n", {"ftp://h/pub/http%3Aevil"}},
      {"query-like name", "total 1\n-rw- x\n", "a?b#c\n", {"ftp://h/pub/a%3Fb%23c"}},
      {"climbing name", "total 1\n-rw- x\n", "../../../../x\n", {"ftp://h/x"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AsText(FtpEntryAddresses(u"ftp://h/pub/", c.longListing, c.names)), c.expected) << c.name;
}

}  // namespace
}  // namespace mv::wizards::web
