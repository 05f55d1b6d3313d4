// Entry point of the program.
#include <cstdio>

#include "app/program_version.h"
#include "formula/formula_evaluator.h"
#include "model/geometry/mv_segment.h"
#include "script/script_engine_adapter.h"

int main() {
  // Cells compile, evaluate and print their formulas through this engine.
  mv::InstallFormulaEngine();
  // Script contexts make their programs, and formulas call procedures, through this one.
  mv::InstallScriptEngine();
  // Document readers create geometry rows and shapes by their stored codes.
  mv::RegisterGeometryClasses();
  std::printf("%s %s\n", mv::kProgramName, mv::FormatVersionNumber(mv::GetProgramVersion()).c_str());
  return 0;
}
