// Reading speed of Visio drawings: a page of boxes with geometry, line,
// fill and text, and glued connectors between neighbours.
#include <benchmark/benchmark.h>

#include <string>

#include "exchange/visio/visio_import.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_segment.h"

namespace {

std::string MakeDrawing(int boxes) {
  std::string xml = "<VisioDocument><Pages><Page ID='0'><PageSheet><PageProps><PageWidth>100</PageWidth>"
                    "<PageHeight>100</PageHeight></PageProps></PageSheet><Shapes>";
  for (int i = 0; i < boxes; ++i) {
    const std::string id = std::to_string(2 * i + 1);
    const std::string x = std::to_string(1 + (i % 40) * 2);
    const std::string y = std::to_string(1 + (i / 40) * 2);
    xml += "<Shape ID='" + id + "'><XForm><PinX>" + x + "</PinX><PinY>" + y +
           "</PinY><Width>1</Width><Height>1</Height></XForm><Line><LineColor>#FF0000</LineColor></Line>"
           "<Connection IX='0'><X>1</X><Y>0.5</Y></Connection>"
           "<Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>1</X><Y>0</Y></LineTo>"
           "<LineTo IX='3'><X>1</X><Y>1</Y></LineTo><LineTo IX='4'><X>0</X><Y>1</Y></LineTo>"
           "<LineTo IX='5'><X>0</X><Y>0</Y></LineTo></Geom><Text>Box " + id + "</Text></Shape>";
    if (i > 0) {
      xml += "<Shape ID='" + std::to_string(2 * i) + "' NameU='Dynamic connector'><XForm1D><BeginX>0</BeginX>"
             "<BeginY>0</BeginY><EndX>1</EndX><EndY>1</EndY></XForm1D></Shape>";
    }
  }
  xml += "</Shapes><Connects>";
  for (int i = 1; i < boxes; ++i) {
    xml += "<Connect FromSheet='" + std::to_string(2 * i) + "' FromCell='BeginX' ToSheet='" + std::to_string(2 * i - 1) +
           "' ToCell='Connections.X1'/><Connect FromSheet='" + std::to_string(2 * i) + "' FromCell='EndX' ToSheet='" +
           std::to_string(2 * i + 1) + "' ToCell='PinX'/>";
  }
  return xml + "</Connects></Page></Pages></VisioDocument>";
}

void BM_ImportBoxes(benchmark::State& state) {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  mv::RegisterGeometryClasses();
  mv::RegisterConnectorClasses();
  mv::RegisterGroupClasses();
  const std::string xml = MakeDrawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CMVDocument doc;
    static_cast<void>(doc.AddPage(u"Page-1"));
    auto result = mv::ImportVisioMemory(xml.data(), xml.size(), doc);
    if (!result.ok()) state.SkipWithError(result.error().message.c_str());
    benchmark::DoNotOptimize(doc.GetPageCount());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(xml.size()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportBoxes)->Range(8, 512)->Unit(benchmark::kMillisecond);

}  // namespace
