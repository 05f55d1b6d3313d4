// The control-bar menu: the eleven toolbars with their show/hide commands,
// the user toolbars and the Customize command. It is the toolbars' context
// menu (a right click on a bar or a dock bar) and fills the View menu's
// Toolbars popup each time that popup opens.
#pragma once

#include "platform/user/user_types.h"

class CFrameWnd;
class CMVSFrameSupport;
class CMVSPopupMenu;
class CMVSToolbarCustomize;

namespace mv {

inline constexpr UINT kControlBarMenu = 2511;
// The item that marks the View menu's Toolbars popup.
inline constexpr UINT kToolbarsPlaceholder = 35351;
// One command per user toolbar, in the order the frame keeps them.
inline constexpr UINT kFirstUserToolbarCommand = 35341;
inline constexpr UINT kLastUserToolbarCommand = 35350;
// The control ids of the user's own toolbars, one per command above: clear
// of the program's bars (59952...) and palettes (...59972).
inline constexpr int kFirstUserToolbarId = 60000;
inline constexpr int kLastUserToolbarId = kFirstUserToolbarId + (kLastUserToolbarCommand - kFirstUserToolbarCommand);

// The first submenu of the control-bar menu, its user toolbar items named
// after `frame`'s user toolbars (those without a toolbar removed). The
// caller owns it; null when the resource is missing.
HMENU LoadControlBarMenu(CMVSFrameSupport& frame);

// Opens the control-bar menu at the screen point as a popup whose commands
// go to `frame`. Null when it could not be shown.
CMVSPopupMenu* ShowControlBarMenu(CFrameWnd& frame, CMVSFrameSupport& support, POINT screen);

// Replaces the items of a popup that holds the Toolbars placeholder with
// the control-bar menu's, checked and enabled as their commands say. False
// (nothing changed) for any other popup or a missing resource.
bool FillToolbarsPopup(CMVSPopupMenu& popup, CMVSFrameSupport& support);

// Offers the control-bar menu's commands in the customize sheet's View
// category: the View menu's Toolbars popup, made as it opens, shows the
// sheet only its placeholder.
void AddControlBarCommands(CMVSToolbarCustomize& sheet, CMVSFrameSupport& support);

}  // namespace mv
