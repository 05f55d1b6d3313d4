// The format toolbar's preview menus: the line weight, line pattern, line
// ends and fill pattern buttons drop menus whose items the main frame draws
// as pictures of what each item sets.
#pragma once

#include "platform/gdi/gdi_types.h"

class CMVSToolBar;
class CMVSToolbarMenuButton;
class CIndexDecoder;

namespace mv {
// Makes the toolbar's buttons of those four commands menu buttons over
// their menus; returns how many were replaced.
int AddPreviewMenuButtons(CMVSToolBar& bar);
// Draws `item` when it is an item of one of the four menus, with the
// active document's colours and fonts (`tables`); false for other items,
// which draw themselves.
bool DrawPreviewMenuItem(HDC dc, const CMVSToolbarMenuButton& item, const CIndexDecoder& tables);
}  // namespace mv
