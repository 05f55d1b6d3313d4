// The enumeration, the server-information libraries and SMB browsing.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/net/net_enum.h"
#include "platform/net/server_library.h"
#include "platform/net/smb_network.h"
#include "platform/net/system_version.h"
#include "platform/net/tests/fixed_network.h"

namespace mv::net {
namespace {

using test::Resource;

std::shared_ptr<test::FixedNetwork> ThreeShares() {
  auto network = std::make_shared<test::FixedNetwork>();
  network->children[u""] = {Resource(RESOURCEDISPLAYTYPE_SERVER, 0, RESOURCEUSAGE_CONTAINER, u"\\\\ALPHA")};
  network->children[u"\\\\ALPHA"] = {
      Resource(RESOURCEDISPLAYTYPE_SHARE, RESOURCETYPE_DISK, RESOURCEUSAGE_CONNECTABLE, u"\\\\ALPHA\\docs",
               u"Documents"),
      Resource(RESOURCEDISPLAYTYPE_SHARE, RESOURCETYPE_PRINT, RESOURCEUSAGE_CONNECTABLE, u"\\\\ALPHA\\laser"),
      Resource(RESOURCEDISPLAYTYPE_SHARE, RESOURCETYPE_DISK, RESOURCEUSAGE_CONNECTABLE, u"\\\\ALPHA\\a-much-longer-name")};
  return network;
}

std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : u"(null)"; }

TEST(NetEnumTest, ReadsBatchesThatFitAndAsksForMoreRoomWhenNoneFits) {
  test::ScopedNetwork installed(ThreeShares());
  NETRESOURCEW server{RESOURCE_GLOBALNET, 0, RESOURCEDISPLAYTYPE_SERVER, RESOURCEUSAGE_CONTAINER,
                      nullptr, const_cast<LPWSTR>(u"\\\\ALPHA"), nullptr, nullptr};
  HNETENUM enumeration = nullptr;
  ASSERT_EQ(WNetOpenEnumW(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, RESOURCEUSAGE_ALL, &server, &enumeration), NO_ERROR);
  // Too small for one record: the size one record needs.
  alignas(NETRESOURCEW) unsigned char tiny[sizeof(NETRESOURCEW) + 4];
  DWORD count = 0xFFFFFFFF, size = sizeof tiny;
  ASSERT_EQ(WNetEnumResourceW(enumeration, &count, tiny, &size), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(size, sizeof(NETRESOURCEW) + 2 * (12 + 1) + 2 * (9 + 1) + 2 * (15 + 1));
  // Room for one record at a time: every record once, in order, texts intact.
  std::vector<std::u16string> seen;
  for (;;) {
    std::vector<NETRESOURCEW> room(8);  // aligned, 8 records' worth of bytes
    DWORD want = 0xFFFFFFFF, bytes = size;
    const DWORD result = WNetEnumResourceW(enumeration, &want, room.data(), &bytes);
    if (result == static_cast<DWORD>(ERROR_MORE_DATA)) {
      size = bytes;
      continue;
    }
    if (result == static_cast<DWORD>(ERROR_NO_MORE_ITEMS)) break;
    ASSERT_EQ(result, NO_ERROR);
    ASSERT_EQ(want, 1u);
    seen.push_back(Text(room[0].lpRemoteName) + u"|" + Text(room[0].lpComment) + u"|" +
                   Text(room[0].lpLocalName) + u"|" + static_cast<char16_t>(u'0' + room[0].dwType));
  }
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"\\\\ALPHA\\docs|Documents|(null)|1", u"\\\\ALPHA\\laser|(null)|(null)|2",
                                               u"\\\\ALPHA\\a-much-longer-name|(null)|(null)|1"}));
  EXPECT_EQ(WNetCloseEnum(enumeration), NO_ERROR);
}

