// CFile, CMemFile and CSharedFile.
#include "platform/afx/afx_mem_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

CString TempPath(const char* name) { return CString((std::string(MV_TEST_BINARY_DIR) + "/" + name).c_str()); }

TEST(File, OpenReadWriteSeek) {
  const CString path = TempPath("file_test.bin");
  {
    CFile file(path, CFile::modeCreate | CFile::modeReadWrite);
    file.Write("hello world", 11);
    EXPECT_EQ(file.GetLength(), 11u);
    EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 5u) << "a short read only at the end";
    EXPECT_STREQ(buffer, "world");
    file.SetLength(5);
    EXPECT_EQ(file.GetLength(), 5u);
    EXPECT_EQ(file.GetFileName(), u"file_test.bin");
    EXPECT_EQ(file.GetFileTitle(), u"file_test");
    file.Close();
  }
  {
    // modeNoTruncate keeps the contents.
    CFile file(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead);
    EXPECT_EQ(file.GetLength(), 5u);
  }
  CFile::Rename(path, TempPath("file_test2.bin"));
  CFile::Remove(TempPath("file_test2.bin"));
}

TEST(File, ErrorsAreReported) {
  CFile file;
  CFileException error;
  EXPECT_FALSE(file.Open(TempPath("no/such/dir/file"), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(error.m_strFileName, TempPath("no/such/dir/file"));
  EXPECT_FALSE(error.ErrorMessage().IsEmpty());

  int cause = -1;
  try {
    CFile missing(TempPath("missing.bin"), CFile::modeRead);
  } catch (const CFileException& e) {
    cause = e.m_cause;
  }
  EXPECT_EQ(cause, CFileException::fileNotFound);
  EXPECT_THROW(CFile::Remove(TempPath("missing.bin")), CFileException);
  EXPECT_FALSE(file.Open(CString(MV_TEST_BINARY_DIR), CFile::modeRead, &error)) << "a folder is not a file";
  EXPECT_EQ(error.m_cause, CFileException::accessDenied);
}

TEST(MemFile, GrowsAndReadsBack) {
  CMemFile file(16);
  for (int i = 0; i < 100; ++i) file.Write(&i, sizeof(i));
  EXPECT_EQ(file.GetLength(), 400u);
  file.Seek(40, CFile::begin);
  int value = 0;
  EXPECT_EQ(file.Read(&value, sizeof(value)), sizeof(value));
  EXPECT_EQ(value, 10);
  // Writing past the end leaves a zero gap.
  file.Seek(410, CFile::begin);
  file.Write("x", 1);
  EXPECT_EQ(file.GetLength(), 411u);
  EXPECT_EQ(file.GetData()[405], 0);
  EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException);

  BYTE* block = file.Detach();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[410], 'x');
  std::free(block);
  EXPECT_EQ(file.GetLength(), 0u);
}

TEST(MemFile, AttachWorksInPlace) {
  BYTE buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  CMemFile reader(buffer, sizeof(buffer));
  EXPECT_EQ(reader.GetLength(), 8u) << "a fixed block is read as it is";
  BYTE out[4] = {};
  reader.Seek(4, CFile::begin);
  EXPECT_EQ(reader.Read(out, 8), 4u);
  EXPECT_EQ(out[0], 5);
  // No growth allowed: writing past the block fails, the block is intact.
  reader.SeekToEnd();
  EXPECT_THROW(reader.Write("z", 1), CMemoryException);
  reader.SeekToBegin();
  reader.Write("\x09", 1);
  EXPECT_EQ(buffer[0], 9) << "writes go to the caller's block";
  EXPECT_EQ(reader.Detach(), buffer);

  // With growth: starts empty, moves to its own block when it outgrows.
  BYTE small[4] = {};
  CMemFile growing(small, sizeof(small), 16);
  EXPECT_EQ(growing.GetLength(), 0u);
  growing.Write("abcdef", 6);
  EXPECT_EQ(growing.GetLength(), 6u);
  EXPECT_EQ(small[0], 0) << "the caller's block is not overrun";
  EXPECT_EQ(std::memcmp(growing.GetData(), "abcdef", 6), 0);
}

TEST(SharedFile, RoundTripsAClipboardBlock) {
  CSharedFile file;
  file.Write("clip", 4);
  std::vector<BYTE> block = file.Detach();
  EXPECT_EQ(block, (std::vector<BYTE>{'c', 'l', 'i', 'p'}));
  EXPECT_EQ(file.GetLength(), 0u);
  CSharedFile reader;
  reader.SetHandle(block);
  char text[5] = {};
  EXPECT_EQ(reader.Read(text, 4), 4u);
  EXPECT_STREQ(text, "clip");
}

}  // namespace
