// The wizards library: loaded from the program's own folder at start-up,
// its low-level keyboard hook installed for the program's key events. The
// full-screen presentation and the zoom-pane popup switch the library's key
// filter on while they show, so that only their navigation keys get through.
// Every call does nothing when the library or the function is missing.
#pragma once

#include <string>

namespace mv {

class SharedLibrary;

// The module's file name in the program's folder.
inline constexpr char kWizardsLibraryFileName[] = "libMVWizards.so";

// Loads the library (from `path`, or the program's folder when empty) and
// installs its hook procedure, handing the hook to the library. False when
// the library cannot be loaded. A library loaded before is unloaded first.
bool LoadWizardsLibrary(const std::string& path = {});
// Removes the hook, then unloads the library.
void UnloadWizardsLibrary();
// The loaded library; null when none.
const SharedLibrary* GetWizardsLibrary();
// Whether the hook procedure was found and installed.
bool IsWizardsKeyHookInstalled();

void KeyHookSetDisableAllKeys(bool disable);
void KeyHookAddEnabledKey(int virtualKey);
void KeyHookClearEnabledKeys();

}  // namespace mv
