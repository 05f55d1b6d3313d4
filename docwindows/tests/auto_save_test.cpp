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

  EXPECT_EQ(manager.IndexPath(), m_folder + u"bk_guard.mvg");
  ASSERT_TRUE(fs::is_regular_file(m_dir / "bk_guard.mvg"));

  // Another instance starting meanwhile leaves the running one's copies.
  CMVAutoSaveManager other(m_folder);
  EXPECT_FALSE(other.LoadIndex());
  EXPECT_TRUE(other.Entries().empty());
  EXPECT_TRUE(fs::is_regular_file(m_dir / "Drawing1.mvd"));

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
  auto running = std::make_unique<CMVAutoSaveManager>(m_folder);
  CMVAutoSaveManager& manager = *running;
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
  running.reset();  // then the program ends abnormally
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

}

TEST_F(AutoSave, ADamagedIndexOffersNothingAndIsKept) {
  fs::create_directories(m_dir);
  std::ofstream(m_dir / "B.mvd") << "a copy";
  std::ofstream(m_dir / "bk_guard.mvg", std::ios::binary) << std::string("\x05\x00\x00\x00\x10", 5);
  CMVAutoSaveManager damaged(m_folder);
  EXPECT_FALSE(damaged.LoadIndex());
  EXPECT_TRUE(damaged.Entries().empty());
  EXPECT_TRUE(fs::exists(m_dir / "bk_guard.mvg")) << "nothing is deleted unasked";
  EXPECT_TRUE(fs::exists(m_dir / "B.mvd"));
  // This instance's own index takes another name.
  auto doc = Modified();
  damaged.RegisterDocument(*doc, u"C");
  damaged.BackupAll();
  EXPECT_NE(damaged.IndexPath(), m_folder + u"bk_guard.mvg");
  EXPECT_EQ(fs::file_size(m_dir / "bk_guard.mvg"), 5u);
}

TEST_F(AutoSave, RecoveryRestoresDeletesOrKeepsEachCopy) {
  auto keep = Modified();
  auto drop = Modified();
  auto back = Modified(u"/work/back.mvd");
  back->AddPage(u"Unsaved");
  {
    CMVAutoSaveManager manager(m_folder);
    manager.RegisterDocument(*keep, u"Keep");
    manager.RegisterDocument(*drop, u"Drop");
    manager.RegisterDocument(*back, u"");
    manager.BackupAll();
  }  // a crash
  std::vector<std::unique_ptr<CMVDocument>> opened;
  // Opens a copy as the program would; "Drop" stands for a copy it cannot read.
  const auto open = [&](const BackupEntry& entry) -> CMVDocument* {
    auto copy = std::make_unique<CMVDocument>();
    if (entry.documentName == u"Drop" ||
        !mv::LoadDocumentFile(*copy, mv::ToFileSystemPath(entry.backupPath)).ok())
      return nullptr;
    opened.push_back(std::move(copy));
    return opened.back().get();
  };
  auto next = std::make_unique<CMVAutoSaveManager>(m_folder);
  std::vector<std::u16string> offered;
  const bool any = next->RecoverAtStart(
      [&](std::vector<BackupEntry*>& entries) {
        for (BackupEntry* entry : entries) {
          offered.push_back(entry->documentName);
          entry->state = entry->documentName == u"Keep" ? 0 : entry->documentName == u"Drop" ? 1 : 2;
        }
      },
      open);
  EXPECT_TRUE(any);
  EXPECT_EQ(offered, (std::vector<std::u16string>{u"Keep", u"Drop", u"/work/back.mvd"}));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]->GetPageCount(), 2) << "the document as it was copied";
  EXPECT_TRUE(fs::exists(m_dir / "Keep.mvd"));
  EXPECT_FALSE(fs::exists(m_dir / "Drop.mvd"));
  // The restored document keeps its copy until it closes: a second crash
  // now would offer it again.
  EXPECT_TRUE(fs::exists(m_dir / "back.mvd"));
  next->DocumentClosed(*opened[0]);
  EXPECT_FALSE(fs::exists(m_dir / "back.mvd"));
  next.reset();

  // Only the kept copy is offered at the start after.
  CMVAutoSaveManager later(m_folder);
  std::vector<std::u16string> second;
  EXPECT_FALSE(later.RecoverAtStart(
      [&](std::vector<BackupEntry*>& entries) {
        for (BackupEntry* entry : entries) second.push_back(entry->documentName);
      },
      nullptr));
  EXPECT_EQ(second, std::vector<std::u16string>{u"Keep"});
}

