// Stamps and EQUAL on real documents: copies of objects from another
// document dropped or drawn onto a page or into a group, a stamped connector
// gluing its ends to the shapes under them, all of it stored and read back;
// and an object taking another's content through the script member EQUAL.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileformat/binary/document_file.h"
#include "fileformat/binary/object_fragment.h"
#include "fileformat/binary/tests/archive_fixture.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connection_table.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/document_drawing.h"
#include "model/document/mv_document.h"
#include "model/document/script_shape_members.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/picture_classes.h"
#include "model/shapes/guide.h"

namespace {

using mv::test::ScratchFolder;

std::int32_t StampIdOf(const CMVPaint& paint) { return static_cast<std::int32_t>(paint.GetObjectIdValue()); }

class DrawingStampTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    mv::RegisterPictureClasses();
    mv::RegisterGuideClasses();
    mv::InstallObjectFragments();
  }

  static CMVShape& Box(CMVDocument& doc, CMVMasterGroup& container, double x, double y, double w, double h) {
    auto shape = CMVShape::CreateAtPoint(&container, static_cast<std::uint32_t>(doc.NewObjectId()), x, y);
    shape->AddRectangleGeometry(x, y, x + w, y + h);
    return static_cast<CMVShape&>(doc.AddObject(std::move(shape), container, -1, nullptr));
  }

  static CMVPaint& Link(CMVDocument& doc, CMVPage& page, CMVPlaceObject* from, CMVPlaceObject* to) {
    doc.BeginChange(false);
    CMVPaint& link = doc.AddObject(
        CMVConnector::CreateBetween(&page, static_cast<std::uint32_t>(doc.NewObjectId()), from, to), page, -1, nullptr);
    (void)doc.EndChange(false);
    return link;
  }

  std::unique_ptr<CMVDocument> SaveAndOpen(CMVDocument& doc, const std::string& name) {
    const std::string path = folder.File(name);
    EXPECT_TRUE(mv::SaveDocumentFile(doc, path).ok());
    auto opened = mv::OpenDocumentFile(path);
    EXPECT_TRUE(opened.ok()) << opened.error().message;
    return opened.ok() ? std::move(opened.value()) : nullptr;
  }

  static void ExpectNear(MVDPoint got, MVDPoint want) {
    EXPECT_NEAR(got.x, want.x, 1e-6);
    EXPECT_NEAR(got.y, want.y, 1e-6);
  }

  ScratchFolder folder;
};

TEST_F(DrawingStampTest, StampsFromAnotherDocumentAreStoredAndReadBack) {
  CMVDocument source;
  CMVPage& from = source.AddPage(u"Source");
  CMVShape& tree = Box(source, from, 100, 100, 60, 30);
  CMVShape& stone = Box(source, from, 400, 100, 20, 20);
  CMVPaint& path = Link(source, from, &tree, &stone);

  CMVDocument target;
  CMVPage& page = target.AddPage(u"Garden");
  CMVShape& pond = Box(target, page, 1000, 1000, 100, 100);
  CMVShape& hut = Box(target, page, 1400, 1000, 100, 100);
  mv::DocumentDrawing drawing(page, target);
  EXPECT_EQ(drawing.DropStamp(nullptr, {0, 0}, true), nullptr);

  CMVPaint* dropped = drawing.DropStamp(&tree, {500, 300}, true);
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(dropped->GetTypeCode(), CMVShape::kTypeCode);
  ExpectNear(dropped->GetPinWorld(), {500, 300});
  EXPECT_DOUBLE_EQ(dropped->GetWidth(), 60);
  EXPECT_EQ(target.FindObjectById(StampIdOf(*dropped)), dropped);

  CMVPaint* drawn = drawing.DrawStamp(&tree, {300, 200}, {100, 100}, true);
  ASSERT_NE(drawn, nullptr);
  EXPECT_NE(drawn, dropped);
  ExpectNear(drawn->GetPinWorld(), {200, 150});
  EXPECT_DOUBLE_EQ(drawn->GetWidth(), 200);
  EXPECT_DOUBLE_EQ(drawn->GetHeight(), 100);

  // A connector stamped from the pond's centre to the hut's glues to both,
  // whatever it was glued to where it came from.
  CMVPaint* link = drawing.DrawStamp(&path, {1050, 1050}, {1450, 1050}, true);
  ASSERT_NE(link, nullptr);
  ASSERT_NE(link->AsConnector(), nullptr);
  EXPECT_EQ(link->GetConnectCellsIfAny()->objBegin.GetLong(), StampIdOf(pond));
  EXPECT_EQ(link->GetConnectCellsIfAny()->objEnd.GetLong(), StampIdOf(hut));
  EXPECT_EQ(page.GetPaintCount(), 5);
  target.BeginChange(false);
  ASSERT_TRUE(hut.SetPinY(nullptr, 1400));
  (void)target.EndChange(false);
  const double endY = link->GetEndPoint().y;
  EXPECT_GT(endY, 1300) << "the end follows the hut";

  // In a group the points are the group's own.
  CMVGroup* group = target.GroupObjects({dropped}, nullptr);
  ASSERT_NE(group, nullptr);
  CMVPaint* inside = mv::DocumentDrawing(*group, target).DropStamp(&stone, {5, 5}, true);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->GetOwner(), static_cast<CMVPaintOwner*>(group));
  ExpectNear(inside->GetPinWorld(), group->LocalToWorld(MVDPoint{5, 5}));

  auto opened = SaveAndOpen(target, "stamped.mvd");
  ASSERT_NE(opened, nullptr);
  CMVPage& read = *opened->GetPageAt(0);
  ASSERT_EQ(read.GetPaintCount(), 5);
  CMVPaint& readDrawn = *read.GetPaintAt(2);
  ExpectNear(readDrawn.GetPinWorld(), {200, 150});
  EXPECT_DOUBLE_EQ(readDrawn.GetWidth(), 200);
  CMVPaint& readLink = *read.GetPaintAt(3);
  ASSERT_NE(readLink.AsConnector(), nullptr);
  EXPECT_EQ(readLink.GetConnectCellsIfAny()->objEnd.GetLong(), StampIdOf(hut));
  EXPECT_NEAR(readLink.GetEndPoint().y, endY, 1e-6);
  ASSERT_NE(read.GetPaintAt(4)->AsGroup(), nullptr);
  EXPECT_EQ(read.GetPaintAt(4)->AsGroup()->GetPaintCount(), 2);
}

