// Shapes recorded into vector pictures, and the pictures made from them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/geometry/mv_shape.h"
#include "model/pictures/picture_document.h"
#include "model/pictures/resource_table.h"
#include "model/pictures/shape_to_picture.h"
#include "model/pictures/vf_picture.h"
#include "model/pictures/vf_resource.h"
#include "model/text/text_object.h"
#include "model/shapes/tests/paint_fixture.h"

namespace {

class ShapePictureDocument : public mv::testing::PaintDocument, public mv::IPictureDocument {
 public:
  CMVResourceTable* GetResourceTable() override { return &table; }
  CMVResourceTable table;
};

class ShapeToPicture : public ::testing::Test {
 protected:
  ShapeToPicture() { mv::testing::InstallFormulas(); }

  // A 100 x 50 rectangle at (200, 100) with a black line and no fill.
  std::unique_ptr<CMVShape> Rectangle() {
    auto shape = CMVShape::CreateAtPoint(&page, 1, 150, 75);
    shape->AddRectangleGeometry(150, 75, 250, 125);
    shape->LineGroup().lineColor.SetColor(MV_COLOR(mv::RgbColorCode(RGB(0, 0, 0))));
    shape->LineGroup().linePattern.SetLong(1);
    shape->EditFill().pattern.SetLong(0);
    shape->EditShadow().pattern.SetLong(0);
    return shape;
  }
  static std::vector<std::int32_t> Types(const CMVVectorFormat& vf) {
    std::vector<std::int32_t> types;
    for (std::size_t i = 0; i < vf.RecordCount(); ++i) types.push_back(vf.Record(i).GetType());
    return types;
  }
  static std::size_t Count(const std::vector<std::int32_t>& types, std::int32_t type) {
    return static_cast<std::size_t>(std::count(types.begin(), types.end(), type));
  }
  // A picture (id 8) of the records of `vf`, sized as its frame; null when
  // the data could not be attached.
  std::unique_ptr<CMVVFPicture> PictureOf(std::unique_ptr<CMVVectorFormat> vf) {
    auto data = std::make_unique<CMVResDataVF>();
    data->SetVectorFormat(std::move(vf));
    auto picture = std::make_unique<CMVVFPicture>(&page, 8, &document.table);
    auto* ifc = dynamic_cast<CMVResIfcVF*>(picture->GetInterface());
    if (ifc == nullptr) return nullptr;
    (void)document.table.AddAndAttach(std::move(data), *ifc);
    picture->SetSizeFromResource(MVDPoint{300, 300});
    return picture;
  }

  ShapePictureDocument document;
  mv::testing::PaintPage page{&document};
};

TEST_F(ShapeToPicture, UnfilledRectangleIsOneStrokedFigure) {
  auto shape = Rectangle();
  shape->GetSection(0)->SetFilledValue(0);
  CMVResDataVF data;
  ASSERT_TRUE(data.BuildFromShape(*shape, nullptr));
  const CMVVectorFormat& vf = *data.GetVectorFormat();
  const std::vector<std::int32_t> types = Types(vf);
  EXPECT_EQ(Count(types, kVFShapeBegin), 1u);
  EXPECT_EQ(Count(types, kVFFigureStart), 1u);
  EXPECT_EQ(Count(types, kVFLine), 4u);
  EXPECT_EQ(Count(types, kVFPen), 1u);
  for (std::size_t i = 0; i < vf.RecordCount(); ++i) {
    if (vf.Record(i).GetType() != kVFGroupBegin) continue;
    const auto& group = static_cast<const VF_GBEGIN&>(vf.Record(i));
    EXPECT_EQ(group.m_filled, 0);
    EXPECT_EQ(group.m_stroked, 1);
  }
  EXPECT_DOUBLE_EQ(vf.GetWidth(), 100);
  EXPECT_DOUBLE_EQ(vf.GetHeight(), 50);
}

TEST_F(ShapeToPicture, ShadowComesFirstAndTextOnce) {
  auto shape = Rectangle();
  shape->EditFill().pattern.SetLong(1);
  shape->EditShadow().pattern.SetLong(1);
  document.shadowOffset = {10, 10};
  CMVResDataVF data;
  ASSERT_TRUE(data.BuildFromShape(*shape, nullptr));
  const std::vector<std::int32_t> types = Types(*data.GetVectorFormat());
  EXPECT_EQ(Count(types, kVFShapeBegin), 2u) << "shadow, then the shape";
  EXPECT_EQ(Count(types, kVFFigureStart), 2u);
}

TEST_F(ShapeToPicture, NothingToRecordIsAFailure) {
  CMVPaint plain(&page, 2);
  CMVResDataVF data;
  EXPECT_FALSE(data.BuildFromShape(plain, nullptr));
  EXPECT_EQ(data.GetVectorFormat(), nullptr);
}

TEST_F(ShapeToPicture, PictureTakesTheShapesUprightBox) {
  auto shape = Rectangle();
  shape->AngleCell().SetDouble(std::numbers::pi / 4);
  auto picture = CreateVectorPictureFromShape(*shape);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetAngle(), 0);
  const double side = 150 / std::sqrt(2.0);  // (100 + 50) / sqrt 2
  EXPECT_NEAR(picture->GetWidth(), side, 1e-6);
  EXPECT_NEAR(picture->GetHeight(), side, 1e-6);
  EXPECT_NEAR(picture->GetPinX(), shape->GetPinX(), 1e-6);
  EXPECT_NEAR(picture->GetPinY(), shape->GetPinY(), 1e-6);

