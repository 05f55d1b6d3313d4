// The services the document model finds at run time: the formula and script
// engines and the classes readers create by their stored codes.
#pragma once

namespace mv {

// Installs them once for the process; the program calls it before anything
// makes or reads a document.
void InstallDocumentServices();

}  // namespace mv
