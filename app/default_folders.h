// The documents, templates and libraries folders of a fresh installation.
#pragma once

#include <string>

class CMVPreferences;

namespace mv {
// A fresh installation has no documents or libraries folder below the
// program's folder, and the program's folder is seldom the user's to write
// in. Each of those folder preferences still at its default (relative)
// value whose folder is missing below `programFolder` gets the folder made
// below `dataFolder`, the user's own data folder, and is pointed there; so
// are the file dialogs' remembered folders that still hold the default.
// An existing folder of the program, a preference the user changed and a
// folder that cannot be made leave the preferences as they are.
void MakeMissingDefaultFolders(CMVPreferences& prefs, const std::u16string& programFolder,
                               const std::u16string& dataFolder);
}  // namespace mv