  CMVResourceData* first = picture->GetResourceData();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetName(), u"From CMVPaint");
  EXPECT_EQ(first->m_sourceIndex, first->GetIndex());
  auto again = CreateVFPictureFromShape(*shape, nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->GetResourceData()->GetIndex(), first->GetIndex()) << "never merged";
  EXPECT_NEAR(again->GetAngle(), std::numbers::pi / 4, 1e-12) << "framed by the shape itself";
}

// A shape recorded into a picture and broken up again comes back in place.
TEST_F(ShapeToPicture, PictureBreaksUpIntoShapesInPlace) {
  auto rectangle = Rectangle();
  rectangle->EditFill().pattern.SetLong(1);
  auto line = CMVShape::CreateAtPoint(&page, 3, 0, 0);
  line->MakeArcThrough({300, 300}, {350, 250}, {400, 300});
  line->EditShadow().pattern.SetLong(0);  // a shadow would be a record shape of its own
  for (CMVShape* source : {rectangle.get(), line.get()}) {
    SCOPED_TRACE(source == line.get() ? "arc" : "rectangle");
    auto picture = CreateVectorPictureFromShape(*source);
    ASSERT_NE(picture, nullptr);
    std::vector<std::unique_ptr<CMVPaint>> made;
    ASSERT_TRUE(picture->ConvertToShapes(page, made, nullptr));
    ASSERT_EQ(made.size(), 1u) << ::testing::PrintToString(Types(*static_cast<CMVResDataVF*>(picture->GetResourceData())->GetVectorFormat()));
    auto* shape = dynamic_cast<CMVShape*>(made[0].get());
    ASSERT_NE(shape, nullptr);
    const MVDPoint a = shape->LocalToWorld(MVDPoint{0, 0});
    const MVDPoint b = source->LocalToWorld(MVDPoint{0, 0});
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.y, b.y, 1e-6);
    EXPECT_NEAR(shape->GetWidth(), source->GetWidth(), 1e-6);
    EXPECT_NEAR(shape->GetHeight(), source->GetHeight(), 1e-6);
    if (source == rectangle.get()) {
      EXPECT_EQ(shape->GetSection(0)->GetSegmentCount(), 5);
      EXPECT_TRUE(shape->GetSection(0)->IsFilled());
      EXPECT_EQ(shape->FillGroup().pattern.GetLong(), 1);
    }
  }
  // The arc stays a circular arc.
  auto picture = CreateVectorPictureFromShape(*line);
  std::vector<std::unique_ptr<CMVPaint>> made;
  ASSERT_TRUE(picture->ConvertToShapes(page, made, nullptr));
  const CMVGeometrySection& arc = *dynamic_cast<CMVShape&>(*made[0]).GetSection(0);
  EXPECT_EQ(made[0]->GetTypeCode(), CMVShape::kTypeCode);
  ASSERT_EQ(arc.GetSegmentCount(), 2);
  EXPECT_EQ(arc.GetSegment(1)->GetRowKind(), mv::IGeometryRow::kCircularArc);

  CMVVFPicture empty(&page, 9);
  EXPECT_FALSE(empty.ConvertToShapes(page, made, nullptr)) << "no data";
}

