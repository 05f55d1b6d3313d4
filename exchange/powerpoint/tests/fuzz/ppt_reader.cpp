// Any bytes as the document stream of a presentation (and as its pictures
// stream, so that blip offsets land on real records): refused or read,
// never a crash, with memory bounded by the import's limits.
#include <span>

#include "exchange/powerpoint/presentation_import.h"
#include "fileformat/binary/object_fragment.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_segment.h"
#include "model/pictures/picture_classes.h"
#include "model/text/text_object.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(ppt_reader) {
  // What the program installs at start: placeholders and master objects are
  // copied as object fragments.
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
  CMVDocument document;
  const std::span<const std::uint8_t> bytes(data, size);
  (void)mv::ImportPresentationStreams(bytes, bytes, document);
}
