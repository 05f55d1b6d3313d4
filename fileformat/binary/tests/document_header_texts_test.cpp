#include "fileformat/binary/document_header_texts.h"

#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "fileformat/binary/file_header.h"
#include "platform/base/utf16.h"

namespace {

using mv::test::ScratchFolder;

enum class Body { kTopLevel, kNested, kNoChunk3, kThreeTexts, kCutShort };

// A native document: header, then chunk 1, chunk 2 and the master-document
// chunk 3 (nested in chunk 5 when asked), holding the five texts.
std::u16string WriteDocument(const ScratchFolder& folder, std::int32_t version, Body body) {
  const std::string path = folder.File("doc" + std::to_string(version) + "-" + std::to_string(int(body)) + ".mvd");
  {
    CMVBinArch ar;
    EXPECT_TRUE(ar.OpenFile(path, mv::kArchiveWrite));
    CMVFileHeader header;
    header.InitForSave(mv::kMagicWord1, mv::MagicWord2(mv::kKindByteDocument), CMVVersionStamp{}, version);
    EXPECT_TRUE(header.Write(ar));
    ar.OpenChunk(1);
    ar.WriteInt32(0);  // preview mode: none
    ar.CloseChunk();
    ar.OpenChunk(2);
    ar.CloseChunk();
    if (body == Body::kNested) ar.OpenChunk(5);
    ar.OpenChunk(body == Body::kNoChunk3 ? 4 : 3);
    const std::u16string texts[] = {u"Title", u"Subject", u"Author", u"Company", u"Description"};
    for (int i = 0; i < (body == Body::kThreeTexts ? 3 : 5); ++i) ar.WriteString(texts[i]);
    ar.WriteInt32(12345);  // what the chunk holds after the texts
    ar.CloseChunk();
    if (body == Body::kNested) ar.CloseChunk();
    EXPECT_TRUE(ar.Close().ok());
  }
  if (body == Body::kCutShort) {
    std::vector<std::uint8_t> bytes = mv::test::ReadAll(path);
    bytes.resize(bytes.size() - 30);  // into the third text
    mv::test::WriteAll(path, bytes);
  }
  return mv::Utf8ToUtf16(path);
}

TEST(DocumentHeaderTextsTest, VersionsAndChunks) {
  ScratchFolder folder;
  struct Case {
    const char* name;
    std::int32_t version;
    Body body;
    bool reads;
  };
  const Case kCases[] = {
      {"earlier generation", 199, Body::kTopLevel, false},
      {"first current version", 200, Body::kTopLevel, true},
      {"last version read", 1999, Body::kTopLevel, true},
      {"newer format", 2000, Body::kTopLevel, false},
      {"chunk 3 nested", 1008, Body::kNested, true},
      {"no chunk 3", 1008, Body::kNoChunk3, false},
      {"chunk 3 too short for five texts", 1008, Body::kThreeTexts, false},
      {"file cut inside chunk 3", 1008, Body::kCutShort, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::u16string path = WriteDocument(folder, c.version, c.body);
    std::u16string title = u"untouched", description = u"untouched", third;
    EXPECT_EQ(ReadDocumentHeaderTexts(path, &title, nullptr, &third, nullptr, &description), c.reads);
    EXPECT_EQ(title, c.reads ? u"Title" : u"untouched");
    EXPECT_EQ(description, c.reads ? u"Description" : u"untouched");
    EXPECT_EQ(third, c.reads ? u"Author" : u"");
  }
}

TEST(DocumentHeaderTextsTest, FilesThatAreNotDocuments) {
  ScratchFolder folder;
  std::u16string title = u"untouched";
  EXPECT_FALSE(ReadDocumentHeaderTexts(mv::Utf8ToUtf16(folder.File("missing.mvd")), &title));
  const std::string text = folder.File("notes.txt");
  mv::test::WriteAll(text, std::vector<std::uint8_t>(200, 'a'));
  EXPECT_FALSE(ReadDocumentInfoTexts(mv::Utf8ToUtf16(text), &title));
  EXPECT_EQ(title, u"untouched");
  // All outputs are optional.
  EXPECT_TRUE(ReadDocumentHeaderTexts(WriteDocument(folder, 1008, Body::kTopLevel)));
}

}  // namespace

namespace {

// Every byte of a valid document spoiled in turn: each read ends in an
// answer, never a crash or a read outside the file (the sanitizer build
// checks the latter).
TEST(DocumentHeaderTextsTest, SpoiledBytesNeverCrash) {
  ScratchFolder folder;
  const std::u16string good = WriteDocument(folder, 1008, Body::kNested);
  const std::vector<std::uint8_t> bytes = mv::test::ReadAll(mv::Utf16ToUtf8(good));
  // Overwritten in place: rewriting whole files makes the file system slow.
  std::fstream file(mv::Utf16ToUtf8(good), std::ios::binary | std::ios::in | std::ios::out);
  int read = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (char value : {'\x00', '\x7F', '\xFF', static_cast<char>(bytes[i])}) {
      file.seekp(static_cast<std::streamoff>(i));
      file.put(value);
      file.flush();
      std::u16string title;
      read += ReadDocumentHeaderTexts(good, &title) ? 1 : 0;
    }
  }
  EXPECT_GT(read, 0);  // bytes inside the texts leave the file readable
  EXPECT_LT(read, static_cast<int>(bytes.size() * 4));
}

}  // namespace