TEST_F(DrawingStampTest, EqualTakesAnotherObjectsContentInPlace) {
  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"Page");
  CMVShape& a = Box(doc, page, 0, 0, 50, 50);
  CMVShape& b = Box(doc, page, 500, 0, 50, 50);
  CMVShape& model = Box(doc, page, 100, 300, 80, 20);
  CMVPaint& glued = Link(doc, page, &a, &b);
  CMVPaint& loose = Link(doc, page, nullptr, nullptr);
  const std::int32_t looseId = StampIdOf(loose);
  CMVGroup* group = doc.GroupObjects({&model}, nullptr);
  ASSERT_NE(group, nullptr);

  const auto script = [&doc](auto call) {
    doc.BeginChange(true);
    const bool answer = call();
    (void)doc.EndChange(false);
    return answer;
  };
  mv::ScriptShapeMembers members(loose);
  EXPECT_FALSE(members.Equal(nullptr));
  EXPECT_FALSE(members.Equal(&loose)) << "not itself";
  EXPECT_FALSE(members.Equal(&a)) << "another type";
  EXPECT_FALSE(mv::ScriptShapeMembers(a).Equal(group));
  EXPECT_EQ(loose.GetConnectCellsIfAny()->objBegin.GetLong(), -1) << "refusals change nothing";

  ASSERT_TRUE(script([&] { return members.Equal(&glued); }));
  EXPECT_EQ(StampIdOf(loose), looseId) << "keeps its identity";
  EXPECT_EQ(page.GetPaintAt(3), &loose) << "and its place";
  EXPECT_EQ(loose.GetConnectCellsIfAny()->objBegin.GetLong(), StampIdOf(a));
  EXPECT_EQ(loose.GetConnectCellsIfAny()->objEnd.GetLong(), StampIdOf(b));
  auto* table = dynamic_cast<CMVConnectionTable*>(doc.GetConnectionTable());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetBeginTarget(looseId), StampIdOf(a)) << "its glue is registered";
  EXPECT_EQ(table->GetEndTarget(looseId), StampIdOf(b));

  // The copy follows the shapes as the model does.
  doc.BeginChange(false);
  ASSERT_TRUE(b.SetPinY(nullptr, 400));
  (void)doc.EndChange(false);
  EXPECT_NEAR(loose.GetEndPoint().y, glued.GetEndPoint().y, 1e-6);
  EXPECT_GT(loose.GetEndPoint().y, 300);
}

}  // namespace