// A line with an end arrowhead stops at the head's setback, on whole
// units; the head's polygons follow as shapes of their own in the line
// colour. A closed outline takes no heads.
TEST_F(ShapeToPicture, ArrowheadsCutTheLineAndFollowAsShapes) {
  auto line = CMVShape::CreateInRect(&page, 4, 100, 100, 200, 10);
  (void)line->SetSectionStart(0, 0, 5);
  (void)line->AppendLineTo(200, 5);
  line->EditShadow().pattern.SetLong(0);
  line->LineGroup().lineColor.SetColor(MV_COLOR(mv::RgbColorCode(RGB(0, 0, 255))));
  line->SetLineEnd(nullptr, 5);
  ASSERT_EQ(line->GetLineEnd(), 5);
  CMVPlaceObject frame(&page, line->LocalToWorld(MVDPoint{100, 5}), 200, 10);
  CMVResDataVF data;
  ASSERT_TRUE(data.BuildFromShape(*line, &frame));
  const CMVVectorFormat& vf = *data.GetVectorFormat();
  const std::vector<std::int32_t> types = Types(vf);
  EXPECT_GE(Count(types, kVFShapeBegin), 2u) << "the line, then the head " << ::testing::PrintToString(types);
  // The line's last point is the setback: short of the end, whole units
  // on the page.
  const VF_LINE* last = nullptr;
  for (std::size_t i = 0; i < vf.RecordCount() && vf.Record(i).GetType() != kVFShapeEnd; ++i) {
    if (vf.Record(i).GetType() == kVFLine) last = &static_cast<const VF_LINE&>(vf.Record(i));
  }
  ASSERT_NE(last, nullptr);
  const MVDPoint end = frame.LocalToWorld(last->m_point);
  EXPECT_LT(end.x, line->LocalToWorld(MVDPoint{200, 5}).x - 1);
  EXPECT_NEAR(end.x - line->LocalToWorld(MVDPoint{0, 0}).x, std::round(end.x - line->LocalToWorld(MVDPoint{0, 0}).x),
              1e-6);
  bool headInLineColour = false;
  for (std::size_t i = 0; i < vf.RecordCount(); ++i) {
    if (vf.Record(i).GetType() != kVFBrush) continue;
    const auto& brush = static_cast<const VF_BRUSH&>(vf.Record(i));
    headInLineColour = headInLineColour || (brush.m_pattern == 1 && brush.m_backColor.GetCode() == line->LineGroup().lineColor.GetValue().GetCode());
  }
  EXPECT_TRUE(headInLineColour);

  auto box = Rectangle();
  box->SetLineEnd(nullptr, 5);
  box->SetLineBegin(nullptr, 5);
  CMVResDataVF closed;
  ASSERT_TRUE(closed.BuildFromShape(*box, nullptr));
  EXPECT_EQ(Count(Types(*closed.GetVectorFormat()), kVFShapeBegin), 1u) << "no heads on a closed outline";
}

