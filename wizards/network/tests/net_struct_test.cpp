// The network structure file: its text for a fixed network, server
// information through either library or none, the progress and the export.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/utf16.h"
#include "wizards/network/net_struct.h"
#include "wizards/network/tests/net_fixture.h"

namespace mv::wizards::network {
namespace {

using test::OfficeNetwork;
using test::ScopedNetwork;

std::string WalkText(const OSVERSIONINFOW* version, CNWProgressDlgThread& progress) {
  std::FILE* file = std::tmpfile();
  CNWWINBrowseNetwork(file, version, progress).Walk();
  std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  return text;
}

std::string L(int tabs, const std::string& text) { return std::string(static_cast<std::size_t>(tabs), '\t') + text + "\n"; }

OSVERSIONINFOW Platform(DWORD id) {
  OSVERSIONINFOW version{};
  version.dwPlatformId = id;
  return version;
}

std::string Share(int level, const std::string& name, const std::string& comment, const std::string& type) {
  std::string text = L(level, "<resource>") + L(level + 1, "<remotename>" + name + "</remotename>");
  if (!comment.empty()) text += L(level + 1, "<comment>" + comment + "</comment>");
  return text + L(level + 1, "<provider>Fixture Network</provider>") + L(level + 1, "<displaytype>Share</displaytype>") +
         L(level + 1, "<type>" + type + "</type>") + L(level, "</resource>");
}

const std::string kHeader = "<?xml version='1.0' ?>\n\n<netstruct  Version='100'>\n";

TEST(NetStructTest, WritesTheWholeNetworkNestedAndEscaped) {
  ScopedNetwork installed(OfficeNetwork());
  const OSVERSIONINFOW nt = Platform(VER_PLATFORM_WIN32_NT);
  CNWProgressDlgThread progress;
  const std::string expected =
      kHeader + L(0, "<resource>") + L(1, "<remotename>Fixture Network</remotename>") +
      L(1, "<provider>Fixture Network</provider>") + L(1, "<displaytype>Network</displaytype>") + L(1, "<contents>") +
      L(2, "<resource>") + L(3, "<remotename>OFFICE</remotename>") + L(3, "<provider>Fixture Network</provider>") +
      L(3, "<displaytype>Domain</displaytype>") + L(3, "<contents>") +
      L(4, "<resource>") + L(5, "<remotename>\\\\ALPHA</remotename>") + L(5, "<comment>Main &amp; backup</comment>") +
      L(5, "<provider>Fixture Network</provider>") + L(5, "<displaytype>Server</displaytype>") +
      L(5, "<servertype>-Workstation-Server-AllServers-</servertype>") + L(5, "<serverversion>6.1</serverversion>") +
      L(5, "<serverip>10.0.0.1") + L(6, "192.168.1.20</serverip>") + L(5, "<contents>") +
      Share(6, "\\\\ALPHA\\docs", "Bob&apos;s files", "Disk") + Share(6, "\\\\ALPHA\\laser", "", "Print") +
      L(5, "</contents>") + L(4, "</resource>") +
      L(4, "<resource>") + L(5, "<remotename>\\\\BETA</remotename>") + L(5, "<provider>Fixture Network</provider>") +
      L(5, "<displaytype>Server</displaytype>") + L(5, "<contents>") + Share(6, "\\\\BETA\\public", "", "Disk") +
      L(5, "</contents>") + L(4, "</resource>") +
      L(3, "</contents>") + L(2, "</resource>") + L(1, "</contents>") + L(0, "</resource>") + "</netstruct>";
  EXPECT_EQ(WalkText(&nt, progress), expected);
  EXPECT_EQ(progress.resources, 7);
  EXPECT_EQ(progress.servers, 2);
  EXPECT_EQ(progress.disks, 2);
  EXPECT_EQ(progress.printers, 1);
}

TEST(NetStructTest, ServerTypesByLibraryAndNoneWithoutOne) {
  auto network = OfficeNetwork();
  network->servers[u"\\\\ALPHA"].type = 0x1803;
  ScopedNetwork installed(network);
  const OSVERSIONINFOW nt = Platform(VER_PLATFORM_WIN32_NT), older = Platform(VER_PLATFORM_WIN32_WINDOWS);
  const struct {
    const OSVERSIONINFOW* version;
    bool library;
    const char* types;  // null: no server elements
  } cases[] = {
      {&nt, true, "<servertype>-Workstation-Server-XENIXServer-ServerUNIX-NT-AllServers-</servertype>"},
      {&older, true, "<servertype>-Workstation-Server-AllServers-</servertype>"},
      {&nt, false, nullptr},
      {nullptr, true, nullptr},
  };
  for (const auto& c : cases) {
    network->serverLibrary = c.library;
    CNWProgressDlgThread progress;
    const std::string text = WalkText(c.version, progress);
    SCOPED_TRACE(text);
    EXPECT_NE(text.find("<serverip>10.0.0.1\n"), std::string::npos);
    if (c.types) {
      EXPECT_NE(text.find(std::string("\t") + c.types + "\n\t\t\t\t\t<serverversion>6.1</serverversion>\n"),
                std::string::npos);
    } else {
      EXPECT_EQ(text.find("<servertype>"), std::string::npos);
      EXPECT_EQ(text.find("<serverversion>"), std::string::npos);
    }
  }
  network->serverLibrary = false;
  CNWProgressDlgThread progress;
  std::FILE* sink = std::tmpfile();
  CNWWINBrowseNetwork walker(sink, &nt, progress);
  EXPECT_EQ(walker.WriteServerInfoNT(u"\\\\ALPHA", 0), -2);
  std::fclose(sink);
}

TEST(NetStructTest, EmptyNetworkAndPrinterContainersAndStop) {
  auto network = std::make_shared<test::FixedNetwork>();
  network->children[u""] = {};
  ScopedNetwork installed(network);
  const OSVERSIONINFOW nt = Platform(VER_PLATFORM_WIN32_NT);
  CNWProgressDlgThread empty;
  EXPECT_EQ(WalkText(&nt, empty), kHeader + "</netstruct>");
  EXPECT_EQ(empty.resources, 0);

  // A print resource that holds others is a container, not a printer.
  network->children[u""] = {test::Resource(RESOURCEDISPLAYTYPE_GENERIC, RESOURCETYPE_PRINT, RESOURCEUSAGE_CONTAINER,
                                           u"Printers"),
                            test::Resource(RESOURCEDISPLAYTYPE_SHARE, RESOURCETYPE_PRINT, RESOURCEUSAGE_CONNECTABLE,
                                           u"\\\\A\\p")};
  network->children[u"Printers"] = {};
  CNWProgressDlgThread printers;
  WalkText(&nt, printers);
  EXPECT_EQ(printers.printers, 1);
  EXPECT_EQ(printers.resources, 2);

  // Stopped before the walk: header and end tag only.
  CNWProgressDlgThread stopped;
  stopped.stop = 1;
  EXPECT_EQ(WalkText(&nt, stopped), kHeader + "</netstruct>");
}

TEST(NetStructTest, ContainerHoldingItselfEndsAtTheNestingLimit) {
  auto network = std::make_shared<test::FixedNetwork>();
  const auto loop = test::Resource(RESOURCEDISPLAYTYPE_GENERIC, RESOURCETYPE_ANY, RESOURCEUSAGE_CONTAINER, u"LOOP");
  network->children[u""] = {loop};
  network->children[u"LOOP"] = {loop};
  ScopedNetwork installed(network);
  const OSVERSIONINFOW nt = Platform(VER_PLATFORM_WIN32_NT);
  CNWProgressDlgThread progress;
  const std::string text = WalkText(&nt, progress);
  EXPECT_EQ(progress.resources, 129);
  EXPECT_EQ(text.substr(text.size() - 24), "</resource>\n</netstruct>");
}

TEST(NetStructTest, EscapesMarkupAndQuotes) {
  EXPECT_EQ(EscapeNetStructText(u"a\"b&c'd<e>f"), "a&quot;b&amp;c&apos;d&lt;e&gt;f");
  EXPECT_EQ(EscapeNetStructText(u""), "");
}

class NetStructExportTest : public test::HeadlessTest {
 protected:
  std::filesystem::path m_file =
      std::filesystem::temp_directory_path() / ("mv_netstruct_" + std::to_string(::getpid()) + ".xml");
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
    HeadlessTest::TearDown();
  }
  std::string FileText() const {
    std::ifstream in(m_file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(NetStructExportTest, CompletedWalkReportsTheCounts) {
  ScopedNetwork installed(OfficeNetwork());
  EXPECT_EQ(BuildWinNetworkStruct(mv::Utf8ToUtf16(m_file.string()).c_str()), 0);
  const std::string text = FileText();
  EXPECT_EQ(text.rfind(kHeader, 0), 0u);
  EXPECT_NE(text.find("<remotename>\\\\BETA\\public</remotename>"), std::string::npos);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], u"Information|During the process was founded:\n\n\nServers\t\t\t     2\nPrinters\t\t\t     1\n"
                        u"Disks\t\t\t     2\nOther resources\t\t     2\n\nTotal\t\t\t     7");
}

TEST_F(NetStructExportTest, StopEndsTheWalkAndSaysSo) {
  auto network = std::make_shared<test::HeldNetwork>(u"\\\\BETA");
  ScopedNetwork installed(network);
  const int result = Play({StopWhenReached(*network)},
                          [&] { return BuildWinNetworkStruct(mv::Utf8ToUtf16(m_file.string()).c_str()); });
  EXPECT_EQ(result, -1);
  const std::string text = FileText();
  EXPECT_EQ(text.find("public"), std::string::npos) << "nothing after the stop";
  EXPECT_EQ(text.substr(text.size() - 12), "</netstruct>");
  EXPECT_EQ(m_boxes, std::vector<std::u16string>{u"Information|The process was stopped."});
}

TEST_F(NetStructExportTest, UnopenableFileShowsNothing) {
  ScopedNetwork installed(OfficeNetwork());
  EXPECT_EQ(BuildWinNetworkStruct(u"/nonexistent-folder/x/netstruct.xml"), -1);
  EXPECT_EQ(BuildWinNetworkStruct(nullptr), -1);
  EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
}  // namespace mv::wizards::network
