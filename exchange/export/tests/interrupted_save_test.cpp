// Saves that fail or are cut short, in every format the program writes: the
// file that was there stays whole and byte for byte as it was, no temporary
// is left beside it, and the error says why. Faults are made in a forked
// child, so the test process keeps its limits and privileges: a file-size
// limit fails the writes at byte N (SIGXFSZ ignored) or kills the child there
// with SIGKILL, and a folder the child may not write to refuses the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/export/pdf_save.h"
#include "exchange/visio/visio_export.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using mv::test::ReadFile;

// Saves `document` to `path`; the error text, empty on success.
using Saver = std::function<std::string(CMVDocument& document, const std::string& path)>;

struct Format {
  const char* name;
  const char* extension;
  Saver save;
};

const std::vector<Format>& Formats() {
  static const std::vector<Format> formats = {
      {"binary", ".mvd",
       [](CMVDocument& document, const std::string& path) {
         const mv::Status saved = mv::SaveDocumentFile(document, path);
         return saved.ok() ? std::string() : saved.error().message;
       }},
      {"native XML", ".mvx",
       [](CMVDocument& document, const std::string& path) {
         CMVXmlArch archive;
         return archive.Write(document, path) ? std::string() : archive.GetError();
       }},
      {"drawing XML", ".vdx",
       [](CMVDocument& document, const std::string& path) {
         const mv::Status saved = mv::ExportVisioFile(document, path);
         return saved.ok() ? std::string() : saved.error().message;
       }},
      {"PDF", ".pdf",
       [](CMVDocument& document, const std::string& path) {
         CPDFSave pdf;
         return pdf.SavePdf(&document, path, false) ? std::string() : pdf.GetSaveError();
       }},
  };
  return formats;
}

constexpr char kOldContents[] = "the file saved before, which a failed save must leave alone\n";
constexpr mode_t kOldPermissions = 0640;

class InterruptedSave : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
  }

  void SetUp() override {
    // Enough shapes that every format writes well over the buffer sizes.
    CMVPage& page = m_document.AddPage(u"Shapes");
    m_document.BeginChange(false);
    for (int i = 0; i < 600; ++i) {
      const double x = (i % 30) * 100.0, y = (i / 30) * 100.0;
      auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(m_document.NewObjectId()), x, y);
      shape->AddRectangleGeometry(x, y, x + 80, y + 60);
      m_document.AddObject(std::move(shape), page, -1, nullptr);
    }
    (void)m_document.EndChange(false);
    // Under the system's temporary folder, which any user may reach: the
    // read-only folder is tried as an unprivileged user.
    std::string name = (fs::temp_directory_path() / "interrupted_save.XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    m_folder = name;
    fs::permissions(m_folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  }

  void TearDown() override {
    if (m_folder.empty()) return;
    fs::permissions(m_folder, fs::perms::owner_all);
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
  }

  // The target, holding the old contents with their own permissions.
  std::string OldFile(const Format& format) {
    const std::string path = m_folder + "/drawing" + format.extension;
    { std::ofstream(path, std::ios::binary) << kOldContents; }
    fs::permissions(path, static_cast<fs::perms>(kOldPermissions));
    return path;
  }

  // Size of the complete file of that format.
  std::uintmax_t FullSize(const Format& format) {
    const std::string path = m_folder + "/full" + format.extension;
    EXPECT_EQ(format.save(m_document, path), "");
    const std::uintmax_t size = fs::file_size(path);
    fs::remove(path);
    return size;
  }

  struct ChildOutcome {
    int status = 0;        // as waitpid answers it
    std::string message;   // the save's error text, as the child reported it
  };

  // Runs `prepare` and then the save in a forked child; the child's exit
  // code is 0 when the save reported success.
  ChildOutcome SaveInChild(const Format& format, const std::string& path, const std::function<void()>& prepare) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipeEnds[0]);
      prepare();
      const std::string message = format.save(m_document, path);
      (void)!::write(pipeEnds[1], message.data(), message.size());
      ::_exit(message.empty() ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    ChildOutcome outcome;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) outcome.message.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    EXPECT_EQ(::waitpid(child, &outcome.status, 0), child);
    return outcome;
  }

  // The old file is unchanged and nothing else was left in the folder.
  void ExpectOldFileIntact(const std::string& path) {
    EXPECT_EQ(ReadFile(path), kOldContents);
    EXPECT_EQ(static_cast<mode_t>(fs::status(path).permissions()), kOldPermissions);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{fs::path(path).filename().string()}) << "a temporary was left behind";
  }

  CMVDocument m_document;
  std::string m_folder;
};

