#include "app/start_mode.h"

#include "app/command_line.h"
#include "app/preferences.h"

namespace mv {

StartMode ChooseStartMode(const CMVCommandLineInfo& commandLine, const CMVPreferences& prefs) {
  if (commandLine.WantsOrvanta()) return StartMode::kOrvanta;
  if (commandLine.WantsLinkscope()) return StartMode::kLinkscope;
  return ChooseDocumentStartMode(commandLine, prefs);
}

StartMode ChooseDocumentStartMode(const CMVCommandLineInfo& commandLine, const CMVPreferences& prefs) {
  return prefs.UseStartupDlg || commandLine.WantsTerraceWorks() ? StartMode::kTemplateGallery : StartMode::kFileNew;
}

}  // namespace mv
