#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/util/wizards_library.h"
#include "platform/base/shared_library.h"
#include "platform/base/utf16.h"
#include "wizards/wizard_files.h"

namespace mv::wizards {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

class WizardFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::path(MV_TEST_BINARY_DIR) / ("wizard_files_" + std::to_string(getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  fs::path m_dir;
};

TEST_F(WizardFiles, TemporaryFileNameFitsTheBufferOrNothingIsGiven) {
  ScopedEnv tmp("TMPDIR", m_dir.c_str());
  char16_t buffer[512];
  ASSERT_EQ(SelectTmpFile(buffer, 512), 1);
  const std::string first = Utf16ToUtf8(buffer);
  EXPECT_EQ(fs::path(first).parent_path(), m_dir);
  EXPECT_EQ(fs::path(first).filename().string().rfind("MVWiz", 0), 0u);

  const int length = static_cast<int>(std::u16string(buffer).size());
  EXPECT_EQ(SelectTmpFile(buffer, length), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(SelectTmpFile(buffer, length + 1), 1);
  EXPECT_EQ(static_cast<int>(std::u16string(buffer).size()), length);
  EXPECT_NE(Utf16ToUtf8(buffer), first);
  // Only names are made: the folder stays as it was, whether the name fitted or not.
  EXPECT_TRUE(fs::is_empty(m_dir));

  ScopedEnv missing("TMPDIR", (m_dir / "missing").c_str());
  EXPECT_EQ(SelectTmpFile(buffer, 512), -1);
  EXPECT_EQ(buffer[0], 0);
}

TEST_F(WizardFiles, TheExportedNameMakerIsTheSame) {
  auto library = SharedLibrary::Load(MV_WIZARDS_LIBRARY_PATH);
  ASSERT_TRUE(library.ok()) << library.error().message;
  auto select = library.value()->Function<int (*)(char16_t*, int)>("SelectTmpFile");
  ASSERT_TRUE(select.ok());
  ScopedEnv tmp("TMPDIR", m_dir.c_str());
  char16_t buffer[8];
  EXPECT_EQ(select.value()(buffer, 8), 0);
  EXPECT_EQ(buffer[0], 0);
  // Functions of the library that are not exported stay inside it.
  EXPECT_FALSE(library.value()->Symbol("_ZN2mv7wizards14NextScanNumberEv").ok());
}

TEST_F(WizardFiles, DataFolderUnderTheApplicationDataFolder) {
  {
    ScopedEnv appData("APPDATA", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", m_dir.c_str());
    const std::u16string folder = GetDataFolder(false);
    EXPECT_EQ(Utf16ToUtf8(folder), (m_dir / "Halvard" / "commonData").string() + "/");
    EXPECT_FALSE(fs::exists(m_dir / "Halvard"));
    EXPECT_EQ(GetDataFolder(true), folder);
    EXPECT_TRUE(fs::is_directory(m_dir / "Halvard" / "commonData"));
  }
  ScopedEnv appData("APPDATA", (m_dir / "roaming").c_str());
  EXPECT_EQ(Utf16ToUtf8(GetDataFolder(true)), (m_dir / "roaming" / "Halvard" / "commonData").string() + "/");
  // The application data folder itself is not made: a missing one fails quietly.
  EXPECT_FALSE(fs::exists(m_dir / "roaming"));
}

TEST_F(WizardFiles, ProgramFolderIsTheRunningProgramsWithASlash) {
  const std::u16string folder = GetProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), u'/');
  EXPECT_TRUE(fs::is_directory(Utf16ToUtf8(folder)));
}

TEST_F(WizardFiles, ScanNumbersCountOnInTheCurrentFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(m_dir);
  const fs::path counter = m_dir / "networkScanerFileNumber.txt";
  auto contents = [&] {
    std::ifstream in(counter);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  struct Case {
    const char* stored;  // null: no counter file
    int next;
  };
  for (const Case& c : {Case{nullptr, 1}, Case{"41", 42}, Case{"not a number", 1}, Case{"2147483647", 1}}) {
    fs::remove(counter);
    if (c.stored != nullptr) std::ofstream(counter) << c.stored;
    EXPECT_EQ(NextScanNumber(), c.next) << (c.stored ? c.stored : "(none)");
    EXPECT_EQ(contents(), std::to_string(c.next));
  }
  EXPECT_EQ(NextScanNumber(), 2);
  fs::current_path(before);
}

}  // namespace
}  // namespace mv::wizards
