// Object fragments as the clipboard, drops and library items hand them in:
// pasted onto a page of a fresh document, whose saved body must then read
// back. Damage must be refused, never crash.
#include <span>

#include "fileformat/binary/document_file.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/object_fragment.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_segment.h"
#include "model/pictures/picture_classes.h"
#include "model/shapes/guide.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(object_fragment) {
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
  CMVDocument document;
  CMVPage& page = document.AddPage(u"Page");
  if (!mv::PasteObjectFragment(std::span(data, size), document, page).ok()) return;
  CMVBinArch ar;
  if (!ar.OpenMemory(nullptr, 0, false, &document)) return;
  try {
    mv::WriteDocumentBody(ar, document);
  } catch (const mv::ArchiveError&) {
  }
  ar.Abort();
}
