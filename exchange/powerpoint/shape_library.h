// The process's shape library of the presentation import: the file
// "PptObjsII.mvl" in the "Data" folder beside the program, opened through
// the application's library opening on the first import that needs it and
// kept open for the rest of the process (the application owns it). Without
// an opening installed (tools, tests, fuzzing) there is no library.
#pragma once

#include <functional>
#include <string>

class CMVLibrary;

namespace mv {

// Opens (or finds open) the library file at a path; null when it cannot be
// read. The library must outlive its use by imports.
using ShapeLibraryOpener = std::function<CMVLibrary*(const std::u16string& path)>;

// Installs the application's library opening; the library opened before is
// forgotten (an empty opener uninstalls).
void SetPresentationLibraryOpener(ShapeLibraryOpener opener);
// Where the library is looked for: the program folder's "Data/PptObjsII.mvl"
// unless set otherwise (an empty path restores that).
void SetPresentationLibraryPath(std::u16string path);
std::u16string PresentationLibraryPath();
// The library, opened once; null when it is missing or unreadable (a later
// import tries again).
CMVLibrary* PresentationShapeLibrary();

}  // namespace mv
