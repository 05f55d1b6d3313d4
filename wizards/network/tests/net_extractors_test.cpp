// Names, classification and server details of network records.
#include <gtest/gtest.h>

#include "wizards/network/net_extractors.h"
#include "wizards/network/tests/net_fixture.h"

namespace mv::wizards::network {
namespace {

using test::OfficeNetwork;
using test::ScopedNetwork;

NETRESOURCEW Record(DWORD displayType, DWORD type, const char16_t* remote, const char16_t* comment = nullptr) {
  return NETRESOURCEW{RESOURCE_GLOBALNET, type, displayType, RESOURCEUSAGE_CONTAINER, nullptr,
                      const_cast<LPWSTR>(remote), const_cast<LPWSTR>(comment), nullptr};
}

TEST(LastWordExtractorTest, TakesTheLastWordOfPathsAndAddresses) {
  const struct {
    const char16_t* full;
    const char16_t* shortName;
  } cases[] = {
      {u"\\\\ALPHA", u"ALPHA"},
      {u"\\\\ALPHA\\docs", u"docs"},
      {u"Fixture Network", u"Fixture Network"},
      {u"http://host/a/folder/", u"folder"},
      {u"word/", u"word"},
      {u"http://host/page.html?next=a/b", u"page.html"},
      {u"a\\b/c\\d", u"c\\d"},  // a slash is looked for before a backslash
      {u"", u""},
  };
  const LastWordExtractor extractor;
  for (const auto& c : cases) EXPECT_EQ(extractor.Extract(c.full), c.shortName) << std::string(c.full, c.full + 3);
}

TEST(StdWinNetSelectorTest, ResourceTypeWinsThenDisplayTypeDecides) {
  const struct {
    DWORD displayType, type;
    std::int32_t code;
  } cases[] = {
      {RESOURCEDISPLAYTYPE_DOMAIN, RESOURCETYPE_DISK, kDiskType},
      {RESOURCEDISPLAYTYPE_SERVER, RESOURCETYPE_PRINT, kPrinterType},
      {RESOURCEDISPLAYTYPE_DOMAIN, RESOURCETYPE_ANY, kDomainType},
      {RESOURCEDISPLAYTYPE_GENERIC, RESOURCETYPE_ANY, kServerType},
      {RESOURCEDISPLAYTYPE_SERVER, RESOURCETYPE_ANY, kServerType},
      {RESOURCEDISPLAYTYPE_SHARE, RESOURCETYPE_ANY, kServerType},
      {RESOURCEDISPLAYTYPE_NETWORK, RESOURCETYPE_ANY, kGroupType},
      {RESOURCEDISPLAYTYPE_GROUP, RESOURCETYPE_ANY, kGroupType},
  };
  const StdWinNetSelector selector;
  for (const auto& c : cases)
    EXPECT_EQ(selector.Select(Record(c.displayType, c.type, u"x")), c.code) << c.displayType << "/" << c.type;
}

TEST(ServerTypesTextTest, EverySetBitGivesItsTextAndASemicolon) {
  EXPECT_EQ(ServerTypesText(0), u"");
  EXPECT_EQ(ServerTypesText(0x3), u" Workstation; Server ;");
  EXPECT_EQ(ServerTypesText(0x80000000u | 0x40000), u" MasterBrowser ; Primary domain ;");
  // Bits without text (0x100000) or with an empty one (0x1000000).
  EXPECT_EQ(ServerTypesText(0x1100000), u";;");
}

class NetExtractorTest : public ::testing::Test {
 protected:
  std::shared_ptr<test::FixedNetwork> m_network = OfficeNetwork();
  ScopedNetwork m_installed{m_network};
};

TEST_F(NetExtractorTest, ServerDetailsThroughEitherKernelAndWithout) {
  const NETRESOURCEW alpha = Record(RESOURCEDISPLAYTYPE_SERVER, 0, u"\\\\ALPHA", u"Main");
  OSVERSIONINFOW older{};
  older.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
  WinNetFactory current;  // the system answers with the NT platform
  WinNetFactory previous(&older);
  ASSERT_NE(dynamic_cast<WinNTNetKernel*>(current.Kernel()), nullptr);
  ASSERT_NE(dynamic_cast<Win98NetKernel*>(previous.Kernel()), nullptr);
  for (WinNetFactory* factory : {&current, &previous}) {
    auto extractor = factory->CreateExtractor(alpha);
    EXPECT_EQ(extractor->FullName(), u"\\\\ALPHA");
    EXPECT_EQ(extractor->ShortName(), u"ALPHA");
    EXPECT_EQ(extractor->IpAddresses(), u"10.0.0.1,192.168.1.20");
    EXPECT_EQ(extractor->ServerTypes(), u" Workstation; Server ;");
    EXPECT_EQ(extractor->Version(), u"6.1");
    EXPECT_EQ(extractor->Version(), std::nullopt) << "the information is released once read";
    EXPECT_EQ(extractor->Comment(), u"Main");
  }
  // A server the library knows nothing of: no types, no version; an
  // unknown host: an empty address list.
  const NETRESOURCEW betaRecord = Record(RESOURCEDISPLAYTYPE_SERVER, 0, u"\\\\BETA");
  auto beta = current.CreateExtractor(betaRecord);
  EXPECT_EQ(beta->ServerTypes(), u"");
  EXPECT_EQ(beta->Version(), std::nullopt);
  EXPECT_EQ(beta->IpAddresses(), u"");
  EXPECT_EQ(beta->Comment(), std::nullopt);
  // A failed version query: no kernel, names and addresses all the same.
  WinNetFactory unknown(nullptr);
  auto plain = unknown.CreateExtractor(alpha);
  EXPECT_EQ(plain->ServerTypes(), std::nullopt);
  EXPECT_EQ(plain->IpAddresses(), u"10.0.0.1,192.168.1.20");
}

TEST_F(NetExtractorTest, MissingServerLibraryLeavesTypesOutButNotAddresses) {
  m_network->serverLibrary = false;
  WinNetFactory factory;
  ASSERT_NE(factory.Kernel(), nullptr);
  EXPECT_FALSE(factory.Kernel()->Loaded());
  const NETRESOURCEW alpha = Record(RESOURCEDISPLAYTYPE_SERVER, 0, u"\\\\ALPHA");
  auto extractor = factory.CreateExtractor(alpha);
  EXPECT_EQ(extractor->ServerTypes(), std::nullopt);
  EXPECT_EQ(extractor->Version(), std::nullopt);
  EXPECT_EQ(extractor->IpAddresses(), u"10.0.0.1,192.168.1.20");
}

TEST_F(NetExtractorTest, OnlyPlainHostNamesReachTheResolver) {
  WinNetFactory factory;
  for (const char16_t* remote : {u"\\\\-oops", u"\\\\a b", u"\\\\x/../y", u"\\", u"\\\\ALPHA"})
    factory.CreateExtractor(Record(RESOURCEDISPLAYTYPE_SERVER, 0, remote))->IpAddresses();
  EXPECT_EQ(m_network->looked, std::vector<std::string>{"ALPHA"});
  NETRESOURCEW nameless = Record(RESOURCEDISPLAYTYPE_SERVER, 0, nullptr);
  auto extractor = factory.CreateExtractor(nameless);
  EXPECT_EQ(extractor->ShortName(), u"invalid name");
  EXPECT_EQ(extractor->FullName(), u"");
  EXPECT_EQ(extractor->IpAddresses(), u"");
}

}  // namespace
}  // namespace mv::wizards::network
