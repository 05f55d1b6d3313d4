// The content download of placeholder libraries against a local HTTP server:
// paths and titles, a complete download replacing the placeholder, server
// errors and truncated bodies leaving it as it was, a restart after a
// failure, cancelling, a library that closes, and library paths
// that could reach outside the library folder.
#include "library/content_download.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/app_message_box.h"
#include "library/download_panel.h"
#include "library/net_curl_interface.h"
#include "library/tests/net_test_server.h"
#include "model/document/mv_library.h"
#include "platform/base/utf16.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "dialogs/mv_control.h"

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

TEST(DownloadJobs, LookUpsByTitlePathAndConnection) {
  DownloadJobList& jobs = DownloadJobList::Instance();
  CMVLibrary first, second;
  jobs.AddJob(0, 0, DownloadTimeNow(), &first, u"/l/Libraries/A.mvl", u"A", false, true);
  jobs.AddJob(0, 0, DownloadTimeNow(), &second, u"/l/Libraries/B.mvl", u"B", false, true);
  EXPECT_TRUE(jobs.IsQueuedTitle(u"B"));
  EXPECT_FALSE(jobs.IsQueuedTitle(u"b"));
  EXPECT_EQ(jobs.FindByTitle(u"A"), &first);
  EXPECT_TRUE(jobs.IsQueuedPath(u"/l/Libraries/A.mvl"));
  EXPECT_FALSE(jobs.IsQueuedPath(u"/l/Libraries/A.MVL"));
  auto* marker = reinterpret_cast<IXHTTPConnection*>(&second);  // only compared
  EXPECT_TRUE(jobs.SetConnection(&second, marker));
  EXPECT_EQ(jobs.FindByConnection(marker), &second);
  EXPECT_EQ(jobs.FindByConnection(nullptr), nullptr) << "jobs without a connection match none";
  EXPECT_TRUE(jobs.SetReceived(&first, 4000000000u));
  EXPECT_EQ(jobs.GetReceived(&first), 4000000000u);
  EXPECT_FALSE(jobs.SetFailed(nullptr));
  EXPECT_TRUE(jobs.IsEndedOrMissing(nullptr));
  EXPECT_TRUE(jobs.RemoveJob(&first));
  EXPECT_FALSE(jobs.RemoveJob(&first));
  EXPECT_TRUE(jobs.RemoveJob(&second));
  EXPECT_EQ(jobs.GetCount(), 0);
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
  // Answers wait while held, so that a test can act on downloads still under
  // way however fast the machine serves them.
  void Hold(bool held) {
    {
      std::lock_guard lock(m_lock);
      m_held = held;
    }
    m_released.notify_all();
  }
  void Answer(Server& server, int client, const std::string&, const std::string& path) {
    std::optional<std::string> body;
    {
      std::unique_lock lock(m_lock);
      while (m_held && !server.Stopping()) m_released.wait_for(lock, std::chrono::milliseconds(20));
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
  std::condition_variable m_released;
  bool m_held = false;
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
  std::vector<std::string> m_events;
  std::vector<std::string> m_titles;
};

TEST_F(ContentDownload, TwoLibrariesDownloadAtOnceAndReplaceTheirPlaceholders) {
  m_content.Serve("/Materials/mvv/Libraries/Flow%20charts/Basic.mvl", kLibraryBytes);
  m_content.Serve("/Materials/mvv/Libraries/Network.mvl", "network library");
  auto basic = Placeholder("Flow charts/Basic.mvl", "Basic");
  auto network = Placeholder("Network.mvl", "Network");
  m_content.Hold(true);
  ASSERT_TRUE(dl::StartLibraryDownload(*basic));
  ASSERT_TRUE(dl::StartLibraryDownload(*network));
  EXPECT_FALSE(dl::StartLibraryDownload(*basic)) << "a queued library is not queued twice";
  m_content.Hold(false);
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

TEST_F(ContentDownload, AClosingLibraryDropsItsDownload) {
  auto library = Placeholder("slow/Gone.mvl", "Gone");
  ASSERT_TRUE(dl::StartLibraryDownload(*library));
  DownloadJobList& jobs = DownloadJobList::Instance();
  for (int i = 0; i < 500 && jobs.GetReceived(library.get()) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  dl::DropLibraryDownload(library.get());
  ASSERT_TRUE(dl::WaitForDownloadWorkers(10000));
  EXPECT_TRUE(Events().empty()) << "nothing is asked of a library that went";
  EXPECT_FALSE(jobs.HasJob(library.get()));
  EXPECT_EQ(DlFileText(m_libraries / "slow" / "Gone.mvl"), "");
  EXPECT_TRUE(TemporaryFolderEmpty());

  // A failed job has no worker: it goes at once.
  auto failed = Placeholder("Missing.mvl", "Missing");
  ASSERT_TRUE(dl::StartLibraryDownload(*failed));
  ASSERT_TRUE(dl::WaitForDownloadWorkers(10000));
  ASSERT_TRUE(jobs.IsFailed(failed.get()));
  dl::DropLibraryDownload(failed.get());
  EXPECT_EQ(jobs.GetCount(), 0);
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

// ---- the download panel ----

class PanelTexts : public mv::DialogServices {
 public:
  std::u16string AppString(int number) const override {
    switch (number) {
      case 527: return u"Total size  : %d kB";
      case 528: return u"Current size: %d kB";
      case 529: return u"Estimated time : ";
      case 530: return u"Download error has occured!!!";
      default: return {};
    }
  }
  std::u16string HelpFolder() const override { return {}; }
  std::u16string SuiteHelpFolder() const override { return {}; }
  CMVDocument* ActiveDocument() const override { return nullptr; }
};

TEST(DownloadPanelTexts, TimesAndEstimates) {
  PanelTexts texts;
  mv::SetDialogServices(&texts);
  EXPECT_EQ(dl::DownloadHmsText(5), u"00:00:05");
  EXPECT_EQ(dl::DownloadHmsText(70 * 3600), u"70:00:00");
  EXPECT_EQ(dl::DownloadHmsText(3600 + 62), u"01:01:02");
  EXPECT_EQ(dl::DownloadHmsText(-3), u"00:00:00");
  struct Case {
    std::int64_t elapsed, current, total;
    const char16_t* want;  // after "Estimated time : ", or the whole text
  };
  const Case kCases[] = {
      {0, 100, 300, u"00:00:00"},          // nothing elapsed yet
      {10, 0, 300, u"00:00:00"},           // nothing received yet
      {10, 100, 300, u"00:00:20"},         // 10 kB/s, 200 kB to go
      {1, 1, 5180001, u"Unknown"},         // 5180000 s to go: too long to tell
      {2, 1, 2590001, u"Unknown"},
      {1, 1, 5180000, u"1438:53:19"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.elapsed);
    const std::u16string text = dl::DownloadEstimateText(c.elapsed, c.current, c.total);
    EXPECT_EQ(text, c.want == std::u16string(u"Unknown") ? c.want : u"Estimated time : " + std::u16string(c.want));
  }
  mv::SetDialogServices(nullptr);
}

class DownloadPanel : public ContentDownload {
 protected:
  static constexpr int kWidth = 240;

  void SetUp() override {
    ContentDownload::SetUp();
    if (IsSkipped()) return;
    mv::SetScreenSize(kWidth, 100);
    mv::SetDialogServices(&m_texts);
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, 100, nullptr, nullptr));
    m_panel = std::make_unique<CMVDownLoadDlg>(&m_parent);
    ASSERT_TRUE(m_panel->Create());
    m_panel->SetWindowPos(nullptr, 0, 0, kWidth, PanelHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
    m_panel->ShowWindow(SW_SHOW);
    mv::PumpMessages();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    EXPECT_TRUE(dl::CancelAllDownloads(10000));
    m_panel.reset();
    if (m_parent.GetSafeHwnd()) m_parent.DestroyWindow();
    mv::SetDialogServices(nullptr);
    mv::ResetWindowSystem();
    ContentDownload::TearDown();
  }
  int PanelHeight() const {
    RECT r{};
    m_panel->GetWindowRect(&r);
    return r.bottom - r.top;
  }
  std::u16string Line(int id) const {
    CString text;
    m_panel->GetDlgItem(id)->GetWindowText(text);
    return text.Str();
  }
  void PressButton() {
    mv::input::Click(kWidth - CMVDownLoadDlg::kButtonSize / 2, CMVDownLoadDlg::kButtonSize / 2);
    mv::PumpMessages();
  }
  void ExpectLooksAsBefore(const std::string& name) {
    mv::PumpMessages();
    const std::string reference = std::string(MV_TEST_DATA_DIR) + "/" + name;
    if (std::getenv("MV_WRITE_REFERENCE_IMAGES") != nullptr) {
      fs::create_directories(MV_TEST_DATA_DIR);
      ASSERT_TRUE(mv::SaveScreenPng(reference).ok());
    }
    const std::string out = std::string(MV_TEST_BINARY_DIR) + "/" + name;
    ASSERT_TRUE(mv::SaveScreenPng(out).ok());
    cairo_surface_t* shown = cairo_image_surface_create_from_png(out.c_str());
    cairo_surface_t* want = cairo_image_surface_create_from_png(reference.c_str());
    ASSERT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS) << "reference image missing: " << reference;
    ASSERT_EQ(cairo_surface_status(shown), CAIRO_STATUS_SUCCESS);
    EXPECT_LE(MaxChannelDifference(shown, want), 2) << "compare " << out << " with " << reference;
    cairo_surface_destroy(shown);
    cairo_surface_destroy(want);
  }
  // 256 when the sizes differ.
  static int MaxChannelDifference(cairo_surface_t* a, cairo_surface_t* b) {
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return 256;
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int worst = 0;
    for (int y = 0; y < h; ++y) {
      const unsigned char* p = cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a);
      const unsigned char* q = cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b);
      for (int x = 0; x < 4 * w; ++x) worst = std::max(worst, std::abs(int(p[x]) - int(q[x])));
    }
    return worst;
  }

  PanelTexts m_texts;
  CWnd m_parent;
  std::unique_ptr<CMVDownLoadDlg> m_panel;
};

TEST_F(DownloadPanel, ShowsAFailedDownloadAndRestartsIt) {
  auto library = Placeholder("Later.mvl", "Later");
  ASSERT_TRUE(dl::StartLibraryDownload(*library));
  ASSERT_TRUE(dl::WaitForDownloadWorkers(10000));
  DownloadJobList& jobs = DownloadJobList::Instance();
  ASSERT_TRUE(jobs.IsFailed(library.get()));
  // Fixed figures and times for the picture: 1023 bytes are 0 kB.
  jobs.SetTotal(library.get(), 2 * 1024 * 1024);
  jobs.SetReceived(library.get(), 1023);
  std::tm start{};
  start.tm_year = 126;
  start.tm_mday = 1;
  start.tm_hour = 10;
  start.tm_isdst = -1;
  std::tm last = start;
  last.tm_min = 2;
  last.tm_sec = 5;
  jobs.ResetJob(library.get(), DownloadTimeFrom(start));
  jobs.SetFailed(library.get());
  jobs.ClearRunning(library.get());
  jobs.SetTotal(library.get(), 2 * 1024 * 1024);
  jobs.SetReceived(library.get(), 1023);
  jobs.SetLastTime(library.get(), DownloadTimeFrom(last));

  m_panel->ShowFailed(library.get());
  EXPECT_TRUE(m_panel->ShowsFailure());
  EXPECT_EQ(Line(CMVDownLoadDlg::kTotalId), u"Total size  : 2048 kB");
  EXPECT_EQ(Line(CMVDownLoadDlg::kCurrentId), u"Current size: 0 kB");
  EXPECT_EQ(Line(CMVDownLoadDlg::kElapsedId), u"Elapsed time : 00:02:05");
  EXPECT_EQ(Line(CMVDownLoadDlg::kEstimateId), u"Download error has occured!!!");
  EXPECT_EQ(m_panel->GetProgress()->GetHighLimit(), 2 * 1024 * 1024);
  ExpectLooksAsBefore("download_panel_failed.png");

  // The same button restarts the download, which now finds the file.
  m_content.Serve("/Materials/mvv/Libraries/Later.mvl", "arrived later");
  PressButton();
  ASSERT_TRUE(dl::WaitForDownloadWorkers(10000));
  EXPECT_EQ(Events(), (std::vector<std::string>{"close Later", "open Later.mvl"}));
  EXPECT_EQ(DlFileText(m_libraries / "Later.mvl"), "arrived later");
}

TEST_F(DownloadPanel, ShowsARunningDownloadAndStopsIt) {
  auto library = Placeholder("slow/Big.mvl", "Big", "placeholder");
  ASSERT_TRUE(dl::StartLibraryDownload(*library));
  DownloadJobList& jobs = DownloadJobList::Instance();
  for (int i = 0; i < 500 && jobs.GetReceived(library.get()) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GT(jobs.GetReceived(library.get()), 0u);
  m_panel->SetProgress(0, 10000000, 512 * 1024 + 1000);
  m_panel->ShowRunning(library.get());
  EXPECT_FALSE(m_panel->ShowsFailure());
  EXPECT_EQ(Line(CMVDownLoadDlg::kTotalId), u"Total size  : 9765 kB");
  EXPECT_EQ(Line(CMVDownLoadDlg::kCurrentId), u"Current size: 512 kB");
  EXPECT_EQ(Line(CMVDownLoadDlg::kElapsedId).rfind(u"Elapsed time : 00:00:0", 0), 0u) << mv::Utf16ToUtf8(Line(CMVDownLoadDlg::kElapsedId));
  // The stop button is red, the restart button green. The elapsed time
  // changes: the picture is left for a look, not compared.
  mv::PumpMessages();
  ASSERT_TRUE(mv::SaveScreenPng(std::string(MV_TEST_BINARY_DIR) + "/download_panel_running.png").ok());
  const COLORREF centre = mv::ScreenPixel(kWidth - CMVDownLoadDlg::kButtonSize / 2, CMVDownLoadDlg::kButtonSize / 2);
  EXPECT_GT(GetRValue(centre), 150);
  EXPECT_LT(GetGValue(centre), 100);

  PressButton();
  ASSERT_TRUE(dl::WaitForDownloadWorkers(10000));
  EXPECT_EQ(Events(), std::vector<std::string>{"close Big"});
  EXPECT_FALSE(jobs.HasJob(library.get()));
  EXPECT_EQ(DlFileText(m_libraries / "slow" / "Big.mvl"), "placeholder");

  // Hidden, the panel ignores the button.
  m_panel->ShowWindow(SW_HIDE);
  m_panel->OnCancel();
  EXPECT_EQ(Events().size(), 1u);
}

}  // namespace
