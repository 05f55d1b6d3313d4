#include "docwindows/auto_save.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/util/string_path.h"
#include "docwindows/recovery.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_document.h"
#include "platform/base/clock.h"
#include "platform/base/utf16.h"

namespace {

namespace fs = std::filesystem;

class AutoSave : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("mvbackup-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    m_folder = mv::Utf8ToUtf16(m_dir.string() + "/");
  }
  void TearDown() override { fs::remove_all(m_dir); }

  static std::unique_ptr<CMVDocument> Modified(std::u16string path = u"") {
    auto doc = std::make_unique<CMVDocument>();
    doc->AddPage(u"Page-1");
    doc->SetPathName(std::move(path));
    doc->SetModified(true);
    return doc;
  }

  mv::FakeClock m_clock;  // starts at 2004-01-02 12:00:00 UTC
  mv::ScopedClock m_useClock{m_clock};
  fs::path m_dir;
  std::u16string m_folder;
};

TEST_F(AutoSave, CopiesModifiedDocumentsAndListsThemInTheIndex) {
  auto first = Modified();
  auto second = Modified();
  CMVAutoSaveManager manager(m_folder);
  manager.RegisterDocument(*first, u"Drawing1");
  manager.RegisterDocument(*second, u"Drawing2");
  manager.RegisterDocument(*first, u"again");  // one entry per document
  manager.BackupAll();
  EXPECT_TRUE(fs::is_regular_file(m_dir / "Drawing1.mvd"));
  EXPECT_TRUE(fs::is_regular_file(m_dir / "Drawing2.mvd"));
  EXPECT_TRUE(first->IsModified()) << "a backup is no save";
  EXPECT_TRUE(first->GetFullPathText().empty());

  // The next start finds both.
  CMVAutoSaveManager next(m_folder);
  EXPECT_TRUE(next.LoadIndex());
  ASSERT_EQ(next.Entries().size(), 2u);
  EXPECT_EQ(next.Entries()[1]->documentName, u"Drawing2");
  EXPECT_EQ(next.IndexPath(), m_folder + u"bk_guard.mvg");

  // Clean closes take copies and, at the last, the index away.
  manager.DocumentClosed(*first);
  EXPECT_FALSE(fs::exists(m_dir / "Drawing1.mvd"));
  EXPECT_TRUE(fs::exists(m_dir / "bk_guard.mvg"));
  manager.DocumentClosed(*second);
  EXPECT_FALSE(fs::exists(m_dir / "Drawing2.mvd"));
  EXPECT_FALSE(fs::exists(m_dir / "bk_guard.mvg"));
}

// A backup that fails (here the file-size limit of a full disk, in a child
// process) keeps the previous copy and its index record for recovery.
TEST_F(AutoSave, FailedBackupKeepsThePreviousCopy) {
  auto doc = Modified();
  CMVAutoSaveManager manager(m_folder);
  manager.RegisterDocument(*doc, u"Drawing1");
  manager.BackupAll();
  const fs::path copy = m_dir / "Drawing1.mvd";
  std::ifstream before(copy, std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 200u);

  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{200, 200};  // room for the index, not for a copy
    ::setrlimit(RLIMIT_FSIZE, &limit);
    doc->AddPage(u"Page-2");
    manager.BackupAll();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));

  std::ifstream after(copy, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), good);
  CMVAutoSaveManager next(m_folder);
  EXPECT_TRUE(next.LoadIndex());
  ASSERT_EQ(next.Entries().size(), 1u);
  EXPECT_EQ(next.Entries()[0]->documentName, u"Drawing1");
}

TEST_F(AutoSave, NamesOfExistingFilesGetTheTime) {
  fs::create_directories(m_dir);
  std::ofstream(m_dir / "plan.mvd") << "older copy";
  auto doc = Modified(u"/work/plan.mvx");
  CMVAutoSaveManager manager(m_folder);
  manager.RegisterDocument(*doc, u"");
  ASSERT_EQ(manager.Entries().size(), 1u);
  const std::u16string seconds = mv::Utf8ToUtf16(std::to_string(m_clock.UnixMs() / 1000));
  EXPECT_EQ(manager.Entries()[0]->backupPath, m_folder + u"plan" + seconds + u".mvd");
  EXPECT_EQ(manager.Entries()[0]->documentName, u"/work/plan.mvx");
  EXPECT_EQ(mv::UniqueFileName(m_folder + u"none"), m_folder + u"none");
}

