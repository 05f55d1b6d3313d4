// Small services the wizards share: temporary file names, the program's
// folder, the wizards' data folder and the numbering of network scans.
#pragma once

#include <string>

namespace mv::wizards {

// A new temporary file named "MVWiz..." in the system's temporary folder,
// its path copied into `buffer` (`size` characters, terminator included):
// 1 when it fits; 0 and an empty buffer when the path would take `size`
// characters or more (the file is removed again); -1 and an empty buffer
// when no file could be made. The file is created empty and only readable
// by the user, so nobody can put another in its place before the caller
// writes to it.
int SelectTmpFile(char16_t* buffer, int size);

// The folder of the running program, with a trailing slash; empty when the
// system does not say.
std::u16string GetProgramFolder();

// "<application data>/Halvard/commonData/": the application data folder is
// $APPDATA when set, else the user's data folder ($XDG_DATA_HOME or
// ~/.local/share), else the program's folder. With `create`, the two levels
// are made; failures are passed over.
std::u16string GetDataFolder(bool create);

// The number of the next network-scan document: reads the counter file
// "networkScanerFileNumber.txt" in the current folder (0 when missing or
// not a number), writes back the number plus one and returns it.
int NextScanNumber();

}  // namespace mv::wizards
