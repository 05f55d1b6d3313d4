// The raster-image library: an optional outside module loaded by file name
// from the program's own folder on first use. Every raster feature asks for
// it here and quietly does without when it is missing.
#pragma once

#include <string>

namespace mv {

class SharedLibrary;

// The module's file name in the program's folder.
inline constexpr char kRasterLibraryFileName[] = "libMVRasterLib.so";

// The loaded module, or null when it cannot be loaded; the first call loads
// it and later calls answer the same (a failed load is not retried).
// User-interface thread only.
const SharedLibrary* GetRasterLibrary();

// Unloads the module and makes the next GetRasterLibrary look in `folder`
// instead (an empty text: the program's folder again). For set-up and tests.
void SetRasterLibraryFolder(const std::u16string& folder);

}  // namespace mv
