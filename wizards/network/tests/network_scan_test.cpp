// The network scanner wizard end to end over a fixed network: numbered
// documents in the data folder drawing every resource with its properties;
// a stopped scan writes nothing. The library's exports answer by name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/shared_library.h"
#include "platform/base/utf16.h"
#include "platform/user/display.h"
#include "wizards/network/net_progress.h"
#include "wizards/network/network_scan.h"
#include "wizards/network/tests/net_fixture.h"

namespace mv::wizards::network {
namespace {

using test::OfficeNetwork;
using test::ScopedNetwork;

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class NetworkScanTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    m_folder = std::filesystem::temp_directory_path() / ("mv_netscan_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
    if (const char* previous = std::getenv("APPDATA")) m_previous = previous;
    ::setenv("APPDATA", m_folder.c_str(), 1);
    m_cwd = std::filesystem::current_path();
  }
  void TearDown() override {
    if (m_previous.empty())
      ::unsetenv("APPDATA");
    else
      ::setenv("APPDATA", m_previous.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
    HeadlessTest::TearDown();
  }
  std::string Scan(const char16_t* prefix, const char16_t* libraries) {
    char16_t* result = RunNetworkScannerWizard(prefix, libraries);
    EXPECT_NE(result, nullptr);
    const std::string path = result ? Utf16ToUtf8(result) : std::string();
    std::free(result);
    EXPECT_EQ(std::filesystem::current_path(), m_cwd) << "the current folder is put back";
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path m_folder, m_cwd;
  std::string m_previous;
};

TEST_F(NetworkScanTest, DrawsTheNetworkIntoNumberedDocuments) {
  ScopedNetwork installed(OfficeNetwork());
  const std::string data = (m_folder / "Halvard" / "commonData").string() + "/";
  const std::string first = Scan(u"net", u"/shapes");
  EXPECT_EQ(first, data + "net1.mvx");
  EXPECT_EQ(Scan(nullptr, nullptr), data + "2.mvx");
  const std::string document = Read(first);
  // Every resource and the root; a connector to each but the root.
  EXPECT_EQ(Occurrences(document, "MasterLibrary="), 8u);
  EXPECT_EQ(Occurrences(document, "Type='SmartConnector'"), 7u);
  EXPECT_EQ(Occurrences(document, "MasterName='Server'"), 2u);
  EXPECT_EQ(Occurrences(document, "MasterName='Printer'"), 1u);
  EXPECT_EQ(Occurrences(document, "MasterName='Disk'"), 2u);
  EXPECT_NE(document.find("MasterLibrary='/shapes\\Computers and Network\\Logical Network Diagram.mvl'"),
            std::string::npos);
  EXPECT_EQ(Occurrences(document, "<CustomProps>"), 8u);
  EXPECT_NE(document.find("<Value>10.0.0.1,192.168.1.20</Value>"), std::string::npos);
  EXPECT_NE(document.find("<Value>Main &amp; backup</Value>"), std::string::npos);
  EXPECT_NE(document.find("<Label>ServerVersion</Label>"), std::string::npos);
  EXPECT_NE(document.find("<TheText>laser</TheText>"), std::string::npos);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(NetworkScanTest, StoppedScanOrPathInThePrefixWritesNothing) {
  auto network = std::make_shared<test::HeldNetwork>(u"\\\\BETA");
  ScopedNetwork installed(network);
  const std::string stopped = Play({StopWhenReached(*network)}, [&] { return Scan(u"", nullptr); });
  EXPECT_EQ(stopped, "");
  const std::filesystem::path data = m_folder / "Halvard" / "commonData";
  EXPECT_FALSE(std::filesystem::exists(data / "1.mvx"));
  EXPECT_EQ(Scan(u"../", nullptr), "");
  EXPECT_EQ(Scan(u"a\\b", nullptr), "");
}

// The progress dialog on a real X server (tools/display_shot.sh) while the
// scan waits in the second server's enumeration; the shot is left for a
// look. Skipped without one.
TEST_F(NetworkScanTest, ProgressDialogOnDisplay) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (tools/display_shot.sh)";
  ASSERT_TRUE(mv::StartX11Display(display));
  auto network = std::make_shared<test::HeldNetwork>(u"\\\\BETA");
  ScopedNetwork installed(network);
  auto waited = std::make_shared<int>(0);
  std::u16string servers;
  const bool written = Play(
      {[&] { return network->Reached() && mv::wizards::test::VisibleItem(kServersValue) && ++*waited > 30; },
       [&] {
         char16_t text[16] = {};
         ::GetWindowTextW(mv::wizards::test::VisibleItem(kServersValue), text, 16);
         servers = text;
         const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/network_progress.png";
         EXPECT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
         return true;
       },
       StopWhenReached(*network)},
      [&] { return ScanNetworkToDocument(m_folder / "shot.mvx", nullptr); });
  EXPECT_FALSE(written);
  EXPECT_EQ(servers, u"2");
  mv::StopDisplay();
}

// The exports bind by name; neither touches the network here.
TEST(NetworkExportsTest, TheLibraryExportsBothScans) {
  auto loaded = mv::SharedLibrary::Load(MV_WIZARDS_LIBRARY_PATH);
  ASSERT_TRUE(loaded.ok());
  auto build = loaded.value()->Function<int (*)(const char16_t*)>("NWBuildWinNetworkStruct");
  auto scan = loaded.value()->Function<char16_t* (*)(const char16_t*, const char16_t*)>("RunNetworkScannerWizard");
  ASSERT_TRUE(build.ok() && scan.ok());
  EXPECT_EQ(build.value()(u"/nonexistent-folder/x/netstruct.xml"), -1);
  char16_t* refused = scan.value()(u"../", nullptr);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused[0], 0);
  std::free(refused);
}

}  // namespace
}  // namespace mv::wizards::network
