// The library bars as the drawing view sees them: the view's library
// commands (Add to library, Replace library object) work on the active
// library and its selected master, and the stamp tool places that master.
#pragma once

namespace mv::library {

// Installs the bars as the view's library panel and as the stamp tool's
// source of masters; once, at start.
void InstallLibraryPanel();

}  // namespace mv::library
