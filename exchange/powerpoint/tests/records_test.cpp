#include <gtest/gtest.h>

#include "exchange/powerpoint/persist_directory.h"
#include "exchange/powerpoint/property_set.h"
#include "exchange/powerpoint/records.h"
#include "platform/com/com_stream.h"
#include "ppt_builder.h"

namespace {

using namespace ppttest;

struct Stream {
  explicit Stream(Bytes bytes) : com(mv::CreateMemoryStream(std::move(bytes))), accessor(com.Get()) {}
  mv::ComPtr<IStream> com;
  StorageStreamAccessor accessor;
};

TEST(Records, FindRecordStaysAmongSiblingsAndRestoresOnMiss) {
  // A container holding an atom of type 7, then a top-level atom of type 7.
  Stream s(Cat({Container(100, {Record(7, {1, 2})}), Record(9, {}), Record(7, {3}), Record(7, {4})}));
  auto& a = s.accessor;
  DffRecordHeader found;
  ASSERT_TRUE(FindRecord(a, 7, 1000, &found));
  EXPECT_EQ(found.position, 26u);  // not the child inside the container
  EXPECT_EQ(a.Tell(), 26u);
  a.SeekTo(0);
  ASSERT_TRUE(FindRecord(a, 7, 1000, &found, 1));  // the second one
  EXPECT_EQ(found.position, 35u);
  a.SeekTo(0);
  // Bounded by the container's own end: its children are not its siblings.
  EXPECT_FALSE(FindRecord(a, 7, 18));
  EXPECT_EQ(a.Tell(), 0u);
  EXPECT_FALSE(FindRecord(a, 55, 1000));
  EXPECT_EQ(a.Tell(), 0u);
}

TEST(Records, ManagerChainsBlocksOf64AndFindsInEveryMode) {
  for (int count : {64, 65}) {
    Bytes all;
    for (int i = 0; i < count; ++i) all = Cat({all, Record(static_cast<std::uint16_t>(i == 40 ? 5 : 1), {})});
    Stream s(all);
    DffRecordManager list;
    list.Consume(s.accessor, false, all.size());
    EXPECT_EQ(list.GetCount(), static_cast<std::size_t>(count));
    EXPECT_EQ(list.GetBlockCount(), count == 64 ? 1u : 2u);
    EXPECT_EQ(s.accessor.Tell(), 0u);
    // Mode 2 wraps round to the cursor's own record.
    ASSERT_NE(list.Find(5, 0), nullptr);
    EXPECT_EQ(list.Find(5, 1), nullptr);
    const DffRecordHeader* again = list.Find(5, 2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->position, 40u * 8);
    EXPECT_EQ(list.Last()->position, static_cast<std::uint32_t>(count - 1) * 8);
    EXPECT_EQ(list.Prev()->position, static_cast<std::uint32_t>(count - 2) * 8);
  }
}

TEST(Records, ManagerCollectsAContainersChildrenOnly) {
  Stream s(Cat({Container(100, {Record(1, {}), Record(2, {9})}), Record(3, {})}));
  DffRecordManager list;
  list.Consume(s.accessor, false, 0);
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.At(1)->type, 2);
  EXPECT_EQ(list.At(1)->length, 1u);
  // An atom at the position collects nothing.
  s.accessor.SeekTo(26);
  list.Consume(s.accessor, false, 0);
  EXPECT_EQ(list.GetCount(), 0u);
}

