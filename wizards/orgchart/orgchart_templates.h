// The wizard's five page templates and its string table.
#pragma once

#include <string>

#include "platform/controls/dialog_box.h"

namespace mv::wizards {

// The template of page dialog `id` (157 to 161); an empty one otherwise.
DLGTEMPLATEW OrgChartPageTemplate(UINT id);
// String `id` of the library's table; empty when absent.
std::u16string OrgChartString(UINT id);

}  // namespace mv::wizards
