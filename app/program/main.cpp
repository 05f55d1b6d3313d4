// Entry point of the program.
#include <cstdio>

#include "app/program_version.h"
#include "fileformat/binary/version_number.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_segment.h"
#include "model/pictures/picture_classes.h"
#include "model/shapes/guide.h"
#include "platform/base/utf16.h"
#include "script/script_engine_adapter.h"

int main() {
  // Cells compile, evaluate and print their formulas through this engine.
  mv::InstallFormulaEngine();
  // Script contexts make their programs, and formulas call procedures, through this one.
  mv::InstallScriptEngine();
  // Document readers create geometry rows, shapes, connectors, groups, pictures and guides by their stored codes.
  mv::RegisterGeometryClasses();
  mv::RegisterConnectorClasses();
  mv::RegisterGroupClasses();
  mv::RegisterPictureClasses();
  mv::RegisterGuideClasses();
  std::printf("%s %s\n", mv::kProgramName, mv::Utf16ToUtf8(FormatVersionNumber(mv::GetProgramVersion())).c_str());
  return 0;
}
