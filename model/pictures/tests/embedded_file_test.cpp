// Files embedded as stored objects: the name and bytes kept, the file's own
// picture when it is a metafile, an icon over the name otherwise, and clear
// refusals of files that cannot be read or are too large.
#include "model/pictures/embedded_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "model/pictures/cntr_item.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"

namespace {

class EmbeddedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() / ("mvembed-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = m_dir / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::filesystem::path m_dir;
};

TEST_F(EmbeddedFiles, AnyFileKeepsItsNameAndBytesAndShowsAsAnIcon) {
  const std::string path = Write("notes.txt", "meeting at noon");
  mv::Result<mv::EmbeddedFile> file = mv::EmbedFile(path);
  ASSERT_TRUE(file) << file.error().message;
  EXPECT_EQ(file->className, u"Package");
  const std::vector<std::uint8_t> expectedHead = {9, 0, 0, 0, 'n', 0, 'o', 0, 't', 0, 'e', 0, 's', 0, '.', 0, 't', 0,
                                                  'x', 0, 't', 0};
  ASSERT_GE(file->data.size(), expectedHead.size());
  EXPECT_TRUE(std::equal(expectedHead.begin(), expectedHead.end(), file->data.begin()));
  EXPECT_EQ(std::string(file->data.begin() + static_cast<std::ptrdiff_t>(expectedHead.size()), file->data.end()),
            "meeting at noon");
  // The icon picture is a metafile that an item takes, sized by its frame.
  CMVCntrItem item(nullptr);
  ASSERT_TRUE(item.SetObject(file->className, file->data, file->picture));
  EXPECT_GT(item.GetItemSize().x, 5.0);
  EXPECT_GT(item.GetItemSize().y, 10.0);
  EXPECT_EQ(item.GetData(), file->data);
}

TEST_F(EmbeddedFiles, AMetafileIsItsOwnPicture) {
  const RECT frame{0, 0, 5000, 2500};
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  ASSERT_NE(dc, nullptr);
  Rectangle(dc, 0, 0, 100, 50);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  std::string bytes(GetEnhMetaFileBits(emf, 0, nullptr), '\0');
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()));
  DeleteEnhMetaFile(emf);
  mv::Result<mv::EmbeddedFile> file = mv::EmbedFile(Write("box.emf", bytes));
  ASSERT_TRUE(file) << file.error().message;
  EXPECT_EQ(std::string(file->picture.begin(), file->picture.end()), bytes);
  CMVCntrItem item(nullptr);
  ASSERT_TRUE(item.SetObject(file->className, file->data, file->picture));
  EXPECT_NEAR(item.GetItemSize().x, 500, 1e-9) << "the metafile's own frame, 50 mm";
}

TEST_F(EmbeddedFiles, UnreadableAndOversizedFilesAreRefusedWithAReason) {
  mv::Result<mv::EmbeddedFile> missing = mv::EmbedFile((m_dir / "gone.bin").string());
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().message.find("cannot be read"), std::string::npos);
  const std::string big = Write("big.bin", "");
  std::filesystem::resize_file(big, mv::kMaxEmbeddedFileBytes + 1);  // sparse: nothing is written
  mv::Result<mv::EmbeddedFile> large = mv::EmbedFile(big);
  ASSERT_FALSE(large);
  EXPECT_NE(large.error().message.find("larger than 64 MB"), std::string::npos);
  EXPECT_FALSE(mv::EmbedFile(m_dir.string())) << "a folder is no file";
}

}  // namespace
