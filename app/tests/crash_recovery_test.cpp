// A program killed after a change gets that change back at the next start.
// Each running instance is the program in a child process (this test
// binary running the disabled child test below) with the auto-backup on at
// its shortest period; its clock is stepped past one period, the backup
// timer writes the copy, the child says so and is killed. The next start,
// in this process, answers the recovery dialog with keys and is checked for
// what it offered and restored.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/document_services.h"
#include "app/mavelin_app.h"
#include "app/tests/start_without_gallery.h"
#include "docwindows/mavel_doc.h"
#include "docwindows/recovery.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/clock.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_toolbar.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The child's orders, by environment.
constexpr char kChildPage[] = "MV_CRASH_CHILD_PAGE";     // the page its change adds
constexpr char kChildReport[] = "MV_CRASH_CHILD_REPORT";  // descriptor it reports on

void SetCrashTestPreference(const char16_t* group, const char16_t* name, DWORD value) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  const std::u16string path = std::u16string(u"Software\\Halvard\\Mavelin Prime 8\\") + group;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  ::RegCloseKey(key);
}

class CrashProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }

  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
    CMVSToolBar::ClearCommandImages();
    mv::SetMessageBoxAnswerer([](const mv::MessageBoxRequest&) { return IDOK; });
    mv::apptest::TurnOffStartGallery();
  }

  void TearDown() override {
    Stop();
    if (m_hook) ::UnhookWindowsHookEx(m_hook);
    CWnd::DeleteTempMap();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
  }

  bool Start() {
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments({});
    const bool started = m_app->InitInstance() != FALSE;
    mv::PumpMessages();
    return started;
  }

  // A clean end: documents close, their copies go.
  void Stop() {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  mv::FakeClock m_clock;
  mv::ScopedClock m_useClock{m_clock};
  std::unique_ptr<CMavelinApp> m_app;
  HHOOK m_hook = nullptr;
};

// Runs only when the parent test starts it in a child process.
TEST_F(CrashProgram, DISABLED_ChangesADrawingAndWaitsToBeKilled) {
  const char* page = std::getenv(kChildPage);
  const char* report = std::getenv(kChildReport);
  ASSERT_TRUE(page && report);
  // Auto-backup at its shortest period: one minute.
  SetCrashTestPreference(u"AppPrefsSave", u"UseAutoBackup", 1);
  SetCrashTestPreference(u"AppPrefsSave", u"BackupDelay", 1);
  ASSERT_TRUE(Start());
  ASSERT_EQ(m_app->Documents().size(), 1u) << "this start found nothing to offer";
  CMavelDoc& doc = *m_app->Documents()[0];
  doc.GetModel().AddPage(mv::Utf8ToUtf16(page));
  doc.SetModifiedFlag(TRUE);
  m_clock.Advance(60000);
  mv::PumpMessages();
  const char done = 'y';
  ASSERT_EQ(::write(std::atoi(report), &done, 1), 1);
  for (;;) ::pause();
}

class CrashRecovery : public CrashProgram {
 protected:
  void SetUp() override {
    CrashProgram::SetUp();
    m_dir = fs::temp_directory_path() / ("mvcrash-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
  }
  void TearDown() override {
    for (pid_t child : m_children) Kill(child);
    CrashProgram::TearDown();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  // Starts an instance that adds `page` to its new drawing; returns once
  // its auto-backup has run.
  pid_t Launch(const std::string& page) {
    int report[2];
    if (::pipe(report) != 0) return -1;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--gtest_also_run_disabled_tests",
                                     "--gtest_filter=CrashProgram.DISABLED_ChangesADrawingAndWaitsToBeKilled"};
    std::vector<std::string> env = {std::string(kChildPage) + "=" + page,
                                    std::string(kChildReport) + "=" + std::to_string(report[1])};
    // Not the parent's gtest settings: its report file is its own.
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).rfind("GTEST_", 0) != 0) env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, report[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(report[1]);
    if (spawned != 0) {
      ::close(report[0]);
      return -1;
    }
    m_children.push_back(child);
    pollfd wait{report[0], POLLIN, 0};
    char done = 0;
    const bool ready = ::poll(&wait, 1, 60000) == 1 && ::read(report[0], &done, 1) == 1 && done == 'y';
    ::close(report[0]);
    return ready ? child : -1;
  }

  void Kill(pid_t child) {
    std::erase(m_children, child);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
  }

  // The next start answers the recovery dialog with Enter (restore all)
  // and notes how many copies it listed.
  void StartAndRestoreAll() {
    m_listed = -1;
    s_self = this;
    m_hook = ::SetWindowsHookExW(WH_CBT, &CrashRecovery::OnCbt, nullptr, ::GetCurrentThreadId());
    ASSERT_TRUE(Start());
    ::UnhookWindowsHookEx(m_hook);
    m_hook = nullptr;
  }

  static LRESULT OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && s_self) {
      HWND list = ::GetDlgItem(reinterpret_cast<HWND>(wParam), kRestoreListId);
      if (list && s_self->m_listed < 0) {
        s_self->m_listed = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        mv::input::Key(VK_RETURN);
      }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }

  // The pages after the first of each open document, in window order.
  std::vector<std::u16string> RestoredPages() const {
    std::vector<std::u16string> pages;
    for (CMavelDoc* doc : m_app->Documents()) {
      EXPECT_TRUE(doc->IsModified()) << "a restored drawing is still to be saved";
      const CMVDocument& model = doc->GetModel();
      for (int i = 1; i < model.GetPageCount(); ++i) pages.push_back(model.GetPageAt(i)->GetName());
    }
    std::sort(pages.begin(), pages.end());
    return pages;
  }

  fs::path BackupFolder() const { return m_dir / "data/Halvard/Mavelin/Backup"; }

  static inline CrashRecovery* s_self = nullptr;
  fs::path m_dir;
  std::vector<pid_t> m_children;
  int m_listed = -1;
};

TEST_F(CrashRecovery, AChangeOfAKilledInstanceComesBackAtTheNextStart) {
  const pid_t child = Launch("Changed before the crash");
  ASSERT_GT(child, 0);
  Kill(child);
  StartAndRestoreAll();
  EXPECT_EQ(m_listed, 1);
  EXPECT_EQ(RestoredPages(), std::vector<std::u16string>{u"Changed before the crash"});
  Stop();
  EXPECT_TRUE(fs::is_empty(BackupFolder())) << "a clean end leaves nothing behind";
}

// Three instances run. A start after one is killed offers what that one
// left and never the running ones' copies; once the other two are killed,
// the next start offers both.
TEST_F(CrashRecovery, RunningInstancesKeepTheirCopiesUntilTheyCrash) {
  const pid_t first = Launch("First instance");
  const pid_t second = Launch("Second instance");
  const pid_t third = Launch("Third instance");
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  ASSERT_GT(third, 0);
  Kill(first);
  StartAndRestoreAll();
  EXPECT_EQ(m_listed, 1);
  EXPECT_EQ(RestoredPages(), std::vector<std::u16string>{u"First instance"});
  Stop();

  Kill(second);
  Kill(third);
  StartAndRestoreAll();
  EXPECT_EQ(m_listed, 2);
  EXPECT_EQ(RestoredPages(), (std::vector<std::u16string>{u"Second instance", u"Third instance"}));
}

}  // namespace
