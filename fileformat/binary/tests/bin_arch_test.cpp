#include "fileformat/binary/bin_arch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

#include "archive_fixture.h"
#include "core/property_cells.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using mv::test::OpenForReading;
using mv::test::ScratchFolder;
using mv::test::Written;

TEST(BinArchTest, TypedValuesRoundTrip) {
  struct Case {
    const char* name;
    std::int32_t version;
    std::function<void(CMVBinArch&)> write;
    Bytes bytes;
    std::function<void(CMVBinArch&)> readAndCheck;
  };
  const Case kCases[] = {
      {"byte", 1008, [](CMVBinArch& a) { a.WriteByte(0xAB); }, {0xAB},
       [](CMVBinArch& a) { EXPECT_EQ(a.ReadByte(), 0xAB); }},
      {"int16", 1008, [](CMVBinArch& a) { a.WriteInt16(-2); }, {0xFE, 0xFF},
       [](CMVBinArch& a) { EXPECT_EQ(a.ReadInt16(), -2); }},
      {"chained int32", 1008, [](CMVBinArch& a) { a.WriteInt32(5).WriteInt32(-1); },
       {5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
       [](CMVBinArch& a) {
         EXPECT_EQ(a.ReadInt32(), 5);
         EXPECT_EQ(a.ReadInt32(), -1);
       }},
      {"double", 1008, [](CMVBinArch& a) { a.WriteDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
       [](CMVBinArch& a) { EXPECT_EQ(a.ReadDouble(), 1.0); }},
      {"rectangle as left, right, top, bottom", 1008,
       [](CMVBinArch& a) { a.WriteRect(MVDRect(1, 2, 3, 4)); },  // left, top, right, bottom
       {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0x08, 0x40,
        0, 0, 0, 0, 0, 0, 0x00, 0x40, 0, 0, 0, 0, 0, 0, 0x10, 0x40},
       [](CMVBinArch& a) {
         const MVDRect r = a.ReadRect();
         EXPECT_EQ(r.left, 1);
         EXPECT_EQ(r.top, 2);
         EXPECT_EQ(r.right, 3);
         EXPECT_EQ(r.bottom, 4);
       }},
      {"int32 array", 1008, [](CMVBinArch& a) { a.WriteInt32Array(std::vector<std::int32_t>{7, -1}); },
       {2, 0, 0, 0, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
       [](CMVBinArch& a) { EXPECT_EQ(a.ReadInt32Array(), (std::vector<std::int32_t>{7, -1})); }},
      {"global block", 1008, [](CMVBinArch& a) { a.WriteGlobalBlock(Bytes{9, 8}); }, {2, 0, 0, 0, 9, 8},
       [](CMVBinArch& a) { EXPECT_EQ(a.ReadGlobalBlock(), (Bytes{9, 8})); }},
      {"empty global block", 1008, [](CMVBinArch& a) { a.WriteGlobalBlock({}); }, {0, 0, 0, 0},
       [](CMVBinArch& a) { EXPECT_TRUE(a.ReadGlobalBlock().empty()); }},
      {"reversed int32", 1008, [](CMVBinArch& a) { a.WriteBlock(Bytes{0x12, 0x34, 0x56, 0x78}); },
       {0x12, 0x34, 0x56, 0x78}, [](CMVBinArch& a) { EXPECT_EQ(a.ReadReversedInt32(), 0x12345678u); }},
      {"UTF-16 string", 1008, [](CMVBinArch& a) { a.WriteString(u"A\u20ac"); }, {4, 0, 0, 0, 'A', 0, 0xAC, 0x20},
       [](CMVBinArch& a) { EXPECT_EQ(a.ReadString(), u"A\u20ac"); }},
      {"empty string", 1008, [](CMVBinArch& a) { a.WriteString(u""); }, {0, 0, 0, 0},
       [](CMVBinArch& a) { EXPECT_EQ(a.ReadString(), u""); }},
      {"code page string up to version 37", 37, [](CMVBinArch& a) { a.WriteString(u"\u20acx"); },
       {2, 0, 0, 0, 0x80, 'x'}, [](CMVBinArch& a) { EXPECT_EQ(a.ReadString(), u"\u20acx"); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = Written(c.write, c.version);
    EXPECT_EQ(bytes, c.bytes);
    CMVBinArch ar;
    OpenForReading(ar, bytes, c.version);
    c.readAndCheck(ar);
    EXPECT_EQ(ar.GetPosition(), static_cast<std::int64_t>(bytes.size()));
    EXPECT_FALSE(ar.HasError());
  }
}

TEST(BinArchTest, DamagedInputThrowsWithoutReadingPastTheEnd) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::function<void(CMVBinArch&)> read;
    const char* message;  // part of what() that names the fault
  };
  const Case kCases[] = {
      {"truncated int32", {1, 2, 3}, [](CMVBinArch& a) { a.ReadInt32(); }, "truncated at offset 0"},
      {"truncated double", {1, 2, 3, 4}, [](CMVBinArch& a) { a.ReadDouble(); }, "need 8 bytes, have 4"},
      {"negative string length", {0xFF, 0xFF, 0xFF, 0xFF}, [](CMVBinArch& a) { a.ReadString(); },
       "negative string length"},
      {"string past the end", {8, 0, 0, 0, 'a', 0}, [](CMVBinArch& a) { a.ReadString(); }, "past the end"},
      {"odd UTF-16 length", {3, 0, 0, 0, 'a', 0, 'b'}, [](CMVBinArch& a) { a.ReadString(); }, "odd byte length"},
      {"negative array count", {0xFE, 0xFF, 0xFF, 0xFF}, [](CMVBinArch& a) { a.ReadInt32Array(); },
       "negative array count"},
      {"hostile array count", {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0}, [](CMVBinArch& a) { a.ReadInt32Array(); },
       "array past the end"},
      {"global block past the end", {0x00, 0x00, 0x00, 0x40, 1}, [](CMVBinArch& a) { a.ReadGlobalBlock(); },
       "block past the end"},
      {"negative block length", {}, [](CMVBinArch& a) { std::uint8_t b; a.ReadBlock(&b, -1); },
       "negative block length"},
      {"short block", {1, 2}, [](CMVBinArch& a) { std::uint8_t b[3]; a.ReadBlock(b, 3); }, "truncated"},
      {"chunk ending past the data", {1, 40, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       [](CMVBinArch& a) { a.OpenChunk(1); }, "outside the data"},
      {"chunk ending inside its header", {150, 2, 0, 0, 0}, [](CMVBinArch& a) { a.OpenChunk(150); },
       "ends at 2"},
      {"truncated chunk header", {1, 13, 0}, [](CMVBinArch& a) { a.OpenChunk(1); }, "truncated"},
      {"read past the chunk's end", {150, 7, 0, 0, 0, 1, 2, 3, 4},
       [](CMVBinArch& a) {
         ASSERT_TRUE(a.OpenChunk(150));
         a.ReadInt32();
       },
       "read past the end of chunk 150"},
      {"string past the chunk's end", {150, 11, 0, 0, 0, 4, 0, 0, 0, 'a', 0, 'b', 0},
       [](CMVBinArch& a) {
         ASSERT_TRUE(a.OpenChunk(150));
         a.ReadString();
       },
       "past the end"},
      {"nested chunk passing its parent", {150, 10, 0, 0, 0, 151, 12, 0, 0, 0, 0, 0},
       [](CMVBinArch& a) {
         ASSERT_TRUE(a.OpenChunk(150));
         a.OpenChunk(151);
       },
       "outside its parent"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVBinArch ar;
    OpenForReading(ar, c.bytes);
    try {
      c.read(ar);
      ADD_FAILURE() << "no error";
    } catch (const mv::ArchiveError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_TRUE(ar.HasError());
  }
}

TEST(BinArchTest, ObjectsReadTheirStoredForm) {
  CMVRefStringProp title;
  title.SetText(u"Plan");
  CMVRefIntProp number;
  number.SetInt(42);
  const Bytes bytes = Written([&](CMVBinArch& a) {
    a.WriteObject(title);
    a.OpenChunk(150);
    a.WriteObject(number);
    a.WriteInt32(77);  // read by the archive after the object
    a.CloseChunk();
  });
  CMVBinArch ar;
  OpenForReading(ar, bytes);
  CMVRefStringProp titleBack;
  ar.ReadRefString(titleBack);
  EXPECT_EQ(titleBack.GetText(), u"Plan");
  ASSERT_TRUE(ar.OpenChunk(150));
  CMVRefIntProp numberBack;
  ar.ReadObject(numberBack);
  EXPECT_EQ(numberBack.GetInt(), 42);
  EXPECT_EQ(ar.ReadInt32(), 77);
  ar.CloseChunk();

  // A string property whose text runs past the data fails cleanly.
  const Bytes broken = {10, 0, 0, 0, 'a', 0};
  CMVBinArch bad;
  OpenForReading(bad, broken);
  CMVRefStringProp lost;
  EXPECT_THROW(bad.ReadRefString(lost), mv::ArchiveError);
}

TEST(BinArchTest, ObjectsReadAcrossTheReadAheadOfASmallBuffer) {
  // Records of many lengths through a buffer a few records long: some lie
  // whole in the read-ahead, others run past it into the next refill.
  ScratchFolder folder;
  const std::string path = folder.File("objects.mvd");
  constexpr int kObjects = 60;
  const auto textOf = [](int i) { return std::u16string(static_cast<std::size_t>(i * 7 % 53), u'a' + i % 26); };
  {
    CMVBinArch ar;
    ASSERT_TRUE(ar.OpenFile(path, mv::kArchiveWrite));
    for (int i = 0; i < kObjects; ++i) {
      CMVRefStringProp text;
      text.SetText(textOf(i));
      ar.OpenChunk(150);
      ar.WriteObject(text);
      ar.CloseChunk();
      ar.WriteInt32(i);  // read by the archive between objects
    }
    ASSERT_TRUE(ar.Close().ok());
  }
  CMVBinArch ar;
  ASSERT_TRUE(ar.OpenFile(path, mv::kArchiveRead, nullptr, 256));
  for (int i = 0; i < kObjects; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(ar.OpenChunk(150));
    CMVRefStringProp back;
    ar.ReadObject(back);
    EXPECT_EQ(back.GetText(), textOf(i));
    ar.CloseChunk();
    EXPECT_EQ(ar.ReadInt32(), i);
  }
}

TEST(BinArchTest, ChunkHeadersReadAcrossTheReadAheadOfASmallBuffer) {
  // Linked headers (13 bytes) and short ones (5) at every offset of a
  // 256-byte read-ahead: those lying whole in it and those running into the
  // next refill open alike, a tag asked for wrongly leaves the archive where
  // it stood, and no chunk opens at the end of its parent.
  ScratchFolder folder;
  const std::string path = folder.File("chunks.mvd");
  constexpr int kChunks = 150;
  const auto tagOf = [](int i) { return static_cast<std::uint8_t>(i % 2 == 0 ? 7 : 107); };
  {
    CMVBinArch ar;
    ASSERT_TRUE(ar.OpenFile(path, mv::kArchiveWrite));
    ar.OpenChunk(1);
    for (int i = 0; i < kChunks; ++i) {
      ar.OpenChunk(tagOf(i));
      for (int k = 0; k < i % 11; ++k) ar.WriteByte(static_cast<std::uint8_t>(i));
      ar.WriteInt32(i);
      ar.CloseChunk();
    }
    ar.CloseChunk();
    ar.WriteInt32(-5);
    ASSERT_TRUE(ar.Close().ok());
  }
  CMVBinArch ar;
  ASSERT_TRUE(ar.OpenFile(path, mv::kArchiveRead, nullptr, 256));
  ASSERT_TRUE(ar.OpenChunk(1));
  for (int i = 0; i < kChunks; ++i) {
    SCOPED_TRACE(i);
    const std::int64_t at = ar.GetPosition();
    EXPECT_FALSE(ar.OpenChunk(tagOf(i + 1)));
    EXPECT_EQ(ar.GetPosition(), at);
    ASSERT_TRUE(ar.OpenChunk(tagOf(i)));
    EXPECT_EQ(ar.GetPosition(), at + (i % 2 == 0 ? 13 : 5));
    ar.CheckChunkRoom(i % 11 + 4);
    EXPECT_THROW(ar.CheckChunkRoom(i % 11 + 5), mv::ArchiveError);
    ar.Seek(ar.GetPosition() + i % 11);
    EXPECT_EQ(ar.ReadInt32(), i);
    EXPECT_FALSE(ar.OpenChunk(tagOf(i))) << "at the end of the chunk";
    ar.CloseChunk();
  }
  EXPECT_FALSE(ar.OpenChunk(7)) << "at the end of the outer chunk";
  ar.CloseChunk();
  EXPECT_EQ(ar.ReadInt32(), -5);
  EXPECT_FALSE(ar.OpenChunk(7)) << "at the end of the data";
}

TEST(BinArchTest, AChunkHeaderCutShortFails) {
  // The file ends inside a linked header: opening it is an error, whether
  // the header's bytes lie in the read-ahead or not.
  const Bytes whole = Written([](CMVBinArch& a) {
    a.WriteInt32(9);
    a.OpenChunk(7);
    a.CloseChunk();
  });
  ASSERT_EQ(whole.size(), 4u + 13u);
  for (std::size_t cut = 5; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Bytes bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    CMVBinArch ar;
    OpenForReading(ar, bytes);
    EXPECT_EQ(ar.ReadInt32(), 9);
    EXPECT_THROW((void)ar.OpenChunk(7), mv::ArchiveError);
  }
}

// A marker, a chunk holding `object`'s stored form and then `tail`, which
// the archive reads after the object, and a marker after the chunk.
std::string WriteObjectChunk(const ScratchFolder& folder, CMVObject& object, const Bytes& tail) {
  const std::string path = folder.File("object_chunk.mvd");
  CMVBinArch ar;
  EXPECT_TRUE(ar.OpenFile(path, mv::kArchiveWrite));
  ar.WriteInt32(7);
  ar.OpenChunk(150);
  ar.WriteObject(object);
  ar.WriteBlock(tail);
  ar.CloseChunk();
  ar.WriteInt32(-3);
  EXPECT_TRUE(ar.Close().ok());
  return path;
}

// Reads back what WriteObjectChunk wrote through read-aheads of both sizes,
// `back` taking the object's stored form each time.
template <class Object, class Check>
void ReadObjectChunk(const std::string& path, const Bytes& tail, Check check) {
  for (const std::int32_t buffer : {kBufStreamSmallBuffer, kBufStreamLargeBuffer}) {
    SCOPED_TRACE(buffer);
    CMVBinArch ar;
    ASSERT_TRUE(ar.OpenFile(path, mv::kArchiveRead, nullptr, buffer));
    EXPECT_EQ(ar.ReadInt32(), 7);
    ASSERT_TRUE(ar.OpenChunk(150));
    Object back;
    ar.ReadObject(back);
    check(back);
    Bytes tailBack(tail.size());
    ar.ReadBlock(tailBack.data(), static_cast<std::int32_t>(tailBack.size()));
    EXPECT_EQ(tailBack, tail);
    ar.CloseChunk();
    EXPECT_EQ(ar.ReadInt32(), -3);
  }
}

TEST(BinArchTest, AnObjectWhoseRecordOutrunsTheReadAheadReadsFromTheFile) {
  // An object's record is the rest of its chunk: here far more than the
  // read-ahead, most of it what the archive reads after the object.
  ScratchFolder folder;
  Bytes tail(3 * kBufStreamLargeBuffer);
  for (std::size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<std::uint8_t>(i * 5 + i / 509);
  CMVRefIntProp number;
  number.SetInt(42);
  ReadObjectChunk<CMVRefIntProp>(WriteObjectChunk(folder, number, tail), tail,
                                 [](CMVRefIntProp& back) { EXPECT_EQ(back.GetInt(), 42); });
}

TEST(BinArchTest, AnObjectLongerThanTheReadAheadReadsWhole) {
  ScratchFolder folder;
  std::u16string text(300000, u'x');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(u'a' + i * 7 % 26);
  CMVRefStringProp property;
  property.SetText(text);
  const Bytes tail(100000, 0x5A);
  ReadObjectChunk<CMVRefStringProp>(WriteObjectChunk(folder, property, tail), tail,
                                    [&text](CMVRefStringProp& back) { EXPECT_EQ(back.GetText(), text); });
}

TEST(BinArchTest, AFileShortenedWhileAnObjectReadsFails) {
  // Another program cuts the file after the archive opened it: the object
  // being read meets the end of the file inside its record.
  ScratchFolder folder;
  CMVRefStringProp property;
  property.SetText(std::u16string(300000, u'q'));
  const std::string path = WriteObjectChunk(folder, property, Bytes(16, 1));
  CMVBinArch ar;
  ASSERT_TRUE(ar.OpenFile(path, mv::kArchiveRead, nullptr, kBufStreamSmallBuffer));
  EXPECT_EQ(ar.ReadInt32(), 7);
  ASSERT_TRUE(ar.OpenChunk(150));
  ASSERT_EQ(::truncate(path.c_str(), 200000), 0);
  CMVRefStringProp back;
  try {
    ar.ReadObject(back);
    ADD_FAILURE() << "no error";
  } catch (const mv::ArchiveError& e) {
    EXPECT_NE(std::string(e.what()).find("read failed"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(ar.HasError());
}

TEST(BinArchTest, FileWritesReplaceTheTargetOnlyWhenComplete) {
  ScratchFolder folder;
  const std::string path = folder.File("doc.mvd");
  mv::test::WriteAll(path, {'o', 'l', 'd'});
  {
    CMVBinArch ar;
    ASSERT_TRUE(ar.OpenFile(path, mv::kArchiveWrite));
    ar.WriteInt32(1);
    EXPECT_EQ(mv::test::ReadAll(path), (Bytes{'o', 'l', 'd'}));  // untouched while writing
    EXPECT_TRUE(ar.Close().ok());
  }
  EXPECT_EQ(mv::test::ReadAll(path), (Bytes{1, 0, 0, 0}));
  EXPECT_EQ(folder.Entries().size(), 1u);  // no temporary file left

  // A saver that fails half-way leaves the old file.
  try {
    CMVBinArch ar;
    ASSERT_TRUE(ar.OpenFile(path, mv::kArchiveWrite));
    ar.WriteInt32(2);
    throw std::runtime_error("saver failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(mv::test::ReadAll(path), (Bytes{1, 0, 0, 0}));
  {
    CMVBinArch ar;
    ASSERT_TRUE(ar.OpenFile(path, mv::kArchiveWrite));
    ar.WriteInt32(3);
    ar.Abort();
  }
  {
    CMVBinArch ar;  // a chunk left open is an error, not a file
    ASSERT_TRUE(ar.OpenFile(path, mv::kArchiveWrite));
    ar.OpenChunk(1);
    EXPECT_FALSE(ar.Close().ok());
  }
  EXPECT_EQ(mv::test::ReadAll(path), (Bytes{1, 0, 0, 0}));
  EXPECT_EQ(folder.Entries().size(), 1u);

  // A destructor without an exception in flight commits.
  {
    CMVBinArch ar;
    ASSERT_TRUE(ar.OpenFile(path, mv::kArchiveWrite));
    ar.WriteByte(9);
  }
  EXPECT_EQ(mv::test::ReadAll(path), (Bytes{9}));

  CMVBinArch missing;
  EXPECT_FALSE(missing.OpenFile(folder.File("absent.mvd"), mv::kArchiveRead));
  EXPECT_FALSE(missing.OpenFile(folder.File("no/such/folder.mvd"), mv::kArchiveWrite));
  EXPECT_FALSE(missing.IsOpen());
}

TEST(BinArchTest, MemoryBlocks) {
  CMVBinArch empty;
  ASSERT_TRUE(empty.OpenMemory(nullptr, 0, false));
  const std::uint8_t* data = nullptr;
  std::int32_t size = -1;
  EXPECT_FALSE(empty.GetMemoryBlock(data, size));  // nothing written yet
  EXPECT_EQ(size, 0);

  ScratchFolder folder;
  CMVBinArch file;
  ASSERT_TRUE(file.OpenFile(folder.File("f.bin"), mv::kArchiveWrite));
  file.WriteInt32(1);
  EXPECT_FALSE(file.GetMemoryBlock(data, size));  // not a memory archive

  // Reading an empty block reads nothing.
  CMVBinArch none;
  ASSERT_TRUE(none.OpenMemory(nullptr, 0, true));
  EXPECT_THROW(none.ReadByte(), mv::ArchiveError);
}

}  // namespace
