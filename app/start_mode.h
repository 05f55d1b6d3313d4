// Which start mode the start sequence runs: the first that applies of a
// solution named by a switch, the template gallery, or a new document.
#pragma once

class CMVCommandLineInfo;
class CMVPreferences;

namespace mv {

enum class StartMode { kOrvanta, kLinkscope, kTemplateGallery, kFileNew };

StartMode ChooseStartMode(const CMVCommandLineInfo& commandLine, const CMVPreferences& prefs);
// The start mode when no solution is started: the gallery or a new document.
StartMode ChooseDocumentStartMode(const CMVCommandLineInfo& commandLine, const CMVPreferences& prefs);

}  // namespace mv
