#include "fileformat/binary/file_header.h"

#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "fileformat/binary/bin_arch.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using mv::test::OpenForReading;

CMVVersionStamp Stamp() {
  CMVVersionStamp stamp;
  stamp.creatorVersion = 801000;
  stamp.creatorName = u"Mavelin Prime";
  stamp.versionText = u"8.0.1";
  return stamp;
}

Bytes WriteHeader(std::int32_t version, std::uint8_t kindByte, const RevisionNoteMap& notes = {}) {
  CMVBinArch ar;
  EXPECT_TRUE(ar.OpenMemory(nullptr, 0, false));
  CMVFileHeader header;
  header.InitForSave(mv::kMagicWord1, mv::MagicWord2(kindByte), Stamp(), version);
  header.GetRevisionNotes() = notes;
  EXPECT_TRUE(header.Write(ar));
  EXPECT_EQ(ar.GetVersion(), version);
  const std::uint8_t* data = nullptr;
  std::int32_t size = 0;
  EXPECT_TRUE(ar.GetMemoryBlock(data, size));
  return {data, data + size};
}

TEST(FileHeaderTest, LayoutOfTheFixedPart) {
  const Bytes bytes = WriteHeader(37, mv::kKindByteDocument);
  EXPECT_EQ(bytes, (Bytes{37, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'M', 'A', 'V', 'E', 'L', 'O', 'N', 0}));
  // Templates, libraries and workspaces differ in the kind byte.
  EXPECT_EQ(WriteHeader(37, mv::kKindByteLibrary)[19], 'L');
}

TEST(FileHeaderTest, RoundTripWithStampAndNotes) {
  RevisionNoteMap notes;
  notes[801000] = {u"8.0.1", u"<p>first</p>"};
  notes[802000] = {u"8.0.2", u"<p>tables</p>"};
  const Bytes bytes = WriteHeader(1008, mv::kKindByteTemplate, notes);
  CMVBinArch ar;
  OpenForReading(ar, bytes, 0);
  CMVFileHeader header;
  ASSERT_TRUE(header.Read(ar));
  EXPECT_EQ(header.GetVersion(), 1008);
  EXPECT_EQ(header.GetNativeKind(), mv::kKindTemplate);
  EXPECT_EQ(header.GetStamp().creatorVersion, 801000);
  EXPECT_EQ(header.GetStamp().creatorName, u"Mavelin Prime");
  EXPECT_EQ(header.GetStamp().versionText, u"8.0.1");
  EXPECT_EQ(ar.GetVersion(), 1008);
  EXPECT_EQ(ar.GetCreatorVersion(), 801000);
  ASSERT_EQ(ar.GetRevisionNotes().size(), 2u);
  EXPECT_EQ(ar.GetRevisionNotes().at(802000).notes, u"<p>tables</p>");
  EXPECT_EQ(ar.GetPosition(), static_cast<std::int64_t>(bytes.size()));

  // The notes a program of 8.0.1 has not seen.
  const RevisionNoteMap newer = ar.GetRevisionNotes().SelectRange(801000, 802000);
  ASSERT_EQ(newer.size(), 1u);
  EXPECT_EQ(newer.begin()->first, 802000);
}

TEST(FileHeaderTest, NotesThatDoNotFitDropTheOldest) {
  RevisionNoteMap notes;
  const std::u16string longText(6000, u'x');  // 12000 bytes a note
  for (std::int32_t v = 1; v <= 4; ++v) notes[800000 + v] = {u"v", longText};
  CMVBinArch ar;
  const Bytes bytes = WriteHeader(1008, mv::kKindByteDocument, notes);
  OpenForReading(ar, bytes, 0);
  CMVFileHeader header;
  ASSERT_TRUE(header.Read(ar));
  ASSERT_EQ(header.GetRevisionNotes().size(), 2u);
  EXPECT_EQ(header.GetRevisionNotes().begin()->first, 800003);
}

TEST(FileHeaderTest, DamagedAndForeignHeaders) {
  const Bytes good = WriteHeader(1008, mv::kKindByteDocument);
  Bytes foreign = good;
  foreign[12] = 'X';
  Bytes negativeExtension = good;
  negativeExtension[negativeExtension.size() - 1] = 0xFF;  // n = -1 (n is the last field)
  negativeExtension[negativeExtension.size() - 2] = 0xFF;
  Bytes extensionPastEnd = good;
  extensionPastEnd[extensionPastEnd.size() - 2] = 10;
  Bytes garbledNotes = good;
  garbledNotes[garbledNotes.size() - 2] = 4;
  garbledNotes.insert(garbledNotes.end(), {0xFF, 0xFF, 0xFF, 0x7F});  // a count no record can hold

  struct Case {
    const char* name;
    Bytes bytes;
    bool reads;
    std::int32_t version;  // fields read before the failure stay
  };
  const Case kCases[] = {
      {"empty file", {}, false, 0},
      {"shorter than the fixed part", Bytes(good.begin(), good.begin() + 10), false, 1008},
      {"stamp cut short", Bytes(good.begin(), good.begin() + 30), false, 1008},
      {"foreign magic", foreign, false, 1008},
      {"negative extension length", negativeExtension, false, 1008},
      {"extension past the end", extensionPastEnd, false, 1008},
      {"extension that is not notes", garbledNotes, true, 1008},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVBinArch ar;
    OpenForReading(ar, c.bytes, 0);
    CMVFileHeader header;
    EXPECT_EQ(header.Read(ar), c.reads);
    EXPECT_EQ(header.GetVersion(), c.version);
    EXPECT_TRUE(header.GetRevisionNotes().empty());
  }
}

}  // namespace
