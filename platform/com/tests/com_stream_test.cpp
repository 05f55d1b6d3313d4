#include "platform/com/com_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/com/tests/com_test_support.h"

namespace {

using mv::ComPtr;

HRESULT SeekTo(IStream* stream, std::int64_t move, DWORD origin, std::uint64_t* position = nullptr) {
  ULARGE_INTEGER at{0};
  const HRESULT hr = stream->Seek(LARGE_INTEGER{move}, origin, &at);
  if (position) *position = at.QuadPart;
  return hr;
}

std::string ReadRest(IStream* stream) {
  std::string text;
  char buffer[7];
  ULONG got = 0;
  while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0) text.append(buffer, got);
  return text;
}

void WriteText(IStream* stream, std::string_view text) {
  ULONG written = 0;
  ASSERT_EQ(stream->Write(text.data(), static_cast<ULONG>(text.size()), &written), NOERROR);
  ASSERT_EQ(written, text.size());
}

// The same sequence of positioned writes, patches and reads on any stream.
void ExerciseStream(IStream* stream) {
  WriteText(stream, "header....body");
  std::uint64_t at = 0;
  ASSERT_EQ(SeekTo(stream, 6, STREAM_SEEK_SET, &at), NOERROR);
  EXPECT_EQ(at, 6u);
  WriteText(stream, "1234");  // patch a size field written earlier
  ASSERT_EQ(SeekTo(stream, -4, STREAM_SEEK_END, &at), NOERROR);
  EXPECT_EQ(at, 10u);
  EXPECT_EQ(ReadRest(stream), "body");
  EXPECT_EQ(SeekTo(stream, -1, STREAM_SEEK_SET), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(SeekTo(stream, -20, STREAM_SEEK_CUR), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(SeekTo(stream, 0, 7), STG_E_INVALIDFUNCTION);
  ASSERT_EQ(SeekTo(stream, 0, STREAM_SEEK_CUR, &at), NOERROR);
  EXPECT_EQ(at, 14u) << "failed seeks leave the position";

  // Writing past the end fills the gap with zeros.
  ASSERT_EQ(SeekTo(stream, 16, STREAM_SEEK_SET), NOERROR);
  WriteText(stream, "!");
  STATSTG stat;
  ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), NOERROR);
  EXPECT_EQ(stat.type, STGTY_STREAM);
  EXPECT_EQ(stat.cbSize.QuadPart, 17u);
  EXPECT_TRUE(stat.pwcsName.empty());

  ASSERT_EQ(stream->SetSize(ULARGE_INTEGER{8}), NOERROR);
  ASSERT_EQ(SeekTo(stream, 0, STREAM_SEEK_SET), NOERROR);
  EXPECT_EQ(ReadRest(stream), "header12");
  ASSERT_EQ(SeekTo(stream, 0, STREAM_SEEK_SET), NOERROR);
  ASSERT_EQ(stream->SetSize(ULARGE_INTEGER{10}), NOERROR);
  EXPECT_EQ(ReadRest(stream), std::string("header12\0\0", 10));
}

TEST(MemoryStream, ReadWriteSeekAndSize) {
  ComPtr<IStream> stream = mv::CreateMemoryStream();
  ExerciseStream(stream.Get());
  EXPECT_EQ(mv::MemoryStreamBytes(stream.Get())->size(), 10u);

  // A clone shares the bytes and starts at the same place.
  ASSERT_EQ(SeekTo(stream.Get(), 2, STREAM_SEEK_SET), NOERROR);
  ComPtr<IStream> clone;
  ASSERT_EQ(stream->Clone(clone.Put()), NOERROR);
  EXPECT_EQ(ReadRest(clone.Get()), std::string("ader12\0\0", 8));
  WriteText(clone.Get(), "xy");
  EXPECT_EQ(mv::MemoryStreamBytes(stream.Get())->size(), 12u);

  // CopyTo moves bytes from the position on.
  ComPtr<IStream> target = mv::CreateMemoryStream();
  ULARGE_INTEGER read{0}, written{0};
  ASSERT_EQ(stream->CopyTo(target.Get(), ULARGE_INTEGER{4}, &read, &written), NOERROR);
  EXPECT_EQ(read.QuadPart, 4u);
  EXPECT_EQ(written.QuadPart, 4u);
  const auto copied = *mv::MemoryStreamBytes(target.Get());
  EXPECT_EQ(std::string(copied.begin(), copied.end()), "ader");
}