TEST(Records, TextAtoms) {
  Stream s(Cat({Record(4008, {'a', 'b', 'c', 0xE9, 'e'}), Record(4000, Utf16(u"x\u263Ay")), Record(4000, {}),
                Record(4026, Cat({Utf16(u"cut"), Bytes{0, 0}, Utf16(u"gone")})), Record(1, {})}));
  auto& a = s.accessor;
  std::u16string text;
  ASSERT_TRUE(ReadTextAtom(a, text, false));
  EXPECT_EQ(text, u"abc\u00E9e");
  ASSERT_TRUE(ReadTextAtom(a, text, false));
  EXPECT_EQ(text, u"x\u263Ay");
  ASSERT_TRUE(ReadTextAtom(a, text, false));  // empty: leaves the text
  EXPECT_EQ(text, u"x\u263Ay");
  ASSERT_TRUE(ReadTextAtom(a, text, false));
  EXPECT_EQ(text, u"cut");
  const std::uint32_t before = a.Tell();
  EXPECT_FALSE(ReadTextAtom(a, text, false));
  EXPECT_EQ(a.Tell(), before);
  // A length beyond the stream is refused before anything is allocated.
  Stream hostile(Cat({Record(4000, {}), Bytes{}}));
  Bytes lying = Record(4000, Utf16(u"ab"));
  lying[4] = 0xFF, lying[5] = 0xFF, lying[6] = 0xFF, lying[7] = 0x7F;
  Stream liar(lying);
  EXPECT_FALSE(ReadTextAtom(liar.accessor, text, false));
}

// A show of two slides, edited once more: the second user edit moves the
// slide list to a new document container and one slide to a new place.
TEST(PersistDirectory, NewestEditAndLaterDirectoryEntriesWin) {
  Bytes stream = Presentation({}, {Slide{}, Slide{}});
  const std::uint32_t firstEditEnd = static_cast<std::uint32_t>(stream.size());
  const Bytes moved = Container(1006, {SlideAtom(0x80000000, 0x1), Drawing(Patriarch(9000))});
  const std::uint32_t movedAt = firstEditEnd;
  stream = Cat({stream, moved});
  Bytes directory;
  Put32(directory, 4u | (1u << 20));
  Put32(directory, movedAt);
  const std::uint32_t directoryAt = static_cast<std::uint32_t>(stream.size());
  stream = Cat({stream, Record(6002, directory)});
  Bytes edit = U32s({256, 0x03000000, 0, directoryAt, 1, 4});
  Put16(edit, 1);
  Put16(edit, 0);
  stream = Cat({stream, Record(4085, edit)});

  Stream s(stream);
  PptPersistDirectory directoryOut;
  DffRecordManager top, document;
  ASSERT_TRUE(directoryOut.Load(s.accessor, top, document)) << directoryOut.GetError();
  EXPECT_EQ(directoryOut.GetOffset(4), movedAt);
  EXPECT_NE(directoryOut.GetOffset(3), 0u);
  ASSERT_EQ(directoryOut.GetList(0).size(), 1u);
  ASSERT_EQ(directoryOut.GetList(1).size(), 2u);
  EXPECT_EQ(directoryOut.GetList(1)[1]->slide.slideFlags, 0x1);  // read from the moved slide
  EXPECT_EQ(directoryOut.GetList(1)[0]->slide.masterIdRef, 0x80000000u);
  EXPECT_EQ(directoryOut.GetList(0)[0]->colorScheme[4], 0x00CC99u);
  EXPECT_EQ(directoryOut.IndexOf(1, 257), 1u);
  EXPECT_EQ(directoryOut.IndexOf(1, 999), 0xFFFFu);
}

