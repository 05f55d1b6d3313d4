// Entry point of the program.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/mavelin_app.h"
#include "app/program_version.h"
#include "fileformat/binary/version_number.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_segment.h"
#include "model/pictures/picture_classes.h"
#include "model/shapes/guide.h"
#include "platform/base/utf16.h"
#include "platform/user/display.h"
#include "script/script_engine_adapter.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 1 && (arguments[0] == "--version" || arguments[0] == "-v")) {
    std::printf("%s %s\n", mv::kProgramName, mv::Utf16ToUtf8(FormatVersionNumber(mv::GetProgramVersion())).c_str());
    return 0;
  }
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

  // The windows need an X display; without one there is nothing to show.
  if (mv::StartDisplay() != mv::DisplayKind::X11) {
    std::fprintf(stderr, "%s: cannot open an X display (is DISPLAY set?)\n", mv::kProgramName);
    mv::StopDisplay();
    return 1;
  }
  int exitCode = 1;
  {
    CMavelinApp app;
    app.SetArguments(std::move(arguments));
    if (app.InitInstance()) {
      exitCode = app.Run();
    } else {
      // A window the start left behind goes with the failed start.
      if (app.m_pMainWnd && app.m_pMainWnd->GetSafeHwnd()) app.m_pMainWnd->DestroyWindow();
      app.ExitInstance();
    }
  }
  mv::StopDisplay();
  return exitCode;
}
