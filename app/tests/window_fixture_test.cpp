// Writes the native document that the program's window test opens, with the
// current writer, so the fixture never lags behind the file format. Its
// first page holds a small plan (rooms with names, a door line, a link
// between two rooms) so that the screenshot shows the drawing view's work.
#include <gtest/gtest.h>

#include <string_view>

#include "app/document_services.h"
#include "fileformat/binary/document_file.h"
#include "model/connectors/connector.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"

namespace {

CMVShape& Room(CMVDocument& doc, CMVPage& page, double x0, double y0, double x1, double y1, COLORREF fill,
               std::u16string_view name) {
  auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), x0, y0);
  shape->AddRectangleGeometry(x0, y0, x1, y1);
  auto& room = static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  room.SetFillPattern(nullptr, 1);
  room.SetFillRGB(nullptr, fill);
  room.SetLineRGB(nullptr, RGB(20, 40, 120));
  room.SetLineWeight(nullptr, 16);
  auto text = CMVText::CreateForPaint(room);
  text->SetTextString(name.data(), static_cast<std::int32_t>(name.size()));
  text->NormaliseFormatCounts(nullptr);
  CharFormatSet* run = text->GetCharacter(0);
  run->SetFont(doc.GetIndexDecoder().AddFont(u"DejaVu Sans"));
  run->SetSize(40);
  room.SetTextBlock(std::move(text));
  return room;
}

}  // namespace

TEST(WindowFixture, WritesTheSiteDocument) {
  mv::InstallDocumentServices();
  CMVDocument doc;
  CMVPage& ground = doc.AddPage(u"Ground floor");
  doc.AddPage(u"Roof");
  (void)doc.AddLayer(nullptr);
  doc.BeginChange(false);
  CMVShape& hall = Room(doc, ground, 300, 300, 1100, 900, RGB(250, 220, 150), u"Hall");
  CMVShape& kitchen = Room(doc, ground, 1300, 300, 1800, 900, RGB(170, 220, 250), u"Kitchen");
  (void)Room(doc, ground, 300, 1200, 1800, 2000, RGB(190, 240, 190), u"Garden");
  auto link = CMVConnector::CreateBetween(&ground, static_cast<std::uint32_t>(doc.NewObjectId()), &hall, &kitchen);
  ASSERT_NE(link, nullptr);
  (void)doc.AddObject(std::move(link), ground, -1, nullptr);
  auto door = CMVShape::CreateAtPoint(&ground, static_cast<std::uint32_t>(doc.NewObjectId()), 300, 2400);
  door->MakeLine({300, 2400}, {1800, 2600});
  auto& line = static_cast<CMVShape&>(doc.AddObject(std::move(door), ground, -1, nullptr));
  line.SetLineWeight(nullptr, 24);
  line.SetLineRGB(nullptr, RGB(160, 30, 30));
  (void)doc.EndChange(false);
  ASSERT_TRUE(mv::SaveDocumentFile(doc, MV_TEST_BINARY_DIR "/site.mvd").ok());
}
