// An XML drawing from memory into a new document, as opening the file does.
#include <memory>

#include "exchange/visio/visio_import.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_segment.h"
#include "model/pictures/picture_classes.h"
#include "model/shapes/guide.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(visio_xml) {
  static const bool installed = [] {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    mv::RegisterPictureClasses();
    mv::RegisterGuideClasses();
    return true;
  }();
  (void)installed;
  // A new document as the program makes one: a single empty page.
  auto document = std::make_unique<CMVDocument>();
  (void)document->AddPage(u"Page-1");
  (void)mv::ImportVisioMemory(data, size, *document);
}
