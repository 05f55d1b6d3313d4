// The legacy mapper's and builder's dialog templates and control numbers.
#pragma once

#include "platform/controls/dialog_box.h"

namespace mv::wizards {

inline constexpr UINT kMapperDialog = 148, kBuilderDialog = 149, kMappingProgressDialog = 150,
                      kReadProgressDialog = 151, kBuildProgressDialog = 152;

// The mapper and its progress window.
inline constexpr int kMapAddress = 1008, kMapDepth = 1009, kMapDepthSpin = 1010, kMapHostOnly = 1011,
                     kMapNoDepthCheck = 1012, kMapLog = 1019, kMapBrowser = 1022;
inline constexpr int kMapProgLevelBar = 1014, kMapProgLinksBar = 1016, kMapProgCurrent = 1021, kMapProgLevel = 1013,
                     kMapProgLevelMax = 1020, kMapProgLevelMin = 1019, kMapProgLinksMax = 1018,
                     kMapProgLinksMin = 1017, kMapProgLinks = 1015;
// The builder and its progress windows.
inline constexpr int kBuildFolder = 1031, kBuildFolderButton = 1033, kBuildIndexRadio = 1035,
                     kBuildDefaultRadio = 1036, kBuildExtension = 1034;
inline constexpr int kReadProgCount = 1037;
inline constexpr int kBuildProgCount = 1038, kBuildProgBar = 1039, kBuildProgMax = 1040, kBuildProgLabel = 1042,
                     kBuildProgMin = 1043;

// Template `id` (148 to 152); an empty one otherwise.
DLGTEMPLATEW LegacyDialogTemplate(UINT id);

}  // namespace mv::wizards
