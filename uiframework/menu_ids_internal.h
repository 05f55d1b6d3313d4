// Command ids shared by the menu and toolbar files of this library.
#pragma once

#include "platform/afx/afx_frame.h"

// The status-bar prompt shown when no command is being tracked.
inline constexpr UINT kIdleMessage = AFX_IDS_IDLEMESSAGE;
// The command id that marks a menu item opening a submenu.
inline constexpr UINT kSubmenu = static_cast<UINT>(-1);
// GetMenuDefaultItem's flag: a disabled default item counts too.
inline constexpr UINT kUseDisabled = 0x0001;  // GMDI_USEDISABLED
