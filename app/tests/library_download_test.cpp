// The program's side of the content download: an empty library file of the
// library folder opened while a content server is set is filled from it,
// and the downloaded library takes the placeholder's place in the bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_libraries.h"
#include "app/mavelin_app.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/library_file.h"
#include "fileformat/binary/library_list.h"
#include "model/document/mv_document.h"
#include "library/content_download.h"
#include "library/library_bar.h"
#include "library/net_curl_interface.h"
#include "library/tests/net_test_server.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "app/tests/start_without_gallery.h"

namespace {

namespace fs = std::filesystem;

class LibraryDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    CLibCURLInterface* curl = AcquireCURLInterface();
    const bool bound = curl->IsBound();
    ReleaseCURLInterface();
    if (!bound) GTEST_SKIP() << "libcurl.so.4 is not installed";
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
    m_dir = fs::temp_directory_path() / ("mvdownload-" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "Libraries");
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    ::setenv("TMP", m_dir.c_str(), 1);
    ::setenv("no_proxy", "*", 1);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      return IDNO;
    });
  }
  void TearDown() override {
    if (IsSkipped()) return;
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    mv::library::SetDownloadServices(mv::library::DownloadServices{});
    mv::library::SetDownloadMainWindow(nullptr);
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    ::unsetenv("TMP");
    fs::remove_all(m_dir);
  }

  // The program as a user starts it, with the library folder and the
  // content server in its settings.
  void Start() {
    SetText(u"AppPrefsPath", u"PathLibs", (m_dir / "Libraries").u16string());
    SetText(u"Content Server", u"Host", m_server.Host());
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments({});
    mv::apptest::TurnOffStartGallery();
    ASSERT_TRUE(m_app->InitInstance());
    mv::PumpMessages();
  }
  static void SetText(const char16_t* key, const char16_t* name, const std::u16string& text) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, (u"Software\\Halvard\\Mavelin Prime 8\\" + std::u16string(key)).c_str(), &k),
              ERROR_SUCCESS);
    RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * 2));
    RegCloseKey(k);
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  fs::path m_dir;
  std::vector<std::u16string> m_boxes;
  std::unique_ptr<CMavelinApp> m_app;
  std::string m_served;
  mvtest::TestServer m_server{[this](mvtest::TestServer&, int client, const std::string&, const std::string& path) {
    if (path == "/Materials/mvv/Libraries/Flow%20charts/Basic.mvl")
      mvtest::TestServer::Send(client, mvtest::TestServer::Response("200 OK", "", m_served));
    else
      mvtest::TestServer::Send(client, mvtest::TestServer::Response("404 Not Found", "", ""));
  }};
};

// What the server holds: a library with one master.
void ServeBasicLibrary(const fs::path& folder, std::string& served) {
  CMVLibrary content;
  content.SetTitle(u"Basic flow chart shapes");
  auto master = std::make_unique<CMVMasterObject>(&content);
  master->SetName(u"Process");
  content.AddMaster(std::move(master));
  const fs::path written = folder / "served.mvl";
  ASSERT_TRUE(mv::SaveLibraryFile(content, written.string()).ok());
  std::ifstream in(written, std::ios::binary);
  served.assign(std::istreambuf_iterator<char>(in), {});
}

// A template saved on another machine, naming one shape library there.
void WriteTemplateNaming(const fs::path& path, const std::u16string& library) {
  CMVDocument model;
  model.AddPage(u"Page-1");
  CMVBinArch ar;
  ASSERT_TRUE(ar.OpenFile(path.string(), mv::kArchiveWrite, &model));
  CMVFileHeader header;
  header.InitForSave(mv::kMagicWord1, mv::MagicWord2(mv::kKindByteTemplate), CMVVersionStamp{}, 1008);
  ASSERT_TRUE(header.Write(ar));
  mv::WriteDocumentBody(ar, model);
  mv::WriteLibraryList(ar, {u"C:\\Elsewhere", {library}});
  ASSERT_TRUE(ar.Close().ok());
}

TEST_F(LibraryDownload, APlaceholderIsReplacedByTheDownloadedLibrary) {
  ServeBasicLibrary(m_dir, m_served);
  Start();

  const fs::path placeholder = m_dir / "Libraries" / "Flow charts" / "Basic.mvl";
  fs::create_directories(placeholder.parent_path());
  std::ofstream(placeholder).close();
  (void)m_app->OpenFileForUser(CString(placeholder.u16string().c_str()));
  ASSERT_EQ(m_app->LibraryBars().size(), 1u);
  CLibraryBar& bar = *m_app->LibraryBars().front();
  ASSERT_TRUE(mv::library::WaitForDownloadWorkers(10000));
  for (int i = 0; i < 100 && bar.GetCurrentLibrary() && bar.GetCurrentLibrary()->GetMasterCount() == 0; ++i)
    mv::PumpMessages();

  ASSERT_EQ(bar.Libraries().GetCount(), 1) << "the placeholder made way";
  CMVLibrary* shown = bar.GetCurrentLibrary();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetTitle(), u"Basic flow chart shapes");
  ASSERT_EQ(shown->GetMasterCount(), 1);
  EXPECT_EQ(shown->GetMasterAt(0)->GetName(), u"Process");
  EXPECT_EQ(m_app->Libraries().Count(), 1u);
  EXPECT_EQ(DownloadJobList::Instance().GetCount(), 0);
  ASSERT_NE(bar.GetDownloadPanel(), nullptr);
  EXPECT_FALSE(bar.GetDownloadPanel()->IsWindowVisible());
  for (const std::u16string& box : m_boxes) ADD_FAILURE() << mv::Utf16ToUtf8(box);
}