TEST_F(AutoSave, ACopyThatCannotBeOpenedStaysForAnotherTry) {
  auto doc = Modified();
  {
    CMVAutoSaveManager manager(m_folder);
    manager.RegisterDocument(*doc, u"Keep");
    manager.BackupAll();
  }
  {
    CMVAutoSaveManager failing(m_folder);
    EXPECT_FALSE(failing.RecoverAtStart(
        [](std::vector<BackupEntry*>& entries) {
          for (BackupEntry* entry : entries) entry->state = 2;
        },
        [](const BackupEntry&) -> CMVDocument* { return nullptr; }));
  }
  EXPECT_TRUE(fs::exists(m_dir / "Keep.mvd"));
  CMVAutoSaveManager again(m_folder);
  EXPECT_TRUE(again.LoadIndex());
}

// Instances sharing the folder: each keeps its own copies and index, a
// running one's are never offered, and what crashed instances left is all
// offered to the next start and taken over as its one index.
TEST_F(AutoSave, EachInstanceKeepsItsOwnIndex) {
  auto a = Modified();
  auto b = Modified();
  auto first = std::make_unique<CMVAutoSaveManager>(m_folder);
  auto second = std::make_unique<CMVAutoSaveManager>(m_folder);
  // Both untitled documents have the same name, in the same second.
  first->RegisterDocument(*a, u"Drawing1");
  second->RegisterDocument(*b, u"Drawing1");
  b->AddPage(u"Only in the second");
  first->BackupAll();
  second->BackupAll();
  ASSERT_EQ(first->Entries().size(), 1u);
  ASSERT_EQ(second->Entries().size(), 1u);
  EXPECT_NE(first->Entries()[0]->backupPath, second->Entries()[0]->backupPath);
  EXPECT_NE(first->IndexPath(), second->IndexPath());

  // The first crashes; a start while the second runs is offered only the
  // first's copy, and leaves the second's index alone.
  first.reset();
  {
    CMVAutoSaveManager third(m_folder);
    ASSERT_TRUE(third.LoadIndex());
    ASSERT_EQ(third.Entries().size(), 1u);
    auto copy = std::make_unique<CMVDocument>();
    ASSERT_TRUE(mv::LoadDocumentFile(*copy, mv::ToFileSystemPath(third.Entries()[0]->backupPath)).ok());
    EXPECT_EQ(copy->GetPageCount(), 1);
    EXPECT_TRUE(fs::exists(mv::ToFileSystemPath(second->IndexPath())));
  }  // and crashes too, before choosing

  // Both gone: everything is offered to one start, under one index.
  second.reset();
  CMVAutoSaveManager last(m_folder);
  ASSERT_TRUE(last.LoadIndex());
  EXPECT_EQ(last.Entries().size(), 2u);
  std::vector<fs::path> indexes;
  for (const auto& item : fs::directory_iterator(m_dir))
    if (item.path().extension() == ".mvg") indexes.push_back(item.path());
  EXPECT_EQ(indexes, std::vector<fs::path>{mv::ToFileSystemPath(last.IndexPath())});
  CMVAutoSaveManager another(m_folder);
  EXPECT_FALSE(another.LoadIndex()) << "taken over by a running instance";
}

TEST(RecoveryRows, NamesAreCutToTheirFileAndTwentyCharacters) {
  EXPECT_EQ(mv::RecoveryRowText(u"/work/plan.mvd"), u"plan.mvd");
  EXPECT_EQ(mv::RecoveryRowText(u"C:\\Work\\a.mvd"), u"a.mvd");
  EXPECT_EQ(mv::RecoveryRowText(u"12345678901234567890.mvd"), u"1234567890123456789...");
  EXPECT_EQ(mv::RecoveryRowText(u"12345678901234567890"), u"12345678901234567890");
}

}  // namespace
