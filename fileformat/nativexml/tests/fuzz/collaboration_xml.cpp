// Collaboration XML from memory, as a paste meets it: both check tables,
// then each reader with its table into a document.
#include <string>

#include "fileformat/nativexml/collaboration_xml.h"
#include "fileformat/xml/new_xml_arch.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_segment.h"
#include "tools/fuzz/fuzz_target.h"

namespace {

template <class Reader, class Check, class Table>
void ReadAs(const std::uint8_t* data, std::size_t size) {
  {
    CNewXmlArch archive;
    if (!archive.OpenMemory(data, size)) return;
    Check check;
    Reader reader;
    if (!check.RegisterTags() || !reader.ReadArchive(archive, check)) return;
  }
  CNewXmlArch archive;
  if (!archive.OpenMemory(data, size)) return;
  Table table;
  Reader reader;
  CMVDocument document;
  if (table.RegisterTags()) (void)reader.Read(archive, &document, &table, nullptr);
}

}  // namespace

MV_FUZZ_TARGET(collaboration_xml) {
  static const bool installed = [] {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    return true;
  }();
  (void)installed;
  ReadAs<CWBSXMLSerializer, CWBSTags_CheckClipboard, CWBSTags>(data, size);
  ReadAs<CFlowChartXMLSerializer, CFlowChartTags_CheckClipboard, CFlowChartTags>(data, size);
}
