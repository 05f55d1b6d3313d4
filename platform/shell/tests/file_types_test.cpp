#include "platform/shell/file_types.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/shell/tests/shell_test_support.h"

namespace {

TEST(FileTypes, KindsByName) {
  struct Case {
    const char* name;
    std::string_view want;  // MIME type, empty: not ours
  };
  const Case kCases[] = {
      {"drawing.mvd", "application/x-mavelin-document"},
      {"/a/b/BASIC.MVB", "text/x-mavelin-basic"},
      {"plan.mvtx", "application/x-mavelin-xml-template"},
      {"plan.mvx", "application/x-mavelin-xml"},
      {"notes.txt", ""},
      {"no extension", ""},
      {"folder.mvd/file", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const mv::FileKind* kind = mv::FileKindOfName(c.name);
    EXPECT_EQ(kind ? kind->mimeType : std::string_view(), c.want);
  }
  EXPECT_EQ(mv::FileKindOfName("a.mvd")->progId, "Mavelin.Document");
  EXPECT_EQ(mv::FileKindOfName("a.mvb")->progId, "Mavelin.Basic Script");
}

TEST(FileTypes, DesktopEntryQuotesTheProgram) {
  const std::string entry = mv::DesktopEntryText("/opt/Mavelin \"8\"/100%/bin\\x/$mvprime8");
  EXPECT_NE(entry.find("\nExec=\"/opt/Mavelin \\\\\"8\\\\\"/100%%/bin\\\\\\\\x/\\\\$mvprime8\" %f\n"), std::string::npos)
      << entry;
  EXPECT_NE(entry.find("\nMimeType=application/x-mavelin-document;application/x-mavelin-template;"
                       "application/x-mavelin-library;application/x-mavelin-workspace;text/x-mavelin-basic;"
                       "application/x-mavelin-xml;application/x-mavelin-xml-template;\n"),
            std::string::npos)
      << entry;
  // Printing from the file manager runs the program's print switch on the file.
  EXPECT_NE(entry.find("\nActions=Print;\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\n[Desktop Action Print]\nName=Print\nExec=\"/opt/Mavelin \\\\\"8\\\\\"/100%%/bin\\\\\\\\x/\\\\$mvprime8\" /p %f\n"),
            std::string::npos)
      << entry;
}

TEST(FileTypes, RegistersUnderTheDataHome) {
  mv::test::ScratchFolder scratch;
  mv::FileTypeRegistration registration{"/usr/bin/mvprime8", scratch / "share", false};
  ASSERT_TRUE(mv::RegisterFileTypes(registration).ok());
  const std::string entryPath = scratch / "share/applications/mvprime8.desktop";
  const std::string packagePath = scratch / "share/mime/packages/mvprime8.xml";
  EXPECT_EQ(mv::test::ReadAll(entryPath), mv::DesktopEntryText("/usr/bin/mvprime8"));
  const std::string package = mv::test::ReadAll(packagePath);
  EXPECT_EQ(package, mv::MimePackageText());
  EXPECT_NE(package.find("  <mime-type type=\"application/x-mavelin-document\">\n"
                         "    <comment>Mavelin Document</comment>\n"
                         "    <glob pattern=\"*.mvd\"/>\n"
                         "  </mime-type>\n"),
            std::string::npos);
  EXPECT_NE(package.find("<sub-class-of type=\"application/xml\"/>\n    <glob pattern=\"*.mvtx\"/>"), std::string::npos);

  const auto stamp = std::filesystem::last_write_time(entryPath);
  ASSERT_TRUE(mv::RegisterFileTypes(registration).ok());
  EXPECT_EQ(std::filesystem::last_write_time(entryPath), stamp) << "unchanged files are not rewritten";

  EXPECT_FALSE(mv::RegisterFileTypes({"relative/mvprime8", scratch / "share", false}).ok());
  EXPECT_FALSE(mv::RegisterFileTypes({"/bin/mv\nExec=evil", scratch / "share", false}).ok());
  mv::test::WriteAll(scratch / "file", "");
  const mv::Status blocked = mv::RegisterFileTypes({"/usr/bin/mvprime8", scratch / "file", false});
  ASSERT_FALSE(blocked.ok());
  EXPECT_NE(blocked.error().message.find(scratch / "file"), std::string::npos) << blocked.error().message;

  ASSERT_TRUE(mv::UnregisterFileTypes(registration).ok());
  EXPECT_FALSE(std::filesystem::exists(entryPath));
  EXPECT_FALSE(std::filesystem::exists(packagePath));
  EXPECT_TRUE(mv::UnregisterFileTypes(registration).ok()) << "nothing left to remove is no error";
}

// The MIME package as the desktop's own tool reads it, in a private data home.
TEST(FileTypes, MimeDatabaseAcceptsThePackage) {
  if (::access("/usr/bin/update-mime-database", X_OK) != 0) GTEST_SKIP() << "shared-mime-info is not installed";
  mv::test::ScratchFolder scratch;
  ASSERT_TRUE(mv::RegisterFileTypes({"/usr/bin/mvprime8", scratch / "share", true}).ok());
  const std::string globs = mv::test::ReadAll(scratch / "share/mime/globs2");
  EXPECT_NE(globs.find(":application/x-mavelin-document:*.mvd"), std::string::npos) << globs;
  EXPECT_NE(globs.find(":application/x-mavelin-xml-template:*.mvtx"), std::string::npos) << globs;
  const std::string parents = mv::test::ReadAll(scratch / "share/mime/subclasses");
  EXPECT_NE(parents.find("text/x-mavelin-basic text/plain"), std::string::npos) << parents;
}

}  // namespace
