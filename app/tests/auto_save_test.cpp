#include "app/auto_save.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
