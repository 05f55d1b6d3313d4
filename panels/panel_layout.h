// The panel layout in the registry key "Floating Dialogs Settings" under
// the application's key: which dialog bars exist, where they are, which
// forms each panel shows, and where hidden forms were. The main frame
// saves it when it closes and builds it again when it is created.
#pragma once

#include "platform/registry/registry_types.h"

class CFrameWnd;
class CDragDlg;
class CPanelDpHolder;

inline constexpr const char16_t* kPanelSettingsKey = u"Floating Dialogs Settings";

void SavePanelLayout();
// False when nothing could be restored (no bar was made).
bool LoadPanelLayout(CFrameWnd* parent);
// One docked bar at the right with every form the factory makes, and the
// help bar below it.
void CreateDefaultPanelLayout(CFrameWnd* parent);
// A docked bar at the right holding the dynamic help pane (an older help
// bar goes); none when the pane cannot be made.
void CreateHelpBar(CFrameWnd* parent);

namespace mv::panels {
LONG SaveBarState(CDragDlg& bar, HKEY parent, int index);
void LoadBarState(CDragDlg& bar, HKEY barKey);
LONG SavePanelState(CPanelDpHolder& panel, HKEY barKey, int index);
void LoadPanelState(CDragDlg& bar, int index, HKEY barKey);
}  // namespace mv::panels
