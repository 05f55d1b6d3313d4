// The content download of placeholder libraries against a local HTTP server:
// paths and titles, a complete download replacing the placeholder, server
// errors and truncated bodies leaving it as it was, a restart after a
// failure, cancelling, a library whose bar went away, and library paths
// that could reach outside the library folder.
#include "library/content_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "library/net_curl_interface.h"
#include "library/tests/net_test_server.h"
#include "model/document/mv_library.h"
#include "platform/base/utf16.h"

namespace {

namespace fs = std::filesystem;
using Server = mvtest::TestServer;
namespace dl = mv::library;

std::u16string DlWide(const std::string& text) { return mv::Utf8ToUtf16(text); }
std::string DlNarrow(const std::u16string& text) { return mv::Utf16ToUtf8(text); }

std::string DlFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void DlWriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(ContentDownloadPaths, RelativePathsAreCheckedNames) {
  struct Case {
    const char16_t* full;
    const char16_t* relative;  // null: refused
  };
  const Case kCases[] = {
      {u"/home/ann/Mavelin/Libraries/Flow charts/Basic.mvl", u"Libraries/Flow charts/Basic.mvl"},
      {u"C:\\Mavelin\\Libraries\\Basic.mvl", u"Libraries\\Basic.mvl"},
      {u"/data/MyLibraries/x/Libraries/Basic.mvl", u"Libraries/Basic.mvl"},  // the whole word only
      {u"/home/ann/Libraries/../../etc/passwd", nullptr},
      {u"/home/ann/Libraries/Flow/./Basic.mvl", nullptr},
      {u"/home/ann/Libraries/Flow//Basic.mvl", nullptr},
      {u"/home/ann/Libraries/Flow\\..\\..\\Basic.mvl", nullptr},
      {u"/home/ann/Libraries/C:Basic.mvl", nullptr},
      {u"/home/ann/Libraries/Bas\nic.mvl", nullptr},
      {u"/home/ann/Libraries/", nullptr},
      {u"/home/ann/Libraries", nullptr},
      {u"Libraries/Basic.mvl", nullptr},  // searched from the second character
      {u"/home/ann/Shapes/Basic.mvl", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(DlNarrow(c.full));
    std::u16string relative = u"unchanged";
    EXPECT_EQ(dl::RelativeLibraryPath(c.full, relative), c.relative != nullptr);
    EXPECT_EQ(relative, c.relative ? c.relative : u"unchanged");
  }
  EXPECT_EQ(dl::ContentServerPath(u"Libraries\\Flow charts\\Basic.mvl"), u"/Materials/mvv/Libraries/Flow%20charts/Basic.mvl");
  EXPECT_EQ(dl::ContentServerPath(u"Libraries/100% #1?.mvl"), u"/Materials/mvv/Libraries/100%25%20%231%3F.mvl");
  EXPECT_EQ(dl::LocalLibraryTarget(u"/home/ann/libs/", u"Libraries\\Flow charts\\Basic.mvl"),
            u"/home/ann/libs/Flow charts/Basic.mvl");
  EXPECT_EQ(dl::LocalLibraryTarget(u"/home/ann/libs", u"Libraries/Basic.mvl"), u"/home/ann/libs/Basic.mvl");
}

TEST(ContentDownloadPaths, ProgressTitles) {
  EXPECT_EQ(dl::ProgressTitle(u"Basic", 0, 0), u"Basic 0.00%");
  EXPECT_EQ(dl::ProgressTitle(u"Basic", 300, 0), u"Basic 0.00%");  // size not yet known
  EXPECT_EQ(dl::ProgressTitle(u"Basic", 512, 2048), u"Basic 25.00%");
  EXPECT_EQ(dl::ProgressTitle(u"Basic", 1, 3), u"Basic 33.33%");
  EXPECT_EQ(dl::ProgressTitle(u"Basic", 2048, 2048), u"Basic 100.00%");
}

TEST(ContentDownloadPaths, ElapsedSecondsAcrossMidnight) {
  std::tm before{};
  before.tm_year = 126;
  before.tm_mon = 11;
  before.tm_mday = 31;
  before.tm_hour = 23;
  before.tm_min = 59;
  before.tm_sec = 55;
  before.tm_isdst = -1;
  std::tm after = before;
  after.tm_year = 127;
  after.tm_mon = 0;
  after.tm_mday = 1;
  after.tm_hour = 0;
  after.tm_min = 0;
  after.tm_sec = 5;
  EXPECT_EQ(DownloadSecondsBetween(DownloadTimeFrom(before), DownloadTimeFrom(after)), 10);
  EXPECT_EQ(DownloadSecondsBetween(DownloadTimeFrom(after), DownloadTimeFrom(before)), 0);
  EXPECT_EQ(DownloadSecondsBetween(DownloadTime{}, DownloadTimeFrom(after)), 0);
}

const std::string kLibraryBytes = [] {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>('A' + i % 26);
  return bytes;
}();

// The content server's answers; what is served can change during a test.
class ContentServerFake {
 public:
  void Serve(const std::string& path, const std::string& body) {
    std::lock_guard lock(m_lock);
    m_bodies[path] = body;
  }
  void Answer(Server& server, int client, const std::string&, const std::string& path) {
    std::optional<std::string> body;
    {
      std::lock_guard lock(m_lock);
      if (auto found = m_bodies.find(path); found != m_bodies.end()) body = found->second;
    }
    if (path.find("/truncated/") != std::string::npos) {
      // Promises more than it sends, then hangs up.
      Server::Send(client, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 100000\r\n\r\n");
      Server::Send(client, std::string(3000, 't'));
    } else if (path.find("/slow/") != std::string::npos) {
      Server::Send(client, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 10000000\r\n\r\n");
      for (int i = 0; i < 500 && !server.Stopping() && Server::Send(client, std::string(1024, 's')); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } else if (body) {
      Server::Send(client, Server::Response("200 OK", "Content-Type: application/octet-stream\r\n", *body));
    } else {
      Server::Send(client, Server::Response("404 Not Found", "", "nope"));
    }
  }

 private:
  std::mutex m_lock;
  std::map<std::string, std::string> m_bodies;
};

class ContentDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    CLibCURLInterface* curl = AcquireCURLInterface();
    const bool bound = curl->IsBound();
    ReleaseCURLInterface();
    if (!bound) GTEST_SKIP() << "libcurl.so.4 is not installed";
    m_root = fs::temp_directory_path() / ("mv-download-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_root);
    m_libraries = m_root / "Content" / "Libraries";
    m_temporary = m_root / "tmp";
    fs::create_directories(m_libraries);
    fs::create_directories(m_temporary);
    ::setenv("TMP", m_temporary.c_str(), 1);
    ::setenv("no_proxy", "*", 1);

    dl::DownloadServices services;
    services.librariesFolder = [this] { return DlWide(m_libraries.string() + "/"); };
    services.server = dl::ContentServer{m_server.Host(), u"reader", u"pw"};
    services.isShown = [this](CMVLibrary* library) {
      std::lock_guard lock(m_lock);
      return library != m_hidden;
    };
    services.notifyBar = [this](CMVLibrary* library) {
      std::lock_guard lock(m_lock);
      m_titles.push_back(DlNarrow(DownloadJobList::Instance().GetShownTitle(library)));
    };
    services.closeLibrary = [this](CMVLibrary* library) {
      std::lock_guard lock(m_lock);
      m_events.push_back("close " + DlNarrow(library->GetTitle()));  // the test's libraries outlive their jobs
    };
    services.openLibrary = [this](const std::u16string& path) {
      std::lock_guard lock(m_lock);
      m_events.push_back("open " + fs::path(DlNarrow(path)).lexically_relative(m_libraries).generic_string());
    };
    dl::SetDownloadServices(std::move(services));
  }

  void TearDown() override {
    if (IsSkipped()) return;
    EXPECT_TRUE(dl::CancelAllDownloads(10000));
    dl::SetDownloadServices(dl::DownloadServices{});
    ::unsetenv("TMP");
    fs::remove_all(m_root);
  }

  // A placeholder library file below the library folder, with its library.
  std::unique_ptr<CMVLibrary> Placeholder(const std::string& relative, const std::string& title,
                                          const std::string& content = "") {
    const fs::path path = m_libraries / relative;
    DlWriteFile(path, content);
    auto library = std::make_unique<CMVLibrary>();
    library->SetPathName(DlWide(path.string()));
    library->SetTitle(DlWide(title));
    return library;
  }

  std::vector<std::string> Events() {
    std::lock_guard lock(m_lock);
    return m_events;
  }
  std::vector<std::string> Titles() {
    std::lock_guard lock(m_lock);
    return m_titles;
  }
  bool TemporaryFolderEmpty() const { return fs::is_empty(m_temporary); }

  ContentServerFake m_content;
  Server m_server{[this](Server& server, int client, const std::string& method, const std::string& path) {
    m_content.Answer(server, client, method, path);
  }};
  fs::path m_root, m_libraries, m_temporary;
  std::mutex m_lock;
  CMVLibrary* m_hidden = nullptr;
  std::vector<std::string> m_events;
  std::vector<std::string> m_titles;
};

TEST_F(ContentDownload, TwoLibrariesDownloadAtOnceAndReplaceTheirPlaceholders) {
  m_content.Serve("/Materials/mvv/Libraries/Flow%20charts/Basic.mvl", kLibraryBytes);
  m_content.Serve("/Materials/mvv/Libraries/Network.mvl", "network library");
  auto basic = Placeholder("Flow charts/Basic.mvl", "Basic");
  auto network = Placeholder("Network.mvl", "Network");
  ASSERT_TRUE(dl::StartLibraryDownload(*basic));
  ASSERT_TRUE(dl::StartLibraryDownload(*network));
  EXPECT_FALSE(dl::StartLibraryDownload(*basic)) << "a queued library is not queued twice";
  ASSERT_TRUE(dl::WaitForDownloadWorkers(10000));

  EXPECT_EQ(DlFileText(m_libraries / "Flow charts" / "Basic.mvl"), kLibraryBytes);
  EXPECT_EQ(DlFileText(m_libraries / "Network.mvl"), "network library");
  std::vector<std::string> events = Events();
  std::sort(events.begin(), events.end());
  const std::vector<std::string> want = {"close Basic", "close Network", "open Flow charts/Basic.mvl",
                                         "open Network.mvl"};
  EXPECT_EQ(events, want);
  EXPECT_EQ(DownloadJobList::Instance().GetCount(), 0);
  EXPECT_TRUE(TemporaryFolderEmpty());
  const std::vector<std::string> titles = Titles();
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Basic 100.00%"), titles.end());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Network 100.00%"), titles.end());
  EXPECT_NE(m_server.Requests().find("GET /Materials/mvv/Libraries/Flow%20charts/Basic.mvl HTTP/1.1"),
            std::string::npos);
}

TEST_F(ContentDownload, BrokenTransfersKeepThePlaceholderAndMarkTheJobFailed) {
  struct Case {
    const char* relative;
    const char* what;
  };
  const Case kCases[] = {{"Missing.mvl", "status 404"}, {"truncated/Cut.mvl", "truncated body"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    m_titles.clear();
    auto library = Placeholder(c.relative, "Shapes", "the user's own bytes");
    ASSERT_TRUE(dl::StartLibraryDownload(*library));
    ASSERT_TRUE(dl::WaitForDownloadWorkers(10000));
    EXPECT_EQ(DlFileText(m_libraries / c.relative), "the user's own bytes");
    EXPECT_TRUE(Events().empty());
    DownloadJobList& jobs = DownloadJobList::Instance();
    EXPECT_TRUE(jobs.IsFailed(library.get()));
    EXPECT_FALSE(jobs.IsRunning(library.get()));
    EXPECT_EQ(jobs.GetJobFor(library.get()), nullptr);
    ASSERT_FALSE(Titles().empty());
    EXPECT_EQ(Titles().back(), "Shapes(Error!!!)");
    dl::ApplyDownloadTitle(library.get());
    EXPECT_EQ(library->GetTitle(), u"Shapes(Error!!!)");
    EXPECT_FALSE(library->IsModified());
    EXPECT_TRUE(TemporaryFolderEmpty());
    jobs.RemoveJob(library.get());
  }
}

TEST_F(ContentDownload, AFailedJobIsRestartedWhenOpenedAgain) {
  auto library = Placeholder("Later.mvl", "Later");
  ASSERT_TRUE(dl::StartLibraryDownload(*library));
  ASSERT_TRUE(dl::WaitForDownloadWorkers(10000));
  ASSERT_TRUE(DownloadJobList::Instance().IsFailed(library.get()));
  m_content.Serve("/Materials/mvv/Libraries/Later.mvl", "arrived later");
  ASSERT_TRUE(dl::StartLibraryDownload(*library));
  ASSERT_TRUE(dl::WaitForDownloadWorkers(10000));
  EXPECT_EQ(DlFileText(m_libraries / "Later.mvl"), "arrived later");
  EXPECT_EQ(Events(), (std::vector<std::string>{"close Later", "open Later.mvl"}));
  EXPECT_FALSE(DownloadJobList::Instance().HasJob(library.get()));
}

TEST_F(ContentDownload, CancelEndsWithoutErrorAndKeepsThePlaceholder) {
  auto library = Placeholder("slow/Big.mvl", "Big", "placeholder");
  ASSERT_TRUE(dl::StartLibraryDownload(*library));
  DownloadJobList& jobs = DownloadJobList::Instance();
  for (int i = 0; i < 500 && jobs.GetReceived(library.get()) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GT(jobs.GetReceived(library.get()), 0u);
  EXPECT_EQ(jobs.GetTotal(library.get()), 10000000u);
  dl::CancelLibraryDownload(library.get());
  ASSERT_TRUE(dl::WaitForDownloadWorkers(10000));
  EXPECT_EQ(Events(), std::vector<std::string>{"close Big"});
  EXPECT_FALSE(jobs.HasJob(library.get()));
  EXPECT_EQ(DlFileText(m_libraries / "slow" / "Big.mvl"), "placeholder");
  for (const std::string& title : Titles()) EXPECT_EQ(title.find("Error"), std::string::npos) << title;
  EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(ContentDownload, ALibraryNoBarShowsIsDropped) {
  m_content.Serve("/Materials/mvv/Libraries/Gone.mvl", "content");
  auto library = Placeholder("Gone.mvl", "Gone");
  m_hidden = library.get();
  ASSERT_TRUE(dl::StartLibraryDownload(*library));
  ASSERT_TRUE(dl::WaitForDownloadWorkers(10000));
  EXPECT_TRUE(Events().empty());
  EXPECT_FALSE(DownloadJobList::Instance().HasJob(library.get()));
  EXPECT_EQ(DlFileText(m_libraries / "Gone.mvl"), "");
  EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(ContentDownload, NothingStartsForPathsOutsideTheLibraryFolderOrWithoutServer) {
  auto outside = std::make_unique<CMVLibrary>();
  outside->SetPathName(DlWide((m_libraries / ".." / ".." / "escape.mvl").string()));
  EXPECT_FALSE(dl::StartLibraryDownload(*outside));
  auto elsewhere = std::make_unique<CMVLibrary>();
  elsewhere->SetPathName(DlWide((m_root / "Other" / "x.mvl").string()));
  EXPECT_FALSE(dl::StartLibraryDownload(*elsewhere));
  auto fine = Placeholder("Fine.mvl", "Fine");
  dl::DownloadServices services = dl::GetDownloadServices();
  services.server.host.clear();
  dl::SetDownloadServices(services);
  EXPECT_FALSE(dl::StartLibraryDownload(*fine));
  EXPECT_EQ(DownloadJobList::Instance().GetCount(), 0);
  EXPECT_EQ(m_server.Requests(), "");
}

}  // namespace
