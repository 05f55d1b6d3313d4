// A native XML document from memory. What reads cleanly is written back,
// so that a read which leaves the model half-made shows.
#include <memory>
#include <string>

#include "fileformat/nativexml/mv_xml_arch.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_segment.h"
#include "model/shapes/guide.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(native_xml) {
  static const bool installed = [] {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    mv::RegisterGuideClasses();
    return true;
  }();
  (void)installed;
  auto document = std::make_unique<CMVDocument>();
  CMVXmlArch arch;
  if (!arch.ReadMemory(*document, reinterpret_cast<const char*>(data), size)) return;
  std::string written;
  (void)arch.WriteToString(*document, written);
}
