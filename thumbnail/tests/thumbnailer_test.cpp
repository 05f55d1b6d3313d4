// The thumbnailer command: PNG pictures scaled to the size asked, usage and
// failure statuses, and the entry that names the command to file managers.
#include "thumbnail/thumbnailer.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "thumbnail/tests/thumbnail_fixture.h"

namespace {

using mv::test::BodyWithPreview;
using mv::test::Gradient;
using mv::test::ScratchFolder;
using mv::test::WithPicture;
using mv::test::WriteNativeFile;

int RunCommand(std::vector<std::string> args, std::string* messages = nullptr) {
  std::ostringstream err;
  const int status = mv::RunThumbnailer(args, "/usr/bin/mvprime8-thumbnailer", err);
  if (messages != nullptr) *messages = err.str();
  return status;
}

struct Png {
  int width = 0;
  int height = 0;
  std::uint32_t topLeft = 0;  // 0xRRGGBB
};

Png ReadPng(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  Png png;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    png.width = cairo_image_surface_get_width(surface);
    png.height = cairo_image_surface_get_height(surface);
    cairo_surface_flush(surface);
    const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    png.topLeft = data[0] & 0xFFFFFFu;
  }
  cairo_surface_destroy(surface);
  return png;
}

TEST(Thumbnailer, WritesThePreviewScaledDownOnly) {
  ScratchFolder folder;
  mv::PreviewPicture picture = Gradient(200, 150);
  // A solid top-left corner survives the scaling's filter.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      std::uint8_t* p = picture.pixels.data() + (y * 200 + x) * 4;
      p[0] = 0x30, p[1] = 0x60, p[2] = 0x90, p[3] = 0;
    }
  }
  WriteNativeFile(folder.File("plan.mvd"), mv::kKindByteDocument, 1008, BodyWithPreview(WithPicture(picture)));
  struct Case {
    const char* size;
    int width, height;
  };
  const Case kCases[] = {{"100", 100, 75}, {"256", 200, 150}, {"1", 1, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    ASSERT_EQ(RunCommand({"-s", c.size, folder.File("plan.mvd"), folder.File("out.png")}), 0);
    const Png png = ReadPng(folder.File("out.png"));
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    if (c.width > 1) {
      EXPECT_EQ(png.topLeft, 0x906030u);  // opaque, whatever the fourth byte held
    }
  }
  struct stat info {};
  ASSERT_EQ(::stat(folder.File("out.png").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Thumbnailer, OtherFilesGetTheFallbackPicture) {
  ScratchFolder folder;
  std::ofstream(folder.File("plan.mvx")) << "<?xml version=\"1.0\"?><Document/>";
  ASSERT_EQ(RunCommand({"-s", "128", folder.File("plan.mvx"), folder.File("out.png")}), 0);
  const Png png = ReadPng(folder.File("out.png"));
  EXPECT_EQ(png.width, 96);
  EXPECT_EQ(png.height, 96);
}

TEST(Thumbnailer, FailuresLeaveNoOutput) {
  ScratchFolder folder;
  WriteNativeFile(folder.File("cut.mvd"), mv::kKindByteDocument, 1008,
                  BodyWithPreview(WithPicture(Gradient(64, 64))));
  std::filesystem::resize_file(folder.File("cut.mvd"), 3000);
  WriteNativeFile(folder.File("plan.mvd"), mv::kKindByteDocument, 1008, BodyWithPreview({}));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
  };
  const Case kCases[] = {
      {"damaged preview", {"-s", "128", folder.File("cut.mvd"), folder.File("out.png")}, 1},
      {"output folder missing", {"-s", "128", folder.File("plan.mvd"), folder.File("none/out.png")}, 1},
      {"size zero", {"-s", "0", folder.File("plan.mvd"), folder.File("out.png")}, 2},
      {"size not a number", {"-s", "12px", folder.File("plan.mvd"), folder.File("out.png")}, 2},
      {"size too large", {"-s", "5000", folder.File("plan.mvd"), folder.File("out.png")}, 2},
      {"no output", {"-s", "128", folder.File("plan.mvd")}, 2},
      {"no size", {folder.File("plan.mvd"), folder.File("out.png")}, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string messages;
    EXPECT_EQ(RunCommand(c.args, &messages), c.status);
    EXPECT_FALSE(messages.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.File("out.png")));
  }
  std::string messages;
  ASSERT_EQ(RunCommand({"-s", "128", folder.File("cut.mvd"), folder.File("out.png")}, &messages), 1);
  EXPECT_NE(messages.find("cut.mvd"), std::string::npos) << messages;
}

TEST(Thumbnailer, InstallsAndRemovesItsEntry) {
  ScratchFolder folder;
  ASSERT_EQ(::setenv("XDG_DATA_HOME", folder.File("data").c_str(), 1), 0);
  const std::string entry = folder.File("data/thumbnailers/mvprime8.thumbnailer");
  EXPECT_EQ(mv::ThumbnailerEntryPath(), entry);

  std::string messages;
  ASSERT_EQ(RunCommand({"--install"}, &messages), 0) << messages;
  std::ifstream in(entry);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "[Thumbnailer Entry]\n"
            "TryExec=/usr/bin/mvprime8-thumbnailer\n"
            "Exec=/usr/bin/mvprime8-thumbnailer -s %s %i %o\n"
            "MimeType=application/x-mavelin-document;application/x-mavelin-template;application/x-mavelin-xml;\n");
  // A path the entry's command line would split or expand is refused.
  EXPECT_FALSE(mv::InstallThumbnailerEntry("/opt/my apps/mvprime8-thumbnailer").ok());
  EXPECT_FALSE(mv::InstallThumbnailerEntry("relative/mvprime8-thumbnailer").ok());

  ASSERT_EQ(RunCommand({"--uninstall"}), 0);
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_EQ(RunCommand({"--uninstall"}), 0);
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
