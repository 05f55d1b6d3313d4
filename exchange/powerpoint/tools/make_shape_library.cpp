// Writes the presentation import's shape library (one master per preset
// shape type) to the file named on the command line; the build runs it and
// puts the file in the "Data" folder beside the program.
#include <cstdio>
#include <memory>
#include <string>

#include "exchange/powerpoint/preset_shapes.h"
#include "fileformat/binary/library_file.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_library.h"
#include "model/geometry/mv_segment.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s LIBRARY.mvl\n", argv[0]);
    return 2;
  }
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  mv::RegisterGeometryClasses();
  const std::unique_ptr<CMVLibrary> library = mv::ppt::BuildPresetShapeLibrary();
  const mv::Status saved = mv::SaveLibraryFile(*library, argv[1]);
  if (!saved.ok()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], saved.error().message.c_str());
    return 1;
  }
  return 0;
}
