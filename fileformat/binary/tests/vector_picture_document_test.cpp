// A group of two boxes, a connector with an arrowhead and a raster picture
// becomes a vector picture (next to a copy of the raster picture), is saved
// and opened with its document, and breaks up into shapes where the
// originals were.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileformat/binary/document_file.h"
#include "fileformat/binary/tests/archive_fixture.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/picture_classes.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/shape_to_picture.h"
#include "model/pictures/vf_picture.h"
#include "model/shapes/guide.h"

namespace {

using mv::test::ScratchFolder;

class VectorPictureDocumentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    mv::RegisterPictureClasses();
    mv::RegisterGuideClasses();
  }

  CMVShape& Box(CMVPage& page, double x, double y, double w, double h) {
    auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), x, y);
    shape->AddRectangleGeometry(x, y, x + w, y + h);
    shape->SetShadowPattern(nullptr, 0);
    return static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  }

  CMVDocument doc;
  ScratchFolder folder;
};

TEST_F(VectorPictureDocumentTest, GroupWithConnectorAndArrowheadToPictureAndBack) {
  CMVPage& page = doc.AddPage(u"Plan");
  doc.BeginChange(false);
  CMVShape& a = Box(page, 100, 100, 60, 40);
  CMVShape& b = Box(page, 400, 100, 60, 40);
  CMVPaint& link = doc.AddObject(
      CMVConnector::CreateBetween(&page, static_cast<std::uint32_t>(doc.NewObjectId()), &a, &b), page, -1, nullptr);
  link.SetShadowPattern(nullptr, 0);
  link.SetLineEnd(nullptr, 5);
  const std::uint8_t pixels[2 * 2 * 4] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
  auto photo = std::make_unique<CMVRasterPicture>(&page, static_cast<std::uint32_t>(doc.NewObjectId()));
  ASSERT_TRUE(photo->InitFromPixels(pixels, MVDPoint{250, 300}, MVDPoint{40, 40}, 2, 2, 8, 0));
  CMVPaint& picture = doc.AddObject(std::move(photo), page, -1, nullptr);
  (void)doc.EndChange(false);
  const MVDPoint boxCorner = a.LocalToWorld(MVDPoint{0, 0});
  const MVDPoint photoPin = picture.LocalToWorld(MVDPoint{picture.GetLocPinX(), picture.GetLocPinY()});
  const double lineEndX = link.GetEndPointCells()->endX.GetDouble();
  CMVGroup* group = doc.GroupObjects({&a, &b, &link, &picture}, nullptr);
  ASSERT_NE(group, nullptr);

  std::unique_ptr<CMVPaint> converted = CreateVectorPictureFromGroup(*group);
  ASSERT_NE(converted, nullptr);
  ASSERT_NE(converted->AsMasterGroup(), nullptr) << "the raster picture comes along in a group";
  (void)doc.AddObject(std::move(converted), page, -1, nullptr);

  const std::string path = folder.File("converted.mvd");
  ASSERT_TRUE(mv::SaveDocumentFile(doc, path).ok());
  auto opened = mv::OpenDocumentFile(path);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  CMVPage& read = *opened.value()->GetPageAt(0);
  ASSERT_EQ(read.GetPaintCount(), 2);
  CMVMasterGroup* holder = read.GetPaintAt(1)->AsMasterGroup();
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(holder->GetPaintCount(), 2);
  CMVPaint& copy = *holder->GetPaintAt(0);
  ASSERT_NE(copy.AsRasterPicture(), nullptr) << "the copy first, the vector picture above it";
  const MVDPoint copyPin = copy.LocalToWorld(MVDPoint{copy.GetLocPinX(), copy.GetLocPinY()});
  EXPECT_NEAR(copyPin.x, photoPin.x, 1e-6);
  EXPECT_NEAR(copyPin.y, photoPin.y, 1e-6);
  auto* vector = dynamic_cast<CMVVFPicture*>(holder->GetPaintAt(1));
  ASSERT_NE(vector, nullptr);

  std::vector<std::unique_ptr<CMVPaint>> made;
  ASSERT_TRUE(vector->ConvertToShapes(read, made, nullptr));
  // Two boxes, the connector's line and the head's polygon at least.
  ASSERT_GE(made.size(), 4u);
  auto* box = dynamic_cast<CMVShape*>(made[0].get());
  ASSERT_NE(box, nullptr);
  const MVDPoint corner = box->LocalToWorld(MVDPoint{0, 0});
  EXPECT_NEAR(corner.x, boxCorner.x, 0.5);
  EXPECT_NEAR(corner.y, boxCorner.y, 0.5);
  EXPECT_NEAR(box->GetWidth(), 60, 0.5);
  // The line stops short of its end, where the head takes over.
  auto* line = dynamic_cast<CMVShape*>(made[2].get());
  ASSERT_NE(line, nullptr);
  const CMVGeometrySection& section = *line->GetSection(0);
  const MVDPoint stop = line->LocalToWorld(section.GetSegment(section.GetSegmentCount() - 1)->GetEndPoint());
  EXPECT_LT(stop.x, lineEndX - 1);
  EXPECT_GT(stop.x, lineEndX - 60);
}

}  // namespace