TEST(NetEnumTest, FiltersByTypeAndUsageAndRefusesWhatCannotBeBrowsed) {
  test::ScopedNetwork installed(ThreeShares());
  NETRESOURCEW server{RESOURCE_GLOBALNET, 0, RESOURCEDISPLAYTYPE_SERVER, RESOURCEUSAGE_CONTAINER,
                      nullptr, const_cast<LPWSTR>(u"\\\\ALPHA"), nullptr, nullptr};
  const auto count = [&](DWORD type, DWORD usage) {
    HNETENUM enumeration = nullptr;
    if (WNetOpenEnumW(RESOURCE_GLOBALNET, type, usage, &server, &enumeration) != NO_ERROR) return -1;
    std::vector<NETRESOURCEW> room(64);
    DWORD want = 0xFFFFFFFF, bytes = static_cast<DWORD>(room.size() * sizeof(NETRESOURCEW));
    const DWORD result = WNetEnumResourceW(enumeration, &want, room.data(), &bytes);
    WNetCloseEnum(enumeration);
    return result == NO_ERROR ? static_cast<int>(want) : 0;
  };
  EXPECT_EQ(count(RESOURCETYPE_ANY, RESOURCEUSAGE_ALL), 3);
  EXPECT_EQ(count(RESOURCETYPE_PRINT, RESOURCEUSAGE_ALL), 1);
  EXPECT_EQ(count(RESOURCETYPE_DISK, RESOURCEUSAGE_ALL), 2);
  EXPECT_EQ(count(RESOURCETYPE_ANY, RESOURCEUSAGE_CONTAINER), 0);

  HNETENUM enumeration = nullptr;
  EXPECT_EQ(WNetOpenEnumW(RESOURCE_CONNECTED, 0, 0, nullptr, &enumeration), ERROR_NOT_SUPPORTED);
  NETRESOURCEW unknown = server;
  unknown.lpRemoteName = const_cast<LPWSTR>(u"\\\\NOBODY");
  EXPECT_EQ(WNetOpenEnumW(RESOURCE_GLOBALNET, 0, 0, &unknown, &enumeration), ERROR_NO_NETWORK);
  NETRESOURCEW share = server;
  share.dwUsage = RESOURCEUSAGE_CONNECTABLE;
  EXPECT_NE(WNetOpenEnumW(RESOURCE_GLOBALNET, 0, 0, &share, &enumeration), NO_ERROR) << "a share holds nothing";
  NETRESOURCEW nameless = server;
  nameless.lpRemoteName = nullptr;
  EXPECT_NE(WNetOpenEnumW(RESOURCE_GLOBALNET, 0, 0, &nameless, &enumeration), NO_ERROR) << "not the top again";
  nameless.lpRemoteName = const_cast<LPWSTR>(u"");
  EXPECT_NE(WNetOpenEnumW(RESOURCE_GLOBALNET, 0, 0, &nameless, &enumeration), NO_ERROR);
  EXPECT_EQ(enumeration, nullptr);
}

