// What the program installs at start and the import relies on: formulas,
// the object factories, text blocks and object copies (placeholders and
// master objects are copied as fragments). Resource names come from the
// time-based UUID generator, which keeps its state under $XDG_DATA_HOME:
// point it into the build folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "fileformat/binary/object_fragment.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_segment.h"
#include "model/pictures/picture_classes.h"
#include "model/shapes/guide.h"
#include "model/text/text_object.h"

namespace {

class ImportServices : public ::testing::Environment {
 public:
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", MV_TEST_BINARY_DIR, 1);
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    mv::RegisterPictureClasses();
    mv::RegisterGuideClasses();
    CMVText::RegisterTextBlockMaker();
    mv::InstallObjectFragments();
  }
};

const bool kRegistered = [] {
  ::testing::AddGlobalTestEnvironment(new ImportServices);
  return true;
}();

}  // namespace
