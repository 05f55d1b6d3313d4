#include "app/start_mode.h"

#include "app/command_line.h"
#include "app/preferences.h"

namespace mv {

StartMode ChooseStartMode(const CMVCommandLineInfo& commandLine, const CMVPreferences& prefs) {
  if (commandLine.WantsOrvanta()) return StartMode::kOrvanta;
  if (commandLine.WantsLinkscope()) return StartMode::kLinkscope;
  if (prefs.UseStartupDlg || commandLine.WantsTerraceWorks()) return StartMode::kTemplateGallery;
  return StartMode::kFileNew;
}

}  // namespace mv
