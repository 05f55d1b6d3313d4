#include "exchange/visio/bench/drawing_generator.h"

namespace mv::visio::bench {

std::string MakeBoxDrawing(int boxes) {
  constexpr int kColumns = 100;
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
    if (i > 0) {
      xml += "<Shape ID='" + std::to_string(2 * i) + "' Type='Shape' NameU='Dynamic connector'><XForm1D><BeginX>0</BeginX>"
             "<BeginY>0</BeginY><EndX>1</EndX><EndY>1</EndY></XForm1D><Line><EndArrow>4</EndArrow></Line></Shape>";
    }
  }
  xml += "</Shapes><Connects>";
  for (int i = 1; i < boxes; ++i) {
    const std::string connector = std::to_string(2 * i);
    xml += "<Connect FromSheet='" + connector + "' FromCell='BeginX' ToSheet='" + std::to_string(2 * i - 1) +
           "' ToCell='Connections.X1'/><Connect FromSheet='" + connector + "' FromCell='EndX' ToSheet='" +
           std::to_string(2 * i + 1) + "' ToCell='PinX'/>";
  }
  return xml + "</Connects></Page></Pages></VisioDocument>\n";
}

}  // namespace mv::visio::bench
