// The menus of the library windows: the item menu and its commands: cut, copy, paste and
// delete of masters through the clipboard's library formats, and the view
// modes of the master grid.
#pragma once

#include "platform/user/user_types.h"

namespace mv::library {

inline constexpr UINT kItemMenu = 199;
// The library menu of the list window; its commands go to the application.
inline constexpr UINT kLibraryMenu = 497;
inline constexpr UINT kCmdShowIcons = 36587, kCmdShowNames = 36588, kCmdShowIconsAndNames = 36589;
inline constexpr UINT kCmdCutMaster = 36591, kCmdCopyMaster = 36592, kCmdPasteMaster = 36593,
                      kCmdDeleteMaster = 36594;
// The application's: a picture file becomes the selected item's icon; the
// item's name and description.
inline constexpr UINT kCmdChangeItemIcon = 36595, kCmdItemProperties = 36596;
// The application's: the library the selected item was copied from opens
// with that item selected.
inline constexpr UINT kCmdOpenSourceLibrary = 37655;

// The menu resource `id` of the library windows; null when it is missing.
HMENU LoadLibraryMenu(UINT id);

}  // namespace mv::library
