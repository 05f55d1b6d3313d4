// Small services the wizards share: temporary file names, the program's
// folder, the wizards' data folder and the numbering of network scans.
#pragma once

#include <string>

namespace mv::wizards {

// A new temporary file name "MVWiz..." in the system's temporary folder,
// its path copied into `buffer` (`size` characters, terminator included):
// 1 when it fits; 0 and an empty buffer when the path would take `size`
// characters or more; -1 and an empty buffer when no name could be made.
// Callers ask for a name, not a file, and most never create one, so no file
// is left behind: the name is reserved with a file made and removed at
// once. A caller that writes there should create it exclusively.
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