TEST(MemoryStream, ReadOnlyRefusesChanges) {
  ComPtr<IStream> stream = mv::CreateMemoryStream({'a', 'b'}, false);
  ULONG written = 99;
  EXPECT_EQ(stream->Write("x", 1, &written), STG_E_ACCESSDENIED);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(stream->SetSize(ULARGE_INTEGER{0}), STG_E_ACCESSDENIED);
  EXPECT_EQ(ReadRest(stream.Get()), "ab");
  EXPECT_FALSE(mv::MemoryStreamBytes(nullptr).has_value());
}

TEST(FileStream, NewFileAppearsOnlyWhenCommitted) {
  mv::test::ScratchFolder folder;
  const std::string path = folder / "data.bin";
  mv::test::WriteAll(path, "old contents");
  ComPtr<IStream> stream;
  ASSERT_EQ(mv::OpenFileStream(path, STGM_CREATE | STGM_READWRITE, stream.Put()), NOERROR) << mv::LastComError();
  ExerciseStream(stream.Get());
  EXPECT_EQ(mv::test::ReadAll(path), "old contents") << "the old file stays until the new one is complete";
  stream.Reset();
  EXPECT_EQ(mv::test::ReadAll(path), std::string("header12\0\0", 10));
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++files;
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_NE(info.st_mode & 0044, 0u) << "a new file gets the ordinary mode, not mkstemp's 0600";
}

TEST(FileStream, ExistingFiles) {
  mv::test::ScratchFolder folder;
  const std::string path = folder / "data.bin";
  mv::test::WriteAll(path, "0123456789");
  {
    ComPtr<IStream> stream;
    ASSERT_EQ(mv::OpenFileStream(path, STGM_READ, stream.Put()), NOERROR);
    ASSERT_EQ(SeekTo(stream.Get(), 4, STREAM_SEEK_SET), NOERROR);
    EXPECT_EQ(ReadRest(stream.Get()), "456789");
    EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), NOERROR);
    EXPECT_EQ(stat.pwcsName, u"data.bin");
    EXPECT_EQ(stat.cbSize.QuadPart, 10u);
  }
  {
    ComPtr<IStream> stream;
    ASSERT_EQ(mv::OpenFileStream(path, STGM_READWRITE, stream.Put()), NOERROR);
    ASSERT_EQ(SeekTo(stream.Get(), 2, STREAM_SEEK_SET), NOERROR);
    WriteText(stream.Get(), "ab");
  }
  EXPECT_EQ(mv::test::ReadAll(path), "01ab456789");

  struct Case {
    const char* name;
    std::string path;
    DWORD mode;
    HRESULT want;
  };
  const Case kCases[] = {
      {"missing file", folder / "missing", STGM_READ, STG_E_FILENOTFOUND},
      {"missing folder", folder / "no/such/file", STGM_CREATE | STGM_WRITE, STG_E_FILENOTFOUND},
      {"a folder", folder.Path().string(), STGM_READ, STG_E_ACCESSDENIED},
      {"create without write access", folder / "new", STGM_CREATE | STGM_READ, STG_E_INVALIDFLAG},
      {"bad access bits", path, 3, STG_E_INVALIDFLAG},
      {"empty name", "", STGM_READ, STG_E_INVALIDNAME},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    IStream* stream = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(mv::OpenFileStream(c.path, c.mode, &stream), c.want);
    EXPECT_EQ(stream, nullptr);
  }
  IStream* stream = nullptr;
  EXPECT_EQ(mv::OpenFileStream(folder / "missing", STGM_READ, &stream), STG_E_FILENOTFOUND);
  EXPECT_EQ(mv::LastComError(), "cannot open " + folder / "missing" + ": No such file or directory");
}

}  // namespace
