#include "bench/box_drawing.h"

#include "core/property_numbers.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/connector_glue.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/nearby_connectors.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"

namespace mv::bench {
namespace {

constexpr int kColumns = 100;
// Drawing units a Visio inch is read as.
constexpr double kUnitsPerInch = 254.0;

}  // namespace

std::string MakeBoxDrawing(int boxes, BoxRoutes routes) {
  const int rows = (boxes + kColumns - 1) / kColumns;
  std::string xml;
  xml.reserve(static_cast<std::size_t>(boxes) * 1100 + 512);
  xml += "<?xml version='1.0' encoding='utf-8'?>\n<VisioDocument><Pages><Page ID='0' NameU='Boxes'><PageSheet><PageProps>"
         "<PageWidth>" + std::to_string(kColumns * 2 + 1) + "</PageWidth><PageHeight>" + std::to_string(rows * 2 + 1) +
         "</PageHeight></PageProps></PageSheet><Shapes>";
  for (int i = 0; i < boxes; ++i) {
    const std::string id = std::to_string(2 * i + 1);
    const std::string x = std::to_string(1 + (i % kColumns) * 2);
    const std::string y = std::to_string(1 + (i / kColumns) * 2);
    xml += "<Shape ID='" + id + "' Type='Shape'><XForm><PinX>" + x + "</PinX><PinY>" + y +
           "</PinY><Width>1</Width><Height>0.6</Height><LocPinX>0.5</LocPinX><LocPinY>0.3</LocPinY></XForm>"
           "<Line><LineColor>#1F4E79</LineColor><LineWeight>0.01</LineWeight></Line>"
           "<Fill><FillForegnd>#DDEBF7</FillForegnd><FillPattern>1</FillPattern></Fill>"
           "<Char IX='0'><Size>0.1111</Size></Char>"
           "<Connection IX='0'><X>1</X><Y>0.3</Y></Connection>"
           "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>1</X><Y>0</Y></LineTo>"
           "<LineTo IX='3'><X>1</X><Y>0.6</Y></LineTo><LineTo IX='4'><X>0</X><Y>0.6</Y></LineTo>"
           "<LineTo IX='5'><X>0</X><Y>0</Y></LineTo></Geom><Text>Box " + id + "</Text></Shape>";
    if (i == 0) continue;
    xml += "<Shape ID='" + std::to_string(2 * i) + "' Type='Shape' NameU='Dynamic connector'>";
    if (routes == BoxRoutes::kStored && i % kColumns != 0) {
      // From the right side's point of the box before to the middle of
      // this box's left side, one inch to the right.
      const std::string beginX = std::to_string((i % kColumns) * 2 - 0.5);
      const std::string endX = std::to_string((i % kColumns) * 2 + 0.5);
      xml += "<XForm1D><BeginX>" + beginX + "</BeginX><BeginY>" + y + "</BeginY><EndX>" + endX + "</EndX><EndY>" + y +
             "</EndY></XForm1D><Line><EndArrow>4</EndArrow></Line><Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y>"
             "</MoveTo><LineTo IX='2'><X>1</X><Y>0</Y></LineTo></Geom></Shape>";
    } else {
      xml += "<XForm1D><BeginX>0</BeginX><BeginY>0</BeginY><EndX>1</EndX><EndY>1</EndY></XForm1D>"
             "<Line><EndArrow>4</EndArrow></Line></Shape>";
    }
  }
  xml += "</Shapes><Connects>";
  for (int i = 1; i < boxes; ++i) {
    const std::string connector = std::to_string(2 * i);
    xml += "<Connect FromSheet='" + connector + "' FromCell='BeginX' ToSheet='" + std::to_string(2 * i - 1) +
           "' ToCell='Connections.X1'/><Connect FromSheet='" + connector + "' FromCell='EndX' ToSheet='" +
           std::to_string(2 * i + 1) + "' ToCell='PinX'/>";
  }
  // Appended, not added to a copy: the copy's doubled buffer held twice the
  // drawing through every import of it.
  xml += "</Connects></Page></Pages></VisioDocument>\n";
  return xml;
}

void InstallDocumentClasses() {
  static const bool installed = [] {
    InstallFormulaCompiler();
    InstallFormulaEngine();
    RegisterGeometryClasses();
    RegisterConnectorClasses();
    RegisterGroupClasses();
    return true;
  }();
  (void)installed;
}

std::unique_ptr<CMVDocument> MakeBoxDocument(int boxes) {
  InstallDocumentClasses();
  auto doc = std::make_unique<CMVDocument>();
  CMVPage& page = doc->AddPage(u"Boxes");
  const int rows = (boxes + kColumns - 1) / kColumns;
  // The page's y runs downwards: the file's first row, at its bottom, is
  // the page's last.
  const double pageHeight = (rows * 2 + 1) * kUnitsPerInch;
  const double width = kUnitsPerInch, height = 0.6 * kUnitsPerInch;
  doc->BeginChange(false);
  CMVShape* previous = nullptr;
  for (int i = 0; i < boxes; ++i) {
    const double pinX = (1 + (i % kColumns) * 2) * kUnitsPerInch;
    const double pinY = pageHeight - (1 + (i / kColumns) * 2) * kUnitsPerInch;
    const double left = pinX - width / 2, top = pinY - height / 2;
    auto made = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc->NewObjectId()), left, top);
    made->AddRectangleGeometry(left, top, left + width, top + height);
    auto& box = static_cast<CMVShape&>(doc->AddObject(std::move(made), page, -1, nullptr));
    (void)box.SetTextByNumber(u"#1F4E79", MVPT_LINECOLOR);
    (void)box.SetDoubleByNumber(0.01 * kUnitsPerInch, MVPT_LINEWEIGHT);
    (void)box.SetTextByNumber(u"#DDEBF7", MVPT_FILLCOLOR);
    (void)box.SetDoubleByNumber(1, MVPT_FILLPATTERN);
    // The file's connection point: the middle of the right side.
    (void)box.AddConnectionPointAt(nullptr, MVDPoint{pinX + width / 2, pinY}, -1);
    auto text = CMVText::CreateForPaint(box);
    const std::u16string label = u"Box " + [&] {
      const std::string digits = std::to_string(2 * i + 1);
      return std::u16string(digits.begin(), digits.end());
    }();
    text->SetTextString(label.data(), static_cast<std::int32_t>(label.size()));
    text->NormaliseFormatCounts(nullptr);
    box.SetTextBlock(std::move(text));
    if (previous != nullptr) {
      auto line = CMVSmartConnector::Create(&page, static_cast<std::uint32_t>(doc->NewObjectId()));
      line->PlaceAndGlueBegin(previous->GetPinX(), previous->GetPinY(), pinX, pinY,
                              CMVGlueTarget{CMVGlueTarget::kConnectionPoint, 0, previous});
      (void)GlueEndToShape(*line, false, box, nullptr);
      auto& added = static_cast<CMVSmartConnector&>(doc->AddObject(std::move(line), page, -1, nullptr));
      (void)added.SetDoubleByNumber(4, MVPT_LINEEND);
    }
    previous = &box;
  }
  {
    // Each glued connector looks for the connectors it crosses as the
    // change ends; the index keeps that search local, as the readers do.
    const NearbyConnectorIndex index(page);
    (void)doc->EndChange(false);
  }
  return doc;
}

}  // namespace mv::bench
