// The network scanner wizard: the network drawn as a numbered native XML
// document in the wizards' data folder.
#pragma once

#include <filesystem>
#include <string>

namespace mv::wizards::network {

// Scans the network with its progress dialog into `document`, drawing the
// shapes from the libraries under `librariesFolder` (null: their default
// places). False when the scan was stopped or the file was not written.
bool ScanNetworkToDocument(const std::filesystem::path& document, const char16_t* librariesFolder);

// The path of the new document "<data folder><prefix><n>.mvx", or empty on
// failure; a prefix holding a path separator fails. The string is the
// caller's (malloc'd), as the export hands it over.
char16_t* RunNetworkScannerWizard(const char16_t* namePrefix, const char16_t* librariesFolder);

}  // namespace mv::wizards::network
