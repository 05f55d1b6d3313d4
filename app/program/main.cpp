// Entry point of the program.
#include <cstdio>
#include <string>
#include <vector>

#include "app/blank_template.h"
#include "app/document_services.h"
#include "app/mavelin_app.h"
#include "app/program_version.h"
#include "app/shell_channel.h"
#include "fileformat/binary/version_number.h"
#include "platform/base/huge_page_heap.h"
#include "platform/base/utf16.h"
#include "platform/user/display.h"

int main(int argc, char** argv) {
  (void)mv::StartWithHugePageHeap(argv);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 1 && (arguments[0] == "--version" || arguments[0] == "-v")) {
    std::printf("%s %s\n", mv::kProgramName, mv::Utf16ToUtf8(FormatVersionNumber(mv::GetProgramVersion())).c_str());
    return 0;
  }
  // The build writes the default template of File New beside the program.
  if (arguments.size() == 2 && arguments[0] == "--write-blank-template") {
    mv::InstallDocumentServices();
    const mv::Status written = mv::WriteBlankTemplate(arguments[1]);
    if (!written.ok()) std::fprintf(stderr, "%s: %s\n", mv::kProgramName, written.error().message.c_str());
    return written.ok() ? 0 : 1;
  }
  // A file for the program already running on this display goes to it.
  if (mv::HandOverToRunningInstance(arguments)) return 0;
  mv::InstallDocumentServices();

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
    app.UseShellChannel(true);
    if (app.InitInstance()) {
      exitCode = app.Run();
    } else if (app.HandedOver()) {
      exitCode = 0;
    } else {
      // A window the start left behind goes with the failed start.
      if (app.m_pMainWnd && app.m_pMainWnd->GetSafeHwnd()) app.m_pMainWnd->DestroyWindow();
      app.ExitInstance();
    }
  }
  mv::StopDisplay();
  return exitCode;
}
