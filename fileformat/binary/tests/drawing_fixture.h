// The drawing the native file tests of both generations write and read:
// two pages, two layers, a style; on the first page two boxes joined by a
// connector, a text on the first box, a group of two boxes (one with a
// text); on the second page a raster picture.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fileformat/binary/tests/archive_fixture.h"
#include "fileformat/binary/tests/reader_services.h"
#include "model/connectors/connector_glue.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/document/mv_style.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/raster_picture.h"
#include "model/text/text_object.h"

namespace mv::test {

// A number as formula text.
inline std::u16string Decimal(std::int64_t n) {
  const std::string text = std::to_string(n);
  return {text.begin(), text.end()};
}

class DrawingFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InstallReaderServices(); }

  CMVShape& Box(CMVPage& page, double x, double y, double w, double h) {
    const auto id = static_cast<std::uint32_t>(doc.NewObjectId());
    auto shape = CMVShape::CreateInRect(&page, id, x, y, w, h);
    return static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  }

  // Gives `paint` a text block holding `text`.
  static void AddText(CMVPaint& paint, const std::u16string& text) {
    auto block = CMVText::CreateForPaint(paint);
    block->SetTextString(text.c_str(), static_cast<int>(text.size()));
    block->NormaliseFormatCounts(nullptr);
    paint.SetTextBlock(std::move(block));
  }

  void Build() {
    CMVPage& first = doc.AddPage(u"Plan");
    CMVPage& second = doc.AddPage(u"Photo");
    (void)doc.AddLayer(nullptr);
    const std::int32_t notes = doc.AddLayer(nullptr);
    (void)doc.SetLayerName(nullptr, notes, u"Notes");
    (void)doc.SetLayerLocked(nullptr, notes, true);
    doc.SetTitle(u"Site plan");
    doc.SetScaleTexts(u"1 cm", u"1 m");
    auto style = std::make_unique<CMVStyle>(u"Accent", &doc);
    style->SetIncludes(CMVStyle::kLine | CMVStyle::kFill);
    doc.AddStyle(std::move(style));

    doc.BeginChange(false);
    from = &Box(first, 100, 100, 40, 40);
    to = &Box(first, 400, 100, 40, 40);
    from->AppendLineTo(20, 30);
    AddText(*from, u"Gate");
    const auto id = static_cast<std::uint32_t>(doc.NewObjectId());
    connector = &doc.AddObject(CMVConnector::CreateBetween(&first, id, from, to), first, -1, nullptr);
    CMVShape& a = Box(first, 100, 400, 30, 30);
    CMVShape& b = Box(first, 200, 400, 30, 30);
    group = doc.GroupObjects({&a, &b}, nullptr);
    ASSERT_NE(group, nullptr);
    AddText(b, u"Shed");

    const std::uint8_t pixels[2 * 2 * 4] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    auto picture = std::make_unique<CMVRasterPicture>(&second, static_cast<std::uint32_t>(doc.NewObjectId()));
    ASSERT_TRUE(picture->InitFromPixels(pixels, MVDPoint{100, 100}, MVDPoint{20, 20}, 2, 2, 8, 0));
    (void)doc.AddObject(std::move(picture), second, -1, nullptr);
    (void)doc.EndChange(false);
  }

  // A connector on `page` from the first connection point of `from`,
  // glued to `to`.
  void GlueConnector(CMVPage& page, CMVShape& from, CMVShape& to) {
    auto line = CMVSmartConnector::Create(&page, static_cast<std::uint32_t>(doc.NewObjectId()));
    line->PlaceAndGlueBegin(from.GetPinX(), from.GetPinY(), to.GetPinX(), to.GetPinY(),
                            CMVGlueTarget{CMVGlueTarget::kConnectionPoint, 0, &from});
    ASSERT_TRUE(mv::GlueEndToShape(*line, false, to, nullptr));
    (void)doc.AddObject(std::move(line), page, -1, nullptr);
  }

  // Sets a formula on an object's cell and lets its dependents follow.
  static void SetFormula(CMVDocument& document, CMVCommonObj& object, CMVProperty& cell, int number,
                         const std::u16string& text) {
    document.BeginChange(false);
    ASSERT_TRUE(object.SetCellFormula(nullptr, &cell, number, text, true, false));
    object.PropagateCellChange(&cell);
    (void)document.EndChange(false);
  }

  CMVDocument doc;
  CMVShape* from = nullptr;
  CMVShape* to = nullptr;
  CMVPaint* connector = nullptr;
  CMVGroup* group = nullptr;
  ScratchFolder folder;
};

}  // namespace mv::test
