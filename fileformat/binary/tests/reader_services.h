// What reading the program's files needs installed, as the program installs
// it at start: the formula compiler and engine and the object factories.
// Shared by the file tests and the fuzz targets.
#pragma once

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_segment.h"
#include "model/pictures/picture_classes.h"
#include "model/shapes/guide.h"

namespace mv::test {

inline void InstallReaderServices() {
  InstallFormulaCompiler();
  InstallFormulaEngine();
  RegisterGeometryClasses();
  RegisterConnectorClasses();
  RegisterGroupClasses();
  RegisterPictureClasses();
  RegisterGuideClasses();
}

}  // namespace mv::test
