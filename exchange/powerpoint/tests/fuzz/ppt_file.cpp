// Any bytes as a presentation file: the compound file around the streams,
// the current-user record that points at the last edit, and the document
// and pictures streams it leads to. Refused or read, never a crash. The
// seeds are public test files of Apache POI (Apache License 2.0).
#include "exchange/powerpoint/presentation_import.h"
#include "fileformat/binary/object_fragment.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_segment.h"
#include "model/pictures/picture_classes.h"
#include "model/text/text_object.h"
#include "tools/fuzz/fuzz_file.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(ppt_file) {
  static const bool installed = [] {
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    mv::RegisterPictureClasses();
    CMVText::RegisterTextBlockMaker();
    mv::InstallObjectFragments();
    return true;
  }();
  (void)installed;
  static const mv::fuzz::ScratchFile file("show.ppt");
  if (!file.Write(data, size)) return;
  CMVDocument document;
  std::string warnings;
  (void)mv::ImportPresentationFile(file.Path(), document, &warnings);
}
