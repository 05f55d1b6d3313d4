#include "fileformat/xml/sx_streams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

namespace {

std::string StreamTempPath(const char* name) {
  return (std::filesystem::path(MV_TEST_BINARY_DIR) / name).string();
}

std::string StreamSlurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadAll(CSXFile& file) {
  std::string out;
  char buffer[3];  // small, so translation meets chunk ends
  while (std::size_t n = file.Read(buffer, sizeof buffer)) out.append(buffer, n);
  return out;
}

TEST(SXFile, TextAndBinaryModes) {
  const std::string path = StreamTempPath("sx_modes.txt");
  {
    CSXFile out(path, CSXFile::kWrite | CSXFile::kCreate);
    ASSERT_TRUE(out.IsOpen());
    EXPECT_TRUE(out.Write("a\nb\rc\n", 6));
    EXPECT_TRUE(out.Close());
  }
  EXPECT_EQ(StreamSlurp(path), "a\r\nb\rc\r\n");

  CSXFile text(path, CSXFile::kRead);
  EXPECT_EQ(text.GetLength(), 8u);
  EXPECT_EQ(ReadAll(text), "a\nb\rc\n");  // a lone CR stays
  EXPECT_TRUE(text.IsEOF());
  EXPECT_EQ(text.Read(nullptr, 4), 0u);

  CSXFile binary(path, CSXFile::kRead | CSXFile::kBinary);
  EXPECT_EQ(ReadAll(binary), "a\r\nb\rc\r\n");
}

TEST(SXFile, OpenRules) {
  const std::string missing = StreamTempPath("sx_missing.txt");
  std::filesystem::remove(missing);
  CSXFile file;
  EXPECT_FALSE(file.Open(missing, CSXFile::kRead));
  EXPECT_FALSE(file.Open(missing, CSXFile::kWrite));  // not created without kCreate
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_FALSE(file.Open(missing, CSXFile::kRead | CSXFile::kWrite | CSXFile::kCreate));
  EXPECT_FALSE(file.Open(MV_TEST_BINARY_DIR, CSXFile::kWrite | CSXFile::kCreate));  // a folder
  EXPECT_EQ(file.GetLength(), 0u);
  EXPECT_EQ(file.Read(nullptr, 0), 0u);
  EXPECT_FALSE(file.Write("x", 1));
}

TEST(SXFile, WritingReplacesTheTargetOnlyWhenComplete) {
  const std::string path = StreamTempPath("sx_atomic.txt");
  Spit(path, "old contents");
  {
    CSXFile out(path, CSXFile::kWrite | CSXFile::kBinary);
    ASSERT_TRUE(out.Write("new", 3));
    EXPECT_EQ(StreamSlurp(path), "old contents");  // untouched while being written
    out.Discard();
  }
  EXPECT_EQ(StreamSlurp(path), "old contents");
  {
    CSXFile out(path, CSXFile::kWrite | CSXFile::kBinary);
    ASSERT_TRUE(out.Write("new", 3));
  }  // destruction commits
  EXPECT_EQ(StreamSlurp(path), "new");
  // No temporary file is left behind.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(MV_TEST_BINARY_DIR))
    files += entry.path().filename().string().rfind("sx_atomic.txt", 0) == 0;
  EXPECT_EQ(files, 1);
}

TEST(SXMemoryFile, ReadsAndWrites) {
  const char bytes[] = "hello";
  CSXMemoryFile in(bytes, 5);
  char buffer[4];
  EXPECT_EQ(in.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "hell");
  EXPECT_EQ(in.Read(buffer, 4), 1u);
  EXPECT_EQ(in.Read(buffer, 4), 0u);
  EXPECT_FALSE(in.Write("x", 1));

  CSXMemoryFile out(5120);
  EXPECT_TRUE(out.Write("ab", 2));
  EXPECT_TRUE(out.Write("cd", 2));
  EXPECT_EQ(out.GetCount(), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetBuffer()), out.GetCount()), "abcd");
  EXPECT_EQ(out.Read(buffer, 4), 0u);
}

}  // namespace

// A stream read part-way reads the same bytes again after a rewind, as the
// XML archive needs when the library takes over from its scanner; a stream
// being written refuses.
TEST(SXStreams, RewindReadsFromTheStartAgain) {
  const std::string bytes = "<Doc>\r\n<Page/></Doc>";
  const std::string path = StreamTempPath("sx_rewind.xml");
  Spit(path, bytes);
  CSXFile file(path, CSXFile::kRead | CSXFile::kBinary);
  CSXFile text(path, CSXFile::kRead);
  CSXMemoryFile memory(bytes.data(), bytes.size());
  for (mv::SXStream* stream : std::initializer_list<mv::SXStream*>{&file, &text, &memory}) {
    char head[7];
    ASSERT_EQ(stream->Read(head, sizeof head), sizeof head);
    ASSERT_TRUE(stream->Rewind());
    std::string again;
    char buffer[5];
    while (std::size_t n = stream->Read(buffer, sizeof buffer)) again.append(buffer, n);
    EXPECT_EQ(again, stream == &text ? "<Doc>\n<Page/></Doc>" : bytes);
  }
  CSXMemoryFile output(16);
  EXPECT_FALSE(output.Rewind());
  CSXFile writing(StreamTempPath("sx_rewind_out.xml"), CSXFile::kWrite | CSXFile::kCreate);
  ASSERT_TRUE(writing.IsOpen());
  EXPECT_FALSE(writing.Rewind());
}
