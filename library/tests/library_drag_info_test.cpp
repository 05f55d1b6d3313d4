// The drag record of a library master: laid out where drawing views and
// other instances read it, long texts cut with their terminator kept, and
// short blocks refused.
#include <gtest/gtest.h>

#include <string>

#include "library/library_drag_info.h"
#include "view/tools/drag_info_record.h"

namespace {

TEST(LibraryDragInfo, FieldsLieAtTheirOffsetsAndComeBack) {
  LibraryDragInfo info;
  info.instance = 0x01020304;
  info.libraryId = 7;
  info.anchorX = -12.5;
  info.anchorY = -30;
  info.masterId = 0xA0B0C0D0;
  info.name = u"Pump";
  info.prompt = u"Drag onto the page";
  const mv::DragInfo bytes = info.ToBytes();
  EXPECT_EQ(bytes.size(), 2600u);
  EXPECT_EQ(bytes[0], 0x04);
  EXPECT_EQ(bytes[4], 2) << "kind: a library master";
  EXPECT_EQ(bytes[32], 0xD0);
  EXPECT_EQ(bytes[35], 0xA0);
  EXPECT_EQ(bytes[548], u'D');
  EXPECT_EQ(bytes[549], 0);

  // A drawing view reads the shared head.
  const auto head = DragInfoRecord::Parse(bytes);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->sourceKind, DragInfoRecord::kSourceMaster);
  EXPECT_EQ(head->name, u"Pump");
  EXPECT_DOUBLE_EQ(head->grabOffsetX, -12.5);

  const auto back = LibraryDragInfo::Parse(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->instance, info.instance);
  EXPECT_EQ(back->libraryId, 7u);
  EXPECT_EQ(back->masterId, info.masterId);
  EXPECT_DOUBLE_EQ(back->anchorY, -30);
  EXPECT_EQ(back->prompt, info.prompt);
}

TEST(LibraryDragInfo, LongTextsAreCutAndShortBlocksRefused) {
  LibraryDragInfo info;
  info.name = std::u16string(400, u'n');
  info.prompt = std::u16string(2000, u'p');
  const auto back = LibraryDragInfo::Parse(info.ToBytes());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name.size(), 253u);
  EXPECT_EQ(back->prompt.size(), 1023u);

  const std::uint8_t shortBlock[20] = {};
  EXPECT_FALSE(LibraryDragInfo::Parse(shortBlock));
}

}  // namespace