TEST_F(LibraryDownload, AFailedDownloadShowsTheErrorInTheTitleAndThePanel) {
  Start();

  const fs::path placeholder = m_dir / "Libraries" / "Gone.mvl";
  std::ofstream(placeholder).close();
  (void)m_app->OpenFileForUser(CString(placeholder.u16string().c_str()));
  ASSERT_TRUE(mv::library::WaitForDownloadWorkers(10000));
  mv::PumpMessages();
  ASSERT_EQ(m_app->LibraryBars().size(), 1u);
  CLibraryBar& bar = *m_app->LibraryBars().front();
  ASSERT_NE(bar.GetCurrentLibrary(), nullptr);
  EXPECT_EQ(bar.GetCurrentLibrary()->GetTitle(), u"Gone(Error!!!)");
  ASSERT_NE(bar.GetDownloadPanel(), nullptr);
  EXPECT_TRUE(bar.GetDownloadPanel()->IsWindowVisible());
  EXPECT_TRUE(bar.GetDownloadPanel()->ShowsFailure());
  EXPECT_TRUE(fs::exists(placeholder)) << "the placeholder stays for a later try";
  // Moving the library to another place keeps its job; closing it drops it.
  CMVLibrary* library = bar.GetCurrentLibrary();
  (void)bar.RemoveLibrary(library);
  bar.InsertLibrary(library, nullptr);
  EXPECT_TRUE(DownloadJobList::Instance().IsFailed(library));
  (void)bar.RemoveLibrary(library);
  EXPECT_TRUE(m_app->Libraries().Close(library));
  EXPECT_EQ(DownloadJobList::Instance().GetCount(), 0);
}

TEST_F(LibraryDownload, ATemplatesMissingLibraryIsDownloadedWhenTheTemplateOpens) {
  ServeBasicLibrary(m_dir, m_served);
  const fs::path plan = m_dir / "Plan.mvt";
  WriteTemplateNaming(plan, u"C:\\Elsewhere\\Libraries\\Flow charts\\Basic.mvl");
  Start();

  ASSERT_NE(m_app->OpenFileForUser(CString(plan.u16string().c_str())), nullptr);
  // An empty library of its name stands in a bar until the content comes.
  ASSERT_EQ(m_app->LibraryBars().size(), 1u);
  CLibraryBar& bar = *m_app->LibraryBars().front();
  ASSERT_TRUE(mv::library::WaitForDownloadWorkers(10000));
  for (int i = 0; i < 100 && bar.GetCurrentLibrary() && bar.GetCurrentLibrary()->GetMasterCount() == 0; ++i)
    mv::PumpMessages();
  ASSERT_EQ(bar.Libraries().GetCount(), 1);
  CMVLibrary* shown = bar.GetCurrentLibrary();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->GetMasterCount(), 1);
  EXPECT_EQ(shown->GetMasterAt(0)->GetName(), u"Process");
  const fs::path landed = m_dir / "Libraries" / "Flow charts" / "Basic.mvl";
  EXPECT_TRUE(fs::exists(landed));
  EXPECT_EQ(DownloadJobList::Instance().GetCount(), 0);

  // Opened again, the template finds the library in the library folder,
  // open already: nothing is fetched twice.
  ASSERT_NE(m_app->OpenFileForUser(CString(plan.u16string().c_str())), nullptr);
  EXPECT_EQ(DownloadJobList::Instance().GetCount(), 0);
  EXPECT_EQ(m_app->Libraries().Count(), 1u);
  for (const std::u16string& box : m_boxes) ADD_FAILURE() << mv::Utf16ToUtf8(box);
}

TEST_F(LibraryDownload, ALibraryWhoseDownloadFailedIsTriedAgainNotQueuedTwice) {
  const fs::path plan = m_dir / "Plan.mvt";
  WriteTemplateNaming(plan, u"D:\\Shared\\Libraries\\Gone.mvl");
  Start();
  const auto asked = [this] {
    const std::string requests = m_server.Requests();
    std::size_t count = 0;
    for (std::size_t at = requests.find("Gone.mvl"); at != std::string::npos; at = requests.find("Gone.mvl", at + 1))
      ++count;
    return count;
  };
  ASSERT_NE(m_app->OpenFileForUser(CString(plan.u16string().c_str())), nullptr);
  ASSERT_TRUE(mv::library::WaitForDownloadWorkers(10000));
  mv::PumpMessages();
  ASSERT_EQ(m_app->Libraries().Count(), 1u);
  CMVLibrary* library = m_app->LibraryBars().front()->GetCurrentLibrary();
  ASSERT_TRUE(DownloadJobList::Instance().IsFailed(library));
  EXPECT_EQ(asked(), 1u);

  // Opened again: the failed job runs once more for the library shown; no
  // second placeholder, no second job.
  ASSERT_NE(m_app->OpenFileForUser(CString(plan.u16string().c_str())), nullptr);
  ASSERT_TRUE(mv::library::WaitForDownloadWorkers(10000));
  mv::PumpMessages();
  EXPECT_EQ(m_app->Libraries().Count(), 1u);
  EXPECT_EQ(DownloadJobList::Instance().GetCount(), 1);
  EXPECT_TRUE(DownloadJobList::Instance().IsFailed(library)) << "the server still has no such library";
  EXPECT_EQ(asked(), 2u) << m_server.Requests();
  EXPECT_TRUE(m_app->Libraries().Close(library));
  EXPECT_EQ(DownloadJobList::Instance().GetCount(), 0);
}

}  // namespace