TEST(PersistDirectory, DamageIsRefusedWithTheReason) {
  const Bytes good = Presentation({}, {Slide{}});
  struct Case {
    const char* what;
    Bytes stream;
    const char* reason;
  };
  // The show ends with the directory atom (24 bytes: one run of three
  // offsets) and the user edit (36 bytes).
  auto withDirectoryOffset = [&](std::uint32_t offset) {
    Bytes b = good;
    const std::size_t directory = b.size() - 36 - 24 + 8;
    for (int i = 0; i < 4; ++i) b[directory + 4 + 4 * 1 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
    return b;
  };
  auto withDocumentId = [&](std::uint32_t id) {
    Bytes b = good;
    const std::size_t edit = b.size() - 36 + 8;
    for (int i = 0; i < 4; ++i) b[edit + 16 + i] = static_cast<std::uint8_t>(id >> (8 * i));
    return b;
  };
  const Case cases[] = {
      {"no user edit", Container(1000, {}), "no user edit"},
      {"offset outside", withDirectoryOffset(0x7FFFFFF0), "outside the stream"},
      {"document id", withDocumentId(50), "document persist id"},
      {"not a document", withDocumentId(2), "no document container"},
      {"truncated edit", Bytes(good.begin(), good.end() - 10), "truncated"},
  };
  for (const Case& c : cases) {
    Stream s(c.stream);
    PptPersistDirectory directory;
    DffRecordManager top, document;
    EXPECT_FALSE(directory.Load(s.accessor, top, document)) << c.what;
    EXPECT_NE(directory.GetError().find(c.reason), std::string::npos) << c.what << ": " << directory.GetError();
  }
}

TEST(PropertySets, WriteThenReadBack) {
  auto com = mv::CreateMemoryStream();
  StorageStreamAccessor a(com.Get());
  PropertySetStream set(a);
  PropertySection section(kUserDefinedPropertiesId, nullptr, false);
  const std::uint8_t five[5] = {3, 0, 0, 0, 9};           // VT_I4 9 and one byte more
  const std::uint8_t i2[8] = {2, 0, 0, 0, 0x34, 0x12, 0, 0};  // VT_I2
  section.AddProperty(5, five, 5);
  section.AddProperty(2, i2, 8);
  section.AddProperty(0, five, 5);  // id 0 is reserved for the dictionary
  PropertyDictionary names;
  names.Add(2, u"_PID_GUID");
  names.Add(3, u"_PID_HLINKS");
  section.AddDictionary(names);
  set.AddSection(section);
  set.Write();

  const std::vector<std::uint8_t> bytes = *mv::MemoryStreamBytes(com.Get());
  // Dictionary bytes: count, then id, length and name with NUL.
  const std::size_t sectionStart = 48;
  const std::uint32_t dictionaryOffset = bytes[sectionStart + 12];
  EXPECT_EQ(bytes[sectionStart + 8], 0);  // property 0 first
  const std::uint8_t* dict = bytes.data() + sectionStart + dictionaryOffset;
  EXPECT_EQ(dict[0], 2);
  EXPECT_EQ(dict[4], 2);
  EXPECT_EQ(dict[8], 10);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(dict + 12)), "_PID_GUID");
  EXPECT_EQ(dict[22], 3);
  EXPECT_EQ(dict[26], 12);

  a.SeekTo(0);
  PropertySetStream read(a);
  read.Read();
  const PropertySection* back = read.FindSection(kUserDefinedPropertiesId);
  ASSERT_NE(back, nullptr);
  PropertyEntry two, five_;
  ASSERT_TRUE(back->GetProperty(2, two));
  ASSERT_TRUE(back->GetProperty(5, five_));
  EXPECT_FALSE(back->GetProperty(0, two));
  EXPECT_EQ(five_.offset - two.offset, 8u);  // 8 bytes, then the 5 padded to 8
  EXPECT_EQ(two.size, 6u);
  PropertyDictionary decoded;
  ASSERT_TRUE(back->GetDictionary(decoded));
  EXPECT_EQ(decoded.FindId(u"_PID_HLINKS"), 3u);
  EXPECT_EQ(decoded.FindId(u"_pid_hlinks"), 0u);
}

TEST(PropertySets, VectorRunningPastTheStreamIsDropped) {
  // Two vectors of VT_I4: two elements that are there, and a count of 1000
  // with one element before the stream ends.
  Bytes values = Cat({U32s({0x1003, 2, 7, 8}), U32s({0x1003, 1000, 1})});
  Bytes section = Cat({U32s({24 + static_cast<std::uint32_t>(values.size()), 2, 2, 24, 3, 40}), values});
  Bytes stream = Cat({Bytes{0xFE, 0xFF, 0, 0, 4, 0, 2, 0}, Bytes(16, 0), U32s({1}),
                      Bytes(kUserDefinedPropertiesId.begin(), kUserDefinedPropertiesId.end()), U32s({48}), section});
  auto com = mv::CreateMemoryStream(stream);
  StorageStreamAccessor a(com.Get());
  PropertySetStream set(a);
  set.Read();
  const PropertySection* s = set.FindSection(kUserDefinedPropertiesId);
  ASSERT_NE(s, nullptr);
  PropertyEntry e;
  ASSERT_TRUE(s->GetProperty(2, e));
  EXPECT_EQ(e.size, 16u);
  EXPECT_FALSE(s->GetProperty(3, e));
}