TEST(ServerLibraryTest, BothCallFormsAnswerFromTheProviderOrFail) {
  auto network = ThreeShares();
  network->servers[u"\\\\ALPHA"] = {0x3, 6, 1, u"Main server"};
  test::ScopedNetwork installed(network);

  auto current = SystemLibrary::Load(u"NETAPI32.DLL");
  ASSERT_NE(current, nullptr);
  auto get = reinterpret_cast<NetServerGetInfoFn>(current->Procedure("NetServerGetInfo"));
  auto release = reinterpret_cast<NetApiBufferFreeFn>(current->Procedure("NetApiBufferFree"));
  ASSERT_TRUE(get && release && current->Procedure("NetApiBufferAllocate"));
  BYTE* buffer = nullptr;
  ASSERT_EQ(get(u"\\\\ALPHA", 101, &buffer), NERR_Success);
  const auto* info = reinterpret_cast<const SERVER_INFO_101*>(buffer);
  EXPECT_EQ(info->sv101_type, 0x3u);
  EXPECT_EQ(info->sv101_version_major, 6u);
  EXPECT_EQ(info->sv101_version_minor, 1u);
  EXPECT_EQ(std::u16string(info->sv101_name), u"ALPHA");
  EXPECT_EQ(std::u16string(info->sv101_comment), u"Main server");
  release(buffer);
  EXPECT_EQ(get(u"\\\\NOBODY", 101, &buffer), ERROR_BAD_NETPATH);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(get(u"\\\\ALPHA", 100, &buffer), ERROR_INVALID_LEVEL);

  auto older = SystemLibrary::Load(u"Svrapi.dll");
  ASSERT_NE(older, nullptr);
  EXPECT_EQ(older->Procedure("NetApiBufferFree"), nullptr);
  auto get9x = reinterpret_cast<NetServerGetInfo9xFn>(older->Procedure("NetServerGetInfo"));
  ASSERT_NE(get9x, nullptr);
  USHORT needed = 0;
  ASSERT_EQ(get9x("\\\\ALPHA", 1, nullptr, 0, &needed), NERR_BufTooSmall);
  EXPECT_EQ(needed, sizeof(server_info_1) + 12);
  std::vector<server_info_1> room(2);
  ASSERT_EQ(get9x("\\\\ALPHA", 1, reinterpret_cast<char*>(room.data()), needed, &needed), NERR_Success);
  EXPECT_STREQ(room[0].sv1_name, "ALPHA");
  EXPECT_EQ(room[0].sv1_type, 0x3u);
  EXPECT_EQ(room[0].sv1_version_major, 6);
  EXPECT_STREQ(room[0].sv1_comment, "Main server");

  EXPECT_EQ(SystemLibrary::Load(u"kernel32.dll"), nullptr);
  network->serverLibrary = false;
  EXPECT_EQ(SystemLibrary::Load(u"Netapi32.dll"), nullptr);
}

TEST(SystemVersionTest, ReportsTheNtPlatformAndChecksTheRecordSize) {
  OSVERSIONINFOW info{};
  EXPECT_FALSE(GetVersionExW(&info));
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExW(&info));
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_GT(info.dwMajorVersion, 0u);
}

TEST(SmbNetworkTest, NamesCannotReachOutsideTheirPlaceInTheAddress) {
  EXPECT_EQ(SmbUrl(u"WORKGROUP"), "smb://WORKGROUP");
  EXPECT_EQ(SmbUrl(u"a/b@c:445?x"), "smb://a%2Fb%40c%3A445%3Fx");
  EXPECT_EQ(SmbUrl(u"caf\u00e9"), "smb://caf%C3%A9");
  EXPECT_TRUE(IsPlainHostName("host-1.example"));
  EXPECT_FALSE(IsPlainHostName("-option"));
  EXPECT_FALSE(IsPlainHostName("a b"));
  EXPECT_FALSE(IsPlainHostName(""));
}

// No SMB service answers here: browsing ends, it does not hang. A server
// that refuses connections cannot be browsed; the top always has the
// provider record.
TEST(SmbNetworkTest, BrowsingWithoutANetworkEndsWithNothing) {
  SmbNetworkProvider provider;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(provider.Available()) << "the SMB client library is one of the program's packages";
  const auto top = provider.Children(nullptr);
  ASSERT_TRUE(top.has_value());
  ASSERT_EQ(top->size(), 1u);
  EXPECT_EQ((*top)[0].displayType, RESOURCEDISPLAYTYPE_NETWORK);
  const auto workgroups = provider.Children(&(*top)[0]);
  if (workgroups) {
    for (const NetResourceInfo& workgroup : *workgroups) EXPECT_EQ(workgroup.displayType, RESOURCEDISPLAYTYPE_DOMAIN);
  }
  const NetResourceInfo refused = test::Resource(RESOURCEDISPLAYTYPE_SERVER, 0, RESOURCEUSAGE_CONTAINER, u"\\\\127.0.0.1");
  EXPECT_FALSE(provider.Children(&refused).has_value());
  EXPECT_FALSE(provider.ServerInfo(u"\\\\127.0.0.1").has_value());
  // Bounded by the provider's time-outs, a handful of requests at most.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4 * SmbNetworkProvider::kTimeoutMilliseconds / 1000));
}

}  // namespace
}  // namespace mv::net
