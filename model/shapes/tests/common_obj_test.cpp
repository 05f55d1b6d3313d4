#include "model/shapes/common_obj.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/id_manager.h"
#include "core/object_stream.h"
#include "model/shapes/easy_sin_cos.h"
#include "model/shapes/id_objects.h"
#include "model/shapes/tests/placement_fixture.h"

namespace {

using mv::testing::TestDocument;
using mv::testing::TestPage;
using mv::testing::TestPlaced;

TEST(IdManagers, CountersHandOutAndClaim) {
  CMVIDSuperManager layers;
  EXPECT_EQ(layers.NextId(), 1u);
  EXPECT_EQ(layers.NextId(), 2u);
  EXPECT_EQ(layers.SetLastId(layers.GetLastId() - 1), 1u);  // a layer that could not be made
  EXPECT_EQ(layers.NextId(), 2u);

  CMVIDManager objects;
  objects.ClaimId(0);
  EXPECT_EQ(objects.GetHighestId(), 0u);
  objects.SetHighestId(3);
  objects.ClaimId(7);
  EXPECT_EQ(objects.NewId(), 8u);
  objects.ClaimId(2);
  EXPECT_EQ(objects.GetHighestId(), 8u);
}

// A sub-identified object with trivial setters, to store and read back.
class Named : public CMVSubIdObj {
 public:
  using CMVSubIdObj::CMVSubIdObj;
  bool SetName(CMVUndoManager*, std::u16string_view) override { return false; }
  bool SetDescription(CMVUndoManager*, std::u16string_view) override { return false; }
  bool MoveToLayer(std::int32_t) override { return false; }
  bool SetLayer(CMVUndoManager*, std::int32_t) override { return false; }
};

TEST(IdObjects, SubIdentifiedObjectStoresIdsNameAndDescription) {
  Named source(42);
  source.SetSubIdValue(7);
  source.NameCell().SetText(u"Pump");
  source.DescriptionCell().SetText(u"north side");
  mv::LeWriter out;
  mv::ObjectStream writer(out, mv::kFormatVersionCurrent);
  ASSERT_TRUE(source.Serialize(writer).ok());

  const std::vector<std::uint8_t> bytes = out.Data();
  mv::LeReader in(bytes);
  mv::ObjectStream reader(in, mv::kFormatVersionCurrent);
  Named copy;
  ASSERT_TRUE(copy.Serialize(reader).ok());
  EXPECT_EQ(copy.GetId(), 42u);
  EXPECT_EQ(copy.GetSubIdValue(), 7u);
  EXPECT_EQ(copy.NameCell().GetText(), u"Pump");
  EXPECT_EQ(copy.DescriptionCell().GetText(), u"north side");
  std::u16string text;
  copy.GetDescription(text);
  EXPECT_EQ(text, u"42");

  // A truncated record fails instead of reading past its end.
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 6);
  mv::LeReader shortIn(cut);
  mv::ObjectStream shortReader(shortIn, mv::kFormatVersionCurrent);
  Named broken;
  EXPECT_FALSE(broken.Serialize(shortReader).ok());
}

TEST(EasySinCos, EachFunctionKeepsItsLastAngle) {
  EXPECT_EQ(CMVEasy_Sin_Cos::Cos(0), 1.0);
  EXPECT_EQ(CMVEasy_Sin_Cos::Sin(0), 0.0);
  EXPECT_DOUBLE_EQ(CMVEasy_Sin_Cos::Sin(0.5), std::sin(0.5));
  EXPECT_DOUBLE_EQ(CMVEasy_Sin_Cos::Cos(1.5), std::cos(1.5));
  EXPECT_DOUBLE_EQ(CMVEasy_Sin_Cos::Sin(0.5), std::sin(0.5));
  EXPECT_DOUBLE_EQ(CMVEasy_Sin_Cos::Cos(0.5), std::cos(0.5));
}

TEST(CommonObj, OwnerChainAnswersDocumentPageAndContainer) {
  TestDocument document;
  TestPage page(&document);
  TestPage other(&document);
  TestPlaced detached(nullptr);
  EXPECT_EQ(detached.GetDocument(), nullptr);
  EXPECT_EQ(detached.GetPage(), nullptr);
  EXPECT_EQ(detached.GetMasterDoc(), nullptr);
  EXPECT_EQ(detached.GetCell(114, 0, 0), nullptr);  // a document cell, asked of no document

  TestPlaced o(&page);
  EXPECT_EQ(o.GetDocument(), &document);
  EXPECT_EQ(o.GetPage(), &page);
  EXPECT_EQ(o.GetContainer(), &page);
  EXPECT_EQ(o.GetDependencyGraph(), &document.graph);
  EXPECT_TRUE(o.IsInside(&page));
  EXPECT_FALSE(o.IsInside(&other));
  EXPECT_FALSE(o.SetOwner(&page));
  EXPECT_TRUE(o.SetOwner(&other));
  EXPECT_EQ(o.GetPage(), &other);
  o.RemoveFromGraph(nullptr);
  EXPECT_EQ(o.GetDocument(), &document);  // the page is found again through the owner
}

}  // namespace