void LimitFileSize(std::uintmax_t bytes) {
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Points in the file where the write fails: before anything, after one byte,
// inside and at the end of the first buffer, a third of the way and one byte
// short of the end.
std::vector<std::uintmax_t> FailurePoints(std::uintmax_t fullSize) {
  std::vector<std::uintmax_t> points = {0, 1, 4095, 4096, fullSize / 3, fullSize - 1};
  std::erase_if(points, [&](std::uintmax_t n) { return n >= fullSize; });
  return points;
}

TEST_F(InterruptedSave, WriteFailingAtByteNLeavesTheOldFileAndSaysWhy) {
  for (const Format& format : Formats()) {
    const std::uintmax_t full = FullSize(format);
    ASSERT_GT(full, 8192u) << format.name;
    for (const std::uintmax_t n : FailurePoints(full)) {
      SCOPED_TRACE(std::string(format.name) + ", failing at byte " + std::to_string(n));
      const std::string path = OldFile(format);
      const ChildOutcome outcome = SaveInChild(format, path, [n] {
        ::signal(SIGXFSZ, SIG_IGN);
        LimitFileSize(n);
      });
      ASSERT_TRUE(WIFEXITED(outcome.status));
      EXPECT_EQ(WEXITSTATUS(outcome.status), 1) << "the save reported success";
      EXPECT_NE(outcome.message.find("File too large"), std::string::npos) << outcome.message;
      ExpectOldFileIntact(path);
      fs::remove(path);
    }
  }
}

void KillSelf(int) { ::kill(::getpid(), SIGKILL); }

TEST_F(InterruptedSave, ProcessKilledMidSaveLeavesTheOldFile) {
  for (const Format& format : Formats()) {
    const std::uintmax_t full = FullSize(format);
    for (const std::uintmax_t n : FailurePoints(full)) {
      SCOPED_TRACE(std::string(format.name) + ", killed at byte " + std::to_string(n));
      const std::string path = OldFile(format);
      // The write that would pass byte n raises SIGXFSZ, whose handler
      // kills the process there and then.
      const ChildOutcome outcome = SaveInChild(format, path, [n] {
        ::signal(SIGXFSZ, KillSelf);
        LimitFileSize(n);
      });
      ASSERT_TRUE(WIFSIGNALED(outcome.status));
      EXPECT_EQ(WTERMSIG(outcome.status), SIGKILL);
      // A killed process cannot clean up: its temporary may stay, hidden
      // beside the file, but the file itself is untouched.
      EXPECT_EQ(ReadFile(path), kOldContents);
      for (const auto& entry : fs::directory_iterator(m_folder))
        if (entry.path() != path) {
          EXPECT_EQ(entry.path().filename().string().rfind("." + fs::path(path).filename().string() + ".", 0), 0u)
              << entry.path();
          fs::remove(entry.path());
        }
      fs::remove(path);
    }
  }
}

TEST_F(InterruptedSave, ReadOnlyFolderLeavesTheOldFileAndSaysWhy) {
  for (const Format& format : Formats()) {
    SCOPED_TRACE(format.name);
    const std::string path = OldFile(format);
    fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_exec |
                                  fs::perms::others_exec);
    const ChildOutcome outcome = SaveInChild(format, path, [] {
      // The superuser may write anywhere: save as nobody instead.
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    });
    fs::permissions(m_folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    ASSERT_TRUE(WIFEXITED(outcome.status));
    EXPECT_EQ(WEXITSTATUS(outcome.status), 1) << "the save reported success";
    EXPECT_NE(outcome.message.find("Permission denied"), std::string::npos) << outcome.message;
    ExpectOldFileIntact(path);
    fs::remove(path);
  }
}

// A save that succeeds replaces the contents but keeps the permissions the
// user gave the file, and leaves nothing beside it.
TEST_F(InterruptedSave, SuccessfulSaveKeepsThePermissions) {
  for (const Format& format : Formats()) {
    SCOPED_TRACE(format.name);
    const std::string path = OldFile(format);
    EXPECT_EQ(format.save(m_document, path), "");
    EXPECT_EQ(fs::file_size(path), FullSize(format));
    EXPECT_EQ(static_cast<mode_t>(fs::status(path).permissions()), kOldPermissions);
    fs::remove(path);
    EXPECT_TRUE(fs::is_empty(m_folder));
  }
}

}  // namespace