TEST_F(AutoSave, IndexRecordsWithoutTheirCopyAreDropped) {
  auto a = Modified();
  auto b = Modified();
  {
    CMVAutoSaveManager manager(m_folder);
    manager.RegisterDocument(*a, u"A");
    manager.RegisterDocument(*b, u"B");
    manager.BackupAll();
  }  // a crash: copies and index stay
  fs::remove(m_dir / "A.mvd");
  CMVAutoSaveManager next(m_folder);
  EXPECT_TRUE(next.LoadIndex());
  ASSERT_EQ(next.Entries().size(), 1u);
  EXPECT_EQ(next.Entries()[0]->documentName, u"B");

  // A damaged index offers nothing.
  std::ofstream(m_dir / "bk_guard.mvg", std::ios::binary | std::ios::trunc) << "\x05\x00\x00\x00\x10";
  CMVAutoSaveManager damaged(m_folder);
  EXPECT_FALSE(damaged.LoadIndex());
  EXPECT_TRUE(damaged.Entries().empty());
}

TEST_F(AutoSave, RecoveryRestoresDeletesOrKeepsEachCopy) {
  auto keep = Modified();
  auto drop = Modified();
  auto back = Modified(u"/work/back.mvd");
  {
    CMVAutoSaveManager manager(m_folder);
    manager.RegisterDocument(*keep, u"Keep");
    manager.RegisterDocument(*drop, u"Drop");
    manager.RegisterDocument(*back, u"");
    manager.BackupAll();
  }  // a crash
  CMVAutoSaveManager next(m_folder);
  std::vector<std::u16string> offered, restored;
  const bool any = next.RecoverAtStart(
      [&](std::vector<BackupEntry*>& entries) {
        for (BackupEntry* entry : entries) {
          offered.push_back(entry->documentName);
          entry->state = entry->documentName == u"Keep" ? 0 : entry->documentName == u"Drop" ? 1 : 2;
        }
      },
      [&](const BackupEntry& entry) {
        restored.push_back(entry.documentName);
        // What was restored is the document as it was copied.
        auto copy = std::make_unique<CMVDocument>();
        return mv::LoadDocumentFile(*copy, mv::ToFileSystemPath(entry.backupPath)).ok() && copy->GetPageCount() == 1;
      });
  EXPECT_TRUE(any);
  EXPECT_EQ(offered, (std::vector<std::u16string>{u"Keep", u"Drop", u"/work/back.mvd"}));
  EXPECT_EQ(restored, std::vector<std::u16string>{u"/work/back.mvd"});
  EXPECT_TRUE(fs::exists(m_dir / "Keep.mvd"));
  EXPECT_FALSE(fs::exists(m_dir / "Drop.mvd"));
  EXPECT_FALSE(fs::exists(m_dir / "back.mvd"));

  // Only the kept copy is offered at the start after.
  CMVAutoSaveManager later(m_folder);
  std::vector<std::u16string> second;
  EXPECT_FALSE(later.RecoverAtStart(
      [&](std::vector<BackupEntry*>& entries) {
        for (BackupEntry* entry : entries) second.push_back(entry->documentName);
      },
      nullptr));
  EXPECT_EQ(second, std::vector<std::u16string>{u"Keep"});

  // A copy that cannot be opened stays for another try.
  CMVAutoSaveManager failing(m_folder);
  EXPECT_FALSE(failing.RecoverAtStart(
      [](std::vector<BackupEntry*>& entries) {
        for (BackupEntry* entry : entries) entry->state = 2;
      },
      [](const BackupEntry&) { return false; }));
  EXPECT_TRUE(fs::exists(m_dir / "Keep.mvd"));
}

TEST(RecoveryRows, NamesAreCutToTheirFileAndTwentyCharacters) {
  EXPECT_EQ(mv::RecoveryRowText(u"/work/plan.mvd"), u"plan.mvd");
  EXPECT_EQ(mv::RecoveryRowText(u"C:\\Work\\a.mvd"), u"a.mvd");
  EXPECT_EQ(mv::RecoveryRowText(u"12345678901234567890.mvd"), u"1234567890123456789...");
  EXPECT_EQ(mv::RecoveryRowText(u"12345678901234567890"), u"12345678901234567890");
}

}  // namespace
