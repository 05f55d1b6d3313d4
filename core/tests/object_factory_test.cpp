#include "core/object_factory.h"

#include <gtest/gtest.h>

#include <new>

#include "core/mv_object.h"
#include "core/segment_factory.h"

namespace {

class Made : public CMVObject {
 public:
  explicit Made(int code, CMVSIOwner* container = nullptr) : code(code), container(container) {}
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  int GetTypeCode() const override { return code; }
  int code;
  CMVSIOwner* container;
};

std::unique_ptr<CMVObject> MakeShape(CMVSIOwner* container) { return std::make_unique<Made>(59, container); }
std::unique_ptr<CMVObject> MakeGroup(CMVSIOwner* container) { return std::make_unique<Made>(53, container); }
// Made to read into: told apart from the ordinary make by its container.
std::unique_ptr<CMVObject> MakeShapeToRead(CMVSIOwner*) { return std::make_unique<Made>(59, nullptr); }
std::unique_ptr<CMVObject> OutOfMemory(CMVSIOwner*) { throw std::bad_alloc(); }
std::unique_ptr<CMVObject> MakeSegment(int kind) { return std::make_unique<Made>(kind); }

TEST(ObjectFactoryTest, CreatesOnlyRegisteredCreatableCodes) {
  EXPECT_EQ(CreateObjectByTypeCode(59, nullptr), nullptr) << "nothing registered yet";
  ASSERT_TRUE(mv::RegisterObjectCreator(59, MakeShape));
  ASSERT_TRUE(mv::RegisterObjectCreator(53, MakeGroup));
  for (int code : {54, 61, 65, 44, 45}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(mv::RegisterObjectCreator(code, MakeShape)) << "abstract or not made by the readers";
  }
  auto* container = reinterpret_cast<CMVSIOwner*>(0x1000);
  auto shape = CreateObjectByTypeCode(59, container);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetTypeCode(), 59);
  EXPECT_EQ(static_cast<Made&>(*shape).container, container);
  EXPECT_EQ(CreateObjectByTypeCode(53, nullptr)->GetTypeCode(), 53);
  for (int code : {-1, 0, 54, 60, 74, 75, 1000}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(CreateObjectByTypeCode(code, nullptr), nullptr);
  }

  ASSERT_TRUE(mv::RegisterObjectCreator(60, OutOfMemory));
  EXPECT_EQ(CreateObjectByTypeCode(60, nullptr), nullptr) << "a failed construction gives null";
  for (int code : {53, 59, 60}) (void)mv::RegisterObjectCreator(code, nullptr);
  EXPECT_EQ(CreateObjectByTypeCode(59, nullptr), nullptr);
}

TEST(ObjectFactoryTest, ObjectsToReadTakeTheirOwnCreatorOrTheOrdinaryOne) {
  auto* container = reinterpret_cast<CMVSIOwner*>(0x1000);
  EXPECT_EQ(CreateObjectToRead(59, container), nullptr) << "nothing registered yet";
  EXPECT_FALSE(mv::RegisterObjectToReadCreator(54, MakeShapeToRead)) << "the same codes as the ordinary creators";
  ASSERT_TRUE(mv::RegisterObjectCreator(59, MakeShape));
  ASSERT_TRUE(mv::RegisterObjectCreator(53, MakeGroup));
  ASSERT_TRUE(mv::RegisterObjectToReadCreator(59, MakeShapeToRead));

  const auto containerOf = [](const std::unique_ptr<CMVObject>& made) { return static_cast<const Made&>(*made).container; };
  auto toRead = CreateObjectToRead(59, container);
  ASSERT_NE(toRead, nullptr);
  EXPECT_EQ(containerOf(toRead), nullptr) << "the creator for reading";
  auto ordinary = CreateObjectByTypeCode(59, container);
  ASSERT_NE(ordinary, nullptr);
  EXPECT_EQ(containerOf(ordinary), container) << "the ordinary make keeps its own creator";
  auto group = CreateObjectToRead(53, container);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(containerOf(group), container) << "a class without a creator for reading is made as ever";
  for (int code : {-1, 54, 60, 75}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(CreateObjectToRead(code, container), nullptr);
  }

  ASSERT_TRUE(mv::RegisterObjectToReadCreator(60, OutOfMemory));
  EXPECT_EQ(CreateObjectToRead(60, nullptr), nullptr) << "a failed construction gives null";
  for (int code : {53, 59, 60}) {
    (void)mv::RegisterObjectCreator(code, nullptr);
    (void)mv::RegisterObjectToReadCreator(code, nullptr);
  }
}

TEST(ObjectFactoryTest, KindNames) {
  struct Case { int code; const char16_t* want; };
  const Case kCases[] = {{53, u"Group"}, {55, u"Paint"}, {57, u"Arrow Draw Paint"}, {59, u"Shape"},
                         {62, u"OLE Paint"}, {63, u"Smart Connector"}, {68, u"Vector Picture PICT"}};
  std::u16string text;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_TRUE(ObjectKindTextNumber(c.code, text));
    EXPECT_EQ(text, c.want);
  }
  text = u"old";
  EXPECT_FALSE(ObjectKindTextNumber(54, text));
  EXPECT_EQ(text, u"");
  EXPECT_FALSE(ObjectKindTextNumber(-3, text));
}

TEST(SegmentFactoryTest, KindsByLowByte) {
  EXPECT_EQ(CreateSegmentOfKind(2), nullptr) << "nothing registered yet";
  for (int kind : {1, 2, 4, 8, 16, 32}) ASSERT_TRUE(mv::RegisterSegmentCreator(kind, MakeSegment));
  for (int kind : {0, 3, 64, 255, 128}) EXPECT_FALSE(mv::RegisterSegmentCreator(kind, MakeSegment));

  struct Case { std::int32_t kind; int want; };  // want 0: none
  const Case kCases[] = {{1, 1}, {2, 2}, {258, 2}, {4, 4}, {8, 8}, {16, 16}, {32, 32},
                         {0, 0}, {3, 0}, {64, 0}, {255, 0}, {-1, 0}, {256, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    auto segment = CreateSegmentOfKind(c.kind);
    if (c.want == 0) {
      EXPECT_EQ(segment, nullptr);
    } else {
      ASSERT_NE(segment, nullptr);
      EXPECT_EQ(segment->GetTypeCode(), c.want);
    }
  }
  for (int kind : {1, 2, 4, 8, 16, 32}) (void)mv::RegisterSegmentCreator(kind, nullptr);
  EXPECT_EQ(CreateSegmentOfKind(4), nullptr);
}

}  // namespace