TEST(PropertySets, WalkEndsWhenTheStreamsBytesAreSpent) {
  // 100 sections at one offset, each a table of 300 dictionaries (id 0) that
  // all point at one dictionary of 300 entries: read naively, 9 million
  // entries from a stream of 7 KB.
  constexpr std::uint32_t kSections = 100, kTable = 300;
  const std::uint32_t sectionStart = 28 + 20 * kSections;
  Bytes directory = Cat({Bytes{0xFE, 0xFF, 0, 0, 4, 0, 2, 0}, Bytes(16, 0), U32s({kSections})});
  for (std::uint32_t i = 0; i < kSections; ++i) {
    PropertyFormatId id = kUserDefinedPropertiesId;
    id[0] = static_cast<std::uint8_t>(i);
    directory = Cat({directory, Bytes(id.begin(), id.end()), U32s({sectionStart})});
  }
  const std::uint32_t dictionaryOffset = 8 + 8 * kTable;
  Bytes section = U32s({dictionaryOffset + 4 + 8 * kTable, kTable});
  for (std::uint32_t i = 0; i < kTable; ++i) section = Cat({section, U32s({0, dictionaryOffset})});
  section = Cat({section, U32s({kTable})});
  for (std::uint32_t i = 0; i < kTable; ++i) section = Cat({section, U32s({i + 2, 0})});
  auto com = mv::CreateMemoryStream(Cat({directory, section}));
  StorageStreamAccessor a(com.Get());
  PropertySetStream set(a);
  set.Read();
  ASSERT_EQ(set.GetSectionCount(), kSections);
  PropertyFormatId first = kUserDefinedPropertiesId, last = kUserDefinedPropertiesId;
  first[0] = 0;
  last[0] = kSections - 1;
  EXPECT_EQ(set.FindSection(first)->Entries().count(0), 1u);
  EXPECT_TRUE(set.FindSection(last)->Entries().empty());
}

TEST(PropertySets, UnknownTypesAreDroppedAndTypedStringsRead) {
  // A section of three properties: VT_LPWSTR "abc" (count 4, padded),
  // VT_UNKNOWN, VT_LPSTR "xy".
  Bytes values = Cat({U32s({31, 4}), Utf16(u"abc"), Bytes{0, 0}, U32s({13, 0}), U32s({30, 3}), Bytes{'x', 'y', 0, 0}});
  Bytes section = Cat({U32s({8 + 3 * 8 + static_cast<std::uint32_t>(values.size()), 3, 2, 32, 3, 48, 4, 56}), values});
  Bytes stream = Cat({Bytes{0xFE, 0xFF, 0, 0, 4, 0, 2, 0}, Bytes(16, 0), U32s({1}), Bytes(kUserDefinedPropertiesId.begin(), kUserDefinedPropertiesId.end()),
                      U32s({48}), section});
  auto com = mv::CreateMemoryStream(stream);
  StorageStreamAccessor a(com.Get());
  PropertySetStream set(a);
  set.Read();
  const PropertySection* s = set.FindSection(kUserDefinedPropertiesId);
  ASSERT_NE(s, nullptr);
  PropertyEntry e;
  EXPECT_TRUE(s->GetProperty(2, e));
  EXPECT_FALSE(s->GetProperty(3, e));
  EXPECT_TRUE(s->GetProperty(4, e));

  // VT_LPWSTR of an odd count with alignment skips two bytes after the text.
  Bytes odd = Cat({U32s({31, 7}), Utf16(u"abcdef"), Bytes{0, 0, 0xEE, 0xEE}, U32s({0x55})});
  auto oddStream = mv::CreateMemoryStream(odd);
  StorageStreamAccessor b(oddStream.Get());
  std::u16string text;
  ASSERT_TRUE(ReadTypedString(b, text, 0, true));
  EXPECT_EQ(text, u"abcdef");
  std::uint32_t next = 0;
  b.ReadUInt32(next);
  EXPECT_EQ(next, 0x55u);
  b.SeekTo(0);
  EXPECT_FALSE(ReadTypedString(b, text, 3, false));  // not a string type
}

}  // namespace