// Text records come back as text shapes, tested before raster and geometry,
// each in the font in force when it was written.
TEST_F(ShapeToPicture, TextRecordsBecomeTextShapes) {
  auto vf = std::make_unique<CMVVectorFormat>(1.0);
  vf->SetSize(100, 50);
  vf->BeginBuild();
  VF_FONT font;
  font.m_size = 5.75;
  font.m_faceName = u"Arial";
  font.m_style = 1;
  vf->DrawText(font, std::make_unique<VF_TEXT>(MVDPoint{10, 20}, u"Hi"));
  // The same font again is not written again: it stays in force.
  vf->DrawText(font, std::make_unique<VF_TEXT>(MVDPoint{10, 30}, u"Ho"));
  vf->MoveTo({0, 0});
  vf->LineTo({100, 50});
  vf->EndGeometry(false, true, true);
  vf->EndBuild();
  const std::unique_ptr<CMVVFPicture> owned = PictureOf(std::move(vf));
  ASSERT_NE(owned, nullptr);
  CMVVFPicture& picture = *owned;
  picture.WidthCell().SetDouble(200);  // twice the frame: min(sx, sy) = 2
  picture.HeightCell().SetDouble(100);
  picture.RecalcBounds();

  std::vector<std::unique_ptr<CMVPaint>> made;
  ASSERT_TRUE(picture.ConvertToShapes(page, made, nullptr));
  ASSERT_EQ(made.size(), 3u);
  CMVText* text = made[0]->GetTextBlockIfAny();
  ASSERT_NE(text, nullptr) << "the text run first, as a text shape";
  EXPECT_EQ(text->GetString(), u"Hi");
  ASSERT_NE(text->GetCharacter(0), nullptr);
  EXPECT_EQ(text->GetCharacter(0)->GetSize(), 12) << "11.5 points rounds up";
  EXPECT_EQ(text->GetCharacter(0)->GetStyle(), 1);
  EXPECT_NEAR(text->GetWidth(), made[0]->GetWidth(), 1e-9) << "the block is the shape's box, not left to a recalculation";
  EXPECT_NEAR(text->GetHeight(), made[0]->GetHeight(), 1e-9);
  EXPECT_NEAR(text->GetPinX(), made[0]->GetWidth() / 2, 1e-9);
  EXPECT_GT(text->GetWidth(), 0);
  EXPECT_EQ(made[0]->GetFillPattern(), 0);
  EXPECT_EQ(made[0]->GetLinePattern(), 0);
  CMVText* second = made[1]->GetTextBlockIfAny();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second->GetCharacter(0), nullptr);
  EXPECT_EQ(second->GetCharacter(0)->GetSize(), 12) << "the font in force";
  EXPECT_EQ(second->GetCharacter(0)->GetStyle(), 1);
  EXPECT_EQ(made[2]->GetTextBlockIfAny(), nullptr);
}

// Broken up far from the page's corner, a closed figure's last row ends on
// its start: bound to the start, it was moved twice when the frame was fitted.
TEST_F(ShapeToPicture, ClosedFiguresBreakUpInPlace) {
  auto vf = std::make_unique<CMVVectorFormat>(1.0);
  vf->SetSize(100, 50);
  vf->BeginBuild();
  vf->MoveTo(10, 10);
  vf->LineTo(90, 10);
  vf->LineTo(50, 40);
  vf->LineTo(10, 10);
  vf->EndGeometry(true, true, true);
  vf->EndBuild();
  const std::unique_ptr<CMVVFPicture> owned = PictureOf(std::move(vf));
  ASSERT_NE(owned, nullptr);
  CMVVFPicture& picture = *owned;
  picture.WidthCell().SetDouble(100);
  picture.HeightCell().SetDouble(50);
  picture.PinXCell().SetDouble(5000);
  picture.PinYCell().SetDouble(4000);
  picture.RecalcBounds();

  std::vector<std::unique_ptr<CMVPaint>> made;
  ASSERT_TRUE(picture.ConvertToShapes(page, made, nullptr));
  ASSERT_EQ(made.size(), 1u);
  const CMVShape& triangle = dynamic_cast<CMVShape&>(*made[0]);
  const CMVGeometrySection& outline = *triangle.GetSection(0);
  ASSERT_EQ(outline.GetSegmentCount(), 4);
  const MVDPoint start = triangle.LocalToWorld(outline.GetSegment(0)->GetEndPoint());
  const MVDPoint end = triangle.LocalToWorld(outline.GetSegment(3)->GetEndPoint());
  EXPECT_NEAR(end.x, start.x, 1e-6);
  EXPECT_NEAR(end.y, start.y, 1e-6);
  EXPECT_NEAR(start.x, 5000 - 50 + 10, 1e-6);
}

}  // namespace
